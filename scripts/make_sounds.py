#!/usr/bin/env python3
# Synthesises the game's sounds into assets/sounds/: the hit, pickup, crowd and UI effects
# (WAV), one looping theme per screen and the carpet's wind (Ogg Vorbis, through oggenc).
# Standard library only for the sound itself (wave, math, struct, random with fixed seeds),
# so every run writes the same files; commit them, and use --check to see that the
# committed files are still what this script makes.
"""Synthesise the game's sounds.

usage: scripts/make_sounds.py [--out DIR] [--check] [--only NAME ...] [--jobs N]
  --out DIR   where the files go (default: assets/sounds next to this script)
  --check     write nothing; exit 1 if a file in DIR differs from what would be written
  --only      make (or check) only these sounds
  --jobs N    sounds made side by side (default: the cores, at most 8)

Everything is 44100 Hz, 16-bit before encoding. The effects are mono WAV. The themes and
the wind are stereo and shipped as Ogg Vorbis (oggenc from Debian's vorbis-tools, a fixed
stream serial so the bytes repeat; `scripts/setup data` installs it). A theme is made of
sections of whole bars, each mixed on a circular buffer: a note, echo or reverb tail that
runs past the end of a section is added back at its start, and every continuous tone has a
whole number of cycles per section, so each section loops seamlessly and the joins between
sections are cross-faded. Its buses are placed across the stereo field and the room
around them differs a little per side. The finished loop is turned round to start at a
point where the loudness of the 50 ms on each side match, so it joins without a bump. The
map and menu themes play their tune through seven or eight sections of over a minute in
all, each with its own key, ornaments and instruments resting, so the music never comes
round bar for bar.
"""

import argparse
import io
import math
import multiprocessing
import os
import pathlib
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import wave

EFFECT_RATE = 44100
THEME_RATE = 44100
RATE = EFFECT_RATE  # the rate of the sound being made
TAU = 2.0 * math.pi
SEED = 5171
NYQUIST_GUARD = 0.45 * RATE  # partials above this are left out (no aliasing)

# How the section being made varies the tune: a key shift in semitones, buses that rest,
# the chance that a melody note is ornamented, and the generator for those choices. The
# effects are made with the defaults.
SECTION = {"shift": 0, "mute": (), "ornament": 0.0, "rng": None, "raw": False}


# --- notes --------------------------------------------------------------------------------

PITCH_CLASSES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def midi(name):
    """'C4' -> 60, 'F#3' -> 54, 'Eb5' -> 75."""
    pc = PITCH_CLASSES[name[0]]
    rest = name[1:]
    while rest and rest[0] in "#b":
        pc += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + pc


def hz(name):
    return 440.0 * 2.0 ** ((midi(name) + SECTION["shift"] - 69) / 12.0)


def loop_hz(freq, length):
    """The frequency nearest `freq` that fits a whole number of cycles into `length` samples."""
    cycles = max(1, round(freq * length / RATE))
    return cycles * RATE / length


# --- buffers and filters --------------------------------------------------------------------


class Mix:
    """A mono sample buffer. A looping one wraps what runs past its end back to its start."""

    def __init__(self, length, loop):
        self.s = [0.0] * length
        self.loop = loop

    def add(self, start, sig, gain=1.0):
        n = len(self.s)
        s = self.s
        for i, v in enumerate(sig):
            j = start + i
            if j >= n:
                if not self.loop:
                    break
                j %= n
            s[j] += v * gain


def biquad(sig, kind, f0, q=0.707, loop=False):
    """RBJ low/high/band-pass. A looping signal is filtered twice round so that the state at
    its start is the one its end leaves behind. A corner above the rate's range is held just
    under it (the themes are made at a lower rate than the effects)."""
    w = TAU * min(f0, NYQUIST_GUARD) / RATE
    cw, alpha = math.cos(w), math.sin(w) / (2.0 * q)
    if kind == "lp":
        b0, b1, b2 = (1 - cw) / 2, 1 - cw, (1 - cw) / 2
    elif kind == "hp":
        b0, b1, b2 = (1 + cw) / 2, -(1 + cw), (1 + cw) / 2
    else:  # band-pass, 0 dB at the centre
        b0, b1, b2 = alpha, 0.0, -alpha
    a0, a1, a2 = 1 + alpha, -2 * cw, 1 - alpha
    b0, b1, b2, a1, a2 = b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0
    n = len(sig)
    out = [0.0] * n
    x1 = x2 = y1 = y2 = 0.0
    for _ in range(2 if loop else 1):
        for i in range(n):
            x = sig[i]
            y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
            x2, x1, y2, y1 = x1, x, y1, y
            out[i] = y
    return out


def echo(sig, delay, feedback, wet, damp_hz=3000.0, loop=True):
    """Feedback delay with a darker sound on every repeat."""
    n = len(sig)
    d = max(1, int(delay * RATE))
    a = 1.0 - math.exp(-TAU * damp_hz / RATE)
    y = [0.0] * n
    lp = 0.0
    for p in range(2 if loop else 1):
        for i in range(n):
            j = i - d
            delayed = y[j] if (j >= 0 or loop) else 0.0
            lp += a * (delayed - lp)
            y[i] = sig[i] + feedback * lp
    return [x + wet * (yy - x) for x, yy in zip(sig, y)]


def reverb(sig, size=1.0, decay=0.78, wet=0.25, damp_hz=4500.0, loop=True):
    """A small Schroeder room. A stereo pair (left, right) gets a room per side whose delays
    differ a little (as wide rooms do), so the two sides are never the same."""
    if isinstance(sig, tuple):
        return (room(sig[0], size, decay, wet, damp_hz, loop, 0),
                room(sig[1], size, decay, wet, damp_hz, loop, 1))
    return room(sig, size, decay, wet, damp_hz, loop, 0)


STEREO_SPREAD_MS = 0.52  # the right side's combs and all-passes run this much longer


def room(sig, size, decay, wet, damp_hz, loop, side):
    """Four damped combs in parallel, then two all-passes."""
    spread = STEREO_SPREAD_MS * side
    n = len(sig)
    a = 1.0 - math.exp(-TAU * damp_hz / RATE)
    wetsum = [0.0] * n
    for ms in (29.7, 37.1, 41.1, 43.7):
        d = int((ms * size + spread) * RATE / 1000.0)
        y = [0.0] * n
        lp = 0.0
        for p in range(2 if loop else 1):
            for i in range(n):
                j = i - d
                delayed = y[j] if (j >= 0 or loop) else 0.0
                lp += a * (delayed - lp)
                y[i] = sig[i] + decay * lp
        for i in range(n):
            wetsum[i] += y[i] - sig[i]
    for ms, g in ((5.0, 0.7), (1.7, 0.7)):
        d = int((ms + spread * 0.3) * RATE / 1000.0)
        x = wetsum
        y = [0.0] * n
        for p in range(2 if loop else 1):
            for i in range(n):
                j = i - d
                xd = x[j] if (j >= 0 or loop) else 0.0
                yd = y[j] if (j >= 0 or loop) else 0.0
                y[i] = -g * x[i] + xd + g * yd
        wetsum = y
    return [x + wet * 0.25 * w for x, w in zip(sig, wetsum)]


def noise(n, rng):
    return [rng.uniform(-1.0, 1.0) for _ in range(n)]


def seconds(n):
    return int(n * RATE)


# --- instruments (each returns the samples of one note) ---------------------------------


