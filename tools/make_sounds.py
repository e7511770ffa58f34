#!/usr/bin/python3
"""Synthesises every sound clip of the game into assets/Resources/audioclip/<name>.wav.

    /usr/bin/python3 tools/make_sounds.py            # regenerate the committed clips
    /usr/bin/python3 tools/make_sounds.py --check    # regenerate into a temporary folder, compare, report

Effects are 44.1 kHz mono 16-bit; the two music loops are 22.05 kHz mono 16-bit to keep them small, and
wrap their tails onto their starts so that they repeat without a seam. The clips are checked before the
script ends (names, format, length, headroom, loop seam, size budget).
"""
import os
import sys
import wave
from array import array

sys.dont_write_bytecode = True  # keep tools/ free of cache folders
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import toolmain  # noqa: E402
from synth import BELL, BRASS, MARIMBA, PAD, SOFT, Track, midi_hz, note  # noqa: E402

ROOT = toolmain.ROOT
CLIPS = "assets/Resources/audioclip"
EFFECT_RATE = 44100
MUSIC_RATE = 22050
PEAK = 0.84  # normalised peak of most clips: headroom for overlapping effects
AUDIO_BUDGET = 2_500_000  # bytes of all clips together


def hz(name):
    return midi_hz(note(name))


# ---------------------------------------------------------------- effects


def button_click():
    t = Track(0.09, EFFECT_RATE, seed=2)
    t.tone(0.0, 1500, 0.08, 0.5, SOFT, attack=0.001, decay=0.014, glide_to=950)
    t.noise(0.0, 0.02, 0.18, decay=0.004, lowpass=0.6)
    return t


def complement():
    """A card lands on a cell: a round upward 'bloop'."""
    t = Track(0.26, EFFECT_RATE, seed=3)
    t.tone(0.0, 420, 0.24, 0.6, SOFT, attack=0.003, decay=0.07, glide_to=760)
    t.tone(0.03, 1140, 0.16, 0.16, BELL, attack=0.002, decay=0.05)
    return t


def synthesis():
    """Numbers merge: a bright two-note chime."""
    t = Track(0.75, EFFECT_RATE, seed=4)
    t.tone(0.0, hz("E6"), 0.6, 0.45, BELL, attack=0.002, decay=0.16)
    t.tone(0.07, hz("B6"), 0.65, 0.40, BELL, attack=0.002, decay=0.2)
    t.tone(0.0, hz("E5"), 0.3, 0.20, SOFT, attack=0.003, decay=0.08)
    t.reverb(mix=0.25, room=0.7)
    return t


def plus_box():
    """The hand is refilled: five quick rising plucks over a soft whoosh."""
    t = Track(0.8, EFFECT_RATE, seed=5)
    t.noise(0.0, 0.4, 0.10, decay=0.16, lowpass=0.25, attack=0.12)
    for i, n in enumerate(("C5", "E5", "G5", "C6", "E6")):
        t.tone(0.02 + i * 0.055, hz(n), 0.35, 0.32, MARIMBA, attack=0.002, decay=0.09)
    t.reverb(mix=0.22, room=0.7)
    return t


def failure():
    """The game is lost: three gentle falling tones, the last one wavering."""
    t = Track(1.4, EFFECT_RATE, seed=6)
    for i, (n, dur) in enumerate((("G4", 0.3), ("Eb4", 0.3), ("C4", 0.85))):
        t.tone(i * 0.24, hz(n), dur, 0.42, PAD, attack=0.02, decay=0.35 if i < 2 else 0.45, release=0.12,
               vibrato=0.012 if i == 2 else 0.0)
    t.tone(0.48, hz("C3"), 0.9, 0.25, SOFT, attack=0.03, decay=0.4, release=0.2)
    t.reverb(mix=0.3, room=0.78)
    return t


