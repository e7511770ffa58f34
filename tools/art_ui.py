"""Panels, buttons, toggles, bars, the board, backgrounds, the logo and the effect sprites."""
import math
import random

from PIL import Image, ImageChops

from art_tiles import HUES, letter_tile
from artkit import (Mask, adjust, blur, canvas, intersect, minus, paint, paint_vgradient, rgba, ring, scaled,
                    shadow, union, vgradient)

BUTTON_COLOURS = {"Primary": "#2FC26B", "Secondary": "#3D8BFD", "Accent": "#FF9434", "Danger": "#FF5468",
                  "Gray": "#9AA3B8", "Gold": "#FFB020"}

# Reference canvas of the game's pages.
SCREEN_W, SCREEN_H = 1300, 2208
BOARD_PITCH = 238  # one cell, board units
BOARD_MARGIN = 20  # frame around the 5 x 5 grid, pixels


def panel():
    """White pop-up card; nine-slice border 72."""
    img = canvas(200, 200)
    body = Mask(200, 200).rrect(16, 12, 184, 180, 48).done()
    shadow(img, body, 0, 6, 8, 0.35, "#1A1446")
    paint_vgradient(img, body, "#FFFFFF", "#F1F2FA", 12, 180)
    paint(img, ring(body, 3), "#FFFFFF")
    return img, (72, 72, 72, 72)


def panel_inner():
    """Recessed light slot inside a panel (score boxes, rows); nine-slice border 40."""
    img = canvas(120, 120)
    body = Mask(120, 120).rrect(4, 4, 116, 116, 28).done()
    paint(img, body, "#E9EBF7")
    top = minus(body, Mask(120, 120).rrect(4, 9, 116, 116, 28).done())
    paint(img, blur(top, 1), "#C5C9E4", 0.9)
    return img, (40, 40, 40, 40)


def _dark_box(size, radius, opacity, rim, rim_opacity):
    img = canvas(size, size)
    body = Mask(size, size).rrect(0, 0, size, size, radius).done()
    paint(img, body, "#120F3A", opacity)
    paint(img, ring(body, rim), "#FFFFFF", rim_opacity)
    return img, body


def panel_dark():
    """Translucent dark box for the game page's counters and the hand tray; nine-slice border 40."""
    return _dark_box(120, 32, 0.30, 2, 0.10)[0], (40, 40, 40, 40)


def input_field():
    img = canvas(120, 120)
    body = Mask(120, 120).rrect(4, 4, 116, 116, 28).done()
    paint(img, body, "#FFFFFF")
    paint(img, ring(body, 4), "#C3C8EA")
    return img, (40, 40, 40, 40)


def wide_button(colour):
    """A raised rounded button; nine-slice border left/right 64, top 56, bottom 70."""
    w, h = 240, 140
    img = canvas(w, h)
    face = Mask(w, h).rrect(8, 6, 232, 118, 46).done()
    lip = Mask(w, h).rrect(8, 14, 232, 128, 46).done()
    shadow(img, union(face, lip), 0, 4, 4, 0.35, adjust(colour, dl=-0.45))
    paint(img, lip, adjust(colour, dl=-0.16, ds=-0.1))
    paint_vgradient(img, face, adjust(colour, dl=0.08), adjust(colour, dl=-0.03), 6, 118)
    gloss = intersect(Mask(w, h).rrect(24, 12, 216, 56, 22).done(), face)
    paint(img, gloss, "#FFFFFF", 0.18)
    return img, (64, 70, 64, 56)


def toggle(on):
    w, h = 192, 100
    img = canvas(w, h)
    track = Mask(w, h).rrect(6, 12, 186, 88, 38).done()
    colour = "#2FC26B" if on else "#B3BACF"
    paint(img, track, adjust(colour, dl=-0.12))
    paint(img, Mask(w, h).rrect(6, 16, 186, 88, 36).done(), colour)
    cx = 142 if on else 50
    knob = Mask(w, h).circle(cx, 50, 36).done()
    shadow(img, knob, 0, 3, 3, 0.35)
    paint_vgradient(img, knob, "#FFFFFF", "#E6E9F4", 14, 86)
    return img


def progress_back():
    img = canvas(200, 60)
    body = Mask(200, 60).rrect(0, 0, 200, 60, 30).done()
    paint(img, body, "#120F3A", 0.45)
    top = minus(body, Mask(200, 60).rrect(0, 5, 200, 60, 30).done())
    paint(img, blur(top, 1), "#000000", 0.35)
    paint(img, ring(body, 2), "#FFFFFF", 0.12)
    return img, (30, 30, 30, 30)


