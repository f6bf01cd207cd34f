#!/usr/bin/env python3
"""Writes the device folder for people: the ringtone maker's program folder and
a few short audio files of every kind the program reads.

    make_device_folder.py program --out DEVICE --lang DIR --help-documents DIR [--skin NAME=FILE]...
    make_device_folder.py sounds  --out DEVICE --mp3-encode EXE
    make_device_folder.py kalvisto --out DEVICE --data DIR --controls DIR --help-documents DIR
    make_device_folder.py vocab   --out DEVICE --chardat FILE WORDFILE...

"program" (re)writes DEVICE/Program Files/Sarvello from the build's skins
(default, dialogs, alternative: skins/<folder>/<name>.skin, the dialogs skin
in the folder "settings"), language files and the help documents; every language file's "Help_link" must
name one of the help documents. "sounds" (re)writes the sample folders
"My Documents/Ringtone sources" and "Storage Card/Music" with sox, espeak-ng,
oggenc, mpcenc and the suite's own MP3 encoder. Both parts write into a
temporary folder beside the target and rename it into place, so an interrupted
run leaves the old folder whole. The outputs are the same on every run.
"kalvisto" (re)writes DEVICE/Program Files/Kalvisto: the character trainer's
data files, the control library's files and its help pages. "vocab" (re)writes
the vocabulary trainer's word-file folder "My Documents/LXPN" with the given
word files and puts chardat.dat into its program folder "Program Files/Lexiphon"
(that one file only: the rest of the program folder is not this step's).
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

PROGRAM = os.path.join("Program Files", "Sarvello")
KALVISTO = os.path.join("Program Files", "Kalvisto")
SOURCES = os.path.join("My Documents", "Ringtone sources")
CARD = os.path.join("Storage Card", "Music")
VOCAB_PROGRAM = os.path.join("Program Files", "Lexiphon")
VOCAB_WORDS = os.path.join("My Documents", "LXPN")

# The folder under skins\ on the device of each skin the program loads.
SKIN_FOLDERS = {"default": "default", "dialogs": "settings", "alternative": "alternative"}


def fail(message):
    sys.exit("make_device_folder: " + message)


def run(*command):
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if result.returncode != 0:
        fail("%s failed (%d):\n%s" % (" ".join(command), result.returncode, result.stdout))


def language_key(path, key):
    """The value of a key in a language file as the build writes it (UTF-16 with its mark)."""
    with open(path, "rb") as f:
        text = f.read().decode("utf-16")
    for line in text.splitlines():
        parts = line.split(None, 1)
        if len(parts) == 2 and parts[0] == key:
            return parts[1].strip()
    return None


def replace_folder(target, fill):
    """Fills a fresh temporary folder beside target, then puts it in target's place."""
    parent = os.path.dirname(target)
    os.makedirs(parent, exist_ok=True)
    work = tempfile.mkdtemp(prefix=".new-", dir=parent)
    os.chmod(work, 0o755)
    try:
        fill(work)
        old = None
        if os.path.exists(target):
            old = tempfile.mkdtemp(prefix=".old-", dir=parent)
            os.rename(target, os.path.join(old, "x"))
        os.rename(work, target)
        if old:
            shutil.rmtree(old)
    except BaseException:
        shutil.rmtree(work, ignore_errors=True)
        raise


