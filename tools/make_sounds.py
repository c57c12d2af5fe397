#!/usr/bin/python3
"""Synthesises the effects and music loops of assets/sounds/sounds.json with numpy; lame encodes.

usage: make_sounds.py RECIPES_JSON ASSET_DIR [NAME...]
Music loops wrap their note tails round to the start, so the end joins the start without a click.
"""
import json
import random
import subprocess
import sys
from pathlib import Path

import numpy as np

sys.path.insert(0, str(Path(__file__).resolve().parent))
from make_pictures import write_if_changed  # noqa: E402

NOTE = {"C": 0, "C#": 1, "D": 2, "D#": 3, "E": 4, "F": 5, "F#": 6, "G": 7, "G#": 8, "A": 9, "A#": 10, "B": 11}


def hz(name):
    n, octave = name[:-1], int(name[-1])
    return 440.0 * 2 ** ((NOTE[n] + 12 * (octave + 1) - 69) / 12)


def wave(kind, phase, rng, n):
    if kind == "sine":
        return np.sin(2 * np.pi * phase)
    if kind == "square":
        return np.where((phase % 1.0) < 0.5, 1.0, -1.0) * 0.7
    if kind == "triangle":
        return 2 * np.abs(2 * (phase % 1.0) - 1) - 1
    if kind == "saw":
        return (2 * (phase % 1.0) - 1) * 0.7
    if kind == "noise":
        return rng.uniform(-1, 1, n)
    if kind == "brown":
        b = np.cumsum(rng.uniform(-1, 1, n))
        b -= np.convolve(b, np.ones(400) / 400, mode="same")
        return b / (np.max(np.abs(b)) + 1e-9)
    raise ValueError(f"unknown wave {kind}")


def tone(rate, layer, rng):
    dur = float(layer["dur"])
    n = max(1, int(dur * rate))
    t = np.arange(n) / rate
    f0 = float(layer.get("f0", 440))
    f1 = float(layer.get("f1", f0))
    f = f0 + (f1 - f0) * t / dur
    vib = float(layer.get("vibrato", 0))
    if vib:
        f = f * (1 + 0.02 * np.sin(2 * np.pi * vib * t))
    phase = np.cumsum(f) / rate
    y = wave(layer["wave"], phase, rng, n)
    attack = float(layer.get("attack", 0.005))
    env = np.minimum(1.0, t / max(attack, 1e-4))
    if "decay" in layer:
        env = env * np.exp(-t / float(layer["decay"]))
    release = min(0.02, dur / 4)
    env = env * np.minimum(1.0, (dur - t) / release)
    return y * env * float(layer.get("vol", 0.5))


def effect(rate, layers, seed):
    rng = np.random.default_rng(seed)
    end = max(float(l.get("start", 0)) + float(l["dur"]) for l in layers)
    out = np.zeros(int(end * rate) + 1)
    for l in layers:
        y = tone(rate, l, rng)
        s = int(float(l.get("start", 0)) * rate)
        out[s:s + len(y)] += y[:len(out) - s]
    return out


