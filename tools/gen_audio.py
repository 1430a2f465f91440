#!/usr/bin/env python3
"""Synthesises the game's sound effects and menu music into content/audio/*.wav.

Every clip is 16-bit PCM, mono, 22050 Hz, made from noise, oscillators and envelopes with a fixed
seed, so running this again writes the same files, listed in audio/generated.json.
Usage: tools/gen_audio.py [content dir]
"""
import math
import os
import random
import struct
import sys
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from generated import Output

RATE = 22050
TAU = 2 * math.pi


def n_samples(seconds):
    return int(seconds * RATE)


def noise(rng, n):
    return [rng.uniform(-1.0, 1.0) for _ in range(n)]


def lowpass(x, cutoff):
    """One-pole low-pass; cutoff in Hz (a float or a per-sample list)."""
    out, y = [], 0.0
    for i, v in enumerate(x):
        c = cutoff[i] if isinstance(cutoff, list) else cutoff
        a = 1.0 - math.exp(-TAU * c / RATE)
        y += a * (v - y)
        out.append(y)
    return out


def highpass(x, cutoff):
    low = lowpass(x, cutoff)
    return [a - b for a, b in zip(x, low)]


def env_exp(n, decay, attack=0.002):
    """Fast attack, exponential decay (decay = time constant in seconds)."""
    a = max(1, n_samples(attack))
    return [(i / a if i < a else math.exp(-(i - a) / (decay * RATE))) for i in range(n)]


def sine(freq, n, phase=0.0):
    """Sine with a constant or per-sample frequency."""
    out, ph = [], phase
    for i in range(n):
        f = freq[i] if isinstance(freq, list) else freq
        out.append(math.sin(ph))
        ph += TAU * f / RATE
    return out


def square(freq, n, duty=0.5):
    out, ph = [], 0.0
    for i in range(n):
        f = freq[i] if isinstance(freq, list) else freq
        out.append(1.0 if (ph % 1.0) < duty else -1.0)
        ph += f / RATE
    return out


def saw(freq, n):
    out, ph = [], 0.0
    for i in range(n):
        f = freq[i] if isinstance(freq, list) else freq
        out.append(2.0 * (ph % 1.0) - 1.0)
        ph += f / RATE
    return out


def mul(a, b):
    return [x * y for x, y in zip(a, b)]


def mix(*parts):
    n = max(len(p) for p, _ in parts)
    out = [0.0] * n
    for p, gain in parts:
        for i, v in enumerate(p):
            out[i] += v * gain
    return out


def pad(x, seconds):
    return x + [0.0] * n_samples(seconds)


def place(dst, src, at):
    start = n_samples(at)
    for i, v in enumerate(src):
        if start + i < len(dst):
            dst[start + i] += v
    return dst


def normalise(x, peak=0.9):
    m = max(abs(v) for v in x) or 1.0
    return [v * peak / m for v in x]


