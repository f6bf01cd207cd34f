// The desktop's open dialog as the layer draws it, driven from its dialog
// observer: what it lists, and the path it gives back.
#include "platform/desktop/commdlg.h"

#include "platform/core/files.h"
#include "platform/core/wtext.h"
#include "platform/testkit/HostFiles.h"
#include "platform/testkit/UiTest.h"
#include "platform/user/controls/dialogs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

namespace fs = std::filesystem;

// Makes a file at a device path together with its folders; the content does not matter, as the
// tests look only at names.
void put(const std::u16string& device_path)
{
    std::string host = platform::host_path(device_path);
    fs::create_directories(fs::path(host).parent_path());
    testkit::write_host_file(host, "x");
}

// Reads the entries of list box 101 in the order shown. An error count of -1 simply gives an empty
// list.
std::vector<std::u16string> listed(HWND dialog)
{
    std::vector<std::u16string> out;
    int n = static_cast<int>(SendDlgItemMessageW(dialog, 101, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        // LB_GETTEXT is given no buffer size, so the buffer must be large enough for any entry
        // beforehand.
        WCHAR text[MAX_PATH] {};
        SendDlgItemMessageW(dialog, 101, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        out.emplace_back(text);
    }
    return out;
}

class OpenDialogTest : public testkit::UiTest {
protected:
    // Runs the dialog; each step acts on it once the dialog is idle.
    BOOL run(std::vector<std::function<void(HWND)>> steps, WCHAR* path, WCHAR* title)
    {
        // Both next and steps are captured by reference, so the observer must be replaced before
        // this method returns. Calls after the last step do nothing; the steps themselves must end
        // the dialog, or GetOpenFileNameW does not return.
        size_t next = 0;
        auto old = platform::set_dialog_observer([&](HWND dialog) {
            if (next < steps.size())
                steps[next++](dialog);
        });
        OPENFILENAMEW ofn {};
        ofn.lStructSize = sizeof(ofn);
        // Pairs of description and pattern, each ended by a NUL; the literal's own terminator adds
        // the second NUL that closes the list.
        ofn.lpstrFilter = u"Simplified (GB) database (*.gb)\0*.gb\0All Files (*.*)\0*.*\0";
        ofn.lpstrDefExt = u"gb";
        ofn.lpstrFile = path;
        // Counted in characters, not bytes; callers must pass path and title buffers of MAX_PATH
        // each.
        ofn.nMaxFile = MAX_PATH;
        ofn.lpstrFileTitle = title;
        ofn.nMaxFileTitle = MAX_PATH;
        BOOL r = GetOpenFileNameW(&ofn);
        platform::set_dialog_observer(old);
        return r;
    }
};

TEST_F(OpenDialogTest, ListsFoldersAndTheFilesOfTheTypeAndGivesThePathBack)
{
    put(u"\\My Documents\\cedict.gb");
    put(u"\\My Documents\\notes.txt");
    put(u"\\My Documents\\Old\\other.gb");
    WCHAR path[MAX_PATH] {}, title[MAX_PATH] {};
    std::vector<std::u16string> first, all_files, inside;
    BOOL r = run({
                     [&](HWND d) {
                         first = listed(d);
                         SendDlgItemMessageW(d, 103, CB_SETCURSEL, 1, 0);
                         // CB_SETCURSEL does not notify the parent, so the change message is sent
                         // by hand. SendMessageW returns after it is handled, and the list can be
                         // read at once.
                         SendMessageW(d, WM_COMMAND, MAKEWPARAM(103, CBN_SELCHANGE), 0);
                         all_files = listed(d);
                         // OK on a folder's name opens that folder and keeps the dialog running;
                         // OK on a file's name ends it.
                         SetDlgItemTextW(d, 102, u"Old");
                         SendMessageW(d, WM_COMMAND, IDOK, 0);
                         inside = listed(d);
                         SetDlgItemTextW(d, 102, u"other");
                         SendMessageW(d, WM_COMMAND, IDOK, 0);
                     },
                 },
        path, title);
    ASSERT_EQ(r, TRUE);
    // The type filter hides notes.txt but not the folders.
    EXPECT_EQ(first, (std::vector<std::u16string> { u"[..]", u"[Old]", u"cedict.gb" }));
    EXPECT_EQ(all_files, (std::vector<std::u16string> { u"[..]", u"[Old]", u"cedict.gb", u"notes.txt" }));
    EXPECT_EQ(inside, (std::vector<std::u16string> { u"[..]", u"other.gb" }));
    EXPECT_EQ(std::u16string(path), u"\\My Documents\\Old\\other.gb") << "the default extension was added";
    EXPECT_EQ(std::u16string(title), u"other.gb");
}

TEST_F(OpenDialogTest, CancelAndAMissingNameGiveNothing)
{
    WCHAR path[MAX_PATH] {}, title[MAX_PATH] {};
    BOOL r = run({ [&](HWND d) {
        SetDlgItemTextW(d, 102, u"nowhere.gb");
        SendMessageW(d, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(IsWindow(d)) << "a name that is not there does not end the dialog";
        SendMessageW(d, WM_COMMAND, IDCANCEL, 0);
    } },
        path, title);
    EXPECT_EQ(r, FALSE);
    // A cancelled dialog must leave the caller's buffer as it was, here empty.
    EXPECT_EQ(path[0], 0);
}

TEST_F(OpenDialogTest, AScriptAnswersWithoutADialog)
{
    platform::desktop::OpenDialogScript script;
    // One answer is queued for two calls. The file is never created, and its name comes back as
    // given, without the default extension.
    script.choose(u"\\My Documents\\a.b5");
    WCHAR path[MAX_PATH] {}, title[MAX_PATH] {};
    EXPECT_EQ(run({ }, path, title), TRUE);
    EXPECT_EQ(std::u16string(path), u"\\My Documents\\a.b5");
    EXPECT_EQ(std::u16string(title), u"a.b5");
    EXPECT_EQ(run({ }, path, title), FALSE) << "no answer left: cancelled, not drawn";
    // The cancelled call is recorded as well. Each filter pair counts as two strings, hence 4
    // below.
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_EQ(script.shown()[0].filters.size(), 4u);
}

}
