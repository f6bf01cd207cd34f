// The list view "SysListView32", report mode.
#include "platform/commctrl/ItemView.h"
#include "platform/commctrl/Look.h"
#include "platform/commctrl/listview.h"

#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/shell/gestures.h"
#include "platform/user/controls/look.h"
#include "platform/user/controls/edit.h"
#include "platform/user/input.h"
#include "platform/user/paint.h"
#include "platform/user/rects.h"
#include "platform/user/system.h"
#include "platform/user/timers.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <string>
#include <vector>

namespace commctrl {

namespace {

// The buffer offered to the parent for a callback text.
constexpr int kTextBuffer = 260;
// Runs from the release of an arming tap for one double-click time, so that a double tap can still
// cancel the edit.
constexpr UINT_PTR kEditTimer = 1;

// sub_item says which text of an item the column shows; it need not match the column's position.
// The low two bits of fmt hold the alignment.
struct Column {
    int width { 0 };
    int fmt { LVCFMT_LEFT };
    int sub_item { 0 };
    std::u16string text;
};

struct Item {
    // Index 0 is the item's own text; nullopt asks the parent. Sub-items past
    // the end ask the parent when the item does.
    std::vector<std::optional<std::u16string>> texts;
    UINT state { 0 }; // LVIS_SELECTED; the focus is kept as an index
    LPARAM param { 0 };
};

// Both states are full state_of values, selection and focus together, so steps on the same item
// can be joined end to end.
struct Change {
    int item;
    UINT old_state;
    UINT new_state;
};

// A negative capacity reads up to the terminator, any other stops there at the latest. The
// callback marker is not a real address, so it is sorted out together with null before anything is
// read.
std::u16string text_from(LPCWSTR text, int capacity)
{
    if (!text || text == LPSTR_TEXTCALLBACKW)
        return {};
    size_t n = 0;
    while ((capacity < 0 || n < static_cast<size_t>(capacity)) && text[n])
        ++n;
    return std::u16string(text, n);
}

// Cuts the text to leave room for the terminator and returns the length without it: \"abcdefg\"
// into 5 characters gives \"abcd\" and 4. With no buffer or no capacity nothing is written.
int copy_out(std::u16string_view text, LPWSTR out, int capacity)
{
    if (!out || capacity <= 0)
        return 0;
    size_t n = std::min(text.size(), static_cast<size_t>(capacity - 1));
    std::copy_n(text.begin(), n, out);
    out[n] = 0;
    return static_cast<int>(n);
}

// GetKeyState sets the top bit of its SHORT for a key that is down, which makes the value
// negative.
UINT key_flags()
{
    UINT f = 0;
    if (GetKeyState(VK_SHIFT) < 0)
        f |= LVKF_SHIFT;
    if (GetKeyState(VK_CONTROL) < 0)
        f |= LVKF_CONTROL;
    if (GetKeyState(VK_MENU) < 0)
        f |= LVKF_ALT;
    return f;
}

// Focus and anchor are row indexes, -1 for none, and have to be moved whenever rows are inserted
// or deleted. A notification runs the parent's code, which may destroy the control or change the
// rows. So code that goes on after one checks gone(), checks an index with valid() again before
// using it, and does not hold a reference into m_items across the call.
class ListView final : public ItemView {
public:
    static constexpr std::u16string_view kClassName = WC_LISTVIEWW;

    ListView(HWND hwnd, const CREATESTRUCTW&)
        : ItemView(hwnd)
    {
    }

    // The label editor's own keys and focus.
    LRESULT edit_message(HWND edit, UINT message, WPARAM wparam, LPARAM lparam);

private:
    int count() const { return static_cast<int>(m_items.size()); }
    bool valid(int i) const { return i >= 0 && i < count(); }
    bool multiple() const { return !(style() & LVS_SINGLESEL); }
    bool full_row() const { return (m_ex_style & LVS_EX_FULLROWSELECT) != 0; }
    bool has_focus() const { return GetFocus() == hwnd(); }
    // Joins the stored selection bit with the focus, which is kept as an index. The row must be
    // valid, since nothing is checked here.
    UINT state_of(int i) const { return (m_items[static_cast<size_t>(i)].state & LVIS_SELECTED) | (i == m_focus ? LVIS_FOCUSED : 0u); }

    LRESULT handle_view(UINT message, WPARAM wparam, LPARAM lparam) override;
    int row_count() const override { return count(); }
    int content_width() const override { return total_width(); }
    int header_height() const override;
    void draw(HDC dc) override;
    // The editor is a child window placed once over its cell and would stay behind when the rows
    // move, so its text is saved and it is closed first.
    void scrolling() override
    {
        if (m_edit)
            end_edit(true);
    }

    // Geometry, in client coordinates.
    int total_width() const;
    RECT row_rect(int i) const;
    RECT cell_rect(int i, size_t column) const;
    int hit(POINT p, UINT* flags, int* sub_item) const;

    // Texts.
    std::u16string text_of(int i, int sub_item);
    void set_text(int i, int sub_item, LPCWSTR text);

    // States: applied at once, then told to the parent one change at a time.
    void set_states(int i, UINT state, UINT mask, std::vector<Change>& changes);
    void select_only(int i, std::vector<Change>& changes);
    void select_range(int from, int to, std::vector<Change>& changes);
    void set_focus_item(int i, std::vector<Change>& changes);
    void tell(const std::vector<Change>& changes);
    void redraw_item(int i);

    void ensure_visible(int i, bool partial_ok);

    // Input.
    void on_press(POINT p, WPARAM keys, bool double_click);
    void on_release(POINT p);
    void on_header(POINT p);
    void on_key(UINT vk);
    void move_focus(int to);
    LRESULT notify_item(UINT code, int item, int sub_item, POINT p);

    // Label editing.
    HWND begin_edit(int i);
    void end_edit(bool save);

    void draw_header(HDC dc);
    LRESULT custom_draw(NMLVCUSTOMDRAW& cd, DWORD stage);

    // Messages.
    LRESULT insert_item(const LVITEMW* item);
    LRESULT delete_item(int i);
    LRESULT insert_column(int at, const LVCOLUMNW* col);
    LRESULT get_item(LVITEMW* item);
    LRESULT set_item(const LVITEMW* item);
    int next_item(int start, UINT flags) const;

    std::vector<Item> m_items;
    std::vector<Column> m_columns;
    DWORD m_ex_style { 0 };
    COLORREF m_back { GetSysColor(COLOR_WINDOW) };
    COLORREF m_text_back { GetSysColor(COLOR_WINDOW) };
    COLORREF m_text { GetSysColor(COLOR_WINDOWTEXT) };
    int m_focus { -1 };
    // The fixed end of a Shift selection; plain and Ctrl presses move it, Shift leaves it alone.
    int m_anchor { -1 };

