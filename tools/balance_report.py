#!/usr/bin/python3
"""Draws the balance lab's pictures from a run of `numble --simulate`: balance_report.py DIR [--out REPORT_DIR].

DIR holds the lab's rounds.csv and summary.json. The report (six PNGs and report.html, which shows them on one
page with the run's settings and key figures) goes into REPORT_DIR, by default DIR itself:

  score.png     score distribution             moves.png     round length (cards dropped)
  highest.png   highest number reached          level.png     level against rounds played
  diamonds.png  board diamonds earned a round   cards.png     card odds observed against configured

The files are made in a temporary folder beside REPORT_DIR and moved in when all are drawn, so a failure leaves
no half of a report. Exit codes: 0 done, 1 the lab's files are not what the lab writes, 2 a bad command line.
Needs matplotlib (Debian's python3-matplotlib); run with /usr/bin/python3.
"""
import argparse
import csv
import html
import json
import os
import shutil
import sys
import tempfile

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402  (the backend is chosen first)

COLUMNS = ("round", "score", "moves", "highest_number", "level_after", "diamonds_earned", "revives_used", "end")
PICTURES = (
    ("score.png", "Score distribution"),
    ("moves.png", "Round length"),
    ("highest.png", "Highest number reached"),
    ("level.png", "Level against rounds played"),
    ("diamonds.png", "Diamond income per round"),
    ("cards.png", "Card odds: observed against configured"),
)
MOST_POINTS = 20000  # points drawn on a line; longer runs are thinned evenly


class LabFilesError(Exception):
    """The folder's files are not what the lab writes."""


def read_rounds(path):
    """The columns the pictures need, by name, as lists; ends as text, the rest as integers."""
    try:
        with open(path, newline="", encoding="utf-8") as f:
            reader = csv.DictReader(f)
            missing = [c for c in COLUMNS if c not in (reader.fieldnames or [])]
            if missing:
                raise LabFilesError("%s lacks the columns %s" % (path, ", ".join(missing)))
            rows = {c: [] for c in COLUMNS}
            for line, row in enumerate(reader, start=2):
                try:
                    for c in COLUMNS:
                        rows[c].append(row[c] if c == "end" else int(row[c]))
                except (TypeError, ValueError):
                    raise LabFilesError("%s line %d is not a round of the lab" % (path, line)) from None
    except OSError as e:
        raise LabFilesError("cannot read %s: %s" % (path, e.strerror)) from None
    if not rows["round"]:
        raise LabFilesError("%s holds no round" % path)
    return rows


def read_summary(path):
    try:
        with open(path, encoding="utf-8") as f:
            summary = json.load(f)
    except OSError as e:
        raise LabFilesError("cannot read %s: %s" % (path, e.strerror)) from None
    except ValueError as e:
        raise LabFilesError("%s is not JSON: %s" % (path, e)) from None
    for key in ("settings", "cards", "ends", "score", "moves"):
        if not isinstance(summary, dict) or key not in summary:
            raise LabFilesError("%s lacks '%s'" % (path, key))
    return summary