def pluck(f, dur, vel=1.0, partials=9, decay=2.2, tilt=1.4, ring=0.25, attack=0.004):
    """A plucked string (oud, harp, dulcimer): harmonic partials, the high ones dying first."""
    n = seconds(dur + ring)
    out = [0.0] * n
    na = max(1, seconds(attack))
    nd = seconds(dur)
    for k in range(1, partials + 1):
        fk = f * k
        if fk > NYQUIST_GUARD:
            break
        amp = vel / k**tilt
        mul = math.exp(-decay * (1.0 + 0.55 * (k - 1)) / RATE)
        w = TAU * fk / RATE
        e = amp
        for i in range(n):
            out[i] += e * math.sin(w * i)
            e *= mul
    damp = math.exp(-1.0 / (0.05 * RATE))
    g = 1.0
    for i in range(n):
        if i < na:
            out[i] *= i / na
        if i >= nd:
            g *= damp
            out[i] *= g
    return out


def strum(f, dur, vel=1.0, **kw):
    """Two slightly detuned strings struck together (santur, dulcimer)."""
    a = pluck(f * 1.0025, dur, vel * 0.5, **kw)
    b = pluck(f / 1.0025, dur, vel * 0.5, **kw)
    return [x + y for x, y in zip(a, b)]


BELL_PARTIALS = ((1.0, 1.0, 1.0), (2.0, 0.55, 1.7), (2.76, 0.35, 2.3), (4.07, 0.22, 3.1),
                 (5.43, 0.14, 4.0), (8.93, 0.06, 6.0))


def bell(f, dur, vel=1.0, decay=1.6, ring=1.8, partials=BELL_PARTIALS):
    n = seconds(dur + ring)
    out = [0.0] * n
    na = seconds(0.002)
    for ratio, amp, dmul in partials:
        fk = f * ratio
        if fk > NYQUIST_GUARD:
            continue
        mul = math.exp(-decay * dmul / RATE)
        w = TAU * fk / RATE
        e = vel * amp
        for i in range(n):
            out[i] += e * math.sin(w * i)
            e *= mul
    for i in range(na):
        out[i] *= i / na
    fade = seconds(0.3)
    for i in range(max(0, n - fade), n):
        out[i] *= (n - i) / fade
    return out


def celesta(f, dur, vel=1.0):
    return bell(f, dur, vel, decay=2.4, ring=1.2,
                partials=((1.0, 1.0, 1.0), (2.0, 0.3, 1.8), (3.0, 0.12, 2.6), (4.0, 0.08, 3.5)))


def envelope(n, nd, attack, release, sustain=1.0, decay=0.0):
    """Attack to 1, decay towards `sustain`, release from the note's end (sample nd)."""
    na = max(1, seconds(attack))
    nr = max(1, seconds(release))
    env = [0.0] * n
    level = 0.0
    for i in range(n):
        if i < na:
            level = i / na
        elif i < nd:
            level = sustain + (1.0 - sustain) * math.exp(-decay * (i - na) / RATE)
        else:
            held = sustain + (1.0 - sustain) * math.exp(-decay * max(0, nd - na) / RATE)
            level = held * max(0.0, 1.0 - (i - nd) / nr)
        env[i] = level
    return env


def pad(f, dur, vel=1.0, attack=0.35, release=0.8, amps=(1.0, 0.45, 0.28, 0.14, 0.08),
        detune=0.0035, tremolo=0.0):
    """A soft sustained chord voice: a few harmonics on two detuned oscillators."""
    n = seconds(dur + release)
    env = envelope(n, seconds(dur), attack, release)
    out = [0.0] * n
    for fv in (f * (1 + detune), f * (1 - detune)):
        for k, amp in enumerate(amps, start=1):
            if fv * k > NYQUIST_GUARD:
                break
            w = TAU * fv * k / RATE
            for i in range(n):
                out[i] += amp * math.sin(w * i)
    tw = TAU * 4.5 / RATE
    return [vel * 0.5 * out[i] * env[i] * (1.0 - tremolo * (0.5 + 0.5 * math.sin(tw * i)))
            for i in range(n)]


def brass(f, dur, vel=1.0, partials=10, release=0.09):
    """A horn: harmonics with amplitude 1/k that open up during the attack, a late vibrato."""
    n = seconds(dur + release)
    env = envelope(n, seconds(dur), 0.035, release, sustain=0.75, decay=6.0)
    out = [0.0] * n
    phase = 0.0
    for i in range(n):
        t = i / RATE
        vib = 0.004 * min(1.0, max(0.0, (t - 0.18) / 0.2)) * math.sin(TAU * 5.2 * t)
        phase += TAU * f * (1.0 + vib) / RATE
        open_up = min(1.0, t / 0.06)
        v = 0.0
        for k in range(1, partials + 1):
            if f * k > NYQUIST_GUARD:
                break
            v += math.sin(k * phase) / k * (open_up ** (0.5 * k))
        out[i] = vel * 0.55 * v * env[i]
    return out


def ney(f, dur, vel=1.0, rng=None):
    """A breathy reed flute: a near-sine with vibrato and a little breath noise."""
    n = seconds(dur + 0.15)
    env = envelope(n, seconds(dur), 0.08, 0.15)
    breath = biquad(noise(n, rng), "bp", min(f * 2.0, 5000.0), q=2.0)
    out = [0.0] * n
    phase = 0.0
    for i in range(n):
        t = i / RATE
        vib = 0.006 * min(1.0, t / 0.3) * math.sin(TAU * 5.5 * t)
        phase += TAU * f * (1.0 + vib) / RATE
        v = math.sin(phase) + 0.22 * math.sin(2 * phase) + 0.08 * math.sin(3 * phase)
        out[i] = vel * env[i] * (0.8 * v + 0.35 * breath[i])
    return out


def bass(f, dur, vel=1.0, release=0.06):
    """A round plucked bass."""
    n = seconds(dur + release)
    env = envelope(n, seconds(dur), 0.006, release, sustain=0.45, decay=4.0)
    w = TAU * f / RATE
    return [vel * env[i] * (math.sin(w * i) + 0.35 * math.sin(2 * w * i) + 0.12 * math.sin(3 * w * i))
            for i in range(n)]


def sub(f, dur, vel=1.0, attack=0.08, release=0.5):
    """A soft sine bass that swells in and fades out."""
    n = seconds(dur + release)
    env = envelope(n, seconds(dur), attack, release)
    w = TAU * f / RATE
    return [vel * env[i] * (math.sin(w * i) + 0.15 * math.sin(2 * w * i)) for i in range(n)]


# --- percussion ---------------------------------------------------------------------------


def kick(vel=1.0, low=45.0, sweep=95.0, length=0.4, rng=None):
    n = seconds(length)
    out = [0.0] * n
    phase = 0.0
    click = biquad(noise(seconds(0.006), rng), "lp", 3000.0)
    for i in range(n):
        t = i / RATE
        phase += TAU * (low + sweep * math.exp(-t * 32.0)) / RATE
        out[i] = math.sin(phase) * math.exp(-t * 7.5)
    for i, c in enumerate(click):
        out[i] += 0.35 * c * (1.0 - i / len(click))
    return [vel * v for v in out]


def doum(vel=1.0, rng=None):
    """The deep open stroke of a goblet drum."""
    n = seconds(0.5)
    out = [0.0] * n
    phase = 0.0
    for i in range(n):
        t = i / RATE
        phase += TAU * (78.0 + 55.0 * math.exp(-t * 28.0)) / RATE
        out[i] = (math.sin(phase) + 0.25 * math.sin(2 * phase)) * math.exp(-t * 6.0)
    slap = biquad(noise(seconds(0.02), rng), "lp", 1500.0)
    for i, c in enumerate(slap):
        out[i] += 0.3 * c * (1.0 - i / len(slap))
    return [vel * v for v in out]