    // What a button press leaves for its release. The item is the one under the press, wherever
    // the stylus is lifted.
    struct Press {
        bool active { false };
        bool quiet { false }; // the release tells nothing (a double tap, a hold)
        bool edit_armed { false };
        int item { -1 };
        int sub_item { 0 };
    } m_press;

    HWND m_edit { nullptr };
    int m_edit_item { -1 };
    int m_pending_edit { -1 }; // the item a slow second tap will edit
    // Kept after an edit ends, because the old edit window still gets messages while it is being
    // destroyed and they must reach its own procedure.
    WNDPROC m_edit_previous { nullptr };
};

// Finds the list through the edit's parent. The shared pointer keeps the list's state alive until
// the message is done, even if a notification destroys the window meanwhile.
LRESULT edit_procedure(HWND edit, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (auto list = control_of<ListView>(GetParent(edit)))
        return list->edit_message(edit, message, wparam, lparam);
    return DefWindowProcW(edit, message, wparam, lparam);
}

int ListView::header_height() const
{
    return (style() & LVS_NOCOLUMNHEADER) ? 0 : line_height(font()) + 6 * scale();
}

int ListView::total_width() const
{
    int w = 0;
    for (const Column& c : m_columns)
        w += c.width;
    return w;
}

// With a header of 20, rows of 18 and top row 3, row 5 spans y 56 to 74. The index is not checked;
// a row above the top one lands above the first row's place.
RECT ListView::row_rect(int i) const
{
    const int y = header_height() + (i - top()) * row_height();
    return { -hscroll(), y, total_width() - hscroll(), y + row_height() };
}

// Adds up the widths of the columns before it: widths 50, 80 and 60 scrolled by 10 put column 2 at
// x 120 to 180. A column past the last gives an empty rectangle at the right end.
RECT ListView::cell_rect(int i, size_t column) const
{
    RECT r = row_rect(i);
    int left = r.left;
    for (size_t c = 0; c < column && c < m_columns.size(); ++c)
        left += m_columns[c].width;
    r.left = left;
    r.right = left + (column < m_columns.size() ? m_columns[column].width : 0);
    return r;
}

// Returns the row at a client point or -1, and fills the outputs that are not null. Without
// full-row selection only the first column counts as part of the item. The sub-item reported is
// the column's sub_item, not its position, and is 0 on a miss.
int ListView::hit(POINT p, UINT* flags, int* sub_item) const
{
    UINT f = LVHT_NOWHERE;
    int item = -1, sub = 0;
    const int header = header_height();
    RECT c = client();
    if (p.y < header || p.y < c.top) {
        f = LVHT_ABOVE;
    } else if (p.y >= c.bottom) {
        f = LVHT_BELOW;
    } else {
        // The inverse of row_rect: with header 20, rows of 18 and top row 3, y 56 gives 3 + 36 /
        // 18 = 5. The header was ruled out above, so the difference is not negative.
        const int row = top() + (p.y - header) / row_height();
        if (valid(row) && !m_columns.empty()) {
            for (size_t col = 0; col < m_columns.size(); ++col) {
                RECT cell = cell_rect(row, col);
                if (p.x >= cell.left && p.x < cell.right && (col == 0 || full_row())) {
                    f = LVHT_ONITEMLABEL;
                    item = row;
                    sub = m_columns[col].sub_item;
                    break;
                }
            }
        }
    }
    if (flags)
        *flags = f;
    if (sub_item)
        *sub_item = sub;
    return item;
}

std::u16string ListView::text_of(int i, int sub_item)
{
    if (!valid(i) || sub_item < 0)
        return {};
    Item& it = m_items[static_cast<size_t>(i)];
    const auto s = static_cast<size_t>(sub_item);
    // With texts holding just nullopt, sub-item 2 asks the parent; with just \"a\" it is an empty
    // string.
    const bool callback = s < it.texts.size() ? !it.texts[s] : (it.texts.empty() || !it.texts[0]);
    if (!callback)
        return s < it.texts.size() ? *it.texts[s] : std::u16string();
    WCHAR buffer[kTextBuffer] = {};
    NMLVDISPINFOW info {};
    info.item.mask = LVIF_TEXT;
    info.item.iItem = i;
    info.item.iSubItem = sub_item;
    info.item.pszText = buffer;
    info.item.cchTextMax = kTextBuffer;
    info.item.lParam = it.param;
    // The parent may write into the buffer, point pszText at a text of its own, or change the
    // rows. The reference to the item is therefore not used after this call, and callers check
    // gone() and valid() again.
    notify(info.hdr, LVN_GETDISPINFOW);
    if (gone() || !(info.item.mask & LVIF_TEXT))
        return {};
    // Into the buffer at most its size; a text of the parent's own is read to its end.
    return text_from(info.item.pszText, info.item.pszText == buffer ? kTextBuffer : -1);
}

void ListView::set_text(int i, int sub_item, LPCWSTR text)
{
    if (!valid(i) || sub_item < 0)
        return;
    auto& texts = m_items[static_cast<size_t>(i)].texts;
    const auto s = static_cast<size_t>(sub_item);
    // The gap is filled with empty strings, not callbacks: setting sub-item 3 of an item that
    // holds only nullopt also stops sub-items 1 and 2 from asking the parent.
    if (texts.size() <= s)
        texts.resize(s + 1, std::u16string());
    // The marker is compared before text_from, which would turn it into an empty string.
    if (text == LPSTR_TEXTCALLBACKW)
        texts[s].reset();
    else
        texts[s] = text_from(text, -1);
    redraw_item(i);
}

// Handles just the focus and selection bits named in mask. States change at once and are recorded
// in changes, but the parent hears nothing until the caller passes the list to tell, so its code
// does not run in the middle of an update.
void ListView::set_states(int i, UINT state, UINT mask, std::vector<Change>& changes)
{
    if (!valid(i))
        return;
    if (mask & LVIS_FOCUSED) {
        if (state & LVIS_FOCUSED)
            set_focus_item(i, changes);
        else if (m_focus == i)
            set_focus_item(-1, changes);
    }
    if (!(mask & LVIS_SELECTED))
        return;
    // Selecting in a single-selection list first clears the other rows. The inner calls pass state
    // 0, so they do not recurse further.
    if ((state & LVIS_SELECTED) && !multiple())
        for (int j = 0; j < count(); ++j)
            if (j != i && (m_items[static_cast<size_t>(j)].state & LVIS_SELECTED))
                set_states(j, 0, LVIS_SELECTED, changes);
    Item& it = m_items[static_cast<size_t>(i)];
    // Read after a focus change above, so the recorded steps follow on from each other.
    const UINT old = state_of(i);
    const UINT selected = state & LVIS_SELECTED;
    // A row that already has the wanted selection records no step and is not redrawn.
    if ((it.state & LVIS_SELECTED) == selected)
        return;
    it.state = (it.state & ~LVIS_SELECTED) | selected;
    changes.push_back({ i, old, state_of(i) });
    redraw_item(i);
}

// Rows that keep their selection add nothing, so choosing the sole selected row again tells the
// parent nothing about selection.
void ListView::select_only(int i, std::vector<Change>& changes)
{
    for (int j = 0; j < count(); ++j)
        if (j != i)
            set_states(j, 0, LVIS_SELECTED, changes);
    set_states(i, LVIS_SELECTED, LVIS_SELECTED, changes);
}

// Sets the selection of the whole list, clearing rows outside the range; the ends may come in
// either order. Callers use it only when multiple selection is allowed.
void ListView::select_range(int from, int to, std::vector<Change>& changes)
{
    const int a = std::min(from, to), b = std::max(from, to);
    for (int j = 0; j < count(); ++j)
        set_states(j, j >= a && j <= b ? LVIS_SELECTED : 0, LVIS_SELECTED, changes);
}

// Records up to two steps, one for the row losing the focus and one for the row gaining it. An
// index that is not valid, such as -1, just clears the focus.
void ListView::set_focus_item(int i, std::vector<Change>& changes)
{
    if (i == m_focus)
        return;
    const int old = m_focus;
    if (valid(old)) {
        UINT before = state_of(old);
        // Cleared before the new state is read, since state_of takes the focus bit from m_focus.
        m_focus = -1;
        changes.push_back({ old, before, state_of(old) });
        redraw_item(old);
    }
    m_focus = -1;
    if (valid(i)) {
        UINT before = state_of(i);
        m_focus = i;
        changes.push_back({ i, before, state_of(i) });
        redraw_item(i);
    }
}

void ListView::tell(const std::vector<Change>& steps)
{
    // One notification an item, from its first state to its last, in the order of the rows.
    std::vector<Change> changes;
    // If row 4 goes from 0 to selected and then to selected and focused, the parent gets one
    // message from 0 to both. A row switched off and on again ends where it began and is dropped
    // below.
    for (const Change& step : steps) {
        auto same = std::find_if(changes.begin(), changes.end(), [&](const Change& c) { return c.item == step.item; });
        if (same == changes.end())
            changes.push_back(step);
        else
            same->new_state = step.new_state;
    }
    std::erase_if(changes, [](const Change& c) { return c.old_state == c.new_state; });
    std::sort(changes.begin(), changes.end(), [](const Change& a, const Change& b) { return a.item < b.item; });
    for (const Change& c : changes) {
        NMLISTVIEW n {};
        n.iItem = c.item;
        n.uChanged = LVIF_STATE;
        n.uOldState = c.old_state;
        n.uNewState = c.new_state;
        // The parent may have deleted rows while answering an earlier message, so the index is
        // checked again before the parameter is read.
        n.lParam = valid(c.item) ? m_items[static_cast<size_t>(c.item)].param : 0;
        notify(n.hdr, LVN_ITEMCHANGED);
        if (gone())
            return;
    }
}

void ListView::redraw_item(int i)
{
    if (!redraw() || !valid(i))
        return;
    RECT r = row_rect(i);
    RECT c = client();
    // The whole width: a focus mark or a band may reach past the columns.
    r.left = c.left;
    r.right = c.right;
    InvalidateRect(hwnd(), &r, FALSE);
}

void ListView::ensure_visible(int i, bool partial_ok)
{
    if (!valid(i))
        return;
    RECT c = client();
    // With partial_ok a row cut off at the bottom edge is good enough. Otherwise show_row scrolls,
    // and it moves nothing if the row is already fully on the page.
    const bool partly_shown = i >= top() && row_rect(i).top < c.bottom;
    if (!(partial_ok && partly_shown))
        show_row(i);
}

// The item may be -1 for a click on empty space; states and parameter then stay 0. Old and new
// state are equal because these codes report an action, not a change.
LRESULT ListView::notify_item(UINT code, int item, int sub_item, POINT p)
{
    NMITEMACTIVATE n {};
    n.iItem = item;
    n.iSubItem = sub_item;
    n.ptAction = p;
    n.uKeyFlags = key_flags();
    if (valid(item)) {
        n.uNewState = n.uOldState = state_of(item);
        n.lParam = m_items[static_cast<size_t>(item)].param;
    }
    return notify(n.hdr, code);
}

void ListView::on_press(POINT p, WPARAM keys, bool double_click)
{
    // Saving the edit notifies the parent, which may destroy the list, hence the check that
    // follows.
    if (m_edit)
        end_edit(true);
    if (gone())
        return;
    if (p.y < header_height()) {
        on_header(p);
        return;
    }
    // Taken before SetFocus, so that a tap that merely brings the focus to the list does not arm a
    // label edit.
    const bool had_focus = has_focus();
    if (!had_focus)
        SetFocus(hwnd());
    if (gone())
        return;
    // A new press cancels the edit an earlier tap was waiting to start; the second press of a
    // double tap therefore opens no editor.
    KillTimer(hwnd(), kEditTimer);
    int sub = 0;
    const int i = hit(p, nullptr, &sub);
    const bool shift = (keys & MK_SHIFT) && multiple();
    const bool ctrl = (keys & MK_CONTROL) && multiple();
    // A second, slow tap on the one selected item edits its label.
    const bool sole = valid(i) && i == m_focus && (state_of(i) & LVIS_SELECTED) && next_item(-1, LVNI_SELECTED) == i
        && next_item(i, LVNI_SELECTED) == -1;
    // The sole-selection test above had to come first, because the selection changes below would
    // make it true for a row tapped just now.
    m_press = {};
    m_press.active = true;
    m_press.item = i;
    m_press.sub_item = sub;
    m_press.edit_armed = !double_click && had_focus && sole && !shift && !ctrl && (style() & LVS_EDITLABELS);

    std::vector<Change> changes;
    if (valid(i)) {
        // Ctrl toggles the row and moves the anchor to it. Shift keeps the anchor, so further
        // Shift presses stretch or shrink the same range. A plain press leaves this row alone
        // selected.
        if (ctrl) {
            set_states(i, (state_of(i) & LVIS_SELECTED) ? 0 : LVIS_SELECTED, LVIS_SELECTED, changes);
            m_anchor = i;
        } else if (shift) {
            select_range(valid(m_anchor) ? m_anchor : i, i, changes);
        } else {
            select_only(i, changes);
            m_anchor = i;
        }
        set_focus_item(i, changes);
    } else if (!ctrl && !shift) {
        // A plain press on empty space clears the selection but leaves the focus where it is.
        for (int j = 0; j < count(); ++j)
            set_states(j, 0, LVIS_SELECTED, changes);
    }
    tell(changes);
    if (gone())
        return;
    if (valid(i))
        ensure_visible(i, false);
    // Paints the new selection now, because the gesture call below can hold the thread while the
    // stylus stays down.
    UpdateWindow(hwnd());

    if (double_click) {
        // Keeps the coming release from sending NM_CLICK. With one-click activation the first
        // tap's release has already activated the item, so it is not done again here.
        m_press.quiet = true;
        notify_item(NM_DBLCLK, i, sub, p);
        if (!gone() && valid(i) && !(m_ex_style & LVS_EX_ONECLICKACTIVATE))
            notify_item(LVN_ITEMACTIVATE, i, sub, p);
        return;
    }
    // Holding the stylus still on the list is its context gesture, the device's right click.
    SHRGINFO gesture { sizeof(SHRGINFO), hwnd(), p, SHRG_RETURNCMD };
    if (SHRecognizeGesture(&gesture) == GN_CONTEXTMENU) {
        if (gone())
            return;
        m_press.quiet = true;
        m_press.edit_armed = false;
        notify_item(NM_RCLICK, i, sub, p);
        return;
    }
    // The capture brings the release here even if the stylus leaves the list. It is taken only if
    // the press was not ended while the parent or the gesture call ran.
    if (!gone() && m_press.active)
        SetCapture(hwnd());
}

// The click is reported on the press, not the release. iItem is -1 and iSubItem carries the
// column's sub_item, not its position.
void ListView::on_header(POINT p)
{
    // A header without LVS_NOSORTHEADER is a row of buttons, one a column.
    if (style() & LVS_NOSORTHEADER)
        return;
    // Starts at the scrolled origin, so the test follows the columns as draw_header paints them. A
    // point right of the last column sends nothing.
    int x = -hscroll();
    for (const Column& col : m_columns) {
        if (p.x >= x && p.x < x + col.width) {
            NMLISTVIEW n {};
            n.iItem = -1;
            n.iSubItem = col.sub_item;
            n.ptAction = p;
            notify(n.hdr, LVN_COLUMNCLICK);
            return;
        }
        x += col.width;
    }
}

void ListView::on_release(POINT p)
{
    if (!m_press.active)
        return;
    // Copied and cleared first: ReleaseCapture sends WM_CAPTURECHANGED, and the notifications
    // below run the parent's code, either of which can touch m_press.
    Press press = m_press;
    m_press = {};
    if (GetCapture() == hwnd())
        ReleaseCapture();
    if (press.quiet)
        return;
    // Also sent for empty space, with item -1.
    notify_item(NM_CLICK, press.item, press.sub_item, p);
    if (gone())
        return;
    if (valid(press.item) && (m_ex_style & LVS_EX_ONECLICKACTIVATE)) {
        notify_item(LVN_ITEMACTIVATE, press.item, press.sub_item, p);
        if (gone())
            return;
    }
    if (press.edit_armed && valid(press.item)) {
        m_pending_edit = press.item;
        // Waits one double-click time before editing; a press within it kills the timer.
        SetTimer(hwnd(), kEditTimer, GetDoubleClickTime(), nullptr);
    }
}

// Clamps the target into the list, so callers may pass one outside it. Shift selects from the
// anchor, Ctrl moves the focus alone, and neither moves the anchor.
void ListView::move_focus(int to)
{
    if (!count())
        return;
    to = std::clamp(to, 0, count() - 1);
    const bool shift = GetKeyState(VK_SHIFT) < 0 && multiple();
    const bool ctrl = GetKeyState(VK_CONTROL) < 0 && multiple();
    std::vector<Change> changes;
    if (shift) {
        select_range(valid(m_anchor) ? m_anchor : to, to, changes);
    } else if (!ctrl) {
        select_only(to, changes);
        m_anchor = to;
    }
    set_focus_item(to, changes);
    // Scrolls before tell, since the list may be gone once the parent has been told.
    ensure_visible(to, false);
    tell(changes);
}

void ListView::on_key(UINT vk)
{
    NMLVKEYDOWN k {};
    k.wVKey = static_cast<WORD>(vk);
    // The parent hears of the key first and may change the rows or the focus, so both are read
    // after this call. Its answer does not stop the key.
    notify(k.hdr, LVN_KEYDOWN);
    if (gone())
        return;
    const int page = std::max(1, rows_per_page());
    const int focus = m_focus;
    switch (vk) {
    case VK_UP: move_focus(valid(focus) ? focus - 1 : 0); break;
    case VK_DOWN: move_focus(valid(focus) ? focus + 1 : 0); break;
    case VK_HOME: move_focus(0); break;
    case VK_END: move_focus(count() - 1); break;
    // A page key goes to the edge of the page first, then a page on.
    case VK_PRIOR: move_focus(valid(focus) && focus != top() ? top() : focus - page + 1); break;
    case VK_NEXT: {
        // With top 0 and a page of 10 the bottom row is 9: from row 3 the key goes to 9, and from
        // 9 to 18, which scrolls so that row 9 is now at the top. In a shorter list the first step
        // ends at the last row.
        const int bottom = top() + page - 1;
        move_focus(valid(focus) && focus != bottom ? std::min(bottom, count() - 1) : focus + page - 1);
        break;
    }
    case VK_LEFT: scroll_to(top(), hscroll() - 8 * scale()); break;
    case VK_RIGHT: scroll_to(top(), hscroll() + 8 * scale()); break;
    case VK_SPACE: {
        if (!valid(focus))
            break;
        std::vector<Change> changes;
        const bool toggle = GetKeyState(VK_CONTROL) < 0 && multiple();
        // Space selects the focused row, and in a multiple-selection list leaves the others as
        // they are. With Ctrl it clears a row that is already selected.
        set_states(focus, toggle && (state_of(focus) & LVIS_SELECTED) ? 0 : LVIS_SELECTED, LVIS_SELECTED, changes);
        m_anchor = focus;
        tell(changes);
        break;
    }
    case VK_RETURN:
        notify(NM_RETURN);
        // Reads m_focus again instead of the copy, since the parent may have moved the focus while
        // handling NM_RETURN.
        if (!gone() && valid(m_focus))
            notify_item(LVN_ITEMACTIVATE, m_focus, 0, { 0, 0 });
        break;
    case VK_F2:
        if (valid(focus))
            begin_edit(focus);
        break;
    default: break;
    }
}

// Opens an edit window over the item's first cell and returns it, or null if the style forbids
// editing, the row is not valid, the parent refuses or the window cannot be made.
HWND ListView::begin_edit(int i)
{
    if (m_edit)
        end_edit(true);
    KillTimer(hwnd(), kEditTimer);
    if (gone() || !valid(i) || !(style() & LVS_EDITLABELS))
        return nullptr;
    // Scrolled first, because the editor is placed from the cell's position and does not move with
    // the rows.
    ensure_visible(i, false);
    std::u16string text = text_of(i, 0);
    if (gone() || !valid(i))
        return nullptr;
    NMLVDISPINFOW info {};
    // The parent gets a copy, so writing into the buffer does not change the text the editor opens
    // with.
    std::u16string shown = text;
    info.item.mask = LVIF_TEXT | LVIF_STATE | LVIF_PARAM;
    info.item.iItem = i;
    info.item.state = state_of(i);
    info.item.pszText = shown.data();
    info.item.cchTextMax = static_cast<int>(shown.size()) + 1;
    info.item.lParam = m_items[static_cast<size_t>(i)].param;
    // A non-zero answer refuses the edit. The parent may also have deleted the row, which would
    // make cell_rect place the editor over nothing.
    if (notify(info.hdr, LVN_BEGINLABELEDITW) || gone() || !valid(i))
        return nullptr;
    RECT cell = cell_rect(i, 0);
    RECT c = client();
    cell.right = std::min(cell.right, c.right);
    HWND edit = CreateWindowExW(0, u"EDIT", text.c_str(), WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL,
        cell.left, cell.top, cell.right - cell.left, cell.bottom - cell.top, hwnd(), nullptr, nullptr, nullptr);
    if (!edit)
        return nullptr;
    SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font()), FALSE);
    SendMessageW(edit, EM_SETSEL, 0, -1);
    // These have to be set before SetFocus, whose messages already pass through edit_procedure:
    // edit_message needs both the current editor and its former procedure.
    m_edit = edit;
    m_edit_item = i;
    m_edit_previous = reinterpret_cast<WNDPROC>(SetWindowLongW(edit, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(edit_procedure)));
    SetFocus(edit);
    return edit;
}

