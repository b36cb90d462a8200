#!/usr/bin/env python3
"""Writes one placeholder wave file per built-in sound of the catalogue.

Usage: make-sounds.py CATALOGUE_CPP OUT_DIR

The catalogue's rows look like { N_("animals: bat chirp"), "animals", "bat_chirp.wav", "{...}" }.
Every sound is made here from sine tones, sweeps and seeded noise (22,050 Hz, mono, 16 bit).
"""
import hashlib
import math
import os
import random
import re
import struct
import sys
import wave

RATE = 22050


def envelope(i, n, attack=0.01, release=0.2):
    t = i / RATE
    length = n / RATE
    a = min(1.0, t / attack) if attack > 0 else 1.0
    r = min(1.0, (length - t) / release) if release > 0 else 1.0
    return max(0.0, min(a, r))


def tone(freq, seconds, harmonics=(1.0,), decay=0.0, sweep=0.0):
    n = int(seconds * RATE)
    out = []
    phase = 0.0
    for i in range(n):
        f = freq * (1.0 + sweep * i / n)
        phase += 2 * math.pi * f / RATE
        v = sum(a * math.sin(phase * (k + 1)) for k, a in enumerate(harmonics))
        v /= sum(harmonics)
        if decay:
            v *= math.exp(-decay * i / RATE)
        out.append(v * envelope(i, n))
    return out


def noise(seconds, rng, decay=0.0, grain=1):
    n = int(seconds * RATE)
    out = []
    v = 0.0
    for i in range(n):
        if i % grain == 0:
            v = rng.uniform(-1.0, 1.0)
        s = v * envelope(i, n, 0.002, 0.05)
        if decay:
            s *= math.exp(-decay * i / RATE)
        out.append(s)
    return out


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def make(category, name, rng, pitch):
    if category == "animals":
        return (tone(pitch * 2, 0.25, sweep=0.6) + silence(0.08) +
                tone(pitch * 2.4, 0.3, sweep=-0.4))
    if category == "industrial":
        return [a * 0.6 + b * 0.4 for a, b in
                zip(noise(0.9, rng, grain=3), tone(pitch / 2, 0.9, harmonics=(1, 0.5, 0.3, 0.2)))]
    if category == "instruments":
        return tone(pitch, 1.2, harmonics=(1, 0.6, 0.3, 0.2, 0.1), decay=3.0)
    if category == "mechanical":
        out = []
        for _ in range(4):
            out += noise(0.03, rng, decay=80) + silence(0.12)
        return out
    if category == "miscellaneous":
        return tone(pitch, 0.2) + silence(0.05) + tone(pitch * 1.5, 0.25, decay=4.0)
    if category == "people":
        # Two vowel-like tones, rising then falling like a short word.
        return (tone(pitch / 2, 0.3, harmonics=(1, 0.7, 0.5, 0.4, 0.3), sweep=0.15) +
                tone(pitch / 2.2, 0.35, harmonics=(1, 0.6, 0.4, 0.3), sweep=-0.2))
    # transportation: a two-note horn
    return (tone(pitch / 2, 0.5, harmonics=(1, 0.8, 0.6, 0.4)) +
            tone(pitch / 2 * 0.8, 0.6, harmonics=(1, 0.8, 0.6, 0.4)))


def write(path, samples):
    peak = max(1e-9, max(abs(s) for s in samples))
    scale = 0.7 * 32767 / peak
    data = b"".join(struct.pack("<h", int(round(s * scale))) for s in samples)
    tmp = path + ".tmp"
    with wave.open(tmp, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data)
    os.replace(tmp, path)


def main():
    catalogue, out_dir = sys.argv[1], sys.argv[2]
    text = open(catalogue, encoding="utf-8").read()
    rows = re.findall(r'N_\("[^"]*"\),\s*"([a-z]+)",\s*"([A-Za-z0-9_]+\.wav)"', text)
    if not rows:
        sys.exit("no sounds found in " + catalogue)
    for category, file_name in rows:
        digest = hashlib.sha256((category + "/" + file_name).encode()).digest()
        rng = random.Random(digest)
        pitch = 330.0 * 2 ** (digest[0] / 255.0)
        folder = os.path.join(out_dir, category)
        os.makedirs(folder, exist_ok=True)
        write(os.path.join(folder, file_name), make(category, file_name, rng, pitch))
    print("%d sounds written" % len(rows))


if __name__ == "__main__":
    main()
