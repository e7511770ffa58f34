"""Number tiles, their highlight twins and the four hand cards."""
from artkit import (BOLD, CONDENSED_BOLD, Mask, adjust, blur, canvas, dilate, fit_font, intersect, minus, mix, paint,
                    paint_vgradient, ring, rgba, shadow, shifted, text_mask)

TILE = 200  # sprite edge, pixels
BODY = (8, 8, 192, 192)  # the raised tile inside the sprite; the margin holds the shadow and the glow
RADIUS = 40
LIP = 12  # height of the darker bottom edge that makes the tile look raised
FACE = (BODY[0], BODY[1], BODY[2], BODY[3] - LIP)
FACE_CENTRE = ((FACE[0] + FACE[2]) / 2, (FACE[1] + FACE[3]) / 2 + 1)

# One hue per last digit, in rainbow order so that neighbouring numbers are clearly different.
HUES = ["#FF5D5D", "#FF9434", "#FFC22E", "#8CCF3F", "#2FC98A",
        "#1EBFD3", "#3D8BFD", "#6152F2", "#C25AE0", "#F062B8"]
# Per ten (1-10, 11-20, ...): lightness shift and ring style; from 51 on, gold with a row of stars.
TIER_SHADE = [0.0, -0.06, -0.10, -0.05, -0.09, -0.13]
TIER_SATURATION = [0.0, 0.02, 0.02, -0.04, -0.06, -0.12]
TIER_RING = [None, "white", "double", "silver", "gold", "gold"]
SILVER = ("#FFFFFF", "#AEB8C8")
GOLD = ("#FFF1A8", "#E39B1B")

CARD_COLOURS = {"+1": "#2FC26B", "+2": "#3D8BFD", "-1": "#FF9434", "-2": "#FF5468"}


class _Shapes:
    """Masks shared by every tile, built once."""

    def __init__(self):
        self.body = Mask(TILE, TILE).rrect(*BODY, RADIUS).done()
        self.face = Mask(TILE, TILE).rrect(*FACE, RADIUS).done()
        gloss = Mask(TILE, TILE).rrect(FACE[0] + 10, FACE[1] + 6, FACE[2] - 10, FACE[1] + 64, 30).done()
        self.gloss = intersect(gloss, self.face)
        self.inner = Mask(TILE, TILE).rrect(FACE[0] + 9, FACE[1] + 9, FACE[2] - 9, FACE[3] - 7, RADIUS - 9).done()
        self.inner2 = Mask(TILE, TILE).rrect(FACE[0] + 17, FACE[1] + 17, FACE[2] - 17, FACE[3] - 15,
                                             RADIUS - 17).done()
        self.edge = ring(self.body, 7)
        self.glow = blur(dilate(self.body, 6), 2)


_shapes = None


def shapes():
    global _shapes
    if _shapes is None:
        _shapes = _Shapes()
    return _shapes