def thin(xs, ys):
    step = max(1, len(xs) // MOST_POINTS)
    return xs[::step], ys[::step]


def histogram(ax, values, bins, colour, marks=()):
    if min(values) == max(values):  # one value (every round at the cap): one bar, not a bin of zero width
        bins = [values[0] - 0.5, values[0] + 0.5]
    ax.hist(values, bins=bins, color=colour, edgecolor="white", linewidth=0.3)
    ax.ticklabel_format(axis="x", useOffset=False, style="plain")
    ax.set_ylabel("rounds")
    for label, x in marks:
        ax.axvline(x, color="black", linestyle="--", linewidth=0.8)
        ax.text(x, ax.get_ylim()[1] * 0.95, " " + label, fontsize=8, va="top")


def percentile(values, q):
    ordered = sorted(values)
    return ordered[int(q * (len(ordered) - 1))]


def draw_score(ax, rows, summary):
    scores = rows["score"]
    histogram(ax, scores, 60, "#4878a8", (("median", percentile(scores, 0.5)), ("p90", percentile(scores, 0.9))))
    ax.set_xlabel("score of the round")


def draw_moves(ax, rows, summary):
    moves = rows["moves"]
    capped = sum(1 for e in rows["end"] if e == "capped")
    histogram(ax, moves, 60, "#6a9f58", (("median", percentile(moves, 0.5)),))
    ax.set_xlabel("cards dropped in the round")
    if capped:
        cap = summary["settings"].get("moveCap")
        ax.set_title("%d rounds stopped at the cap of %s drops" % (capped, cap), fontsize=9)


def draw_highest(ax, rows, summary):
    counts = {}
    for n in rows["highest_number"]:
        counts[n] = counts.get(n, 0) + 1
    numbers = sorted(counts)
    ax.bar(numbers, [counts[n] for n in numbers], color="#c77c3a")
    ax.set_xlabel("highest number of the round")
    ax.set_ylabel("rounds")


def draw_level(ax, rows, summary):
    xs, ys = thin(rows["round"], rows["level_after"])
    ax.plot(xs, ys, color="#8a5a9e", linewidth=1.2)
    ax.set_xscale("log")  # the early levels come within rounds, the late ones within hundreds
    ax.set_xlabel("rounds played")
    ax.set_ylabel("level after the round")
    ax.grid(alpha=0.3)


def draw_diamonds(ax, rows, summary):
    earned = rows["diamonds_earned"]
    mean = sum(earned) / len(earned)
    top = max(earned)
    histogram(ax, earned, [k - 0.5 for k in range(0, top + 2)], "#3a9fb0", (("mean %.2f" % mean, mean),))
    ax.set_xlabel("board diamonds earned in the round")
    revived = sum(rows["revives_used"])
    ax.set_title("%d revives bought over %d rounds" % (revived, len(earned)), fontsize=9)


def draw_cards(ax, rows, summary):
    cards = summary["cards"]
    labels = list(cards)
    configured = [100 * cards[c]["configured"] for c in labels]
    observed = [100 * cards[c]["observed"] for c in labels]
    at = range(len(labels))
    ax.bar([x - 0.2 for x in at], configured, width=0.4, label="configured", color="#b0b0b0")
    ax.bar([x + 0.2 for x in at], observed, width=0.4, label="observed", color="#4878a8")
    ax.set_xticks(list(at), labels)
    ax.set_ylabel("share of cards drawn (%)")
    ax.legend()


DRAWERS = (draw_score, draw_moves, draw_highest, draw_level, draw_diamonds, draw_cards)


def page(summary, rows):
    settings = summary["settings"]
    ends = summary["ends"]
    facts = [
        ("rounds", len(rows["round"])),
        ("bot", settings.get("bot")),
        ("fill", settings.get("fill")),
        ("seed", settings.get("seed")),
        ("move cap", settings.get("moveCap")),
        ("ends", ", ".join("%s %s" % (k, v) for k, v in ends.items())),
        ("score median / p90", "%s / %s" % (summary["score"].get("median"), summary["score"].get("p90"))),
        ("drops median / p90", "%s / %s" % (summary["moves"].get("median"), summary["moves"].get("p90"))),
        ("level after the last round", rows["level_after"][-1]),
    ]
    table = "\n".join("<tr><th>%s</th><td>%s</td></tr>" % (html.escape(str(k)), html.escape(str(v))) for k, v in facts)
    figures = "\n".join('<figure><img src="%s" alt="%s"><figcaption>%s</figcaption></figure>'
                        % (name, html.escape(title), html.escape(title)) for name, title in PICTURES)
    return """<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>Numble balance report</title>
<style>body{font-family:sans-serif;margin:2em;max-width:1300px}table{border-collapse:collapse;margin-bottom:1.5em}
th,td{text-align:left;padding:2px 12px;border-bottom:1px solid #ddd}figure{display:inline-block;margin:0 1em 1em 0}
img{width:600px}figcaption{font-size:90%%;color:#444}</style></head>
<body><h1>Numble balance report</h1>
<table>
%s
</table>
%s
</body></html>
""" % (table, figures)


def report(lab_dir, out_dir):
    rows = read_rounds(os.path.join(lab_dir, "rounds.csv"))
    summary = read_summary(os.path.join(lab_dir, "summary.json"))
    os.makedirs(out_dir, exist_ok=True)
    work = tempfile.mkdtemp(prefix=".report-", dir=out_dir)
    try:
        for (name, title), draw in zip(PICTURES, DRAWERS):
            fig, ax = plt.subplots(figsize=(8, 4.5), dpi=100)
            draw(ax, rows, summary)
            fig.suptitle(title)
            fig.tight_layout()
            fig.savefig(os.path.join(work, name))
            plt.close(fig)
        with open(os.path.join(work, "report.html"), "w", encoding="utf-8") as f:
            f.write(page(summary, rows))
        for name in [p for p, _ in PICTURES] + ["report.html"]:
            os.replace(os.path.join(work, name), os.path.join(out_dir, name))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return os.path.join(out_dir, "report.html")


def main(argv):
    parser = argparse.ArgumentParser(description="Draws the pictures of a balance lab run.")
    parser.add_argument("dir", help="the folder numble --simulate wrote (rounds.csv, summary.json)")
    parser.add_argument("--out", help="where the PNGs and report.html go (default: DIR)")
    args = parser.parse_args(argv)
    if not os.path.isdir(args.dir):
        print("balance_report: %s is not a folder" % args.dir, file=sys.stderr)
        return 2
    try:
        written = report(args.dir, args.out or args.dir)
    except LabFilesError as e:
        print("balance_report: %s" % e, file=sys.stderr)
        return 1
    except OSError as e:
        print("balance_report: cannot write the report: %s" % e, file=sys.stderr)
        return 1
    print("balance_report: %s" % written)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
