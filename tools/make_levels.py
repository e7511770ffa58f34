#!/usr/bin/python3
"""Writes the level table assets/Resources/Data/LevelData.json: one record per level from 1 to LEVELS.

Each record is {"ID": n, "Index": n, "Exp": need}, where need is the experience that completes level n.

The curve. A merge of a group of g cells holding the number N scores N x (g - 2) x 10 per popup and that times
g in total, and the same amount goes to experience: three 2s give 120, a five-cell chain of 4s about 600, and
an early game of a few dozen merges some 5 000 to 10 000 points. The first levels should come within one game,
later ones after several, so the requirement starts near one good chain and grows a little faster than
linearly:

    need(n) = round_to_10(BASE x n ** POWER)   with BASE = 250, POWER = 1.4

which gives 250 at level 1, 660 at 2, about 2 400 at 5, 6 300 at 10, 59 000 at 50 and 158 000 at 100. The
rise from one level to the next never shrinks, so the bar never gets easier. Run with Debian's /usr/bin/python3;
the output is committed.
"""
import json
import pathlib

LEVELS = 100
BASE = 250
POWER = 1.4


def need(level: int) -> int:
    return int(round(BASE * level ** POWER / 10.0)) * 10


def records():
    return [{"ID": n, "Index": n, "Exp": need(n)} for n in range(1, LEVELS + 1)]


def main():
    table = records()
    steps = [b["Exp"] - a["Exp"] for a, b in zip(table, table[1:])]
    assert all(s > 0 for s in steps), "requirements must rise"
    assert all(b >= a for a, b in zip(steps, steps[1:])), "the rise must never shrink"
    out = pathlib.Path(__file__).resolve().parent.parent / "assets" / "Resources" / "Data" / "LevelData.json"
    out.write_text("[\n" + ",\n".join("  " + json.dumps(r) for r in table) + "\n]\n", encoding="utf-8")
    print(f"wrote {out} ({len(table)} levels, {table[0]['Exp']} .. {table[-1]['Exp']})")


if __name__ == "__main__":
    main()
