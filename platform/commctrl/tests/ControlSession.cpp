/*
 * Drives the common controls in tests and writes down what they tell their parent. Set-up
 * registers the classes and creates a parent window, which must exist before a control is made.
 * Its WM_NOTIFY handler turns notifications into short lines of text in m_told, leaves out the
 * codes in m_quiet, and lets m_answer choose the reply. Taps, keys, holds and moves enter as input
 * and are pumped through the message queue, so a test can compare the lines as soon as a call
 * returns.
 */
#include "platform/commctrl/tests/ControlSession.h"

#include "platform/shell/gestures.h"
#include "platform/user/messages.h"

#include <map>
#include <sstream>

namespace cctest {

namespace {

std::string class_of(HWND hwnd)
{
    WCHAR name[64] = {};
    GetClassNameW(hwnd, name, 64);
    return narrow(name);
}

// Asks the tree for the text while its notification is still being handled. A null item gives "-",
// so a first selection reads "->One mouse". Texts are cut to 63 units by the buffer.
std::string item_text(HWND tree, HTREEITEM item)
{
    if (!item)
        return "-";
    WCHAR buffer[64] = {};
    TVITEMW it {};
    it.mask = TVIF_TEXT | TVIF_HANDLE;
    it.hItem = item;
    it.pszText = buffer;
    it.cchTextMax = 64;
    TreeView_GetItem(tree, &it);
    return narrow(buffer);
}

// Lists only the bits that differ, selection before focus: from 0 to both bits gives " +S +F",
// from both to focus alone gives " -S", and equal states give an empty string.
std::string state_change(UINT old_state, UINT new_state)
{
    std::string out;
    auto one = [&](UINT bit, char name) {
        if ((old_state & bit) != (new_state & bit))
            out += std::string(" ") + ((new_state & bit) ? '+' : '-') + name;
    };
    one(LVIS_SELECTED, 'S');
    one(LVIS_FOCUSED, 'F');
    return out;
}

// The sender's class is checked before the code, because codes such as NM_CLICK are shared by
// controls that send different structures. The cast is valid only for the matching pair. A row
// gaining both states reads "LVN_ITEMCHANGED 2 +S +F".
std::string describe(const NMHDR* h)
{
    std::ostringstream s;
    s << code_name(h->code);
    const std::string from = class_of(h->hwndFrom);
    if (from == "SysListView32") {
        switch (h->code) {
        case NM_CLICK:
        case NM_DBLCLK:
        case NM_RCLICK:
        case LVN_ITEMACTIVATE: s << ' ' << reinterpret_cast<const NMITEMACTIVATE*>(h)->iItem; break;
        case LVN_ITEMCHANGED: {
            auto* n = reinterpret_cast<const NMLISTVIEW*>(h);
            s << ' ' << n->iItem << state_change(n->uOldState, n->uNewState);
            break;
        }
        case LVN_KEYDOWN: s << ' ' << reinterpret_cast<const NMLVKEYDOWN*>(h)->wVKey; break;
        case LVN_COLUMNCLICK: s << ' ' << reinterpret_cast<const NMLISTVIEW*>(h)->iSubItem; break;
        case LVN_BEGINLABELEDITW: s << ' ' << reinterpret_cast<const NMLVDISPINFOW*>(h)->item.iItem; break;
        case LVN_ENDLABELEDITW: {
            auto* n = reinterpret_cast<const NMLVDISPINFOW*>(h);
            // A null text means that the edit was cancelled; an edit that ended with empty text is
            // shown as two quotes instead.
            s << ' ' << n->item.iItem << ' ' << (n->item.pszText ? "'" + narrow(n->item.pszText) + "'" : "cancelled");
            break;
        }
        default: break;
        }
    } else if (from == "SysTreeView32") {
        switch (h->code) {
        case TVN_SELCHANGINGW:
        case TVN_SELCHANGEDW: {
            auto* n = reinterpret_cast<const NMTREEVIEWW*>(h);
            static const char* actions[] = { "unknown", "mouse", "keyboard" };
            // The remainder keeps the index within the three names.
            s << ' ' << item_text(h->hwndFrom, n->itemOld.hItem) << '>' << item_text(h->hwndFrom, n->itemNew.hItem) << ' '
              << actions[n->action % 3];
            break;
        }
        case TVN_ITEMEXPANDINGW:
        case TVN_ITEMEXPANDEDW: {
            auto* n = reinterpret_cast<const NMTREEVIEWW*>(h);
            s << ' ' << item_text(h->hwndFrom, n->itemNew.hItem) << ' ' << (n->action == TVE_EXPAND ? "expand" : "collapse");
            break;
        }
        case TVN_KEYDOWN: s << ' ' << reinterpret_cast<const NMTVKEYDOWN*>(h)->wVKey; break;
        default: break;
        }
    } else if (from == "tooltips_class32") {
        s << ' ' << h->idFrom;
    }
    return s.str();
}

}

// Works by 16-bit unit, so a character outside ASCII becomes one question mark, or two if it is a
// surrogate pair.
std::string narrow(std::u16string_view text)
{
    std::string out;
    for (char16_t c : text)
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

std::string code_name(UINT code)
{
    static const std::map<UINT, std::string> names = {
        { NM_CLICK, "NM_CLICK" }, { NM_DBLCLK, "NM_DBLCLK" }, { NM_RETURN, "NM_RETURN" }, { NM_RCLICK, "NM_RCLICK" },
        { NM_CUSTOMDRAW, "NM_CUSTOMDRAW" }, { LVN_ITEMCHANGED, "LVN_ITEMCHANGED" }, { LVN_ITEMACTIVATE, "LVN_ITEMACTIVATE" },
        { LVN_KEYDOWN, "LVN_KEYDOWN" }, { LVN_BEGINLABELEDITW, "LVN_BEGINLABELEDITW" },
        { LVN_ENDLABELEDITW, "LVN_ENDLABELEDITW" }, { LVN_GETDISPINFOW, "LVN_GETDISPINFOW" },
        { LVN_COLUMNCLICK, "LVN_COLUMNCLICK" }, { TVN_SELCHANGINGW, "TVN_SELCHANGINGW" },
        { TVN_SELCHANGEDW, "TVN_SELCHANGEDW" }, { TVN_ITEMEXPANDINGW, "TVN_ITEMEXPANDINGW" },
        { TVN_ITEMEXPANDEDW, "TVN_ITEMEXPANDEDW" }, { TVN_KEYDOWN, "TVN_KEYDOWN" }, { TTN_SHOW, "TTN_SHOW" },
        { TTN_POP, "TTN_POP" }, { TTN_GETDISPINFOW, "TTN_GETDISPINFOW" },
    };
    auto it = names.find(code);
    // Codes not in the table are printed as signed numbers, so NM_SETFOCUS appears as "-7" and not
    // as a huge unsigned value.
    return it != names.end() ? it->second : std::to_string(static_cast<int>(code));
}

int add_row(HWND list, LPCWSTR text)
{
    LVITEMW it {};
    it.mask = LVIF_TEXT;
    // Using the present count as the index appends the row. The cast below is needed because the
    // structure also serves for reading text, and so has a writable pointer.
    it.iItem = ListView_GetItemCount(list);
    it.pszText = const_cast<LPWSTR>(text);
    return ListView_InsertItem(list, &it);
}

void add_column(HWND list, int width)
{
    LVCOLUMNW col {};
    col.mask = LVCF_WIDTH;
    col.cx = width;
    // An index past the last column appends.
    ListView_InsertColumn(list, 1000, &col);
}

HTREEITEM add_item(HWND tree, LPCWSTR text, HTREEITEM parent)
{
    TVINSERTSTRUCTW in {};
    in.hParent = parent;
    in.hInsertAfter = TVI_LAST;
    in.item.mask = TVIF_TEXT;
    in.item.pszText = const_cast<LPWSTR>(text);
    return TreeView_InsertItem(tree, &in);
}

// TTF_IDISHWND makes uId a window handle, so the tool covers that whole window. TTF_SUBCLASS lets
// the tip watch its mouse messages without the owner relaying them. The text is only pointed to,
// so it must still exist when the structure is used.
TOOLINFOW window_tool(HWND owner, HWND window, LPCWSTR text)
{
    TOOLINFOW ti {};
    ti.cbSize = sizeof(ti);
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = owner;
    ti.uId = reinterpret_cast<UINT_PTR>(window);
    ti.lpszText = const_cast<LPWSTR>(text);
    return ti;
}

void ControlSession::SetUp()
{
    testkit::UiTest::SetUp();
    InitCommonControls();
    m_log.ignore({ WM_PAINT, WM_ERASEBKGND, WM_NCPAINT });
    m_log.on(WM_NOTIFY, [this](HWND, UINT, WPARAM, LPARAM l) -> LRESULT {
        auto* h = reinterpret_cast<NMHDR*>(l);
        // Recorded before the answer runs, so anything the answer sets off is listed after its
        // cause. A quiet code is left out of the list but still gets its answer.
        if (!m_quiet.count(h->code))
            m_told.push_back(describe(h));
        return m_answer ? m_answer(h) : 0;
    });
    m_parent = m_log.create("parent", WS_POPUP | WS_VISIBLE, 0, 26, 240, 268);
    SetActiveWindow(m_parent);
    testkit::pump();
}

void ControlSession::TearDown()
{
    // Cleared before the base tears down: a notification sent meanwhile then gets 0, and no
    // function runs whose captured locals ended with the test body.
    m_answer = nullptr;
    testkit::UiTest::TearDown();
}

HWND ControlSession::make(LPCWSTR class_name, DWORD style, int x, int y, int width, int height)
{
    // For a child window the menu argument is its identifier, so each control made here has 100.
    // Position is relative to the parent's client area. A failed creation is reported but the test
    // goes on with null.
    HWND h = CreateWindowExW(0, class_name, u"", WS_CHILD | WS_VISIBLE | style, x, y, width, height, m_parent,
        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(100)), nullptr, nullptr);
    EXPECT_TRUE(h);
    testkit::pump();
    return h;
}

void ControlSession::tap(HWND control, int x, int y)
{
    testkit::tap_window(control, x, y);
}

void ControlSession::tap_with(UINT modifier, HWND control, int x, int y)
{
    // The modifier stays down for the whole tap, and the last pump handles its release so that it
    // can't affect the next step.
    testkit::inject_key(modifier, true);
    testkit::tap_window(control, x, y);
    testkit::inject_key(modifier, false);
    testkit::pump();
}

void ControlSession::key(UINT vk) { testkit::press_key(vk); }

void ControlSession::key_with(UINT modifier, UINT vk)
{
    testkit::inject_key(modifier, true);
    testkit::press_key(vk);
    testkit::inject_key(modifier, false);
    testkit::pump();
}

void ControlSession::hold(HWND control, int x, int y)
{
    POINT p = testkit::client_to_screen(control, x, y);
    // The observer moves the test clock on by kHoldMs, so the hold needs no real waiting. It has
    // to be set before the press is delivered and pumped.
    auto previous = platform::set_gesture_observer([](HWND, POINT) { host::advance_clock(platform::kHoldMs); });
    host::InputEvent e;
    e.kind = host::InputEvent::Kind::PointerDown;
    e.x = p.x;
    e.y = p.y;
    host::deliver_input(e);
    testkit::pump();
    // Put back before the release, so that later taps don't have the clock moved under them and
    // turn into holds.
    platform::set_gesture_observer(previous);
    e.kind = host::InputEvent::Kind::PointerUp;
    host::deliver_input(e);
    testkit::pump();
}

// Takes screen coordinates, unlike the tap and hold helpers, which take the control's own.
void ControlSession::hover(int x, int y)
{
    host::InputEvent e;
    e.kind = host::InputEvent::Kind::PointerMove;
    e.x = x;
    e.y = y;
    host::deliver_input(e);
    // The handheld's layer makes no message of a move in the air; a mouse host would.
    if (HWND under = WindowFromPoint({ x, y })) {
        // WM_MOUSEMOVE carries client coordinates, so the point is converted for the window found.
        // The message is posted and arrives in the pump below; with no window there, none is sent.
        POINT c { x, y };
        ScreenToClient(under, &c);
        PostMessageW(under, WM_MOUSEMOVE, 0, point_lparam(c.x, c.y));
    }
    testkit::pump();
}

}
