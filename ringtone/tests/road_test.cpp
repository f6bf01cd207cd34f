// The whole road of the ringtone maker, headless and on the test clock, as a
// person walks it: the program starts, a folder is opened, a song chosen and
// previewed, the start and the end marked while it plays, the piece saved
// under an edited name, then assigned under a second name (which sets the ring
// tone and ends the program). The two files are then checked by outside
// decoders and the settings file by xmllint. One table of source formats; then
// every sample sound shipped in the device folder, saved once each.
#include "ringtone/FormConverting.h"
#include "ringtone/FormReport.h"
#include "ringtone/FormSave.h"
#include "ringtone/tests/AppTestSupport.h"
#include "ringtone/tests/RingtoneFiles.h"
#include "ringtone/tests/RingtoneTestSupport.h"

#include "audio/EncoderMP3.h"
#include "audio/FileReader.h"
#include "audio/FileWriterMP3.h"
#include "audio/PlayChain.h"
#include "base/Paths.h"
#include "base/Registry.h"
#include "skin/ControlButtonBase.h"
#include "skin/ControlEdit.h"

#include "platform/audio/AudioSink.h"
#include "platform/core/files.h"
#include "platform/core/wtext.h"
#include "platform/host/Clock.h"
#include "platform/host/Input.h"
#include "platform/testkit/HostFiles.h"
#include "platform/testkit/StepScript.h"
#include "platform/testkit/TestClock.h"
#include "platform/testkit/UiTest.h"
#include "platform/testkit/ui.h"
#include "platform/user/input.h"
#include "platform/user/windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// The folder the road opens, and where a Pocket PC keeps its ringtones.
constexpr char16_t kSongs[] = u"\\My Documents\\Road";
constexpr char16_t kRings[] = u"\\Windows\\Rings";
constexpr char16_t kRingToneKey[] = u"HKEY_CURRENT_USER\\ControlPanel\\Sounds\\RingTone0";

struct Source {
    const char* file;
    // How the source was made from the sox tone (a shell line; $in and $out).
    const char* tool;
    // Reader units per second of sound (bytes, frames or blocks; 0: from the source's bit rate).
    double units_per_second;
    int ringtone_kbps;
    // How many frames longer than the marked piece the decoded file may be.
    int slack_frames { 2 };
    // How far the decoded peak may lie from three quarters (the encoder's noise on a noisy source).
    double peak_slack { 0.04 };
};

void PrintTo(const Source& s, std::ostream* out) { *out << s.file; }

// 4 s of a 440 Hz tone at half of full scale in both channels: the gain stage
// raises the mono mix to three quarters.
void make_tone(const std::u16string& device_path, const char* format)
{
    rtest::make_sound(device_path, format, "4 sine 440 gain -6.02");
}

// The MP3 source comes from the program's own encoder, as tools/mp3-encode makes it.
void encode_mp3(const std::u16string& from, const std::u16string& to, int bitrate)
{
    std::unique_ptr<audio::PlayChain> chain = audio::PlayChain::create(from);
    ASSERT_NE(chain, nullptr);
    audio::EncoderMP3 encoder(bitrate);
    {
        audio::FileWriterMP3 writer(to, false);
        encoder.connect(&writer);
        chain->get_pcm_provider()->connect(&encoder);
        while (chain->get_reader()->push(1 << 16)) {
        }
        chain->get_pcm_provider()->connect(nullptr);
        EXPECT_GT(encoder.flush(), 0);
        encoder.connect(nullptr);
    }
}

void make_source(const Source& s, const std::u16string& device_path)
{
    const std::string tool = s.tool;
    if (tool == "sox") {
        make_tone(device_path, "-r 44100 -c 2 -b 16");
        return;
    }
    if (tool == "sox-8bit") {
        make_tone(device_path, "-r 44100 -c 1 -b 8");
        return;
    }
    if (tool == "sox-adpcm") {
        make_tone(device_path, "-r 44100 -c 2 -e ms-adpcm");
        return;
    }
    if (tool == "sox-adpcm-mono") {
        make_tone(device_path, "-r 22050 -c 1 -e ms-adpcm");
        return;
    }
    if (tool == "sox-gsm") {
        make_tone(device_path, "-r 8000 -c 1 -e gsm-full-rate");
        return;
    }
    const std::u16string wav = device_path + u".wav";
    make_tone(wav, "-r 44100 -c 2 -b 16");
    const std::string in = platform::host_path(wav), out = platform::host_path(device_path);
    if (tool == "encoder") {
        encode_mp3(wav, device_path, 128000);
    } else {
        std::string command = tool == "oggenc" ? "oggenc -Q -q 4 -o '" + out + "' '" + in + "'"
                                               : "mpcenc --silent --overwrite --standard '" + in + "' '" + out + "'";
        ASSERT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << command;
    }
    std::filesystem::remove(in);
}

