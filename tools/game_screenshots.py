#!/usr/bin/python3
"""Takes the game page's screenshots for docs/screenshots/ through the automation console.

    /usr/bin/python3 tools/game_screenshots.py [path/to/numble]

It plays a seeded headless game in editor mode with a fresh data folder: the tutorial's two guided drops,
then a restart for a fresh deal (game-start.png), a drop that sets off a merge, shot while the cells
collapse (game-chain.png), and drops that merge nothing until the hand is empty (game-loss.png, the
revive offer over the board). Drops are chosen from the reported state with the game's own rules, so the
run is the same every time for a given numble build.
"""
import json
import pathlib
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "docs" / "screenshots"


class Console:
    def __init__(self, numble, data_dir):
        self.proc = subprocess.Popen([numble, "--headless", "--editor", "--console", "--seed", "7", "--data-dir", data_dir],
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)

    def send(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()
        reply = json.loads(self.proc.stdout.readline())
        if not reply.get("ok"):
            raise SystemExit(f"{line}: {reply}")
        return reply

    def close(self):
        self.proc.stdin.write("quit\n")
        self.proc.stdin.close()
        self.proc.wait(timeout=30)


def group_size(board, column, line):
    """Cells connected to (column, line) by equal numbers."""
    number, seen, todo = board[column][line], set(), [(column, line)]
    while todo:
        c, l = todo.pop()
        if (c, l) in seen or not (0 <= c < len(board) and 0 <= l < len(board[c])) or board[c][l] != number:
            continue
        seen.add((c, l))
        todo += [(c + 1, l), (c, l - 1), (c - 1, l), (c, l + 1)]
    return len(seen)


def drops(state, merging):
    """Cells where the front card merges (or, with merging False, changes nothing around it)."""
    board, card = state["board"], state["hand"][0]
    for c in range(5):
        for l in range(5):
            if board[c][l] >= 50 or board[c][l] + card <= 0:
                continue
            trial = [column[:] for column in board]
            trial[c][l] += card
            if (group_size(trial, c, l) >= 3) == merging:
                yield c, l


def main():
    numble = sys.argv[1] if len(sys.argv) > 1 else str(ROOT / "build" / "numble")
    OUT.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory() as data:
        game = Console(numble, data)
        for line in ["frames 2", "click NewvsUIsGamesStarts:Anchors_Down/Button_Start", "idle", "drop 1 2", "idle",
                     "drop 2 2", "idle", "click NewvsUIsGamesTipss:Static_Image", "idle",
                     "click NewvsUIsGamesRuns:Anchors_Up/Button_Pause", "idle", "click NewvUIsGamesPauses:Button_Reset",
                     "idle"]:
            game.send(line)
        game.send(f"shot {OUT / 'game-start.png'}")
        column, line = next(drops(game.send("state"), True))
        game.send(f"drop {column} {line}")
        game.send("frames 22")
        game.send(f"shot {OUT / 'game-chain.png'}")
        game.send("idle")
        while game.send("state")["hand"]:
            state = game.send("state")
            cell = next(drops(state, False), None) or next(drops(state, True))
            game.send(f"drop {cell[0]} {cell[1]}")
            game.send("idle")
        game.send("frames 150")  # the revive offer's close button shows after two seconds
        game.send(f"shot {OUT / 'game-loss.png'}")
        game.close()
    print(f"wrote {OUT}/game-start.png, game-chain.png, game-loss.png")


if __name__ == "__main__":
    main()