def number_colour(n):
    tier = min((n - 1) // 10, len(TIER_SHADE) - 1)
    base = HUES[(n - 1) % 10]
    return adjust(base, dl=TIER_SHADE[tier], ds=TIER_SATURATION[tier], dh=6 * ((n - 1) // 10 % 2))


def _raised_tile(img, colour, bright=0.0):
    s = shapes()
    shadow(img, s.body, 0, 4, 3, 0.35, adjust(colour, dl=-0.45))
    paint(img, s.body, adjust(colour, dl=-0.16 + bright, ds=-0.12))
    paint_vgradient(img, s.face, adjust(colour, dl=0.07 + bright), adjust(colour, dl=-0.02 + bright),
                    FACE[1], FACE[3])
    paint(img, s.gloss, "#FFFFFF", 0.16)


def _tier_ring(img, n):
    s = shapes()
    tier = min((n - 1) // 10, len(TIER_RING) - 1)
    style = TIER_RING[tier]
    if style in ("white", "double"):
        paint(img, ring(s.inner, 3), "#FFFFFF", 0.55)
    if style == "double":
        paint(img, ring(s.inner2, 2), "#FFFFFF", 0.40)
    if style in ("silver", "gold"):
        top, bottom = SILVER if style == "silver" else GOLD
        paint_vgradient(img, s.edge, top, bottom, BODY[1], BODY[3])
    if n > 50:
        _star_row(img, min((n - 41) // 10, 5))


def _star_row(img, count):
    spacing = 25
    x0 = TILE / 2 - spacing * (count - 1) / 2
    m = Mask(TILE, TILE)
    for i in range(count):
        m.star(x0 + spacing * i, FACE[1] + 18, 13, 5.4, 5)
    stars = m.done()
    paint(img, dilate(stars, 2), "#7A4A00", 0.55)
    paint_vgradient(img, stars, "#FFFBE0", GOLD[0], FACE[1] + 5, FACE[1] + 31)


def label_masks(text, size_px, max_width=146, size=None):
    """(digits, digits with their outline) of a tile's label."""
    name = BOLD if len(text) < 2 else CONDENSED_BOLD
    f = fit_font(text, name, size or (118 if len(text) < 2 else 106), max_width)
    cx, cy = FACE_CENTRE
    return text_mask(size_px, text, f, cx, cy), text_mask(size_px, text, f, cx, cy, stroke=6)


def _label(img, text, fill, outline, max_width=146, size=None):
    inner, outer = label_masks(text, img.size, max_width, size)
    paint(img, shifted(outer, 0, 5), adjust(outline, dl=-0.12), 0.45)
    paint(img, outer, outline)
    paint(img, inner, fill)


def number_tile(n):
    colour = number_colour(n)
    img = canvas(TILE, TILE)
    _raised_tile(img, colour)
    _tier_ring(img, n)
    _label(img, str(n), "#FFFFFF", adjust(colour, dl=-0.22))
    return img


def highlight_overlay(n):
    """Drawn over the tile of the same number, in the same rect: a glowing rim that lights the tile up.

    Mostly transparent, so the digits of the tile beneath stay visible.
    """
    colour = number_colour(n)
    img = canvas(TILE, TILE)
    s = shapes()
    paint(img, minus(s.glow, s.body), "#FFE45C")
    paint(img, s.face, "#FFFFFF", 0.14)
    paint(img, minus(ring(s.body, 14), ring(s.body, 6)), mix("#FFFFFF", colour, 0.25), 0.55)
    paint(img, ring(s.body, 6), "#FFFFFF")
    return img


def card_sprite(label):
    colour = rgba(CARD_COLOURS[label])
    img = canvas(TILE, TILE)
    s = shapes()
    shadow(img, s.body, 0, 4, 3, 0.35, adjust(colour, dl=-0.45))
    paint(img, s.body, adjust(colour, dl=-0.12))
    paint_vgradient(img, s.face, "#FFFFFF", mix("#FFFFFF", colour, 0.12), FACE[1], FACE[3])
    paint(img, ring(s.face, 8), colour)
    paint(img, ring(s.inner, 2), colour, 0.35)
    glyph = label.replace("-", "\u2212")
    f = fit_font(glyph, BOLD, 100, 140)
    cx, cy = FACE_CENTRE
    m = text_mask(img.size, glyph, f, cx, cy)
    shadow(img, m, 0, 4, 1, 0.30, adjust(colour, dl=-0.25))
    paint(img, m, colour)
    return img


def number_pages(highest, per_page):
    """Pages of (name, image): each ten's tiles and highlights together, the hand cards on the first page
    (they are always in play)."""
    pages = []
    for first in range(1, highest + 1, per_page):
        numbers = range(first, min(first + per_page, highest + 1))
        page = [("Num_%02d" % n, number_tile(n)) for n in numbers]
        page += [("NumHighlight_%02d" % n, highlight_overlay(n)) for n in numbers]
        pages.append(page)
    pages[0] += [("Num_" + label, card_sprite(label)) for label in CARD_COLOURS]
    return pages


def letter_tile(text, colour):
    """A tile carrying a letter, for the logo."""
    img = canvas(TILE, TILE)
    _raised_tile(img, rgba(colour))
    _label(img, text, "#FFFFFF", adjust(colour, dl=-0.22), size=124)
    return img
