"""Icons: one-colour glyphs for buttons, full-colour item icons, and the round icon buttons.

Every drawing is laid out in a 100 x 100 design box and rendered at any size through Mask's scale.
"""
import math

from artkit import Mask, adjust, canvas, dilate, intersect, minus, paint, paint_vgradient, ring, shadow, union

# ---------------------------------------------------------------- one-colour glyphs


def _arrow_head(m, cx, cy, r, deg, size, width):
    """An open arrow head at angle deg of a circle, pointing clockwise."""
    t = math.radians(deg)
    px, py = cx + r * math.cos(t), cy + r * math.sin(t)
    tx, ty = -math.sin(t), math.cos(t)  # clockwise tangent
    nx, ny = math.cos(t), math.sin(t)  # outward normal
    tip = (px + tx * size * 0.2, py + ty * size * 0.2)
    m.line([(tip[0] - tx * size + nx * size, tip[1] - ty * size + ny * size), tip,
            (tip[0] - tx * size - nx * size, tip[1] - ty * size - ny * size)], width)


def _slash(m):
    m.line([(18, 18), (82, 82)], 17, on=False)
    m.line([(20, 20), (80, 80)], 7)


def g_pause(m):
    m.rrect(29, 24, 44, 76, 6).rrect(56, 24, 71, 76, 6)


def g_close(m):
    m.line([(31, 31), (69, 69)], 13).line([(69, 31), (31, 69)], 13)


def g_back(m):
    m.line([(72, 50), (32, 50)], 12).line([(50, 29), (29, 50), (50, 71)], 12)


def g_plus(m):
    m.line([(50, 26), (50, 74)], 13).line([(26, 50), (74, 50)], 13)


def g_check(m):
    m.line([(26, 52), (43, 69), (75, 33)], 12)


def g_play(m):
    pts = [(36, 25), (36, 75), (78, 50)]
    m.polygon(pts).line(pts + [pts[0]], 9)


def g_home(m):
    m.polygon([(27, 48), (50, 27), (73, 48), (73, 80), (27, 80)])
    m.line([(17, 51), (50, 21), (83, 51)], 10)
    m.rrect(42, 58, 58, 81, 3, on=False)


def g_restart(m):
    m.arc(50, 52, 26, -35, 235, 10)
    _arrow_head(m, 50, 52, 26, 235, 11, 9)


def g_restore(m):
    m.arc(50, 50, 26, 200, 330, 9)
    _arrow_head(m, 50, 50, 26, 330, 10, 8)
    m.arc(50, 50, 26, 20, 150, 9)
    _arrow_head(m, 50, 50, 26, 150, 10, 8)


def g_settings(m):
    m.circle(50, 50, 27)
    for i in range(8):
        a = i * 45
        t = math.radians(a)
        m.rotated_rect(50 + 31 * math.cos(t), 50 + 31 * math.sin(t), 17, 16, a)
    m.circle(50, 50, 11, on=False)


def _speaker(m, dx=0):
    pts = [(18 + dx, 40), (31 + dx, 40), (49 + dx, 24), (49 + dx, 76), (31 + dx, 60), (18 + dx, 60)]
    m.polygon(pts).line(pts + [pts[0]], 5)


def g_sound_on(m):
    _speaker(m, -2)
    m.arc(47, 50, 15, -48, 48, 7).arc(47, 50, 28, -48, 48, 7)


def g_sound_off(m):
    _speaker(m, -4)
    m.line([(60, 39), (81, 61)], 8).line([(60, 61), (81, 39)], 8)


def g_music_on(m):
    m.ellipse(22, 60, 45, 79).ellipse(58, 52, 81, 71)
    m.rect(39, 24, 46, 70).rect(75, 16, 82, 62)
    m.polygon([(39, 22), (82, 12), (82, 25), (39, 35)])


def g_music_off(m):
    g_music_on(m)
    _slash(m)


def _phone(m):
    m.rrect(36, 20, 64, 80, 8).rrect(41, 27, 59, 67, 3, on=False).circle(50, 73, 3, on=False)
    m.line([(27, 30), (20, 40), (27, 50), (20, 60), (27, 70)], 5)
    m.line([(73, 30), (80, 40), (73, 50), (80, 60), (73, 70)], 5)


