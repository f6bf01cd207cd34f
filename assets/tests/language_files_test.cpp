// The shipped language files: each one loads, they all have the same keys, and
// every key that the program and the skin engine ask for is there.
#include "base/StringTranslator.h"
#include "platform/core/files.h"
#include "platform/core/wtext.h"
#include "platform/testkit/HostFiles.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace {

using liba::StringTranslator;

const char* const kLanguages[] = { "English.lng", "Deutsch.lng" };

// Keys the program asks for, and where it uses them.
struct Key {
    const char16_t* key;
    const char* used_for;
};

const Key kKeys[] = {
    // The program's own lookups.
    { u"Menu_Language", "text of the Language sub-menu" },
    { u"Menu_Help", "text of the Help menu entry" },
    { u"Menu_About", "text of the About menu entry" },
    { u"Menu_Exit", "text of the Exit menu entry" },
    { u"Help_link", "file name of the help document in the program folder" },
    { u"My_device", "folder title at the root" },
    { u"Ringtone_will_be_saved", "prompt of the name form when saving" },
    { u"Ringtone_will_be_assigned", "prompt of the name form when assigning" },
    { u"Can't_make_ringtone", "failure message" },
    { u"Can't_assign_ringtone", "message when the ring-tone setting cannot be written" },
    { u"Warning", "caption of that message" },
    { u"Converting1", "status text of the first conversion pass" },
    { u"Converting2", "status text of the second conversion pass" },
    { u"ZORV_URL", "the maker's link on the About form" },
    // Soft keys: a menu button's label is the text of its command.
    { u"Menu", "file panel's sub-menu soft key" },
    { u"Select", "file panel's select soft key" },
    { u"Cancel", "cancel soft key of the start, finish and save panels" },
    { u"Start", "start panel's soft key" },
    { u"Finish", "finish panel's soft key" },
    { u"Assign", "save panel's soft key" },
    // The skin engine's own texts.
    { u"menuSoftButtonOk", "left soft key holding several commands" },
    { u"menuSoftButtonMenu", "right soft key's menu" },
    { u"menuCut", "text box context menu" },
    { u"menuCopy", "text box context menu" },
    { u"menuPaste", "text box context menu" },
    { u"menuDelete", "text box context menu" },
    { u"menuSelectAll", "text box context menu" },
    // Captions the skins name.
    { u"Button_Start", "btnStart" },
    { u"Button_Finish", "btnFinish" },
    { u"Check_Play", "chkPlay, not ticked" },
    { u"Check_Stop", "chkPlay, ticked" },
    { u"Button_Reedit", "btnReedit" },
    { u"Button_Save", "btnSave" },
    { u"Button_Assign", "btnAssign" },
    { u"Button_Exit", "btnExit" },
    { u"Button_Ok", "btnOk of the name, report and About forms" },
    { u"Button_Cancel", "btnCancel of the name and conversion forms" },
    { u"Caption_Save", "name form" },
    { u"Caption_Report", "report form" },
    { u"Caption_Converting", "conversion form" },
    { u"Caption_About", "About form" },
    { u"About_Maker", "btnZORV" },
    { u"Hint_File", "file panel" },
    { u"Hint_Start", "start panel" },
    { u"Hint_Finish", "finish panel" },
    { u"Hint_Save", "save panel" },
    { u"Button_Yes", "btnYes of the message form" },
    { u"Button_No", "btnNo of the message form" },
    { u"on_picture_failed_to_load", "the skin engine's report of a picture that did not load" },
};

std::string host(const std::u16string& text) { return platform::to_host_utf8(text); }

// Copies the built file into the device folder and loads it as the program does.
StringTranslator load_shipped(const std::string& name)
{
    std::string bytes = testkit::read_host_file(std::string(SV_LANG_DIR) + "/" + name);
    std::u16string device_path = u"\\" + platform::from_host_utf8(name);
    EXPECT_TRUE(platform::write_file_atomically(device_path, bytes)) << name;
    StringTranslator t;
    EXPECT_TRUE(t.load(device_path)) << name;
    return t;
}

// Entry lines of a source file: neither blank nor a comment.
size_t count_entry_lines(const std::string& source)
{
    std::istringstream in(source);
    size_t count = 0;
    for (std::string line; std::getline(in, line);) {
        size_t first = line.find_first_not_of(" \t\r");
        if (first != std::string::npos && line.compare(first, 2, "//") != 0) {
            ++count;
        }
    }
    return count;
}

TEST(LanguageFiles, EveryKeyThePartsUseIsThere)
{
    for (const char* name : kLanguages) {
        StringTranslator t = load_shipped(name);
        for (const Key& k : kKeys) {
            const std::u16string* text = t.find(k.key);
            ASSERT_NE(text, nullptr) << name << " lacks " << host(k.key) << " (" << k.used_for << ")";
            EXPECT_FALSE(text->empty()) << name << " " << host(k.key);
            EXPECT_EQ(text->find_last_not_of(u" \t"), text->size() - 1)
                << name << " " << host(k.key) << ": trailing blanks are kept and would show";
        }
    }
}

TEST(LanguageFiles, AllLanguagesHaveTheSameKeys)
{
    std::set<std::u16string> reference;
    const StringTranslator first = load_shipped(kLanguages[0]);
    for (const auto& [key, text] : first.entries()) {
        reference.insert(key);
    }
    for (const char* name : kLanguages) {
        std::set<std::u16string> keys;
        const StringTranslator t = load_shipped(name);
        for (const auto& [key, text] : t.entries()) {
            keys.insert(key);
            EXPECT_TRUE(reference.count(key)) << name << " has the extra key " << host(key);
        }
        for (const auto& key : reference) {
            EXPECT_TRUE(keys.count(key)) << name << " lacks " << host(key);
        }
    }
}

TEST(LanguageFiles, EachSourceLineIsOneEntry)
{
    // A key given twice, or a key alone on its line (which takes the next line
    // as its text), would make fewer entries than entry lines.
    for (const char* name : kLanguages) {
        std::string source = testkit::read_host_file(std::string(SV_LANG_SOURCES) + "/" + name);
        EXPECT_EQ(load_shipped(name).size(), count_entry_lines(source)) << name;
    }
}

TEST(LanguageFiles, ShippedAsUtf16OfTheirSources)
{
    // iconv reads the shipped file back to exactly the UTF-8 source.
    for (const char* name : kLanguages) {
        std::string shipped = std::string(SV_LANG_DIR) + "/" + name;
        ASSERT_EQ(testkit::read_host_file(shipped).substr(0, 2), "\xFF\xFE") << name;
        int code = -1;
        std::string utf8 = testkit::run_program("iconv -f UTF-16 -t UTF-8 '" + shipped + "'", "", &code);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(utf8, testkit::read_host_file(std::string(SV_LANG_SOURCES) + "/" + name)) << name;
    }
    // Characters beyond ASCII arrive as themselves, not through the 8-bit code page.
    EXPECT_EQ(load_shipped("Deutsch.lng").translate(u"My_device", u""), u"Mein Ger\u00E4t");
}

TEST(LanguageFiles, LinksStayInsideTheirPlace)
{
    for (const char* name : kLanguages) {
        StringTranslator t = load_shipped(name);
        std::u16string help = t.translate(u"Help_link", u"");
        EXPECT_EQ(help.find_first_of(u"/\\:"), std::u16string::npos) << name << ": a plain file name";
        EXPECT_EQ(help.find(u".."), std::u16string::npos) << name;
        EXPECT_EQ(t.translate(u"ZORV_URL", u"").rfind(u"https://", 0), 0u) << name;
    }
}

}
