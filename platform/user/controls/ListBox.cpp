// The list box "LISTBOX": rows of texts (or of owner-drawn items), a single
// selection or many (LBS_MULTIPLESEL toggles, LBS_EXTENDEDSEL extends with
// Shift and toggles with Control), scrolled through the window's vertical bar.
// A combo box's dropped list is a list box that reports to the combo box.
#include "platform/user/controls/buttons.h"
#include "platform/user/controls/controls.h"
#include "platform/user/controls/dialogs.h"
#include "platform/user/controls/listbox.h"
#include "platform/user/controls/look.h"
#include "platform/user/controls/Scrolling.h"

#include "platform/core/wtext.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/user/SystemClasses.h"
#include "platform/user/input.h"
#include "platform/user/paint.h"
#include "platform/user/rects.h"
#include "platform/user/system.h"
#include "platform/user/windows.h"

#include <algorithm>
#include <string>
#include <vector>

namespace platform::controls {

namespace {

// The same sum WM_SETFONT makes later with the box's own font.
int default_item_height() { return look::text_size(u"").cy + look::scale(); }

// selected counts only in a multiple-selection box; otherwise ListState's sel decides. data
// belongs to the caller and is only stored and handed back.
struct Item {
    std::u16string text;
    ULONG_PTR data { 0 };
    bool selected { false };
};

// One per window. -1 in sel, caret or anchor means no row, and inserting or deleting a row shifts
// all three so that they stay with their rows.
struct ListState : ControlState {
    std::vector<Item> items;
    int sel { -1 };    // the selection of a single-selection box
    int caret { -1 };  // the focused row
    int anchor { -1 }; // where a Shift range starts
    // The first row shown, held between 0 and max_top by update_bar.
    int top { 0 };
    int item_height { default_item_height() };
    HWND combo { nullptr }; // the combo box this list drops from
    bool sizing { false };
    bool bar { false }; // made with WS_VSCROLL: the layer takes the style away while the bar is not needed
};

bool multiple(HWND hwnd) { return (style_of(hwnd) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
bool owner_drawn(HWND hwnd) { return (style_of(hwnd) & LBS_OWNERDRAWFIXED) != 0; }
// Only an owner-drawn box without LBS_HASSTRINGS has rows without text.
bool keeps_strings(HWND hwnd) { return !owner_drawn(hwnd) || (style_of(hwnd) & LBS_HASSTRINGS); }
int count(const ListState& s) { return static_cast<int>(s.items.size()); }

HWND notify_target(HWND hwnd, const ListState& s) { return s.combo ? s.combo : GetParent(hwnd); }

// False when the box was destroyed while it was told.
bool notify(HWND hwnd, const ListState& s, UINT code, bool needs_notify_style)
{
    // A box without LBS_NOTIFY stays silent, and true here means it still exists. A combo box is
    // told whatever the style says.
    if (needs_notify_style && !s.combo && !(style_of(hwnd) & LBS_NOTIFY))
        return true;
    return platform::notify(notify_target(hwnd, s), hwnd, s, code);
}

int visible_rows(HWND hwnd, const ListState& s)
{
    RECT r;
    GetClientRect(hwnd, &r);
    // Counts whole rows, 50 pixels at 16 a row giving 3. It is at least 1, so that paging and
    // scrolling still have a step in a box lower than one row.
    return std::max(1, (r.bottom - r.top) / std::max(1, s.item_height));
}

// The highest top that still fills the box: 10 rows with 3 shown give 7. It is 0 when all rows
// fit.
int max_top(HWND hwnd, const ListState& s) { return std::max(0, count(s) - visible_rows(hwnd, s)); }

// A change of rows redraws the whole box, its bar with it at the next paint
// (drawn_later): drawing the bar at every row made filling a long list slow.
void update_bar(HWND hwnd, ListState& s, bool drawn_later = false)
{
    // Deleted rows, a new size and a new row height all come through here, so top cannot stay past
    // the end: with 5 rows left and 3 shown, a top of 7 becomes 2.
    s.top = std::clamp(s.top, 0, max_top(hwnd, s));
    if (s.bar)
        set_scroll_bar(hwnd, SB_VERT, count(s), visible_rows(hwnd, s), s.top, !drawn_later);
}

void redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, FALSE); }

// Redraws only when the top really moves, so asking to scroll past either end costs no repaint.
void set_top(HWND hwnd, ListState& s, int top)
{
    const int t = std::clamp(top, 0, max_top(hwnd, s));
    if (t != s.top) {
        s.top = t;
        redraw(hwnd);
    }
    update_bar(hwnd, s);
}

// Scrolls by the least that shows the row: one above becomes the first shown, one below the last.
// With top 0 and 3 rows shown, row 5 gives top 3.
void ensure_visible(HWND hwnd, ListState& s, int index)
{
    if (index < 0)
        return;
    if (index < s.top)
        set_top(hwnd, s, index);
    else if (index >= s.top + visible_rows(hwnd, s))
        set_top(hwnd, s, index - visible_rows(hwnd, s) + 1);
}

// i has to be an existing row, since the multiple-selection branch indexes items with it directly.
bool is_selected(HWND hwnd, const ListState& s, int i)
{
    return multiple(hwnd) ? s.items[static_cast<size_t>(i)].selected : i == s.sel;
}

// Makes index the one selection; true when that changed anything.
bool select_only(HWND hwnd, ListState& s, int index)
{
    bool changed = false;
    if (multiple(hwnd)) {
        for (int i = 0; i < count(s); ++i) {
            const bool want = i == index;
            if (s.items[static_cast<size_t>(i)].selected != want) {
                s.items[static_cast<size_t>(i)].selected = want;
                changed = true;
            }
        }
    } else {
        changed = s.sel != index;
        s.sel = index;
    }
    // The caret moves even when the selection stays as it was. An index of -1 matches no row, so
    // it clears the selection and the caret alike.
    s.caret = index;
    if (changed)
        redraw(hwnd);
    return changed;
}

// Selects the rows between the two ends, in either order, and clears the rest: 5 and 2 select 2 to
// 5. The caret and the anchor are left to the caller.
bool select_range(HWND hwnd, ListState& s, int from, int to)
{
    const int a = std::min(from, to), b = std::max(from, to);
    bool changed = false;
    for (int i = 0; i < count(s); ++i) {
        const bool want = i >= a && i <= b;
        if (s.items[static_cast<size_t>(i)].selected != want) {
            s.items[static_cast<size_t>(i)].selected = want;
            changed = true;
        }
    }
    if (changed)
        redraw(hwnd);
    return changed;
}

int index_at(HWND hwnd, const ListState& s, int y)
{
    (void)hwnd;
    // Without this test a y of -5 would divide to 0 and give the top row.
    if (y < 0)
        return -1;
    // With top 3 and rows of 16, a y of 40 gives 3 + 2 = 5. Empty space below the last row gives
    // -1.
    const int i = s.top + y / std::max(1, s.item_height);
    return i < count(s) ? i : -1;
}

RECT item_rect(HWND hwnd, const ListState& s, int i)
{
    RECT r;
    GetClientRect(hwnd, &r);
    // A row scrolled off above gets a negative top; the rectangle is not cut to the client area.
    r.top = (i - s.top) * s.item_height;
    r.bottom = r.top + s.item_height;
    return r;
}

bool prefix_matches(const std::u16string& text, std::u16string_view prefix, bool exact)
{
    // The length test also keeps text[i] inside the text below. An empty prefix matches every row
    // unless exact is asked for.
    if (exact ? text.size() != prefix.size() : text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (platform::to_lower(text[i]) != platform::to_lower(prefix[i]))
            return false;
    return true;
}

// From the row after start round to start itself, as the platform searches.
int find(const ListState& s, int start, std::u16string_view prefix, bool exact)
{
    const int n = count(s);
    if (n == 0)
        return LB_ERR;
    // The start row is tried last: with 5 rows and start 3 the order is 4, 0, 1, 2, 3. So the
    // search moves on from a row that matches already, yet still finds it when it is the only one.
    // A start outside the rows begins at row 0.
    const int first = start < 0 || start >= n ? 0 : start + 1;
    for (int k = 0; k < n; ++k) {
        const int i = (first + k) % n;
        if (prefix_matches(s.items[static_cast<size_t>(i)].text, prefix, exact))
            return i;
    }
    return LB_ERR;
}

// Case-blind, character by character; a text comes before a longer one that begins with it.
bool text_before(const std::u16string& a, const std::u16string& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
        [](char16_t x, char16_t y) { return platform::to_lower(x) < platform::to_lower(y); });
}

// At a row (a sorted box's LB_ADDSTRING finds its own: after the rows that do not come after it).
int insert(HWND hwnd, ListState& s, int at, LPARAM lparam, bool sorted_place)
{
    Item item;
    // lParam is a text's address only when the box keeps strings, and a null one gives an empty
    // row. Otherwise it is the row's own value and must not be read through.
    if (keeps_strings(hwnd)) {
        if (auto* text = reinterpret_cast<LPCWSTR>(lparam))
            item.text = text;
    } else {
        item.data = static_cast<ULONG_PTR>(lparam);
    }
    // The search counts on rows that are already in order. Equal texts keep the order of adding:
    // "b" added to "a", "B", "c" lands in row 2.
    if (sorted_place && (style_of(hwnd) & LBS_SORT) && keeps_strings(hwnd)) {
        auto place = std::upper_bound(s.items.begin(), s.items.end(), item.text,
            [](const std::u16string& text, const Item& other) { return text_before(text, other.text); });
        at = static_cast<int>(place - s.items.begin());
    }
    s.items.insert(s.items.begin() + at, std::move(item));
    // Marks at or after the new row move down with their rows: a sel of 2 becomes 3 when a row
    // goes in at 2. A mark of -1 stays, because at is never negative.
    if (s.sel >= at)
        ++s.sel;
    if (s.caret >= at)
        ++s.caret;
    if (s.anchor >= at)
        ++s.anchor;
    update_bar(hwnd, s, true);
    redraw(hwnd);
    return at;
}

void draw(HWND hwnd, ListState& s, HDC dc)
{
    RECT client;
    GetClientRect(hwnd, &client);
    const bool enabled = IsWindowEnabled(hwnd);
    // The parent may choose the background and the text colour.
    fill_background(dc, client,
        parent_colours(hwnd, notify_target(hwnd, s), dc, WM_CTLCOLORLISTBOX, COLOR_WINDOWTEXT, COLOR_WINDOW), COLOR_WINDOW);
    // Read after the parent was asked for its colours, since it may have set the text colour in
    // dc. A disabled box is grey whatever the parent chose.
    const COLORREF ink = enabled ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
    const bool focused = GetFocus() == hwnd || (s.combo && GetFocus() == s.combo);
    const int k = look::scale();
    // Begins at top and stops at the first row below the client area, so the cost of painting
    // follows the height of the box and not the number of rows.
    for (int i = s.top; i < count(s); ++i) {
        RECT r = item_rect(hwnd, s, i);
        if (r.top >= client.bottom)
            break;
        const bool selected = is_selected(hwnd, s, i);
        // The focused row, or the first while none is.
        const bool caret = focused && !s.combo && i == (s.caret >= 0 ? s.caret : 0);
        // The owner paints the row whole, highlight and focus included, from the state bits. For a
        // dropped list the type and the id are the combo box's, while hwndItem is still the list.
        if (owner_drawn(hwnd)) {
            DRAWITEMSTRUCT d {};
            d.CtlType = s.combo ? ODT_COMBOBOX : ODT_LISTBOX;
            d.CtlID = static_cast<UINT>(GetDlgCtrlID(s.combo ? s.combo : hwnd));
            d.itemID = static_cast<UINT>(i);
            d.itemState = (selected ? ODS_SELECTED : 0) | (caret ? ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED);
            d.hwndItem = hwnd;
            d.hDC = dc;
            d.rcItem = r;
            d.itemData = s.items[static_cast<size_t>(i)].data;
            draw_by_owner(notify_target(hwnd, s), d);
            continue;
        }
        if (selected)
            look::fill_sys(dc, r, COLOR_HIGHLIGHT);
        RECT text = r;
        text.left += 2 * k;
        look::text(dc, s.items[static_cast<size_t>(i)].text, text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS,
            selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : ink, s.font);
        if (caret)
            DrawFocusRect(dc, &r);
    }
}

// Without LBS_NOINTEGRALHEIGHT the box shows whole rows only.
void fit_height(HWND hwnd, ListState& s)
{
    if ((style_of(hwnd) & LBS_NOINTEGRALHEIGHT) || s.sizing || s.combo)
        return;
    RECT client, window;
    GetClientRect(hwnd, &client);
    // The strip below the last whole row: 100 pixels at 16 a row leave 4. The frame does not
    // change, so taking 4 off the window takes 4 off the client area.
    const int extra = client.bottom % std::max(1, s.item_height);
    // A box lower than one row is left alone, since cutting the remainder would leave it no height
    // at all.
    if (extra == 0 || client.bottom < s.item_height)
        return;
    GetWindowRect(hwnd, &window);
    // SetWindowPos sends WM_SIZE before it returns, and that handler calls fit_height again; the
    // flag stops the inner call.
    s.sizing = true;
    SetWindowPos(hwnd, nullptr, 0, 0, window.right - window.left, window.bottom - window.top - extra,
        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    s.sizing = false;
}

// A user's move of the focused row by keys: the selection follows it, or with Shift spans from the anchor.
void key_move(HWND hwnd, ListState& s, int to)
{
    if (count(s) == 0)
        return;
    // Callers pass rows past either end, such as one page beyond the last row, and rely on this.
    to = std::clamp(to, 0, count(s) - 1);
    bool changed = false;
    const bool extended = (style_of(hwnd) & LBS_EXTENDEDSEL) != 0;
    // In a toggling box the keys move only the caret; Space does the selecting.
    if (style_of(hwnd) & LBS_MULTIPLESEL) {
        s.caret = to;
        redraw(hwnd);
    } else if (extended && GetKeyState(VK_SHIFT) < 0) {
        // The first Shift step puts the anchor on the row being left, and later steps keep it.
        // From row 3, Down twice selects 3 to 5, and Up then takes it back to 3 to 4.
        if (s.anchor < 0)
            s.anchor = s.caret < 0 ? 0 : s.caret;
        s.caret = to;
        changed = select_range(hwnd, s, s.anchor, to);
        redraw(hwnd);
    } else {
        changed = select_only(hwnd, s, to);
        s.anchor = to;
    }
    ensure_visible(hwnd, s, to);
    // Told last, because the parent may destroy the box in its answer; s is not touched
    // afterwards.
    if (changed)
        notify(hwnd, s, LBN_SELCHANGE, true);
}

void on_key(HWND hwnd, ListState& s, UINT vk)
{
    const int page = visible_rows(hwnd, s);
    const int at = s.caret < 0 ? -1 : s.caret;
    switch (vk) {
    case VK_UP: key_move(hwnd, s, at < 0 ? 0 : at - 1); break;
    case VK_DOWN: key_move(hwnd, s, at + 1); break;
    // A page step keeps one row in common with the page before: with 5 rows shown, Page Down from
    // row 2 goes to 6. With no caret yet, Page Up goes to the first row and Page Down to the end
    // of the first page.
    case VK_PRIOR: key_move(hwnd, s, at < 0 ? 0 : at - page + 1); break;
    case VK_NEXT: key_move(hwnd, s, at < 0 ? page - 1 : at + page - 1); break;
    case VK_HOME: key_move(hwnd, s, 0); break;
    case VK_END: key_move(hwnd, s, count(s) - 1); break;
    case VK_SPACE:
        // A single-selection box ignores Space, since there the selection already follows the
        // caret.
        if (multiple(hwnd) && at >= 0) {
            Item& item = s.items[static_cast<size_t>(at)];
            item.selected = !item.selected;
            s.anchor = at;
            redraw(hwnd);
            notify(hwnd, s, LBN_SELCHANGE, true);
        }
        break;
    default: break;
    }
}

void on_press(HWND hwnd, ListState& s, WPARAM keys, int y, bool twice)
{
    const int i = index_at(hwnd, s, y);
    // A press on the empty space below the rows changes nothing and tells the parent nothing.
    if (i < 0)
        return;
    const DWORD style = style_of(hwnd);
    bool changed = false;
    // The order of the tests decides: LBS_MULTIPLESEL wins when both styles are set, and Shift
    // wins over Control.
    if (style & LBS_MULTIPLESEL) {
        Item& item = s.items[static_cast<size_t>(i)];
        item.selected = !item.selected;
        s.caret = s.anchor = i;
        changed = true;
        redraw(hwnd);
    } else if ((style & LBS_EXTENDEDSEL) && (keys & MK_SHIFT)) {
        // Shift without an earlier press starts the range at this row. The anchor then stays, so
        // the next Shift press spans from the same row.
        if (s.anchor < 0)
            s.anchor = i;
        s.caret = i;
        changed = select_range(hwnd, s, s.anchor, i);
        redraw(hwnd);
    } else if ((style & LBS_EXTENDEDSEL) && (keys & MK_CONTROL)) {
        Item& item = s.items[static_cast<size_t>(i)];
        item.selected = !item.selected;
        s.caret = s.anchor = i;
        changed = true;
        redraw(hwnd);
    } else {
        // Reached by a single-selection box and by a plain press in an extended one; the press
        // drops every other row and starts a new range here.
        changed = select_only(hwnd, s, i);
        s.anchor = i;
    }
    ensure_visible(hwnd, s, i);
    // False means the box went away while the parent was told, so s is gone and the double click
    // cannot be reported.
    if (changed && !notify(hwnd, s, LBN_SELCHANGE, true))
        return;
    if (twice)
        notify(hwnd, s, LBN_DBLCLK, true);
}

// The caller brings room for the text and its terminator, LB_GETTEXTLEN + 1 characters. The length
// returned leaves the terminator out, and a null buffer gets just the length.
LRESULT get_text(const ListState& s, WPARAM index, LPARAM buffer)
{
    if (index >= s.items.size())
        return LB_ERR;
    const std::u16string& t = s.items[index].text;
    if (auto* out = reinterpret_cast<LPWSTR>(buffer)) {
        std::copy(t.begin(), t.end(), out);
        out[t.size()] = 0;
    }
    return static_cast<LRESULT>(t.size());
}

// The LB_ messages: the rows, their selection and their places.
LRESULT item_message(HWND hwnd, ListState& s, UINT message, WPARAM wparam, LPARAM lparam)
{
    const int n = count(s);
    // Out of range stays out of range: a row number is never cut down into one.
    const INT_PTR wide = static_cast<INT_PTR>(wparam);
    const bool valid = wide >= 0 && wide < n;
    // Any negative number becomes -1 and any number past the end becomes n, so the narrowing to
    // int cannot land on a real row. With 5 rows, 70000 gives 5.
    const int index = valid ? static_cast<int>(wide) : (wide < 0 ? -1 : n);
    switch (message) {
    case LB_ADDSTRING: return insert(hwnd, s, n, lparam, true);
    case LB_INSERTSTRING:
        // At the row given (-1: the end), sorted box or not.
        if (wide < -1 || wide > n)
            return LB_ERR;
        return insert(hwnd, s, wide == -1 ? n : index, lparam, false);
    case LB_DELETESTRING:
        if (!valid)
            return LB_ERR;
        s.items.erase(s.items.begin() + index);
        // A mark on the deleted row is lost, and marks after it move up with their rows: a sel of
        // 4 becomes 3 when row 2 goes.
        for (int* v : { &s.sel, &s.caret, &s.anchor }) {
            if (*v == index)
                *v = -1;
            else if (*v > index)
                --*v;
        }
        update_bar(hwnd, s, true);
        redraw(hwnd);
        return count(s);
    case LB_RESETCONTENT:
        s.items.clear();
        s.sel = s.caret = s.anchor = -1;
        s.top = 0;
        update_bar(hwnd, s, true);
        redraw(hwnd);
        return 0;
    case LB_GETCOUNT: return n;
    case LB_GETTEXT: return valid ? get_text(s, static_cast<WPARAM>(index), lparam) : LB_ERR;
    case LB_GETTEXTLEN: return valid ? static_cast<LRESULT>(s.items[static_cast<size_t>(index)].text.size()) : LB_ERR;
    case LB_GETITEMDATA: return valid ? static_cast<LRESULT>(s.items[static_cast<size_t>(index)].data) : LB_ERR;
    case LB_SETITEMDATA:
        if (!valid)
            return LB_ERR;
        s.items[static_cast<size_t>(index)].data = static_cast<ULONG_PTR>(lparam);
        return TRUE;
    case LB_SETCURSEL:
        if (multiple(hwnd))
            return LB_ERR;
        // A row outside the box, -1 among them, clears the selection and answers LB_ERR. No
        // LBN_SELCHANGE is sent from here; the key and stylus handlers send it.
        select_only(hwnd, s, valid ? index : -1);
        if (valid)
            ensure_visible(hwnd, s, index);
        return valid ? index : LB_ERR;
    // A multiple-selection box has no one selected row, so the caret answers for it.
    case LB_GETCURSEL: return multiple(hwnd) ? s.caret : s.sel;
    case LB_SETSEL: {
        // wParam: select or not; lParam: the row, or -1 for all of them.
        if (!multiple(hwnd))
            return LB_ERR;
        const int row = static_cast<int>(lparam);
        // The test uses the whole lParam, so a number that would narrow to a valid row is still
        // refused.
        if (lparam < -1 || lparam >= n)
            return LB_ERR;
        for (int i = 0; i < n; ++i)
            if (row == -1 || i == row)
                s.items[static_cast<size_t>(i)].selected = wparam != 0;
        if (row >= 0)
            s.caret = row;
        redraw(hwnd);
        return 0;
    }
    case LB_SELITEMRANGE: {
        if (!multiple(hwnd))
            return LB_ERR;
        // The low word is the first row and the high word the last, cut to the rows there are: 2
        // and 5 in a box of 4 rows touch rows 2 and 3. A first row after the last touches none.
        const int first = std::max(0, static_cast<int>(LOWORD(static_cast<DWORD>(lparam))));
        const int last = std::min(n - 1, static_cast<int>(HIWORD(static_cast<DWORD>(lparam))));
        for (int i = first; i <= last; ++i)
            s.items[static_cast<size_t>(i)].selected = wparam != 0;
        redraw(hwnd);
        return 0;
    }
    case LB_GETSEL: return valid ? (is_selected(hwnd, s, index) ? 1 : 0) : LB_ERR;
    case LB_GETSELCOUNT:
        if (!multiple(hwnd))
            return LB_ERR;
        return std::count_if(s.items.begin(), s.items.end(), [](const Item& i) { return i.selected; });
    case LB_GETSELITEMS: {
        if (!multiple(hwnd))
            return LB_ERR;
        auto* out = reinterpret_cast<int*>(lparam);
        int k = 0;
        // wParam is the room in the caller's array. index holds it cut to n, which is enough
        // because no more than n rows can be selected; a negative room copies nothing.
        for (int i = 0; i < n && k < index; ++i)
            if (s.items[static_cast<size_t>(i)].selected) {
                if (out)
                    out[k] = i;
                ++k;
            }
        return k;
    }
    case LB_SETCARETINDEX:
        if (!valid)
            return LB_ERR;
        s.caret = index;
        ensure_visible(hwnd, s, index);
        redraw(hwnd);
        return LB_OKAY;
    case LB_GETCARETINDEX: return s.caret;
    case LB_GETTOPINDEX: return s.top;
    case LB_SETTOPINDEX:
        // In an empty box index is 0 for any row that is not negative, and that is let through;
        // set_top clamps it.
        if (index < 0 || (index >= n && n > 0))
            return LB_ERR;
        set_top(hwnd, s, index);
        return LB_OKAY;
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
    case LB_SELECTSTRING: {
        auto* text = reinterpret_cast<LPCWSTR>(lparam);
        // A start of -1 reaches find as it is and searches from row 0. In a multiple-selection box
        // LB_SELECTSTRING gives the row found without selecting it.
        const int found = text ? find(s, index, text, message == LB_FINDSTRINGEXACT) : LB_ERR;
        if (message == LB_SELECTSTRING && found >= 0 && !multiple(hwnd)) {
            select_only(hwnd, s, found);
            ensure_visible(hwnd, s, found);
        }
        return found;
    }
    case LB_GETITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lparam);
        if (!valid || !r)
            return LB_ERR;
        *r = item_rect(hwnd, s, index);
        return LB_OKAY;
    }
    case LB_SETITEMHEIGHT:
        // Only the low word is taken, and zero is refused. One height serves all rows, so the row
        // in wParam plays no part.
        if (LOWORD(static_cast<DWORD>(lparam)) == 0)
            return LB_ERR;
        s.item_height = LOWORD(static_cast<DWORD>(lparam));
        update_bar(hwnd, s);
        redraw(hwnd);
        return LB_OKAY;
    case LB_GETITEMHEIGHT: return s.item_height;
    case LB_ITEMFROMPOINT: {
        const int i = index_at(hwnd, s, GET_Y_LPARAM(lparam));
        // The high word is 1 when the point is on no row; the low word then names the last row, or
        // 0 in an empty box.
        return i < 0 ? MAKELRESULT(static_cast<WORD>(std::max(0, n - 1)), 1) : MAKELRESULT(static_cast<WORD>(i), 0);
    }
    default: return DefWindowProcW(hwnd, message, wparam, lparam);
    }
}

LRESULT handle(HWND hwnd, ListState& s, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message >= LB_ADDSTRING && message <= LB_ITEMFROMPOINT)
        return item_message(hwnd, s, message, wparam, lparam);
    switch (message) {
    case WM_NCCREATE:
        // Read before the first update_bar, which may lead to the style being taken off; a later
        // look at WS_VSCROLL could miss a bar that was asked for.
        s.bar = (style_of(hwnd) & WS_VSCROLL) != 0;
        return DefWindowProcW(hwnd, message, wparam, lparam);
    case WM_CREATE:
        if (owner_drawn(hwnd)) {
            // The parent answers by changing itemHeight. The present height goes out as the
            // default, so a parent that does nothing keeps it, and a zero is ignored.
            MEASUREITEMSTRUCT m { ODT_LISTBOX, static_cast<UINT>(GetDlgCtrlID(hwnd)), 0, 0,
                static_cast<UINT>(s.item_height), 0 };
            if (HWND parent = GetParent(hwnd))
                SendMessageW(parent, WM_MEASUREITEM, m.CtlID, reinterpret_cast<LPARAM>(&m));
            if (m.itemHeight > 0)
                s.item_height = static_cast<int>(m.itemHeight);
        }
        // Comes before update_bar, which works from the number of rows the final height shows.
        fit_height(hwnd, s);
        update_bar(hwnd, s);
        return 0;
    case WM_SIZE:
        fit_height(hwnd, s);
        update_bar(hwnd, s);
        redraw(hwnd);
        return 0;
    // Inside a dialog this keeps the arrows and letters coming to the box instead of moving the
    // focus or picking a button.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_VSCROLL: {
        ScrollAxis axis { s.top, 1, visible_rows(hwnd, s), max_top(hwnd, s) };
        // SB_ENDSCROLL only says that the bar was let go; it asks for no move.
        if (LOWORD(static_cast<DWORD_PTR>(wparam)) != SB_ENDSCROLL)
            set_top(hwnd, s, scroll_target(axis, wparam));
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // A combo box's dropped list leaves the focus in the box.
        if (!take_stylus(hwnd, s, !s.combo))
            return 0;
        // The second press of a double click arrives as WM_LBUTTONDBLCLK in place of
        // WM_LBUTTONDOWN, so it has to do all that a press does and then report LBN_DBLCLK.
        on_press(hwnd, s, wparam, GET_Y_LPARAM(lparam), message == WM_LBUTTONDBLCLK);
        return 0;
    case WM_MOUSEMOVE:
        // A single selection follows the stylus down the rows.
        if (s.tracking && !multiple(hwnd)) {
            // Outside the box each move scrolls by one row. y is then held to the rows shown, so
            // the row at the edge is selected: with 3 rows of 16, a y of 60 counts as 47 and picks
            // the third row.
            const int y = GET_Y_LPARAM(lparam);
            if (y < 0)
                ensure_visible(hwnd, s, s.top - 1);
            else if (y >= visible_rows(hwnd, s) * s.item_height)
                ensure_visible(hwnd, s, s.top + visible_rows(hwnd, s));
            const int i = index_at(hwnd, s, std::clamp(y, 0, visible_rows(hwnd, s) * s.item_height - 1));
            // The parent is told only when another row is reached, not at each move within one.
            if (i >= 0 && select_only(hwnd, s, i)) {
                s.anchor = i;
                notify(hwnd, s, LBN_SELCHANGE, true);
            }
        }
        return 0;
    case WM_LBUTTONUP:
        if (let_stylus_go(hwnd, s)) {
            // A dropped list reports the release to its combo box: 1 when the stylus was lifted
            // over the list, 0 when it had been dragged off.
            if (s.combo) {
                RECT r;
                GetClientRect(hwnd, &r);
                const bool inside = PtInRect(&r, { GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam) }) != FALSE;
                SendMessageW(s.combo, kComboListChosen, inside ? 1 : 0, 0);
            }
        }
        return 0;
    case WM_KEYDOWN: on_key(hwnd, s, static_cast<UINT>(wparam)); return 0;
    case WM_CHAR: {
        // A letter moves to the next row that starts with it.
        const char16_t c = static_cast<char16_t>(wparam);
        if (c > u' ' && !multiple(hwnd)) {
            // Starts after the caret, so the same letter pressed again steps through the rows that
            // begin with it and comes round to the first.
            const int found = find(s, s.caret, std::u16string_view(&c, 1), false);
            if (found >= 0)
                key_move(hwnd, s, found);
        }
        return 0;
    }
    case WM_SETFOCUS: focus_moved(hwnd, s, notify_target(hwnd, s), LBN_SETFOCUS, true); return 0;
    case WM_KILLFOCUS: focus_moved(hwnd, s, notify_target(hwnd, s), LBN_KILLFOCUS, true); return 0;
    case WM_SETFONT:
        // An owner-drawn box keeps the height its owner gave, whatever the font.
        if (!owner_drawn(hwnd))
            s.item_height = look::text_size(u"", s.font).cy + look::scale();
        update_bar(hwnd, s);
        return 0;
    default: return DefWindowProcW(hwnd, message, wparam, lparam);
    }
}

}

void register_list_box_class()
{
    // Without CS_DBLCLKS no WM_LBUTTONDBLCLK would come, and LBN_DBLCLK would never be sent.
    register_layer_class(u"LISTBOX", control_procedure<ListState, handle, draw>, CS_DBLCLKS, sizeof(void*));
}

// From here on notices, colour requests and owner drawing go to the combo box, presses leave the
// focus where it is, and the height is no longer fitted to whole rows. A window without a list's
// state is left as it is.
void set_list_combo(HWND list, HWND combo)
{
    if (auto s = state_of<ListState>(list))
        s->combo = combo;
}

}
