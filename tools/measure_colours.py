#!/usr/bin/python3
"""Measures the committed number tiles as a colour-blind player sees them, standard and aid art side by side.

    /usr/bin/python3 tools/measure_colours.py           # print the figures (exit 1 when the aid misses a goal)
    /usr/bin/python3 tools/measure_colours.py --check   # the same; `./dev art --check` runs it

For every pair of numbers 1-12: the CIE76 distance between the tiles' fills under simulated deutan, protan and
tritan vision. For every number 1-12: the contrast of the digits against their fill, counting the outline
(the digits' face or their outline, whichever stands out more, as long as face and outline stand apart).
Colours are read from the committed PNG files: the fill is the median of a patch of the face below the digits,
the face and the outline the medians of the pixels that the generator's label masks cover.
"""
import itertools
import json
import os
import statistics
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from PIL import Image, ImageFilter  # noqa: E402

import art_aid  # noqa: E402
import art_tiles  # noqa: E402
import colour_vision  # noqa: E402
import toolmain  # noqa: E402

BOX = os.path.join(toolmain.ROOT, "assets/Resources/Sprites/Box")
NUMBERS = range(1, 13)
FILL_PATCH = (75, 152, 125, 162)  # x0, y0, x1, y1 in the 200-pixel tile: below the digits, inside every ring
MIN_DELTA_E = 20.0
MIN_CONTRAST = 4.5


def tiles(sheet):
    """Number -> its tile image, from the committed pages of the sheet."""
    with open(os.path.join(BOX, sheet + ".json"), encoding="utf-8") as f:
        pages = json.load(f)["pages"]
    out = {}
    for page in pages:
        with open(os.path.join(BOX, page + ".json"), encoding="utf-8") as f:
            entries = json.load(f)["sprites"]
        with Image.open(os.path.join(BOX, page + ".png")) as im:
            im = im.convert("RGBA")
            for e in entries:
                name = e["name"]
                if name.startswith("Num_") and name[4:].isdigit():
                    x, y, w, h = e["rect"]
                    out[int(name[4:])] = im.crop((x, y, x + w, y + h))
    return out


def median_colour(img, mask):
    px, mk = img.load(), mask.load()
    picked = [px[x, y] for y in range(img.size[1]) for x in range(img.size[0]) if mk[x, y] == 255]
    assert picked, "no pixel to measure"
    return tuple(round(statistics.median(p[i] for p in picked)) for i in range(3))


def fill_colour(tile):
    patch = Image.new("L", tile.size, 0)
    patch.paste(255, FILL_PATCH)
    return median_colour(tile, patch)


def label_colours(tile, masks):
    """(face, outline) of the digits, from the pixels well inside each layer."""
    inner, outer = masks
    face = inner.filter(ImageFilter.MinFilter(3))
    grown = inner.filter(ImageFilter.MaxFilter(5))
    band = outer.filter(ImageFilter.MinFilter(3)).point(lambda v: 255 if v == 255 else 0)
    band.paste(0, mask=grown.point(lambda v: 255 if v > 0 else 0))
    return median_colour(tile, face), median_colour(tile, band)


def measure(sheet, masks_of):
    art = tiles(sheet)
    fills = {n: fill_colour(art[n]) for n in NUMBERS}
    worst = {}
    for vision in colour_vision.VISIONS:
        worst[vision] = min((colour_vision.delta_e(fills[a], fills[b], vision), a, b)
                            for a, b in itertools.combinations(NUMBERS, 2))
    contrasts = {}
    for n in NUMBERS:
        face, outline = label_colours(art[n], masks_of(n, art[n].size))
        fill = fills[n]
        counted = max(colour_vision.contrast(face, fill), colour_vision.contrast(outline, fill))
        if colour_vision.contrast(face, outline) < MIN_CONTRAST:
            counted = colour_vision.contrast(face, fill)
        contrasts[n] = counted
    return worst, contrasts


def report(label, worst, contrasts):
    print(label)
    for vision, (d, a, b) in worst.items():
        print("  %s: smallest delta E %.1f (%d vs %d)" % (vision, d, a, b))
    n = min(contrasts, key=contrasts.get)
    print("  digits: lowest contrast %.2f:1 (%d)" % (contrasts[n], n))


def main(argv):
    standard = measure("Tile_Number", lambda n, size: art_tiles.label_masks(str(n), size))
    aid = measure("Tile_Number_Aid", art_aid.label_masks)
    report("standard tiles 1-12", *standard)
    report("colour-blind aid tiles 1-12", *aid)
    worst, contrasts = aid
    missed = [v for v, (d, _, _) in worst.items() if d < MIN_DELTA_E]
    missed += ["contrast of %d" % n for n, c in contrasts.items() if c < MIN_CONTRAST]
    print("colours: %s" % ("aid meets its goals" if not missed else "aid misses " + ", ".join(missed)))
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
