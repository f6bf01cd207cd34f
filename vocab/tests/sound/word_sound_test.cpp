// A word's sound as the exercises and the review play it: what reaches the
// speaker is the sound as sox decodes it, its length comes from its own rate in
// 64 bits, a new word cuts the last one off, a measure does not, and a sound
// the library cannot play lasts 0 ms.
#include "controls/Host.h"
#include "controls/Library.h"
#include "platform/audio/AudioSink.h"
#include "platform/audio/SoundLibrary.h"
#include "platform/core/files.h"
#include "platform/core/modules.h"
#include "platform/core/wtext.h"
#include "platform/host/Clock.h"
#include "platform/host/DeviceProfile.h"
#include "platform/testkit/Eventually.h"
#include "platform/testkit/HostFiles.h"
#include "vocab/Options.h"
#include "vocab/Shell.h"
#include "vocab/WordFile.h"
#include "vocab/WordSound.h"
#include "platform/testkit/TestClock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

// The host services and the main window's part, which the sample files' road needs only in name.
HINSTANCE GetAppInstance() { return GetModuleHandleW(nullptr); }
HWND GetMainWindow() { return nullptr; }
void AddWordFileItem(const WCHAR*, int) { }
void RemoveWordFileItem(int) { }
void RefreshSelectedWordFile() { }
void RefreshStatsFromScores() { }
void ExercisesToDoRefresh() { }

namespace {

using Samples = std::vector<int16_t>;

// Joins byte pairs, low byte first: 0x34 0x12 becomes 0x1234. The casts to uint8_t keep a byte
// such as 0xFF from being widened to -1 and swamping the high byte. A single byte left at the end
// is dropped.
Samples AsSamples(const std::string& bytes, size_t skip = 0)
{
    Samples out;
    for (size_t i = skip; i + 1 < bytes.size(); i += 2)
        out.push_back(static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8));
    return out;
}

// Plays into a WAV file in place of a speaker and moves time by hand, so a test can compare what
// was heard sample for sample. The capture grows through the whole test; a test that plays more
// than once has to work from the length it had before.
class WordSound : public testing::Test {
protected:
    void SetUp() override
    {
        host::set_manual_clock(true);
        m_capture = m_folder.file("speaker.wav");
        // Set before the library starts, so that its output goes to the capture from the
        // beginning; TearDown closes the library before it takes the sink away.
        platform::set_audio_sink(platform::AudioSinkKind::Capture, m_capture);
        // As the main window starts the library.
        FSOUND_Init(22050, 32, 0);
    }
    void TearDown() override
    {
        FSOUND_Close();
        platform::reset_audio_sink();
    }

    // A sound file made by sox with the given format options and "synth" arguments.
    std::string Make(const std::string& name, const std::string& format, const std::string& synth)
    {
        int code = -1;
        // The format is given for the null input as well as for the file, so synth works at the
        // file's own rate and a length such as "33075s" counts that file's samples. With -R sox
        // gives the same bytes on every run.
        std::string out = testkit::run_program("sox -R " + format + " -n " + format + " " + m_folder.file(name) + " synth " + synth + " 2>&1", {}, &code);
        EXPECT_EQ(code, 0) << out;
        return testkit::read_host_file(m_folder.file(name));
    }

    Samples Decoded(const std::string& name)
    {
        // Converts to the form of the capture, 22050 Hz in stereo with 16 bits. A frame is
        // therefore two entries in Samples, which is why the tests halve sizes to get frames.
        return AsSamples(testkit::run_program("sox -R " + m_folder.file(name) + " -t raw -e signed-integer -b 16 -c 2 -r 22050 -", {}));
    }

    Samples Played()
    {
        std::error_code ec;
        // Until something has been written there may be no capture, and that counts as silence.
        if (!std::filesystem::exists(m_capture, ec))
            return {};
        // Skips the 44 bytes of the WAV header.
        return AsSamples(testkit::read_host_file(m_capture), 44);
    }

    // Takes the total of frames since the capture began, not since the last sound.
    bool PlayUntil(size_t frames)
    {
        // Each step (10 ms at most) once the mixer and the device wait.
        return testkit::step_until([&] { return Played().size() >= frames * 2; }, host::kEveryWaiter, 10);
    }

