// The tree view and the list view inside modal dialogs, keys going through the
// dialog manager as a program's dialogs take them: arrows and Space stay in
// the view, Tab leaves it, and Enter and Escape end a label's edit rather than
// the dialog.
#include "platform/commctrl/tests/ControlSession.h"

#include "platform/testkit/StepScript.h"
#include "platform/testkit/TestClock.h"
#include "platform/testkit/UiTest.h"
#include "platform/testkit/ui.h"
#include "platform/user/MessageBox.h"
#include "platform/user/controls/dialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr WORD kView = 1000;
constexpr WORD kAll = 1061;

struct Record {
    std::vector<std::string> lines;
};
Record* g_run = nullptr;

std::string focus_name(HWND dialog)
{
    const int id = GetDlgCtrlID(GetFocus());
    return IsChild(dialog, GetFocus()) ? std::to_string(id) : "-";
}

// The station dialog's tree: three stations, their boxes as the dialog leaves them.
INT_PTR tree_dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    HWND tree = GetDlgItem(dialog, kView);
    switch (message) {
    case WM_INITDIALOG:
        for (const char16_t* s : { u"USNY0996 / New York", u"FRXX0076 / Paris", u"NOXX0029 / Oslo" })
            cctest::add_item(tree, s);
        TreeView_SelectItem(tree, TreeView_GetRoot(tree));
        return TRUE;
    case WM_COMMAND:
        g_run->lines.push_back("command " + std::to_string(LOWORD(wparam)) + " focus " + focus_name(dialog));
        if (LOWORD(wparam) == IDCANCEL || LOWORD(wparam) == IDOK) {
            std::string checks;
            for (HTREEITEM h = TreeView_GetRoot(tree); h; h = TreeView_GetNextSibling(tree, h))
                checks += TreeView_GetCheckState(tree, h) == 1 ? 'x' : '.';
            g_run->lines.push_back("checks " + checks);
            EndDialog(dialog, LOWORD(wparam));
        }
        return TRUE;
    default: return FALSE;
    }
}

INT_PTR list_dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    HWND list = GetDlgItem(dialog, kView);
    switch (message) {
    case WM_INITDIALOG:
        cctest::add_column(list, 100);
        for (const char16_t* s : { u"alpha", u"beta" })
            cctest::add_row(list, s);
        return TRUE;
    case WM_NOTIFY: {
        auto* h = reinterpret_cast<NMHDR*>(lparam);
        if (h->code == LVN_ENDLABELEDITW) {
            auto* d = reinterpret_cast<NMLVDISPINFOW*>(lparam);
            g_run->lines.push_back("edited " + (d->item.pszText ? cctest::narrow(d->item.pszText) : std::string("-")));
            SetWindowLongW(dialog, DWL_MSGRESULT, TRUE);
            return TRUE;
        }
        return FALSE;
    }
    case WM_COMMAND:
        g_run->lines.push_back("command " + std::to_string(LOWORD(wparam)));
        if (LOWORD(wparam) == IDCANCEL || LOWORD(wparam) == IDOK)
            EndDialog(dialog, LOWORD(wparam));
        return TRUE;
    default: return FALSE;
    }
}

class InDialogs : public testkit::UiTest {
public:
    void SetUp() override
    {
        testkit::UiTest::SetUp();
        InitCommonControls();
        g_run = &run;
    }
    void TearDown() override
    {
        platform::set_dialog_observer({});
        g_run = nullptr;
        testkit::UiTest::TearDown();
    }

    // Runs the dialog modally; once it is up, script queues the keys it takes.
    INT_PTR show(const DLGTEMPLATE& t, DLGPROC proc, std::function<void(HWND)> script)
    {
        platform::set_dialog_observer(script);
        return DialogBoxIndirectParamW(nullptr, &t, nullptr, proc, 0);
    }

    // One key at a time, each once the one before it is handled: a key goes
    // to the window that has the focus when it comes.
    void keys(std::vector<UINT> vks)
    {
        m_keys = std::move(vks);
        m_next = 0;
        next_key();
    }

    void next_key()
    {
        if (m_next >= m_keys.size())
            return;
        const UINT vk = m_keys[m_next++];
        testkit::inject_key_press(vk);
        m_steps.post([this] { next_key(); });
    }

    testkit::TestClock clock;
    Record run;
    testkit::StepScript m_steps;
    std::vector<UINT> m_keys;
    size_t m_next { 0 };
};

TEST_F(InDialogs, ArrowsAndSpaceStayInTheTreeAndTabLeavesIt)
{
    DLGTEMPLATE t;
    t.style = WS_POPUP | WS_VISIBLE | DS_CENTER;
    t.cx = 150;
    t.cy = 110;
    t.items = {
        { WC_TREEVIEWW, u"", kView, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | WS_GROUP | TVS_CHECKBOXES | TVS_HASBUTTONS | TVS_LINESATROOT, 0, 5, 5, 140, 60 },
        { u"BUTTON", u"All", kAll, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP, 0, 5, 70, 40, 14 },
        { u"BUTTON", u"Update !", IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 50, 70, 40, 14 },
    };
    const INT_PTR result = show(t, tree_dialog, [this](HWND dialog) {
        SetFocus(GetDlgItem(dialog, kView));
        // Down to Paris and check it, down to Oslo and check it, up and uncheck Paris;
        // then Tab to "All" and Escape.
        keys({ VK_DOWN, VK_SPACE, VK_DOWN, VK_SPACE, VK_UP, VK_SPACE, VK_TAB, VK_ESCAPE });
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(run.lines, (std::vector<std::string> { "command 2 focus " + std::to_string(kAll), "checks ..x" }));
}

TEST_F(InDialogs, EnterFromTheTreeIsTheDefaultButton)
{
    DLGTEMPLATE t;
    t.style = WS_POPUP | WS_VISIBLE | DS_CENTER;
    t.cx = 150;
    t.cy = 110;
    t.items = {
        { WC_TREEVIEWW, u"", kView, WS_CHILD | WS_VISIBLE | WS_TABSTOP | TVS_CHECKBOXES, 0, 5, 5, 140, 60 },
        { u"BUTTON", u"Update !", IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 50, 70, 40, 14 },
    };
    const INT_PTR result = show(t, tree_dialog, [this](HWND dialog) {
        SetFocus(GetDlgItem(dialog, kView));
        keys({ VK_SPACE, VK_RETURN });
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(run.lines, (std::vector<std::string> { "command 1 focus " + std::to_string(kView), "checks x.." }));
}

TEST_F(InDialogs, EnterAndEscapeEndALabelsEditNotTheDialog)
{
    DLGTEMPLATE t;
    t.style = WS_POPUP | WS_VISIBLE | DS_CENTER;
    t.cx = 150;
    t.cy = 110;
    t.items = {
        { WC_LISTVIEWW, u"", kView, WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_EDITLABELS, 0, 5, 5, 140, 60 },
        { u"BUTTON", u"OK", IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 50, 70, 40, 14 },
    };
    const INT_PTR result = show(t, list_dialog, [this](HWND dialog) {
        HWND list = GetDlgItem(dialog, kView);
        SendMessageW(list, LVM_EDITLABELW, 0, 0);
        testkit::inject_key_press(VK_END);
        testkit::inject_text(u"!");
        // Enter ends the edit; F2 opens the next one, which Escape cancels; then Escape closes.
        keys({ VK_RETURN, VK_DOWN, VK_F2, VK_ESCAPE, VK_ESCAPE });
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(run.lines, (std::vector<std::string> { "edited alpha!", "edited -", "command 2" }));
}

}
