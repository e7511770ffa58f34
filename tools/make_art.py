#!/usr/bin/python3
"""Draws every sprite of the game and writes them under assets/Resources/Sprites.

Run with Debian's own interpreter and imaging package (python3-pil):

    /usr/bin/python3 tools/make_art.py            # regenerate the committed sprites
    /usr/bin/python3 tools/make_art.py --check    # regenerate into a temporary folder, compare, report

Output: PNG files, each with a JSON index of the same stem beside it:
    {"sprites": [{"name": ..., "rect": [x, y, w, h], "pivot": [px, py], "border": [l, b, r, t],
                  "pixelsPerUnit": 100}, ...]}
rect is in pixels with the origin at the top-left of the PNG; border is the nine-slice inset in pixels
(left, bottom, right, top), all zero for sprites that are not sliced. The number sheet is split into pages
of one ten each (so that a game decodes only the tens in play), named by an index without image:
    {"pages": ["Tile_Number_1", ...]}
every other file holds one sprite named after the file. The output is checked before the script ends
(names, rects, borders, colour spacing, size budget, the sprite paths named in docs/art.md).
"""
import json
import math
import os
import re
import shutil
import sys

sys.dont_write_bytecode = True  # keep tools/ free of cache folders
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from PIL import Image  # noqa: E402

import art_aid  # noqa: E402
import art_icons  # noqa: E402
import art_tiles  # noqa: E402
import art_ui  # noqa: E402
import toolmain  # noqa: E402
from artkit import delta_e  # noqa: E402

ROOT = toolmain.ROOT
SPRITES = "assets/Resources/Sprites"
DOC = os.path.join(ROOT, "docs", "art.md")

HIGHEST_NUMBER = 99  # every two-digit cell number has its tile
CARD_LABELS = ("+1", "+2", "-1", "-2")
NUMBERS_PER_PAGE = 10  # tiles and highlights of one ten share a page of the number sheet
NUMBER_SHEET = "Box/Tile_Number"
AID_SHEET = "Box/Tile_Number_Aid"  # the colour-blind aid's tiles, same names; decoded only with the aid on
SHEET_PADDING = 2  # transparent pixels between sheet cells, so filtering never bleeds a neighbour in
ART_BUDGET = 3_800_000  # bytes of all sprite files together (the aid's sheet takes about 1.1 MB)
MIN_NEIGHBOUR_DELTA_E = 25.0

ROUND_BUTTONS = {
    "Pause": "#6A5CF0", "Close": "#FF5468", "Back": "#3D8BFD", "Settings": "#8A94B8",
    "SoundOn": "#2FC26B", "SoundOff": "#9AA3B8", "MusicOn": "#2FC26B", "MusicOff": "#9AA3B8",
    "VibrationOn": "#2FC26B", "VibrationOff": "#9AA3B8", "Shop": "#FF9434", "Gift": "#F062B8",
    "Restore": "#1EBFD3", "SignOut": "#FF5468", "Plus": "#2FC26B", "Home": "#3D8BFD", "Restart": "#FF9434",
    "Play": "#2FC26B", "Share": "#1EBFD3", "Rank": "#FFB020", "Fill": "#6A5CF0", "Check": "#2FC26B",
    "Eye": "#1EBFD3",
}
SHOP_PACKS = (1, 2, 3, 5, 7, 10)  # gems drawn on Diamonds_1 .. Diamonds_6


def sprite_entry(name, x, y, img, border=(0, 0, 0, 0)):
    return {"name": name, "rect": [x, y, img.size[0], img.size[1]], "pivot": [0.5, 0.5],
            "border": list(border), "pixelsPerUnit": 100}


def write_index(path_stem, entries):
    lines = ",\n  ".join(json.dumps(e) for e in entries)
    with open(path_stem + ".json", "w", encoding="utf-8") as f:
        f.write('{"sprites": [\n  ' + lines + "\n]}\n")


def save_png(img, path):
    img.save(path, optimize=True)