def hammer():
    """The hammer strikes: a low thump, a crack and a short metal ring."""
    t = Track(0.6, EFFECT_RATE, seed=7)
    t.tone(0.0, 150, 0.3, 0.9, SOFT, attack=0.001, decay=0.07, glide_to=45)
    t.noise(0.0, 0.12, 0.5, decay=0.025, lowpass=0.9, highpass=0.6)
    t.tone(0.005, 1230, 0.4, 0.10, ((1.0, 1.0), (2.32, 0.6), (4.1, 0.3)), attack=0.001, decay=0.09)
    t.reverb(mix=0.2, room=0.6)
    return t


def rainbow():
    """The rainbow clears a number: a sparkling two-octave run with glitter on top."""
    t = Track(1.35, EFFECT_RATE, seed=8)
    run = ("C5", "E5", "G5", "C6", "E6", "G6", "C7")
    for i, n in enumerate(run):
        t.tone(i * 0.065, hz(n), 0.5, 0.28, BELL, attack=0.002, decay=0.14)
    for i in range(10):
        f = hz("C7") * (1.0 + 0.5 * t.rng.random())
        t.tone(0.3 + i * 0.06 + 0.02 * t.rng.random(), f, 0.2, 0.07, ((1.0, 1.0),), attack=0.001, decay=0.05)
    t.tone(0.45, hz("C4"), 0.9, 0.12, PAD, attack=0.1, decay=0.4, release=0.3)
    t.reverb(mix=0.35, room=0.8)
    return t


def level_up():
    """Level up: a rising fanfare that lands on a bright major chord."""
    t = Track(1.65, EFFECT_RATE, seed=9)
    for i, n in enumerate(("G4", "C5", "E5")):
        t.tone(i * 0.11, hz(n), 0.16, 0.30, BRASS, attack=0.01, decay=0.12, release=0.04)
    for n in ("C5", "E5", "G5", "C6"):
        t.tone(0.33, hz(n), 1.2, 0.20, BRASS, attack=0.02, decay=0.6, release=0.3, vibrato=0.004)
    for i, n in enumerate(("G6", "C7", "E7")):
        t.tone(0.36 + i * 0.08, hz(n), 0.5, 0.10, BELL, attack=0.002, decay=0.15)
    t.reverb(mix=0.3, room=0.8)
    return t


# ---------------------------------------------------------------- music

MENU_BPM = 92
MENU_CHORDS = [("C4", "E4", "G4"), ("B3", "D4", "G4"), ("A3", "C4", "E4"), ("A3", "C4", "F4"),
               ("G3", "C4", "E4"), ("A3", "C4", "F4"), ("A3", "D4", "F4"), ("B3", "D4", "G4")]
MENU_BASS = ["C3", "B2", "A2", "F2", "C3", "F2", "D3", "G2"]
# (bar, beat, note, beats)
MENU_MELODY = [
    (0, 0, "E5", 1), (0, 1, "G5", 0.5), (0, 1.5, "E5", 0.5), (0, 2, "D5", 1), (0, 3, "C5", 1),
    (1, 0, "D5", 1.5), (1, 1.5, "B4", 0.5), (1, 2, "G4", 1), (1, 3, "D5", 1),
    (2, 0, "C5", 1), (2, 1, "E5", 0.5), (2, 1.5, "A5", 0.5), (2, 2, "G5", 1.5), (2, 3.5, "E5", 0.5),
    (3, 0, "F5", 1), (3, 1, "E5", 0.5), (3, 1.5, "D5", 0.5), (3, 2, "C5", 2),
    (4, 0, "G5", 1), (4, 1, "E5", 0.5), (4, 1.5, "G5", 0.5), (4, 2, "C6", 1), (4, 3, "B5", 0.5),
    (4, 3.5, "G5", 0.5),
    (5, 0, "A5", 1), (5, 1, "G5", 0.5), (5, 1.5, "F5", 0.5), (5, 2, "E5", 1), (5, 3, "C5", 1),
    (6, 0, "D5", 1), (6, 1, "F5", 0.5), (6, 1.5, "A5", 0.5), (6, 2, "G5", 1), (6, 3, "F5", 1),
    (7, 0, "E5", 1), (7, 1, "D5", 1), (7, 2, "B4", 1), (7, 3, "D5", 1),
]