// Closes the editor, offering its text to the parent when saving. Without an editor it does
// nothing, so callers need not check first.
void ListView::end_edit(bool save)
{
    HWND edit = m_edit;
    if (!edit)
        return;
    const int i = m_edit_item;
    // Cleared before anything else runs: taking the focus away or destroying the window sends
    // WM_KILLFOCUS, which would end the edit a second time.
    m_edit = nullptr;
    m_edit_item = -1;
    std::u16string text;
    if (save) {
        // One extra character for the terminator, then cut to the length copied: \"abc\" goes
        // through size 4 and back to 3.
        text.resize(static_cast<size_t>(GetWindowTextLengthW(edit)) + 1);
        text.resize(static_cast<size_t>(GetWindowTextW(edit, text.data(), static_cast<int>(text.size()))));
    }
    NMLVDISPINFOW info {};
    info.item.mask = LVIF_TEXT;
    info.item.iItem = i;
    // A null text tells the parent that the edit was cancelled; the message is sent in that case
    // too, but the answer then has no effect.
    info.item.pszText = save ? text.data() : nullptr;
    info.item.cchTextMax = save ? static_cast<int>(text.size()) + 1 : 0;
    const LRESULT accepted = notify(info.hdr, LVN_ENDLABELEDITW);
    if (gone())
        return;
    // A callback text is the parent's to change.
    if (save && accepted && valid(i) && !m_items[static_cast<size_t>(i)].texts.empty() && m_items[static_cast<size_t>(i)].texts[0])
        set_text(i, 0, text.c_str());
    // The parent may already have destroyed the edit window. The focus returns to the list only if
    // the editor still has it, so it is not pulled back from another window.
    if (IsWindow(edit)) {
        if (GetFocus() == edit)
            SetFocus(hwnd());
        DestroyWindow(edit);
    }
    redraw_item(i);
}

