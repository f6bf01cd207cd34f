// The word-file writer tool, read back by the Python reader and by the trainer.
#include "vocab/WordFile.h"
#include "vocab/tests/VocabTestSupport.h"

#include "platform/testkit/HostFiles.h"

namespace {

using WordFileWriterTest = VocabTest;

// Writes a list with the tool, then reads the result twice, so an error shared by the writer and
// one reader would still show in the other.
TEST_F(WordFileWriterTest, AListBecomesAWordFileThatBothReadersRead)
{
    testkit::HostTempFolder temp;
    testkit::write_host_file(temp.file("shu.wav"), std::string("RIFF\x01\x02", 6));
    const std::string long_meaning(300, 'm');
    // The list mixes a # line, a blank line, a CRLF ending, a line without the sound column and
    // one with empty fields. The first two yield no word, leaving three.
    testkit::write_host_file(temp.file("list.txt"),
        "# word\tpronunciation\tmeaning\tsound\n"
        "\xe4\xb9\xa6_\xe6\x9b\xb8\tsh\xc5\xab\tbook\tshu.wav\n"
        "\n"
        "\xe9\xa9\xac_\xe9\xa6\xac\tm\xc7\x8e\t" + long_meaning + "\r\n"
        "a_b\tx\t\t\n");
    const std::u16string device = u"\\Data\\list.xwf";
    const std::string out = HostPath(device);
    std::filesystem::create_directories(std::filesystem::path(out).parent_path());
    int code = -1;
    std::string err = testkit::run_program(std::string(WORDFILE_WRITER) + " '" + temp.file("list.txt") + "' '" + out + "' 2>&1", "", &code);
    ASSERT_EQ(code, 0) << err;

    // The fourth value is empty throughout because the list has no column for it. The long meaning
    // comes back with all 300 letters and without the carriage return.
    EXPECT_EQ(Python("words read '" + out + "'"),
        "[[\"\xe4\xb9\xa6_\xe6\x9b\xb8\", \"sh\xc5\xab\", \"book\", \"\", \"524946460102\"], [\"\xe9\xa9\xac_\xe9\xa6\xac\", \"m\xc7\x8e\", \""
            + long_meaning + "\", \"\", \"\"], [\"a_b\", \"x\", \"\", \"\", \"\"]]\n");

    ASSERT_NE(OpenWordFile(device.c_str()), nullptr);
    EXPECT_EQ(GetWordCount(), 3);
    WordRecord* r = LoadWordRecord(1, 0, nullptr);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(std::u16string(r->fields[0]), u"\u9a6c_\u99ac");
    // The file holds 300 units, so the cut to 255 happens when the trainer reads, not when the
    // tool writes.
    EXPECT_EQ(std::u16string(r->fields[2]).size(), 255u);
    EXPECT_EQ(CurrentWordHasSound(), 0);
    PlayWord(0);
    EXPECT_EQ(shell_log().lastSound, std::string("RIFF\x01\x02", 6));
}

TEST_F(WordFileWriterTest, BadListsAreRefusedAndWriteNothing)
{
    testkit::HostTempFolder temp;
    // A line needs three or four fields. 0xff never occurs in UTF-8, and e4 b9 lacks the third
    // byte of its sequence.
    struct Case {
        const char* name;
        std::string list;
    } cases[] = {
        { "two fields", "a_b\tx\n" },
        { "five fields", "a_b\tx\ty\tz\tw\n" },
        { "not UTF-8", "a_\xff\tx\ty\n" },
        { "cut sequence", "a_\xe4\xb9\tx\ty\n" },
        { "missing sound", "a_b\tx\ty\tnone.wav\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::write_host_file(temp.file("list.txt"), c.list);
        int code = -1;
        testkit::run_program(std::string(WORDFILE_WRITER) + " '" + temp.file("list.txt") + "' '" + temp.file("out.xwf") + "' 2>&1", "", &code);
        // Exactly 1 is expected, so a crash or a tool that cannot be started does not pass as a
        // refusal.
        EXPECT_EQ(code, 1);
        EXPECT_FALSE(std::filesystem::exists(temp.file("out.xwf")));
    }
}

}
