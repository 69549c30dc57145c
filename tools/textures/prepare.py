#!/usr/bin/env python3
"""Makes assets/textures/*.png from the free game data packages installed on
the machine (supertuxkart-data, trigger-rally-data), each file's licence read
from its package's own /usr/share/doc/<package>/copyright (machine-readable
format: the last Files stanza that matches a path decides). A file whose
licence is not CC0, public domain or CC-BY (no share-alike, no GPL) stops the
run. Prints one row per texture for assets/CREDITS.md.

Run from the repository root: tools/textures/prepare.py
It compiles tools/textures/picture.cpp (stb_image from libstb-dev) for the
cropping, tinting, tiling and scaling.
"""
import fnmatch, os, re, subprocess, sys, tempfile, zipfile

STK_DIR = "/usr/share/games/supertuxkart/"
STK_COPYRIGHT = "/usr/share/doc/supertuxkart-data/copyright"
TRIGGER_ZIP = "/usr/share/games/trigger-rally/data.zip"
TRIGGER_COPYRIGHT = "/usr/share/doc/trigger-rally-data/copyright"
OUT = "assets/textures"

# name: (package, path inside it, size, options for picture.cpp, what was done)
# Ground and road photos tile (seamless where the source does not), walls and
# roofs too; billboards keep their alpha.
TEXTURES = {
    "grass": ("supertuxkart-data", "data/textures/rockTograss.jpg", 256,
              ["crop=0,0,190,190", "tint=0.95,1.12,0.8", "seamless", "opaque"],
              "grass half cropped, greened, made to tile"),
    "dirt": ("supertuxkart-data", "data/tracks/cave/Ground010_1K_Color.png", 512,
             ["tint=0.92,0.74,0.54", "opaque"], "warmed to brown"),
    "asphalt": ("supertuxkart-data", "data/tracks/cave/Ground010_1K_Color.png", 512,
                ["crop=256,256,512,512", "grey=0.9", "tint=0.42,0.42,0.44", "seamless", "opaque"],
                "a quarter cropped, greyed and darkened; road lines drawn by the game"),
    "gravel": ("supertuxkart-data", "data/tracks/endcutscene/metal.jpg", 256,
               ["grey=0.5", "tint=0.82,0.78,0.7", "opaque"], "greyed a little, darkened"),
    "sand": ("supertuxkart-data", "data/tracks/sandtrack/sand.png", 256, ["opaque"], "as is"),
    "rock_face": ("supertuxkart-data", "data/textures/rockwall.jpg", 256, ["opaque"], "as is"),
    "wood": ("supertuxkart-data", "data/textures/wood_planks1.jpg", 256,
             ["tint=1.12,0.9,0.68", "opaque"], "warmed to brown"),
    "brick": ("supertuxkart-data", "data/tracks/ancient_colosseum_labyrinth/3td_BrickOldRound_01.jpg",
              256, ["opaque"], "as is"),
    "wheat": ("trigger-rally-data", "data/data.zip/textures/veg/grain.png", 256, [], "as is"),
    "corn": ("trigger-rally-data", "data/data.zip/textures/veg/mais.png", 256, [], "as is"),
    "grass_tuft": ("trigger-rally-data", "data/data.zip/textures/veg/grass.png", 128, [], "as is"),
    "spruce": ("trigger-rally-data", "data/data.zip/textures/veg/spruce.png", 256, [], "as is"),
    "birch": ("trigger-rally-data", "data/data.zip/textures/veg/birch.png", 256, [], "as is"),
}

FREE = re.compile(r"^(CC0(-1\.0)?|public-domain|CC-BY-[0-9.]+)$")


def stanzas(path):
    """The Files stanzas of a machine-readable copyright file, in order."""
    out = []
    for block in open(path, encoding="utf-8").read().split("\n\n"):
        fields, key = {}, None
        for line in block.split("\n"):
            m = re.match(r"^([^\s:][^:]*):(.*)$", line)
            if m:
                key = m.group(1)
                fields[key] = m.group(2).strip()
            elif key and line.startswith((" ", "\t")):
                fields[key] += "\n" + line.strip()
        if "Files" in fields:
            out.append(fields)
    return out


def licence_of(copyright_file, path):
    hit = None
    for s in stanzas(copyright_file):
        if any(fnmatch.fnmatchcase(path, p) for p in s["Files"].split()):
            hit = s
    if not hit:
        sys.exit(f"{path}: no licence in {copyright_file}")
    return hit["License"].split("\n")[0].strip(), "; ".join(
        a for a in hit.get("Copyright", "").split("\n") if a)


def source_file(package, path, tmp):
    if package == "supertuxkart-data":
        return os.path.join(STK_DIR, path)
    inner = path.split("data/data.zip/", 1)[1]
    out = os.path.join(tmp, os.path.basename(inner))
    with zipfile.ZipFile(TRIGGER_ZIP) as z, open(out, "wb") as f:
        f.write(z.read(inner))
    return out


def main():
    os.makedirs(OUT, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        tool = os.path.join(tmp, "picture")
        subprocess.run(["c++", "-std=c++17", "-O2", "-w", "-o", tool, "tools/textures/picture.cpp"],
                       check=True)
        for name, (package, path, size, options, done) in TEXTURES.items():
            copyright_file = STK_COPYRIGHT if package == "supertuxkart-data" else TRIGGER_COPYRIGHT
            lic, who = licence_of(copyright_file, path)
            if not FREE.match(lic):
                sys.exit(f"{package}: {path} is {lic}: not a licence the game ships")
            out = os.path.join(OUT, name + ".png")
            subprocess.run([tool, source_file(package, path, tmp), out, str(size), str(size)] + options,
                           check=True)
            print(f"| textures/{name}.png | {package}: {path} | {who} | {lic} | {done} |"
                  f" {os.path.getsize(out)} bytes")


if __name__ == "__main__":
    sys.exit(main())