// What ffprobe reads of an MP3 file: its stream and the size of every frame.
struct Probe {
    int rate { 0 };
    int channels { 0 };
    int bitrate { 0 };
    int packets { 0 };
    std::set<int> sizes;
};

Probe probe_mp3(const std::string& path)
{
    Probe p;
    int code = -1;
    std::istringstream stream(testkit::run_program("ffprobe -v error -select_streams a:0 -show_entries "
                                                   "stream=channels,sample_rate,bit_rate -of default=nw=1 '" + path + "'",
                                                   "", &code));
    EXPECT_EQ(code, 0);
    for (std::string line; std::getline(stream, line);) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        const int value = std::atoi(line.c_str() + eq + 1);
        const std::string key = line.substr(0, eq);
        (key == "sample_rate" ? p.rate : key == "channels" ? p.channels : p.bitrate) = value;
    }
    std::istringstream packets(testkit::run_program(
        "ffprobe -v error -select_streams a:0 -show_entries packet=size -of csv=p=0 '" + path + "'", "", &code));
    EXPECT_EQ(code, 0);
    for (std::string line; std::getline(packets, line);)
        if (!line.empty()) {
            p.sizes.insert(std::atoi(line.c_str()));
            ++p.packets;
        }
    return p;
}

// The installed program on the test clock, its sound to the virtual device, no
// songs, ringtones or settings yet.
class Walk : public testkit::UiTest {
protected:
    void SetUp() override
    {
        testkit::UiTest::SetUp();
        m_clock = std::make_unique<testkit::TestClock>();
        platform::set_audio_sink(platform::AudioSinkKind::Virtual);
        rtest::install_program();
        // The device folder lives as long as the process: each road starts as a first start.
        for (const std::u16string& left : { std::u16string(kSongs), std::u16string(kRings), rtest::settings_device_path() })
            std::filesystem::remove_all(platform::host_path(left));
        ASSERT_TRUE(os::write_registry_string(kRingToneKey, u"Sound", u"none yet"));
    }
    void TearDown() override
    {
        platform::reset_audio_sink();
        m_clock.reset();
        testkit::UiTest::TearDown();
    }

    std::unique_ptr<testkit::TestClock> m_clock;
};

class Road : public Walk, public ::testing::WithParamInterface<Source> {
protected:
    void SetUp() override
    {
        Walk::SetUp();
        m_song = std::u16string(kSongs) + u"\\" + platform::from_host_utf8(GetParam().file);
        make_source(GetParam(), m_song);
    }

    std::u16string m_song;
};

// Lets ms of the clock pass in steps the player keeps up with, firing the form's
// timers: after each, the player and the device have done what the clock allows.
void play_for(int ms)
{
    for (int t = 0; t < ms; t += 50) {
        testkit::advance(50);
        ASSERT_TRUE(testkit::wait_until_waiting());
    }
}

// The row of that name in the file list, as a person finds it, opened as Enter opens it.
void open_row(ControlFiles& files, const std::u16string& name)
{
    for (int row = 0; row < files.item_count(); ++row) {
        if (files.item_at(row).display_name == name) {
            files.select_path(files.item_at(row).path);
            EXPECT_TRUE(files.on_key_down(skinner::KEY_ENTER));
            return;
        }
    }
    ADD_FAILURE() << "no row " << platform::to_host_utf8(name) << " in " << platform::to_host_utf8(files.current_folder());
}

void click(skinner::Container& container, const std::u16string& id)
{
    auto* button = dynamic_cast<skinner::ControlButtonBase*>(container.find_control(id));
    ASSERT_NE(button, nullptr) << platform::to_host_utf8(id);
    EXPECT_TRUE(button->click());
}

