#!/usr/bin/env python3
"""Makes the interface sounds with sox from their recipes.

    ui_sounds.py RECIPES OUT_DIR      # writes OUT_DIR/<number>.wav
    ui_sounds.py --outputs RECIPES OUT_DIR

Each recipe line is "number sox-effects"; the effects run on silence
(sox -n) into a mono 22050 Hz 16-bit WAV file.
"""
import os
import shlex
import subprocess
import sys


def recipes(path):
    out = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if line:
                number, effects = line.split(None, 1)
                out.append((int(number), shlex.split(effects)))
    return out


def main(argv):
    if argv and argv[0] == "--outputs":
        for number, _ in recipes(argv[1]):
            print(os.path.join(argv[2], f"{number}.wav"))
        return 0
    path, folder = argv
    os.makedirs(folder, exist_ok=True)
    for number, effects in recipes(path):
        target = os.path.join(folder, f"{number}.wav")
        # Effects chains split by ":" are played one after the other.
        parts, part = [], []
        for e in effects + [":"]:
            if e == ":":
                parts.append(part)
                part = []
            else:
                part.append(e)
        pieces = []
        for i, chain in enumerate(parts):
            piece = f"{target}.{i}.wav"
            subprocess.run(["sox", "-n", "-r", "22050", "-c", "1", "-b", "16", piece] + chain, check=True)
            pieces.append(piece)
        subprocess.run(["sox"] + pieces + [target], check=True)
        for piece in pieces:
            os.remove(piece)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