def g_vibration_on(m):
    _phone(m)


def g_vibration_off(m):
    _phone(m)
    _slash(m)


def g_shop(m):
    m.arc(50, 42, 16, 180, 360, 8)
    m.polygon([(22, 40), (78, 40), (82, 86), (18, 86)]).line([(22, 40), (78, 40), (82, 86), (18, 86), (22, 40)], 4)
    m.circle(38, 54, 4.5, on=False).circle(62, 54, 4.5, on=False)


def g_gift(m):
    m.rrect(18, 36, 82, 50, 4).rrect(23, 53, 77, 84, 4)
    m.rect(43, 36, 46, 84, on=False).rect(54, 36, 57, 84, on=False)
    m.ellipse(27, 16, 50, 38).ellipse(33, 22, 45, 32, on=False)
    m.ellipse(50, 16, 73, 38).ellipse(55, 22, 67, 32, on=False)


def g_sign_out(m):
    m.line([(50, 23), (27, 23), (27, 77), (50, 77)], 9)
    m.line([(42, 50), (79, 50)], 9).line([(65, 36), (79, 50), (65, 64)], 9)


def g_share(m):
    m.line([(30, 50), (70, 28)], 6).line([(30, 50), (70, 72)], 6)
    m.circle(30, 50, 11).circle(70, 28, 11).circle(70, 72, 11)


def g_rank(m):
    m.rrect(17, 48, 38, 82, 4).rrect(40, 25, 61, 82, 4).rrect(63, 38, 84, 82, 4)


def g_fill(m):
    m.rrect(36, 16, 76, 68, 8)
    m.rrect(15, 23, 62, 86, 12, on=False)
    m.rrect(20, 28, 58, 82, 8)
    m.circle(71, 72, 19, on=False)
    m.line([(71, 62), (71, 82)], 7).line([(61, 72), (81, 72)], 7)


def g_eye(m):
    m.ellipse(12, 28, 88, 72).ellipse(20, 35, 80, 65, on=False)
    m.circle(50, 50, 14).circle(45, 45, 4, on=False)


GLYPHS = {
    "Pause": g_pause, "Close": g_close, "Back": g_back, "Plus": g_plus, "Check": g_check, "Play": g_play,
    "Home": g_home, "Restart": g_restart, "Restore": g_restore, "Settings": g_settings,
    "SoundOn": g_sound_on, "SoundOff": g_sound_off, "MusicOn": g_music_on, "MusicOff": g_music_off,
    "VibrationOn": g_vibration_on, "VibrationOff": g_vibration_off, "Shop": g_shop, "Gift": g_gift,
    "SignOut": g_sign_out, "Share": g_share, "Rank": g_rank, "Fill": g_fill,
    "Eye": g_eye,
}


def glyph_mask(fn, w, h, box, origin):
    m = Mask(w, h, scale=box / 100.0, origin=origin)
    fn(m)
    return m.done()


