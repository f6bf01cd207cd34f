// Tracked popup menus: one window per open level, drawn through the drawing
// seam, and a modal loop that takes the stylus (the first level holds the
// capture) and every key until an entry is chosen or the menu is dismissed.
#include "platform/user/menus.h"

#include "platform/core/Guarded.h"
#include "platform/core/errors.h"
#include "platform/core/wtext.h"
#include "platform/user/DrawingSeam.h"
#include "platform/user/ModalLoop.h"
#include "platform/user/SystemClasses.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/rects.h"
#include "platform/user/system.h"
#include "platform/user/windows.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace {

const WCHAR kClassName[] = u"Menu";

platform::Guarded<platform::MenuObserver>& observers()
{
    static auto* o = new platform::Guarded<platform::MenuObserver>;
    return *o;
}

// Counts menus over all threads for menu_tracking(), while t_tracking below holds the one menu of
// its own thread.
std::atomic<int> g_tracking { 0 };

// An entry as shown: its label split at the tab, and its mnemonic.
struct Entry {
    platform::MenuTemplateItem item;
    HMENU popup { nullptr };
    std::u16string label;
    std::u16string shortcut;
    int mnemonic { -1 }; // index into label
    bool separator() const { return (item.flags & MF_SEPARATOR) != 0; }
    // Disabled and grayed entries are treated alike: both are drawn gray and cannot be chosen.
    bool grayed() const { return (item.flags & (MF_GRAYED | MF_DISABLED)) != 0; }
    // Grayed entries can still carry the highlight; activate_entry is what refuses them. Only
    // separators are skipped.
    bool selectable() const { return !separator(); }
};

struct Level {
    HMENU menu { nullptr };
    HWND window { nullptr };
    // A copy made when the level opens; later changes to the menu do not show in an open level.
    // rects has one rectangle per entry, at the same index.
    std::vector<Entry> entries;
    std::vector<RECT> rects; // client coordinates of the level's window
    // Index of the highlighted entry, or -1 for none.
    int hot { -1 };
    // Set once the level has been handed to the observer, or passed over because there is none.
    bool told { false };
};

struct Tracking {
    HWND owner { nullptr };
    UINT flags { 0 };
    // The first level comes first and each later one is the popup of an entry in the level before
    // it. Adding or removing levels can move them in memory, so references to a Level do not
    // survive it.
    std::vector<Level> levels;
    bool done { false };
    // Set while the menu takes itself down, so that its own release of the capture is not read as
    // a dismissal.
    bool closing { false };
    // True from a button-down on a level until the stylus comes up. Moves and releases outside
    // such a press are ignored.
    bool pressing { false };
    // Stays 0 when the menu is dismissed.
    UINT chosen { 0 };
};

// Points to the state on the stack of track_popup_menu while a menu is up. The window procedure
// finds its levels through it, and a non-null value makes a second menu on the thread fail.
thread_local Tracking* t_tracking = nullptr;

// Sizes at the screen's scale.
struct Metrics {
    // Must stay the first member: the sizes below are computed from it, and members are
    // initialised in the order they are declared.
    int k { platform::screen_scale() };
    int font { 12 * k };
    int row { 20 * k };
    int separator { 7 * k };
    int check { 14 * k };
    int arrow { 12 * k };
    int gap { 12 * k };
};

// "&File" shows File with F as its mnemonic; "&&" is one ampersand.
void split_label(Entry& e)
{
    // "&Save" with "Ctrl+S" after a tab gives the label Save, the shortcut Ctrl+S and the mnemonic
    // 0.
    std::u16string_view text = e.item.text;
    size_t tab = text.find(u'\t');
    if (tab != std::u16string_view::npos) {
        e.shortcut = std::u16string(text.substr(tab + 1));
        text = text.substr(0, tab);
    }
    for (size_t i = 0; i < text.size(); ++i) {
        // The mnemonic is an index into the finished label, with the markers already removed:
        // "A&&B&C" becomes "A&BC" with mnemonic 3. Only the first marked letter counts, and a lone
        // ampersand at the very end is kept as text.
        if (text[i] == u'&' && i + 1 < text.size()) {
            ++i;
            if (text[i] != u'&' && e.mnemonic < 0)
                e.mnemonic = static_cast<int>(e.label.size());
        }
        e.label.push_back(text[i]);
    }
}

