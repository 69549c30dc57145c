#!/usr/bin/python3
"""Makes assets/sounds/*.ogg from the free sound packages installed on the
machine (see assets/CREDITS.md): mono, 22050 Hz, trimmed, set to their
level, loops made seamless, encoded by oggenc (vorbis-tools) with a fixed
stream serial, so the same sources give the same files.

  - Every sound is brought to its level (RMS in dBFS) and never peaks above
    -1 dBFS: nothing at full scale, room for the encoder's overshoot, and the
    mixer's gains mean the same for every file.
  - The engine loops are cut from one recording of a car speeding up; each
    is flattened to one note and one level (its pitch drift and swell are
    undone), so a loop does not sweep up and drop back at every turn.
  - A loop's tail is cross-faded into its head (equal power), then the loop
    is turned so that it starts and ends at its quietest moment: the
    encoder's error at a file's edges falls where there is little to spoil.
  - One-shots fade in over 2 ms and out over 20 ms: no click at the cuts.

Run from the repository root: tools/sounds/prepare.py
(Debian's python3-numpy and vorbis-tools; tools/sounds/listen.py loops
measures the result.)
"""
import os, subprocess, sys, tempfile, wave, zipfile

import numpy as np

STK = "/usr/share/games/supertuxkart/data/sfx/"
TRIGGER = "/usr/share/games/trigger-rally/data.zip"
RATE = 22050
CEILING_DB = -1.0
SERIAL = "20260001"

# name: (source, start s, length s or None, loop, quality, RMS dBFS)
SOUNDS = {
    "click": (STK + "plopp.ogg", 0, 0.3, False, 1, -19),
    "checkpoint": (STK + "grab_collectable.ogg", 0, None, False, 1, -19),
    "complete": (STK + "energy_bar_full.ogg", 0, None, False, 1, -18),
    "fail": (STK + "locked.ogg", 0, None, False, 1, -22),
    "rain": (STK + "rain.ogg", 0, None, True, 1, -22),
    "thunder": (STK + "thunder.ogg", 0, None, False, 1, -14),
    "engine_low": (STK + "car_accel.ogg", 0.35, 0.7, True, 2, -14),
    "engine_high": (STK + "car_accel.ogg", 1.3, 0.8, True, 2, -14),
    "gravel": (TRIGGER + ":sounds/gravel.wav", 0, 2.5, True, 1, -20),
    "wind": (TRIGGER + ":sounds/wind.wav", 0, 3.0, True, 1, -19),
}
ENGINE = {"engine_low", "engine_high"}
FADE = 0.1  # s of a loop's cross-fade


def read_wav(path):
    w = wave.open(path)
    assert w.getsampwidth() == 2
    ch, rate = w.getnchannels(), w.getframerate()
    s = np.frombuffer(w.readframes(w.getnframes()), "<i2").astype(np.float64) / 32768
    return s.reshape(-1, ch).mean(axis=1), rate


def source_wav(src, tmp):
    out = os.path.join(tmp, "src.wav")
    if src.startswith(TRIGGER + ":"):
        with zipfile.ZipFile(TRIGGER) as z, open(out, "wb") as f:
            f.write(z.read(src.split(":", 1)[1]))
    else:
        subprocess.run(["oggdec", "-Q", "-o", out, src], check=True)
    return out


def resample(x, rate):
    """To RATE: a windowed-sinc low-pass below the new Nyquist first, so
    nothing above it folds back down, then linear interpolation."""
    if rate == RATE:
        return x
    if rate > RATE:
        cut = 0.45 * RATE / rate
        n = np.arange(-32, 33)
        h = 2 * cut * np.sinc(2 * cut * n) * np.hanning(len(n))
        x = np.convolve(x, h / h.sum(), "same")
    t = np.arange(int(len(x) * RATE / rate)) * rate / RATE
    return np.interp(t, np.arange(len(x)), x)