def progress_fill():
    """Full-length fill for a filled (fill amount) image; also nine-sliceable (border 22)."""
    w, h = 640, 44
    img = canvas(w, h)
    body = Mask(w, h).rrect(0, 0, w, h, 22).done()
    paint_vgradient(img, body, "#FFE45C", "#FF9E2C", 0, h)
    paint(img, intersect(Mask(w, h).rrect(10, 5, w - 10, 17, 6).done(), body), "#FFFFFF", 0.45)
    return img, (22, 22, 22, 22)


def ribbon():
    """Title banner; nine-slice border left/right 150 so the folded ends keep their shape."""
    w, h = 720, 170
    img = canvas(w, h)
    red, dark = "#FF5468", "#C42745"
    tail_l = Mask(w, h).polygon([(8, 62), (120, 62), (120, 152), (8, 152), (44, 107)]).done()
    tail_r = Mask(w, h).polygon([(w - 8, 62), (w - 120, 62), (w - 120, 152), (w - 8, 152), (w - 44, 107)]).done()
    folds = Mask(w, h).polygon([(90, 130), (120, 130), (120, 152)]).polygon(
        [(w - 90, 130), (w - 120, 130), (w - 120, 152)]).done()
    band = Mask(w, h).rrect(90, 18, w - 90, 132, 20).done()
    shadow(img, union(tail_l, tail_r, band), 0, 6, 5, 0.35, "#1A1446")
    paint(img, union(tail_l, tail_r), dark)
    paint(img, folds, "#8E1630")
    paint_vgradient(img, band, "#FF7A8C", red, 18, 132)
    paint(img, ring(Mask(w, h).rrect(100, 28, w - 100, 122, 14).done(), 3), "#FFFFFF", 0.35)
    return img, (150, 0, 150, 0)


def board():
    """The board's backing: exact size for a 5 x 5 grid of 238-unit cells, with one slot per cell."""
    size = BOARD_PITCH * 5 + BOARD_MARGIN * 2
    img, _ = _dark_box(size, 60, 0.38, 4, 0.14)
    slots = Mask(size, size)
    for c in range(5):
        for l in range(5):
            x = BOARD_MARGIN + c * BOARD_PITCH
            y = BOARD_MARGIN + l * BOARD_PITCH
            slots.rrect(x + 10, y + 10, x + BOARD_PITCH - 10, y + BOARD_PITCH - 10, 40)
    s = slots.done()
    paint(img, s, "#FFFFFF", 0.07)
    paint(img, ring(s, 3), "#000000", 0.10)
    return img


def board_frame():
    return _dark_box(200, 60, 0.38, 4, 0.14)[0], (72, 72, 72, 72)


