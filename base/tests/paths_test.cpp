/*
 * Checks path handling as pure text first: macro expansion, splitting, joining and comparison. The
 * Walk tests then build a small tree under the device root through host paths and look at it
 * through device paths, with Collector writing down what the finder reports and steering it by its
 * answers. The last tests decide which names can stand for a single file in a folder and how a
 * text is turned into such a name.
 */
#include "base/FileInfo.h"
#include "base/FileSystem.h"
#include "base/Paths.h"

#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "platform/core/wtext.h"
#include "platform/host/DeviceProfile.h"
#include "platform/testkit/HostFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace {

std::string narrow(const std::u16string& s) { return platform::to_host_utf8(s); }

TEST(Paths, MacroTable)
{
    const std::u16string program = host::program_path();  // \Program Files\Tests\Tests.exe
    const std::u16string folder = program.substr(0, program.rfind(u'\\'));
    struct Case {
        const char16_t* path;
        std::u16string expanded;
    };
    // A macro is replaced only at the very start and only in lower case, so "x%app_path%/a" and
    // "%APP_PATH%/a" keep theirs, while slashes become backslashes either way. The program's
    // folder carries no trailing separator, so "%app_path%English.lng" runs the two names
    // together.
    const Case cases[] = {
        { u"%app_full_name%", program },
        { u"%app_full_name%.txt", program + u".txt" },
        { u"%app_path%/English.lng", folder + u"\\English.lng" },
        { u"%app_path%English.lng", folder + u"English.lng" },
        { u"%app_name%", u"Tests.exe" },
        { u"%my_documents%", u"\\My Documents" },
        { u"%windows%/Rings", u"\\Windows\\Rings" },
        { u"%startup%/a", u"\\Windows\\StartUp\\a" },
        { u"%programs%", u"\\Windows\\Start Menu\\Programs" },
        { u"%start_menu%\\x/y", u"\\Windows\\Start Menu\\x\\y" },
        { u"%program_files%/", u"\\Program Files\\" },
        { u"x%app_path%/a", u"x%app_path%\\a" },
        { u"%APP_PATH%/a", u"%APP_PATH%\\a" },
        { u"/a/b\\c", u"\\a\\b\\c" },
        { u"", u"" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(narrow(os::expand_path(c.path)), narrow(c.expanded)) << narrow(c.path);
    // Filled beforehand to show that the result replaces the old contents and isn't appended.
    std::u16string out = u"junk";
    os::expand_path_macros(u"%windows%", out);
    EXPECT_EQ(out, u"\\Windows");
    EXPECT_EQ(os::get_module_file_name(), program);
}

TEST(Paths, SplittingAndJoining)
{
    struct Case {
        const char16_t* path;
        const char16_t *folder, *name, *extension, *without_extension, *title, *parent;
    };
    // The folder part keeps its last separator, and only a dot in the file name starts an
    // extension: "archive.d/file" has none. For ".profile" the whole name after the dot is the
    // extension, so the title is empty. The parent of "/a/b/" is "/a/", because a trailing
    // separator isn't counted as a level.
    const Case cases[] = {
        { u"\\a\\b\\c.mp3", u"\\a\\b\\", u"c.mp3", u"mp3", u"\\a\\b\\c", u"c", u"\\a\\b\\" },
        { u"/a/b/", u"/a/b/", u"", u"", u"/a/b/", u"", u"/a/" },
        { u"name", u"", u"name", u"", u"name", u"name", u"" },
        { u"archive.d/file", u"archive.d/", u"file", u"", u"archive.d/file", u"file", u"archive.d/" },
        { u"file.", u"", u"file.", u"", u"file", u"file", u"" },
        { u".profile", u"", u".profile", u"profile", u"", u"", u"" },
        { u"\\a", u"\\", u"a", u"", u"\\a", u"a", u"\\" },
        { u"", u"", u"", u"", u"", u"", u"" },
    };
    for (const auto& c : cases) {
        std::u16string p = c.path;
        EXPECT_EQ(os::get_folder(p), c.folder) << narrow(p);
        EXPECT_EQ(os::get_file_name(p), c.name) << narrow(p);
        EXPECT_EQ(os::get_extension(p), c.extension) << narrow(p);
        EXPECT_EQ(os::remove_extension(p), c.without_extension) << narrow(p);
        EXPECT_EQ(os::get_file_title(p), c.title) << narrow(p);
        EXPECT_EQ(os::get_parent_folder(p), c.parent) << narrow(p);
    }
    EXPECT_EQ(os::get_parent_folder(u"\\a\\b\\c"), u"\\a\\b\\");
    EXPECT_EQ(os::get_parent_folder(u"\\a\\b\\c\\"), u"\\a\\b\\");
    // Just one separator goes, even when the path ends in two.
    EXPECT_EQ(os::remove_trailing_separator(u"\\a\\\\"), u"\\a\\");
    EXPECT_EQ(os::join_path(u"\\a\\", u"b"), u"\\a\\b");
    EXPECT_EQ(os::join_path(u"\\a/", u"b"), u"\\a\\b");
    EXPECT_EQ(os::join_path(u"\\a", u"b"), u"\\a\\b");
    EXPECT_EQ(os::join_path(u"", u"b"), u"b");
    EXPECT_EQ(os::to_lower(u"\u00C9COLE \u0130"), u"\u00E9cole i");
}

TEST(Paths, ComparisonAndPrefixes)
{
    struct Case {
        const char16_t *a, *b;
        bool same;
    };
    // Macros, letter case, the kind of slash and one trailing separator make no difference, which
    // also makes "\" equal to the empty path. A doubled separator inside a path does count.
    const Case same[] = {
        { u"%app_path%/Skins/", u"\\program files\\TESTS\\skins", true },
        { u"\\a\\\\b", u"\\a\\b", false },
        { u"\\", u"", true },
        { u"/A/b/", u"\\a\\B", true },
        { u"\\a", u"\\a b", false },
    };
    for (const auto& c : same)
        EXPECT_EQ(os::same_path(c.a, c.b), c.same) << narrow(c.a) << " / " << narrow(c.b);

    // Here same holds the expected prefix answer. A prefix has to end at a folder boundary:
    // "\Storage" doesn't contain "\Storage Card\My Documents", but a path is a prefix of itself.
    const Case prefixes[] = {
        { u"\\Storage Card", u"\\Storage Card\\My Documents", true },
        { u"\\Storage", u"\\Storage Card\\My Documents", false },
        { u"\\Storage Card\\", u"\\storage card\\x", true },
        { u"\\Storage Card", u"\\Storage Card", true },
        { u"\\Storage Card", u"\\Storage Card2", false },
        { u"%my_documents%", u"\\My Documents\\Rings", true },
        { u"\\", u"\\anything", true },
        { u"\\a\\b", u"\\a", false },
    };
    for (const auto& c : prefixes)
        EXPECT_EQ(os::is_path_prefix(c.a, c.b), c.same) << narrow(c.a) << " / " << narrow(c.b);
}

class Collector : public os::Finder {
public:
    bool on_file(const std::u16string& path) override
    {
        seen.push_back(u"file " + path);
        // Compares before it decrements: with files_left at 0 the first file is still recorded and
        // then answered with false.
        return files_left-- > 0;
    }
    bool on_folder(const std::u16string& path) override
    {
        seen.push_back(u"folder " + path);
        return true;
    }

    std::vector<std::u16string> seen;
    int files_left { 1000 };
};

class Walk : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* f : { "W/a.mp3", "W/b.wav", "W/Sub/c.mp3", "W/Sub/Deep/d.mp3", "W/Other/e.txt" })
            testkit::write_host_file(host::device_root() + "/" + f, "x");
    }
    // remove_all deletes symbolic links themselves without following them, so the links made in a
    // test don't lead it outside the tree.
    void TearDown() override { std::filesystem::remove_all(host::device_root() + "/W"); }
};

