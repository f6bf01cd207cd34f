// The program's start and end through its WinMain: which skin it takes, the
// two start-up warnings word for word, no form and no settings without a skin,
// and a second start that hands its command line to the running copy.
#include "ringtone/tests/AppTestSupport.h"
#include "ringtone/tests/RingtoneTestSupport.h"

#include "platform/core/files.h"
#include "platform/core/wtext.h"
#include "platform/entry/winmain.h"
#include "platform/testkit/ChildProcess.h"
#include "platform/testkit/MessageBoxScript.h"
#include "platform/user/MessageBox.h"
#include "skin/Properties.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using testkit::ChildProcess;
using SecondStart = testkit::UiTest;

const std::u16string kDefaultMissing = u"Default skin not found or it is incompatible with this version of Sarvello";
const std::u16string kAlternativeRefused = u"Alternative skin is incompatible with this version of Sarvello";

enum class Skin { Missing, Valid, Refused, Damaged };

std::string device_file(const std::u16string& relative) { return platform::host_path(rtest::program_folder() + relative); }

void place_skin(const std::u16string& relative, Skin skin, const std::string& valid_source, const std::string& refused_source)
{
    std::string to = device_file(relative);
    fs::create_directories(fs::path(to).parent_path());
    fs::remove(to);
    switch (skin) {
    case Skin::Missing: break;
    case Skin::Valid: fs::copy_file(valid_source, to); break;
    case Skin::Refused: fs::copy_file(refused_source, to); break;
    case Skin::Damaged: std::ofstream(to) << "not a skin"; break;
    }
}

struct StartCase {
    const char* name;
    Skin default_skin;
    Skin alternative_skin;
    // The one warning expected (empty: none), and whether the main form runs.
    std::u16string warning;
    bool runs;
    const char16_t* skin_used;
};

class Startup : public testkit::UiTest, public ::testing::WithParamInterface<StartCase> { };

TEST_P(Startup, ChoosesTheSkinAndWarnsAsItShould)
{
    const StartCase& c = GetParam();
    rtest::install_program();
    fs::remove(rtest::settings_host_path());
    place_skin(u"\\skins\\default\\default.skin", c.default_skin, rtest::built_skin("default"), rtest::built_skin("alternative_old"));
    place_skin(u"\\skins\\alternative\\alternative.skin", c.alternative_skin, rtest::built_skin("alternative"),
               rtest::built_skin("alternative_old"));

    testkit::MessageBoxScript boxes;
    if (!c.warning.empty())
        boxes.answer(IDOK, c.warning);
    // Who owned each box: the refusal of the alternative skin comes once the main form exists.
    std::vector<HWND> owners;
    auto scripted = platform::set_message_box_observer(nullptr);
    platform::set_message_box_observer([&](const platform::MessageBoxInfo& info) {
        owners.push_back(info.owner);
        scripted(info);
    });

    bool ran = false;
    std::u16string skin_used;
    HWND main_window = nullptr;
    EXPECT_EQ(rtest::run_program(u"", [&](FormMain& form) {
                  ran = true;
                  skin_used = form.properties()->skin_file();
                  main_window = form.hwnd();
              }),
              0);
    platform::set_message_box_observer(scripted);

    EXPECT_EQ(ran, c.runs);
    ASSERT_EQ(boxes.shown().size(), c.warning.empty() ? 0u : 1u);
    if (!c.warning.empty()) {
        EXPECT_EQ(boxes.shown()[0].caption, u"Warning");
        EXPECT_EQ(boxes.shown()[0].text, c.warning);
        EXPECT_EQ(owners[0], c.runs ? main_window : nullptr);
    }
    if (c.runs) {
        EXPECT_EQ(skin_used, c.skin_used);
        EXPECT_TRUE(fs::exists(rtest::settings_host_path())) << "written at the end";
    } else {
        EXPECT_FALSE(fs::exists(rtest::settings_host_path())) << "no settings without a skin";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Skins, Startup,
    ::testing::Values(
        StartCase { "OnlyTheDefault", Skin::Valid, Skin::Missing, u"", true, u"%app_path%/skins/default/default.skin" },
        StartCase { "TheAlternativeTaken", Skin::Valid, Skin::Valid, u"", true,
                    u"%app_path%/skins/alternative/alternative.skin" },
        StartCase { "TheAlternativeRefused", Skin::Valid, Skin::Refused, kAlternativeRefused, true,
                    u"%app_path%/skins/default/default.skin" },
        StartCase { "ADamagedAlternativeIsReplacedSilently", Skin::Valid, Skin::Damaged, u"", true,
                    u"%app_path%/skins/default/default.skin" },
        StartCase { "BothMissing", Skin::Missing, Skin::Missing, kDefaultMissing, false, u"" },
        StartCase { "TheDefaultDamaged", Skin::Damaged, Skin::Missing, kDefaultMissing, false, u"" },
        StartCase { "TheDefaultRefused", Skin::Refused, Skin::Missing, kDefaultMissing, false, u"" },
        StartCase { "AlternativeRefusedAndNoDefault", Skin::Missing, Skin::Refused, kDefaultMissing, false, u"" }),
    [](const auto& info) { return std::string(info.param.name); });

// The second start finds the first, hands over its command line and ends with
// 0, with no message and no window of its own.
TEST_F(SecondStart, HandsItsCommandLineToTheRunningCopy)
{
    const std::u16string line = u"\"\\My Documents\\Song one.mp3\" /x";
    if (ChildProcess::role() == "second") {
        static char instance_tag;
        std::u16string text = line;
        EXPECT_EQ(WinMain(reinterpret_cast<HINSTANCE>(&instance_tag), nullptr, text.data(), 1), 0);
        return;
    }
    rtest::install_program();
    std::u16string received;
    int child_result = -1;
    EXPECT_EQ(rtest::run_program(u"", [&](FormMain& form) {
                  ChildProcess second("second");
                  child_result = second.wait_pumping();
                  received = form.handed_over_command_line();
              }),
              0);
    EXPECT_EQ(child_result, 0);
    EXPECT_EQ(received, line);
}

}