def tek(vel=1.0, rng=None):
    """The dry rim stroke of a goblet drum."""
    n = seconds(0.12)
    hiss = biquad(noise(n, rng), "bp", 2800.0, q=1.2)
    w = TAU * 680.0 / RATE
    return [vel * math.exp(-i / RATE * 55.0) * (1.6 * hiss[i] + 0.35 * math.sin(w * i) *
                                               math.exp(-i / RATE * 40.0)) for i in range(n)]


def snare(vel=1.0, rng=None, length=0.22):
    n = seconds(length)
    hiss = biquad(noise(n, rng), "hp", 1200.0)
    w = TAU * 185.0 / RATE
    return [vel * (0.9 * hiss[i] * math.exp(-i / RATE * 16.0) +
                   0.55 * math.sin(w * i) * math.exp(-i / RATE * 30.0)) for i in range(n)]


def hat(vel=1.0, rng=None, open_hat=False):
    n = seconds(0.3 if open_hat else 0.06)
    hiss = biquad(noise(n, rng), "hp", 5200.0)
    rate = 11.0 if open_hat else 70.0
    return [vel * hiss[i] * math.exp(-i / RATE * rate) for i in range(n)]


def shaker(vel=1.0, rng=None):
    n = seconds(0.09)
    hiss = biquad(noise(n, rng), "bp", 5000.0, q=1.0)
    return [vel * hiss[i] * min(1.0, i / seconds(0.012)) * math.exp(-i / RATE * 45.0)
            for i in range(n)]


def crash(vel=1.0, rng=None, length=1.6):
    n = seconds(length)
    hiss = biquad(noise(n, rng), "hp", 3500.0)
    return [vel * hiss[i] * math.exp(-i / RATE * 2.8) * (1.0 - i / n) for i in range(n)]


def timpani(f, vel=1.0, rng=None):
    n = seconds(1.3)
    out = [0.0] * n
    for ratio, amp, d in ((1.0, 1.0, 2.6), (1.5, 0.5, 3.5), (1.98, 0.3, 4.5), (2.44, 0.18, 6.0)):
        w = TAU * f * ratio / RATE
        for i in range(n):
            out[i] += amp * math.sin(w * i) * math.exp(-i / RATE * d)
    head = biquad(noise(seconds(0.04), rng), "lp", 800.0)
    for i, c in enumerate(head):
        out[i] += 0.5 * c * (1.0 - i / len(head))
    fade = seconds(0.2)
    for i in range(n - fade, n):
        out[i] *= (n - i) / fade
    return [vel * v for v in out]


def zill(vel=1.0):
    """Finger cymbals."""
    return bell(2350.0, 0.05, vel, decay=3.0, ring=0.7,
                partials=((1.0, 1.0, 1.0), (1.52, 0.5, 1.3), (2.11, 0.3, 1.8)))


def jingle(vel=1.0, rng=None):
    """A shake of sleigh bells: a handful of tiny bells plus a rattle."""
    n = seconds(0.35)
    out = [0.0] * n
    for _ in range(6):
        start = seconds(rng.uniform(0.0, 0.05))
        f = min(rng.uniform(3600.0, 6500.0), NYQUIST_GUARD)
        w = TAU * f / RATE
        for i in range(start, n):
            t = (i - start) / RATE
            out[i] += 0.25 * math.sin(w * (i - start)) * math.exp(-t * 14.0)
    rattle = biquad(noise(n, rng), "hp", 6000.0)
    for i in range(n):
        out[i] = vel * (out[i] + 0.5 * rattle[i] * math.exp(-i / RATE * 20.0))
    return out


def drip(vel=1.0, f=1100.0):
    """A drop of water: a short tone that bends upwards."""
    n = seconds(0.09)
    out = [0.0] * n
    phase = 0.0
    for i in range(n):
        t = i / RATE
        phase += TAU * f * (1.0 + 9.0 * t) / RATE
        out[i] = vel * math.sin(phase) * min(1.0, i / 16.0) * math.exp(-t * 45.0)
    return out


# --- songs ----------------------------------------------------------------------------------


class Song:
    """A loop of whole bars with named buses (each gets its own effects before the mix)."""

    def __init__(self, bpm, meter, bars):
        self.beat = 60.0 / bpm
        self.meter = meter
        self.bars = bars
        self.length = round(bars * meter * self.beat * RATE)
        self.buses = {}

    def bus(self, name):
        if name not in self.buses:
            self.buses[name] = Mix(self.length, loop=True)
        return self.buses[name]

    def at(self, beat):
        return round(beat * self.beat * RATE) % self.length

    def secs(self, beats):
        return beats * self.beat

    def put(self, bus, beat, sig, gain=1.0):
        if bus in SECTION["mute"]:
            self.bus(bus)  # resting: silent, but still there for the mixdown
            return
        self.bus(bus).add(self.at(beat), sig, gain)

    def line(self, bus, start, notes, voice, gain=1.0, legato=0.92):
        """Plays (note or None, beats) pairs one after another from `start`. In an
        ornamented section some notes turn into a turn up a tone and back, or leap an
        octave."""
        beat = start
        rng = SECTION["rng"]
        for name, beats in notes:
            if name is not None:
                f = hz(name)
                roll = rng.random() if rng is not None else 1.0
                if roll < SECTION["ornament"] and beats >= 1:
                    half = beats / 2.0
                    self.put(bus, beat, voice(f, self.secs(half) * legato), gain)
                    self.put(bus, beat + half, voice(f * 2 ** (2 / 12.0), self.secs(half / 2) * legato),
                             gain * 0.9)
                    self.put(bus, beat + half * 1.5, voice(f, self.secs(half / 2) * legato), gain)
                elif roll < SECTION["ornament"] * 1.4:
                    self.put(bus, beat, voice(f * 2.0, self.secs(beats) * legato), gain * 0.8)
                else:
                    self.put(bus, beat, voice(f, self.secs(beats) * legato), gain)
            beat += beats
        return beat

    def mixdown(self, *bus_gains_pans):
        return mixdown(*((self.bus(name).s, gain, pan) for name, gain, pan in bus_gains_pans))


def mixdown(*sig_gains_pans):
    """Sums equally long mono signals into a stereo pair (left, right), each at its gain and
    placed by its pan (-1 left, 0 centre, 1 right) on a constant-power law."""
    n = len(sig_gains_pans[0][0])
    left, right = [0.0] * n, [0.0] * n
    for sig, gain, pan in sig_gains_pans:
        angle = (pan + 1.0) * math.pi / 4.0
        gl, gr = gain * math.cos(angle) * math.sqrt(2.0), gain * math.sin(angle) * math.sqrt(2.0)
        for i, v in enumerate(sig):
            left[i] += gl * v
            right[i] += gr * v
    return (left, right)


def check_bars(song, notes, bars):
    total = sum(b for _, b in notes)
    assert abs(total - bars * song.meter) < 1e-9, (total, bars * song.meter)


def drone(song, names_gains, amps=(1.0, 0.5, 0.3, 0.15), swell=0, swell_depth=0.0):
    """Continuous tones with a whole number of cycles per loop (so the loop has no seam)."""
    n = song.length
    out = [0.0] * n
    for name, gain in names_gains:
        w = TAU * loop_hz(hz(name), n) / RATE
        for i in range(n):
            ph = w * i
            v = 0.0
            for k, amp in enumerate(amps, start=1):
                v += amp * math.sin(k * ph)
            out[i] += gain * v
    if swell:
        sw = TAU * swell / n
        out = [v * (1.0 - swell_depth * (0.5 - 0.5 * math.cos(sw * i))) for i, v in enumerate(out)]
    return out


def finish(samples, peak):
    """Scales to the given peak."""
    top = max(abs(v) for v in samples) or 1.0
    return [v * peak / top for v in samples]


