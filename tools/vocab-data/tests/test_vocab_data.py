#!/usr/bin/env python3
"""The sample-data tool's own rules: how the Mandarin voice is given a word's
pinyin, senses written once, and a word list refused whole when one word would
be spoken in another language.

    test_vocab_data.py TOOL WRITER
"""
import importlib.util
import os
import subprocess
import sys
import tempfile
import unittest

TOOL, WRITER = sys.argv[1], sys.argv[2]
spec = importlib.util.spec_from_file_location("vocab_data", TOOL)
vocab_data = importlib.util.module_from_spec(spec)
spec.loader.exec_module(vocab_data)


class SpokenPinyin(unittest.TestCase):
    def test_cases(self):
        cases = [
            ("ni3 hao3", "你好", "ni3 hao3"),
            ("nu:3 ren2", "女人", "nv3 ren2"),  # ü as the voice spells it
            ("Zhong1 guo2", "中国", "zhong1 guo2"),
            ("bu4 ke4 qi5", "不客气", "bu2 ke4 qi5"),  # 不 before a fourth tone
            ("bu4 hao3", "不好", "bu4 hao3"),
            ("dui4 bu5 qi3", "对不起", "dui4 bu5 qi3"),
            ("yi1 ge4", "一个", "yi2 ge4"),  # 一 before a fourth tone
            ("yi1 qi3", "一起", "yi4 qi3"),  # and before the others
            ("yi1", "一", "yi1"),
            ("yi1 dian3 r5", "一点儿", "yi4 dianr3"),  # the erhua on its syllable
            ("nu:3 er2", "女儿", "nv3 er2"),
        ]
        for numbered, word, spoken in cases:
            with self.subTest(word):
                self.assertEqual(vocab_data.spoken_pinyin(numbered, word, word), spoken)

    def test_a_reading_that_is_no_pinyin_is_refused(self):
        with self.assertRaises(SystemExit):
            vocab_data.spoken_pinyin("ka3 la1 O K", "卡拉OK", "卡拉OK")

    def test_every_sample_reading_stays_mandarin(self):
        said = vocab_data.phonemes("bu2 ke4 qi5", vocab_data.MANDARIN)
        self.assertNotRegex(said, vocab_data.VOICE_SWITCH)
        self.assertRegex(vocab_data.phonemes("hello", vocab_data.MANDARIN), vocab_data.VOICE_SWITCH)


class Senses(unittest.TestCase):
    def test_each_sense_once(self):
        entry = ["這", "这", "zhe4", ["(pronoun) this; these", "(bound form) this; the (followed by a noun)",
                                    "(bound form) this; these (followed by a classifier)"]]
        self.assertEqual(vocab_data.short_meaning(entry), "this; these; the")
        self.assertEqual(vocab_data.long_meaning(entry), "(pronoun) this; these; the (followed by a noun)")

    def test_a_semicolon_inside_brackets_does_not_split(self):
        self.assertEqual(vocab_data.split_senses("a (b; c) d; e"), ["a (b; c) d", "e"])

    def test_a_sense_that_is_all_note_keeps_its_words(self):
        self.assertEqual(vocab_data.plain("(completed action marker)"), "completed action marker")


class Refusal(unittest.TestCase):
    def test_a_list_with_a_word_the_voice_would_spell_in_english_writes_nothing(self):
        with tempfile.TemporaryDirectory() as folder:
            listing = os.path.join(folder, "words.txt")
            with open(listing, "w", encoding="utf-8") as f:
                f.write("猫\tねこ\tcat\n挨拶\thello\tgreeting\n")
            out = os.path.join(folder, "out.xwf")
            cache = os.path.join(folder, "cache")
            result = subprocess.run([sys.executable, TOOL, "japanese", "--list", listing, "--writer", WRITER,
                                     "--cache", cache, "--out", out], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            self.assertNotEqual(result.returncode, 0)
            message = result.stderr.decode()
            self.assertIn("the voice ja would switch to another language for:", message)
            self.assertNotIn("猫", message)
            self.assertIn("挨拶_挨拶 (hello)", message)
            self.assertFalse(os.path.exists(out))
            # Nothing was spoken either.
            self.assertFalse(os.path.isdir(cache) and os.listdir(cache))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