LRESULT ListView::edit_message(HWND edit, UINT message, WPARAM wparam, LPARAM lparam)
{
    WNDPROC previous = m_edit_previous;
    // An editor that has been ended, and is perhaps being destroyed, goes straight to its own
    // procedure with no list handling.
    if (edit != m_edit || !previous)
        return previous ? CallWindowProcW(previous, edit, message, wparam, lparam) : DefWindowProcW(edit, message, wparam, lparam);
    if (message == WM_KEYDOWN && (wparam == VK_RETURN || wparam == VK_ESCAPE)) {
        end_edit(wparam == VK_RETURN);
        return 0;
    }
    if (message == WM_CHAR && (wparam == u'\r' || wparam == 0x1B))
        return 0;
    // Enter and Escape end the edit, not the dialog.
    if (message == WM_GETDLGCODE)
        return CallWindowProcW(previous, edit, message, wparam, lparam) | DLGC_WANTALLKEYS;
    // The edit control handles the loss of focus first, because end_edit destroys its window. The
    // comparison afterwards skips an edit that ended during that call.
    LRESULT r = CallWindowProcW(previous, edit, message, wparam, lparam);
    if (message == WM_KILLFOCUS && m_edit == edit)
        end_edit(true);
    return r;
}

// cd goes by reference so that colours the parent changes are there for the caller on return. The
// result holds the CDRF_ flags that choose which later stages are sent.
LRESULT ListView::custom_draw(NMLVCUSTOMDRAW& cd, DWORD stage)
{
    cd.nmcd.dwDrawStage = stage;
    return notify(cd.nmcd.hdr, NM_CUSTOMDRAW);
}