TEST_F(Walk, FilesFirstThenFoldersDepthFirst)
{
    Collector c;
    // Files of a folder come before its subfolders, and each subfolder is walked before the next
    // one is reported. The start path stays as given, with backslashes added after it. The file
    // mask doesn't filter folders, so Other is listed although it holds no match.
    EXPECT_TRUE(os::find_files(c, u"/W", u"*.mp3", u"*", true));
    std::vector<std::u16string> want = { u"file /W\\a.mp3", u"folder /W\\Other", u"folder /W\\Sub",
        u"file /W\\Sub\\c.mp3", u"folder /W\\Sub\\Deep", u"file /W\\Sub\\Deep\\d.mp3" };
    EXPECT_EQ(c.seen, want);

    Collector stop;
    stop.files_left = 0;
    os::find_files(stop, u"\\W", u"*", u"*", true);
    EXPECT_EQ(stop.seen, std::vector<std::u16string> { u"file \\W\\a.mp3" }) << "no folder after a false answer";
}

TEST_F(Walk, LinkedFoldersAreNotEntered)
{
    std::string root = host::device_root();
    // One link leads back to the top of the tree, which would make a walk that entered it go round
    // in circles; the other leads outside the device root.
    std::filesystem::create_directory_symlink(root + "/W", root + "/W/Sub/loop");
    std::string outside = testkit::make_temp_folder();
    testkit::write_host_file(outside + "/secret.mp3", "s");
    std::filesystem::create_directory_symlink(outside, root + "/W/escape");
    Collector c;
    os::find_files(c, u"\\W", u"*.mp3", u"*", true);
    for (const auto& s : c.seen) {
        EXPECT_EQ(s.find(u"secret"), std::u16string::npos);
        // With the separator at the end this matches only paths beneath the link; the link itself
        // has to be reported as a folder, as the check after the loop demands.
        EXPECT_EQ(s.find(u"loop\\"), std::u16string::npos);
    }
    EXPECT_NE(std::find(c.seen.begin(), c.seen.end(), u"folder \\W\\Sub\\loop"), c.seen.end());
    std::filesystem::remove_all(outside);
}

