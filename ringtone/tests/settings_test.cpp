// The settings file: what a run reads at its start and writes at its end, read
// back by xmllint; the language fallback; the typed attribute functions.
#include "ringtone/tests/AppTestSupport.h"
#include "ringtone/tests/RingtoneTestSupport.h"

#include "ringtone/ControlFiles.h"
#include "ringtone/XmlAttributes.h"

#include "base/Xml.h"
#include "platform/core/files.h"
#include "platform/core/wtext.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// The temporary stream is closed at the end of the statement, so the whole text is on disk before
// the caller starts the program. Whatever the file held before is replaced.
void write_settings(const std::string& text) { std::ofstream(rtest::settings_host_path()) << text; }

// XPath's string() of an empty node set is an empty string, so a missing element or attribute
// comes back as "" and shows up only in the caller's comparison.
std::string setting(const std::string& element, const std::string& attribute)
{
    return rtest::xpath(rtest::settings_host_path(), "string(/Settings/" + element + "/@" + attribute + ")");
}

using Settings = testkit::UiTest;

// One run per row: the same language is expected from the form, from its skin properties and in
// the file written at the end.
struct StoredCase {
    const char* name;
    // What Settings.xml holds before the run ("" for no file).
    const char* before;
    // What the run finds.
    const char16_t* language;
};

class StoredSettings : public testkit::UiTest, public ::testing::WithParamInterface<StoredCase> { };

// Whatever the file held, a run ends with the file in its own form and the language it used.
TEST_P(StoredSettings, ARunReadsThemAndWritesThemBack)
{
    const StoredCase& c = GetParam();
    rtest::install_program();
    // The device folder outlives a single test, so a file left by an earlier case would turn
    // FirstStart into a stored start. Removing a file that isn't there is no error.
    fs::remove(rtest::settings_host_path());
    // An empty text means no file at all, not an empty file.
    if (*c.before)
        write_settings(c.before);
    // Filled inside the run, since the form is handed only to the callback; the checks come after
    // the run, when the file has been written as well.
    std::u16string language;
    std::u16string skin_language;
    EXPECT_EQ(rtest::run_program(u"", [&](FormMain& form) {
                  language = form.language_path();
                  skin_language = form.properties()->language_file();
              }),
              0);
    EXPECT_EQ(language, c.language);
    EXPECT_EQ(skin_language, c.language);
    EXPECT_EQ(rtest::xpath(rtest::settings_host_path(), "name(/*)"), "Settings");
    // In the Klingon row this shows that the fallback is also stored: English replaces the
    // language that could not be used.
    EXPECT_EQ(setting("General", "Language"), platform::to_host_utf8(c.language));
    EXPECT_EQ(rtest::xpath(rtest::settings_host_path(), "count(/Settings/Filelist)"), "1");
    // Only the AStoredLanguage row puts an Other element under Settings, so that row is the one
    // that proves unknown elements are dropped.
    EXPECT_EQ(rtest::xpath(rtest::settings_host_path(), "count(/Settings/Other)"), "0") << "rebuilt from nothing";
}

// AnotherRoot names Deutsch under the wrong root element, so the English result shows that the
// root's name counts. The row names become test names, so they must be unique and free of
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Files, StoredSettings,
    ::testing::Values(
        StoredCase { "FirstStart", "", u"%app_path%/English.lng" },
        StoredCase { "NotWellFormed", "<Settings><General Language=", u"%app_path%/English.lng" },
        StoredCase { "AnotherRoot", "<Other><General Language=\"%app_path%/Deutsch.lng\"/></Other>",
                     u"%app_path%/English.lng" },
        StoredCase { "AStoredLanguage",
                     "<Settings><Other/><General Language=\"%app_path%/Deutsch.lng\"/></Settings>",
                     u"%app_path%/Deutsch.lng" },
        StoredCase { "AVanishedLanguageFallsBackToEnglish",
                     "<Settings><General Language=\"%app_path%/Klingon.lng\"/></Settings>",
                     u"%app_path%/English.lng" }),
    [](const auto& info) { return std::string(info.param.name); });

struct FolderCase {
    const char* name;
    const char* before;
    // The folder listed and the row selected in the run; null: the root / the first row.
    const char16_t* folder;
    const char16_t* selected;
};

class FolderSettings : public testkit::UiTest, public ::testing::WithParamInterface<FolderCase> { };

TEST_P(FolderSettings, TheListIsRestoredAndSavedAtTheEnd)
{
    const FolderCase& c = GetParam();
    rtest::install_program();
    // Both songs must exist before the run, or the stored folder and selection would have nothing
    // to match.
    rtest::put_song("Short.wav", u"\\Storage Card\\Music");
    rtest::put_song("Tone.wav", u"\\Storage Card\\Music");
    fs::remove(rtest::settings_host_path());
    if (*c.before)
        write_settings(c.before);
    std::u16string folder, selected, first_row;
    EXPECT_EQ(rtest::run_program(u"", [&](FormMain& form) {
                  ControlFiles& files = form.panel_file().files();
                  folder = files.current_folder();
                  selected = files.selected_path();
                  // Row zero is read during the run because a null selected in the table stands
                  // for whatever row comes first there.
                  first_row = files.item_at(0).path;
              }),
              0);
    EXPECT_EQ(folder, c.folder ? c.folder : u"/");
    EXPECT_EQ(selected, c.selected ? std::u16string(c.selected) : first_row);
    // When the table gives no path, the check above compares two values from the same run, and two
    // empty ones would pass it.
    EXPECT_FALSE(selected.empty());
    // Compared with what the run showed, not with what was stored: after \Gone\Away the file must
    // hold "/".
    EXPECT_EQ(setting("Filelist", "CurrentFolder"), platform::to_host_utf8(folder));
    EXPECT_EQ(setting("Filelist", "SelectedPath"), platform::to_host_utf8(selected));
}