def fade_edges(x, seconds=0.005):
    k = min(len(x) // 2, n_samples(seconds))
    for i in range(k):
        x[i] *= i / k
        x[-1 - i] *= i / k
    return x


# ---- the clips ----

def rifle_shot(rng):
    n = n_samples(0.9)
    crack = mul(highpass(noise(rng, n), 1500), env_exp(n, 0.012))
    body = mul(lowpass(noise(rng, n), 900), env_exp(n, 0.09))
    thump = mul(sine([90 - 40 * i / n for i in range(n)], n), env_exp(n, 0.06))
    tail = mul(lowpass(noise(rng, n), 300), env_exp(n, 0.35, attack=0.02))
    return mix((crack, 0.8), (body, 1.0), (thump, 0.7), (tail, 0.35))


def click(rng, freq=3000, decay=0.004, length=0.05):
    n = n_samples(length)
    tick = mul(highpass(noise(rng, n), freq), env_exp(n, decay, attack=0.0005))
    ring = mul(sine(freq * 0.7, n), env_exp(n, decay * 2))
    return mix((tick, 1.0), (ring, 0.3))


def bolt(rng):
    # Handle up, pull back, push forward, lock: four metallic clicks with a slide between.
    out = [0.0] * n_samples(0.7)
    place(out, click(rng, 2500, 0.006), 0.0)
    slide = mul(lowpass(highpass(noise(rng, n_samples(0.15)), 1200), 4000), [0.25] * n_samples(0.15))
    place(out, slide, 0.06)
    place(out, click(rng, 1800, 0.01, 0.08), 0.22)
    place(out, mul(slide, [0.8] * len(slide)), 0.35)
    place(out, click(rng, 2200, 0.008), 0.5)
    place(out, click(rng, 3200, 0.005), 0.6)
    return out


def reload(rng):
    # Magazine out, magazine in with a firm latch.
    out = [0.0] * n_samples(0.9)
    place(out, click(rng, 1500, 0.012, 0.1), 0.0)
    rub = mul(lowpass(noise(rng, n_samples(0.25)), 1800), env_exp(n_samples(0.25), 0.1, attack=0.05))
    place(out, mul(rub, [0.3] * len(rub)), 0.15)
    place(out, click(rng, 1200, 0.02, 0.15), 0.55)
    place(out, click(rng, 2800, 0.006), 0.62)
    return out


def whizz(rng):
    n = n_samples(0.6)
    t = [i / n for i in range(n)]
    # Doppler-like falling pitch with a swell around the pass.
    env = [math.exp(-((x - 0.45) ** 2) / 0.02) for x in t]
    tone = sine([1400 - 900 * x for x in t], n)
    air = lowpass(highpass(noise(rng, n), 800), [2500 + 3000 * e for e in env])
    return mul(mix((tone, 0.4), (air, 1.0)), env)


def impact(rng):
    n = n_samples(0.35)
    thud = mul(sine([160 - 100 * i / n for i in range(n)], n), env_exp(n, 0.05))
    debris = mul(lowpass(noise(rng, n), 2500), env_exp(n, 0.04))
    return mix((thud, 1.0), (debris, 0.7))


def scream(rng):
    n = n_samples(1.1)
    t = [i / RATE for i in range(n)]
    # Rising then falling pitch with vibrato; vowel-ish harmonics.
    base = [520 + 260 * math.sin(math.pi * min(1.0, x / 1.1)) + 18 * math.sin(TAU * 6 * x) for x in t]
    voice = mix((saw(base, n), 0.6), (sine([2 * f for f in base], n), 0.3), (sine([3 * f for f in base], n), 0.15))
    voice = lowpass(voice, 2800)
    breath = highpass(noise(rng, n), 2000)
    env = [min(1.0, x / 0.06) * (1.0 if x < 0.8 else max(0.0, 1 - (x - 0.8) / 0.3)) for x in t]
    return mul(mix((voice, 1.0), (breath, 0.1)), env)


def button_click(rng):
    n = n_samples(0.08)
    pop = mul(sine([1800 - 900 * i / n for i in range(n)], n), env_exp(n, 0.012, attack=0.001))
    return mix((pop, 1.0), (click(rng, 4000, 0.003, 0.08), 0.4))


def coins(rng):
    out = [0.0] * n_samples(0.8)
    for k, (at, f) in enumerate([(0.0, 1975), (0.08, 2637), (0.18, 2349), (0.3, 3136)]):
        n = n_samples(0.45)
        ping = mix((sine(f, n), 1.0), (sine(f * 2.76, n), 0.25), (sine(f * 5.4, n), 0.1))
        place(out, mul(ping, env_exp(n, 0.09 + 0.02 * k, attack=0.001)), at)
    return out


def note_freq(semitones_from_a4):
    return 440.0 * 2 ** (semitones_from_a4 / 12.0)


def menu_music(rng):
    # Four bars at 200 bpm in A minor: bass, pad chords and an arpeggio; loops seamlessly.
    beat = 0.3
    total = 16 * beat
    out = [0.0] * n_samples(total)
    chords = [[-12, -9, -5], [-16, -12, -9], [-19, -15, -12], [-14, -10, -7]]  # Am F C G
    for bar, chord in enumerate(chords):
        t0 = bar * 4 * beat
        # Pad
        n = n_samples(4 * beat)
        env = [min(1.0, i / n_samples(0.15)) * min(1.0, (n - i) / n_samples(0.15)) for i in range(n)]
        for s in chord:
            place(out, mul(lowpass(saw(note_freq(s), n), 1200), [0.12 * e for e in env]), t0)
        # Bass on each beat
        for b in range(4):
            nb = n_samples(beat)
            tone = sine(note_freq(chord[0] - 12), nb)
            place(out, mul(tone, [0.5 * e for e in env_exp(nb, 0.18)]), t0 + b * beat)
        # Arpeggio in eighths
        for k in range(8):
            s = chord[k % 3] + (12 if k >= 4 else 0)
            na = n_samples(beat / 2)
            tone = square(note_freq(s + 12), na, duty=0.3)
            place(out, mul(lowpass(tone, 3000), [0.1 * e for e in env_exp(na, 0.08)]), t0 + k * beat / 2)
        # Hat on the off-beats
        for b in range(4):
            nh = n_samples(0.05)
            place(out, mul(highpass(noise(rng, nh), 6000), [0.08 * e for e in env_exp(nh, 0.01)]), t0 + b * beat + beat / 2)
    return out


def heartbeat(rng):
    # Lub-dub at about 70 bpm with a slow breath underneath; one beat cycle, loops.
    length = 0.86
    out = [0.0] * n_samples(length)
    for at, f, g in [(0.0, 55, 1.0), (0.16, 65, 0.7)]:
        n = n_samples(0.15)
        place(out, mul(sine([f - 20 * i / n for i in range(n)], n), [g * e for e in env_exp(n, 0.035, attack=0.005)]), at)
    n = len(out)
    breath = lowpass(highpass(noise(rng, n), 400), 1500)
    swell = [0.06 * math.sin(math.pi * i / n) ** 2 for i in range(n)]
    return mix((out, 1.0), (mul(breath, swell), 1.0))


def helicopter(rng):
    # Rotor chop at 14 Hz over turbine whine; one second, loops.
    n = n_samples(1.0)
    t = [i / RATE for i in range(n)]
    chop = [max(0.0, math.sin(TAU * 14 * x)) ** 6 for x in t]
    thump = mul(lowpass(noise(rng, n), 250), chop)
    whine = sine(1900.0, n)
    hum = lowpass(noise(rng, n), 600)
    return mix((thump, 3.0), (whine, 0.04), (hum, 0.4))


def car_engine(rng):
    # Four-stroke idle: firing pulses at about 30 Hz through a low-pass; one second, loops.
    n = n_samples(1.0)
    pulses = mul(saw(30.0, n), [1.0] * n)
    rumble = lowpass(mix((pulses, 1.0), (noise(rng, n), 0.3)), 400)
    harmonic = sine(60.0, n)
    return mix((rumble, 1.0), (harmonic, 0.3))


def siren(rng):
    # Wail: pitch sweeps 650..1500 Hz and back over two seconds; loops.
    n = n_samples(2.0)
    t = [i / n for i in range(n)]
    f = [650 + 850 * (0.5 - 0.5 * math.cos(TAU * x)) for x in t]
    tone = mix((square(f, n, 0.5), 0.5), (sine(f, n), 0.5))
    return lowpass(tone, 3500)


def explosion(rng):
    n = n_samples(2.0)
    t = [i / n for i in range(n)]
    blast = mul(lowpass(noise(rng, n), [4000 * math.exp(-6 * x) + 150 for x in t]), env_exp(n, 0.5, attack=0.005))
    boom = mul(sine([70 - 45 * x for x in t], n), env_exp(n, 0.3))
    crackle = [0.0] * n
    for _ in range(40):
        at = rng.uniform(0.05, 1.4)
        place(crackle, click(rng, rng.uniform(1000, 3000), 0.01, 0.05), at)
    return mix((blast, 1.0), (boom, 0.8), (crackle, 0.15 * 1.0))


def scope_tick(rng):
    # The zoom ring's detent: one short, dry click.
    return click(rng, 4200, 0.0025, 0.04)


def bark(rng):
    # Two barks of a medium dog, "woof-woof", then a pause; one second, loops while it barks.
    out = [0.0] * n_samples(1.0)
    for at, pitch in ((0.0, 1.0), (0.26, 1.08)):
        n = n_samples(0.17)
        t = [i / n for i in range(n)]
        f = [pitch * (420 + 260 * math.sin(math.pi * min(1.0, x * 1.6)) - 180 * x) for x in t]
        voice = mix((saw(f, n), 0.7), (square([2 * v for v in f], n, 0.3), 0.2))
        voice = lowpass(voice, [2400 - 1400 * x for x in t])
        growl = lowpass(noise(rng, n), 900)
        env = [min(1.0, x / 0.06) * (1 - x) ** 1.5 for x in t]
        place(out, mul(mix((voice, 1.0), (growl, 0.35)), env), at)
    return out


CLIPS = {
    "rifle_shot": rifle_shot,
    "bolt": bolt,
    "reload": reload,
    "whizz": whizz,
    "impact": impact,
    "scream": scream,
    "button_click": button_click,
    "coins": coins,
    "menu_music": menu_music,
    "heartbeat": heartbeat,
    "helicopter": helicopter,
    "car_engine": car_engine,
    "siren": siren,
    "explosion": explosion,
    "scope_tick": scope_tick,  # new clips go last: each clip's random seed follows its place
    "bark": bark,
}
# Loops start and end in step; fading their edges would put a gap in every cycle.
LOOPS = {"menu_music", "heartbeat", "helicopter", "car_engine", "siren", "bark"}


def write(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, v)) * 32767)) for v in samples))


def main():
    out = Output(__file__)
    for i, (name, make) in enumerate(CLIPS.items()):
        rng = random.Random(1000 + i)
        x = normalise(make(rng))
        if name not in LOOPS:
            x = fade_edges(x)
        write(out.listed("audio/" + name + ".wav"), x)
        print(f"{name}.wav  {len(x) / RATE:.2f} s")
    out.finish()


if __name__ == "__main__":
    main()
