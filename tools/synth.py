"""A small additive/plucked synthesiser for the game's sounds, on the standard library only.

A Track is a mono buffer of floats at a sample rate; instruments add notes into it at times in seconds.
Rendering is deterministic: noise comes from a seeded generator owned by the track.
"""
import math
import random
import struct
import wave
from array import array

TAU = 2.0 * math.pi


def midi_hz(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


_NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def note(name):
    """'C4', 'F#5', 'Bb3' -> MIDI number."""
    base = _NAMES[name[0]]
    rest = name[1:]
    if rest[0] == "#":
        base, rest = base + 1, rest[1:]
    elif rest[0] == "b":
        base, rest = base - 1, rest[1:]
    return 12 * (int(rest) + 1) + base


class Track:
    def __init__(self, seconds, rate, seed=1):
        self.rate = rate
        self.buf = array("d", bytes(8 * int(seconds * rate)))
        self.rng = random.Random(seed)

    def __len__(self):
        return len(self.buf)

    def _span(self, t0, dur):
        start = int(t0 * self.rate)
        count = min(int(dur * self.rate), len(self.buf) - start)
        return start, max(count, 0)

    # ------------------------------------------------------------ voices

    def tone(self, t0, freq, dur, amp, partials=((1.0, 1.0),), attack=0.005, decay=None, release=0.05,
             vibrato=0.0, glide_to=None, detune_cents=0.0):
        """Additive tone. partials: (frequency ratio, relative amplitude); decay: exponential time
        constant in seconds (None = sustained); glide_to: end frequency of a log sweep."""
        start, count = self._span(t0, dur)
        rate, buf = self.rate, self.buf
        rel = max(int(release * rate), 1)
        att = max(int(attack * rate), 1)
        f0 = freq * 2.0 ** (detune_cents / 1200.0)
        f1 = (glide_to or freq) * 2.0 ** (detune_cents / 1200.0)
        nyquist = rate / 2.0
        top = max(f0, f1) * (1.0 + vibrato)
        partials = [p for p in partials if p[0] * top < nyquist * 0.95]  # above Nyquist would fold back
        phases = [0.0] * len(partials)
        sin, exp = math.sin, math.exp
        for i in range(count):
            t = i / rate
            f = f0 * (f1 / f0) ** (i / count) if glide_to else f0
            if vibrato:
                f *= 1.0 + vibrato * sin(TAU * 5.5 * t)
            env = min(1.0, i / att)
            if decay:
                env *= exp(-t / decay)
            if i > count - rel:
                env *= (count - i) / rel
            s = 0.0
            for j, (ratio, a) in enumerate(partials):
                phases[j] += TAU * f * ratio / rate
                s += a * sin(phases[j])
            buf[start + i] += amp * env * s

    def pluck(self, t0, freq, dur, amp, brightness=0.5, decay=0.996):
        """Karplus-Strong string: a burst of noise circulating through a damped delay line."""
        start, count = self._span(t0, dur)
        period = max(int(self.rate / freq), 2)
        rng = self.rng
        line = [rng.uniform(-1.0, 1.0) for _ in range(period)]
        # Pre-smooth the burst: darker plucks start with less high-frequency energy.
        for _ in range(int((1.0 - brightness) * 4)):
            line = [(line[k] + line[k - 1]) * 0.5 for k in range(period)]
        buf = self.buf
        rel = max(int(0.03 * self.rate), 1)
        idx = 0
        for i in range(count):
            a = line[idx]
            b = line[(idx + 1) % period]
            line[idx] = (a + b) * 0.5 * decay
            env = 1.0 if i < count - rel else (count - i) / rel
            buf[start + i] += amp * env * a
            idx = (idx + 1) % period

    def noise(self, t0, dur, amp, decay=0.05, lowpass=0.5, highpass=0.0, attack=0.001):
        """Filtered noise burst; lowpass/highpass are one-pole coefficients (0..1, 1 = open)."""
        start, count = self._span(t0, dur)
        rng, buf, rate = self.rng, self.buf, self.rate
        lp = hp_prev_in = hp_out = 0.0
        att = max(int(attack * rate), 1)
        for i in range(count):
            x = rng.uniform(-1.0, 1.0)
            lp += lowpass * (x - lp)
            y = lp
            if highpass:
                hp_out = highpass * (hp_out + y - hp_prev_in)
                hp_prev_in = y
                y = hp_out
            env = min(1.0, i / att) * math.exp(-(i / rate) / decay)
            buf[start + i] += amp * env * y

    # ------------------------------------------------------------ whole-track processing

    def reverb(self, mix=0.2, room=0.8, damp=0.3):
        """A small Schroeder reverb (four combs, two all-passes) mixed under the dry signal."""
        rate = self.rate
        combs = [int(rate * t) for t in (0.0297, 0.0371, 0.0411, 0.0437)]
        allpasses = [int(rate * t) for t in (0.005, 0.0017)]
        dry = self.buf
        n = len(dry)
        wet = array("d", bytes(8 * n))
        for d in combs:
            line = array("d", bytes(8 * d))
            store = 0.0
            k = 0
            for i in range(n):
                y = line[k]
                store = y * (1.0 - damp) + store * damp
                line[k] = dry[i] + store * room
                wet[i] += y * 0.25
                k = k + 1 if k + 1 < d else 0
        for d in allpasses:
            line = array("d", bytes(8 * d))
            k = 0
            for i in range(n):
                b = line[k]
                x = wet[i]
                line[k] = x + b * 0.5
                wet[i] = b - x
                k = k + 1 if k + 1 < d else 0
        for i in range(n):
            dry[i] += mix * wet[i]

    def remove_dc(self, cutoff_hz=20.0):
        """One-pole high-pass: plucked noise bursts and low glides leave a small offset behind."""
        a = 1.0 / (1.0 + TAU * cutoff_hz / self.rate)
        prev_in = prev_out = 0.0
        buf = self.buf
        for i in range(len(buf)):
            x = buf[i]
            prev_out = a * (prev_out + x - prev_in)
            prev_in = x
            buf[i] = prev_out

    def fold_loop(self, length_seconds):
        """Wrap everything after the loop length onto its start, so the clip repeats seamlessly."""
        n = int(length_seconds * self.rate)
        buf = self.buf
        for i in range(n, len(buf)):
            buf[i % n] += buf[i]
        del buf[n:]

    def trim_tail(self, threshold=0.003):
        """Cut the near-silent end (below threshold of the peak), keeping 30 ms after the last sound."""
        limit = self.peak() * threshold
        last = len(self.buf) - 1
        while last > 0 and abs(self.buf[last]) <= limit:
            last -= 1
        del self.buf[min(len(self.buf), last + int(0.03 * self.rate)):]

    def fade_out(self, seconds):
        n = min(int(seconds * self.rate), len(self.buf))
        total = len(self.buf)
        for i in range(n):
            self.buf[total - n + i] *= (n - i) / n

    def peak(self):
        return max(abs(v) for v in self.buf)

    def normalise(self, target):
        p = self.peak()
        if p > 0:
            k = target / p
            for i in range(len(self.buf)):
                self.buf[i] *= k

    def write_wav(self, path):
        frames = array("h", (max(-32767, min(32767, round(v * 32767))) for v in self.buf))
        if struct.pack("=h", 1) != struct.pack("<h", 1):
            frames.byteswap()
        with wave.open(path, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(self.rate)
            w.writeframes(frames.tobytes())


# ---------------------------------------------------------------- instrument presets

BELL = ((1.0, 1.0), (2.0, 0.35), (2.76, 0.25), (5.4, 0.10))
MARIMBA = ((1.0, 1.0), (4.0, 0.22), (9.9, 0.05))
SOFT = ((1.0, 1.0), (2.0, 0.25), (3.0, 0.10))
PAD = ((1.0, 1.0), (2.0, 0.18), (3.0, 0.08), (4.0, 0.04))
BRASS = ((1.0, 1.0), (2.0, 0.6), (3.0, 0.4), (4.0, 0.25), (5.0, 0.15))
