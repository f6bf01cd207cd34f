// The open and save dialogs over the device folder: what they list, what
// they return, what they refuse, and who answers instead of them.
#include "platform/core/files.h"
#include "platform/core/wtext.h"
#include "platform/gdi/gdi.h"
#include "platform/host/DeviceProfile.h"
#include "platform/host/Screen.h"
#include "platform/testkit/FileDialogScript.h"
#include "platform/testkit/Golden.h"
#include "platform/testkit/HostFiles.h"
#include "platform/testkit/MessageBoxScript.h"
#include "platform/testkit/UiTest.h"
#include "platform/testkit/ui.h"
#include "platform/user/controls/commdlg.h"
#include "platform/user/controls/dialogs.h"
#include "platform/user/controls/listbox.h"
#include "platform/user/paint.h"
#include "platform/user/system.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// Drives the modal open and save dialogs from within. A test installs an observer and then calls
// GetOpenFileNameW or GetSaveFileNameW; while that call runs, the observer is handed the dialog's
// window, reads its controls and sends it commands. The observer has to end the dialog itself, by
// a name that is accepted or by IDCANCEL, and the results are checked once the call returns. The
// fixture lays out a small folder tree before a test and keeps one filled record whose buffers are
// its own arrays, so a test changes just the fields it is about.
class FileDialog : public testkit::UiTest {
protected:
    void SetUp() override
    {
        testkit::UiTest::SetUp();
        std::error_code ec;
        // Leftovers of a run that was cut short would upset the exact row lists below. The
        // error_code form keeps a failed removal from throwing.
        std::filesystem::remove_all(platform::host_path(u"\\Chooser"), ec);
        std::filesystem::create_directories(platform::host_path(u"\\Chooser\\More"));
        // The names are written out of order and in mixed case on purpose: the listing has to sort
        // b.xwf after A.XWF and match *.xwf against .XWF. notes.txt is there to be filtered out,
        // and c.xwf is found in More alone.
        for (const char16_t* name : { u"\\Chooser\\b.xwf", u"\\Chooser\\A.XWF", u"\\Chooser\\notes.txt", u"\\Chooser\\More\\c.xwf" })
            ASSERT_TRUE(platform::write_file_atomically(name, "x"));
        m_record.lStructSize = sizeof m_record;
        // Label and pattern alternate, each ended by a null. The list ends at an empty string,
        // which the literal's own terminator supplies after the last written \0.
        m_record.lpstrFilter = u"Word files (*.xwf)\0*.xwf\0All\0*\0";
        // The record holds pointers to the fixture's arrays, so a copy of the record made in a
        // test still writes into m_file and m_title.
        m_record.lpstrFile = m_file;
        m_record.nMaxFile = MAX_PATH;
        m_record.lpstrFileTitle = m_title;
        m_record.nMaxFileTitle = MAX_PATH;
        m_record.lpstrInitialDir = u"\\Chooser";
        m_record.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
        // Given without the dot. It completes a typed name that has no extension: b becomes b.xwf.
        m_record.lpstrDefExt = u"xwf";
    }
    void TearDown() override
    {
        // The observers capture locals of the test body by reference, and those are gone by now,
        // so the observer must not outlive the test.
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
    // Reads the controls themselves, so it reports what the dialog shows at that moment.
    // LB_GETTEXT is given no buffer size, which is why the shared buffer is MAX_PATH long.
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
    // Acts as a user who fills in the name and presses OK. SendMessageW returns after the dialog
    // has dealt with the command, so by then a folder has been entered, the name refused or the
    // dialog told to close.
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
    // The observer runs inside the GetOpenFileNameW call below, while the captured locals are
    // still alive. The list and the picture are taken before Type, because the accepted name ends
    // the dialog.
    platform::set_dialog_observer([&](HWND d) {
        seen = Look(d);
        EXPECT_TRUE(testkit::screen_matches_golden(std::string(SV_TESTS_DIR) + "/golden/file-dialog.png"));
        Type(d, u"b");
    });
    ASSERT_TRUE(GetOpenFileNameW(&m_record));
    EXPECT_EQ(seen.folder, u"\\Chooser");
    // The way up comes first, then folders in brackets, then files in order without regard to
    // case. notes.txt is missing because the first filter pair is in force.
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
        // A folder's name confirmed with OK enters the folder and leaves the dialog open, so
        // several steps fit in one observer call.
        Type(d, u"More");
        seen.push_back(Look(d));
        Type(d, u"..");
        seen.push_back(Look(d));
        // A row chosen in the list fills the name; a double tap opens it.
        SendDlgItemMessageW(d, FILEDLG_LIST, LB_SETCURSEL, 2, 0);
        // LB_SETCURSEL sends the parent no notification, so the double tap is reported by hand.
        // Row 2 is A.XWF, after [..] and [More].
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
    // The answers are used up in order, one for each refused name, and each is tied to words its
    // message must contain.
    boxes.answer(IDOK, u"was not found").answer(IDOK, u"may not hold");
    platform::set_dialog_observer([&](HWND d) {
        Type(d, u"missing");
        Type(d, u"..\\..\\etc\\passwd");
        // A refused name leaves the dialog open, so it still has to be cancelled here for the call
        // to return.
        SendMessageW(d, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_FALSE(GetOpenFileNameW(&m_record));
    // FALSE with an error code of 0 is how a caller tells a cancelled dialog from a failed one.
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_EQ(m_file[0], 0);
}

TEST_F(FileDialog, SaveAsksBeforeReplacing)
{
    testkit::MessageBoxScript boxes;
    // No keeps the dialog open, so the same name can be typed again; Yes to the second question
    // lets it through.
    boxes.answer(IDNO, u"already exists").answer(IDYES, u"already exists");
    // This replaces the flags from SetUp, and so drops the demand that the file exist. Without
    // that, the name new further down could not be accepted.
    m_record.Flags = OFN_OVERWRITEPROMPT;
    platform::set_dialog_observer([&](HWND d) {
        Type(d, u"b.xwf");
        Type(d, u"b.xwf");
    });
    ASSERT_TRUE(GetSaveFileNameW(&m_record));
    EXPECT_EQ(std::u16string(m_file), u"\\Chooser\\b.xwf");
    // Both scripted answers are spent by now, so this name has to pass without a message box.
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
    // A size of 76 gets past the size check: the error reported is the one for the empty buffer,
    // which is tested after it.
    device.lStructSize = 76;
    device.nMaxFile = 0;
    EXPECT_FALSE(GetOpenFileNameW(&device));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
    EXPECT_FALSE(shown);

    // A chosen path longer than the buffer: refused, the buffer telling the size it needs.
    OPENFILENAMEW small = m_record;
    // \Chooser\b.xwf has 14 characters and needs 15 with its null, so 8 are too few. The dialog
    // does run this time, since the length is known only after a choice.
    small.nMaxFile = 8;
    platform::set_dialog_observer([&](HWND d) { Type(d, u"b"); });
    EXPECT_FALSE(GetOpenFileNameW(&small));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
    // The first element holds a count here, not a character: 14 + 1 = 15.
    EXPECT_EQ(m_file[0], std::u16string(u"\\Chooser\\b.xwf").size() + 1);
    EXPECT_EQ(m_file[1], 0) << "nothing else written";
    // A name too long for the title buffer is refused as well.
    OPENFILENAMEW short_title = m_record;
    // The count left by the call before would otherwise be read as a starting name. The observer
    // that types b is still installed.
    m_file[0] = 0;
    // b.xwf needs 6 with its null. The path buffer is long enough this time, so the refusal comes
    // from the title alone.
    short_title.nMaxFileTitle = 3;
    EXPECT_FALSE(GetOpenFileNameW(&short_title));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
}

TEST_F(FileDialog, ANameInTheBufferIsTheStartingNameAndItsFolderTheStartingFolder)
{
    Seen seen;
    std::u16string name;
    platform::set_dialog_observer([&](HWND d) {
        seen = Look(d);
        WCHAR text[MAX_PATH] {};
        GetDlgItemTextW(d, FILEDLG_NAME, text, MAX_PATH);
        name = text;
        // OK is sent without typing anything, so the returned path is built from the name and
        // folder the dialog came up with.
        SendMessageW(d, WM_COMMAND, IDOK, 0);
    });
    platform::wcopy(m_file, MAX_PATH, u"\\Chooser\\More\\c.xwf");
    // With no folder asked for, the starting folder can come only from the path in the buffer.
    m_record.lpstrInitialDir = nullptr;
    ASSERT_TRUE(GetOpenFileNameW(&m_record));
    EXPECT_EQ(seen.folder, u"\\Chooser\\More");
    EXPECT_EQ(name, u"c.xwf");
    EXPECT_EQ(std::u16string(m_file), u"\\Chooser\\More\\c.xwf");
    // A bare name starts in the folder asked for.
    platform::wcopy(m_file, MAX_PATH, u"b.xwf");
    m_record.lpstrInitialDir = u"\\Chooser";
    ASSERT_TRUE(GetOpenFileNameW(&m_record));
    EXPECT_EQ(std::u16string(m_file), u"\\Chooser\\b.xwf");
}

TEST_F(FileDialog, TheTypesChooseWhatIsListed)
{
    std::vector<std::u16string> first, all;
    platform::set_dialog_observer([&](HWND d) {
        first = Look(d).rows;
        SendDlgItemMessageW(d, FILEDLG_TYPES, CB_SETCURSEL, 1, 0);
        // CB_SETCURSEL does not notify the parent either, so the change is reported by hand to
        // make the dialog list the folder again. Index 1 is the second filter pair, All.
        SendMessageW(d, WM_COMMAND, MAKEWPARAM(FILEDLG_TYPES, CBN_SELCHANGE), 0);
        all = Look(d).rows;
        SendMessageW(d, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_FALSE(GetOpenFileNameW(&m_record));
    EXPECT_EQ(first, (std::vector<std::u16string> { u"[..]", u"[More]", u"A.XWF", u"b.xwf" }));
    EXPECT_EQ(all, (std::vector<std::u16string> { u"[..]", u"[More]", u"A.XWF", u"b.xwf", u"notes.txt" }));
    // One type only: no types to choose.
    m_record.lpstrFilter = u"Word files (*.xwf)\0*.xwf\0";
    // Starts as true so that the test also fails if the observer is never called.
    bool types = true;
    platform::set_dialog_observer([&](HWND d) {
        types = GetDlgItem(d, FILEDLG_TYPES) != nullptr;
        SendMessageW(d, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_FALSE(GetOpenFileNameW(&m_record));
    EXPECT_FALSE(types);
}

TEST_F(FileDialog, WithoutAFolderAskedItStartsInTheDocuments)
{
    // The result is ignored because the folder may already be there. TearDown clears \Chooser
    // only, so the file made here is deleted at the end of the test.
    CreateDirectoryW(u"\\My Documents", nullptr);
    ASSERT_TRUE(platform::write_file_atomically(u"\\My Documents\\cedict.gb", "x"));
    m_record.lpstrInitialDir = nullptr;
    m_record.lpstrFilter = u"Simplified (GB) database (*.gb)\0*.gb\0All Files (*.*)\0*.*\0";
    m_record.lpstrDefExt = u"gb";
    Seen seen;
    platform::set_dialog_observer([&](HWND d) {
        seen = Look(d);
        Type(d, u"cedict");
    });
    ASSERT_TRUE(GetOpenFileNameW(&m_record));
    EXPECT_EQ(seen.folder, u"\\My Documents");
    EXPECT_EQ(std::u16string(m_file), u"\\My Documents\\cedict.gb") << "the default extension was added";
    EXPECT_EQ(std::u16string(m_title), u"cedict.gb");
    DeleteFileW(u"\\My Documents\\cedict.gb");
}

TEST_F(FileDialog, FitsTheScreenOfEachDevice)
{
    for (host::DeviceKind kind : { host::DeviceKind::PocketPC, host::DeviceKind::Smartphone, host::DeviceKind::Desktop }) {
        // The device is chosen for the whole process, so the screen size is read again in each
        // round, and the Pocket PC is put back after the loop for the tests that follow.
        host::choose_device(kind, 1);
        RECT dialog {};
        platform::set_dialog_observer([&](HWND d) {
            GetWindowRect(d, &dialog);
            SendMessageW(d, WM_COMMAND, IDCANCEL, 0);
        });
        EXPECT_FALSE(GetOpenFileNameW(&m_record));
        const RECT screen { 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN) };
        EXPECT_GE(dialog.left, screen.left);
        EXPECT_LE(dialog.right, screen.right);
        // A dialog squeezed to almost nothing would pass the two edge checks; it has to be wider
        // than a third of the screen as well.
        EXPECT_GT(dialog.right - dialog.left, (screen.right - screen.left) / 3);
    }
    host::choose_device(host::DeviceKind::PocketPC, 1);
}

TEST_F(FileDialog, AScriptOrTheEnvironmentAnswersWithoutTheChooser)
{
    bool shown = false;
    // If the chooser does come up, it is noted and cancelled at once, so the call returns instead
    // of waiting for input.
    platform::set_dialog_observer([&](HWND d) {
        shown = true;
        SendMessageW(d, WM_COMMAND, IDCANCEL, 0);
    });
    {
        // The script answers for as long as it lives. The inner block ends it, so the calls
        // further down are no longer answered by it.
        testkit::FileDialogScript script;
        script.choose(u"\\My Documents\\a.b5");
        EXPECT_TRUE(GetOpenFileNameW(&m_record));
        EXPECT_EQ(std::u16string(m_file), u"\\My Documents\\a.b5");
        EXPECT_EQ(std::u16string(m_title), u"a.b5");
        EXPECT_EQ(m_record.nFileOffset, 14);
        m_file[0] = 0;
        EXPECT_FALSE(GetSaveFileNameW(&m_record)) << "no answer left: cancelled, not drawn";
        ASSERT_EQ(script.asked().size(), 2u);
        // The filter arrives as a flat list in which labels and patterns take turns, without the
        // empty string that ends it.
        EXPECT_EQ(script.asked()[0].filters, (std::vector<std::u16string> { u"Word files (*.xwf)", u"*.xwf", u"All", u"*" }));
        EXPECT_EQ(script.asked()[0].default_extension, u"xwf");
        EXPECT_EQ(script.asked()[0].folder, u"\\Chooser");
        EXPECT_FALSE(script.asked()[0].save);
        EXPECT_TRUE(script.asked()[1].save);
    }
    EXPECT_FALSE(shown);
    // For people, an open dialog takes the path named in the environment.
    setenv("HANDHELD_OPEN_FILE", "\\Chooser\\notes.txt", 1);
    m_file[0] = 0;
    EXPECT_TRUE(GetOpenFileNameW(&m_record));
    EXPECT_EQ(std::u16string(m_file), u"\\Chooser\\notes.txt");
    EXPECT_FALSE(shown);
    // The variable is still set, yet a save dialog does not use it: the chooser comes up, the
    // observer notes and cancels it, and the call gives FALSE.
    EXPECT_FALSE(GetSaveFileNameW(&m_record)) << "a save dialog is the chooser's";
    EXPECT_TRUE(shown);
    // Left in place, the variable would answer the open dialogs of later tests in this process.
    unsetenv("HANDHELD_OPEN_FILE");
}

}

namespace {

// Screen pixels are read as 0x00RRGGBB, while a COLORREF keeps red in its low byte, so RGB(255, 0,
// 0) cannot be compared with a pixel directly.
constexpr std::uint32_t kRed = 0x00FF0000;

// Red gets on the screen through WM_PAINT alone, as the class has no background brush. BeginPaint
// clips to the invalid part, so a part that is never invalidated keeps whatever covered it.
LRESULT red_child(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT r;
        GetClientRect(hwnd, &r);
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        FillRect(dc, &r, red);
        DeleteObject(red);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

// The trainers' buttons: a tap runs the chooser; the button then updates itself at once.
TEST_F(FileDialog, WhatTheChooserCoveredIsDrawnAgain)
{
    WNDCLASSW wc {};
    wc.lpfnWndProc = red_child;
    wc.lpszClassName = u"RedChild";
    RegisterClassW(&wc);
    WNDCLASSW pc {};
    pc.lpfnWndProc = DefWindowProcW;
    // White behind red children: a place where the parent was erased but a child was not drawn
    // again shows up as a wrong pixel.
    pc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    pc.lpszClassName = u"WhiteParent";
    RegisterClassW(&pc);
    const RECT area = platform::work_area();
    HWND parent = CreateWindowExW(0, u"WhiteParent", u"", WS_POPUP | WS_VISIBLE, area.left, area.top,
        area.right - area.left, area.bottom - area.top, nullptr, nullptr, nullptr, nullptr);
    std::vector<HWND> children;
    for (int i = 0; i < 5; ++i)
        children.push_back(CreateWindowExW(0, u"RedChild", u"", WS_CHILD | WS_VISIBLE, 20, 20 + 40 * i, 80, 30, parent,
            nullptr, nullptr, nullptr));
    testkit::pump();
    // Two points of each child are sampled, just inside opposite corners. The right and bottom of
    // a window rectangle lie outside it, so 3 is taken off there and 2 added at the other corner.
    auto all_red = [&] {
        for (HWND c : children) {
            RECT r;
            GetWindowRect(c, &r);
            for (POINT p : { POINT { r.left + 2, r.top + 2 }, POINT { r.right - 3, r.bottom - 3 } })
                if (host::Screen::instance().pixel(p.x, p.y) != kRed)
                    return false;
        }
        return true;
    };
    ASSERT_TRUE(all_red());
    for (bool cancel : { true, false }) {
        SCOPED_TRACE(cancel ? "cancelled" : "a file chosen");
        m_file[0] = 0;
        m_record.hwndOwner = parent;
        platform::set_dialog_observer([&](HWND d) {
            if (cancel)
                SendMessageW(d, WM_COMMAND, IDCANCEL, 0);
            else
                Type(d, u"b");
        });
        EXPECT_EQ(GetOpenFileNameW(&m_record), cancel ? FALSE : TRUE);
        // The children are invalidated and painted straight after the call returns, before other
        // messages are handled. What the closed chooser uncovered must still come out right once
        // the queue is pumped.
        for (HWND c : children) {
            InvalidateRect(c, nullptr, FALSE);
            UpdateWindow(c);
        }
        testkit::pump();
        EXPECT_TRUE(all_red()) << "the children the chooser covered show again";
    }
    DestroyWindow(parent);
}

}