# The themes sit at about the same loudness, well below the effects: a punch peaks near
# full scale, so music that peaks above a third of it would not let a hit stand out by the
# 8 dB a player hears as "over the music". The rare peaks of a theme (a drum stroke on a
# chord) are bent softly under THEME_PEAK rather than turning the whole theme down.
THEME_RMS = 0.068
THEME_KNEE = 0.18
THEME_PEAK = 0.26


def soft_peak(v, knee=THEME_KNEE, ceiling=THEME_PEAK):
    a = abs(v)
    if a <= knee:
        return v
    return math.copysign(knee + (ceiling - knee) * math.tanh((a - knee) / (ceiling - knee)), v)


def finish_theme(samples):
    """Scales a theme (a stereo pair) to the common loudness, its peaks held under
    THEME_PEAK. A section of a longer theme is left as it is: the whole theme is scaled at
    the end."""
    if SECTION["raw"]:
        return samples
    left, right = samples
    power = sum(v * v for v in left) + sum(v * v for v in right)
    rms = math.sqrt(power / (2 * len(left))) or 1.0
    gain = THEME_RMS / rms
    return ([soft_peak(v * gain) for v in left], [soft_peak(v * gain) for v in right])


SEAM = 0.05  # seconds on each side of the loop point whose loudness must match
SEAM_SEARCH = 4.0  # seconds from the start where the loop point may be moved to


def window_db(prefix, start, n, length):
    """Loudness (dB) of `n` samples from `start` of a circular signal, from prefix sums of
    its power."""
    end = start + n
    if end <= length:
        p = prefix[end] - prefix[start]
    else:
        p = prefix[length] - prefix[start] + prefix[end - length]
    return 10.0 * math.log10(max(p / n, 1e-12))