// Paints background, rows and header, asking the parent at up to three levels: the whole list, a
// row, and a cell. A level is asked only if the answer one level up requested it. Custom drawing
// and callback texts both run the parent's code, so painting stops as soon as the list is gone or
// the row no longer exists.
void ListView::draw(HDC dc)
{
    const RECT c = client();
    fill(dc, c, m_back);
    NMLVCUSTOMDRAW cd {};
    cd.nmcd.hdc = dc;
    cd.nmcd.rc = c;
    const LRESULT whole = custom_draw(cd, CDDS_PREPAINT);
    if (gone())
        return;
    const bool focused = has_focus();
    const bool show_selection = focused || (style() & LVS_SHOWSELALWAYS);
    // One row more than the whole ones, for a row cut off at the bottom: top 3 with a page of 10
    // draws rows 3 to 13.
    const int last = std::min(count(), top() + rows_per_page() + 1);
    for (int i = top(); i < last && !(whole & CDRF_SKIPDEFAULT); ++i) {
        const RECT row = row_rect(i);
        SelectObject(dc, font());
        // Starts afresh for each row, so one row's colours and flags do not reach the next.
        cd = {};
        cd.nmcd.hdc = dc;
        cd.nmcd.rc = row;
        cd.nmcd.dwItemSpec = static_cast<DWORD_PTR>(i);
        cd.nmcd.uItemState = ((state_of(i) & LVIS_SELECTED) ? CDIS_SELECTED : 0u) | (i == m_focus && focused ? CDIS_FOCUS : 0u);
        cd.nmcd.lItemlParam = m_items[static_cast<size_t>(i)].param;
        cd.clrText = m_text;
        cd.clrTextBk = m_text_back;
        LRESULT item = CDRF_DODEFAULT;
        if (whole & CDRF_NOTIFYITEMDRAW) {
            item = custom_draw(cd, CDDS_ITEMPREPAINT);
            if (gone() || !valid(i))
                return;
        }
        if (item & CDRF_SKIPDEFAULT)
            continue;
        // Font and colour changes count only if the parent answers CDRF_NEWFONT; otherwise the
        // defaults are put back.
        if (!(item & CDRF_NEWFONT)) {
            SelectObject(dc, font());
            cd.clrText = m_text;
            cd.clrTextBk = m_text_back;
        }
        // The look the row ended up with. Each cell below starts from it again, so a change made
        // for one cell does not spread to its neighbours.
        const HGDIOBJ item_font = GetCurrentObject(dc, OBJ_FONT);
        const COLORREF item_text = cd.clrText, item_back = cd.clrTextBk;
        const UINT item_state = cd.nmcd.uItemState;
        const bool selected = (item_state & CDIS_SELECTED) && show_selection;
        if (selected && full_row())
            fill(dc, row, selection_back(focused));
        for (size_t col = 0; col < m_columns.size(); ++col) {
            const RECT cell = cell_rect(i, col);
            // Columns scrolled out of sight are skipped before the parent is asked to draw them or
            // to supply their text.
            if (cell.right <= c.left || cell.left >= c.right)
                continue;
            SelectObject(dc, item_font);
            cd.clrText = item_text;
            cd.clrTextBk = item_back;
            cd.nmcd.rc = cell;
            cd.iSubItem = m_columns[col].sub_item;
            if (item & CDRF_NOTIFYSUBITEMDRAW) {
                const LRESULT sub = custom_draw(cd, CDDS_ITEMPREPAINT | CDDS_SUBITEM);
                if (gone() || !valid(i))
                    return;
                if (sub & CDRF_SKIPDEFAULT)
                    continue;
                if (!(sub & CDRF_NEWFONT)) {
                    SelectObject(dc, item_font);
                    cd.clrText = item_text;
                    cd.clrTextBk = item_back;
                }
            }
            // The selection covers the whole row, already filled above, or just the first cell,
            // filled here. Other cells get their text background, unless it is CLR_NONE, which
            // lets the list background show.
            const bool band = selected && (full_row() || col == 0);
            if (band && !full_row())
                fill(dc, cell, selection_back(focused));
            else if (!band && cd.clrTextBk != CLR_NONE)
                fill(dc, cell, cd.clrTextBk);
            std::u16string text = text_of(i, m_columns[col].sub_item);
            if (gone() || !valid(i))
                return;
            const int pad = 2 * scale();
            const int fmt = m_columns[col].fmt & 3;
            draw_label(dc, text, { cell.left + pad, cell.top, cell.right - pad, cell.bottom },
                band ? selection_text(focused) : cd.clrText,
                fmt == LVCFMT_RIGHT ? DT_RIGHT : fmt == LVCFMT_CENTER ? DT_CENTER : DT_LEFT);
        }
        if (i == m_focus && focused) {
            RECT mark = full_row() ? row : cell_rect(i, 0);
            DrawFocusRect(dc, &mark);
        }
    }
    // Reached even when the parent has taken over the whole drawing, since that answer skips only
    // the rows.
    draw_header(dc);
}