def write_program(args):
    def fill(folder):
        for given in args.skin:
            name, _, skin = given.partition("=")
            if name not in SKIN_FOLDERS or not os.path.isfile(skin):
                fail("no skin %s at %s" % (name, skin))
            place = SKIN_FOLDERS[name]
            os.makedirs(os.path.join(folder, "skins", place))
            shutil.copyfile(skin, os.path.join(folder, "skins", place, name + ".skin"))
        languages = sorted(n for n in os.listdir(args.lang) if n.endswith(".lng"))
        if "English.lng" not in languages:
            fail("no English.lng in " + args.lang)
        for name in languages:
            shutil.copyfile(os.path.join(args.lang, name), os.path.join(folder, name))
            document = language_key(os.path.join(args.lang, name), "Help_link")
            if not document:
                fail(name + " has no Help_link")
            source = os.path.join(args.help, document)
            if not os.path.isfile(source):
                fail("%s names the help document %s, which %s lacks" % (name, document, args.help))
            if not os.path.exists(os.path.join(folder, document)):
                shutil.copyfile(source, os.path.join(folder, document))

    replace_folder(os.path.join(args.out, PROGRAM), fill)


def write_kalvisto(args):
    def fill(folder):
        for name in ("chars.dat", "rref.dat", "clist.dat"):
            shutil.copyfile(os.path.join(args.data, name), os.path.join(folder, name))
        for name in ("ag.dll", "picmain.dll"):
            shutil.copyfile(os.path.join(args.controls, name), os.path.join(folder, name))
        shutil.copytree(os.path.join(args.controls, "res"), os.path.join(folder, "res"))
        shutil.copytree(args.help, os.path.join(folder, "help"))

    replace_folder(os.path.join(args.out, KALVISTO), fill)


# A short tune, a note list per channel: (note, seconds).
MELODY = [("E5", .2), ("G5", .2), ("C6", .4), ("B5", .2), ("G5", .2), ("E5", .4),
          ("F5", .2), ("A5", .2), ("D6", .4), ("C6", .2), ("A5", .2), ("G5", .6)]
BELLS = [("G5", .3), ("E5", .3), ("C5", .3), ("G4", .6), ("C5", .3), ("E5", .3), ("G5", .9)]
BELLS_LOW = [("C4", .3), ("C4", .3), ("G3", .3), ("E3", .6), ("G3", .3), ("C4", .3), ("C4", .9)]


def octave_down(notes):
    return [(n[:-1] + str(int(n[-1]) - 1), s) for n, s in notes]


def tune(path, notes, rate, channels, low=None):
    """Plucked notes one after another; a second channel plays the low line when given."""
    command = ["sox", "-R", "-n", "-r", str(rate), "-c", str(channels), "-b", "16", path]
    for i, (note, seconds) in enumerate(notes):
        if i:
            command.append(":")
        command += ["synth", str(seconds), "pluck", note]
        if low:
            command += ["pluck", low[i][0]]
        command += ["gain", "-3"]
    run(*command)


def convert(source, target, *options):
    run("sox", "-R", source, *options, target)


