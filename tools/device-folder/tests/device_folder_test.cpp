// The device folder that the build makes for people: every sound file in it is
// one the program's play chains read, in the format, rate and length that
// ffmpeg finds; every language file's help document is there and is HTML that
// xmllint reads.
#include "audio/FileReader.h"
#include "audio/PlayChain.h"
#include "platform/core/wtext.h"
#include "platform/host/DeviceProfile.h"
#include "platform/testkit/HostFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <vector>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string run(const std::string& command)
{
    int rc = -1;
    std::string out = testkit::run_program("(" + command + ") 2>&1", "", &rc);
    EXPECT_EQ(rc, 0) << command << "\n" << out;
    return out;
}

std::string quoted(const std::string& text) { return "'" + text + "'"; }

class DeviceFolder : public ::testing::Test {
protected:
    // The play chains read the folder in place; nothing is written to it.
    void SetUp() override { host::set_device_root(SV_DEVICE_DIR); }
};

TEST_F(DeviceFolder, EverySoundIsReadByThePlayChainsAsFfmpegDecodesIt)
{
    std::set<std::u16string> formats;
    int sounds = 0;
    // The sample folders; the programs' own sounds (short clicks and chimes) are not samples.
    std::vector<fs::directory_entry> entries;
    for (const char* folder : { "My Documents/Ringtone sources", "Storage Card/Music" })
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(SV_DEVICE_DIR) / folder))
            entries.push_back(entry);
    for (const auto& entry : entries) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".wav" && ext != ".mp3" && ext != ".ogg" && ext != ".mpc"))
            continue;
        // The character trainer's interface sounds are clicks, not sample sounds.
        if (entry.path().string().find("/Program Files/Kalvisto/") != std::string::npos)
            continue;
        ++sounds;
        const std::string host = entry.path().string();
        SCOPED_TRACE(host);
        std::u16string device;
        for (const auto& part : entry.path().lexically_relative(SV_DEVICE_DIR))
            device += u"\\" + platform::from_host_utf8(part.string());
        auto chain = audio::PlayChain::create(device);
        ASSERT_TRUE(chain);
        formats.insert(chain->get_format_name());
        audio::FileReader* reader = chain->get_reader();
        ASSERT_TRUE(reader);

        const std::string probe = run("ffprobe -v error -select_streams a:0 -show_entries stream=sample_rate,channels"
                                      " -of default=noprint_wrappers=1:nokey=1 " + quoted(host));
        int rate = 0, channels = 0;
        ASSERT_EQ(std::sscanf(probe.c_str(), "%d %d", &rate, &channels), 2) << probe;
        EXPECT_EQ(reader->get_sample_rate(), rate);
        EXPECT_EQ(reader->get_channels(), channels);
        // ffmpeg's decoded length; an MP3 or Musepack stream may differ by the encoder's delay and the last frame.
        const double samples = std::stod(run("ffmpeg -nostdin -v error -i " + quoted(host)
                                             + " -f s16le -ac 1 - | wc -c")) / 2;
        const double seconds = samples / rate;
        EXPECT_GT(seconds, 1.5) << "a few seconds each";
        EXPECT_LT(seconds, 10.0);
        EXPECT_NEAR(reader->get_length_time(), seconds, ext == ".wav" || ext == ".ogg" ? 0.01 : 0.1);
    }
    EXPECT_GE(sounds, 10);
    EXPECT_EQ(formats, (std::set<std::u16string> { u"PCM", u"ADPCM", u"GSM", u"Vorbis", u"MPC", u"mp3" }))
        << "one file at least of every kind the program reads";
}

TEST_F(DeviceFolder, HoldsTheProgramFolderWithTheHelpOfEveryLanguage)
{
    const std::string program = std::string(SV_DEVICE_DIR) + "/Program Files/Sarvello";
    ASSERT_TRUE(fs::exists(program + "/English.lng"));
    int languages = 0;
    for (const auto& entry : fs::directory_iterator(program)) {
        if (entry.path().extension() != ".lng")
            continue;
        ++languages;
        // The language file as the program reads it (UTF-16 with its mark), through iconv.
        const std::string text = run("iconv -f UTF-16 -t UTF-8 " + quoted(entry.path().string()));
        const size_t key = text.find("\nHelp_link");
        ASSERT_NE(key, std::string::npos) << entry.path();
        const size_t start = text.find_first_not_of(" \t", key + 10);
        const std::string document = text.substr(start, text.find_first_of("\r\n", start) - start);
        EXPECT_TRUE(fs::is_regular_file(program + "/" + document)) << document;
        run("xmllint --html --noout " + quoted(program + "/" + document));
    }
    EXPECT_GE(languages, 2);
}

}
