#!/usr/bin/env python3
"""Every interface sound a program plays is installed with it and plays.

    program_sounds.py --source ROOT --program NAME=FOLDER[,FOLDER...]:RES_DIR ...

The numbers come from the program's code: every PlayUiSound call, every
number handed to a sound callback (the stroke judge's), the library's named
sound numbers. A call whose number cannot be read fails, so a new kind of
call is seen. Each number's res/<n>.wav must be in the program's folder,
decode (Python's WAV reader and SoX), be short and not silent, start and end
quietly (no click), never clip, and differ from the program's other sounds.
"""
import argparse
import os
import re
import struct
import subprocess
import sys
import wave

failures = []


def check(ok, message):
    if not ok:
        failures.append(message)


# PlayUiSound(<argument>); a callback named like a sound player given a number
# or a named sound: playSound(7), Call(canvas.playSound, 7).
DIRECT = re.compile(r"\bPlayUiSound\s*\(\s*([^()]*?)\s*\)")
CALLBACK = re.compile(r"\b(play\w*[Ss]ound)\s*(?:,|\()\s*(\d+|k\w*Sound\w*)\s*\)")
CONSTANT = re.compile(r"\bconstexpr\s+int\s+(k\w*Sound\w*)\s*=\s*(\d+)\s*;")


def sources(root, folders):
    for folder in folders:
        for base, dirs, files in os.walk(os.path.join(root, folder)):
            # What the program runs, not its tests.
            dirs[:] = [d for d in dirs if d not in ("tests", "fuzz", "xvfb-tests")]
            for name in files:
                if name.endswith((".cpp", ".h")):
                    path = os.path.join(base, name)
                    yield os.path.relpath(path, root), open(path, encoding="utf-8").read()


def sound_numbers(root, folders):
    files = list(sources(root, folders))
    constants = {name: int(value) for _, text in files for name, value in CONSTANT.findall(text)}
    numbers = {}
    for path, text in files:
        calls = [(m.start(), m.group(1)) for m in DIRECT.finditer(text)]
        calls += [(m.start(), m.group(2)) for m in CALLBACK.finditer(text)]
        for at, argument in calls:
            line = text.count("\n", 0, at) + 1
            where = "%s:%d" % (path, line)
            if re.fullmatch(r"int\s+\w+", argument):
                continue  # the declaration or definition
            if argument.isdigit():
                numbers.setdefault(int(argument), []).append(where)
            elif argument in constants:
                numbers.setdefault(constants[argument], []).append(where)
            else:
                check(False, "%s: a sound whose number cannot be read (%r)" % (where, argument))
    return numbers


def sox_stat(path):
    result = subprocess.run(["sox", path, "-n", "stat"], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if result.returncode != 0:
        return None
    stat = {}
    for line in result.stderr.decode().splitlines():
        key, sep, value = line.partition(":")
        if sep:
            try:
                stat[" ".join(key.split())] = float(value)
            except ValueError:
                pass
    return stat


def sound_check(program, number, path):
    """The sound's (length, rough frequency) when it plays as an interface sound should, else None."""
    where = "%s: res/%d.wav" % (program, number)
    if not os.path.isfile(path):
        check(False, where + " is not installed")
        return None
    try:
        with wave.open(path) as w:
            form = (w.getnchannels(), w.getsampwidth(), w.getframerate())
            frames = w.readframes(w.getnframes())
    except (wave.Error, EOFError) as e:
        check(False, "%s does not decode (%s)" % (where, e))
        return None
    check(form == (1, 2, 22050), "%s is %d channels, %d bytes, %d Hz" % ((where,) + form))
    samples = struct.unpack("<%dh" % (len(frames) // 2), frames)
    seconds = len(samples) / 22050.0
    peak = max((abs(s) for s in samples), default=0) / 32768.0
    rms = (sum(s * s for s in samples) / max(1, len(samples))) ** 0.5 / 32768.0
    # No click: the first and last samples near silence, and the first and last
    # half millisecond well below the peak (the notes fade in and out).
    edge = 11
    ends = [abs(s) / 32768.0 for s in samples[:1] + samples[-1:]]
    rims = [abs(s) / 32768.0 for s in samples[:edge] + samples[-edge:]]
    check(0.02 <= seconds <= 0.6, "%s lasts %.3f s" % (where, seconds))
    check(rms >= 0.05, "%s is nearly silent (RMS %.3f)" % (where, rms))
    check(peak <= 0.9, "%s goes up to %.2f of full scale" % (where, peak))
    check(max(ends, default=0) <= 0.02 and max(rims, default=0) <= peak / 2, "%s starts or ends with a click" % where)
    stat = sox_stat(path)
    check(stat is not None, where + " does not decode with SoX")
    if not stat:
        return None
    check(abs(stat.get("Length (seconds)", 0) - seconds) < 0.001, where + ": SoX reads another length")
    frequency = stat.get("Rough frequency", 0)
    check(200 <= frequency <= 3000, "%s: its pitch %d Hz is outside 200 to 3000 Hz" % (where, frequency))
    return seconds, frequency


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--program", action="append", required=True)
    args = parser.parse_args()
    for spec in args.program:
        name, _, rest = spec.partition("=")
        folders, _, res = rest.partition(":")
        numbers = sound_numbers(args.source, folders.split(","))
        check(numbers, name + ": no sound found in its code")
        shapes = {}
        for number in sorted(numbers):
            shape = sound_check(name, number, os.path.join(res, "%d.wav" % number))
            if shape:
                shapes[number] = shape
        # Distinct: another length or another pitch than every other sound of the program.
        for a in shapes:
            for b in shapes:
                if a < b:
                    (la, fa), (lb, fb) = shapes[a], shapes[b]
                    check(abs(la - lb) > 0.05 or abs(fa - fb) > 0.15 * max(fa, fb),
                          "%s: res/%d.wav and res/%d.wav sound alike" % (name, a, b))
        print("%s plays %s: %s" % (name, ", ".join(str(n) for n in sorted(numbers)),
                                   "all installed and playing" if not failures else "see below"))
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
