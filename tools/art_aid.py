"""The colour-blind aid's number tiles: twelve fills that stay apart under simulated deutan, protan and
tritan vision, a corner glyph per number, and white digits with a near-black outline.

Fill and glyph follow the number modulo twelve, so every pair of numbers 1-12 differs in both; each ten keeps
the ring or rim of the standard tiles.
"""
from artkit import BOLD, CONDENSED_BOLD, Mask, canvas, dilate, fit_font, paint, text_mask
from art_tiles import FACE, FACE_CENTRE, TILE, _raised_tile, _tier_ring

# Found by a search that maximised the smallest CIE76 distance of any two fills under each simulation and
# under normal vision; the smallest is 27 before the tile's shading.
PALETTE = ["#E16969", "#E13C00", "#4BF05A", "#A5E1C3", "#4B4BC3", "#A596FF",
           "#8700FF", "#F0C3FF", "#692D78", "#B478A5", "#872D4B", "#96000F"]
DIGIT = "#FFFFFF"
OUTLINE = "#04030A"
OUTLINE_WIDTH = 7  # pixels around every stroke of the digits
GLYPH_CENTRE = (FACE[0] + 26, FACE[1] + 26)  # top-left corner of the face
GLYPH_RADIUS = 14
LABEL_CENTRE = (FACE_CENTRE[0] + 8, FACE_CENTRE[1] + 8)  # the digits make room for the corner glyph


def aid_colour(n):
    return PALETTE[(n - 1) % len(PALETTE)]


def _glyph(index):
    """Mask of one of the twelve corner glyphs."""
    cx, cy = GLYPH_CENTRE
    r = GLYPH_RADIUS
    m = Mask(TILE, TILE)
    shapes = [
        lambda: m.circle(cx, cy, r),
        lambda: m.rect(cx - r * 0.85, cy - r * 0.85, cx + r * 0.85, cy + r * 0.85),
        lambda: m.polygon([(cx, cy - r), (cx + r, cy + r * 0.8), (cx - r, cy + r * 0.8)]),
        lambda: m.polygon([(cx, cy - r), (cx + r, cy), (cx, cy + r), (cx - r, cy)]),
        lambda: m.star(cx, cy, r * 1.1, r * 0.45, 5),
        lambda: (m.rotated_rect(cx, cy, r * 2.2, r * 0.6, 45), m.rotated_rect(cx, cy, r * 2.2, r * 0.6, -45)),
        lambda: (m.rect(cx - r, cy - r * 0.3, cx + r, cy + r * 0.3), m.rect(cx - r * 0.3, cy - r, cx + r * 0.3, cy + r)),
        lambda: (m.circle(cx, cy, r), m.circle(cx, cy, r * 0.5, on=False)),
        lambda: m.polygon([(cx - r, cy), (cx - r / 2, cy - r * 0.87), (cx + r / 2, cy - r * 0.87), (cx + r, cy),
                           (cx + r / 2, cy + r * 0.87), (cx - r / 2, cy + r * 0.87)]),
        lambda: (m.circle(cx - r * 0.5, cy, r * 0.45), m.circle(cx + r * 0.5, cy, r * 0.45)),
        lambda: m.rect(cx - r, cy - r * 0.35, cx + r, cy + r * 0.35),
        lambda: m.polygon([(cx - r, cy + r * 0.8), (cx, cy - r), (cx + r, cy + r * 0.8), (cx, cy + r * 0.2)]),
    ]
    shapes[index % len(shapes)]()
    return m.done()


def label_font(text):
    name = BOLD if len(text) < 2 else CONDENSED_BOLD
    return fit_font(text, name, 100 if len(text) < 2 else 92, 128)


def label_masks(n, size):
    """(digits, digits with their outline) of the number's label on an aid tile."""
    text = str(n)
    f = label_font(text)
    cx, cy = LABEL_CENTRE
    return (text_mask(size, text, f, cx, cy), text_mask(size, text, f, cx, cy, stroke=OUTLINE_WIDTH))


def aid_tile(n):
    colour = aid_colour(n)
    img = canvas(TILE, TILE)
    _raised_tile(img, colour)
    _tier_ring(img, n)
    glyph = _glyph(n - 1)
    paint(img, dilate(glyph, 3), OUTLINE)
    paint(img, glyph, DIGIT)
    inner, outer = label_masks(n, img.size)
    paint(img, outer, OUTLINE)
    paint(img, inner, DIGIT)
    return img


def aid_pages(highest, per_page):
    """Pages of (name, image) of the aid's tiles, one ten a page like the standard sheet."""
    pages = []
    for first in range(1, highest + 1, per_page):
        pages.append([("Num_%02d" % n, aid_tile(n)) for n in range(first, min(first + per_page, highest + 1))])
    return pages
