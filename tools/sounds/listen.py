#!/usr/bin/python3
"""Measures what a listener would notice in the game's sound.

  tools/sounds/listen.py record [OUT_DIR]   play the sessions in
      tools/sounds/sessions/*.scn with build/tractor, recording each one's
      sound (TRACTOR_RECORD_SOUND) to OUT_DIR/<session>.wav, then measure them
  tools/sounds/listen.py FILE.wav...        measure recordings the game made
  tools/sounds/listen.py loops [DIR]        measure the shipped sounds (or those
      in DIR): levels, and each loop's seam: the sample jump at the wrap (and
      against the loop's own steps), the level and note steps across it

A recording holds the output (two channels) and one channel per sound
(engine/README.md). For each it prints peak and RMS in dBFS per sound and
for the output, samples at full scale, how far the sum of the sounds went
over full scale before the output stage, sample jumps and hard starts or
stops (a sound cut mid-wave), stretches of silence inside a bed that plays
(the engine note, the wind, the rain), the balance of the groups (engine,
ambience, UI, stingers) and how smoothly the engine's level moves.
Debian's python3-numpy (scripts/setup); oggdec (vorbis-tools) for `loops`.
"""
import glob, os, struct, subprocess, sys, tempfile

import numpy as np

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
GROUPS = {
    "engine": ["engine_low", "engine_high"],
    "ambience": ["gravel", "wind", "rain", "thunder"],
    "ui": ["click", "checkpoint"],
    "stingers": ["complete", "fail"],
}
LOOPS = ["engine_low", "engine_high", "gravel", "wind", "rain"]
SILENT = 1e-4  # below this a channel counts as not playing (-80 dBFS)


def db(v):
    return 20 * np.log10(max(float(v), 1e-12))