    static uint32_t Play(const std::string& bytes)
    {
        return PlayWordSoundData(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
    }
    static uint32_t Measure(const std::string& bytes)
    {
        return MeasureWordSound(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
    }

    testkit::HostTempFolder m_folder;
    std::string m_capture;
};

TEST_F(WordSound, TheSpeakerGetsTheDecodedSound)
{
    // As the sample word files hold them: 22050 Hz mono 16-bit.
    const std::string word = Make("word.wav", "-r 22050 -c 1 -b 16", "0.6 sine 300-900 gain -4");
    const Samples source = Decoded("word.wav");
    EXPECT_EQ(Play(word), 600u);
    ASSERT_TRUE(PlayUntil(source.size() / 2));
    // Lets another 300 ms pass after the last expected frame, so that anything played beyond the
    // sound's end would break the comparison.
    host::advance_clock(300);
    EXPECT_EQ(Played(), source);
}

TEST_F(WordSound, DurationsComeFromTheSoundsOwnRate)
{
    struct Case {
        const char* format;
        const char* length;
        uint32_t ms;
    };
    // Lengths are frames x 1000 / rate, rounded down: 33075 at 22050 Hz is 1500 ms, 100 frames are
    // 4.5 and give 4, and a single frame at 11025 Hz gives 0. The last row needs 4,400,000,000
    // before the division, while 32 bits end at 4,294,967,295; wrapped, it would come out as 13129
    // ms.
    const Case cases[] = {
        { "-r 22050 -c 1 -b 16", "33075s", 1500 },
        { "-r 22050 -c 1 -b 16", "100s", 4 },
        { "-r 11025 -c 1 -b 8 -e unsigned-integer", "1s", 0 },
        // Twice as long by the mixer's rate.
        { "-r 44100 -c 2 -b 16", "44100s", 1000 },
        { "-r 8000 -c 1 -b 16", "12000s", 1500 },
        // frames x 1000 is past 32 bits.
        { "-r 8000 -c 1 -b 8 -e unsigned-integer", "4400000s", 550000 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.length);
        const std::string bytes = Make("d.wav", c.format, std::string(c.length) + " sine 440");
        EXPECT_EQ(Measure(bytes), c.ms);
    }
    EXPECT_TRUE(Played().empty()) << "measuring plays nothing";
}

TEST_F(WordSound, ANewWordStopsTheLastButAMeasureDoesNot)
{
    // Four seconds long, so it is certainly still going when the second word starts.
    const std::string first = Make("first.wav", "-r 22050 -c 1 -b 16", "4 sine 440 gain -4");
    const std::string second = Make("second.wav", "-r 22050 -c 1 -b 16", "0.3 sine 660 gain -4");
    EXPECT_EQ(Play(first), 4000u);
    ASSERT_TRUE(PlayUntil(2048));
    EXPECT_EQ(Measure(second), 300u);
    // The first word must still hold channel 0 after the measure.
    EXPECT_TRUE(FSOUND_IsPlaying(0));
    // Taken while the clock stands still, so nothing more of the first word is written before the
    // second starts. The value counts samples of both channels, hence cut / 2 for frames below.
    const size_t cut = Played().size();
    EXPECT_EQ(Play(second), 300u);
    const Samples source = Decoded("second.wav");
    ASSERT_TRUE(PlayUntil(cut / 2 + source.size() / 2));
    // Longer than the whole first word, so a remainder of it still playing would show up as extra
    // samples.
    host::advance_clock(5000);
    Samples all = Played();
    ASSERT_EQ(all.size(), cut + source.size()) << "the first word ends where the second starts";
    EXPECT_TRUE(std::equal(source.begin(), source.end(), all.begin() + static_cast<std::ptrdiff_t>(cut)));
}

TEST_F(WordSound, ASoundThatCannotBePlayedLastsNothing)
{
    // A proper WAV file whose coding the library does not play, unlike the next case, which is no
    // sound file at all.
    std::string adpcm = Make("adpcm.wav", "-r 8000 -c 1 -e ms-adpcm", "0.5 sine 440");
    const std::vector<std::pair<const char*, std::string>> cases = {
        { "ADPCM", adpcm },
        { "not a sound", "just some bytes that are not RIFF" },
        { "empty", "" },
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Play(bytes), 0u);
        EXPECT_EQ(Measure(bytes), 0u);
        EXPECT_FALSE(FSOUND_IsPlaying(0));
    }
    // Gives a sound started by mistake a full second to reach the capture.
    host::advance_clock(1000);
    EXPECT_TRUE(Played().empty());
}

// The sample word files as the build makes them: every word text holds both
// forms, every word's length is its sound's as Python's WAV reader sees it
// through the independent reader, and the first word plays whole.
TEST_F(WordSound, TheSampleWordFilesLastAsTheirSounds)
{
    // Comes before InitProgramFolder, which sets up the folder that GetProgramFolder then returns.
    host::set_program_path(u"\\Program Files\\Lexiphon\\Lexiphon.exe");
    InitProgramFolder();
    std::filesystem::create_directories(platform::host_path(GetProgramFolder()));
    for (const char* name : { "Common Chinese", "Japanese" }) {
        SCOPED_TRACE(name);
        const std::string built = std::string(SV_VOCAB_DATA_DIR) + "/LXPN/" + name + ".xwf";
        const std::u16string path = u"\\My Documents\\LXPN\\" + platform::from_host_utf8(name) + u".xwf";
        std::filesystem::create_directories(std::filesystem::path(platform::host_path(path)).parent_path());
        std::filesystem::copy_file(built, platform::host_path(path), std::filesystem::copy_options::overwrite_existing);
        // Prints two numbers for each word, its length in ms and its frames, or -1 and 0 for a
        // word without a sound. The division with // rounds down as the measured lengths do.
        const std::string script = "import importlib.util, io, sys, wave\n"
                                   "spec = importlib.util.spec_from_file_location('r', sys.argv[1])\n"
                                   "r = importlib.util.module_from_spec(spec); spec.loader.exec_module(r)\n"
                                   "for w in r.read_words(open(sys.argv[2], 'rb').read()):\n"
                                   "    if not w[4]: print(-1, 0); continue\n"
                                   "    f = wave.open(io.BytesIO(bytes.fromhex(w[4])))\n"
                                   "    print(f.getnframes() * 1000 // f.getframerate(), f.getnframes())\n";
        testkit::write_host_file(m_folder.file("durations.py"), script);
        int code = -1;
        std::istringstream expected(testkit::run_program("python3 " + m_folder.file("durations.py") + " '" SV_SOURCE_DIR
                                                             "/vocab/tests/vocab_files.py' '" + built + "'",
                                                         {}, &code));
        // A script that failed would print no words, and the loop below would then check nothing.
        ASSERT_EQ(code, 0);
        ASSERT_NE(OpenWordFile(path.c_str()), nullptr);
        int words = 0;
        long long ms = 0, frames = 0, first_frames = -1;
        while (expected >> ms >> frames) {
            // A marker for words without a sound: loading one must leave the duration untouched,
            // so 0xDEAD is expected back.
            uint32_t duration = 0xDEAD;
            WordRecord* record = LoadWordRecord(words, 0, &duration);
            ASSERT_NE(record, nullptr) << words;
            // Both forms are there, as the windows cut them.
            std::u16string simplified = record->fields[0], traditional = record->fields[0];
            // Both functions cut their buffer in place, so each form gets its own copy of the
            // field. Reading the result through c_str() stops at the new end and leaves out the
            // old tail.
            KeepSimplifiedForm(simplified.data());
            KeepTraditionalForm(traditional.data());
            // The two forms and the one character between them make up the whole field: two forms
            // of 2 characters need a field of 5.
            EXPECT_EQ(std::u16string(simplified.c_str()).size() + 1 + std::u16string(traditional.c_str()).size(),
                      std::u16string(record->fields[0]).size()) << words;
            EXPECT_EQ(CurrentWordHasSound(), ms >= 0 ? 1 : 0) << words;
            EXPECT_EQ(static_cast<long long>(duration), ms >= 0 ? ms : 0xDEAD) << words;
            // Keeps the frame count of word 0 only, for the playback after the loop.
            if (first_frames < 0)
                first_frames = frames;
            ++words;
        }
        EXPECT_EQ(words, GetWordCount());
        // On the second file the capture already holds the first file's word, so the new frames
        // are counted from here.
        const size_t before = Played().size() / 2;
        PlayWord(0);
        ASSERT_TRUE(PlayUntil(before + static_cast<size_t>(first_frames)));
        // Three more seconds must add nothing: the word plays whole and just once.
        host::advance_clock(3000);
        EXPECT_EQ(Played().size() / 2, before + static_cast<size_t>(first_frames));
    }
    ClearWordFiles();
}

}