int text_width(std::u16string_view text, int font)
{
    const platform::DrawingSeam& seam = platform::drawing_seam();
    // The null device and the final true ask for the extent alone; nothing is drawn.
    if (seam.text_line)
        return seam.text_line(nullptr, nullptr, 0, 0, text, 0, font, false, nullptr, true).cx;
    // Without the drawing layer: about half the font height a character.
    return static_cast<int>(text.size()) * font / 2;
}

std::vector<Entry> snapshot(HMENU menu)
{
    std::vector<Entry> out;
    auto items = platform::describe_menu(menu);
    for (size_t i = 0; i < items.size(); ++i) {
        Entry e;
        e.item = items[i];
        // Popups are looked up by position, so the index must match the order of describe_menu.
        e.popup = GetSubMenu(menu, static_cast<int>(i));
        if (!e.separator())
            split_label(e);
        out.push_back(std::move(e));
    }
    return out;
}

// Lays the entries out; returns the size of the window.
SIZE lay_out(Level& level)
{
    // Fills in level.rects for painting and hit testing, and gives back the outer size that
    // open_level needs to create the window.
    Metrics m;
    int label_w = 0, shortcut_w = 0;
    for (auto& e : level.entries) {
        if (e.separator())
            continue;
        label_w = std::max(label_w, text_width(e.label, m.font));
        if (!e.shortcut.empty())
            shortcut_w = std::max(shortcut_w, text_width(e.shortcut, m.font));
    }
    // At scale 1 a label of 40 and a shortcut of 30 make 14 + 40 + 12 + 30 + 12 + 4 = 112. The gap
    // is counted only when some entry has a shortcut.
    int width = m.check + label_w + (shortcut_w ? m.gap + shortcut_w : 0) + m.arrow + m.k * 4;
    width = std::max(width, 48 * m.k);
    // Rows start below a margin of one scaled pixel, and another follows the last. Two rows and a
    // separator at scale 1 end at 1 + 20 + 7 + 20 = 48, so the window is 48 + 1 + 2 = 51 high.
    int y = m.k;
    level.rects.clear();
    for (auto& e : level.entries) {
        int h = e.separator() ? m.separator : m.row;
        level.rects.push_back({ 0, y, width, y + h });
        y += h;
    }
    // The window's border takes one pixel on each side.
    return { width + 2, y + m.k + 2 };
}

// Works out the screen rectangle of the first level from the anchor point and the TPM alignment
// flags. The checks against zero come last, so a menu larger than the screen shows its top left.
RECT place(SIZE size, int x, int y, UINT flags)
{
    const int W = GetSystemMetrics(SM_CXSCREEN), H = GetSystemMetrics(SM_CYSCREEN);
    int left = x, top = y;
    if (flags & TPM_RIGHTALIGN)
        left = x - size.cx;
    else if (flags & TPM_CENTERALIGN)
        left = x - size.cx / 2;
    if (flags & TPM_BOTTOMALIGN)
        top = y - size.cy;
    else if (flags & TPM_VCENTERALIGN)
        top = y - size.cy / 2;
    // A menu that would leave the screen is moved back onto it (flipped above the point when it can).
    if (left + size.cx > W)
        left = W - size.cx;
    if (left < 0)
        left = 0;
    // On a screen 320 high, a menu 100 high at y 280 would end at 380, so it flips above the point
    // to 180. One 300 high at y 100 has no room above and is pushed up to 20.
    if (top + size.cy > H)
        top = (flags & (TPM_BOTTOMALIGN | TPM_VCENTERALIGN)) || y - size.cy < 0 ? H - size.cy : y - size.cy;
    if (top < 0)
        top = 0;
    return { left, top, left + size.cx, top + size.cy };
}

void draw_thick_line(HDC dc, POINT a, POINT b, int thickness, COLORREF colour)
{
    const platform::DrawingSeam& seam = platform::drawing_seam();
    // One square is stamped per step along the longer axis, which leaves no gaps; equal end points
    // give a single square. The caller must have checked that fill_solid exists.
    int steps = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
    for (int i = 0; i <= steps; ++i) {
        int x = a.x + (steps ? (b.x - a.x) * i / steps : 0);
        int y = a.y + (steps ? (b.y - a.y) * i / steps : 0);
        seam.fill_solid(dc, { x, y, x + thickness, y + thickness }, colour);
    }
}