TEST_F(Walk, FileInfoAndFolderCreation)
{
    // The lookup ignores letter case, while path keeps the spelling it was given.
    os::FileInfo file(u"/w/SUB/c.mp3");
    EXPECT_TRUE(file.exists());
    EXPECT_EQ(file.path, u"/w/SUB/c.mp3");
    EXPECT_EQ(file.size, 1u);
    EXPECT_EQ(file.attributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_GT(file.last_write_time.value, 0u);
    EXPECT_GE(file.last_write_time.system_time.wYear, 2000);
    os::FileInfo folder(u"\\W\\Sub\\");
    EXPECT_TRUE(folder.exists());
    EXPECT_NE(folder.attributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
    os::FileInfo missing(u"\\W\\none.mp3");
    EXPECT_FALSE(missing.exists());
    EXPECT_EQ(missing.size, 0u);
    EXPECT_EQ(missing.last_error, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // A missing file leaves the time at zero, which as a Windows file time means the start of
    // 1601.
    EXPECT_EQ(missing.creation_time.value, 0u);
    EXPECT_EQ(missing.creation_time.system_time.wYear, 1601);

    os::create_directories(u"%my_documents%/x/y");
    EXPECT_TRUE(os::FileInfo(u"\\My Documents\\x\\y").exists());
    // Repeated to cover a path whose folders all exist already.
    os::create_directories(u"%my_documents%/x/y");
    os::delete_file(u"/W/a.mp3");
    EXPECT_FALSE(os::FileInfo(u"\\W\\a.mp3").exists());
    EXPECT_GT(os::get_free_space(u"%my_documents%"), 0.0);
    EXPECT_EQ(os::get_free_space(u"\\no such folder"), 0.0);
    // These folders lie outside W, so the fixture's TearDown doesn't remove them.
    std::filesystem::remove_all(host::device_root() + "/My Documents/x");
}

}

TEST(Paths, PlainFileNamesCanBeAFileInAFolder)
{
    struct Case {
        std::u16string name;
        bool valid;
    };
    // Dots inside a name are fine, as in "a..b", but a name made only of dots or ending in a dot
    // or blank is refused, as are separators, colons, wildcards and control characters.
    const Case cases[] = {
        { u"Song_001", true }, { u"My tune (2)", true }, { u"a..b", true }, { u"\u00e9t\u00e9", true },
        { u"", false }, { u".", false }, { u"..", false }, { u"..\\x", false }, { u"a/b", false },
        { u"a\\b", false }, { u"c:x", false }, { u"a*", false }, { u"a?", false }, { u"\"a\"", false },
        { u"<a>", false }, { u"a|b", false }, { u"tab\there", false }, { u"dot.", false }, { u"blank ", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(os::is_plain_file_name(c.name), c.valid);
}

TEST(Paths, ReservedCharactersAreLeftOut)
{
    struct Case {
        std::u16string text, kept;
    };
    const Case cases[] = {
        { u"Song", u"Song" }, { u"a*b", u"ab" }, { u"<x>|\"y\":z?", u"xyz" }, { u"a\\b/c", u"abc" },
        { u"tab\there\x7F", u"tabhere" }, { u"dots. and blanks ", u"dots. and blanks " }, { u"\u00e9t\u00e9", u"\u00e9t\u00e9" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(os::without_reserved_characters(c.text), c.kept);
        // Trailing dots and blanks survive the filter, so its result alone need not be a plain
        // name. A suffix settles that: "dots. and blanks " is refused as it stands but passes with
        // "_001" behind it.
        EXPECT_TRUE(os::without_reserved_characters(c.text + u"_001") == c.kept + u"_001" && os::is_plain_file_name(c.kept + u"_001"));
    }
}
