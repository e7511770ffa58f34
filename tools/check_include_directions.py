#!/usr/bin/python3
"""Checks that every project include in the source layers points the way the layers run.

Usage: check_include_directions.py SOURCE_ROOT

Every library sees the whole source root, so a wrong arrow would compile; this check, run by CTest, fails
instead. It reads each .h and .cpp under the layers below and prints every include that reaches a layer the
including layer may not see, then exits 1. The tests, benchmarks, fuzz targets and tools are not checked: they
may reach anything.
"""
import pathlib
import re
import sys

# Layer of a path, by its leading folders; the first match wins.
LAYERS = [
    ("engine/", "engine"),
    ("online/binding/", "binding"),
    ("online/host/", "host"),
    ("game/ui/", "game/ui"),
    ("game/core/", "game/core"),
    ("game/screens/", "game/screens"),
    ("sdklib/", "sdklib"),
    ("app/", "app"),
]

# What each layer may include besides itself. The app may include anything.
ALLOWED = {
    "engine": set(),
    "binding": {"engine"},
    "host": {"binding", "engine"},
    "game/ui": {"engine"},
    "game/core": {"game/ui", "engine", "host"},
    "game/screens": {"game/core", "game/ui", "engine", "host"},
    "sdklib": {"engine"},
}

# The host files that carry the game<->online link, and what of the game each may see: the release of the
# game's singletons for a rebuild, the save document and the mirror of the balance, the toast.
HOST_GAME_LINK = {
    "online/host/VeltoSdkBootstrap.cpp": {"game/core/GameSingletons.h"},
    "online/host/VeltoSdkSaveData.cpp": {"game/core/NewGamesPlayersPrefsManagers.h"},
    "online/host/VeltoSdkGiftCodeService.cpp": {"game/core/NewGamesPlayersPrefsManagers.h"},
    "online/host/VeltoSdkWallet.cpp": {
        "game/core/NewGamesDatas.h",
        "game/core/NewGamesManagers.h",
        "game/core/NewGamesPlayersPrefsManagers.h",
    },
    "online/host/VeltoSdkToast.cpp": {"game/ui/GameToast.h"},
    "online/host/StorePayments.cpp": {"game/ui/GameToast.h"},
}

# Arrows that run the wrong way for now, as (including file, included file), each to be removed with the move that
# mends it; the check fails when one has gone without leaving the list. None are left.
KNOWN_EXCEPTIONS = set()

INCLUDE = re.compile(r'^\s*#\s*include\s*["<]([^">]+)[">]', re.M)


def layer_of(path):
    return next((name for prefix, name in LAYERS if path.startswith(prefix)), None)


def follows_layers(source, target):
    source_layer, target_layer = layer_of(source), layer_of(target)
    if target_layer is None or source_layer in (None, "app") or source_layer == target_layer:
        return True
    return target_layer in ALLOWED[source_layer] or target in HOST_GAME_LINK.get(source, set())


def violations(root):
    found, excused = [], set()
    for prefix, _ in LAYERS:
        for file in sorted((root / prefix).rglob("*")):
            if file.suffix not in (".h", ".cpp"):
                continue
            source = file.relative_to(root).as_posix()
            for target in INCLUDE.findall(file.read_text(encoding="utf-8")):
                if follows_layers(source, target):
                    continue
                if (source, target) in KNOWN_EXCEPTIONS:
                    excused.add((source, target))
                else:
                    found.append(f"{source}: includes {target} ({layer_of(source)} may not see {layer_of(target)})")
    # An exception whose include has gone must leave the list, so the list only ever shrinks to nothing.
    for source, target in sorted(KNOWN_EXCEPTIONS - excused):
        found.append(f"{source}: no longer includes {target}; remove it from KNOWN_EXCEPTIONS")
    return found


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    root = pathlib.Path(sys.argv[1])
    if not (root / "engine").is_dir():
        print(f"check_include_directions: {root} is not the source root (no engine/ folder)", file=sys.stderr)
        return 2
    found = violations(root)
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} include(s) against the layer directions (see docs/architecture.md)")
        return 1
    print("include directions: every arrow points down")
    return 0


if __name__ == "__main__":
    sys.exit(main())