void ListView::draw_header(HDC dc)
{
    const int h = header_height();
    // Without a header the height is 0 and there is nothing to draw.
    if (!h)
        return;
    const int k = scale();
    const RECT c = client();
    fill(dc, { c.left, c.top, c.right, c.top + h }, GetSysColor(COLOR_BTNFACE));
    SelectObject(dc, font());
    // Scrolled sideways with the rows, so the titles stay above their cells.
    int x = -hscroll();
    for (const Column& col : m_columns) {
        RECT cell { x, c.top, x + col.width, c.top + h };
        fill(dc, { cell.right - k, cell.top + k, cell.right, cell.bottom - k }, GetSysColor(COLOR_BTNSHADOW));
        const int fmt = col.fmt & 3;
        draw_label(dc, col.text, { cell.left + 3 * k, cell.top, cell.right - 3 * k, cell.bottom }, GetSysColor(COLOR_BTNTEXT),
            fmt == LVCFMT_RIGHT ? DT_RIGHT : fmt == LVCFMT_CENTER ? DT_CENTER : DT_LEFT);
        x += col.width;
    }
    fill(dc, { c.left, c.top + h - k, c.right, c.top + h }, GetSysColor(COLOR_BTNSHADOW));
}

LRESULT ListView::insert_item(const LVITEMW* in)
{
    // Only whole items can be inserted; the texts of sub-items are set afterwards.
    if (!in || in->iSubItem != 0)
        return -1;
    if (m_edit)
        end_edit(true);
    if (gone())
        return -1;
    // An index past the end appends, and a negative one inserts at the front.
    const int at = std::clamp(in->iItem, 0, count());
    Item it;
    if (in->mask & LVIF_TEXT)
        it.texts.push_back(in->pszText == LPSTR_TEXTCALLBACKW ? std::nullopt : std::optional(text_from(in->pszText, -1)));
    else
        it.texts.push_back(std::u16string());
    if (in->mask & LVIF_PARAM)
        it.param = in->lParam;
    m_items.insert(m_items.begin() + at, std::move(it));
    // Focus and anchor stay on the same item: focus 2 becomes 3 when a row goes in at 1, and stays
    // 2 when it goes in at 3. With none, -1 is below every possible position and stays.
    if (m_focus >= at)
        ++m_focus;
    if (m_anchor >= at)
        ++m_anchor;
    // Done after the insertion and the shift, because set_states works on the new row's own index.
    if (in->mask & LVIF_STATE) {
        std::vector<Change> changes;
        set_states(at, in->state, in->stateMask & (LVIS_SELECTED | LVIS_FOCUSED), changes);
        tell(changes);
    }
    rows_changed();
    return at;
}

