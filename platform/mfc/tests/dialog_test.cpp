/*
 * Runs modal dialogs from a template built in memory and checks data exchange, command dispatch,
 * ending from another thread and the filtering of keys. DoModal blocks the test, so the steps that
 * act on the open dialog sit in an observer that is set before the call and put back after it. The
 * template has to be registered before the dialog runs, and the results are read from the dialog
 * object once the loop has returned.
 */
#include "platform/mfc/CDialog.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DataExchange.h"
#include "platform/testkit/UiTest.h"
#include "platform/user/MessageBox.h"
#include "platform/user/input.h"
#include "platform/user/controls/dialogs.h"

#include <thread>

namespace {

constexpr UINT k_template = 4401;

// A dialog with a text, a check box, a radio group and a button, exchanged with its members.
class CFormDialog : public CDialog {
public:
    CFormDialog() : CDialog(k_template) { }

    void DoDataExchange(CDataExchange* exchange) override
    {
        CDialog::DoDataExchange(exchange);
        DDX_Control(exchange, 20, m_button);
        DDX_Text(exchange, 10, m_strName);
        DDX_Check(exchange, 11, m_bDisconnect);
        // The first button's id stands for the whole group, and the member holds a zero-based
        // index in it: 2 is control 14, 1 is control 13.
        DDX_Radio(exchange, 12, m_nUnit);
    }
    void OnButton() { ++m_nClicks; }
    LRESULT OnFromWorker(WPARAM w, LPARAM) { m_nWorker = static_cast<int>(w); return 0; }

    CButton m_button;
    CString m_strName;
    int m_bDisconnect { 1 };
    int m_nUnit { 2 };
    int m_nClicks { 0 };
    int m_nWorker { 0 };

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CFormDialog, CDialog)
    ON_BN_CLICKED(20, &CFormDialog::OnButton)
    ON_MESSAGE(WM_USER + 7, &CFormDialog::OnFromWorker)
END_MESSAGE_MAP()

void RegisterTemplate()
{
    platform::DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION;
    t.cx = 140;
    t.cy = 100;
    t.title = u"Form";
    auto item = [](const char16_t* klass, const char16_t* text, WORD id, short y, DWORD style) {
        platform::DialogItem i;
        i.class_name = klass;
        i.text = text;
        i.id = id;
        i.style = WS_CHILD | WS_VISIBLE | style;
        i.x = 5;
        i.y = y;
        i.cx = 100;
        i.cy = 12;
        return i;
    };
    // WS_GROUP on control 12 opens the radio group and on control 20 ends it, so checking one of
    // 12 to 14 clears just the other two.
    t.items = {
        item(u"edit", u"", 10, 5, WS_TABSTOP),
        item(u"button", u"Disconnect", 11, 20, BS_AUTOCHECKBOX),
        item(u"button", u"km/h", 12, 35, BS_AUTORADIOBUTTON | WS_GROUP),
        item(u"button", u"mph", 13, 50, BS_AUTORADIOBUTTON),
        item(u"button", u"m/s", 14, 65, BS_AUTORADIOBUTTON),
        item(u"button", u"Go", 20, 80, BS_PUSHBUTTON | WS_GROUP),
    };
    platform::register_dialog_resource(nullptr, k_template, t);
}

using Dialog = testkit::UiTest;

TEST_F(Dialog, ExchangesBothWaysDispatchesAndEndsFromAWorker)
{
    RegisterTemplate();
    CFormDialog d;
    d.m_strName = u"Lumenport";
    // The states start at 9, a value IsDlgButtonChecked does not return, so an observer that never
    // ran cannot pass for a real reading.
    struct Seen {
        std::u16string name;
        UINT disconnect { 9 }, kmh { 9 }, ms { 9 };
    } seen;
    // Declared outside the observer because it is joined after DoModal. Joining inside the
    // observer would block the dialog's thread, which has to answer the worker's SendMessage.
    std::thread worker;
    auto previous = platform::set_dialog_observer([&](HWND dialog) {
        WCHAR text[64] = {};
        GetDlgItemTextW(dialog, 10, text, 64);
        // Read before anything is changed, so these values show what the opening exchange put into
        // the controls.
        seen = { text, IsDlgButtonChecked(dialog, 11), IsDlgButtonChecked(dialog, 12), IsDlgButtonChecked(dialog, 14) };
        SetDlgItemTextW(dialog, 10, u"Harrow Vale");
        CheckDlgButton(dialog, 11, BST_UNCHECKED);
        CheckRadioButton(dialog, 12, 14, 13);
        SendDlgItemMessageW(dialog, 20, BM_CLICK, 0, 0);
        // Copies the changed controls into the members while the windows still exist: the cleared
        // box gives 0 and the second radio button 1.
        d.UpdateData(TRUE);
        // A worker reports to the dialog and ends it with a result of its own.
        worker = std::thread([&d] {
            // SendMessage returns after the dialog's thread has handled the message, so m_nWorker
            // is set before the dialog is told to end.
            d.SendMessage(WM_USER + 7, 5);
            d.EndDialog(42);
        });
    });
    INT_PTR result = d.DoModal();
    platform::set_dialog_observer(previous);
    worker.join();
    EXPECT_EQ(seen.name, u"Lumenport");
    EXPECT_EQ(seen.disconnect, BST_CHECKED);
    EXPECT_EQ(seen.kmh, BST_UNCHECKED);
    EXPECT_EQ(seen.ms, BST_CHECKED);
    EXPECT_EQ(d.m_strName.str(), u"Harrow Vale");
    EXPECT_EQ(d.m_bDisconnect, 0);
    EXPECT_EQ(d.m_nUnit, 1);
    EXPECT_EQ(d.m_nClicks, 1);
    EXPECT_EQ(d.m_nWorker, 5);
    EXPECT_EQ(result, 42);
    EXPECT_EQ(d.m_hWnd, nullptr);
    // No template is registered under this id, so DoModal fails with -1.
    EXPECT_EQ(CDialog(9999).DoModal(), -1);
}

// Keys taken before the dialog's controls see them.
class CKeyDialog : public CFormDialog {
public:
    // TRUE takes a message away from the loop's further handling. That happens for Enter alone;
    // other keys are recorded and passed on, and messages other than WM_KEYDOWN are passed on
    // unrecorded.
    BOOL PreTranslateMessage(MSG* msg) override
    {
        if (msg->message != WM_KEYDOWN)
            return FALSE;
        m_keys.push_back(static_cast<UINT>(msg->wParam));
        return msg->wParam == VK_RETURN;
    }
    std::vector<UINT> m_keys;
};

TEST_F(Dialog, TheModalLoopGivesMessagesToPreTranslateMessage)
{
    RegisterTemplate();
    CKeyDialog dialog;
    auto previous = platform::set_dialog_observer([&](HWND d) {
        HWND edit = GetDlgItem(d, 10);
        SetFocus(edit);
        // Enter is taken: without the filter the dialog's keyboard handling would end it with IDOK.
        PostMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
        PostMessageW(edit, WM_KEYDOWN, 'A', 0);
        // Posted last, so both keys reach the filter before the dialog closes.
        PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    platform::set_dialog_observer(previous);
    EXPECT_EQ(dialog.m_keys, (std::vector<UINT> { VK_RETURN, 'A' }));
}

}