void paint_level(HWND hwnd, const Level& level)
{
    PAINTSTRUCT ps;
    // BeginPaint and EndPaint run even when nothing can be drawn, since otherwise the window would
    // stay invalid and WM_PAINT would keep coming.
    HDC dc = BeginPaint(hwnd, &ps);
    const platform::DrawingSeam& seam = platform::drawing_seam();
    if (dc && seam.fill_solid && seam.text_line) {
        Metrics m;
        RECT client;
        GetClientRect(hwnd, &client);
        seam.fill_solid(dc, client, GetSysColor(COLOR_MENU));
        for (size_t i = 0; i < level.entries.size(); ++i) {
            const Entry& e = level.entries[i];
            RECT r = level.rects[i];
            if (e.separator()) {
                int mid = (r.top + r.bottom) / 2;
                seam.fill_solid(dc, { r.left + 4 * m.k, mid, r.right - 4 * m.k, mid + m.k }, GetSysColor(COLOR_BTNSHADOW));
                continue;
            }
            const bool hot = static_cast<int>(i) == level.hot;
            if (hot)
                seam.fill_solid(dc, r, GetSysColor(COLOR_HIGHLIGHT));
            // Gray wins over the highlight, so a highlighted entry that cannot be chosen still
            // looks disabled.
            COLORREF ink = e.grayed() ? GetSysColor(COLOR_GRAYTEXT)
                : hot                 ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                      : GetSysColor(COLOR_MENUTEXT);
            SIZE ext = seam.text_line(nullptr, nullptr, 0, 0, e.label, ink, m.font, false, nullptr, true);
            int ty = r.top + ((r.bottom - r.top) - ext.cy) / 2;
            int tx = r.left + m.check;
            seam.text_line(dc, nullptr, tx, ty, e.label, ink, m.font, false, nullptr, false);
            if (e.mnemonic >= 0) {
                // The underline starts after the width of the text before the mnemonic and is as
                // wide as that one letter.
                int ux = tx + text_width(std::u16string_view(e.label).substr(0, static_cast<size_t>(e.mnemonic)), m.font);
                int uw = text_width(std::u16string_view(e.label).substr(static_cast<size_t>(e.mnemonic), 1), m.font);
                seam.fill_solid(dc, { ux, ty + ext.cy - m.k, ux + uw, ty + ext.cy }, ink);
            }
            if (!e.shortcut.empty()) {
                int sw = text_width(e.shortcut, m.font);
                seam.text_line(dc, nullptr, r.right - m.arrow - sw, ty, e.shortcut, ink, m.font, false, nullptr, false);
            }
            const int cy = (r.top + r.bottom) / 2;
            if (e.item.flags & MF_CHECKED) {
                // A tick in the left column.
                int x0 = r.left + 3 * m.k;
                draw_thick_line(dc, { x0, cy }, { x0 + 2 * m.k, cy + 2 * m.k }, m.k + 1, ink);
                draw_thick_line(dc, { x0 + 2 * m.k, cy + 2 * m.k }, { x0 + 7 * m.k, cy - 3 * m.k }, m.k + 1, ink);
            }
            if (e.item.flags & MF_POPUP) {
                // A small triangle pointing to where the popup opens.
                int x0 = r.right - m.arrow + 3 * m.k;
                // One column per pixel, each shorter than the last: at scale 1 the heights are 8,
                // 6, 4 and 2.
                for (int dx = 0; dx < 4 * m.k; ++dx) {
                    int half = 4 * m.k - dx;
                    seam.fill_solid(dc, { x0 + dx, cy - half, x0 + dx + 1, cy + half }, ink);
                }
            }
        }
    }
    EndPaint(hwnd, &ps);
}

// Gives null for a window that is not yet in the list or already out of it, which happens while a
// level is created or destroyed. The pointer is good only until the levels change.
Level* level_of(Tracking& t, HWND hwnd)
{
    for (auto& l : t.levels)
        if (l.window == hwnd)
            return &l;
    return nullptr;
}

// The level and entry under a screen point, deepest level first.
std::pair<int, int> hit(Tracking& t, POINT screen)
{
    // A popup overlaps the level that opened it by a few pixels, so the deeper one must win there.
    for (int li = static_cast<int>(t.levels.size()) - 1; li >= 0; --li) {
        Level& l = t.levels[static_cast<size_t>(li)];
        POINT p = screen;
        ScreenToClient(l.window, &p);
        RECT client;
        GetClientRect(l.window, &client);
        if (!platform::rect_contains(client, p.x, p.y))
            continue;
        for (size_t i = 0; i < l.rects.size(); ++i)
            if (platform::rect_contains(l.rects[i], p.x, p.y))
                return { li, static_cast<int>(i) };
        // Inside the window but on no entry, such as the margin. This still counts as a hit on the
        // menu and does not dismiss it.
        return { li, -1 };
    }
    return { -1, -1 };
}