def read_wav(path):
    """(rate, samples [frames, channels], channel names) of a PCM16 or float WAV."""
    b = open(path, "rb").read()
    if b[:4] != b"RIFF" or b[8:12] != b"WAVE":
        raise SystemExit(path + ": not a WAV file")
    at, fmt, data, note = 12, None, b"", ""
    while at + 8 <= len(b):
        cid, size = b[at : at + 4], struct.unpack("<I", b[at + 4 : at + 8])[0]
        body = b[at + 8 : at + 8 + size]
        if cid == b"fmt ":
            fmt = struct.unpack("<HHIIHH", body[:16])
        elif cid == b"data":
            data = body
        elif cid == b"LIST" and body[:4] == b"INFO":
            j = 4
            while j + 8 <= len(body):
                sid, ss = body[j : j + 4], struct.unpack("<I", body[j + 4 : j + 8])[0]
                if sid == b"ICMT":
                    note = body[j + 8 : j + 8 + ss].split(b"\0")[0].decode()
                j += 8 + ss + (ss & 1)
        at += 8 + size + (size & 1)
    tag, ch, rate, _, _, bits = fmt
    if tag == 3 and bits == 32:
        x = np.frombuffer(data, "<f4").astype(np.float64)
    elif tag == 1 and bits == 16:
        x = np.frombuffer(data, "<i2").astype(np.float64) / 32768
    else:
        raise SystemExit(path + ": only 16-bit PCM or 32-bit float WAV")
    x = x[: len(x) // ch * ch].reshape(-1, ch)
    names = note.split("channels:")[1].split() if "channels:" in note else []
    if len(names) != ch:
        names = ["ch%d" % i for i in range(ch)]
    return rate, x, names


def edges(x, quiet=64):
    """Hard starts and stops: a sound that begins or ends in one sample between
    digital silence (at least `quiet` zero samples) and a level a listener
    hears as a pop (|x| > 0.01), the mark of a sound cut mid-wave."""
    zero = (x == 0).astype(np.int32)
    run = np.convolve(zero, np.ones(quiet, np.int32))[: len(x)]
    trailing = run >= quiet  # x[i-quiet+1 .. i] are all zero
    leading = np.zeros(len(x), bool)  # x[i .. i+quiet-1] are all zero
    leading[: len(x) - quiet + 1] = trailing[quiet - 1 :]
    loud = np.abs(x) > 0.01
    starts = np.sum(trailing[:-1] & loud[1:])
    stops = np.sum(loud[:-1] & leading[1:])
    return int(starts + stops)


def jumps(x):
    """Steps of more than half full scale from one sample to the next."""
    return int(np.sum(np.abs(np.diff(x)) > 0.5))


def gaps(x, rate, longest=0.05):
    """Stretches of silence longer than `longest` s between the first and last
    sound of a channel: (count, longest s)."""
    on = np.abs(x) > SILENT
    idx = np.flatnonzero(on)
    if len(idx) < 2:
        return 0, 0.0
    runs = np.diff(idx) / rate
    long_ = runs[runs > longest]
    return len(long_), float(long_.max() if len(long_) else 0)


def pitch_track(x, rate, win=0.05, lo_hz=25, hi_hz=200):
    """The fundamental (Hz) of each `win` s window by autocorrelation within
    lo_hz..hi_hz, NaN where the window is quiet or has no clear period."""
    n = int(win * rate)
    lo, hi = int(rate / hi_hz), int(rate / lo_hz)
    out = []
    for s in range(0, len(x) - n, n):
        seg = x[s : s + n] - x[s : s + n].mean()
        if np.sqrt(np.mean(seg**2)) < 1e-3:
            out.append(np.nan)
            continue
        f = np.fft.rfft(seg, 2 * n)
        ac = np.fft.irfft(f * np.conj(f))[: hi + 2]
        best = ac[lo : hi + 1].max()
        # The shortest period that matches nearly as well as the best: a note
        # also matches itself at twice its period, an octave low.
        peaks = [k for k in range(lo, hi + 1) if ac[k] >= 0.9 * best and ac[k] >= ac[k - 1] and ac[k] >= ac[k + 1]]
        lag = peaks[0] if peaks else lo
        out.append(rate / lag if ac[lag] > 0.3 * ac[0] else np.nan)
    return np.array(out)


def measure(path):
    rate, x, names = read_wav(path)
    ch = {n: x[:, i] for i, n in enumerate(names)}
    out = ch.get("out-left", x[:, 0])
    sounds = [n for n in names if not n.startswith("out-")]
    print("%s: %.1f s" % (os.path.basename(path), len(out) / rate))
    print("  %-12s %8s %8s %8s" % ("channel", "peak dB", "rms dB", "playing"))
    for n in ["out-left"] + sounds:
        c = ch[n]
        on = np.abs(c) > SILENT
        if not on.any():
            continue
        print("  %-12s %8.1f %8.1f %7.1fs" % (n, db(np.abs(c).max()), db(np.sqrt(np.mean(c[on] ** 2))), on.sum() / rate))
    if sounds:
        total = sum(ch[n] for n in sounds)
        print("  sum of sounds: peak %.1f dBFS, %d samples over full scale" % (db(np.abs(total).max()), int(np.sum(np.abs(total) > 1))))
        change = out - total
        print("  output stage changes the sum by %.1f dB (rms of the change against the sum's)" % (db(np.sqrt(np.mean(change**2))) - db(np.sqrt(np.mean(total**2)) + 1e-12)))
    print("  output: %d samples at full scale (|x| >= 0.999)" % int(np.sum(np.abs(out) >= 0.999)))
    print("  output: %d jumps over half full scale, %d hard starts or stops" % (jumps(out), edges(out)))
    for n in sounds:
        if edges(ch[n]):
            print("    %s: %d hard starts or stops" % (n, edges(ch[n])))
    # What plays without a break once it has started: the engine note (one
    # loop or the other), the wind with it, the rain. Gravel rests with the
    # wheels, so it is left out.
    beds = {"engine": ["engine_low", "engine_high"], "wind": ["wind"], "rain": ["rain"]}
    for n, members in beds.items():
        if all(m in ch for m in members):
            k, longest = gaps(sum(ch[m] for m in members), rate)
            if k:
                print("  %s: %d silent stretches inside its playing (longest %.2f s)" % (n, k, longest))
    levels = {}
    for g, members in GROUPS.items():
        c = sum(ch[m] for m in members if m in ch)
        if isinstance(c, np.ndarray) and (np.abs(c) > SILENT).any():
            on = np.abs(c) > SILENT
            levels[g] = db(np.sqrt(np.mean(c[on] ** 2)))
    if levels:
        print("  balance (rms while playing): " + ", ".join("%s %.1f dB" % kv for kv in levels.items()))
    if "engine_low" in ch and (np.abs(ch["engine_low"]) > SILENT).any():
        engine_note(ch["engine_low"], ch["engine_high"], rate)


def engine_note(low, high, rate):
    """How the engine's level moves while it plays steadily: the largest step
    between 50 ms windows (dB). Its note is set by the mixer from the revs
    (engineVoice, tested) and each loop holds one note (`loops`): a pitch
    tracker on a recorded engine jumps octaves too often to say more."""
    w = rate // 20
    n = len(low) // w
    rms = lambda c: np.sqrt(np.mean(c[: n * w].reshape(n, w) ** 2, axis=1))
    level = 20 * np.log10(np.maximum(np.sqrt(rms(low) ** 2 + rms(high) ** 2), 1e-9))
    # Within 30 dB of its loudest, and not in the first or last tenth of a
    # second of a stretch (its glide in and out).
    loud = level > level.max() - 30
    steady = loud & np.roll(loud, 2) & np.roll(loud, -2)
    both = steady[1:] & steady[:-1]
    if both.sum() < 3:
        return
    steps = np.abs(np.diff(level))[both]
    print("  engine: level steps max %.1f dB per 50 ms (p99 %.1f, median %.2f)" % (steps.max(), np.percentile(steps, 99), np.median(steps)))


def decode(path, tmp):
    if path.endswith(".wav"):
        return read_wav(path)
    out = os.path.join(tmp, os.path.basename(path) + ".wav")
    subprocess.run(["oggdec", "-Q", "-o", out, path], check=True)
    return read_wav(out)


def seam(x):
    """The loop's wrap against its own body: the jump from the last sample to
    the first, and that jump over the 99.9th percentile of the jumps inside."""
    jump = abs(x[0] - x[-1])
    inner = np.percentile(np.abs(np.diff(x)), 99.9)
    # The second difference across the wrap shows a kink a plain jump misses.
    kink = abs(x[0] - 2 * x[-1] + x[-2])
    inner2 = np.percentile(np.abs(np.diff(x, 2)), 99.9)
    return jump, jump / max(inner, 1e-9), kink / max(inner2, 1e-9)


def wrap(x, rate, win=0.1):
    """Across the wrap: the level step (dB) and, for an engine loop, the note
    step (semitones) from the loop's last `win` s to its first."""
    n = int(win * rate)
    head, tail = x[:n], x[-n:]
    step_db = db(np.sqrt(np.mean(head**2))) - db(np.sqrt(np.mean(tail**2)))
    notes = [np.nanmedian(pitch_track(c, rate, win / 2, 40, 100)) for c in (tail, head)]
    return step_db, 12 * np.log2(notes[1] / notes[0])


def loops(folder=None):
    folder = folder or os.path.join(ROOT, "assets/sounds")
    with tempfile.TemporaryDirectory() as tmp:
        print("%-12s %5s %8s %7s %7s %7s %7s %8s %6s" % ("loop", "s", "peak dB", "rms dB", "jump", "/p99.9", "kink", "wrap dB", "semis"))
        for name in LOOPS:
            rate, x, _ = decode(os.path.join(folder, name + ".ogg"), tmp)
            x = x.mean(axis=1)
            j, r, k = seam(x)
            step_db, semis = wrap(x, rate)
            engine = name.startswith("engine")
            print("%-12s %5.2f %8.1f %7.1f %7.3f %7.2f %7.2f %+8.1f %6s" % (name, len(x) / rate, db(np.abs(x).max()), db(np.sqrt(np.mean(x**2))), j, r, k, step_db, "%+.2f" % semis if engine else ""))
            if engine:
                f0 = pitch_track(x, rate, 0.05, 40, 100)
                print("             note %.1f Hz (windows %.1f-%.1f)" % (np.nanmedian(f0), np.nanmin(f0), np.nanmax(f0)))
        print()
        print("%-12s %8s %7s %6s" % ("one-shot", "peak dB", "rms dB", "full"))
        for name in ["click", "checkpoint", "complete", "fail", "thunder"]:
            rate, x, _ = decode(os.path.join(folder, name + ".ogg"), tmp)
            x = x.mean(axis=1)
            print("%-12s %8.1f %7.1f %6d" % (name, db(np.abs(x).max()), db(np.sqrt(np.mean(x**2))), int(np.sum(np.abs(x) >= 0.999))))


def record(out_dir):
    os.makedirs(out_dir, exist_ok=True)
    made = []
    for scn in sorted(glob.glob(os.path.join(ROOT, "tools/sounds/sessions/*.scn"))):
        wav = os.path.join(out_dir, os.path.basename(scn)[:-4] + ".wav")
        env = dict(os.environ, TRACTOR_RECORD_SOUND=wav)
        r = subprocess.run([os.path.join(ROOT, "build/tractor"), "script", scn], env=env, capture_output=True, text=True)
        if r.returncode != 0:
            print(r.stdout[-2000:], r.stderr[-2000:])
            raise SystemExit(scn + ": the session failed")
        made.append(wav)
    return made


def main(args):
    if not args:
        print(__doc__)
        return 2
    if args[0] == "loops":
        loops(args[1] if len(args) > 1 else None)
        return 0
    files = record(args[1] if len(args) > 1 else "build/sound-sessions") if args[0] == "record" else args
    for f in files:
        measure(f)
        print()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
