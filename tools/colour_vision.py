"""Colour difference under simulated colour-vision deficiency, and the contrast ratio of two colours.

The simulations are the full-severity matrices of Machado, Oliveira and Fernandes (2009), applied in linear
sRGB; the difference is CIE76 (Euclidean distance in CIE L*a*b*, D65 white).
"""
import math

VISIONS = {
    "deutan": ((0.367322, 0.860646, -0.227968), (0.280085, 0.672501, 0.047413), (-0.011820, 0.042940, 0.968881)),
    "protan": ((0.152286, 1.052583, -0.204868), (0.114503, 0.786281, 0.099216), (-0.003882, -0.048116, 1.051998)),
    "tritan": ((1.255528, -0.076749, -0.178779), (-0.078411, 0.930809, 0.147602), (0.004733, 0.691367, 0.303900)),
}


def _linear(c):
    def lin(v):
        v /= 255.0
        return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4
    return tuple(lin(v) for v in c[:3])


def _lab(linear_rgb):
    r, g, b = linear_rgb
    x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047
    y = 0.2126 * r + 0.7152 * g + 0.0722 * b
    z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883

    def f(v):
        return v ** (1 / 3) if v > 0.008856 else 7.787 * v + 16 / 116

    return 116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))


def lab(colour):
    """L*a*b* of an (r, g, b) colour (0..255) as seen with normal vision."""
    return _lab(_linear(colour))


def simulated_lab(colour, vision):
    """L*a*b* of an (r, g, b) colour (0..255) as seen with the named deficiency."""
    lin = _linear(colour)
    m = VISIONS[vision]
    seen = tuple(min(max(sum(m[i][j] * lin[j] for j in range(3)), 0.0), 1.0) for i in range(3))
    return _lab(seen)


def delta_e(c1, c2, vision):
    return math.dist(simulated_lab(c1, vision), simulated_lab(c2, vision))


def luminance(colour):
    r, g, b = _linear(colour)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(c1, c2):
    """The contrast ratio of two colours, 1 to 21."""
    a, b = sorted((luminance(c1), luminance(c2)), reverse=True)
    return (a + 0.05) / (b + 0.05)
