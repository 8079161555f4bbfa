#!/usr/bin/env python3
"""Synthesises the game's seven sound clips as small 16-bit mono WAV files in assets/sounds/.

Each clip is a few sine or noise voices with short attack and decay envelopes; the noise comes
from a seeded generator, so running the script again writes the same bytes.
Run: python3 tools/make_sounds.py
"""
import math
import random
import struct
import wave
from pathlib import Path

RATE = 22050
OUT = Path(__file__).resolve().parent.parent / "assets" / "sounds"


def envelope(i, n, attack=0.005, release=0.6):
    t = i / RATE
    length = n / RATE
    a = min(1.0, t / attack) if attack > 0 else 1.0
    r = max(0.0, 1.0 - t / length) ** (1.0 / max(release, 1e-3))
    return a * r


def tone(freq_start, freq_end, seconds, volume=0.5, harmonics=(1.0, 0.3, 0.1), release=0.6):
    n = int(RATE * seconds)
    phase = 0.0
    out = []
    for i in range(n):
        f = freq_start + (freq_end - freq_start) * i / n
        phase += 2 * math.pi * f / RATE
        s = sum(h * math.sin(phase * (k + 1)) for k, h in enumerate(harmonics))
        out.append(volume * s * envelope(i, n, release=release) / sum(harmonics))
    return out


def noise(seconds, volume, seed, low=0.2, high=0.9, release=0.5):
    rng = random.Random(seed)
    n = int(RATE * seconds)
    out, y = [], 0.0
    for i in range(n):
        cutoff = low + (high - low) * math.sin(math.pi * i / n)  # a swept one-pole low-pass
        y += cutoff * (rng.uniform(-1, 1) - y)
        out.append(volume * y * envelope(i, n, attack=0.03, release=release))
    return out


def sequence(*parts, gap=0.0):
    out = []
    for p in parts:
        out.extend(p)
        out.extend([0.0] * int(RATE * gap))
    return out


def mix(a, b):
    n = max(len(a), len(b))
    return [(a[i] if i < len(a) else 0.0) + (b[i] if i < len(b) else 0.0) for i in range(n)]


def write(name, samples):
    OUT.mkdir(parents=True, exist_ok=True)
    with wave.open(str(OUT / f"{name}.wav"), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32000)) for s in samples))


def main():
    write("point", tone(660, 990, 0.12, 0.45))
    write("beat_high_score", sequence(tone(523, 523, 0.09, 0.4), tone(659, 659, 0.09, 0.4),
                                      tone(784, 784, 0.09, 0.4), tone(1047, 1047, 0.22, 0.45)))
    write("high_score_point", mix(tone(880, 1320, 0.12, 0.4), tone(1320, 1760, 0.12, 0.15)))
    write("game_over", sequence(tone(392, 370, 0.18, 0.45), tone(330, 311, 0.18, 0.45),
                                tone(262, 196, 0.45, 0.45, release=0.9)))
    write("menu_swipe", noise(0.28, 0.5, seed=7))
    write("wall_hit", mix(tone(140, 70, 0.14, 0.6, harmonics=(1.0, 0.2)), noise(0.06, 0.25, seed=3, low=0.5, high=0.7)))
    write("button", tone(1200, 900, 0.04, 0.4, harmonics=(1.0, 0.5, 0.25), release=0.3))


if __name__ == "__main__":
    main()
