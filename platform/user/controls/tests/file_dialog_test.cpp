// The open and save dialogs over the device folder: what they list, what
// they return, and what they refuse.
#include "platform/core/files.h"
#include "platform/core/wtext.h"
#include "platform/testkit/Golden.h"
#include "platform/testkit/HostFiles.h"
#include "platform/testkit/MessageBoxScript.h"
#include "platform/testkit/UiTest.h"
#include "platform/testkit/ui.h"
#include "platform/user/controls/commdlg.h"
#include "platform/user/controls/dialogs.h"
#include "platform/user/controls/listbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

class FileDialog : public testkit::UiTest {
protected:
    void SetUp() override
    {
        testkit::UiTest::SetUp();
        std::error_code ec;
        std::filesystem::remove_all(platform::host_path(u"\\Chooser"), ec);
        std::filesystem::create_directories(platform::host_path(u"\\Chooser\\More"));
        for (const char16_t* name : { u"\\Chooser\\b.xwf", u"\\Chooser\\A.XWF", u"\\Chooser\\notes.txt", u"\\Chooser\\More\\c.xwf" })
            ASSERT_TRUE(platform::write_file_atomically(name, "x"));
        m_record.lStructSize = sizeof m_record;
        m_record.lpstrFilter = u"Word files (*.xwf)\0*.xwf\0All\0*\0";
        m_record.lpstrFile = m_file;
        m_record.nMaxFile = MAX_PATH;
        m_record.lpstrFileTitle = m_title;
        m_record.nMaxFileTitle = MAX_PATH;
        m_record.lpstrInitialDir = u"\\Chooser";
        m_record.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
        m_record.lpstrDefExt = u"xwf";
    }
    void TearDown() override
    {
        platform::set_dialog_observer({});
        std::error_code ec;
        std::filesystem::remove_all(platform::host_path(u"\\Chooser"), ec);
        testkit::UiTest::TearDown();
    }
    // The dialog as it came up: its folder line and its rows.
    struct Seen {
        std::u16string folder;
        std::vector<std::u16string> rows;
    };
    static Seen Look(HWND d)
    {
        Seen s;
        WCHAR text[MAX_PATH] {};
        GetDlgItemTextW(d, FILEDLG_FOLDER, text, MAX_PATH);
        s.folder = text;
        int n = static_cast<int>(SendDlgItemMessageW(d, FILEDLG_LIST, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            SendDlgItemMessageW(d, FILEDLG_LIST, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
            s.rows.push_back(text);
        }
        return s;
    }
    static void Type(HWND d, const char16_t* name)
    {
        SetDlgItemTextW(d, FILEDLG_NAME, name);
        SendMessageW(d, WM_COMMAND, IDOK, 0);
    }
    OPENFILENAMEW m_record {};
    WCHAR m_file[MAX_PATH] {};
    WCHAR m_title[MAX_PATH] {};
};

TEST_F(FileDialog, ListsTheFolderByTheFilterAndReturnsTheTypedFile)
{
    Seen seen;
    platform::set_dialog_observer([&](HWND d) {
        seen = Look(d);
        EXPECT_TRUE(testkit::screen_matches_golden(std::string(SV_TESTS_DIR) + "/golden/file-dialog.png"));
        Type(d, u"b");
    });
    ASSERT_TRUE(GetOpenFileNameW(&m_record));
    EXPECT_EQ(seen.folder, u"\\Chooser");
    EXPECT_EQ(seen.rows, (std::vector<std::u16string> { u"[..]", u"[More]", u"A.XWF", u"b.xwf" }));
    EXPECT_EQ(std::u16string(m_file), u"\\Chooser\\b.xwf") << "the default extension is added";
    EXPECT_EQ(std::u16string(m_title), u"b.xwf");
    EXPECT_EQ(m_record.nFileOffset, 9);
    EXPECT_EQ(m_record.nFileExtension, 11);
}

TEST_F(FileDialog, ARowChosenAndFoldersEnteredAndLeft)
{
    std::vector<Seen> seen;
    platform::set_dialog_observer([&](HWND d) {
        Type(d, u"More");
        seen.push_back(Look(d));
        Type(d, u"..");
        seen.push_back(Look(d));
        // A row chosen in the list fills the name; a double tap opens it.
        SendDlgItemMessageW(d, FILEDLG_LIST, LB_SETCURSEL, 2, 0);
        SendMessageW(d, WM_COMMAND, MAKEWPARAM(FILEDLG_LIST, LBN_DBLCLK), 0);
    });
    ASSERT_TRUE(GetOpenFileNameW(&m_record));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].folder, u"\\Chooser\\More");
    EXPECT_EQ(seen[0].rows, (std::vector<std::u16string> { u"[..]", u"c.xwf" }));
    EXPECT_EQ(seen[1].folder, u"\\Chooser");
    EXPECT_EQ(std::u16string(m_file), u"\\Chooser\\A.XWF");
}

TEST_F(FileDialog, CancelAndRefusedNamesLeaveTheRecordAlone)
{
    testkit::MessageBoxScript boxes;
    boxes.answer(IDOK, u"was not found").answer(IDOK, u"may not hold");
    platform::set_dialog_observer([&](HWND d) {
        Type(d, u"missing");
        Type(d, u"..\\..\\etc\\passwd");
        SendMessageW(d, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_FALSE(GetOpenFileNameW(&m_record));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_EQ(m_file[0], 0);
}

TEST_F(FileDialog, SaveAsksBeforeReplacing)
{
    testkit::MessageBoxScript boxes;
    boxes.answer(IDNO, u"already exists").answer(IDYES, u"already exists");
    m_record.Flags = OFN_OVERWRITEPROMPT;
    platform::set_dialog_observer([&](HWND d) {
        Type(d, u"b.xwf");
        Type(d, u"b.xwf");
    });
    ASSERT_TRUE(GetSaveFileNameW(&m_record));
    EXPECT_EQ(std::u16string(m_file), u"\\Chooser\\b.xwf");
    platform::set_dialog_observer([&](HWND d) { Type(d, u"new"); });
    ASSERT_TRUE(GetSaveFileNameW(&m_record));
    EXPECT_EQ(std::u16string(m_file), u"\\Chooser\\new.xwf") << "a new file needs no question";
}

TEST_F(FileDialog, BadRecordsAreRefusedBeforeAnythingShows)
{
    bool shown = false;
    platform::set_dialog_observer([&](HWND) { shown = true; });
    OPENFILENAMEW wrong = m_record;
    wrong.lStructSize = 12;
    EXPECT_FALSE(GetOpenFileNameW(&wrong));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_STRUCTSIZE));
    OPENFILENAMEW device = m_record;
    device.lStructSize = 76;
    device.nMaxFile = 0;
    EXPECT_FALSE(GetOpenFileNameW(&device));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
    EXPECT_FALSE(shown);

    // A chosen path longer than the buffer: refused, the buffer untouched.
    OPENFILENAMEW small = m_record;
    small.nMaxFile = 8;
    platform::set_dialog_observer([&](HWND d) { Type(d, u"b"); });
    EXPECT_FALSE(GetOpenFileNameW(&small));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
    EXPECT_EQ(m_file[0], 0);
}

}