def glyph_sprite(name, size=128):
    """A white glyph with a soft dark drop, for placing on any button."""
    img = canvas(size, size)
    m = glyph_mask(GLYPHS[name], size, size, size * 0.9, (size * 0.05, size * 0.05))
    shadow(img, m, 0, max(1, size // 40), max(1, size // 60), 0.25)
    paint(img, m, "#FFFFFF")
    return img


# ---------------------------------------------------------------- round icon buttons

ROUND = 160  # sprite edge of a round button, pixels


def round_button(glyph, colour):
    img = canvas(ROUND, ROUND)
    face = Mask(ROUND, ROUND).ellipse(10, 6, 150, 144).done()
    lip = Mask(ROUND, ROUND).ellipse(10, 14, 150, 152).done()
    body = union(face, lip)
    shadow(img, body, 0, 3, 3, 0.35, adjust(colour, dl=-0.45))
    paint(img, lip, adjust(colour, dl=-0.16, ds=-0.1))
    paint_vgradient(img, face, adjust(colour, dl=0.08), adjust(colour, dl=-0.03), 6, 144)
    gloss = intersect(Mask(ROUND, ROUND).ellipse(28, 12, 132, 70).done(), face)
    paint(img, gloss, "#FFFFFF", 0.18)
    g = glyph_mask(GLYPHS[glyph], ROUND, ROUND, 82, (39, 34))
    shadow(img, g, 0, 3, 1, 0.45, adjust(colour, dl=-0.25))
    paint(img, g, "#FFFFFF")
    return img


# ---------------------------------------------------------------- full-colour icons


def _icon(size):
    """A blank icon, the scale of its 100-unit design box, and a maker of masks in that box."""
    k = size / 100.0
    return canvas(size, size), k, lambda: Mask(size, size, scale=k)


def _outlined(img, mask, outline, width):
    paint(img, dilate(mask, width), outline)


def diamond_icon(size, origin=(0, 0), img=None, box=None, sparkle=True):
    box = box or size
    img = img or canvas(size, size)
    k = box / 100.0

    def mk():
        return Mask(img.size[0], img.size[1], scale=k, origin=origin)

    t1, t3 = (31, 22), (69, 22)
    g0, g1, g2, g3 = (10, 41), (36, 41), (64, 41), (90, 41)
    c = (50, 88)
    facets = [([g0, t1, g1], "#7FDCFF"), ([t1, t3, g2, g1], "#B5EEFF"), ([t3, g3, g2], "#5CC6FA"),
              ([g0, g1, c], "#2F9CF0"), ([g1, g2, c], "#5BC0FA"), ([g2, g3, c], "#1B74D6")]
    whole = mk().polygon([t1, t3, g3, c, g0]).done()
    shadow(img, whole, 0, max(1, round(3 * k)), max(1, round(2 * k)), 0.35, "#0B2A66")
    _outlined(img, whole, "#0E4FA8", max(1, round(2.5 * k)))
    for pts, col in facets:
        paint(img, mk().polygon(pts).done(), col)
    paint(img, mk().polygon([(36, 26), (50, 26), (44, 38)]).done(), "#FFFFFF", 0.55)
    if sparkle:
        paint(img, mk().star(76, 20, 11, 3, 4, rot=0).done(), "#FFFFFF", 0.95)
    return img


def hammer_icon(size):
    img, k, mk = _icon(size)
    handle = mk().line([(22, 85), (57, 47)], 13).done()
    head = mk().rotated_rect(60, 39, 54, 26, 43).done()
    c, s = math.cos(math.radians(43)), math.sin(math.radians(43))
    faces = mk().rotated_rect(60 - 23 * c, 39 - 23 * s, 8, 28, 43).rotated_rect(60 + 23 * c, 39 + 23 * s, 8, 28, 43)
    faces = faces.done()
    whole = union(handle, head)
    shadow(img, whole, 0, round(3 * k), round(2 * k), 0.35)
    _outlined(img, whole, "#2E3440", max(1, round(3 * k)))
    paint_vgradient(img, handle, "#E4A15B", "#A8642B", round(45 * k), round(88 * k))
    paint(img, mk().rotated_rect(40, 66, 20, 15, 43).done(), "#7A4A24", 0.55)
    paint_vgradient(img, head, "#EEF2F7", "#8D99AB", round(12 * k), round(62 * k))
    paint(img, intersect(faces, head), "#5E6B7E")
    paint(img, intersect(mk().rotated_rect(55, 35, 44, 6, 43).done(), head), "#FFFFFF", 0.55)
    return img


RAINBOW = ["#FF5D5D", "#FF9434", "#FFD23F", "#5DD16A", "#3D8BFD", "#9B5CF0"]


def _cloud(m, cx, cy, s):
    m.circle(cx - 9 * s, cy + 2 * s, 8 * s).circle(cx, cy - 3 * s, 10 * s).circle(cx + 10 * s, cy + 2 * s, 8 * s)
    m.rrect(cx - 17 * s, cy, cx + 18 * s, cy + 10 * s, 5 * s)


def rainbow_art(w, h):
    """Rainbow arcs over two clouds; the design box is 100 wide and 100*h/w high."""
    img = canvas(w, h)
    k = w / 100.0
    uh = h / k
    cx, cy = 50, uh - 13
    band = 6.2
    r0 = min(44, cy - 4)
    arcs = union(*[Mask(w, h, scale=k).arc(cx, cy, r0 - i * band, 180, 360, band + 0.6, caps=False).done()
                   for i in range(len(RAINBOW))])
    shadow(img, arcs, 0, round(2 * k), round(2 * k), 0.25)
    for i, col in enumerate(RAINBOW):
        paint(img, Mask(w, h, scale=k).arc(cx, cy, r0 - i * band, 180, 360, band + 0.6, caps=False).done(), col)
    paint(img, intersect(Mask(w, h, scale=k).arc(cx, cy, r0 - 0.8, 185, 355, 1.6, caps=False).done(), arcs),
          "#FFFFFF", 0.35)
    clouds = Mask(w, h, scale=k)
    _cloud(clouds, cx - r0 + band * 2.5, cy + 1, 1.0)
    _cloud(clouds, cx + r0 - band * 2.5, cy + 1, 1.0)
    cm = clouds.done()
    shadow(img, cm, 0, round(2 * k), round(1.5 * k), 0.30, "#3A4A8A")
    paint_vgradient(img, cm, "#FFFFFF", "#D9E3F5", round((cy - 14) * k), round((cy + 12) * k))
    return img


def heart_icon(size):
    img, k, mk = _icon(size)
    m = mk().circle(33, 38, 21).circle(67, 38, 21)
    m.polygon([(13.5, 44), (50, 86), (86.5, 44), (50, 30)])
    heart = m.done()
    shadow(img, heart, 0, round(3 * k), round(2 * k), 0.35, "#5A0E1E")
    _outlined(img, heart, "#B3173A", max(1, round(2.5 * k)))
    paint_vgradient(img, heart, "#FF7A90", "#E3264A", round(17 * k), round(86 * k))
    paint(img, intersect(mk().ellipse(22, 24, 44, 40).done(), heart), "#FFFFFF", 0.6)
    return img


GOLD_TOP, GOLD_BOTTOM, GOLD_LINE = "#FFE27A", "#F0A51E", "#A8610A"


def crown_icon(size):
    img, k, mk = _icon(size)
    body = mk().polygon([(15, 74), (19, 36), (36, 55), (50, 25), (64, 55), (81, 36), (85, 74)])
    body.circle(19, 34, 6.5).circle(50, 23, 7.5).circle(81, 34, 6.5).rrect(14, 68, 86, 84, 4)
    crown = body.done()
    shadow(img, crown, 0, round(3 * k), round(2 * k), 0.35, "#4A2A00")
    _outlined(img, crown, GOLD_LINE, max(1, round(2.5 * k)))
    paint_vgradient(img, crown, GOLD_TOP, GOLD_BOTTOM, round(16 * k), round(84 * k))
    paint(img, mk().rrect(14, 68, 86, 84, 4).done(), "#F5B731")
    for x, col in ((32, "#FF5D7A"), (50, "#3DA5FF"), (68, "#3DDC84")):
        paint(img, mk().circle(x, 76, 4.5).done(), col)
    paint(img, intersect(mk().polygon([(22, 44), (34, 58), (28, 66), (20, 66)]).done(), crown), "#FFFFFF", 0.4)
    return img


def star_icon(size):
    img, k, mk = _icon(size)
    star = mk().star(50, 54, 45, 21, 5).done()
    shadow(img, star, 0, round(3 * k), round(2 * k), 0.35, "#4A2A00")
    _outlined(img, star, GOLD_LINE, max(1, round(2.5 * k)))
    paint_vgradient(img, star, GOLD_TOP, GOLD_BOTTOM, round(10 * k), round(90 * k))
    inner = mk().star(50, 54, 28, 13, 5).done()
    paint(img, ring(inner, max(1, round(2 * k))), "#FFFFFF", 0.35)
    paint(img, intersect(mk().polygon([(50, 10), (58, 40), (42, 40)]).done(), star),
          "#FFFFFF", 0.45)
    return img


def gift_icon(size):
    """A pink present with a gold ribbon and bow."""
    img, k, mk = _icon(size)
    box = mk().rrect(19, 50, 81, 88, 6).done()
    lid = mk().rrect(13, 36, 87, 53, 6).done()
    bow = mk().ellipse(25, 14, 52, 40).ellipse(48, 14, 75, 40).done()
    bow_holes = mk().ellipse(32, 21, 46, 33).ellipse(54, 21, 68, 33).done()
    whole = union(box, lid, bow)
    shadow(img, whole, 0, round(3 * k), round(2 * k), 0.35, "#4A0E2E")
    _outlined(img, whole, "#9C1D5C", max(1, round(2.5 * k)))
    paint_vgradient(img, box, "#FF6FB5", "#E0408F", round(50 * k), round(88 * k))
    paint_vgradient(img, lid, "#FF8CC6", "#F0559F", round(36 * k), round(53 * k))
    ribbon = mk().rect(44, 36, 56, 88).done()
    paint_vgradient(img, union(intersect(ribbon, union(box, lid)), minus(bow, bow_holes)), GOLD_TOP, GOLD_BOTTOM,
                    round(14 * k), round(88 * k))
    paint(img, mk().circle(50, 36, 6).done(), GOLD_BOTTOM)
    paint(img, intersect(mk().rrect(18, 39, 40, 44, 2).done(), lid), "#FFFFFF", 0.45)
    return img


def finger_icon(size):
    """A white glove pointing up with its index finger; the fingertip is at the top centre of the sprite."""
    img, k, mk = _icon(size)
    line = max(1, round(2.5 * k))

    parts = [
        mk().rrect(30, 44, 82, 90, 16).done(),  # palm
        mk().rrect(70, 47, 84, 66, 7).done(),  # curled little finger
        mk().rrect(59, 42, 73, 63, 7).done(),  # curled ring finger
        mk().rrect(48, 38, 62, 60, 7).done(),  # curled middle finger
        mk().rotated_rect(29, 62, 14, 32, -38).done(),  # thumb
        mk().rrect(35, 5, 51, 60, 8).done(),  # index finger
    ]
    cuff = mk().rrect(33, 84, 79, 97, 5).done()
    shadow(img, union(*parts, cuff), 2, round(3 * k), round(2 * k), 0.35)
    for m in parts:
        paint(img, dilate(m, line), "#2D3142")
        paint(img, m, "#FFFFFF")
    paint(img, dilate(cuff, line), "#2D3142")
    paint(img, cuff, "#6A5CF0")
    return img


def diamond_pile(count, size=200):
    """Shop pack icons: more gems for bigger packs."""
    img = canvas(size, size)
    layouts = {
        1: [(50, 52, 70)],
        2: [(36, 56, 58), (64, 50, 58)],
        3: [(30, 60, 50), (70, 60, 50), (50, 42, 56)],
        5: [(22, 64, 42), (78, 64, 42), (36, 50, 46), (64, 50, 46), (50, 36, 50)],
        7: [(18, 68, 36), (50, 70, 38), (82, 68, 36), (32, 52, 40), (68, 52, 40), (50, 34, 44), (30, 30, 28)],
        10: [(14, 72, 30), (38, 74, 32), (62, 74, 32), (86, 72, 30), (26, 56, 34), (50, 56, 36), (74, 56, 34),
             (38, 38, 36), (62, 38, 36), (50, 22, 34)],
    }
    k = size / 100.0
    gems = sorted(layouts[count], key=lambda g: g[1])  # back row first, so front gems overlap it
    biggest = max(g[2] for g in gems)
    for cx, cy, box in gems:
        diamond_icon(size, origin=((cx - box / 2) * k, (cy - box / 2) * k), img=img, box=box * k,
                     sparkle=box == biggest)
    return img


def badge_diamond(size=72):
    """The diamond marker shown on a board cell: a gem on a white disc."""
    img = canvas(size, size)
    disc = Mask(size, size).circle(size / 2, size / 2, size / 2 - 3).done()
    shadow(img, disc, 0, 2, 2, 0.35)
    paint(img, disc, "#FFFFFF")
    paint(img, ring(disc, 3), "#5CC6FA")
    diamond_icon(size, origin=(size * 0.18, size * 0.17), img=img, box=size * 0.64)
    return img