GAME_BPM = 96
GAME_CHORDS = [("F3", "A3", "C4"), ("D3", "F3", "A3"), ("Bb2", "D3", "F3"), ("C3", "E3", "G3")]
GAME_BASS = ["F2", "D2", "Bb1", "C2"]
GAME_MELODY_A = [
    (0, 0, "C5", 1), (0, 1, "A4", 0.5), (0, 1.5, "C5", 0.5), (0, 2, "F5", 1), (0, 3, "E5", 1),
    (1, 0, "D5", 1.5), (1, 1.5, "C5", 0.5), (1, 2, "A4", 2),
    (2, 0, "Bb4", 1), (2, 1, "D5", 0.5), (2, 1.5, "F5", 0.5), (2, 2, "G5", 1), (2, 3, "F5", 1),
    (3, 0, "E5", 1), (3, 1, "G5", 1), (3, 2, "C5", 2),
]
GAME_MELODY_B = [
    (0, 0, "A5", 0.5), (0, 0.5, "G5", 0.5), (0, 1, "F5", 1), (0, 2, "C5", 1), (0, 3, "F5", 1),
    (1, 0, "A5", 1), (1, 1, "G5", 0.5), (1, 1.5, "F5", 0.5), (1, 2, "D5", 2),
    (2, 0, "D5", 0.5), (2, 0.5, "F5", 0.5), (2, 1, "Bb5", 1), (2, 2, "A5", 1), (2, 3, "G5", 1),
    (3, 0, "G5", 1), (3, 1, "E5", 0.5), (3, 1.5, "F5", 0.5), (3, 2, "G5", 1), (3, 3, "C5", 1),
]


def _pad(t, t0, chord, dur, amp):
    for n in chord:
        for cents in (-4.0, 4.0):
            t.tone(t0, hz(n), dur, amp, PAD, attack=0.35, release=0.6, detune_cents=cents)


def _melody(t, notes, beat, bar_offset, amp):
    for bar, b, n, length in notes:
        start = ((bar + bar_offset) * 4 + b) * beat
        t.tone(start, hz(n), length * beat + 0.5, amp, MARIMBA, attack=0.003, decay=0.32, release=0.15)


def _shaker(t, bars, beat, amp):
    for i in range(bars * 8):
        accent = 1.0 if i % 2 else 0.6
        t.noise(i * beat / 2, 0.08, amp * accent, decay=0.018, lowpass=0.7, highpass=0.5)


def _finish_loop(t, length, mix, room):
    t.reverb(mix=mix, room=room)
    t.remove_dc()
    t.fold_loop(length)
    return t


def menu_music():
    beat = 60.0 / MENU_BPM
    bars = len(MENU_CHORDS)
    length = bars * 4 * beat
    t = Track(length + 2.0, MUSIC_RATE, seed=10)
    for i, chord in enumerate(MENU_CHORDS):
        _pad(t, i * 4 * beat, chord, 4 * beat + 0.3, 0.035)
        for b in (0, 2):
            t.tone((i * 4 + b) * beat, hz(MENU_BASS[i]), 2 * beat, 0.17, SOFT, attack=0.015, decay=0.5,
                   release=0.1)
    _melody(t, MENU_MELODY, beat, 0, 0.26)
    _shaker(t, bars, beat, 0.035)
    return _finish_loop(t, length, mix=0.28, room=0.82)


