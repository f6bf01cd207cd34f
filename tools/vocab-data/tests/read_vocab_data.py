#!/usr/bin/env python3
"""Reads the built sample data back with the trainer's independent Python reader
(vocab/tests/vocab_files.py) and Python's own codecs and WAV reader:

    read_vocab_data.py --reader PY --chardat FILE --chinese XWF --japanese XWF --device DIR
"""
import argparse
import importlib.util
import io
import os
import sys
import wave

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def sound_ok(hex_sound, where):
    """A WAV file of 22050 Hz mono 16-bit PCM samples that is not empty."""
    try:
        with wave.open(io.BytesIO(bytes.fromhex(hex_sound))) as w:
            check((w.getframerate(), w.getnchannels(), w.getsampwidth()) == (22050, 1, 2),
                  "%s: sound is %d Hz, %d channels, %d bytes a sample" % (where, w.getframerate(), w.getnchannels(), w.getsampwidth()))
            check(w.getnframes() > 2205, where + ": sound shorter than 0.1 s")
    except (wave.Error, EOFError) as e:
        check(False, "%s: sound is no PCM WAV file (%s)" % (where, e))


def encodes(text, codec):
    try:
        text.encode(codec)
        return True
    except UnicodeEncodeError:
        return False


def check_chinese(words):
    check(len(words) >= 150, "only %d Chinese words" % len(words))
    marked = 0
    for written, pinyin, meaning, _, sound in words:
        simplified, sep, traditional = written.partition("_")
        check(sep and simplified and traditional and "_" not in traditional, written + ": not Simplified_Traditional")
        check(len(simplified) == len(traditional), written + ": the forms differ in length")
        check(encodes(simplified, "gb2312"), written + ": Simplified form not in GB2312")
        check(encodes(traditional, "big5"), written + ": Traditional form not in Big5")
        check(pinyin and all(c.isalpha() or c == "'" for c in pinyin), written + ": pinyin %r is not letters with tone marks" % pinyin)
        marked += any(c in "āáǎàēéěèīíǐìōóǒòūúǔùǖǘǚǜ" for c in pinyin.lower())
        check(meaning.strip() != "", written + ": no meaning")
        if sound:
            sound_ok(sound, written)
    check(marked >= len(words) * 9 // 10, "only %d words with tone marks" % marked)
    check(sum(1 for w in words if not w[4]) >= 3, "fewer than 3 words without sound")
    check(sum(1 for w in words if len(w[2]) > 255) >= 3, "fewer than 3 meanings longer than a word field")
    check(len({w[0] for w in words}) == len(words), "a word twice")


def check_japanese(words):
    check(len(words) >= 10, "only %d Japanese words" % len(words))
    for written, kana, meaning, _, sound in words:
        first, sep, second = written.partition("_")
        check(sep and first == second, written + ": not the same form twice")
        check(kana and all("\u3041" <= c <= "\u30fc" for c in kana), written + ": reading %r is not kana" % kana)
        check(meaning.strip() != "", written + ": no meaning")
        if sound:
            sound_ok(sound, written)
    check(any(not w[4] for w in words), "every Japanese word has a sound")
    check(any("\u30fc" in w[1] for w in words) and any(c in w[1] for w in words for c in "っゃゅょ"),
          "no long-vowel mark, doubling mark or combined syllable among the readings")


def check_chardat(data):
    check(len(data) == 4000, "chardat.dat has %d bytes, not 4000" % len(data))
    text = data.decode("utf-16-le")
    pairs = [(text[i], text[i + 1]) for i in range(0, len(text) - 1, 2)]
    for s, t in pairs:
        gb = s.encode("gb2312") if encodes(s, "gb2312") else b""
        check(len(gb) == 2 and 0xB0 <= gb[0] <= 0xD7, "%s: not a GB2312 level 1 character" % s)
        check(encodes(t, "big5"), "%s: its Traditional form %s is not in Big5" % (s, t))
    check(len({s for s, _ in pairs}) == len(pairs), "a Simplified character twice")
    check(sum(1 for s, t in pairs if s != t) >= 200, "hardly any pair differs")


def main():
    parser = argparse.ArgumentParser()
    for name in ("reader", "chardat", "chinese", "japanese", "device"):
        parser.add_argument("--" + name, required=True)
    args = parser.parse_args()
    spec = importlib.util.spec_from_file_location("vocab_files", args.reader)
    reader = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(reader)

    def words(path):
        with open(path, "rb") as f:
            return reader.read_words(f.read())

    check_chinese(words(args.chinese))
    check_japanese(words(args.japanese))
    with open(args.chardat, "rb") as f:
        chardat = f.read()
    check_chardat(chardat)
    # The device folder holds the same files where the trainer looks.
    for built, placed in ((args.chinese, os.path.join("My Documents", "LXPN", os.path.basename(args.chinese))),
                          (args.japanese, os.path.join("My Documents", "LXPN", os.path.basename(args.japanese))),
                          (args.chardat, os.path.join("Program Files", "Lexiphon", "chardat.dat"))):
        path = os.path.join(args.device, placed)
        check(os.path.isfile(path) and open(path, "rb").read() == open(built, "rb").read(), placed + ": not in the device folder")
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
