// The conversion: the gain stage and its fraction test, the bit-rate rule, a WAV piece made
// into a ringtone as outside decoders see it, and every way a conversion can fail or be
// cancelled leaving an existing file of the name as it was and nothing else behind.
#include "platform/testkit/DeviceState.h"
#include "platform/testkit/ui.h"
#include "ringtone/FormConverting.h"
#include "ringtone/FormReport.h"
#include "ringtone/FormSave.h"
#include "ringtone/MakeRingtone.h"
#include "ringtone/SimpleProcessor.h"
#include "ringtone/tests/ModalSteps.h"
#include "ringtone/tests/RingtoneFiles.h"
#include "ringtone/tests/SaveFlowTest.h"
#include "skin/ControlEdit.h"

#include "audio/FileReader.h"
#include "audio/PlayChain.h"
#include "platform/core/files.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

using rtest::ModalSteps;
using Names = std::vector<std::string>;

namespace {

audio::PCMData block_of(int channels, int bits, const std::vector<int>& samples, int rate = 44100)
{
    audio::PCMData block;
    block.channels = channels;
    block.bits = bits;
    block.rate = rate;
    const int width = (bits + 7) / 8;
    block.data = liba::SharedBuffer(int(samples.size()) * width);
    uint8_t* to = block.data.writable_data();
    for (size_t i = 0; i < samples.size(); ++i)
        for (int b = 0; b < width; ++b)
            to[i * width + b] = uint8_t(unsigned(samples[i]) >> (8 * b));
    return block;
}

std::vector<int> samples_of(const audio::PCMData& block)
{
    std::vector<int> out;
    for (int i = 0; i + 1 < block.data.size(); i += 2)
        out.push_back(int16_t(uint16_t(block.data.data()[i] | block.data.data()[i + 1] << 8)));
    return out;
}

}

