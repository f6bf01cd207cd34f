// The file list: folder listing and its order, the parent entry, selection by
// path, the commands rows send on a click, Enter and Escape, and the icons and
// names painted, on the flat-colour grid skin.
#include "ringtone/ControlFiles.h"
#include "ringtone/FileFinder.h"
#include "ringtone/LanguageFinder.h"
#include "ringtone/tests/RingtoneTestSupport.h"

#include "base/Application.h"
#include "base/FileSystem.h"
#include "platform/core/files.h"
#include "platform/core/wtext.h"
#include "platform/host/DeviceProfile.h"
#include "platform/host/Screen.h"
#include "platform/testkit/TestClock.h"
#include "platform/testkit/UiTest.h"
#include "platform/testkit/ui.h"
#include "skin/Form.h"
#include "skin/PlatformQueries.h"
#include "skin/Properties.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace skinner;

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Narrow strings let rows, paths and commands be compared with plain literals and read in failure
// messages.
std::string utf8(const std::u16string& text) { return platform::to_host_utf8(text); }

void make_folder(const std::u16string& path) { fs::create_directories(platform::host_path(path)); }

// Every file holds the single byte x, so where the tests expect audio rows, the type must come
// from the name and not from the content.
void make_file(const std::u16string& path)
{
    // The parent folders come first because an ofstream does not create them: opening would fail
    // silently and the file would be absent from the listing.
    fs::create_directories(fs::path(platform::host_path(path)).parent_path());
    std::ofstream(platform::host_path(path)) << "x";
}

// The form "Grid" of the grid skin with the file list "lstFiles"; the commands
// that reach it go into commands.
class FilesForm : public Form {
public:
    explicit FilesForm(Properties* properties)
        : Form(nullptr, properties, u"Grid", nullptr)
    {
        // The list takes this form as its owner, so it is made in the constructor body, once the
        // Form base is complete.
        files = std::make_unique<ControlFiles>(this, u"lstFiles");
    }
    // Destroying the list here, while on_command and commands still exist, keeps it from outliving
    // any part of the form it refers to.
    ~FilesForm() override { files.reset(); }

    // Commands are recorded and not acted on: after PickUp or PickFolder the list still shows the
    // same folder, which lets a test go on with the same rows.
    void on_command(const std::u16string& command) override { commands.push_back(utf8(command)); }

    std::unique_ptr<ControlFiles> files;
    Lines commands;
};

// Builds a fresh form and list for each test on a 240 x 320 Pocket PC. SetUp goes from device to
// application, skin and form; TearDown undoes the last three in reverse, since the form holds a
// raw pointer to the properties.
class FilesTest : public testkit::UiTest {
protected:
    void SetUp() override
    {
        testkit::UiTest::SetUp();
        // The device kind and size are set before the application, skin and form are made, so all
        // of them start from the same 240 x 320 screen.
        host::profile().kind = host::DeviceKind::PocketPC;
        host::profile().screen_width = 240;
        host::profile().screen_height = 320;
        host::Screen::instance().resize(240, 320);
        forget_static_capabilities();
        m_app = std::make_unique<os::Application>(nullptr, u"FilesTest");
        const std::u16string skin = u"\\skins\\grid\\grid.skin";
        make_folder(u"\\skins\\grid");
        // The folder has to exist before the copy, and overwrite_existing lets a skin left by an
        // earlier test be replaced instead of raising an error.
        fs::copy_file(rtest::built_skin("grid"), platform::host_path(skin), fs::copy_options::overwrite_existing);
        m_properties = std::make_unique<Properties>(skin, Point(240, 320));
        m_form = std::make_unique<FilesForm>(m_properties.get());
    }
    void TearDown() override
    {
        m_form.reset();
        m_properties.reset();
        // Messages still queued after the form has gone are handled here, while the application
        // object exists.
        testkit::pump();
        m_app.reset();
        testkit::UiTest::TearDown();
    }

    ControlFiles& files() { return *m_form->files; }
    // "name:type" of every row.
    Lines rows()
    {
        Lines out;
        for (int i = 0; i < files().item_count(); ++i)
            out.push_back(utf8(files().item_at(i).display_name) + ":" + std::to_string(files().item_at(i).type));
        return out;
    }

    testkit::TestClock m_clock;
    std::unique_ptr<os::Application> m_app;
    std::unique_ptr<Properties> m_properties;
    std::unique_ptr<FilesForm> m_form;
};

}

