"""Drawing primitives for the art generator.

Shapes are drawn as coverage masks at SS times the target size and reduced by box averaging, which gives
exact anti-aliasing; colour is then laid on through the masks at the target size. Everything here is
deterministic: no clocks, no unseeded randomness, no platform fonts other than the DejaVu files.
"""
import colorsys
import math

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

import colour_vision

SS = 4  # supersampling factor of shape masks
FONT_DIR = "/usr/share/fonts/truetype/dejavu/"
BOLD = "DejaVuSans-Bold.ttf"
CONDENSED_BOLD = "DejaVuSansCondensed-Bold.ttf"

_fonts = {}


def font(name, size):
    key = (name, size)
    if key not in _fonts:
        _fonts[key] = ImageFont.truetype(FONT_DIR + name, size)
    return _fonts[key]


# ---------------------------------------------------------------- colour


def rgba(color, alpha=None):
    """'#RRGGBB' or a 3/4-tuple -> (r, g, b, a); alpha (0..1) overrides."""
    if isinstance(color, str):
        h = color.lstrip("#")
        c = (int(h[0:2], 16), int(h[2:4], 16), int(h[4:6], 16), 255)
    else:
        c = tuple(color) + (255,) * (4 - len(color))
    if alpha is not None:
        c = c[:3] + (round(255 * alpha),)
    return c


def adjust(color, dl=0.0, ds=0.0, dh=0.0):
    """Shift lightness, saturation (fractions) and hue (degrees) in HLS space."""
    r, g, b, a = rgba(color)
    h, l, s = colorsys.rgb_to_hls(r / 255, g / 255, b / 255)
    h = (h + dh / 360.0) % 1.0
    l = min(max(l + dl, 0.0), 1.0)
    s = min(max(s + ds, 0.0), 1.0)
    r, g, b = colorsys.hls_to_rgb(h, l, s)
    return (round(r * 255), round(g * 255), round(b * 255), a)


def mix(c1, c2, t):
    a, b = rgba(c1), rgba(c2)
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(4))


def delta_e(c1, c2):
    """CIE76 colour difference of two sRGB colours (about 2.3 is just noticeable)."""
    return math.dist(colour_vision.lab(rgba(c1)), colour_vision.lab(rgba(c2)))


# ---------------------------------------------------------------- masks


class Mask:
    """A coverage mask; every shape adds (on=True) or cuts (on=False).

    Coordinates are design units: target pixel = origin + unit * scale, so an icon drawn in a 100-unit box
    renders at any size and place.
    """

    def __init__(self, w, h, scale=1.0, origin=(0.0, 0.0)):
        self.w, self.h = w, h
        self.k = SS * scale
        self.ox, self.oy = origin[0] * SS, origin[1] * SS
        self.im = Image.new("L", (w * SS, h * SS), 0)
        self.d = ImageDraw.Draw(self.im)

    def _p(self, points):
        return [(self.ox + x * self.k, self.oy + y * self.k) for x, y in points]

    def _box(self, x0, y0, x1, y1):
        (ax, ay), (bx, by) = self._p([(x0, y0), (x1, y1)])
        return [ax, ay, bx - 1, by - 1]

    @staticmethod
    def _fill(on):
        return 255 if on else 0

    def rect(self, x0, y0, x1, y1, on=True):
        self.d.rectangle(self._box(x0, y0, x1, y1), fill=self._fill(on))
        return self

    def rrect(self, x0, y0, x1, y1, r, on=True):
        r = max(0.0, min(r, (x1 - x0) / 2, (y1 - y0) / 2))
        self.d.rounded_rectangle(self._box(x0, y0, x1, y1), radius=r * self.k, fill=self._fill(on))
        return self

    def ellipse(self, x0, y0, x1, y1, on=True):
        self.d.ellipse(self._box(x0, y0, x1, y1), fill=self._fill(on))
        return self

    def circle(self, cx, cy, r, on=True):
        return self.ellipse(cx - r, cy - r, cx + r, cy + r, on)

    def polygon(self, points, on=True):
        self.d.polygon(self._p(points), fill=self._fill(on))
        return self

    def line(self, points, width, on=True):
        """A polyline with round joints and caps."""
        self.d.line(self._p(points), fill=self._fill(on), width=max(1, round(width * self.k)), joint="curve")
        for x, y in (points[0], points[-1]):
            self.circle(x, y, width / 2, on)
        return self

    def arc(self, cx, cy, r, a0, a1, width, on=True, caps=True):
        """An arc on the circle of radius r (its centre line); degrees clockwise from 3 o'clock."""
        ro = r + width / 2
        self.d.arc(self._box(cx - ro, cy - ro, cx + ro, cy + ro), a0, a1,
                   fill=self._fill(on), width=max(1, round(width * self.k)))
        if caps:
            for a in (a0, a1):
                t = math.radians(a)
                self.circle(cx + r * math.cos(t), cy + r * math.sin(t), width / 2, on)
        return self

    def star(self, cx, cy, r_out, r_in, points, rot=-90.0, on=True):
        pts = []
        for i in range(points * 2):
            r = r_out if i % 2 == 0 else r_in
            a = math.radians(rot + i * 180.0 / points)
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
        return self.polygon(pts, on)

    def rotated_rect(self, cx, cy, w, h, deg, on=True):
        t = math.radians(deg)
        c, s = math.cos(t), math.sin(t)
        pts = [(cx + x * c - y * s, cy + x * s + y * c)
               for x, y in ((-w / 2, -h / 2), (w / 2, -h / 2), (w / 2, h / 2), (-w / 2, h / 2))]
        return self.polygon(pts, on)

    def done(self):
        return self.im.reduce(SS)