TEST(GainStage, PeakGainAndMixDownOfTheLoudestFrame)
{
    struct Case {
        const char* what;
        int channels, bits;
        std::vector<int> frame; // the loudest frame, in the block's own coding
        int peak_n, peak_d, gain_n, gain_d;
        int sample; // what the frame becomes in the second pass
    };
    const Case cases[] = {
        { "stereo at half scale is raised to 3/4", 2, 16, { 16384, 16384 }, 32768, 65534, 3 * 65534, 4 * 32768, 32767 * 3 / 4 },
        { "a mix above 3/4 keeps its level", 2, 16, { 30000, 29999 }, 59999, 65534, 0, 0, 29999 },
        { "just above 3/4 gets no gain", 1, 16, { 24576 }, 24576, 32767, 0, 0, 24576 },
        { "silence gets no gain", 2, 16, { 0, 0 }, 0, 0, 0, 0, 0 },
        { "8-bit samples count from 128", 1, 8, { 192 }, 16384, 32767, 3 * 32767, 4 * 16384, 24575 },
        { "a negative peak", 1, 16, { -16384 }, -16384, -32768, 3 * -32768, 4 * -16384, -24576 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int> samples(size_t(c.channels), c.bits == 8 ? 128 : 0);
        samples.insert(samples.end(), c.frame.begin(), c.frame.end());
        const audio::PCMData block = block_of(c.channels, c.bits, samples, 22050);
        SimpleProcessor stage;
        stage.process(block);
        EXPECT_EQ(stage.peak_numerator, c.peak_n);
        EXPECT_EQ(stage.peak_denominator, c.peak_d);
        stage.set_gain_from_peak();
        EXPECT_EQ(stage.gain_numerator, c.gain_n);
        EXPECT_EQ(stage.gain_denominator, c.gain_d);
        const audio::PCMData out = stage.process(block);
        EXPECT_EQ(out.channels, 1);
        EXPECT_EQ(out.bits, 16);
        EXPECT_EQ(out.rate, 22050);
        EXPECT_EQ(samples_of(out), (std::vector<int> { 0, c.sample }));
    }
}

TEST(GainStage, BlocksItCannotMixPassUnchanged)
{
    const audio::PCMData cases[] = {
        block_of(2, 24, { 1, 2, 3, 4 }),
        block_of(0, 16, { 1, 2 }),
        block_of(1, 16, {}),
        block_of(4, 16, { 1, 2 }), // less than one frame
    };
    for (const audio::PCMData& block : cases) {
        SimpleProcessor stage;
        const audio::PCMData out = stage.process(block);
        EXPECT_EQ(out.data.data(), block.data.data());
        EXPECT_EQ(out.data.size(), block.data.size());
        EXPECT_EQ(out.channels, block.channels);
        EXPECT_EQ(out.bits, block.bits);
        EXPECT_EQ(stage.peak_denominator, 0);
    }
}

TEST(GainStage, FractionComparison)
{
    struct Case {
        int a, b, c, d;
        bool greater;
    };
    const Case cases[] = {
        { 2, 3, 1, 3, true }, { 1, 3, 1, 3, false },                        // same positive denominator
        { 1, -3, 2, -3, true }, { 2, -3, 1, -3, false },                    // same negative denominator
        { 5, 0, 3, 0, false },                                              // both without value
        { 1, 0, 5, 7, true }, { -1, 0, -5, 7, false },                      // left without value: its sign
        { 0, 0, -1, 2, true }, { 0, 0, 1, 2, false }, { 0, 0, 0, 2, false }, // left counts as 0
        { 3, 4, 1, 0, false },                                              // right without value
        { 3, 4, 0, 0, true }, { -3, 4, 0, 0, false }, { 0, 4, 0, 0, false }, // right counts as 0
        { 3, 4, 2, 3, true }, { 2, 3, 3, 4, false },                        // cross products
        { -3, -4, 2, 3, true }, { 3, -4, 2, 3, false },                     // signs of the denominators
        { 3, 4, 32768, 65534, true },                                       // the gain decision above
        { 2147483647, 2147483646, 2147483646, 2147483645, false },           // 64-bit products
        { 2147483646, 2147483645, 2147483647, 2147483646, true },
    };
    for (const Case& c : cases)
        EXPECT_EQ(is_fraction_greater(c.a, c.b, c.c, c.d), c.greater) << c.a << "/" << c.b << " > " << c.c << "/" << c.d;
}

TEST(GainStage, TargetBitrateRule)
{
    struct Case {
        const char16_t* format;
        int channels, bitrate, rate, bits;
        int target;
    };
    const Case cases[] = {
        { u"mp3", 2, 128000, 44100, 16, 64000 }, { u"mp3", 2, 112000, 44100, 16, 32000 },
        { u"mp3", 1, 80000, 44100, 16, 64000 },  { u"mp3", 1, 64000, 44100, 16, 32000 },
        { u"PCM", 2, 1411200, 44100, 16, 64000 }, { u"PCM", 2, 705600, 22050, 16, 32000 },
        { u"PCM", 2, 705600, 44100, 8, 32000 },   { u"Vorbis", 2, 64000, 48000, 16, 64000 },
        { u"ADPCM", 1, 89000, 22050, 16, 32000 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormConverting::target_bitrate_for(c.format, c.channels, c.bitrate, c.rate, c.bits), c.target)
            << c.channels << " channels at " << c.bitrate;
}

namespace {

// A conversion that holds its worker after the first chunk of one pass until Cancel.
class HeldConversion : public FormConverting {
public:
    HeldConversion(skinner::Form* parent, skinner::Properties* skin, const std::u16string& source,
                   const std::u16string& output, int start, int end, int hold_pass)
        : FormConverting(parent, skin, source, output, start, end)
        , hold_pass(hold_pass)
    {
    }
    // run calls on_chunk of this class: stop it while the class is still whole.
    ~HeldConversion() override
    {
        request_stop();
        join();
    }

    const int hold_pass;
    std::atomic<bool> held { false };

protected:
    void on_chunk(int pass) override
    {
        if (pass != hold_pass || held.load())
            return;
        held.store(true);
        held.notify_all();
        while (!stop_requested())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
};

class ConvertTest : public rtest::SaveFlowTest {
protected:
    // Three seconds of stereo sine at half scale, 44100 Hz, 16 bits.
    std::u16string tone()
    {
        const std::u16string path = u"\\My Documents\\Tone.wav";
        rtest::make_sound(path, "-r 44100 -c 2 -b 16 -e signed-integer", "3 sine 440 vol 0.5");
        return path;
    }
    static constexpr int bytes_per_second = 44100 * 4;
};

}

TEST_F(ConvertTest, AWavPieceBecomesAMonoConstantRateMp3AtThreeQuartersScale)
{
    const std::u16string source = tone();
    ModalSteps steps;
    std::u16string proposed;
    steps.on<FormSave>([&](FormSave& form) {
        proposed = form.entered_name();
        ModalSteps::click(form, u"btnOk");
    });
    steps.on<FormConverting>([&](FormConverting& form) {
        EXPECT_EQ(form.target_bitrate(), 64000);
        finish(form);
    });
    const std::u16string made = make_ringtone_file(*m_parent, *m_skin, source, bytes_per_second / 2,
                                                   bytes_per_second * 5 / 2, false);
    EXPECT_EQ(proposed, u"Tone_001");
    EXPECT_EQ(made, u"\\Windows\\Rings/Tone_001.mp3");
    EXPECT_EQ(rtest::list_folder(rings()), (Names { "Tone_001.mp3" }));

    auto mp3 = rtest::check_mp3(made);
    EXPECT_EQ(mp3["ffmpeg_errors"], "0");
    EXPECT_EQ(mp3["mpg123_ok"], "1");
    EXPECT_EQ(mp3["modes"], "3"); // single channel
    EXPECT_EQ(mp3["bitrates"], "64");
    EXPECT_EQ(mp3["rate"], "44100");
    const int piece = 2 * 44100;
    // The decoder also gives the coder's delay and the padding of the last frame: the sound
    // itself is the piece.
    EXPECT_NEAR(std::stoi(mp3["sounding"]), piece, 2 * 1152);
    EXPECT_GE(std::stoi(mp3["samples"]), piece);
    EXPECT_LE(std::stoi(mp3["samples"]), piece + 3 * 1152);
    EXPECT_NEAR(std::stoi(mp3["peak"]), 32767 * 3 / 4, 32767 * 6 / 100);
}

namespace {

double g_free_space = 0;

}

// The expected size is the piece's duration at the target bit rate, the duration
// reckoned in the reader's own units: bytes, whole blocks or frames.
TEST_F(ConvertTest, TheFreeSpaceTestTakesThePieceAsADuration)
{
    struct Case {
        const char* file;
        const char* format;
        int units;      // of two seconds
        int target;     // bit/s
    };
    const Case cases[] = {
        { "pcm.wav", "-r 22050 -c 1 -b 16", 2 * 44100, 32000 },
        { "adpcm.wav", "-r 22050 -c 1 -e ms-adpcm", 2 * 22050 / 1012, 32000 },
        { "gsm.wav", "-r 8000 -c 1 -e gsm-full-rate", 2 * 8000 / 320, 32000 },
        { "vorbis.ogg", "-r 44100 -c 2", 2 * 44100, 64000 },
    };
    FormConverting::set_free_space_query([](const std::u16string&) { return g_free_space; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::u16string source = u"\\My Documents\\" + std::u16string(c.file, c.file + std::strlen(c.file));
        rtest::make_sound(source, c.format, "3 sine 440");
        FormConverting form(m_parent.get(), m_skin.get(), source, rings() + u"/Out.mp3", 0, c.units);
        ASSERT_EQ(form.target_bitrate(), c.target);
        // Two seconds less what the units round off (a block is 46 or 40 ms here).
        std::unique_ptr<audio::PlayChain> chain = audio::PlayChain::create(source);
        const double seconds = chain->get_reader()->position_to_time(c.units);
        EXPECT_NEAR(seconds, 2.0, 0.05);
        const double expected = seconds * c.target / 8;
        g_free_space = expected * 1.01;
        EXPECT_TRUE(form.has_free_space());
        g_free_space = expected * 0.99;
        EXPECT_FALSE(form.has_free_space());
    }
}

TEST_F(ConvertTest, CancelKeepsTheFileOfThatNameAndLeavesNothingElse)
{
    const std::u16string source = tone();
    const std::u16string output = rings() + u"/Keep.mp3";
    for (int pass : { 1, 2 }) {
        SCOPED_TRACE(pass);
        rtest::write_text(output, "the ringtone made before");
        ModalSteps steps;
        std::u16string status;
        steps.on<HeldConversion>([&](HeldConversion& form) {
            form.held.wait(false);
            testkit::advance(100);
            status = form.status_text();
            ModalSteps::click(form, u"btnCancel");
        });
        HeldConversion form(m_parent.get(), m_skin.get(), source, output, 0, bytes_per_second * 2, pass);
        EXPECT_EQ(form.execute(), FormConverting::CANCELLED);
        EXPECT_FALSE(form.converted());
        EXPECT_EQ(status, m_skin->translate(pass == 1 ? u"Converting1" : u"Converting2"));
        EXPECT_EQ(rtest::read_text(output), "the ringtone made before");
        EXPECT_EQ(rtest::list_folder(rings()), (Names { "Keep.mp3" }));
    }
}

// Cancel pressed after the worker put the new file in place, before the form's next
// tick: the conversion finished, and an Assign goes on with the file.
TEST_F(ConvertTest, ACancelAfterTheWorkerFinishedIsTooLate)
{
    const std::u16string source = tone();
    const std::u16string output = rings() + u"/Keep.mp3";
    rtest::write_text(output, "the ringtone made before");
    ModalSteps steps;
    steps.on<FormSave>([&](FormSave& form) {
        static_cast<skinner::ControlEdit*>(form.find_control(u"edtName"))->set_text(u"Keep");
        ModalSteps::click(form, u"btnOk");
    });
    bool converted = false;
    steps.on<FormConverting>([&](FormConverting& form) {
        // Real time only: the clock stands, so no tick closes the form first.
        while (form.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        converted = form.converted();
        ModalSteps::click(form, u"btnCancel");
    });
    const std::u16string made = make_ringtone_file(*m_parent, *m_skin, source, 0, bytes_per_second, true);
    EXPECT_TRUE(converted);
    EXPECT_EQ(made, output);
    EXPECT_NE(rtest::read_text(output), "the ringtone made before");
    EXPECT_EQ(rtest::check_mp3(output)["ffmpeg_errors"], "0");
    EXPECT_EQ(rtest::list_folder(rings()), (Names { "Keep.mp3" }));
}

namespace {

// "\Windows\Rings/", the name, ".mp3" and the conversion's ".~part": 259 units, one
// less than the device's MAX_PATH.
const std::u16string kLongestName(259 - 15 - 4 - 6, u'x');
// 81 characters of three bytes and the ten of ".mp3.~part": 253 bytes, what the host's
// file system takes.
const std::u16string kLongestHostName(81, u'\u306e');

}

// Names right at the file system's limits are made; one more character is refused
// before the conversion (in the failure table below).
TEST_F(ConvertTest, TheLongestNamesTheFileSystemTakesAreMade)
{
    const std::u16string source = tone();
    for (const std::u16string& name : { kLongestName, kLongestHostName }) {
        ModalSteps steps;
        steps.on<FormSave>([&](FormSave& form) {
            static_cast<skinner::ControlEdit*>(form.find_control(u"edtName"))->set_text(name);
            ModalSteps::click(form, u"btnOk");
        });
        steps.on<FormConverting>([&](FormConverting& form) { finish(form); });
        const std::u16string made = make_ringtone_file(*m_parent, *m_skin, source, 0, bytes_per_second / 2, false);
        EXPECT_EQ(made, rings() + u"/" + name + u".mp3");
        EXPECT_EQ(rtest::check_mp3(made)["ffmpeg_errors"], "0");
    }
}

// An unpaired surrogate in the name: the file takes U+FFFD in its place, and so does the
// path returned (which an Assign stores), so that the path names the file.
TEST_F(ConvertTest, AnUnpairedSurrogateIsStoredAsTheFileSystemHoldsIt)
{
    const std::u16string source = tone();
    ModalSteps steps;
    steps.on<FormSave>([&](FormSave& form) {
        static_cast<skinner::ControlEdit*>(form.find_control(u"edtName"))->set_text(u"Ring\xD800tone");
        ModalSteps::click(form, u"btnOk");
    });
    steps.on<FormConverting>([&](FormConverting& form) { finish(form); });
    const std::u16string made = make_ringtone_file(*m_parent, *m_skin, source, 0, bytes_per_second / 2, true);
    EXPECT_EQ(made, rings() + u"/Ring\uFFFDtone.mp3");
    EXPECT_EQ(rtest::list_folder(rings()), (Names { "Ring\xEF\xBF\xBDtone.mp3" }));
    WIN32_FIND_DATAW found {};
    HANDLE search = FindFirstFileW(made.c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_EQ(std::u16string(found.cFileName), u"Ring\uFFFDtone.mp3") << "the listing gives the same name";
    FindClose(search);
}

TEST_F(ConvertTest, AFailedConversionIsReportedAndKeepsTheFileOfThatName)
{
    enum Trouble { NO_SPACE, NO_READER, SOURCE_IS_OUTPUT, NAME_WITH_SEPARATOR, NAME_WITH_DOTS, NAME_TOO_LONG,
                   NAME_TOO_LONG_FOR_THE_HOST, FULL_STORAGE, EMPTY_PIECE };
    struct Case {
        const char* what;
        Trouble trouble;
        bool converts; // the conversion form runs
    };
    const Case cases[] = {
        { "no free space", NO_SPACE, false },
        { "no reader for the source", NO_READER, true },
        { "the source is the output", SOURCE_IS_OUTPUT, true },
        { "a separator in the name", NAME_WITH_SEPARATOR, false },
        { "a name that leads up", NAME_WITH_DOTS, false },
        // One unit more than the longest path (the temporary file beside the output
        // included), or 256 bytes of UTF-8 in one name.
        { "a name too long for the device", NAME_TOO_LONG, false },
        { "a name too long for the host", NAME_TOO_LONG_FOR_THE_HOST, false },
        { "the storage fills up", FULL_STORAGE, true },
        { "a piece that ends where it starts", EMPTY_PIECE, true },
    };
    const std::u16string tone_source = tone();
    const std::u16string kept = rings() + u"\\Keep.mp3";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rtest::make_sound(kept, "-r 8000 -c 1 -b 16 -t wav", "0.2 sine 300");
        const std::string before = rtest::read_text(kept);
        std::u16string source = tone_source;
        std::u16string name = u"Keep";
        int end = bytes_per_second;
        if (c.trouble == NO_SPACE)
            FormConverting::set_free_space_query([](const std::u16string&) { return 0.0; });
        if (c.trouble == NO_READER) {
            source = u"\\My Documents\\notes.mp3";
            rtest::write_text(source, "not a sound at all");
        }
        if (c.trouble == SOURCE_IS_OUTPUT)
            source = kept;
        if (c.trouble == NAME_WITH_SEPARATOR)
            name = u"..\\..\\My Documents\\Keep";
        if (c.trouble == NAME_WITH_DOTS)
            name = u"..";
        if (c.trouble == NAME_TOO_LONG)
            name = kLongestName + u"x";
        if (c.trouble == NAME_TOO_LONG_FOR_THE_HOST)
            name = kLongestHostName + u"\u306e";
        if (c.trouble == EMPTY_PIECE)
            end = 0;

        ModalSteps steps;
        std::u16string report;
        steps.on<FormSave>([&](FormSave& form) {
            static_cast<skinner::ControlEdit*>(form.find_control(u"edtName"))->set_text(name);
            ModalSteps::click(form, u"btnOk");
        });
        if (c.converts)
            steps.on<FormConverting>([&](FormConverting& form) { finish(form); });
        steps.on<FormReport>([&](FormReport& form) {
            report = form.message();
            ModalSteps::click(form, u"btnOk");
        });
        std::u16string made = u"not run";
        auto save = [&] { made = make_ringtone_file(*m_parent, *m_skin, source, 0, end, true); };
        if (c.trouble == FULL_STORAGE)
            testkit::with_file_size_limit(3000, save);
        else
            save();
        FormConverting::set_free_space_query(nullptr);

        EXPECT_EQ(made, u"");
        EXPECT_EQ(report, m_skin->translate(u"Can't_make_ringtone"));
        EXPECT_EQ(rtest::read_text(kept), before);
        EXPECT_EQ(rtest::list_folder(rings()), (Names { "Keep.mp3" }));
        EXPECT_EQ(rtest::read_text(u"\\My Documents\\Keep.mp3"), "<missing>");
    }
}