LRESULT ListView::delete_item(int i)
{
    if (!valid(i))
        return FALSE;
    // The editor is tied to a row index that the deletion could make wrong, so it is cancelled.
    // The parent is told of that and may change the rows, so the index is checked again.
    if (m_edit)
        end_edit(false);
    if (gone() || !valid(i))
        return FALSE;
    m_items.erase(m_items.begin() + i);
    // With focus on row 4, deleting row 2 moves it to 3, and deleting row 4 clears it. The lost
    // focus is not reported to the parent as a state change.
    auto shift = [&](int& index) {
        if (index == i)
            index = -1;
        else if (index > i)
            --index;
    };
    shift(m_focus);
    shift(m_anchor);
    rows_changed();
    return TRUE;
}

LRESULT ListView::insert_column(int at, const LVCOLUMNW* in)
{
    if (!in || at < 0)
        return -1;
    at = std::min(at, static_cast<int>(m_columns.size()));
    Column col;
    // Without LVCF_SUBITEM the insertion position is used. Existing columns keep their sub_item,
    // so they go on showing the same texts after moving right.
    col.sub_item = (in->mask & LVCF_SUBITEM) ? in->iSubItem : at;
    if (in->mask & LVCF_WIDTH)
        col.width = std::max(0, in->cx);
    if (in->mask & LVCF_FMT)
        col.fmt = in->fmt;
    if (in->mask & LVCF_TEXT)
        col.text = text_from(in->pszText, -1);
    m_columns.insert(m_columns.begin() + at, std::move(col));
    rows_changed();
    return at;
}

LRESULT ListView::get_item(LVITEMW* out)
{
    if (!out || !valid(out->iItem))
        return FALSE;
    const int i = out->iItem;
    // The text comes first because it may ask the parent; state and parameter are then read from
    // the row as the parent left it.
    if (out->mask & LVIF_TEXT) {
        std::u16string text = text_of(i, out->iSubItem);
        if (gone() || !valid(i))
            return FALSE;
        copy_out(text, out->pszText, out->cchTextMax);
    }
    if (out->mask & LVIF_STATE)
        out->state = state_of(i) & out->stateMask;
    if (out->mask & LVIF_PARAM)
        out->lParam = m_items[static_cast<size_t>(i)].param;
    return TRUE;
}

LRESULT ListView::set_item(const LVITEMW* in)
{
    if (!in || !valid(in->iItem))
        return FALSE;
    if (in->mask & LVIF_TEXT)
        set_text(in->iItem, in->iSubItem, in->pszText);
    if (in->mask & LVIF_PARAM)
        m_items[static_cast<size_t>(in->iItem)].param = in->lParam;
    if (in->mask & LVIF_STATE) {
        std::vector<Change> changes;
        set_states(in->iItem, in->state, in->stateMask, changes);
        tell(changes);
    }
    return TRUE;
}

// Finds the nearest row after start, or before it with LVNI_ABOVE, that has all the states asked
// for; start itself is not tested. Without state flags a start of 2 gives 3 if that row exists,
// and -1 gives the first row.
int ListView::next_item(int start, UINT flags) const
{
    auto fits = [&](int i) {
        UINT s = state_of(i);
        return (!(flags & LVNI_SELECTED) || (s & LVIS_SELECTED)) && (!(flags & LVNI_FOCUSED) || (s & LVIS_FOCUSED));
    };
    // From -1 (before the first) to the count (after the last): no start steps out of int.
    start = std::clamp(start, -1, count());
    if (flags & LVNI_ABOVE) {
        for (int i = start - 1; i >= 0; --i)
            if (fits(i))
                return i;
        return -1;
    }
    for (int i = start + 1; i < count(); ++i)
        if (fits(i))
            return i;
    return -1;
}