def seamless(samples):
    """Turns a looping stereo theme round so that it starts where the loudness just before
    and just after that point match: the sound is continuous across every point of a
    circular mix, but a downbeat right at the file's start against the quiet tail of the
    last bar would be heard as a bump at every loop."""
    left, right = samples
    n = len(left)
    w = int(SEAM * RATE)
    prefix = [0.0] * (n + 1)
    for i in range(n):
        prefix[i + 1] = prefix[i] + left[i] * left[i] + right[i] * right[i]
    best, best_gap = 0, None
    for start in range(0, min(n, int(SEAM_SEARCH * RATE)), max(1, RATE // 1000)):
        after = window_db(prefix, start, w, n)
        before = window_db(prefix, (start - w) % n, w, n)
        gap = abs(after - before)
        if after < -60.0:
            continue  # a silent stretch would match anything
        if best_gap is None or gap < best_gap - 1e-9:
            best, best_gap = start, gap
    return (left[best:] + left[:best], right[best:] + right[:best])


def theme_menu(rng):
    """The main menu: an oud melody in a Hijaz scale over a drone, a goblet drum in maqsum."""
    song = Song(bpm=100, meter=4, bars=4)
    melody = [
        ("A4", 1), ("Bb4", 0.5), ("A4", 0.5), ("G4", 0.5), ("F#4", 0.5), ("G4", 1),
        ("F#4", 0.5), ("Eb4", 0.5), ("F#4", 0.5), ("G4", 0.5), ("A4", 2),
        ("D5", 1), ("C5", 0.5), ("Bb4", 0.5), ("A4", 0.5), ("Bb4", 0.5), ("A4", 0.5), ("G4", 0.5),
        ("F#4", 0.5), ("G4", 0.5), ("F#4", 0.5), ("Eb4", 0.5), ("D4", 2),
    ]
    check_bars(song, melody, 4)
    oud = lambda f, d: pluck(f, d, 1.0, partials=10, decay=2.0, tilt=1.2)
    beat = 0.0
    for name, beats in melody:
        if beats >= 2:
            # Long notes are held the oud way: a soft tremolo of repeated plucks.
            for j in range(int(beats * 4)):
                vel = 1.0 if j == 0 else 0.45 + 0.1 * rng.random()
                song.put("lead", beat + j * 0.25, oud(hz(name), song.secs(0.25)), vel)
        else:
            song.put("lead", beat, oud(hz(name), song.secs(beats) * 0.95), 0.9 + 0.1 * rng.random())
        beat += beats
    # The ney joins for the second half, an octave up.
    song.line("ney", 8, melody[11:], lambda f, d: ney(f * 2, d, 1.0, rng), 1.0, legato=0.98)

    for bar in range(4):
        b0 = bar * 4
        for pos, stroke, vel in ((0, "D", 1.0), (0.5, "T", 0.8), (1.5, "T", 0.7), (2, "D", 0.9),
                                 (3, "T", 0.8), (1.0, "t", 0.3), (2.5, "t", 0.3), (3.5, "t", 0.4),
                                 (3.75, "t", 0.25)):
            vel *= 0.9 + 0.2 * rng.random()
            hit = doum(vel, rng) if stroke == "D" else tek(vel, rng)
            song.put("drum", b0 + pos, hit)
        root = "G2" if bar == 2 else "D2"
        song.put("bass", b0, bass(hz(root), song.secs(1.5)), 1.0)
        song.put("bass", b0 + 2, bass(hz(root), song.secs(1.0)), 0.8)
        song.put("bass", b0 + 3.5, bass(hz("A2" if bar != 2 else "D3"), song.secs(0.45)), 0.6)
        if bar % 2 == 0:
            song.put("drum", b0, zill(0.25))
            song.put("drum", b0 + 2.5, zill(0.15))

    base = drone(song, (("D3", 0.55), ("A3", 0.35), ("D2", 0.4)), swell=4, swell_depth=0.35)
    mix = mixdown((base, 0.10, 0.0), (song.bus("lead").s, 0.55, -0.25),
                  (song.bus("ney").s, 0.16, 0.35), (song.bus("drum").s, 0.55, 0.15),
                  (song.bus("bass").s, 0.45, 0.0))
    return finish_theme(reverb(mix, size=1.1, decay=0.75, wet=0.35))


def theme_loading(rng):
    """The loading screen: soft chords, a harp arpeggio and a sine bass, nothing hurried."""
    song = Song(bpm=96, meter=4, bars=4)
    chords = (("C4", "E4", "G4", "B4"), ("A3", "C4", "E4", "G4"),
              ("F3", "A3", "C4", "E4"), ("G3", "B3", "D4", "E4"))
    roots = ("C2", "A1", "F2", "G2")
    tops = (("E5", "D5"), ("C5", "E5"), ("A4", "C5"), ("B4", "D5"))
    for bar, chord in enumerate(chords):
        b0 = bar * 4
        for name in chord:
            song.put("pad", b0, pad(hz(name), song.secs(3.9), 0.5, attack=0.6, release=1.2,
                                    amps=(1.0, 0.3, 0.12), tremolo=0.15))
        song.put("bass", b0, sub(hz(roots[bar]), song.secs(3.6), 1.0, attack=0.1, release=0.8))
        arp = [chord[0], chord[1], chord[2], chord[3]]
        arp = [midi(x) + 12 for x in arp]
        order = (0, 1, 2, 3, 2, 1, 2, 3)
        for j, idx in enumerate(order):
            f = 440.0 * 2 ** ((arp[idx] - 69) / 12)
            vel = (0.75 if j % 2 == 0 else 0.55) * (0.9 + 0.15 * rng.random())
            song.put("harp", b0 + j * 0.5, pluck(f, song.secs(0.5), vel, partials=7, decay=2.6,
                                                   tilt=1.8, ring=0.8))
        song.put("bell", b0, celesta(hz(tops[bar][0]), song.secs(1.5), 0.6))
        song.put("bell", b0 + 2.5, celesta(hz(tops[bar][1]), song.secs(1.0), 0.45))
        song.put("shaker", b0 + 1, shaker(0.18, rng))
        song.put("shaker", b0 + 3, shaker(0.18, rng))
    mix = song.mixdown(("pad", 0.30, 0.0), ("bass", 0.32, 0.0), ("harp", 0.38, -0.3),
                       ("bell", 0.30, 0.3), ("shaker", 0.5, 0.45))
    return finish_theme(reverb(mix, size=1.3, decay=0.8, wet=0.5, damp_hz=3500.0))


def theme_cave(rng):
    """The cave: a low drone, a slow glassy line echoing off the walls, drips, a heartbeat,
    and a faint shimmer of celesta and shaker over them, so the gloom still has air in it."""
    song = Song(bpm=96, meter=4, bars=4)
    chords = (("E3", "B3", "G3"), ("E3", "B3", "G3"), ("C3", "G3", "E3"), ("B2", "F#3", "D#3"))
    for bar, chord in enumerate(chords):
        b0 = bar * 4
        for name in chord:
            song.put("pad", b0, pad(hz(name), song.secs(3.8), 0.5, attack=1.0, release=1.4,
                                    amps=(1.0, 0.35, 0.1), detune=0.005))
        song.put("drum", b0, doum(0.9, rng))
        song.put("drum", b0 + 0.4, doum(0.55, rng))
        song.put("drum", b0 + 2.75, kick(0.35, low=40.0, sweep=50.0, rng=rng))
        for beat in range(8):
            song.put("air", b0 + beat * 0.5, shaker(0.5 if beat % 2 == 0 else 0.3, rng))
    melody = [
        ("E4", 1.5), ("G4", 0.5), ("F#4", 1), ("B3", 1),
        ("E4", 3), (None, 1),
        ("G4", 1), ("A4", 0.5), ("G4", 0.5), ("E4", 1), ("C4", 1),
        ("B3", 2), ("D#4", 1), ("F#4", 1),
    ]
    check_bars(song, melody, 4)
    glass = lambda f, d: pluck(f, d, 1.0, partials=6, decay=1.4, tilt=1.5, ring=0.9)
    song.line("lead", 0, melody, glass, 1.0, legato=1.0)
    # The line's glint two octaves up, quiet: what the cave's walls give back brightest.
    song.line("glint", 0, melody, lambda f, d: celesta(f * 4, d), 0.6, legato=1.0)
    for _ in range(7):
        beat = rng.randrange(0, 64) / 4.0
        song.put("drips", beat, drip(rng.uniform(0.4, 0.8), f=rng.uniform(1400.0, 2600.0)))
    rumble = biquad(biquad(noise(song.length, rng), "lp", 90.0, loop=True), "lp", 90.0, loop=True)
    low = drone(song, (("E1", 0.8), ("E2", 0.35)), amps=(1.0, 0.3), swell=2, swell_depth=0.5)
    # Far-off water trickling: a breath of high noise swelling twice round the loop.
    swell = TAU * 2 / song.length
    trickle = [v * (0.7 + 0.3 * math.sin(swell * i)) for i, v in enumerate(
        biquad(biquad(noise(song.length, rng), "hp", 5200.0, loop=True), "lp", 11000.0, loop=True))]
    lead = echo(song.bus("lead").s, song.secs(0.75), 0.55, 0.7, damp_hz=4500.0)
    drips = echo(song.bus("drips").s, song.secs(0.5), 0.6, 0.8, damp_hz=6000.0)
    glint = echo(song.bus("glint").s, song.secs(0.75), 0.5, 0.6, damp_hz=9000.0)
    mix = mixdown((song.bus("pad").s, 0.22, 0.0), (song.bus("drum").s, 0.55, 0.1),
                  (lead, 0.5, -0.2), (drips, 0.26, 0.5), (rumble, 1.0, 0.0), (low, 0.14, 0.0),
                  (glint, 0.2, 0.35), (song.bus("air").s, 0.45, -0.4), (trickle, 0.24, 0.3))
    return finish_theme(reverb(mix, size=1.8, decay=0.84, wet=0.6, damp_hz=6000.0))


def theme_castle(rng):
    """The castle: snare and bass drum in march time, timpani, a horn fanfare, in a bright hall."""
    song = Song(bpm=120, meter=4, bars=4)
    melody = [
        ("C4", 0.75), ("C4", 0.25), ("G4", 1), ("E4", 1), ("G4", 1),
        ("A4", 1), ("G4", 0.5), ("F4", 0.5), ("E4", 1), ("C4", 1),
        ("E4", 0.75), ("E4", 0.25), ("C5", 1), ("B4", 1), ("A4", 1),
        ("G4", 1), ("D4", 0.5), ("E4", 0.5), ("F4", 1), ("D4", 1),
    ]
    harmony = [
        ("G3", 0.75), ("G3", 0.25), ("E4", 1), ("C4", 1), ("E4", 1),
        ("F4", 1), ("E4", 0.5), ("C4", 0.5), ("C4", 1), ("G3", 1),
        ("C4", 0.75), ("C4", 0.25), ("A4", 1), ("G4", 1), ("E4", 1),
        ("D4", 1), ("B3", 0.5), ("C4", 0.5), ("D4", 1), ("B3", 1),
    ]
    check_bars(song, melody, 4)
    check_bars(song, harmony, 4)
    song.line("horn", 0, melody, lambda f, d: brass(f, d, 1.0), 1.0, legato=0.88)
    song.line("horn", 0, harmony, lambda f, d: brass(f, d, 1.0, partials=6), 0.55, legato=0.88)
    chords = (("C3", "G3"), ("F3", "C4"), ("A2", "E3"), ("G2", "D3"))
    roots = ("C2", "F2", "A2", "G2")
    # Snare: accents on the beats, taps between them, a roll into the next bar at the end.
    taps = ((0, 1.0), (0.5, 0.45), (0.75, 0.55), (1, 0.8), (1.5, 0.45), (2, 1.0), (2.5, 0.45),
            (2.75, 0.55), (3, 0.8), (3.5, 0.5), (3.75, 0.55))
    for bar in range(4):
        b0 = bar * 4
        for name in chords[bar]:
            song.put("brasspad", b0, pad(hz(name), song.secs(3.9), 0.5, attack=0.15, release=0.3,
                                         amps=(1.0, 0.6, 0.4, 0.25, 0.15, 0.1)))
        song.put("timp", b0, timpani(hz(roots[bar]), 1.0, rng))
        song.put("timp", b0 + 2, timpani(hz(roots[bar]), 0.6, rng))
        if bar == 3:
            pattern = [p for p in taps if p[0] < 2] + [(2 + j / 8.0, 0.35 + 0.5 * j / 16.0)
                                                      for j in range(16)]
        else:
            pattern = taps
        for pos, vel in pattern:
            song.put("snare", b0 + pos, snare(vel * (0.9 + 0.15 * rng.random()), rng))
        for pos, vel in ((0, 1.0), (1, 0.55), (2, 0.85), (3, 0.55)):
            song.put("kick", b0 + pos, kick(vel, low=50.0, sweep=70.0, rng=rng))
    song.put("snare", 0, crash(0.5, rng))
    mix = song.mixdown(("horn", 0.32, -0.2), ("brasspad", 0.10, 0.25), ("timp", 0.28, 0.3),
                       ("snare", 0.30, 0.15), ("kick", 0.42, 0.0))
    # The hall's air kept bright enough that the snare's crack and the horns' edge carry.
    return finish_theme(reverb(mix, size=1.5, decay=0.78, wet=0.4, damp_hz=7000.0))


def theme_city(rng):
    """The city from the carpet: a quick dulcimer tune, a walking bass and a light groove."""
    song = Song(bpm=120, meter=4, bars=4)
    melody = [
        ("A4", 0.5), ("D5", 0.5), ("F#5", 0.75), ("E5", 0.25), ("D5", 0.5), ("E5", 0.5),
        ("F#5", 1),
        ("G5", 0.75), ("E5", 0.25), ("C5", 0.5), ("E5", 0.5), ("G5", 1), ("E5", 1),
        ("D5", 0.5), ("G5", 0.5), ("B5", 0.75), ("A5", 0.25), ("G5", 0.5), ("F#5", 0.5),
        ("G5", 1),
        ("A5", 1), ("E5", 0.5), ("C#5", 0.5), ("E5", 0.5), ("G5", 0.5), ("F#5", 0.5), ("E5", 0.5),
    ]
    check_bars(song, melody, 4)
    lead = lambda f, d: strum(f, d, 1.0, partials=8, decay=3.0, tilt=1.1, ring=0.3)
    song.line("lead", 0, melody, lead, 1.0, legato=0.95)
    chords = (("D4", "F#4", "A4"), ("C4", "E4", "G4"), ("B3", "D4", "G4"), ("A3", "C#4", "E4"))
    roots = ("D2", "C2", "G2", "A2")
    for bar in range(4):
        b0 = bar * 4
        for name in chords[bar]:
            song.put("pad", b0, pad(hz(name), song.secs(3.9), 0.5, attack=0.08, release=0.25,
                                    amps=(1.0, 0.5, 0.33, 0.25, 0.2)))
        root = midi(roots[bar])
        for j in range(8):
            note = root + (12 if j % 2 else 0) + (7 if j in (5, 6) else 0)
            f = 440.0 * 2 ** ((note - 69) / 12)
            song.put("bass", b0 + j * 0.5, bass(f, song.secs(0.42)), 1.0 if j % 2 == 0 else 0.7)
        for pos, vel in ((0, 1.0), (1.5, 0.5), (2, 0.9), (2.75, 0.5)):
            song.put("drums", b0 + pos, kick(vel, rng=rng), 1.0)
        for pos in (1, 3):
            song.put("drums", b0 + pos, snare(0.7, rng), 1.0)
        for j in range(8):
            open_hat = j == 7
            song.put("drums", b0 + j * 0.5, hat(0.5 if j % 2 else 0.3, rng, open_hat), 1.0)
        for j in range(16):
            if j % 4 == 2:
                song.put("drums", b0 + j * 0.25, shaker(0.35, rng))
    mix = song.mixdown(("lead", 0.42, -0.2), ("pad", 0.09, 0.3), ("bass", 0.30, 0.0),
                       ("drums", 0.38, 0.1))
    return finish_theme(reverb(mix, size=1.0, decay=0.72, wet=0.3))


def theme_winter(rng):
    """The winter map: bells in three-four over high airy chords, wind, sleigh bells."""
    song = Song(bpm=80, meter=3, bars=4)
    melody = [
        ("E5", 1), ("C#5", 0.5), ("E5", 0.5), ("A5", 1),
        ("G#5", 1.5), ("F#5", 0.5), ("C#5", 1),
        ("D5", 1), ("F#5", 1), ("A5", 0.5), ("F#5", 0.5),
        ("E5", 1.5), ("B4", 0.5), ("G#4", 1),
    ]
    check_bars(song, melody, 4)
    song.line("bells", 0, melody, lambda f, d: bell(f, d, 1.0, decay=1.3, ring=2.0), 1.0)
    chords = (("A3", "C#4", "E4", "G#4"), ("F#3", "A3", "C#4", "E4"),
              ("D3", "F#3", "A3", "C#4"), ("E3", "G#3", "B3", "D4"))
    roots = ("A1", "F#1", "D2", "E2")
    for bar in range(4):
        b0 = bar * 3
        for name in chords[bar]:
            song.put("pad", b0, pad(hz(name) * 2, song.secs(2.9), 0.5, attack=0.9, release=1.5,
                                    amps=(1.0, 0.2, 0.08), detune=0.006, tremolo=0.2))
        song.put("bass", b0, sub(hz(roots[bar]) * 2, song.secs(2.8), 1.0, attack=0.2, release=1.0))
        # A celesta echoes each chord from above.
        for j, name in enumerate(chords[bar][1:]):
            song.put("celesta", b0 + 1 + j * 0.5, celesta(hz(name) * 4, song.secs(0.5), 0.4))
        song.put("jingle", b0 + 1, jingle(0.45, rng))
        song.put("jingle", b0 + 2, jingle(0.35, rng))
    wind = biquad(noise(song.length, rng), "bp", 900.0, q=0.8, loop=True)
    gust = TAU * 3 / song.length
    wind = [v * (0.35 + 0.65 * (0.5 - 0.5 * math.cos(gust * i))) for i, v in enumerate(wind)]
    mix = mixdown((song.bus("bells").s, 0.30, -0.2), (song.bus("pad").s, 0.16, 0.0),
                  (song.bus("bass").s, 0.26, 0.0), (song.bus("celesta").s, 0.22, 0.4),
                  (song.bus("jingle").s, 0.18, 0.35), (wind, 0.10, -0.4))
    return finish_theme(reverb(mix, size=1.6, decay=0.82, wet=0.6, damp_hz=5000.0))


# --- long themes ---------------------------------------------------------------------------

# Per theme: (key shift, buses resting, ornament chance) for each section in order. The
# first section states the tune plainly; later ones move to other keys, rest the drums or
# the lead for a breakdown and ornament the melody, then come home.
LONG_THEMES = {
    "theme_menu": [(0, (), 0.0), (0, (), 0.3), (5, ("drum",), 0.2), (5, (), 0.4),
                   (-2, ("lead",), 0.0), (2, (), 0.3), (0, ("ney",), 0.5), (0, (), 0.15)],
    "theme_cave": [(0, (), 0.0), (0, (), 0.35), (0, ("lead",), 0.0), (5, (), 0.2),
                   (5, ("drum",), 0.4), (-2, (), 0.3), (0, (), 0.15)],
    "theme_castle": [(0, (), 0.0), (0, (), 0.3), (5, ("snare",), 0.2), (5, (), 0.4),
                     (-3, ("horn",), 0.0), (2, (), 0.3), (0, ("kick",), 0.5), (0, (), 0.1)],
    "theme_city": [(0, (), 0.0), (0, (), 0.3), (5, ("drums",), 0.25), (5, (), 0.4),
                   (-2, ("lead",), 0.0), (2, (), 0.35), (0, ("pad",), 0.5), (0, (), 0.1)],
    "theme_winter": [(0, (), 0.0), (0, (), 0.3), (5, ("jingle",), 0.2), (5, (), 0.4),
                     (-3, ("bells",), 0.0), (2, (), 0.3), (0, (), 0.15)],
}


def long_theme(name, make, rng):
    """The sections of a theme one after another, each join cross-faded over 40 ms into
    the next (a section's own start is what follows its end, so the fade blends two
    continuous signals), then scaled as one."""
    parts = []
    for i, (shift, mute, ornament) in enumerate(LONG_THEMES[name]):
        SECTION.update(shift=shift, mute=set(mute), ornament=ornament, raw=True,
                       rng=random.Random("%d:%s:%d" % (SEED, name, i)))
        try:
            parts.append(make(rng))
        finally:
            SECTION.update(shift=0, mute=(), ornament=0.0, raw=False, rng=None)
    fade = seconds(0.04)
    out = ([], [])
    for i, part in enumerate(parts):
        prev = parts[i - 1]  # for the first, the last section: the theme loops round
        for side in (0, 1):
            p, q = part[side], prev[side]
            head = [p[k] * (k / fade) + q[k % len(q)] * (1.0 - k / fade)
                    for k in range(min(fade, len(p)))]
            out[side].extend(head + p[len(head):])
    return finish_theme(out)


# --- effects ------------------------------------------------------------------------------


def fade_edges(sig, ms_in=1.0, ms_out=8.0):
    n = len(sig)
    a, b = max(1, int(ms_in * RATE / 1000)), max(1, int(ms_out * RATE / 1000))
    out = list(sig)
    for i in range(min(a, n)):
        out[i] *= i / a
    for i in range(max(0, n - b), n):
        out[i] *= (n - 1 - i) / b
    return out


def sweep_noise(n, rng, f_from, f_to, q=1.5):
    """Noise through a band-pass whose centre glides (state-variable filter)."""
    low = band = 0.0
    damp = 1.0 / q
    out = [0.0] * n
    for i in range(n):
        fc = f_from * (f_to / f_from) ** (i / max(1, n - 1))
        f1 = 2.0 * math.sin(math.pi * fc / RATE)
        x = rng.uniform(-1.0, 1.0)
        high = x - low - damp * band
        band += f1 * high
        low += f1 * band
        out[i] = band
    return out


def thud(length, f_hi, f_lo, drop, decay, rng, body_hz, body_decay, body_gain):
    n = seconds(length)
    out = [0.0] * n
    phase = 0.0
    for i in range(n):
        t = i / RATE
        phase += TAU * (f_lo + (f_hi - f_lo) * math.exp(-t * drop)) / RATE
        out[i] = math.sin(phase) * math.exp(-t * decay)
    body = biquad(noise(n, rng), "lp", body_hz)
    for i in range(n):
        out[i] += body_gain * body[i] * math.exp(-i / RATE * body_decay)
    return out


def sfx_punch(rng):
    """A swing that lands: a short rising whoosh, then a tight thud."""
    n = seconds(0.32)
    out = Mix(n, loop=False)
    whoosh = sweep_noise(seconds(0.11), rng, 500.0, 2600.0, q=1.3)
    wn = len(whoosh)
    out.add(0, [v * math.sin(math.pi * i / wn) ** 2 for i, v in enumerate(whoosh)], 0.5)
    out.add(seconds(0.085), thud(0.23, 170.0, 62.0, 40.0, 16.0, rng, 2200.0, 70.0, 0.8))
    return finish(fade_edges(out.s), 0.95)


def sfx_soldier_punch(rng):
    """A heavier hit: a deeper, longer body blow with a crunch and a little grit."""
    n = seconds(0.42)
    out = Mix(n, loop=False)
    slap = biquad(noise(seconds(0.03), rng), "bp", 1400.0, q=0.9)
    out.add(0, [v * (1.0 - i / len(slap)) for i, v in enumerate(slap)], 1.1)
    out.add(seconds(0.004), thud(0.41, 140.0, 52.0, 22.0, 11.0, rng, 900.0, 22.0, 1.1))
    gritty = [math.tanh(2.2 * v) for v in out.s]
    return finish(fade_edges(gritty), 0.95)


def sfx_pickup(rng):
    """A coin: two quick bright notes, the second left to ring."""
    n = seconds(0.5)
    out = Mix(n, loop=False)
    square = ((1.0, 1.0, 1.0), (3.0, 0.3, 1.6), (5.0, 0.12, 2.2), (2.0, 0.15, 1.2))
    out.add(0, bell(hz("B5"), 0.07, 0.8, decay=9.0, ring=0.05, partials=square))
    out.add(seconds(0.07), bell(hz("E6"), 0.1, 1.0, decay=6.5, ring=0.33, partials=square))
    return finish(fade_edges(out.s), 0.85)


def sfx_bystander(rng):
    """Someone in the street grumbles: 'mm-hmph', a voice through vowel formants."""
    n = seconds(0.46)
    source = [0.0] * n
    phase = 0.0
    for i in range(n):
        t = i / RATE
        pitch = 128.0 - 40.0 * (t / 0.46) + 6.0 * math.sin(TAU * 6.0 * t)
        phase += TAU * pitch * (1.0 + 0.01 * rng.uniform(-1.0, 1.0)) / RATE
        v = 0.0
        for k in range(1, 30):
            if pitch * k > 4000.0:
                break
            v += math.sin(k * phase) / k
        # Two syllables: a closed hum, a short gap, then an open grunt.
        if t < 0.15:
            env = min(1.0, t / 0.03) * (1.0 - max(0.0, t - 0.11) / 0.04)
        elif t < 0.19:
            env = 0.0
        else:
            u = t - 0.19
            env = min(1.0, u / 0.02) * math.exp(-u * 6.0)
        source[i] = v * env
    breath = biquad(noise(n, rng), "bp", 1500.0, q=0.7)
    hum = [0.0] * n
    for f, q, g in ((280.0, 5.0, 1.0), (900.0, 8.0, 0.25), (2300.0, 10.0, 0.1)):
        band = biquad(source, "bp", f, q)
        for i in range(n):
            hum[i] += g * band[i]
    grunt = [0.0] * n
    for f, q, g in ((620.0, 6.0, 1.0), (1180.0, 8.0, 0.55), (2400.0, 10.0, 0.22)):
        band = biquad(source, "bp", f, q)
        for i in range(n):
            grunt[i] += g * band[i]
    split = seconds(0.17)
    out = [(hum[i] if i < split else grunt[i]) + 0.02 * breath[i] * abs(source[i]) for i in range(n)]
    return finish(fade_edges(out, 2.0, 20.0), 0.8)


def sfx_bystander_alert(rng):
    """A street figure spots the carpet and shouts 'hey!': a voice rising in pitch through
    open vowel formants, short and loud enough to be heard over the city theme."""
    n = seconds(0.38)
    source = [0.0] * n
    phase = 0.0
    for i in range(n):
        t = i / RATE
        pitch = 170.0 + 120.0 * min(1.0, t / 0.16) - 60.0 * max(0.0, t - 0.2) / 0.18
        phase += TAU * pitch * (1.0 + 0.012 * rng.uniform(-1.0, 1.0)) / RATE
        v = 0.0
        for k in range(1, 24):
            if pitch * k > 4000.0:
                break
            v += math.sin(k * phase) / k
        env = min(1.0, t / 0.015) * math.exp(-max(0.0, t - 0.12) * 9.0)
        source[i] = v * env
    # The 'h': a breathy onset before the voice comes in.
    breath = biquad(noise(n, rng), "bp", 1800.0, q=0.6)
    out = [0.0] * n
    for f, q, g in ((560.0, 6.0, 1.0), (1800.0, 9.0, 0.5), (2550.0, 10.0, 0.2)):
        band = biquad(source, "bp", f, q)
        for i in range(n):
            out[i] += g * band[i]
    for i in range(n):
        t = i / RATE
        out[i] += 0.25 * breath[i] * math.exp(-t * 30.0)
    return finish(fade_edges(out, 2.0, 20.0), 0.9)


def sfx_click(rng):
    """A UI tap with body: a bright tick on a hollow wooden knock (a block of wood's two
    modes ringing for a few tens of milliseconds) and a soft low thump under it, so a tap is
    felt as well as heard."""
    n = seconds(0.11)
    tick = biquad(noise(n, rng), "bp", 3200.0, q=1.6)
    out = [0.0] * n
    phase = 0.0
    for i in range(n):
        t = i / RATE
        phase += TAU * (160.0 + 90.0 * math.exp(-t * 60.0)) / RATE
        out[i] = (0.55 * tick[i] * math.exp(-t * 350.0) +
                  0.75 * math.sin(TAU * 880.0 * t) * math.exp(-t * 55.0) +
                  0.35 * math.sin(TAU * 1530.0 * t) * math.exp(-t * 80.0) +
                  0.6 * math.sin(phase) * math.exp(-t * 38.0) * min(1.0, t / 0.002))
    return finish(fade_edges(out, 0.3, 12.0), 0.8)


def sfx_not_yet(rng):
    """An item that cannot be taken yet: two soft, muted wooden ticks falling a step, so it
    says "not yet" without words and is never mistaken for the bright pickup."""
    n = seconds(0.22)
    out = [0.0] * n
    for start, f in ((0.0, 660.0), (0.09, 520.0)):
        for i in range(int(start * RATE), n):
            t = i / RATE - start
            out[i] += (0.6 * math.sin(TAU * f * t) * math.exp(-t * 45.0) +
                       0.25 * math.sin(TAU * f * 2.01 * t) * math.exp(-t * 90.0)) * min(1.0, t / 0.003)
    tick = biquad(noise(n, rng), "bp", 1800.0, q=1.2)
    for i in range(n):
        out[i] += 0.15 * tick[i] * math.exp(-(i / RATE) * 300.0)
    return finish(fade_edges(out, 0.3, 20.0), 0.45)


WIND_SECONDS = 6.0


def sfx_wind(rng):
    """Air rushing past the carpet, to loop under the flight: two streams of noise (one per
    side, so it is wide) through a band-pass and a low-pass, swelling in gusts. Filtered
    round the loop and gusting a whole number of times per loop, so it has no seam."""
    n = seconds(WIND_SECONDS)
    sides = []
    for side in (0, 1):
        hiss = biquad(noise(n, rng), "bp", 700.0 + 160.0 * side, q=0.6, loop=True)
        roar = biquad(biquad(noise(n, rng), "lp", 260.0, loop=True), "lp", 260.0, loop=True)
        g1, g2 = TAU * 2 / n, TAU * 3 / n
        sides.append([(0.6 * h + 1.8 * r) *
                      (0.55 + 0.3 * math.sin(g1 * i + side) + 0.15 * math.sin(g2 * i + 2.0))
                      for i, (h, r) in enumerate(zip(hiss, roar))])
    top = max(max(abs(v) for v in s) for s in sides) or 1.0
    return (tuple([v * 0.5 / top for v in s] for s in sides))


SOUNDS = {
    "punch": sfx_punch,
    "soldier_punch": sfx_soldier_punch,
    "pickup": sfx_pickup,
    "bystander": sfx_bystander,
    "bystander_alert": sfx_bystander_alert,
    "click": sfx_click,
    "not_yet": sfx_not_yet,
    "wind": sfx_wind,
    "theme_menu": theme_menu,
    "theme_loading": theme_loading,
    "theme_cave": theme_cave,
    "theme_castle": theme_castle,
    "theme_city": theme_city,
    "theme_winter": theme_winter,
}


# --- files ----------------------------------------------------------------------------------

# Shipped as Ogg Vorbis: the themes and the wind (long, stereo, looping: 44.1 kHz stereo WAV
# would be tens of megabytes); the short effects stay 16-bit WAV, which start at once.
OGG = {name for name in SOUNDS if name.startswith("theme_")} | {"wind"}
OGG_QUALITY = "3"  # oggenc's -q: about 110 kbit/s for stereo music
OGG_SERIAL = "5171"  # a fixed stream serial, so the same sound encodes to the same bytes


def wav_bytes(samples):
    """A mono list or a stereo pair (left, right) as a 16-bit WAV."""
    stereo = isinstance(samples, tuple)
    frames = [v for pair in zip(*samples) for v in pair] if stereo else samples
    pcm = struct.pack("<%dh" % len(frames),
                      *(max(-32767, min(32767, round(v * 32767.0))) for v in frames))
    buf = io.BytesIO()
    with wave.open(buf, "wb") as w:
        w.setnchannels(2 if stereo else 1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm)
    return buf.getvalue()


def ogg_bytes(wav):
    """Encodes a WAV with oggenc (Debian's vorbis-tools)."""
    if shutil.which("oggenc") is None:
        sys.exit("make_sounds: oggenc is missing (scripts/setup data installs vorbis-tools)")
    with tempfile.TemporaryDirectory() as tmp:
        src, dst = pathlib.Path(tmp) / "in.wav", pathlib.Path(tmp) / "out.ogg"
        src.write_bytes(wav)
        subprocess.run(["oggenc", "-Q", "-q", OGG_QUALITY, "--serial", OGG_SERIAL,
                        "-o", str(dst), str(src)], check=True)
        return dst.read_bytes()


def render(name):
    """The file's name and bytes."""
    global RATE, NYQUIST_GUARD
    RATE = THEME_RATE if name in OGG else EFFECT_RATE
    NYQUIST_GUARD = 0.45 * RATE
    # Each sound has a generator of its own, so one sound changing leaves the others alone.
    rng = random.Random("%d:%s" % (SEED, name))
    if name in LONG_THEMES:
        samples = seamless(long_theme(name, SOUNDS[name], rng))
    elif name.startswith("theme_"):
        samples = seamless(SOUNDS[name](rng))
    else:
        samples = SOUNDS[name](rng)
    data = wav_bytes(samples)
    seconds_long = len(samples[0] if isinstance(samples, tuple) else samples) / RATE
    if name in OGG:
        return name + ".ogg", ogg_bytes(data), seconds_long
    return name + ".wav", data, seconds_long


def same_sound(a, b):
    """Byte for byte, or the same header with every sample within one step (a platform's
    maths library may round the last bit of a sine differently)."""
    if a == b:
        return True
    if len(a) != len(b) or a[:44] != b[:44] or a[:4] != b"RIFF":
        return False
    n = (len(a) - 44) // 2
    xa = struct.unpack("<%dh" % n, a[44:44 + 2 * n])
    xb = struct.unpack("<%dh" % n, b[44:44 + 2 * n])
    return all(abs(p - q) <= 1 for p, q in zip(xa, xb))


def main(argv):
    here = pathlib.Path(__file__).resolve().parent
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--out", type=pathlib.Path, default=here.parent / "assets" / "sounds")
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--only", nargs="+", choices=sorted(SOUNDS), default=sorted(SOUNDS))
    parser.add_argument("--jobs", type=int, default=min(8, os.cpu_count() or 1))
    args = parser.parse_args(argv)

    bad = 0
    total = 0
    if not args.check:
        args.out.mkdir(parents=True, exist_ok=True)
    # Pure Python is slow at 44.1 kHz: the sounds are made side by side.
    with multiprocessing.Pool(max(1, args.jobs)) as pool:
        made = pool.map(render, args.only)
    for name, (file_name, data, seconds_long) in zip(args.only, made):
        path = args.out / file_name
        total += len(data)
        if args.check:
            if not path.is_file():
                print("missing: %s" % path)
                bad += 1
            elif not same_sound(path.read_bytes(), data):
                print("differs: %s (run scripts/make_sounds.py to rewrite it)" % path)
                bad += 1
            continue
        path.write_bytes(data)
        # A sound that moved to the other format leaves no old file behind.
        other = path.with_suffix(".wav" if path.suffix == ".ogg" else ".ogg")
        if other.is_file():
            other.unlink()
        print("%-16s %6.2f s %8d bytes" % (file_name, seconds_long, len(data)))
    if args.check:
        print("%d of %d sounds differ" % (bad, len(args.only)) if bad else
              "all %d sounds match" % len(args.only))
        return 1 if bad else 0
    print("total %d bytes" % total)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