def note_track(x, lo_hz=45, hi_hz=80, win=0.05):
    """(times s, fundamental Hz) of each window, by autocorrelation in lo..hi."""
    n = int(win * RATE)
    lo, hi = int(RATE / hi_hz), int(RATE / lo_hz)
    times, notes = [], []
    for s in range(0, len(x) - n, n // 2):
        seg = x[s : s + n] - x[s : s + n].mean()
        f = np.fft.rfft(seg, 2 * n)
        ac = np.fft.irfft(f * np.conj(f))[: hi + 2]
        lag = lo + int(np.argmax(ac[lo : hi + 1]))
        if ac[lag] > 0.3 * ac[0]:
            times.append((s + n / 2) / RATE)
            notes.append(RATE / lag)
    return np.array(times), np.array(notes)


def one_note(x):
    """Plays x back at a varying speed that undoes its pitch drift (a straight
    line fitted to its note), so it holds its mean note throughout."""
    t, f = note_track(x)
    slope, at0 = np.polyfit(t, f, 1)
    f_in = at0 + slope * np.arange(len(x)) / RATE  # the note at each input sample
    target = f.mean()
    # Output time of each input sample: a stretch of input at note f lasts
    # f / target as long once it sounds at the target.
    out_time = np.concatenate([[0], np.cumsum(f_in[:-1] / target)])
    return np.interp(np.arange(int(out_time[-1])), out_time, x)


def one_level(x, win=0.04):
    """Divides out the swell: x over its own smoothed RMS envelope."""
    n = int(win * RATE)
    env = np.sqrt(np.convolve(x**2, np.ones(n) / n, "same"))
    env = np.convolve(env, np.ones(n) / n, "same")
    return x / np.maximum(env, 1e-4 + 1e-3 * env.max())


def seamless(x, fade):
    """The last `fade` samples cross-faded (equal power) into the first: the
    result, played round, runs from its end straight into its start."""
    body, tail = x[: len(x) - fade].copy(), x[len(x) - fade :]
    t = np.arange(fade) / fade
    body[:fade] = body[:fade] * np.sin(t * np.pi / 2) + tail * np.cos(t * np.pi / 2)
    return body


def quietest_turn(x, win=0.005):
    """x turned round (it loops) to start at its quietest 5 ms, at the zero
    crossing nearest that moment."""
    n = int(win * RATE)
    energy = np.convolve(np.concatenate([x, x[:n]]) ** 2, np.ones(n), "valid")[: len(x)]
    at = int(np.argmin(energy)) + n // 2
    ring = np.roll(x, -at)
    cross = np.flatnonzero(np.signbit(ring[:-1]) != np.signbit(ring[1:]))
    if len(cross):
        near = cross[np.argmin(np.minimum(cross, len(x) - cross))]
        ring = np.roll(ring, -(near + 1))
    return ring


def level(x, rms_db):
    gain = 10 ** (rms_db / 20) / max(np.sqrt(np.mean(x**2)), 1e-9)
    gain = min(gain, 10 ** (CEILING_DB / 20) / max(np.abs(x).max(), 1e-9))
    return x * gain


def make(name, src, start, length, loop, tmp):
    x, rate = read_wav(source_wav(src, tmp))
    x = resample(x, rate)
    a = int(start * RATE)
    fade = int(FADE * RATE) if loop else 0
    if name in ENGINE:
        # Cut generously: flattening the note changes the length.
        x = one_level(one_note(x[a : a + int((length + 2 * FADE) * RATE)]))
        a = int(FADE * RATE / 2)
    end = len(x) if length is None else min(len(x), a + int(length * RATE) + fade)
    x = x[a:end]
    if loop:
        x = quietest_turn(seamless(x, fade))
    else:
        x = x.copy()
        n_in, n_out = RATE // 500, RATE // 50
        x[:n_in] *= np.arange(n_in) / n_in
        x[-n_out:] *= np.arange(n_out)[::-1] / n_out
    return x


def main():
    os.makedirs("assets/sounds", exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        for name, (src, start, length, loop, q, rms_db) in SOUNDS.items():
            x = level(make(name, src, start, length, loop, tmp), rms_db)
            wav = os.path.join(tmp, name + ".wav")
            w = wave.open(wav, "wb")
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(np.clip(np.round(x * 32767), -32767, 32767).astype("<i2").tobytes())
            w.close()
            out = "assets/sounds/" + name + ".ogg"
            subprocess.run(["oggenc", "-Q", "-q", str(q), "--serial", SERIAL, "-o", out, wav], check=True)
            print(name, os.path.getsize(out))


if __name__ == "__main__":
    sys.exit(main())