def background(top, bottom, seed, shapes):
    """A full-screen vertical gradient with faint floating rounded squares."""
    img = vgradient((SCREEN_W, SCREEN_H), [(0.0, top), (1.0, bottom)]).convert("RGBA")
    rng = random.Random(seed)
    acc = Image.new("L", (SCREEN_W, SCREEN_H), 0)
    for _ in range(shapes):
        s = rng.randint(90, 260)
        x, y = rng.randint(-60, SCREEN_W - 60), rng.randint(-60, SCREEN_H - 60)
        deg = rng.uniform(-25, 25)
        box = round(s * 1.5)
        shape = Mask(box, box).rrect((box - s) / 2, (box - s) / 2, (box + s) / 2, (box + s) / 2, s * 0.22).done()
        shape = scaled(blur(shape.rotate(deg, resample=Image.BICUBIC), 2), rng.uniform(0.03, 0.07))
        at = (x - (box - s) // 2, y - (box - s) // 2)
        region = acc.crop((at[0], at[1], at[0] + box, at[1] + box))
        acc.paste(ImageChops.lighter(region, shape), at)
    paint(img, acc, "#FFFFFF")
    return img.convert("RGB")


def logo():
    """The game's name on tilted number tiles."""
    w, h = 1040, 300
    img = canvas(w, h)
    letters = "Numble"
    colours = [HUES[0], HUES[2], HUES[4], HUES[6], HUES[8], HUES[1]]
    for i, (ch, col) in enumerate(zip(letters, colours)):
        tile = letter_tile(ch, col).rotate(7 if i % 2 else -7, resample=Image.BICUBIC, expand=True)
        x = 20 + i * 168 + (168 - tile.size[0]) // 2
        y = (h - tile.size[1]) // 2 + (-14 if i % 2 else 10)
        img.alpha_composite(tile, (x, y))
    return img


# ---------------------------------------------------------------- effects


def radial(size, inner=0.0):
    """A round mask: full at the centre (up to `inner` of the radius), fading to nothing at the edge circle."""
    n = 256
    data = []
    for y in range(n):
        for x in range(n):
            d = math.hypot(x + 0.5 - n / 2, y + 0.5 - n / 2) / (n / 2)
            t = 1.0 if d <= inner else max(0.0, 1.0 - (d - inner) / (1.0 - inner))
            data.append(round(255 * t))
    g = Image.new("L", (n, n))
    g.putdata(data)
    return g.resize((size, size), Image.BICUBIC)


def glow(size=256):
    img = canvas(size, size)
    paint(img, radial(size).point(lambda v: round(v * v / 255)), "#FFFFFF")
    return img


def merge_star(size=96):
    img = canvas(size, size)
    c = size / 2
    star = Mask(size, size).star(c, c, c - 4, c * 0.2, 4, rot=-90).done()
    paint(img, blur(star, 4), "#FFE45C", 0.9)
    paint_vgradient(img, star, "#FFFFFF", "#FFE27A", 4, size - 4)
    paint(img, Mask(size, size).circle(c, c, c * 0.16).done(), "#FFFFFF")
    return img


def burst(size=256):
    """White ring with rays around a merged cell; tint it with the image colour."""
    img = canvas(size, size)
    c = size / 2
    ring_m = minus(Mask(size, size).circle(c, c, c * 0.80).done(), Mask(size, size).circle(c, c, c * 0.70).done())
    rays = Mask(size, size)
    for i in range(12):
        a = math.radians(i * 30)
        da = math.radians(6)
        r0, r1 = c * 0.52, c * 0.98
        rays.polygon([(c + r0 * math.cos(a - da), c + r0 * math.sin(a - da)),
                      (c + r1 * math.cos(a), c + r1 * math.sin(a)),
                      (c + r0 * math.cos(a + da), c + r0 * math.sin(a + da))])
    paint(img, blur(ring_m, 2), "#FFFFFF", 0.8)
    paint(img, ring_m, "#FFFFFF")
    paint(img, rays.done(), "#FFFFFF", 0.85)
    return img


def eliminate(size=256):
    """A puff of smoke and shards for a removed cell."""
    img = canvas(size, size)
    rng = random.Random(11)
    c = size / 2
    puff = Mask(size, size)
    for i in range(9):
        a = i * 2 * math.pi / 9 + rng.uniform(-0.2, 0.2)
        r = c * rng.uniform(0.30, 0.45)
        puff.circle(c + r * math.cos(a), c + r * math.sin(a), c * rng.uniform(0.18, 0.26))
    puff.circle(c, c, c * 0.36)
    p = puff.done()
    paint(img, blur(p, 3), "#FFFFFF", 0.55)
    paint(img, p, "#FFFFFF", 0.75)
    paint(img, minus(p, Mask(size, size).circle(c - 10, c - 12, c * 0.5).done()), "#C9D0F0", 0.6)
    shards = Mask(size, size)
    for i in range(10):
        a = i * 2 * math.pi / 10 + rng.uniform(-0.25, 0.25)
        r = c * rng.uniform(0.72, 0.90)
        shards.rotated_rect(c + r * math.cos(a), c + r * math.sin(a), rng.uniform(10, 18), rng.uniform(6, 10),
                            math.degrees(a))
    paint(img, shards.done(), "#FFE27A")
    return img


def rays(size=512):
    """Sunburst behind pop-up icons."""
    img = canvas(size, size)
    c = size / 2
    m = Mask(size, size)
    for i in range(16):
        a0, a1 = math.radians(i * 22.5), math.radians(i * 22.5 + 11.25)
        r = size
        m.polygon([(c, c), (c + r * math.cos(a0), c + r * math.sin(a0)), (c + r * math.cos(a1), c + r * math.sin(a1))])
    fade = radial(size, 0.1).point(lambda v: round(v * v / 255))
    paint(img, ImageChops.multiply(m.done(), fade), "#FFF3B0", 0.85)
    paint(img, scaled(radial(size, 0.0), 0.5), "#FFFFFF", 0.6)
    return img


def pixel():
    return Image.new("RGBA", (8, 8), rgba("#FFFFFF"))