def union(*masks):
    out = masks[0]
    for m in masks[1:]:
        out = ImageChops.lighter(out, m)
    return out


def minus(a, b):
    return ImageChops.subtract(a, b)


def intersect(a, b):
    return ImageChops.multiply(a, b)


def scaled(mask, factor):
    return mask.point(lambda v: round(v * factor))


def shifted(mask, dx, dy):
    out = Image.new("L", mask.size, 0)
    out.paste(mask, (dx, dy))
    return out


def dilate(mask, px):
    return mask.filter(ImageFilter.MaxFilter(2 * px + 1)) if px > 0 else mask


def blur(mask, radius):
    return mask.filter(ImageFilter.GaussianBlur(radius)) if radius > 0 else mask


def ring(mask, width):
    """The inner band of a mask, width pixels wide (measured inwards from its edge)."""
    return minus(mask, mask.filter(ImageFilter.MinFilter(2 * width + 1)))


# ---------------------------------------------------------------- painting


def canvas(w, h):
    return Image.new("RGBA", (w, h), (0, 0, 0, 0))


def paint(img, mask, color, opacity=1.0):
    r, g, b, a = rgba(color)
    layer = Image.new("RGBA", img.size, (r, g, b, 0))
    k = a / 255.0 * opacity
    layer.putalpha(mask if k >= 1.0 else scaled(mask, k))
    img.alpha_composite(layer)


def vgradient(size, stops):
    """An RGBA image of the given size whose colour runs through stops [(t, colour), ...] top to bottom."""
    w, h = size
    col = Image.new("RGBA", (1, h))
    px = col.load()
    for y in range(h):
        t = y / max(h - 1, 1)
        for i in range(len(stops) - 1):
            t0, c0 = stops[i]
            t1, c1 = stops[i + 1]
            if t <= t1 or i == len(stops) - 2:
                u = 0.0 if t1 == t0 else min(max((t - t0) / (t1 - t0), 0.0), 1.0)
                px[0, y] = mix(c0, c1, u)
                break
    return col.resize((w, h), Image.NEAREST)


def paint_vgradient(img, mask, top, bottom, y0=0, y1=None):
    """Fill through mask with a vertical gradient from top (at y0) to bottom (at y1)."""
    h = img.size[1]
    y1 = h if y1 is None else y1
    stops = [(0.0, top), (y0 / h, top), (y1 / h, bottom), (1.0, bottom)]
    layer = vgradient(img.size, stops)
    alpha = ImageChops.multiply(layer.getchannel("A"), mask)
    layer.putalpha(alpha)
    img.alpha_composite(layer)


def shadow(img, mask, dx, dy, radius, opacity, color=(0, 0, 0)):
    paint(img, blur(shifted(mask, dx, dy), radius), color, opacity)


def text_mask(size, text, font_obj, cx, cy, stroke=0):
    """Text centred on its ink box at (cx, cy)."""
    m = Image.new("L", size, 0)
    d = ImageDraw.Draw(m)
    x0, y0, x1, y1 = d.textbbox((0, 0), text, font=font_obj, stroke_width=stroke)
    d.text((cx - (x0 + x1) / 2, cy - (y0 + y1) / 2), text, font=font_obj, fill=255, stroke_width=stroke,
           stroke_fill=255)
    return m


def text_width(text, font_obj):
    x0, _, x1, _ = ImageDraw.Draw(Image.new("L", (1, 1))).textbbox((0, 0), text, font=font_obj)
    return x1 - x0


def fit_font(text, name, size, max_width):
    while size > 8 and text_width(text, font(name, size)) > max_width:
        size -= 2
    return font(name, size)


def premultiplied_resize(img, size):
    return img.convert("RGBa").resize(size, Image.LANCZOS).convert("RGBA")