// Runs the step once the condition holds (looking again, in the running loop, until then).
void when(testkit::StepScript& script, std::function<bool()> condition, std::function<void()> step, int tries = 20000)
{
    script.post([&script, condition, step, tries] {
        if (condition()) {
            step();
            return;
        }
        if (tries == 0) {
            ADD_FAILURE() << "a step waited in vain";
            step();
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        when(script, condition, step, tries - 1);
    });
}

template<class F>
F* modal_form()
{
    auto* form = dynamic_cast<F*>(skinner::Form::current_modal_form());
    return form && form->in_modal_run() ? form : nullptr;
}

// The name form: the proposal is read and replaced whole by typing, then OK;
// the conversion runs to its end and its form closes itself.
void name_the_ringtone(testkit::StepScript& script, std::u16string& proposed, const std::u16string& name)
{
    when(script, [] { return modal_form<FormSave>() != nullptr; }, [&script, &proposed, name] {
        FormSave& form = *modal_form<FormSave>();
        proposed = form.entered_name();
        // Left for the running modal loop to deliver (on a Pocket PC the form's
        // own loop hands each to the focused control).
        testkit::inject_text(name);
        when(script, [&form, name] { return form.entered_name() == name; }, [&script, &form, name] {
            EXPECT_EQ(form.entered_name(), name) << "the proposal was selected whole, so typing replaced it";
            when(script, [] { return modal_form<FormConverting>() != nullptr; }, [&script] {
                FormConverting& converting = *modal_form<FormConverting>();
                // Real time: the worker runs on its own; only the form's timer waits for the clock.
                ASSERT_TRUE(rtest::eventually([&] { return !converting.is_running(); }));
                EXPECT_TRUE(rtest::advance_until([&] { return !IsWindowVisible(converting.hwnd()); }));
                EXPECT_TRUE(converting.converted());
                if (!converting.converted()) {
                    // The report of the failure comes next: read, and closed as a person would.
                    when(script, [] { return modal_form<FormReport>() != nullptr; }, [] {
                        FormReport& report = *modal_form<FormReport>();
                        ADD_FAILURE() << "reported: " << platform::to_host_utf8(report.message());
                        click(report, u"btnOk");
                    });
                }
            });
            click(form, u"btnOk");
        });
    });
}

TEST_P(Road, FromTheSongToTheRingTone)
{
    struct Seen {
        int start { -1 }, end { -1 };
        int length { 0 }, bitrate { 0 }, rate { 0 };
        std::u16string saved_proposal, assigned_proposal;
        bool assign_closed { false };
    } seen;

    int result = rtest::run_program(u"", [&](FormMain& form) {
        ControlFiles& files = form.panel_file().files();
        EXPECT_TRUE(files.is_at_root()) << "first start: the root";
        open_row(files, u"My Documents");
        open_row(files, u"Road");
        EXPECT_EQ(os::remove_trailing_separator(files.current_folder()), kSongs);

        // Select: the start panel, and the preview a second later.
        open_row(files, platform::from_host_utf8(GetParam().file));
        ASSERT_EQ(form.visible_panel(), &form.panel_start());
        ASSERT_NE(form.preview_timer(), 0);
        EXPECT_EQ(form.current_chain(), nullptr);
        play_for(1000);
        ASSERT_NE(form.current_chain(), nullptr) << "the preview plays";
        EXPECT_TRUE(form.panel_save().play().is_checked());
        seen.length = form.current_chain()->get_reader()->get_length();
        seen.bitrate = form.current_chain()->get_reader()->get_bitrate();
        seen.rate = form.current_chain()->get_reader()->get_sample_rate();

        play_for(1000);
        click(*form.panel_start().inner_container(), u"btnStart");
        EXPECT_EQ(form.visible_panel(), &form.panel_finish());
        play_for(1500);
        click(*form.panel_finish().inner_container(), u"btnFinish");
        ASSERT_EQ(form.visible_panel(), &form.panel_save());
        EXPECT_EQ(form.current_chain(), nullptr) << "Finish stops playback";
        seen.start = form.start_mark();
        seen.end = form.end_mark();

        testkit::StepScript steps;
        name_the_ringtone(steps, seen.saved_proposal, u"Road saved");
        click(*form.panel_save().inner_container(), u"btnSave");
        EXPECT_EQ(form.visible_panel(), &form.panel_save()) << "saving keeps the program open";
        EXPECT_TRUE(form.in_modal_run());

        name_the_ringtone(steps, seen.assigned_proposal, u"Road assigned");
        click(*form.panel_save().inner_container(), u"btnAssign");
        seen.assign_closed = !IsWindowVisible(form.hwnd());
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(seen.assign_closed) << "a successful Assign ends the program";

    // The marked piece: about 1 s to 2.5 s of the song as heard.
    ASSERT_GT(seen.rate, 0);
    const double units_per_second = GetParam().units_per_second ? GetParam().units_per_second : seen.bitrate / 8.0;
    const double piece_seconds = (seen.end - seen.start) / units_per_second;
    EXPECT_NEAR(seen.start / units_per_second, 1.0, 0.1);
    EXPECT_NEAR(piece_seconds, 1.5, 0.1) << "marks " << seen.start << " to " << seen.end;

    // Both proposals are the song's title numbered from 001; the typed names were used.
    const std::string file = GetParam().file;
    const std::u16string title = platform::from_host_utf8(file.substr(0, file.find('.')));
    EXPECT_EQ(seen.saved_proposal, title + u"_001");
    EXPECT_EQ(seen.assigned_proposal, title + u"_001");
    EXPECT_EQ(rtest::list_folder(kRings), (std::vector<std::string> { "Road assigned.mp3", "Road saved.mp3" }));

    std::u16string ring_tone;
    ASSERT_TRUE(os::read_registry_string(kRingToneKey, u"Sound", ring_tone));
    EXPECT_EQ(ring_tone, std::u16string(kRings) + u"/Road assigned.mp3");

    for (const char16_t* name : { u"Road saved.mp3", u"Road assigned.mp3" }) {
        SCOPED_TRACE(platform::to_host_utf8(name));
        const std::u16string file = std::u16string(kRings) + u"\\" + name;
        const Probe probe = probe_mp3(platform::host_path(file));
        EXPECT_GT(probe.packets, 10);
        EXPECT_EQ(probe.channels, 1) << "mono";
        EXPECT_EQ(probe.bitrate, GetParam().ringtone_kbps * 1000);
        ASSERT_FALSE(probe.sizes.empty());
        EXPECT_LE(*probe.sizes.rbegin() - *probe.sizes.begin(), 1) << "every frame of one size but its padding byte: constant bit rate";
        auto mp3 = rtest::check_mp3(file);
        EXPECT_EQ(mp3["ffmpeg_errors"], "0");
        EXPECT_EQ(mp3["mpg123_ok"], "1");
        ASSERT_GT(probe.rate, 0);
        // MPEG-1 frames hold 1152 samples, those of the lower rates 576.
        const double frame = probe.rate >= 32000 ? 1152 : 576;
        EXPECT_NEAR(std::atof(mp3["samples"].c_str()), piece_seconds * probe.rate, GetParam().slack_frames * frame)
            << "the marked piece";
        EXPECT_NEAR(std::atof(mp3["peak"].c_str()) / 32767.0, 0.75, GetParam().peak_slack) << "raised to three quarters";
    }

    const std::string settings = rtest::settings_host_path();
    int code = -1;
    std::string lint = testkit::run_program("xmllint --noout '" + settings + "' 2>&1", "", &code);
    EXPECT_EQ(code, 0) << lint;
    EXPECT_EQ(rtest::xpath(settings, "string(/Settings/General/@Language)"), "%app_path%/English.lng");
    EXPECT_EQ(rtest::xpath(settings, "string(/Settings/Filelist/@CurrentFolder)"), platform::to_host_utf8(kSongs));
    EXPECT_EQ(rtest::xpath(settings, "string(/Settings/Filelist/@SelectedPath)"), platform::to_host_utf8(m_song));
}

INSTANTIATE_TEST_SUITE_P(Sources, Road,
                         ::testing::Values(Source { "Road.wav", "sox", 176400, 64 },
                                           Source { "Road.mp3", "encoder", 0, 64 },
                                           Source { "Road.ogg", "oggenc", 44100, 64 },
                                           Source { "Road.mpc", "mpcenc", 44100, 64, 2 },
                                           // 32 kbit/s comes out at 22050 Hz in frames of 576 samples: the encoder's
                                           // start-up delay and the decoder's lead (1105 samples) already fill two.
                                           Source { "Mono.wav", "sox-8bit", 44100, 32, 4 },
                                           // Whole blocks of 2036, 1012 and 320 frames; the coding noise of
                                           // MS ADPCM lets the encoder's decoded peaks overshoot by up to a tenth.
                                           Source { "ADPCM.wav", "sox-adpcm", 44100.0 / 2036, 64, 2, 0.1 },
                                           Source { "ADPCMMono.wav", "sox-adpcm-mono", 22050.0 / 1012, 32, 4, 0.1 },
                                           Source { "GSM.wav", "sox-gsm", 8000.0 / 320, 32, 4 }),
                         [](const auto& info) {
                             std::string name = info.param.file;
                             name[name.find('.')] = '_';
                             return name;
                         });


// Every sound of the sample folders of the device folder the build makes for
// people, relative to it (the programs' own sounds are not ringtone sources).
std::vector<std::string> sample_sounds()
{
    std::vector<std::string> sounds;
    for (const char* folder : { "My Documents/Ringtone sources", "Storage Card/Music" })
        for (const auto& entry : std::filesystem::recursive_directory_iterator(std::filesystem::path(SV_DEVICE_DIR) / folder)) {
            const std::string ext = entry.path().extension().string();
            if (entry.is_regular_file() && (ext == ".wav" || ext == ".mp3" || ext == ".ogg" || ext == ".mpc"))
                sounds.push_back(entry.path().lexically_relative(SV_DEVICE_DIR).string());
        }
    std::sort(sounds.begin(), sounds.end());
    return sounds;
}

class Samples : public Walk, public ::testing::WithParamInterface<std::string> { };

// Each shipped sample becomes a ringtone as a person makes one: chosen in its
// folder, previewed, a second marked from half a second in, saved under the
// proposed name; outside decoders read the file as that second.
TEST_P(Samples, EachBecomesARingtone)
{
    const std::filesystem::path sample = GetParam();
    const std::u16string name = platform::from_host_utf8(sample.filename().string());
    const std::u16string song = std::u16string(kSongs) + u"\\" + name;
    std::filesystem::create_directories(platform::host_path(kSongs));
    std::filesystem::copy_file(std::string(SV_DEVICE_DIR) + "/" + sample.string(), platform::host_path(song));

    double piece_seconds = 0;
    std::u16string proposed;
    int result = rtest::run_program(u"", [&](FormMain& form) {
        ControlFiles& files = form.panel_file().files();
        open_row(files, u"My Documents");
        open_row(files, u"Road");
        open_row(files, name);
        ASSERT_EQ(form.visible_panel(), &form.panel_start());
        play_for(1000);
        ASSERT_NE(form.current_chain(), nullptr) << "the preview plays";

        play_for(500);
        click(*form.panel_start().inner_container(), u"btnStart");
        play_for(1000);
        click(*form.panel_finish().inner_container(), u"btnFinish");
        ASSERT_EQ(form.visible_panel(), &form.panel_save()) << "a piece was marked";
        // The marks in seconds, by the reader's own reckoning.
        std::unique_ptr<audio::PlayChain> chain = audio::PlayChain::create(song);
        ASSERT_NE(chain, nullptr);
        const double start = chain->get_reader()->position_to_time(form.start_mark());
        piece_seconds = chain->get_reader()->position_to_time(form.end_mark()) - start;
        EXPECT_NEAR(start, 0.5, 0.1);
        EXPECT_NEAR(piece_seconds, 1.0, 0.1);

        testkit::StepScript steps;
        when(steps, [] { return modal_form<FormSave>() != nullptr; }, [&] {
            FormSave& save = *modal_form<FormSave>();
            proposed = save.entered_name();
            when(steps, [] { return modal_form<FormConverting>() != nullptr; }, [] {
                FormConverting& converting = *modal_form<FormConverting>();
                ASSERT_TRUE(rtest::eventually([&] { return !converting.is_running(); }));
                EXPECT_TRUE(rtest::advance_until([&] { return !IsWindowVisible(converting.hwnd()); }));
                EXPECT_TRUE(converting.converted());
            });
            click(save, u"btnOk");
        });
        click(*form.panel_save().inner_container(), u"btnSave");
        click(*form.panel_save().inner_container(), u"btnExit");
    });
    EXPECT_EQ(result, 0);

    const std::u16string title = name.substr(0, name.rfind(u'.'));
    EXPECT_EQ(proposed, title + u"_001");
    const std::u16string made = std::u16string(kRings) + u"\\" + proposed + u".mp3";
    ASSERT_EQ(rtest::list_folder(kRings), std::vector<std::string> { platform::to_host_utf8(proposed) + ".mp3" });
    const Probe probe = probe_mp3(platform::host_path(made));
    EXPECT_EQ(probe.channels, 1);
    auto mp3 = rtest::check_mp3(made);
    EXPECT_EQ(mp3["ffmpeg_errors"], "0");
    EXPECT_EQ(mp3["mpg123_ok"], "1");
    ASSERT_GT(probe.rate, 0);
    // The encoder's delay and the last frame's padding: a few frames of 576 or 1152.
    const double frame = probe.rate >= 32000 ? 1152 : 576;
    EXPECT_NEAR(std::atof(mp3["samples"].c_str()), piece_seconds * probe.rate, 4 * frame);
}

INSTANTIATE_TEST_SUITE_P(DeviceFolder, Samples, ::testing::ValuesIn(sample_sounds()), [](const auto& info) {
    std::string name;
    for (char c : info.param)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
});

}