LRESULT ListView::handle_view(UINT message, WPARAM wparam, LPARAM lparam)
{
    // The row or column index in most messages below; in a few, -1 stands for all rows or for
    // cancelling.
    const int wi = static_cast<int>(static_cast<INT_PTR>(wparam));
    switch (message) {
    // The base class has already asked for a repaint, which is all the list needs here.
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_STYLECHANGED: return 0;
    // Forgetting the editor now means that the loss of focus on its own destruction does not
    // notify the parent any more.
    case WM_DESTROY:
        // An editor still open goes with the list.
        m_edit = nullptr;
        m_edit_item = m_pending_edit = -1;
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        on_press({ GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam) }, wparam, message == WM_LBUTTONDBLCLK);
        return 0;
    case WM_LBUTTONUP: on_release({ GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam) }); return 0;
    // Losing the capture cancels the press, so a later release reports no click.
    case WM_CAPTURECHANGED: m_press.active = false; return 0;
    case WM_RBUTTONDOWN: {
        POINT p { GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam) };
        SetFocus(hwnd());
        if (gone())
            return 0;
        int sub = 0;
        const int i = hit(p, nullptr, &sub);
        // A right press on a row that is already selected leaves a multiple selection whole, so a
        // menu can act on all of it.
        if (valid(i) && !(state_of(i) & LVIS_SELECTED)) {
            std::vector<Change> changes;
            select_only(i, changes);
            set_focus_item(i, changes);
            m_anchor = i;
            tell(changes);
        }
        return 0;
    }
    case WM_RBUTTONUP: {
        POINT p { GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam) };
        int sub = 0;
        const int i = hit(p, nullptr, &sub);
        notify_item(NM_RCLICK, i, sub, p);
        return 0;
    }
    case WM_TIMER:
        if (wparam == kEditTimer) {
            // The timer would repeat, so it is stopped on its first tick. The edit starts only if
            // the row still has the focus and the list does too.
            KillTimer(hwnd(), kEditTimer);
            const int i = m_pending_edit;
            m_pending_edit = -1;
            if (valid(i) && i == m_focus && has_focus())
                begin_edit(i);
            return 0;
        }
        return DefWindowProcW(hwnd(), message, wparam, lparam);
    case WM_KEYDOWN: on_key(static_cast<UINT>(wparam)); return 0;

    case LVM_GETBKCOLOR: return static_cast<LRESULT>(m_back);
    case LVM_SETBKCOLOR: m_back = static_cast<COLORREF>(lparam); invalidate(); return TRUE;
    case LVM_GETTEXTCOLOR: return static_cast<LRESULT>(m_text);
    case LVM_SETTEXTCOLOR: m_text = static_cast<COLORREF>(lparam); invalidate(); return TRUE;
    case LVM_GETTEXTBKCOLOR: return static_cast<LRESULT>(m_text_back);
    case LVM_SETTEXTBKCOLOR: m_text_back = static_cast<COLORREF>(lparam); invalidate(); return TRUE;
    case LVM_GETITEMCOUNT: return count();
    case LVM_INSERTITEMW: return insert_item(reinterpret_cast<const LVITEMW*>(lparam));
    case LVM_DELETEITEM: return delete_item(wi);
    // The rows go without a state message to the parent, even if some were selected.
    case LVM_DELETEALLITEMS:
        if (m_edit)
            end_edit(false);
        m_items.clear();
        m_focus = m_anchor = -1;
        rows_changed();
        return TRUE;
    case LVM_GETNEXTITEM:
        // A start beyond int is after the last row, not a row cut down into range.
        return next_item(static_cast<int>(std::clamp<INT_PTR>(static_cast<INT_PTR>(wparam), -1, INT_MAX)),
            LOWORD(static_cast<DWORD_PTR>(lparam)));
    case LVM_GETITEMRECT: {
        // The rectangle is input as well: its left field says which part is wanted and is read
        // before the result overwrites it.
        auto* r = reinterpret_cast<RECT*>(lparam);
        if (!r || !valid(wi))
            return FALSE;
        *r = r->left == LVIR_LABEL ? cell_rect(wi, 0) : row_rect(wi);
        return TRUE;
    }
    case LVM_HITTEST: {
        auto* info = reinterpret_cast<LVHITTESTINFO*>(lparam);
        if (!info)
            return -1;
        info->iItem = hit(info->pt, &info->flags, &info->iSubItem);
        return info->iItem;
    }
    case LVM_ENSUREVISIBLE: ensure_visible(wi, lparam != 0); return valid(wi);
    case LVM_SCROLL: {
        const int dy = static_cast<int>(lparam), h = row_height();
        // Pixels are rounded away from zero to whole rows, so a small distance still moves the
        // list: with rows of 18, 18 gives 1, 20 gives 2 and -20 gives -2. The sideways distance
        // stays in pixels.
        const int rows = dy / h + (dy % h ? (dy > 0 ? 1 : -1) : 0);
        scroll_to(top() + rows, hscroll() + wi);
        return TRUE;
    }
    case LVM_GETCOLUMNWIDTH:
        return wi >= 0 && wi < static_cast<int>(m_columns.size()) ? m_columns[static_cast<size_t>(wi)].width : 0;
    case LVM_SETCOLUMNWIDTH:
        if (wi < 0 || wi >= static_cast<int>(m_columns.size()))
            return FALSE;
        // The width is the low word read as a signed 16-bit number; a negative one becomes 0.
        m_columns[static_cast<size_t>(wi)].width = std::max(0, static_cast<int>(static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lparam)))));
        rows_changed();
        return TRUE;
    case LVM_INSERTCOLUMNW: return insert_column(wi, reinterpret_cast<const LVCOLUMNW*>(lparam));
    case LVM_GETTOPINDEX: return top();
    case LVM_GETCOUNTPERPAGE: return rows_per_page();
    case LVM_SETITEMSTATE: {
        auto* in = reinterpret_cast<const LVITEMW*>(lparam);
        if (!in || (wi != -1 && !valid(wi)))
            return FALSE;
        std::vector<Change> changes;
        // Only one row can have the focus, so for all rows the focus bit is left out of the mask;
        // it can be cleared this way but not set.
        if (wi == -1) {
            for (int j = 0; j < count(); ++j)
                set_states(j, in->state, in->stateMask & ~LVIS_FOCUSED, changes);
            if ((in->stateMask & LVIS_FOCUSED) && !(in->state & LVIS_FOCUSED))
                set_focus_item(-1, changes);
        } else {
            set_states(wi, in->state, in->stateMask, changes);
        }
        tell(changes);
        return TRUE;
    }
    case LVM_GETITEMSTATE: return valid(wi) ? static_cast<LRESULT>(state_of(wi) & static_cast<UINT>(lparam)) : 0;
    case LVM_GETSELECTEDCOUNT:
        return std::count_if(m_items.begin(), m_items.end(), [](const Item& it) { return (it.state & LVIS_SELECTED) != 0; });
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        const DWORD old = m_ex_style;
        // A mask of 0 means all bits. With a mask naming one style, only that style takes its
        // value from lparam and the others stay.
        const DWORD mask = wparam ? static_cast<DWORD>(wparam) : 0xFFFFFFFFu;
        m_ex_style = (m_ex_style & ~mask) | (static_cast<DWORD>(lparam) & mask);
        invalidate();
        return static_cast<LRESULT>(old);
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return static_cast<LRESULT>(m_ex_style);
    case LVM_GETITEMW: return get_item(reinterpret_cast<LVITEMW*>(lparam));
    case LVM_SETITEMW: return set_item(reinterpret_cast<const LVITEMW*>(lparam));
    case LVM_GETITEMTEXTW: {
        auto* in = reinterpret_cast<LVITEMW*>(lparam);
        if (!in || !valid(wi))
            return 0;
        // The row comes from the message, not from the structure's iItem. The result is the number
        // of characters copied, without the terminator.
        std::u16string text = text_of(wi, in->iSubItem);
        return copy_out(text, in->pszText, in->cchTextMax);
    }
    case LVM_SETITEMTEXTW: {
        auto* in = reinterpret_cast<const LVITEMW*>(lparam);
        if (!in || !valid(wi))
            return FALSE;
        set_text(wi, in->iSubItem, in->pszText);
        return TRUE;
    }
    case LVM_EDITLABELW:
        // Row -1 cancels an open edit instead of starting one.
        if (wi == -1) {
            end_edit(false);
            return 0;
        }
        return reinterpret_cast<LRESULT>(begin_edit(wi));
    case LVM_GETEDITCONTROL: return reinterpret_cast<LRESULT>(m_edit);
    case LVM_CANCELEDITLABEL: end_edit(false); return 0;
    default: return DefWindowProcW(hwnd(), message, wparam, lparam);
    }
}

}

// Without CS_DBLCLKS the window would get no WM_LBUTTONDBLCLK, and a double tap would be seen as
// two plain presses.
void register_list_view_class() { register_control_class<ListView>(CS_DBLCLKS); }

}