TEST(AudioFile, ByTheExtensionInAnyCase)
{
    // Only the last extension of the file name counts: f.mp3.bak ends in bak, the dot in \g.mp3\h
    // belongs to a folder, and mp3 alone has no dot.
    struct Case {
        const char16_t* path;
        bool audio;
    } cases[] = {
        { u"a.mp3", true },      { u"\\x\\B.WAV", true }, { u"c.Ogg", true },   { u"d.mpc", true },
        { u"e.txt", false },     { u"mp3", false },       { u"f.mp3.bak", false }, { u"\\g.mp3\\h", false },
        { u"i.mp2", false },     { u"", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(is_audio_file(c.path), c.audio) << utf8(c.path);
}

// Types: 1 parent entry, 2 folder, 4 audio file.
TEST_F(FilesTest, AFolderListsItsParentFoldersAndAudioFilesByName)
{
    // Files are created out of order and the folders after them, so the expected rows show a sort
    // by name that ignores case and mixes folders with files: a comes before B. The folder m.wav
    // stays type 2 despite its extension, and the txt and extensionless files are left out.
    struct Case {
        const char16_t* folder;
        std::vector<const char16_t*> files, folders;
        Lines rows;
    } cases[] = {
        { u"\\Empty", {}, {}, { "...:1" } },
        { u"\\Music", { u"b.MP3", u"A.wav", u"notes.txt" }, { u"c" }, { "...:1", "A.wav:4", "b.MP3:4", "c:2" } },
        { u"\\Mix\\Deep", { u"z.ogg", u"Y.mpc", u"x.Mp3", u"a.txt", u"noext", u"d.wav" }, { u"B", u"a", u"m.wav" },
          { "...:1", "a:2", "B:2", "d.wav:4", "m.wav:2", "x.Mp3:4", "Y.mpc:4", "z.ogg:4" } },
    };
    for (const Case& c : cases) {
        const std::u16string folder = c.folder;
        make_folder(folder);
        for (const char16_t* f : c.files)
            make_file(folder + u"\\" + f);
        for (const char16_t* f : c.folders)
            make_folder(folder + u"\\" + f);
        files().set_folder(folder + u"\\");
        EXPECT_EQ(rows(), c.rows) << utf8(folder);
        EXPECT_EQ(files().current_folder(), folder + u"\\");
        EXPECT_FALSE(files().is_at_root());
        EXPECT_EQ(files().selected_row, 0) << "nothing was selected: the first row";
        // A list of one row holds just the parent entry, whose path lies outside the folder.
        // Otherwise the last row's path must begin with the folder and a separator: for \Music the
        // first 7 characters of \Music\c are \Music\.
        if (files().item_count() > 1) {
            EXPECT_EQ(files().item_at(files().item_count() - 1).path.substr(0, folder.size() + 1), folder + u"\\");
        }
    }
    // The list still shows the last case, \Mix\Deep, so row 0 leads to \Mix.
    EXPECT_EQ(utf8(files().item_at(0).path), "\\Mix") << "the parent entry's path, no trailing separator";
    // An index before the first or past the last row yields an empty item, type 0 with no path.
    EXPECT_EQ(files().item_at(-1).type, 0);
    EXPECT_EQ(files().item_at(files().item_count()).path, u"");
}

TEST_F(FilesTest, TheRootHasNoParentEntry)
{
    make_folder(u"\\Storage Card");
    make_file(u"\\song.mp3");
    // Four inputs lead to the root: its two spellings, a missing folder and the path of a file.
    for (const char16_t* root : { u"/", u"\\", u"\\No such folder", u"\\song.mp3" }) {
        m_form->commands.clear();
        files().set_folder(root);
        EXPECT_TRUE(files().is_at_root()) << utf8(root);
        ASSERT_GT(files().item_count(), 1);
        EXPECT_NE(files().item_at(0).type, ControlFiles::Item::PARENT) << utf8(root);
        const Lines all = rows();
        // Single entries are looked up instead of comparing the whole list, because the root also
        // holds the skins folder made by SetUp.
        EXPECT_NE(std::find(all.begin(), all.end(), "Storage Card:2"), all.end());
        EXPECT_NE(std::find(all.begin(), all.end(), "song.mp3:4"), all.end());
        EXPECT_FALSE(files().on_key_down(KEY_ESCAPE)) << "the form's to handle";
        EXPECT_TRUE(m_form->commands.empty());
    }
    EXPECT_EQ(files().current_folder(), u"/") << "a folder that is missing or a file shows the root";
    files().set_folder(u"\\Storage Card");
    // Nothing is left of \Storage Card once its last part is taken off, so the parent entry's path
    // is empty here.
    EXPECT_EQ(files().item_at(0).path, u"") << "the parent of a first-level folder";
}

TEST_F(FilesTest, SelectionByPathAndGoingUp)
{
    // The rows of \Storage Card will be the parent entry 0, Audio 1, Music 2 and Ring.wav 3.
    make_folder(u"\\Storage Card\\Audio");
    make_folder(u"\\Storage Card\\Music\\Old");
    make_file(u"\\Storage Card\\Ring.wav");
    make_file(u"\\Storage Card\\Music\\a.mp3");
    files().set_folder(u"\\Storage Card\\Music");
    EXPECT_EQ(files().selected_path(), u"\\Storage Card") << "row 0, the parent entry";
    // Going up, as the main form does: the new folder, then the folder left.
    files().set_folder(u"\\Storage Card");
    files().select_path(u"\\Storage Card\\Music");
    EXPECT_EQ(files().selected_path(), u"\\Storage Card\\Music");
    EXPECT_EQ(files().selected_row, 2);
    files().refresh();
    EXPECT_EQ(files().selected_row, 2) << "a refresh keeps the selected path";
    struct Case {
        const char16_t* path;
        int row;
    } cases[] = {
        { u"\\Storage Card\\Ring.wav", 3 }, { u"", 0 }, { u"\\Storage Card\\Nothing", 0 },
        { u"\\storage card\\ring.wav", 0 }, // exact match only
        { u"", 0 },
    };
    for (const Case& c : cases) {
        // Starting each case from row 1 makes the fall back to row 0 visible; otherwise a
        // selection left over from the previous case could pass for it.
        files().select_path(u"\\Storage Card\\Audio");
        files().select_path(c.path);
        EXPECT_EQ(files().selected_row, c.row) << utf8(c.path);
    }
    // Row 9 is past the four rows, so the selection reads as the empty item.
    files().set_selected_row(9);
    EXPECT_EQ(files().selected_path(), u"");
    EXPECT_EQ(files().selected_item().type, 0);
}

// Rows that came before the selected one push it down: the rebuilt list shows it.
TEST_F(FilesTest, ARefreshScrollsTheKeptRowIntoView)
{
    make_file(u"\\Grow\\x.mp3");
    files().set_folder(u"\\Grow");
    files().select_path(u"\\Grow\\x.mp3");
    ASSERT_EQ(files().selected_row, 1);
    // The ten files a.wav to j.wav sort before x.mp3, which moves from row 1 to row 11 behind them
    // and the parent entry.
    for (char16_t c = u'a'; c < u'a' + 10; ++c)
        make_file(u"\\Grow\\" + std::u16string(1, c) + u".wav");
    files().refresh();
    EXPECT_EQ(files().selected_row, 11);
    // A view 80 high with rows of 20 shows 4 rows, so row 11 is visible only if the first shown
    // row is between 8 and 11.
    const int first = files().vertical_bar().position(), page = files().vertical_bar().page();
    EXPECT_EQ(page, 4);
    EXPECT_LE(first, 11);
    EXPECT_LT(11, first + page) << "row 11 is shown";
}

TEST_F(FilesTest, RowsSendTheirCommands)
{
    make_folder(u"\\Tunes\\Folder");
    make_file(u"\\Tunes\\tune.ogg");
    files().set_folder(u"\\Tunes");
    ASSERT_EQ(rows(), (Lines { "...:1", "Folder:2", "tune.ogg:4" }));
    // Rows 3 and -1 lie outside the three rows and must send nothing.
    struct Case {
        int row;
        Lines commands;
    } cases[] = { { 0, { "PickUp" } }, { 1, { "PickFolder" } }, { 2, { "Select" } }, { 3, {} }, { -1, {} } };
    for (const Case& c : cases) {
        m_form->commands.clear();
        files().activate_item(c.row);
        EXPECT_EQ(m_form->commands, c.commands) << "activate " << c.row;
        m_form->commands.clear();
        // A click has to send exactly what activate_item sends for the same row, hence the
        // clearing in between.
        files().on_item_click(GridEvent { 2, c.row, Point(), Point(), 0 });
        EXPECT_EQ(m_form->commands, c.commands) << "click " << c.row;
    }
}

// Keys: navigation is the grid's (and handled), Enter opens the selected row,
// Escape goes up.
TEST_F(FilesTest, EnterAndEscape)
{
    make_folder(u"\\Tunes\\Folder");
    make_file(u"\\Tunes\\tune.ogg");
    files().set_folder(u"\\Tunes");
    // The steps form one sequence: each starts from the row the previous one left selected. Down
    // on the last row and Left are reported as unhandled, and Escape sends PickUp while row 2
    // stays selected.
    struct Case {
        KeyCode key;
        bool handled;
        int selected;
        Lines commands;
    } cases[] = {
        { KEY_ENTER, true, 0, { "PickUp" } },  { KEY_DOWN, true, 1, {} },       { KEY_ENTER, true, 1, { "PickFolder" } },
        { KEY_END, true, 2, {} },              { KEY_ENTER, true, 2, { "Select" } }, { KEY_DOWN, false, 2, {} },
        { KEY_ESCAPE, true, 2, { "PickUp" } }, { KEY_LEFT, false, 2, {} },
    };
    for (const Case& c : cases) {
        m_form->commands.clear();
        EXPECT_EQ(files().on_key_down(c.key), c.handled) << int(c.key);
        // The commands are compared after the key is released as well, so a second command sent on
        // release would fail the step.
        files().on_key_up(c.key);
        EXPECT_EQ(files().selected_row, c.selected) << int(c.key);
        EXPECT_EQ(m_form->commands, c.commands) << int(c.key);
    }
}

// The list at (10, 170), a view of 200 x 80 at (11, 171): rows of 20, icons of
// 8 x 8 centred in the first column of 20, the names from x = 35.
TEST_F(FilesTest, IconsAndNamesOnTheScreen)
{
    make_folder(u"\\Tunes\\Folder");
    make_file(u"\\Tunes\\tune.ogg");
    files().set_folder(u"\\Tunes");
    m_form->set_active(true);
    // The form has to be painted before the frame buffer is read.
    testkit::pump();
    const POINT origin = testkit::client_to_screen(m_form->hwnd(), 0, 0);
    const auto& screen = host::Screen::instance();
    auto pixel = [&](int x, int y) { return screen.pixel(origin.x + x, origin.y + y); };
    constexpr std::uint32_t kSelected = 0xFFFF00, kCell = 0xC8C8C8, kUp = 0x400040, kFolder = 0x804000, kAudio = 0x004080;
    struct Case {
        int row;
        std::uint32_t icon, look;
    } cases[] = { { 0, kUp, kSelected }, { 1, kFolder, kCell }, { 2, kAudio, kCell } };
    for (const Case& c : cases) {
        const int top = 171 + 20 * c.row;
        EXPECT_EQ(pixel(11, top), c.look) << "the row's look, row " << c.row;
        // An 8 pixel icon centred in 20 leaves (20 - 8) / 2 = 6 on each side, so it covers offsets
        // 6 to 13 and offset 14 shows the row's look again.
        EXPECT_EQ(pixel(11 + 6, top + 6), c.icon) << "the icon's corner, row " << c.row;
        EXPECT_EQ(pixel(11 + 13, top + 13), c.icon) << "the icon's last pixel, row " << c.row;
        EXPECT_EQ(pixel(11 + 14, top + 14), c.look) << "past the icon, row " << c.row;
        // Offset 22 is x = 33, between the end of the first column at 31 and the names at 35.
        EXPECT_EQ(pixel(11 + 22, top + 10), c.look) << "the gap, row " << c.row;
        // Counting the pixels that differ from the row's look proves that text is there without
        // depending on the shapes of the glyphs.
        int ink = 0;
        for (int x = 35; x < 100; ++x)
            for (int y = top; y < top + 20; ++y)
                ink += pixel(x, y) != c.look;
        EXPECT_GT(ink, 10) << "the name is drawn, row " << c.row;
    }
    EXPECT_EQ(pixel(11, 171 + 60), 0x000000u) << "below the rows: the frame";

    // 45 pixels below the top of the view falls in row 2, which covers 40 to 59. The commands were
    // not cleared before, so the check below also shows that activating and painting the form sent
    // none.
    testkit::tap_window(m_form->hwnd(), 100, 171 + 45);
    EXPECT_EQ(files().selected_row, 2);
    EXPECT_EQ(m_form->commands, (Lines { "Select" })) << "a tap on an audio row";
}

TEST(Finders, CollectFilesInTheWalksOrder)
{
    const std::u16string folder = u"\\Finders";
    for (const char16_t* name : { u"b.lng", u"a.lng", u"c.txt" })
        make_file(folder + u"\\" + name);
    // This folder matches *.lng itself, yet the first search must report neither it nor the file
    // inside it.
    make_folder(folder + u"\\sub.lng");
    make_file(folder + u"\\sub.lng\\inner.lng");
    LanguageFinder languages;
    os::find_files(languages, folder, u"*.lng", u"*", false);
    // Sorted because the order of files within one folder is not part of what is checked.
    std::sort(languages.paths.begin(), languages.paths.end());
    EXPECT_EQ(languages.paths, (std::vector<std::u16string> { u"\\Finders\\a.lng", u"\\Finders\\b.lng" }));
    FileFinder all;
    os::find_files(all, folder, u"*", u"*", true);
    // The four are a.lng, b.lng, c.txt and inner.lng, the last reached only because this search
    // enters sub-folders.
    EXPECT_EQ(all.paths.size(), 4u) << "folders add nothing";
    EXPECT_EQ(all.paths.back(), u"\\Finders\\sub.lng\\inner.lng") << "files before the sub-folders";
}