def music(rate, m):
    """A loop of whole bars: pad, bass and melody from the chords, shaped by the style."""
    rnd = random.Random(m["seed"])
    rng = np.random.default_rng(m["seed"])
    beat = 60.0 / m["bpm"]
    bar = beat * m["beats"]
    total = bar * m["bars"]
    n = int(round(total * rate))
    buf = np.zeros(n + int(4 * rate))
    style = m["style"]

    def add(layer, start):
        y = tone(rate, layer, rng)
        s = int(start * rate)
        buf[s:s + len(y)] += y[:len(buf) - s]

    melody_wave = {"calm": "triangle", "tense": "square", "frantic": "square", "gentle": "sine"}[style]
    for b in range(m["bars"]):
        chord = m["chords"][b % len(m["chords"])]
        t0 = b * bar
        # pad
        for note in chord:
            if style in ("calm", "gentle"):
                add({"wave": "sine", "f0": hz(note), "dur": bar, "vol": 0.07, "attack": 0.4}, t0)
            elif style == "tense":
                add({"wave": "saw", "f0": hz(note), "dur": bar, "vol": 0.035, "attack": 0.2}, t0)
        # bass
        root = hz(chord[0]) / 2
        steps = {"calm": 2, "tense": 8, "frantic": 8, "gentle": 1}[style]
        for i in range(m["beats"] * steps // 2 if style != "gentle" else 1):
            dur = bar / (m["beats"] * steps // 2) if style != "gentle" else bar
            f = root * (1.5 if (style == "frantic" and i % 2) else 1.0)
            add({"wave": "triangle" if style != "tense" else "square", "f0": f, "dur": dur * 0.9,
                 "vol": 0.18 if style != "tense" else 0.09, "decay": dur * 0.8}, t0 + i * dur)
        # melody
        per_beat = {"calm": 1, "tense": 2, "frantic": 4, "gentle": 1}[style]
        tones = [hz(x) * 2 for x in chord] + [hz(chord[0]) * 4]
        for i in range(m["beats"] * per_beat):
            if style == "calm" and rnd.random() < 0.3:
                continue
            if style == "tense" and rnd.random() < 0.25:
                continue
            f = rnd.choice(tones)
            d = beat / per_beat
            lay = {"wave": melody_wave, "f0": f, "dur": d * (1.8 if style in ("calm", "gentle") else 0.8),
                   "vol": {"calm": 0.12, "tense": 0.06, "frantic": 0.06, "gentle": 0.16}[style],
                   "decay": d * (1.2 if style == "gentle" else 0.6)}
            if style == "gentle":  # music box: a bell partial an octave and a fifth up
                add(dict(lay, f0=f * 3, vol=0.04, decay=d * 0.4), t0 + i * d)
            add(lay, t0 + i * d)
        # drums
        if style in ("tense", "frantic"):
            for i in range(m["beats"] * (2 if style == "frantic" else 1)):
                d = beat / (2 if style == "frantic" else 1)
                if i % 2 == 0:
                    add({"wave": "sine", "f0": 120, "f1": 45, "dur": 0.15, "vol": 0.5, "decay": 0.06}, t0 + i * d)
                add({"wave": "noise", "dur": 0.05, "vol": 0.08, "decay": 0.015}, t0 + i * d + d / 2)
        if style == "calm":  # sea swell: slow noise waves
            env = 0.5 - 0.5 * np.cos(2 * np.pi * np.arange(int(bar * rate)) / (bar * rate))
            nz = rng.uniform(-1, 1, len(env))
            nz = np.convolve(nz, np.ones(30) / 30, mode="same")
            s = int(t0 * rate)
            buf[s:s + len(env)] += nz * env * 0.25
    # wrap the tails that ran past the loop end round to the start
    tail = buf[n:]
    out = buf[:n].copy()
    out[:len(tail)] += tail[:n]
    return out


def encode(samples, rate, kbps, path: Path):
    peak = np.max(np.abs(samples)) + 1e-9
    pcm = (np.clip(samples / peak * 0.85, -1, 1) * 32767).astype("<i2").tobytes()
    res = subprocess.run(["lame", "--quiet", "-r", "-s", str(rate / 1000), "--bitwidth", "16", "--signed",
                          "--little-endian", "-m", "m", "--cbr", "-b", str(kbps), "-", "-"],
                         input=pcm, capture_output=True, check=True)
    write_if_changed(path, res.stdout)


def main():
    recipes = json.loads(Path(sys.argv[1]).read_text(encoding="utf-8"))
    out = Path(sys.argv[2]) / "sounds"
    only = set(sys.argv[3:])
    rate = recipes["rate"]
    for i, (name, layers) in enumerate(sorted(recipes["effects"].items())):
        if not only or name in only:
            encode(effect(rate, layers, i + 1), rate, 64, out / f"{name}.mp3")
    for name, m in sorted(recipes["music"].items()):
        if not only or name in only:
            encode(music(rate, m), rate, 96, out / f"{name}.mp3")
    return 0


if __name__ == "__main__":
    sys.exit(main())