// In the third row the folder is kept though the selection lies elsewhere; row zero there is the
// parent, \Storage Card. That is why Tone.wav in the second row cannot be a default selection.
INSTANTIATE_TEST_SUITE_P(
    Files, FolderSettings,
    ::testing::Values(
        FolderCase { "FirstStart", "", nullptr, nullptr },
        FolderCase { "AFolderAndASong",
                     "<Settings><Filelist CurrentFolder=\"\\Storage Card\\Music\" "
                     "SelectedPath=\"\\Storage Card\\Music\\Tone.wav\"/></Settings>",
                     u"\\Storage Card\\Music", u"\\Storage Card\\Music\\Tone.wav" },
        FolderCase { "ASelectionNotInTheFolderSelectsRowZero",
                     "<Settings><Filelist CurrentFolder=\"\\Storage Card\\Music\" "
                     "SelectedPath=\"\\Elsewhere\\Tone.wav\"/></Settings>",
                     u"\\Storage Card\\Music", u"\\Storage Card" },
        FolderCase { "AVanishedFolderShowsTheRoot",
                     "<Settings><Filelist CurrentFolder=\"\\Gone\\Away\" SelectedPath=\"\\Gone\\Away\\a.wav\"/></Settings>",
                     nullptr, nullptr }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(XmlAttributes, TypedReadsAndWrites)
{
    os::XmlDocumentPtr document = os::xml_create_document();
    os::XmlNodePtr element = os::xml_append_child(document, u"General");
    EXPECT_TRUE(xml_write_attribute(element, u"Language", std::u16string(u"%app_path%/English.lng")));
    EXPECT_TRUE(xml_write_attribute(element, u"Count", -42));
    std::u16string text = u"unchanged";
    EXPECT_TRUE(xml_read_attribute(element, u"Language", text));
    EXPECT_EQ(text, u"%app_path%/English.lng");
    // Starts at a value other than the stored one, so a read that returns true without setting the
    // number is caught.
    int number = 7;
    EXPECT_TRUE(xml_read_attribute(element, u"Count", number));
    EXPECT_EQ(number, -42);
    // A failed conversion must leave the number as it was, here -42 from the read before.
    EXPECT_FALSE(xml_read_attribute(element, u"Language", number)) << "no digits";
    EXPECT_EQ(number, -42);

    // A null node: nothing read, nothing set.
    os::XmlNodePtr none = os::xml_find_child(element, u"Missing");
    // Reset first, since text already holds the Language value and a wrongly successful read would
    // otherwise go unseen.
    text = u"unchanged";
    EXPECT_FALSE(xml_read_attribute(none, u"Language", text));
    EXPECT_EQ(text, u"unchanged");
    EXPECT_FALSE(xml_write_attribute(none, u"Language", text));
    // Here the element exists and only the attribute is missing; the outcome is the same as for a
    // null node.
    EXPECT_FALSE(xml_read_attribute(element, u"Missing", text));
    EXPECT_EQ(text, u"unchanged");

    std::u16string out;
    // Quotes and angle brackets pass through unescaped.
    EXPECT_TRUE(to_string(std::u16string(u"a \"quoted\" <text>"), out));
    EXPECT_EQ(out, u"a \"quoted\" <text>");
    // The largest 32-bit int; out still holds the quoted text, so this also shows that the result
    // replaces it and is not appended.
    EXPECT_TRUE(to_string(2147483647, out));
    EXPECT_EQ(out, u"2147483647");
}

// A language chosen from the menu is stored at once, in the %app_path% form.
TEST_F(Settings, ALanguageChoiceIsSavedAtOnce)
{
    rtest::install_program();
    // Without a file the run starts in English, so Deutsch can only come from the command below.
    fs::remove(rtest::settings_host_path());
    std::string during;
    EXPECT_EQ(rtest::run_program(u"", [&](FormMain& form) {
                  form.on_command(u"Language_%app_path%/Deutsch.lng");
                  // Read while the program is still running, because the write at the end of the
                  // run would hide a choice that had not been stored at once.
                  during = setting("General", "Language");
                  EXPECT_EQ(form.properties()->language_file(), u"%app_path%/Deutsch.lng");
              }),
              0);
    EXPECT_EQ(during, "%app_path%/Deutsch.lng");
    // The write at the end must keep the choice, not put back the language the run started with.
    EXPECT_EQ(setting("General", "Language"), "%app_path%/Deutsch.lng");
}

}
