#!/usr/bin/env python3
"""Makes assets/sounds/*.ogg from the free sound packages installed on the
machine (see assets/CREDITS.md): mono, 22050 Hz, trimmed, loops cross-faded
at their seam, encoded by oggenc (vorbis-tools) at a low quality.

Run from the repository root: tools/sounds/prepare.py
"""
import array, os, subprocess, sys, tempfile, wave, zipfile

STK = "/usr/share/games/supertuxkart/data/sfx/"
TRIGGER = "/usr/share/games/trigger-rally/data.zip"
RATE = 22050

# name: (source, start s, length s or None, loop, quality)
SOUNDS = {
    "click": (STK + "plopp.ogg", 0, 0.3, False, 1),
    "checkpoint": (STK + "grab_collectable.ogg", 0, None, False, 1),
    "complete": (STK + "energy_bar_full.ogg", 0, None, False, 1),
    "fail": (STK + "locked.ogg", 0, None, False, 1),
    "rain": (STK + "rain.ogg", 0, None, True, 0),
    "thunder": (STK + "thunder.ogg", 0, None, False, 0),
    "engine_low": (STK + "car_accel.ogg", 0.15, 0.7, True, 1),
    "engine_high": (STK + "car_accel.ogg", 2.0, 0.7, True, 1),
    "gravel": (TRIGGER + ":sounds/gravel.wav", 0, 2.5, True, 0),
    "wind": (TRIGGER + ":sounds/wind.wav", 0, 3.0, True, 0),
}


def read_wav(path):
    w = wave.open(path)
    assert w.getsampwidth() == 2
    ch, rate = w.getnchannels(), w.getframerate()
    s = array.array("h", w.readframes(w.getnframes()))
    mono = [sum(s[i : i + ch]) / ch / 32768.0 for i in range(0, len(s), ch)]
    return mono, rate


def source_wav(src, tmp):
    out = os.path.join(tmp, "src.wav")
    if src.startswith(TRIGGER + ":"):
        with zipfile.ZipFile(TRIGGER) as z, open(out, "wb") as f:
            f.write(z.read(src.split(":", 1)[1]))
    else:
        subprocess.run(["oggdec", "-Q", "-o", out, src], check=True)
    return out


def resample(x, rate):
    if rate == RATE:
        return x
    step = rate / RATE
    n = int(len(x) / step) - 1
    return [x[int(i * step)] + (x[int(i * step) + 1] - x[int(i * step)]) * (i * step % 1) for i in range(n)]


def main():
    os.makedirs("assets/sounds", exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        for name, (src, start, length, loop, q) in SOUNDS.items():
            x, rate = read_wav(source_wav(src, tmp))
            x = resample(x, rate)
            a = int(start * RATE)
            fade = RATE // 10 if loop else 0
            end = len(x) if length is None else min(len(x), a + int(length * RATE) + fade)
            x = x[a:end]
            if loop:
                # The tail runs into the head, so the loop has no seam.
                body, tail = x[: len(x) - fade], x[len(x) - fade :]
                for i in range(fade):
                    t = i / fade
                    body[i] = body[i] * t + tail[i] * (1 - t)
                x = body
            else:
                for i in range(min(len(x), RATE // 50)):  # no click at the cut
                    x[-1 - i] *= i / (RATE // 50)
            wav = os.path.join(tmp, name + ".wav")
            w = wave.open(wav, "wb")
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(array.array("h", (max(-32767, min(32767, int(v * 32767))) for v in x)).tobytes())
            w.close()
            subprocess.run(["oggenc", "-Q", "-q", str(q), "-o", "assets/sounds/" + name + ".ogg", wav], check=True)
            print(name, os.path.getsize("assets/sounds/" + name + ".ogg"))


if __name__ == "__main__":
    sys.exit(main())