def write_sheet(out, rel, sprites):
    """Packs equal-sized sprites on a grid about as wide as it is tall."""
    w, h = sprites[0][1].size
    cw, ch = w + SHEET_PADDING, h + SHEET_PADDING
    columns = math.ceil(math.sqrt(len(sprites)))
    rows = (len(sprites) + columns - 1) // columns
    sheet = Image.new("RGBA", (columns * cw, rows * ch), (0, 0, 0, 0))
    entries = []
    for i, (name, img) in enumerate(sprites):
        assert img.size == (w, h), name
        x, y = (i % columns) * cw, (i // columns) * ch
        sheet.alpha_composite(img, (x, y))
        entries.append(sprite_entry(name, x, y, img))
    stem = os.path.join(out, rel)
    os.makedirs(os.path.dirname(stem), exist_ok=True)
    save_png(sheet, stem + ".png")
    write_index(stem, entries)


def page_names(count, sheet=NUMBER_SHEET):
    return ["%s_%d" % (os.path.basename(sheet), i) for i in range(1, count + 1)]


def write_paged_sheet(out, sheet, pages):
    names = page_names(len(pages), sheet)
    for name, sprites in zip(names, pages):
        write_sheet(out, os.path.join(os.path.dirname(sheet), name), sprites)
    with open(os.path.join(out, sheet + ".json"), "w", encoding="utf-8") as f:
        f.write(json.dumps({"pages": names}) + "\n")


def write_number_sheet(out):
    write_paged_sheet(out, NUMBER_SHEET, art_tiles.number_pages(HIGHEST_NUMBER, NUMBERS_PER_PAGE))
    write_paged_sheet(out, AID_SHEET, art_aid.aid_pages(HIGHEST_NUMBER, NUMBERS_PER_PAGE))


def write_single(out, rel, img, border=(0, 0, 0, 0)):
    stem = os.path.join(out, rel)
    os.makedirs(os.path.dirname(stem), exist_ok=True)
    save_png(img, stem + ".png")
    write_index(stem, [sprite_entry(os.path.basename(rel), 0, 0, img, border)])


def ui_sprites():
    """(path under Sprites, image, border) of every single-sprite file."""
    out = []

    def add(rel, img, border=(0, 0, 0, 0)):
        out.append((rel, img, border))

    for name, fn in (("Panel", art_ui.panel), ("Panel_Inner", art_ui.panel_inner),
                     ("Panel_Dark", art_ui.panel_dark), ("InputField", art_ui.input_field),
                     ("ProgressBar_Back", art_ui.progress_back), ("ProgressBar_Fill", art_ui.progress_fill),
                     ("Ribbon", art_ui.ribbon), ("Board_Frame", art_ui.board_frame)):
        img, border = fn()
        add("UI/" + name, img, border)
    for name, colour in art_ui.BUTTON_COLOURS.items():
        img, border = art_ui.wide_button(colour)
        add("UI/Button_" + name, img, border)
    for name, colour in ROUND_BUTTONS.items():
        add("UI/RoundButton_" + name, art_icons.round_button(name, colour))
    for name in art_icons.GLYPHS:
        add("UI/Glyph_" + name, art_icons.glyph_sprite(name))
    add("UI/Toggle_On", art_ui.toggle(True))
    add("UI/Toggle_Off", art_ui.toggle(False))
    add("UI/Icon_Diamond", art_icons.diamond_icon(128))
    add("UI/Icon_Hammer", art_icons.hammer_icon(128))
    add("UI/Icon_Rainbow", art_icons.rainbow_art(128, 128))
    add("UI/Icon_Heart", art_icons.heart_icon(128))
    add("UI/Icon_Crown", art_icons.crown_icon(128))
    add("UI/Icon_Star", art_icons.star_icon(128))
    add("UI/Icon_Gift", art_icons.gift_icon(128))
    add("UI/Icon_Finger", art_icons.finger_icon(200))
    add("UI/Board", art_ui.board())
    add("UI/Background_Game", art_ui.background("#5550D0", "#2B2870", 7, 26))
    add("UI/Background_Menu", art_ui.background("#6C5CE7", "#35B6E8", 3, 30))
    add("UI/Logo", art_ui.logo())
    add("UI/Pixel", art_ui.pixel())
    add("Effects/Effect_MergeStar", art_ui.merge_star())
    add("Effects/Effect_Burst", art_ui.burst())
    add("Effects/Effect_Eliminate", art_ui.eliminate())
    add("Effects/Effect_Rays", art_ui.rays())
    add("Effects/Effect_Glow", art_ui.glow())
    add("Effects/Effect_Rainbow", art_icons.rainbow_art(1000, 560))
    add("Effects/Tool_Hammer", art_icons.hammer_icon(256))
    add("Effects/Badge_Diamond", art_icons.badge_diamond())
    for i, count in enumerate(SHOP_PACKS, start=1):
        add("Shop/Diamonds_%d" % i, art_icons.diamond_pile(count))
    return out


def generate(out_root):
    out = os.path.join(out_root, SPRITES)
    shutil.rmtree(out, ignore_errors=True)  # so that a sprite dropped from the generator leaves no file
    write_number_sheet(out)
    for rel, img, border in ui_sprites():
        write_single(out, rel, img, border)


# ---------------------------------------------------------------- checks


def check_index(png_path):
    with Image.open(png_path) as im:
        size = im.size
    with open(png_path[:-4] + ".json", encoding="utf-8") as f:
        entries = json.load(f)["sprites"]
    names = [e["name"] for e in entries]
    assert len(names) == len(set(names)), png_path + ": duplicate sprite names"
    rects = []
    for e in entries:
        x, y, w, h = e["rect"]
        assert w > 0 and h > 0 and x >= 0 and y >= 0 and x + w <= size[0] and y + h <= size[1], e["name"]
        l, b, r, t = e["border"]
        assert min(l, b, r, t) >= 0 and l + r <= w and b + t <= h, e["name"] + ": border larger than sprite"
        for ox, oy, ow, oh in rects:
            assert x >= ox + ow or ox >= x + w or y >= oy + oh or oy >= y + h, e["name"] + ": overlapping rects"
        rects.append((x, y, w, h))
    return names


def check_number_sheet(out):
    with open(os.path.join(out, SPRITES, NUMBER_SHEET + ".json"), encoding="utf-8") as f:
        pages = json.load(f)["pages"]
    assert not os.path.exists(os.path.join(out, SPRITES, NUMBER_SHEET + ".png")), "the number sheet has an image"
    folder = os.path.join(out, SPRITES, os.path.dirname(NUMBER_SHEET))
    names = []
    for page in pages:
        names += check_index(os.path.join(folder, page + ".png"))
    want = (["Num_%02d" % n for n in range(1, HIGHEST_NUMBER + 1)] +
            ["NumHighlight_%02d" % n for n in range(1, HIGHEST_NUMBER + 1)] + ["Num_" + c for c in CARD_LABELS])
    assert sorted(names) == sorted(want), "number sheet does not hold exactly the tiles, highlights and cards"
    with open(os.path.join(out, SPRITES, AID_SHEET + ".json"), encoding="utf-8") as f:
        aid_names = [n for page in json.load(f)["pages"] for n in check_index(os.path.join(folder, page + ".png"))]
    assert sorted(aid_names) == ["Num_%02d" % n for n in range(1, HIGHEST_NUMBER + 1)], \
        "the aid's sheet does not hold exactly the tiles"
    for number in range(1, HIGHEST_NUMBER + 1):
        page = pages[(number - 1) // NUMBERS_PER_PAGE]
        with open(os.path.join(folder, page + ".json"), encoding="utf-8") as f:
            on_page = {e["name"] for e in json.load(f)["sprites"]}
        assert {"Num_%02d" % number, "NumHighlight_%02d" % number} <= on_page, "%d is not on %s" % (number, page)


def check_colour_spacing():
    """Numbers one apart meet on the board all the time; their tiles must not look alike."""
    for n in range(1, HIGHEST_NUMBER):
        d = delta_e(art_tiles.number_colour(n), art_tiles.number_colour(n + 1))
        assert d > MIN_NEIGHBOUR_DELTA_E, "numbers %d and %d look alike (delta E %.1f)" % (n, n + 1, d)


def check_doc_paths(out):
    """Every sprite path named in docs/art.md exists in the output."""
    if not os.path.exists(DOC):
        return
    with open(DOC, encoding="utf-8") as f:
        text = f.read()
    for rel in re.findall(r"`(Sprites/[A-Za-z0-9_/+-]+)`", text):
        stem = os.path.join(out, "assets/Resources", rel)
        assert os.path.exists(stem + ".png") or os.path.exists(stem + ".json"), \
            "docs/art.md names %s, which is not generated" % rel


def check_all(out):
    check_number_sheet(out)
    total = 0
    for folder, _, files in os.walk(os.path.join(out, SPRITES)):
        for name in files:
            path = os.path.join(folder, name)
            total += os.path.getsize(path)
            if name.endswith(".png"):
                check_index(path)
                assert os.path.exists(path[:-4] + ".json"), path + " has no index"
    assert total <= ART_BUDGET, "sprites take %d bytes, over the budget of %d" % (total, ART_BUDGET)
    check_colour_spacing()
    check_doc_paths(out)
    return total


def main(argv):
    return toolmain.run(argv, "art", SPRITES, generate, check_all)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