def game_music():
    beat = 60.0 / GAME_BPM
    bars = 8
    length = bars * 4 * beat
    t = Track(length + 2.0, MUSIC_RATE, seed=11)
    for i in range(bars):
        chord = GAME_CHORDS[i % 4]
        bar = i * 4 * beat
        _pad(t, bar, chord, 4 * beat + 0.3, 0.022)
        # Arpeggio of eighth notes, up and back down the chord.
        arp = [chord[0], chord[1], chord[2], chord[1]] * 2
        for k, n in enumerate(arp):
            t.pluck(bar + k * beat / 2, hz(n) * 2, beat * 1.2, 0.16, brightness=0.4, decay=0.994)
        for b, length_beats in ((0, 1.5), (1.5, 1.0), (2.5, 1.5)):
            t.tone(bar + b * beat, hz(GAME_BASS[i % 4]), length_beats * beat, 0.18, SOFT, attack=0.012,
                   decay=0.35, release=0.08)
        for b in (0, 2):
            t.tone(bar + b * beat, 110, 0.25, 0.16, SOFT, attack=0.002, decay=0.06, glide_to=45)
        for b in (1, 3):
            t.noise(bar + b * beat, 0.15, 0.09, decay=0.045, lowpass=0.5, highpass=0.7)
    _melody(t, GAME_MELODY_A, beat, 0, 0.22)
    _melody(t, GAME_MELODY_B, beat, 4, 0.22)
    _shaker(t, bars, beat, 0.03)
    return _finish_loop(t, length, mix=0.22, room=0.78)


# name -> (maker, is a loop, normalised peak). Frequent small sounds sit lower than the events.
CLIP_TABLE = {
    "BGM_1": (menu_music, True, PEAK),
    "Game_BGM": (game_music, True, PEAK),
    "Button_Click": (button_click, False, 0.55),
    "Game_Synthesis": (synthesis, False, PEAK),
    "Game_Complement": (complement, False, 0.70),
    "Game_+1Box": (plus_box, False, PEAK),
    "Game_Failure": (failure, False, PEAK),
    "Game_Hammer": (hammer, False, PEAK),
    "Game_Rainbow": (rainbow, False, PEAK),
    "Game_Level": (level_up, False, PEAK),
}


def generate(out_root):
    out = os.path.join(out_root, CLIPS)
    os.makedirs(out, exist_ok=True)
    for name in os.listdir(out):
        if name.endswith(".wav") and name[:-4] not in CLIP_TABLE:
            os.remove(os.path.join(out, name))
    for name, (maker, loop, peak) in CLIP_TABLE.items():
        t = maker()
        if not loop:
            t.remove_dc()
            t.trim_tail()
            t.fade_out(0.02)
        t.normalise(peak)
        t.write_wav(os.path.join(out, name + ".wav"))


# ---------------------------------------------------------------- checks


def read_wav(path):
    with wave.open(path, "rb") as w:
        fmt = (w.getnchannels(), w.getsampwidth(), w.getframerate())
        data = array("h", w.readframes(w.getnframes()))
    if sys.byteorder != "little":
        data.byteswap()
    return fmt, data


def check_all(out):
    folder = os.path.join(out, CLIPS)
    names = sorted(n[:-4] for n in os.listdir(folder) if n.endswith(".wav"))
    assert names == sorted(CLIP_TABLE), "clips on disk differ from the clip table: %s" % names
    total = 0
    for name, (_, loop, target) in CLIP_TABLE.items():
        path = os.path.join(folder, name + ".wav")
        total += os.path.getsize(path)
        (channels, width, rate), data = read_wav(path)
        seconds = len(data) / rate
        assert channels == 1 and width == 2, name + ": not mono 16-bit"
        assert rate == (MUSIC_RATE if loop else EFFECT_RATE), name + ": unexpected sample rate"
        assert (18.0 <= seconds <= 30.0) if loop else (0.05 <= seconds <= 2.0), name + ": length %.2f s" % seconds
        peak = max(abs(v) for v in data) / 32767
        assert abs(peak - target) < 0.01, name + ": peak %.2f instead of %.2f" % (peak, target)
        if loop:
            # Folding makes the signal periodic; the jump from the last sample to the first must be no
            # larger than ordinary sample-to-sample steps.
            steps = sorted(abs(data[i + 1] - data[i]) for i in range(0, len(data) - 1, 7))
            seam = abs(data[0] - data[-1])
            assert seam <= max(steps[int(len(steps) * 0.999)], 1), name + ": audible seam at the loop point"
        else:
            assert abs(data[-1]) < 200, name + ": does not end in silence"
    assert total <= AUDIO_BUDGET, "clips take %d bytes, over the budget of %d" % (total, AUDIO_BUDGET)
    return total


def main(argv):
    return toolmain.run(argv, "sounds", CLIPS, generate, check_all)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