void close_levels_after(Tracking& t, size_t keep)
{
    while (t.levels.size() > keep) {
        HWND w = t.levels.back().window;
        // The level leaves the list before its window is destroyed, so messages sent during the
        // destruction find no level and go to DefWindowProcW. The window may already be gone along
        // with its owner.
        t.levels.pop_back();
        if (IsWindow(w))
            DestroyWindow(w);
    }
}

void set_hot(Level& l, int index)
{
    if (l.hot == index)
        return;
    l.hot = index;
    InvalidateRect(l.window, nullptr, FALSE);
}

LRESULT menu_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

void register_class()
{
    platform::register_layer_class(kClassName, menu_procedure);
}

bool open_level(Tracking& t, HMENU menu, RECT at, UINT flags, bool submenu)
{
    Level l;
    l.menu = menu;
    l.entries = snapshot(menu);
    SIZE size = lay_out(l);
    RECT r;
    if (!submenu) {
        r = place(size, at.left, at.top, flags);
    } else {
        // Beside the entry that opens it: to the right, or to the left when the screen ends.
        const int W = GetSystemMetrics(SM_CXSCREEN), H = GetSystemMetrics(SM_CYSCREEN);
        // The popup overlaps its parent level by two pixels. With a parent from 100 to 200, a
        // popup 80 wide and a screen 240 wide, 198 + 80 does not fit, so it opens on the left at
        // 100 - 80 + 2 = 22.
        int left = at.right - 2;
        if (left + size.cx > W)
            left = std::max(0, static_cast<int>(at.left) - static_cast<int>(size.cx) + 2);
        int top = std::min(static_cast<int>(at.top) - 1, H - static_cast<int>(size.cy));
        top = std::max(0, top);
        r = { left, top, left + size.cx, top + size.cy };
    }
    // The popup is owned by the owner's top-level window, so it is destroyed with it.
    // WS_EX_NOACTIVATE leaves the activation where it was.
    HWND owner_root = GetAncestor(t.owner, GA_ROOT);
    HWND w = CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_TOPMOST, kClassName, u"", WS_POPUP | WS_BORDER, r.left, r.top,
        r.right - r.left, r.bottom - r.top, owner_root, nullptr, nullptr, nullptr);
    if (!w)
        return false;
    l.window = w;
    // The level is listed before the window is shown, so that its first paint finds the entries.
    // Any Level reference held by a caller may be stale from here on.
    t.levels.push_back(std::move(l));
    SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ShowWindow(w, SW_SHOWNA);
    return true;
}

void open_popup_of(Tracking& t, size_t level_index, int entry, bool select_first)
{
    // Deeper levels belong to another entry or are about to be rebuilt, so they go first, even
    // when this entry then turns out to open nothing.
    close_levels_after(t, level_index + 1);
    Level& l = t.levels[level_index];
    const Entry& e = l.entries[static_cast<size_t>(entry)];
    if (!e.popup || e.grayed())
        return;
    // Copied out because the message below runs the owner's code, after which the references l and
    // e are not used again.
    HMENU popup = e.popup;
    if (!(t.flags & TPM_NONOTIFY))
        SendMessageW(t.owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup),
            MAKELPARAM(static_cast<WORD>(entry), FALSE));
    // The owner's handler may have ended the menu or closed levels, so the state is checked and
    // the rectangle fetched afresh. The popup's entries are read only after this message, so items
    // the owner changes in its handler do appear.
    if (t.done || level_index >= t.levels.size())
        return;
    RECT at = t.levels[level_index].rects[static_cast<size_t>(entry)];
    MapWindowPoints(t.levels[level_index].window, nullptr, reinterpret_cast<POINT*>(&at), 2);
    // The entry's rectangle spans the level's client width; the popup goes beside the whole level.
    RECT level_rect;
    GetWindowRect(t.levels[level_index].window, &level_rect);
    if (!open_level(t, popup, { level_rect.left, at.top, level_rect.right, at.bottom }, t.flags, true))
        return;
    // Used when the keyboard opens the popup, so that the arrow keys have a starting point; under
    // the stylus nothing is highlighted yet.
    if (select_first) {
        Level& n = t.levels.back();
        for (size_t i = 0; i < n.entries.size(); ++i)
            if (n.entries[i].selectable()) {
                n.hot = static_cast<int>(i);
                break;
            }
    }
}