def write_sounds(args):
    scratch = tempfile.mkdtemp(prefix="device-sounds-")
    try:
        melody_stereo = os.path.join(scratch, "melody-44100-stereo.wav")
        tune(melody_stereo, MELODY, 44100, 2, low=octave_down(MELODY))
        melody_mono = os.path.join(scratch, "melody-22050-mono.wav")
        tune(melody_mono, MELODY, 22050, 1)
        bells = os.path.join(scratch, "bells-44100-stereo.wav")
        tune(bells, BELLS, 44100, 2, low=BELLS_LOW)
        speech = os.path.join(scratch, "speech.wav")
        run("espeak-ng", "-v", "en", "-s", "150", "-w", speech,
            "Hello! This is a ringtone source. Mark the start, mark the end, and save it as your ringtone.")
        sprache = os.path.join(scratch, "sprache.wav")
        run("espeak-ng", "-v", "de", "-s", "150", "-w", sprache,
            "Hallo! Dies ist eine Vorlage für einen Klingelton. Wähle Anfang und Ende und speichere ihn.")

        def docs(folder):
            def at(name):
                return os.path.join(folder, name)
            shutil.copyfile(melody_stereo, at("Melody 44 kHz stereo.wav"))
            shutil.copyfile(melody_mono, at("Melody 22 kHz mono.wav"))
            convert(melody_mono, at("Melody 11 kHz 8-bit.wav"), "-r", "11025", "-b", "8", "-e", "unsigned-integer")
            convert(bells, at("Bells 8 kHz stereo.wav"), "-r", "8000")
            convert(melody_mono, at("Melody MS ADPCM.wav"), "-e", "ms-adpcm")
            convert(bells, at("Bells MS ADPCM stereo.wav"), "-r", "22050", "-e", "ms-adpcm")
            convert(speech, at("Speech GSM.wav"), "-r", "8000", "-e", "gsm-full-rate")
            shutil.copyfile(speech, at("Speech.wav"))
            run("oggenc", "-Q", "--serial", "20061", "-q", "3", "-o", at("Melody.ogg"), melody_stereo)
            run("mpcenc", "--silent", "--overwrite", "--radio", bells, at("Bells.mpc"))
            run(args.mp3_encode, melody_stereo, at("Melody 128 kbps.mp3"), "128")
            run(args.mp3_encode, speech, at("Speech 64 kbps.mp3"), "64")

        def card(folder):
            run(args.mp3_encode, bells, os.path.join(folder, "Bells.mp3"), "160")
            shutil.copyfile(sprache, os.path.join(folder, "Sprache.wav"))
            run("oggenc", "-Q", "--serial", "20062", "-q", "2", "-o", os.path.join(folder, "Sprache.ogg"), sprache)

        replace_folder(os.path.join(args.out, SOURCES), docs)
        replace_folder(os.path.join(args.out, CARD), card)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def write_vocab(args):
    def words(folder):
        for path in args.word_files:
            if not path.endswith(".xwf") or not os.path.isfile(path):
                fail("no word file at " + path)
            shutil.copyfile(path, os.path.join(folder, os.path.basename(path)))

    replace_folder(os.path.join(args.out, VOCAB_WORDS), words)
    program = os.path.join(args.out, VOCAB_PROGRAM)
    os.makedirs(program, exist_ok=True)
    handle, temporary = tempfile.mkstemp(prefix=".new-", dir=program)
    os.close(handle)
    shutil.copyfile(args.chardat, temporary)
    os.chmod(temporary, 0o644)
    os.replace(temporary, os.path.join(program, "chardat.dat"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parts = parser.add_subparsers(dest="part", required=True)
    program = parts.add_parser("program")
    program.add_argument("--out", required=True)
    program.add_argument("--skin", action="append", default=[])
    program.add_argument("--lang", required=True)
    program.add_argument("--help-documents", dest="help", required=True)
    program.add_argument("--stamp")
    sounds = parts.add_parser("sounds")
    sounds.add_argument("--out", required=True)
    sounds.add_argument("--mp3-encode", dest="mp3_encode", required=True)
    sounds.add_argument("--stamp")
    kalvisto = parts.add_parser("kalvisto")
    kalvisto.add_argument("--out", required=True)
    kalvisto.add_argument("--data", required=True)
    kalvisto.add_argument("--controls", required=True)
    kalvisto.add_argument("--help-documents", dest="help", required=True)
    kalvisto.add_argument("--stamp")
    vocab = parts.add_parser("vocab")
    vocab.add_argument("--out", required=True)
    vocab.add_argument("--chardat", required=True)
    vocab.add_argument("--stamp")
    vocab.add_argument("word_files", nargs="+")
    args = parser.parse_args()
    if args.part == "program":
        write_program(args)
    elif args.part == "kalvisto":
        write_kalvisto(args)
    elif args.part == "vocab":
        write_vocab(args)
    else:
        for tool in ("sox", "espeak-ng", "oggenc", "mpcenc"):
            if not shutil.which(tool):
                fail(tool + " is missing (scripts/install-deps.sh installs it)")
        write_sounds(args)
    if args.stamp:
        with open(args.stamp, "w") as f:
            f.write(args.part + "\n")


if __name__ == "__main__":
    main()