void finish(Tracking& t, UINT chosen)
{
    // Only records the result. The loop sees done before its next message and track_popup_menu
    // takes the windows down, so this may be called from inside a level's own window procedure.
    t.chosen = chosen;
    t.done = true;
}

// Enter on an entry, or the stylus lifted over it.
void activate_entry(Tracking& t, size_t level_index, int entry)
{
    const Entry& e = t.levels[level_index].entries[static_cast<size_t>(entry)];
    // Choosing such an entry does nothing and leaves the menu open.
    if (e.separator() || e.grayed())
        return;
    if (e.popup) {
        // A popup that is already open next to this level is left as it is, with its highlight.
        if (level_index + 1 >= t.levels.size() || t.levels[level_index + 1].menu != e.popup)
            open_popup_of(t, level_index, entry, true);
        return;
    }
    finish(t, e.item.id);
}

void move_hot(Level& l, int step)
{
    const int n = static_cast<int>(l.entries.size());
    if (n == 0)
        return;
    int i = l.hot;
    for (int tries = 0; tries < n; ++tries) {
        // Without a highlight, down starts at the first entry and up at the last; otherwise the
        // index wraps, so up from 0 among 4 entries gives (0 - 1 + 4) % 4 = 3. The count of tries
        // ends the search when every entry is a separator.
        i = i < 0 ? (step > 0 ? 0 : n - 1) : (i + step + n) % n;
        if (l.entries[static_cast<size_t>(i)].selectable()) {
            set_hot(l, i);
            return;
        }
    }
}

void on_key(Tracking& t, const MSG& msg)
{
    if (t.levels.empty())
        return;
    // Keys go to the deepest open level only.
    const size_t d = t.levels.size() - 1;
    Level& l = t.levels[d];
    if (msg.message == WM_CHAR) {
        // The mnemonic letter: one match acts at once, several take turns.
        WCHAR c = platform::to_lower(static_cast<WCHAR>(msg.wParam));
        std::vector<int> matches;
        for (size_t i = 0; i < l.entries.size(); ++i) {
            const Entry& e = l.entries[i];
            if (e.mnemonic >= 0 && platform::to_lower(e.label[static_cast<size_t>(e.mnemonic)]) == c)
                matches.push_back(static_cast<int>(i));
        }
        // A single match that is grayed gets the highlight but is not chosen, and the menu stays
        // up.
        if (matches.size() == 1) {
            set_hot(l, matches[0]);
            activate_entry(t, d, matches[0]);
        } else if (!matches.empty()) {
            // The matches are in rising order, so this finds the next one after the highlight and
            // wraps at the end. With matches 1, 4 and 6, a highlight on 4 moves to 6, one on 6
            // goes to 1, and no highlight (-1) gives 1.
            auto next = std::upper_bound(matches.begin(), matches.end(), l.hot);
            set_hot(l, next == matches.end() ? matches.front() : *next);
        }
        return;
    }
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN)
        return;
    switch (msg.wParam) {
    case VK_UP: move_hot(l, -1); break;
    case VK_DOWN: move_hot(l, 1); break;
    case VK_RIGHT:
        // Right only opens popups; it never chooses a plain entry.
        if (l.hot >= 0 && l.entries[static_cast<size_t>(l.hot)].popup)
            activate_entry(t, d, l.hot);
        break;
    case VK_LEFT:
        // Keeping d levels closes just the deepest one; on the first level the key does nothing.
        if (d > 0)
            close_levels_after(t, d);
        break;
    case VK_ESCAPE:
        // Escape goes back one level at a time and dismisses the menu only from the first.
        if (d > 0)
            close_levels_after(t, d);
        else
            finish(t, 0);
        break;
    case VK_RETURN:
        if (l.hot >= 0)
            activate_entry(t, d, l.hot);
        break;
    // The soft keys under an open menu close it.
    case VK_TSOFT1:
    case VK_TSOFT2: finish(t, 0); break;
    default: break;
    }
}

void on_pointer(Tracking& t, UINT message, POINT screen)
{
    auto [li, entry] = hit(t, screen);
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // A tap beside every level dismisses the menu (and goes nowhere else).
        if (li < 0) {
            finish(t, 0);
            return;
        }
        // The button-down then runs on as a move, so a tap highlights its entry and opens its
        // popup at once.
        t.pressing = true;
        [[fallthrough]];
    case WM_MOUSEMOVE:
        // Without a press, moves do nothing. During one, sliding off the menu leaves the highlight
        // and the open popups as they were.
        if (!t.pressing || li < 0)
            return;
        set_hot(t.levels[static_cast<size_t>(li)], entry);
        if (entry >= 0 && t.levels[static_cast<size_t>(li)].entries[static_cast<size_t>(entry)].popup) {
            // While the stylus stays on an entry whose popup is open, the popup is kept; reopening
            // it on every move would send WM_INITMENUPOPUP again and again.
            if (static_cast<size_t>(li) + 1 >= t.levels.size()
                || t.levels[static_cast<size_t>(li) + 1].menu
                    != t.levels[static_cast<size_t>(li)].entries[static_cast<size_t>(entry)].popup)
                open_popup_of(t, static_cast<size_t>(li), entry, false);
        } else {
            // A plain entry, a separator or the margin closes whatever was open beyond this level.
            close_levels_after(t, static_cast<size_t>(li) + 1);
        }
        return;
    case WM_LBUTTONUP:
        // Ignores the release of a press that began before the menu came up, so the tap that
        // opened the menu does not also choose from it.
        if (!t.pressing)
            return;
        t.pressing = false;
        // A popup entry already opened when it was pressed, so lifting over it does nothing.
        // Lifting beside the menu ends the press but not the menu.
        if (li >= 0 && entry >= 0 && !t.levels[static_cast<size_t>(li)].entries[static_cast<size_t>(entry)].popup)
            activate_entry(t, static_cast<size_t>(li), entry);
        return;
    default: return;
    }
}

LRESULT menu_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    Tracking* t = t_tracking;
    Level* l = t ? level_of(*t, hwnd) : nullptr;
    if (!l)
        return DefWindowProcW(hwnd, message, wparam, lparam);
    switch (message) {
    case WM_PAINT: paint_level(hwnd, *l); return 0;
    // Reports the erase as done, since paint_level fills the whole client area itself.
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: {
        POINT p { GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam) };
        // The first level holds the capture, so it also gets the points that lie over other
        // levels. They are turned into screen coordinates and hit() decides which level is meant.
        ClientToScreen(hwnd, &p);
        on_pointer(*t, message, p);
        return 0;
    }
    // lparam is the window that gains the capture. The done check keeps an entry already chosen
    // from being overwritten with 0.
    case WM_CAPTURECHANGED:
        // Someone else took the stylus (a message box, another window): the menu goes.
        if (!t->closing && !t->done && reinterpret_cast<HWND>(lparam) != hwnd)
            finish(*t, 0);
        return 0;
    default: return DefWindowProcW(hwnd, message, wparam, lparam);
    }
}

bool is_key_message(UINT m) { return m >= WM_KEYFIRST && m <= WM_KEYLAST; }

void tell(Tracking& t, const platform::MenuObserver& observer)
{
    for (size_t i = 0; i < t.levels.size(); ++i) {
        Level& l = t.levels[i];
        if (l.told)
            continue;
        // Marked before the observer is called, so a message loop run inside it does not report
        // the same level twice.
        l.told = true;
        if (!observer)
            continue;
        platform::MenuShown shown;
        shown.menu = l.menu;
        shown.window = l.window;
        shown.owner = t.owner;
        shown.level = static_cast<int>(i);
        for (size_t j = 0; j < l.entries.size(); ++j) {
            RECT r = l.rects[j];
            // A rectangle is passed as its two corner points, hence the count of 2.
            MapWindowPoints(l.window, nullptr, reinterpret_cast<POINT*>(&r), 2);
            shown.item_rects.push_back(r);
            shown.items.push_back(l.entries[j].item);
        }
        observer(shown);
        // One level per call, so the loop can check after each observer call whether the menu is
        // finished.
        return;
    }
}

bool has_untold(const Tracking& t)
{
    return std::any_of(t.levels.begin(), t.levels.end(), [](const Level& l) { return !l.told; });
}

}

namespace platform {

MenuObserver set_menu_observer(MenuObserver observer) { return observers().exchange(std::move(observer)); }

bool menu_tracking() { return g_tracking.load() > 0; }

UINT track_popup_menu(HMENU menu, UINT flags, int x, int y, HWND owner, LPARAM init_lparam, bool* failed)
{
    // The first failed check decides the error. A thread has one menu at a time, so a call made by
    // a handler while a menu is up fails here.
    DWORD error = !IsMenu(menu) ? ERROR_INVALID_MENU_HANDLE
        : !IsWindow(owner)      ? ERROR_INVALID_WINDOW_HANDLE
        : t_tracking            ? ERROR_POPUP_ALREADY_ACTIVE
                                : 0;
    if (failed)
        *failed = error != 0;
    if (error) {
        SetLastError(error);
        return 0;
    }
    // Taken once at the start; an observer set while the menu is up applies from the next menu on.
    MenuObserver observer = observers().get();
    register_class();
    Tracking t;
    t.owner = owner;
    t.flags = flags;
    // Set before the owner hears of the menu and before any window exists, since the window
    // procedure depends on it and it blocks a second menu started from the owner's handler.
    t_tracking = &t;
    ++g_tracking;
    if (!(flags & TPM_NONOTIFY))
        SendMessageW(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), init_lparam);
    // A menu takes the stylus from whoever held it.
    ReleaseCapture();
    // The owner may have been destroyed by its WM_INITMENUPOPUP handler, so it is checked again.
    // The entries are read after that message and include its changes.
    bool opened = IsWindow(owner) && open_level(t, menu, { x, y, x, y }, flags, false);
    if (!opened && failed)
        *failed = true;
    // Only the first level takes the capture, once; popups opened later leave it there.
    if (opened)
        SetCapture(t.levels.front().window);
    // The loop's result is not needed: when a quit message ends it, chosen is still 0 and the
    // teardown below is the same.
    if (opened)
        run_modal_loop(
            [&] {
                // A menu whose window went takes nothing with it.
                if (!t.done && !IsWindow(owner))
                    finish(t, 0);
                return t.done;
            },
            [&] {
                // Idle work must be reported only while a level is still untold; answering true
                // each time would keep the loop from ever waiting for a message.
                if (!has_untold(t))
                    return false;
                tell(t, observer);
                return true;
            },
            [&](const MSG& msg) {
                // Pointer, paint and all other messages are dispatched as usual and reach the
                // levels through menu_procedure.
                if (!is_key_message(msg.message))
                    return false;
                // Keys belong to the menu while it is up; the characters of letter and
                // digit keys choose by mnemonic (other keys make none, so none is left over).
                const bool letter = (msg.wParam >= 'A' && msg.wParam <= 'Z') || (msg.wParam >= '0' && msg.wParam <= '9');
                // The key codes of letters and digits equal their capital letters and digits.
                // TranslateMessage posts a WM_CHAR, which comes back through this callback and
                // reaches on_key as the mnemonic.
                if (msg.message == WM_KEYDOWN && letter)
                    TranslateMessage(&msg);
                on_key(t, msg);
                return true;
            });
    // Must come before the release below, whose WM_CAPTURECHANGED would otherwise look like a
    // dismissal.
    t.closing = true;
    // The capture is given up only when the menu still holds it; a window that took it in the
    // meantime keeps it.
    if (GetCapture() && !t.levels.empty() && GetCapture() == t.levels.front().window)
        ReleaseCapture();
    close_levels_after(t, 0);
    // Cleared after the last level is gone, which lets the thread open a menu again.
    t_tracking = nullptr;
    --g_tracking;
    return t.chosen;
}

}

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS)
{
    bool failed = false;
    UINT chosen = platform::track_popup_menu(menu, flags, x, y, owner, MAKELPARAM(0, FALSE), &failed);
    // With TPM_RETURNCMD the chosen id is the result and no WM_COMMAND goes out; 0 stands for both
    // a dismissal and a failure.
    if (flags & TPM_RETURNCMD)
        return static_cast<BOOL>(chosen);
    if (failed)
        return FALSE;
    // Posted after the menu is gone, and only if the owner outlived it. A menu dismissed without a
    // choice sends nothing but still returns TRUE.
    if (chosen && IsWindow(owner))
        PostMessageW(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(chosen), 0), 0);
    return TRUE;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*)
{
    return TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
}
