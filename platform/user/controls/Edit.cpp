// The edit control "EDIT": one line, or with ES_MULTILINE lines broken at
// line ends and wrapped at spaces, scrolled by rows.
#include "platform/user/controls/edit.h"

#include "platform/core/chartype.h"
#include "platform/core/memory.h"
#include "platform/core/wtext.h"
#include "platform/user/ControlRecord.h"
#include "platform/user/controls/controls.h"
#include "platform/user/DrawingSeam.h"
#include "platform/user/SystemClasses.h"
#include "platform/user/clipboard.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/scroll.h"
#include "platform/user/system.h"
#include "platform/user/windows.h"

#include <algorithm>
#include <vector>

namespace {

// Keeps the text, selection and scroll position of an edit box in one EditState per window and
// answers the window's messages from it. Keys, typed characters, paste and the delete commands go
// through replace_selection, which edits the text and calls text_changed to store it, scroll and
// tell the parent. Moves of the caret mostly go through set_caret. Layout is not cached: edges and
// box_of (one line) or rows_of (multi-line) work it out afresh from the text, margins and client
// size whenever painting, hit testing or scrolling needs it. Anchor and caret must therefore lie
// within the text before any of these run.
const WCHAR kClassName[] = u"EDIT";
constexpr int kDefaultLimit = 30000;

// Anchor and caret are positions between UTF-16 units, 0 to the text's length; the selection lies
// between them in either order and is empty when they are equal. The text here is the real one
// even when a mask is set. The pixel scroll serves the single-line layout, top_line the multi-line
// one.
struct EditState : platform::ControlRecord {
    std::u16string text;
    int anchor { 0 };
    int caret { 0 };
    // Zero means that the text is shown as it is; any other value is drawn in place of each
    // character, and also blocks copy and cut.
    WCHAR mask { 0 };
    int input_mode { IM_TEXT };
    int limit { kDefaultLimit };
    int margin_left { -1 }; // -1: the default, which follows the screen's scale
    int margin_right { -1 };
    HFONT font { nullptr };
    bool modified { false };
    bool selecting { false };
    int scroll { 0 }; // pixels the text is moved left to keep the caret in view
    int top_line { 0 }; // the first row shown of a multi-line box
    bool bar { false }; // made with WS_VSCROLL: the layer takes the style away while the bar is not needed
};

using platform::controls::style_of;

bool read_only(HWND hwnd) { return (style_of(hwnd) & ES_READONLY) != 0; }

int length(const EditState& s) { return static_cast<int>(s.text.size()); }

int sel_start(const EditState& s) { return std::min(s.anchor, s.caret); }

int sel_end(const EditState& s) { return std::max(s.anchor, s.caret); }

int font_height() { return 12 * platform::screen_scale(); }

// Puts one mask character for each unit of the text, so positions in the shown text and in the
// real text are the same and need no conversion.
std::u16string shown_text(const EditState& s)
{
    return s.mask ? std::u16string(s.text.size(), s.mask) : s.text;
}

// Calls the seam's text_line with no device context and its last argument true, which gives the
// size, where the painting calls pass false. The fallback keeps layout working without a drawing
// layer: at scale 1 the font height is 12, so five characters come to 5 * 12 / 2 = 30 wide.
SIZE measure(const EditState& s, std::u16string_view text)
{
    const platform::DrawingSeam& seam = platform::drawing_seam();
    if (seam.text_line)
        return seam.text_line(nullptr, s.font, 0, 0, text, 0, font_height(), false, nullptr, true);
    // Without the drawing layer: about half the font height a character.
    return { static_cast<LONG>(text.size()) * font_height() / 2, font_height() };
}

// x of every caret position 0..length in the shown text, from the text's start.
std::vector<int> edges(const EditState& s)
{
    std::u16string shown = shown_text(s);
    // One entry more than there are characters, so that the position after the last one has an x
    // too and back() is valid, and 0, for an empty text.
    std::vector<int> out(shown.size() + 1, 0);
    // Measures each prefix whole instead of adding up single characters, so an edge agrees with
    // where the same text ends when it is drawn in one call. The cost grows with the square of the
    // length.
    for (size_t i = 1; i <= shown.size(); ++i)
        out[i] = measure(s, std::u16string_view(shown).substr(0, i)).cx;
    return out;
}

struct Box {
    RECT text {};   // where text may be drawn, client coordinates
    int line_top { 0 };
    int line_height { 0 };
    int origin { 0 }; // client x of the text's start (scrolling and alignment applied)
    int caret_width { 1 };
};

// Lays out the single line. It takes the result of edges so that the caller, who needs it as well,
// measures only once.
Box box_of(HWND hwnd, const EditState& s, const std::vector<int>& e)
{
    const int k = platform::screen_scale();
    Box b;
    RECT client;
    GetClientRect(hwnd, &client);
    int ml = s.margin_left < 0 ? 2 * k : s.margin_left;
    int mr = s.margin_right < 0 ? 2 * k : s.margin_right;
    // The right side is held at or beyond the left one, so margins wider than the box give an
    // empty area and not a negative width.
    b.text = { client.left + ml, client.top, std::max<LONG>(client.left + ml, client.right - mr), client.bottom };
    b.line_height = measure(s, u"Ag").cy;
    b.line_top = (client.bottom - b.line_height) / 2;
    b.caret_width = k;
    const int width = b.text.right - b.text.left;
    const int text_w = e.back();
    int shift = 0;
    // Alignment counts only while the text and the caret fit. With a width of 100, a text of 40
    // and a caret of 1, centring shifts by 30 and right alignment by 59, which leaves room for the
    // caret after the last character. A longer text starts at the left and is moved by the scroll
    // alone.
    if (text_w + b.caret_width < width) {
        DWORD style = style_of(hwnd);
        if (style & ES_CENTER)
            shift = (width - text_w) / 2;
        else if (style & ES_RIGHT)
            shift = width - text_w - b.caret_width;
    }
    b.origin = b.text.left + shift - s.scroll;
    return b;
}

bool multi_line(HWND hwnd) { return (style_of(hwnd) & ES_MULTILINE) != 0; }

// The rows of a multi-line box: [start, end) of the text each; the line break after a row is not part of it.
struct Row {
    int start { 0 };
    int end { 0 };
};

// A snapshot of the multi-line layout, good only until the text, font, margins or size change.
// rows_of puts in at least one row, even for an empty text, so callers may index the first row and
// take size() - 1 as the last.
struct Rows {
    std::vector<Row> rows;
    std::vector<int> widths; // of every character
    RECT text {};
    int height { 1 };
    // Counts whole rows that fit, and at least one, so paging moves on even in a box lower than a
    // row.
    int shown() const { return std::max(1, static_cast<int>((text.bottom - text.top) / height)); }
};

// Splits the text at each line feed and then wraps each line to the width. "a\r\nb" gives the rows
// [0,1) and [3,4). A text that ends in a line feed gets a last empty row, where the caret can
// stand.
Rows rows_of(HWND hwnd, const EditState& s)
{
    const int k = platform::screen_scale();
    Rows r;
    RECT client;
    GetClientRect(hwnd, &client);
    const int ml = s.margin_left < 0 ? 2 * k : s.margin_left;
    const int mr = s.margin_right < 0 ? 2 * k : s.margin_right;
    r.text = { client.left + ml, client.top + k, std::max<LONG>(client.left + ml, client.right - mr), client.bottom - k };
    // At least 1, because shown and index_at_point divide by it.
    r.height = std::max<int>(1, measure(s, u"Ag").cy);
    const std::u16string shown = shown_text(s);
    const int n = static_cast<int>(shown.size());
    r.widths.resize(shown.size());
    for (int i = 0; i < n; ++i) {
        const WCHAR c = shown[static_cast<size_t>(i)];
        // Line break characters take no width, so x does not change across them. Here characters
        // are measured one by one, and x_in_row and pos_at_x add up these same widths.
        r.widths[static_cast<size_t>(i)] = c == u'\r' || c == u'\n' ? 0 : measure(s, std::u16string_view(&c, 1)).cx;
    }
    const int width = r.text.right - r.text.left;
    int start = 0;
    for (;;) {
        int stop = start;
        while (stop < n && shown[static_cast<size_t>(stop)] != u'\n')
            ++stop;
        // A carriage return just before the break belongs to the break and not to the row.
        const int end = stop > start && shown[static_cast<size_t>(stop - 1)] == u'\r' ? stop - 1 : stop;
        // Wrapped after the last space that fits; a word longer than the row is cut.
        int a = start;
        // Runs at least once, so that an empty line still gives a row.
        do {
            int x = 0, b = a, space = -1;
            // The first character is taken even if it is wider than the row. Without that, b would
            // stay at a and the loop would never end.
            while (b < end && (b == a || x + r.widths[static_cast<size_t>(b)] <= width)) {
                if (shown[static_cast<size_t>(b)] == u' ')
                    space = b;
                x += r.widths[static_cast<size_t>(b)];
                ++b;
            }
            // The space that did not fit ends this row; else the row ends after its last space.
            if (b < end && shown[static_cast<size_t>(b)] == u' ')
                ++b;
            else if (b < end && space >= a)
                b = space + 1;
            r.rows.push_back({ a, b });
            a = b;
        } while (a < end);
        if (stop >= n)
            break;
        start = stop + 1;
    }
    return r;
}

// The row that shows position pos (at a wrap, the row it starts).
int row_of(const Rows& r, int pos)
{
    int best = 0;
    for (size_t i = 0; i < r.rows.size() && r.rows[i].start <= pos; ++i)
        best = static_cast<int>(i);
    return best;
}

int x_in_row(const Rows& r, int row, int pos)
{
    const Row& w = r.rows[static_cast<size_t>(row)];
    int x = 0;
    // Stops at the row's end, so a position inside the line break gets the x of the end of the
    // row.
    for (int i = w.start; i < std::min(pos, w.end); ++i)
        x += r.widths[static_cast<size_t>(i)];
    return x;
}

// Finds the caret position nearest to x: the left half of a character gives the place before it,
// the right half the place after. With widths of 10, x = 14 gives the second position, since 14 is
// below 10 + 5. Rows outside the range are clamped, so callers may pass a row above or below the
// text.
int pos_at_x(const Rows& r, int row, int x)
{
    const Row& w = r.rows[static_cast<size_t>(std::clamp<int>(row, 0, static_cast<int>(r.rows.size()) - 1))];
    int at = 0;
    for (int i = w.start; i < w.end; ++i) {
        const int cw = r.widths[static_cast<size_t>(i)];
        if (x < at + cw / 2)
            return i;
        at += cw;
    }
    // The end of a wrapped row is the next row's start: stop before its trailing space.
    return w.end;
}

// Brings top_line back into range before anything uses it, which lets callers set it too low or
// too high first. With 10 rows and 4 shown the highest top is 6, the same as the bar's last
// position for the range 0 to 9 and a page of 4.
void update_bar(HWND hwnd, EditState& s, const Rows& r)
{
    const int rows = static_cast<int>(r.rows.size());
    s.top_line = std::clamp(s.top_line, 0, std::max(0, rows - r.shown()));
    if (!s.bar)
        return;
    SCROLLINFO info { sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, rows - 1),
        static_cast<UINT>(r.shown()), s.top_line, 0 };
    SetScrollInfo(hwnd, SB_VERT, &info, TRUE);
}

// Moves by as little as it takes to show the caret's row: to the top if it lay above, to the
// bottom if it lay below. update_bar then clamps, which also pulls the view back when rows have
// been deleted.
void scroll_rows_to_caret(HWND hwnd, EditState& s)
{
    const Rows r = rows_of(hwnd, s);
    const int row = row_of(r, s.caret);
    if (row < s.top_line)
        s.top_line = row;
    else if (row >= s.top_line + r.shown())
        s.top_line = row - r.shown() + 1;
    update_bar(hwnd, s, r);
}

// Points above or below the text count as its first or last row, as happens when the mouse is
// dragged out of the box. With the text's top at 1, a row height of 12 and top_line 2, y = 45
// gives row 3 + 2 = 5.
int index_at_point(HWND hwnd, const EditState& s, int x, int y)
{
    const Rows r = rows_of(hwnd, s);
    const int row = std::clamp<int>(s.top_line + static_cast<int>((y - r.text.top) / r.height), 0,
        static_cast<int>(r.rows.size()) - 1);
    return pos_at_x(r, row, x - r.text.left);
}

// Moves the text so that the caret shows, with the box filled as far as the text reaches.
void scroll_to_caret(HWND hwnd, EditState& s)
{
    if (multi_line(hwnd)) {
        scroll_rows_to_caret(hwnd, s);
        return;
    }
    // Needs the caret within the text, since it indexes the edges with it; code that replaces the
    // text must set the caret first.
    auto e = edges(s);
    Box b = box_of(hwnd, s, e);
    const int avail = (b.text.right - b.text.left) - b.caret_width;
    const int cx = e[static_cast<size_t>(s.caret)];
    // With 100 pixels available and the caret at 130, the scroll becomes 30. If the caret then
    // goes to 10, the scroll drops to 10.
    if (cx - s.scroll > avail)
        s.scroll = cx - avail;
    if (cx - s.scroll < 0)
        s.scroll = cx;
    // Comes last, for a text that got shorter: at a length of 90 in 100 pixels the scroll returns
    // to 0, so no empty space is left at the right while text is hidden at the left.
    if (e.back() - s.scroll < avail)
        s.scroll = std::max(0, e.back() - avail);
}

// Takes the caret position whose edge is closest to x. At equal distance the earlier one stays,
// because the comparison is strict: with edges 0, 10 and 20, a point at 15 gives position 1.
int index_at(HWND hwnd, const EditState& s, int x)
{
    auto e = edges(s);
    Box b = box_of(hwnd, s, e);
    int a = x - b.origin;
    int best = 0;
    for (size_t i = 1; i < e.size(); ++i)
        if (std::abs(e[i] - a) < std::abs(e[static_cast<size_t>(best)] - a))
            best = static_cast<int>(i);
    return best;
}

void repaint(HWND hwnd) { InvalidateRect(hwnd, nullptr, FALSE); }

// The stored window text follows, so that other threads read it without asking
// the window; that of a masked box stays empty, out of reach of other programs.
void store_text(HWND hwnd, const EditState& s)
{
    DefWindowProcW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(s.mask ? u"" : s.text.c_str()));
}

// The last step of every text change. Storing, scrolling and repainting come before the reports,
// so the parent sees the new state when it is told. EN_CHANGE is sent only if the EN_UPDATE report
// returns true, as the parent may end the box while handling it.
void text_changed(HWND hwnd, EditState& s, bool by_user)
{
    if (by_user)
        s.modified = true;
    store_text(hwnd, s);
    scroll_to_caret(hwnd, s);
    repaint(hwnd);
    if (platform::notify_parent(hwnd, s, EN_UPDATE))
        platform::notify_parent(hwnd, s, EN_CHANGE);
}

// Clamps the position, so callers may pass caret - 1 or caret + 1 at the ends of the text. With
// extend the anchor stays and the selection grows or shrinks; without it the selection is dropped.
void set_caret(HWND hwnd, EditState& s, int caret, bool extend)
{
    caret = std::clamp(caret, 0, length(s));
    // Never between the two characters of a line break.
    if (caret > 0 && caret < length(s) && s.text[static_cast<size_t>(caret - 1)] == u'\r'
        && s.text[static_cast<size_t>(caret)] == u'\n')
        caret += caret > s.caret ? 1 : -1;
    s.caret = caret;
    if (!extend)
        s.anchor = caret;
    scroll_to_caret(hwnd, s);
    repaint(hwnd);
}

// What typing may put in: single line, the input mode's and the style's characters, the case the style asks for.
std::u16string filter(HWND hwnd, const EditState& s, std::u16string_view in)
{
    DWORD style = style_of(hwnd);
    std::u16string out;
    const bool lines = (style & ES_MULTILINE) != 0;
    for (WCHAR c : in) {
        // A single-line box keeps only what comes before the first break: "ab\r\ncd" gives "ab".
        // Other control characters, the tab among them, are skipped and the rest goes on.
        if (c == u'\r' || c == u'\n') {
            if (!lines)
                break;
            out.push_back(c);
            continue;
        }
        if (c < 0x20)
            continue;
        if ((style & ES_NUMBER || s.input_mode == IM_NUMBERS) && !(c >= u'0' && c <= u'9'))
            continue;
        if (style & ES_UPPERCASE)
            c = platform::to_upper(c);
        else if (style & ES_LOWERCASE)
            c = platform::to_lower(c);
        out.push_back(c);
    }
    return out;
}

// Replaces the selection; the text never grows past the limit.
void replace_selection(HWND hwnd, EditState& s, std::u16string_view with, bool by_user)
{
    const int a = sel_start(s), b = sel_end(s);
    // The selected characters make room because they go away: with a limit of 10, a length of 8
    // and 3 selected, 5 may come in. The max covers a limit set below the present length, which
    // gives no room and not a negative number.
    const int room = std::max(0, s.limit - (length(s) - (b - a)));
    std::u16string insert(with.substr(0, std::min<size_t>(with.size(), static_cast<size_t>(room))));
    // The text was cut to fit, so the parent is told first. If that report returns false, nothing
    // is changed; otherwise the part that fits goes in.
    if (insert.size() < with.size() && !platform::notify_parent(hwnd, s, EN_MAXTEXT))
        return;
    // Nothing would change, so the modified flag stays and the parent gets no report, as for
    // Delete at the end of the text.
    if (a == b && insert.empty())
        return;
    s.text.replace(static_cast<size_t>(a), static_cast<size_t>(b - a), insert);
    s.anchor = s.caret = a + static_cast<int>(insert.size());
    text_changed(hwnd, s, by_user);
}

void copy(HWND hwnd, const EditState& s)
{
    // A masked box keeps its text off the clipboard.
    if (s.mask || sel_start(s) == sel_end(s))
        return;
    std::u16string part = s.text.substr(static_cast<size_t>(sel_start(s)), static_cast<size_t>(sel_end(s) - sel_start(s)));
    if (!OpenClipboard(hwnd))
        return;
    EmptyClipboard();
    HLOCAL mem = LocalAlloc(LMEM_MOVEABLE, (part.size() + 1) * sizeof(WCHAR));
    if (mem) {
        auto* p = static_cast<WCHAR*>(LocalLock(mem));
        std::copy(part.begin(), part.end(), p);
        p[part.size()] = 0;
        LocalUnlock(mem);
        // The clipboard takes over the block, so it is not freed here. It has to be unlocked and
        // ended with a zero by now.
        SetClipboardData(CF_UNICODETEXT, mem);
    }
    CloseClipboard();
}

void paste(HWND hwnd, EditState& s)
{
    if (read_only(hwnd) || !OpenClipboard(hwnd))
        return;
    std::u16string text;
    if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
        size_t units = LocalSize(h) / sizeof(WCHAR);
        if (const auto* p = static_cast<const WCHAR*>(LocalLock(h))) {
            // Stops at the terminating zero or at the end of the block, whichever comes first, so
            // a block without a terminator is not read past its size.
            for (size_t i = 0; i < units && p[i]; ++i)
                text.push_back(p[i]);
            LocalUnlock(h);
        }
    }
    // Closed before the text changes, because the change reports to the parent, whose own code
    // might want the clipboard.
    CloseClipboard();
    std::u16string in = filter(hwnd, s, text);
    if (!in.empty())
        replace_selection(hwnd, s, in, true);
}

void erase(HWND hwnd, EditState& s) { replace_selection(hwnd, s, u"", true); }

bool is_space(WCHAR c) { return platform::is_space(c); }

// Ctrl+Left: to the start of this or the previous word.
int word_left(const EditState& s, int i)
{
    while (i > 0 && is_space(s.text[static_cast<size_t>(i - 1)]))
        --i;
    while (i > 0 && !is_space(s.text[static_cast<size_t>(i - 1)]))
        --i;
    return i;
}

// Ctrl+Right: over the rest of the word and the spaces after it.
int word_right(const EditState& s, int i)
{
    const int n = length(s);
    while (i < n && !is_space(s.text[static_cast<size_t>(i)]))
        ++i;
    while (i < n && is_space(s.text[static_cast<size_t>(i)]))
        ++i;
    return i;
}

// The anchor is set first and kept by the extending move. Since word_right passes the spaces as
// well, a double click in "foo" of "foo bar" selects 0 to 4, with the space.
void select_word_at(HWND hwnd, EditState& s, int i)
{
    int a = i;
    while (a > 0 && !is_space(s.text[static_cast<size_t>(a - 1)]))
        --a;
    s.anchor = a;
    set_caret(hwnd, s, word_right(s, i), true);
}

void backspace(HWND hwnd, EditState& s)
{
    if (read_only(hwnd))
        return;
    // With no selection it selects the character before the caret, or both halves of a line break,
    // and lets erase remove it. At the start of the text nothing gets selected and erase does
    // nothing.
    if (s.anchor == s.caret && s.caret > 0)
        s.anchor = s.caret - (s.caret >= 2 && s.text.compare(static_cast<size_t>(s.caret - 2), 2, u"\r\n") == 0 ? 2 : 1);
    erase(hwnd, s);
}

// Up, Down, Home, End and the page keys move by rows in a multi-line box.
bool on_row_key(HWND hwnd, EditState& s, UINT vk, bool shift, bool ctrl)
{
    const Rows r = rows_of(hwnd, s);
    const int row = row_of(r, s.caret);
    const int x = x_in_row(r, row, s.caret);
    const int last = static_cast<int>(r.rows.size()) - 1;
    switch (vk) {
    case VK_UP: set_caret(hwnd, s, row > 0 ? pos_at_x(r, row - 1, x) : s.caret, shift); return true;
    case VK_DOWN: set_caret(hwnd, s, row < last ? pos_at_x(r, row + 1, x) : s.caret, shift); return true;
    case VK_PRIOR: set_caret(hwnd, s, pos_at_x(r, std::max(0, row - r.shown()), x), shift); return true;
    case VK_NEXT: set_caret(hwnd, s, pos_at_x(r, std::min(last, row + r.shown()), x), shift); return true;
    case VK_HOME: set_caret(hwnd, s, ctrl ? 0 : r.rows[static_cast<size_t>(row)].start, shift); return true;
    case VK_END: set_caret(hwnd, s, ctrl ? length(s) : r.rows[static_cast<size_t>(row)].end, shift); return true;
    default: return false;
    }
}

bool on_key_down(HWND hwnd, EditState& s, UINT vk)
{
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    if (multi_line(hwnd) && on_row_key(hwnd, s, vk, shift, ctrl))
        return true;
    switch (vk) {
    case VK_LEFT: set_caret(hwnd, s, ctrl ? word_left(s, s.caret) : s.caret - 1, shift); return true;
    case VK_RIGHT: set_caret(hwnd, s, ctrl ? word_right(s, s.caret) : s.caret + 1, shift); return true;
    case VK_HOME: set_caret(hwnd, s, 0, shift); return true;
    case VK_END: set_caret(hwnd, s, length(s), shift); return true;
    case VK_DELETE:
        if (shift) {
            if (!read_only(hwnd) && !s.mask) {
                copy(hwnd, s);
                erase(hwnd, s);
            }
        } else if (!read_only(hwnd)) {
            // The mirror of backspace: it moves the caret over the next character or line break,
            // so that erase finds it selected.
            if (s.anchor == s.caret && s.caret < length(s))
                s.caret += s.text.compare(static_cast<size_t>(s.caret), 2, u"\r\n") == 0 ? 2 : 1;
            erase(hwnd, s);
        }
        return true;
    case VK_INSERT:
        if (ctrl)
            copy(hwnd, s);
        else if (shift)
            paste(hwnd, s);
        return true;
    default: return false;
    }
}

void on_char(HWND hwnd, EditState& s, WCHAR c)
{
    switch (c) {
    case 8: backspace(hwnd, s); return;
    case u'\r':
        // Puts in both characters, the pair that backspace, Delete and set_caret treat as one. It
        // does not go through filter. In a single-line or read-only box the key is swallowed.
        if (multi_line(hwnd) && !read_only(hwnd))
            replace_selection(hwnd, s, u"\r\n", true);
        return;
    case 1: // Ctrl+A
        s.anchor = 0;
        set_caret(hwnd, s, length(s), true);
        return;
    case 3: copy(hwnd, s); return;
    case 22: paste(hwnd, s); return;
    case 24:
        if (!read_only(hwnd) && !s.mask) {
            copy(hwnd, s);
            erase(hwnd, s);
        }
        return;
    default: break;
    }
    // The control characters with a meaning have been handled above; the others, such as Escape
    // and Tab, are dropped here.
    if (c < 0x20 || read_only(hwnd))
        return;
    std::u16string in = filter(hwnd, s, std::u16string_view(&c, 1));
    if (!in.empty())
        replace_selection(hwnd, s, in, true);
}

void paint_rows(HWND hwnd, const EditState& s, HDC dc, const platform::DrawingSeam& seam)
{
    const Rows r = rows_of(hwnd, s);
    const std::u16string shown = shown_text(s);
    const bool focused = GetFocus() == hwnd;
    const bool show_selection = (focused || (style_of(hwnd) & ES_NOHIDESEL)) && s.anchor != s.caret;
    const int k = platform::screen_scale();
    for (int i = s.top_line; i < static_cast<int>(r.rows.size()); ++i) {
        const int y = r.text.top + (i - s.top_line) * r.height;
        if (y >= r.text.bottom)
            break;
        const Row& row = r.rows[static_cast<size_t>(i)];
        const std::u16string_view text = std::u16string_view(shown).substr(static_cast<size_t>(row.start),
            static_cast<size_t>(row.end - row.start));
        RECT clip { r.text.left, y, r.text.right, std::min<LONG>(y + r.height, r.text.bottom) };
        seam.text_line(dc, s.font, r.text.left, y, text, platform::kDcTextColour, font_height(), false, &clip, false);
        // Cuts the selection down to this row. A selection of 2 to 6 over the rows [0,4) and [4,9)
        // gives 2 to 4 here and 4 to 6 in the next; a row outside it ends with a >= b and gets no
        // band.
        const int a = std::max(sel_start(s), row.start), b = std::min(sel_end(s), row.end);
        if (show_selection && a < b) {
            RECT band { r.text.left + x_in_row(r, i, a), y, r.text.left + x_in_row(r, i, b), clip.bottom };
            band.right = std::min(band.right, r.text.right);
            seam.fill_solid(dc, band, GetSysColor(COLOR_HIGHLIGHT));
            // Draws the whole row again from the same x, clipped to the band, so the selected
            // characters fall exactly on those drawn before.
            seam.text_line(dc, s.font, r.text.left, y, text, GetSysColor(COLOR_HIGHLIGHTTEXT), font_height(), false,
                &band, false);
        }
    }
    const int row = row_of(r, s.caret);
    if (focused && row >= s.top_line && row < s.top_line + r.shown()) {
        const int x = r.text.left + x_in_row(r, row, s.caret);
        const int y = r.text.top + (row - s.top_line) * r.height;
        // The caret is drawn as part of the picture, so each move of it or change of focus needs a
        // repaint.
        seam.fill_solid(dc, { x, y, x + k, y + r.height }, GetSysColor(COLOR_WINDOWTEXT));
    }
}

void paint(HWND hwnd, EditState& s)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    const platform::DrawingSeam& seam = platform::drawing_seam();
    if (dc && seam.fill_solid && seam.fill_rect && seam.text_line && seam.set_text_colour) {
        const bool enabled = IsWindowEnabled(hwnd);
        const bool plain = enabled && !read_only(hwnd);
        // Set before the parent is asked for its colours, so that a text colour the parent puts
        // into the device context wins over this default.
        seam.set_text_colour(dc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
        RECT client;
        GetClientRect(hwnd, &client);
        // The parent may choose the colours, as for every edit control.
        HBRUSH brush = nullptr;
        if (HWND parent = GetParent(hwnd))
            brush = reinterpret_cast<HBRUSH>(SendMessageW(parent, plain ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC,
                reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
        if (brush)
            seam.fill_rect(dc, client, brush);
        else
            seam.fill_solid(dc, client, GetSysColor(plain ? COLOR_WINDOW : COLOR_STATIC));
        if (multi_line(hwnd)) {
            paint_rows(hwnd, s, dc, seam);
            EndPaint(hwnd, &ps);
            return;
        }
        auto e = edges(s);
        Box b = box_of(hwnd, s, e);
        const std::u16string shown = shown_text(s);
        seam.text_line(dc, s.font, b.origin, b.line_top, shown, platform::kDcTextColour, font_height(), false, &b.text,
            false);
        const bool focused = GetFocus() == hwnd;
        if ((focused || (style_of(hwnd) & ES_NOHIDESEL)) && s.anchor != s.caret) {
            RECT band { b.origin + e[static_cast<size_t>(sel_start(s))], client.top,
                b.origin + e[static_cast<size_t>(sel_end(s))], client.bottom };
            // A scrolled text can reach beyond both sides of the box, so the band is cut to the
            // text area and skipped if nothing of it is left.
            band.left = std::max(band.left, b.text.left);
            band.right = std::min(band.right, b.text.right);
            if (band.right > band.left) {
                seam.fill_solid(dc, band, GetSysColor(COLOR_HIGHLIGHT));
                seam.text_line(dc, s.font, b.origin, b.line_top, shown, GetSysColor(COLOR_HIGHLIGHTTEXT), font_height(),
                    false, &band, false);
            }
        }
        if (focused) {
            int x = b.origin + e[static_cast<size_t>(s.caret)];
            if (x >= b.text.left && x < b.text.right + b.caret_width)
                seam.fill_solid(dc, { x, b.line_top, x + b.caret_width, b.line_top + b.line_height },
                    GetSysColor(COLOR_WINDOWTEXT));
        }
    }
    EndPaint(hwnd, &ps);
}

// Copies at most capacity - 1 characters and always ends them with a zero. The return value does
// not count the zero: a capacity of 4 on "hello" gives "hel" and 3.
LRESULT get_text(const EditState& s, WPARAM capacity, LPARAM buffer)
{
    auto* out = reinterpret_cast<WCHAR*>(buffer);
    if (!out || capacity == 0)
        return 0;
    size_t n = std::min(s.text.size(), static_cast<size_t>(capacity) - 1);
    std::copy_n(s.text.begin(), n, out);
    out[n] = 0;
    return static_cast<LRESULT>(n);
}

LRESULT edit_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_NCCREATE) {
        const auto s = platform::make_held_record<EditState>(hwnd);
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lparam);
        if (cs->lpszName)
            s->text = std::u16string(cs->lpszName).substr(0, kDefaultLimit);
        if (static_cast<DWORD>(cs->style) & ES_PASSWORD)
            s->mask = u'*';
        s->bar = (static_cast<DWORD>(cs->style) & WS_VSCROLL) != 0;
        LRESULT r = DefWindowProcW(hwnd, message, wparam, lparam);
        // After the default handling and with the mask already set, so that the stored window text
        // ends up as the shortened one, or empty for a masked box.
        store_text(hwnd, *s);
        return r;
    }
    // Held for the whole message: the parent may destroy the box from a notification.
    const std::shared_ptr<EditState> s = platform::held_record<EditState>(hwnd);
    if (!s)
        return DefWindowProcW(hwnd, message, wparam, lparam);
    if (message == WM_NCDESTROY) {
        // Lets go of the window's hold on the record; the local pointer keeps it alive until this
        // call, and any outer one still running, returns.
        platform::release_held_record<EditState>(hwnd);
        return DefWindowProcW(hwnd, message, wparam, lparam);
    }
    switch (message) {
    case WM_PAINT: paint(hwnd, *s); return 0;
    // Reports the background as done, since paint fills the whole client area itself; erasing
    // first would only flicker.
    case WM_ERASEBKGND: return 1;
    case WM_SIZE:
        scroll_to_caret(hwnd, *s);
        repaint(hwnd);
        return 0;
    case WM_SETTEXT: {
        auto* text = reinterpret_cast<const WCHAR*>(lparam);
        s->text = text ? std::u16string(text).substr(0, static_cast<size_t>(s->limit)) : std::u16string();
        // Reset before text_changed, which lays out the new text and would otherwise index it with
        // the old caret. The modified flag is cleared too, and stays so because the change does
        // not count as the user's.
        s->anchor = s->caret = 0;
        s->scroll = 0;
        s->top_line = 0;
        s->modified = false;
        text_changed(hwnd, *s, false);
        return TRUE;
    }
    case WM_GETTEXT: return get_text(*s, wparam, lparam);
    case WM_GETTEXTLENGTH: return length(*s);
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(wparam);
        scroll_to_caret(hwnd, *s);
        if (LOWORD(static_cast<DWORD_PTR>(lparam)))
            repaint(hwnd);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_GETDLGCODE: {
        // A box that takes Enter for its line breaks keeps it from the dialog,
        // and only it: Tab and Escape still move on and cancel.
        auto* msg = reinterpret_cast<const MSG*>(lparam);
        const bool enter = msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN;
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS
            | (enter && multi_line(hwnd) && (style_of(hwnd) & ES_WANTRETURN) ? DLGC_WANTMESSAGE : 0u);
    }
    case WM_VSCROLL: {
        if (!multi_line(hwnd))
            return 0;
        const Rows r = rows_of(hwnd, *s);
        int top = s->top_line;
        switch (LOWORD(static_cast<DWORD_PTR>(wparam))) {
        case SB_LINEUP: --top; break;
        case SB_LINEDOWN: ++top; break;
        case SB_PAGEUP: top -= r.shown(); break;
        case SB_PAGEDOWN: top += r.shown(); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: top = HIWORD(static_cast<DWORD_PTR>(wparam)); break;
        case SB_TOP: top = 0; break;
        // One past the last row at least; update_bar clamps this and the other steps to the range.
        case SB_BOTTOM: top = static_cast<int>(r.rows.size()); break;
        default: return 0;
        }
        s->top_line = top;
        update_bar(hwnd, *s, r);
        repaint(hwnd);
        return 0;
    }
    case WM_SETFOCUS:
        repaint(hwnd);
        platform::notify_parent(hwnd, *s, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        s->selecting = false;
        repaint(hwnd);
        platform::notify_parent(hwnd, *s, EN_KILLFOCUS);
        return 0;
    case WM_ENABLE:
    case WM_STYLECHANGED: repaint(hwnd); return 0;
    case EM_GETSEL: {
        DWORD a = static_cast<DWORD>(sel_start(*s)), b = static_cast<DWORD>(sel_end(*s));
        if (auto* p = reinterpret_cast<DWORD*>(wparam))
            *p = a;
        if (auto* p = reinterpret_cast<DWORD*>(lparam))
            *p = b;
        // The return value holds only 16 bits for each end, so larger positions show as 65535; the
        // two pointers get the full values.
        return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(std::min<DWORD>(a, 0xFFFF)),
            static_cast<WORD>(std::min<DWORD>(b, 0xFFFF))));
    }
    case EM_SETSEL: {
        // Start -1 drops the selection and keeps the caret; end -1 (or any negative end) is the end of the text.
        int a = static_cast<int>(static_cast<INT_PTR>(wparam));
        int b = static_cast<int>(lparam);
        if (a == -1) {
            s->anchor = s->caret;
        } else {
            if (b < 0)
                b = length(*s);
            // A start above the end is kept as it is: 5 and 2 put the anchor at 5 and the caret at
            // 2, so Shift with an arrow key moves the lower end.
            s->anchor = std::clamp(a, 0, length(*s));
            s->caret = std::clamp(b, 0, length(*s));
        }
        scroll_to_caret(hwnd, *s);
        repaint(hwnd);
        return 0;
    }
    case EM_REPLACESEL: {
        auto* text = reinterpret_cast<const WCHAR*>(lparam);
        replace_selection(hwnd, *s, text ? filter(hwnd, *s, text) : std::u16string(), true);
        return 0;
    }
    case EM_SETREADONLY: {
        DWORD style = style_of(hwnd);
        // The style bit is the only record of this state; read_only looks it up each time. The
        // repaint is needed because the box changes colour with it.
        SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG_PTR>(wparam ? (style | ES_READONLY) : (style & ~ES_READONLY)));
        repaint(hwnd);
        return TRUE;
    }
    case EM_SETPASSWORDCHAR: {
        s->mask = static_cast<WCHAR>(wparam);
        DWORD style = style_of(hwnd);
        SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG_PTR>(s->mask ? (style | ES_PASSWORD) : (style & ~ES_PASSWORD)));
        // The stored window text depends on the mask: setting one empties it, and removing it puts
        // the text back.
        store_text(hwnd, *s);
        scroll_to_caret(hwnd, *s);
        repaint(hwnd);
        return 0;
    }
    case EM_GETPASSWORDCHAR: return s->mask;
    case EM_SETINPUTMODE: s->input_mode = static_cast<int>(lparam); return TRUE;
    case EM_GETINPUTMODE: return s->input_mode;
    // Zero asks for the largest limit. A text already longer is not cut; the limit is applied to
    // later changes.
    case EM_LIMITTEXT: s->limit = wparam ? static_cast<int>(std::min<WPARAM>(wparam, 0x7FFFFFFE)) : 0x7FFFFFFE; return 0;
    case EM_GETLIMITTEXT: return s->limit;
    case EM_SETMARGINS: {
        const int k = platform::screen_scale();
        int l = LOWORD(static_cast<DWORD_PTR>(lparam)), r = HIWORD(static_cast<DWORD_PTR>(lparam));
        // EC_USEFONTINFO has both margin bits set, so it passes both tests and sets both sides to
        // the default for the present scale.
        if (wparam & EC_LEFTMARGIN)
            s->margin_left = wparam == EC_USEFONTINFO ? 2 * k : l;
        if (wparam & EC_RIGHTMARGIN)
            s->margin_right = wparam == EC_USEFONTINFO ? 2 * k : r;
        scroll_to_caret(hwnd, *s);
        repaint(hwnd);
        return 0;
    }
    case EM_GETMARGINS: {
        const int k = platform::screen_scale();
        int l = s->margin_left < 0 ? 2 * k : s->margin_left, r = s->margin_right < 0 ? 2 * k : s->margin_right;
        return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(l), static_cast<WORD>(r)));
    }
    case EM_GETMODIFY: return s->modified;
    case EM_SETMODIFY: s->modified = wparam != 0; return 0;
    // Counts rows after wrapping, so the number changes with the width of the box; an empty box
    // has one.
    case EM_GETLINECOUNT: return multi_line(hwnd) ? static_cast<LRESULT>(rows_of(hwnd, *s).rows.size()) : 1;
    case EM_SCROLLCARET:
        scroll_to_caret(hwnd, *s);
        repaint(hwnd);
        return TRUE;
    // There is no undo buffer.
    case EM_CANUNDO:
    case EM_UNDO:
    case WM_UNDO: return FALSE;
    case EM_EMPTYUNDOBUFFER: return 0;
    case EM_CHARFROMPOS: return index_at(hwnd, *s, GET_X_LPARAM(lparam));
    case WM_COPY: copy(hwnd, *s); return 0;
    case WM_CUT:
        if (!read_only(hwnd) && !s->mask) {
            copy(hwnd, *s);
            erase(hwnd, *s);
        }
        return 0;
    case WM_PASTE: paste(hwnd, *s); return 0;
    case WM_CLEAR:
        if (!read_only(hwnd))
            erase(hwnd, *s);
        return 0;
    case WM_KEYDOWN:
        if (on_key_down(hwnd, *s, static_cast<UINT>(wparam)))
            return 0;
        return DefWindowProcW(hwnd, message, wparam, lparam);
    case WM_CHAR: on_char(hwnd, *s, static_cast<WCHAR>(wparam)); return 0;
    // The Back key handed over by the shell deletes, as Backspace does.
    case WM_HOTKEY:
        // Acts on the press only; the release comes as a message of its own and would delete a
        // second time.
        if (HIWORD(static_cast<DWORD_PTR>(lparam)) == VK_TBACK && !(LOWORD(static_cast<DWORD_PTR>(lparam)) & MOD_KEYUP))
            backspace(hwnd, *s);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (GetFocus() != hwnd) {
            // The focus reports (this box's and the one it leaves) may end the box.
            SetFocus(hwnd);
            // The record is still there, as this call holds it, but the window may not be, so
            // nothing more is done with it.
            if (s->gone)
                return 0;
        }
        int i = multi_line(hwnd) ? index_at_point(hwnd, *s, GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam))
                                 : index_at(hwnd, *s, GET_X_LPARAM(lparam));
        if (message == WM_LBUTTONDBLCLK) {
            select_word_at(hwnd, *s, i);
        } else {
            set_caret(hwnd, *s, i, (wparam & MK_SHIFT) != 0);
            s->selecting = true;
            // With the capture, moves outside the box arrive here too, and each one scrolls to the
            // caret, so a drag can select text that is out of view.
            SetCapture(hwnd);
        }
        return 0;
    }
    case WM_MOUSEMOVE:
        if (s->selecting)
            set_caret(hwnd, *s,
                multi_line(hwnd) ? index_at_point(hwnd, *s, GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam))
                                 : index_at(hwnd, *s, GET_X_LPARAM(lparam)),
                true);
        return 0;
    case WM_LBUTTONUP:
        if (s->selecting) {
            // Cleared before the capture is released, because the release sends WM_CAPTURECHANGED
            // back to this procedure.
            s->selecting = false;
            if (GetCapture() == hwnd)
                ReleaseCapture();
        }
        return 0;
    // Ends the drag when another window takes the capture, since the button's release may then not
    // arrive here.
    case WM_CAPTURECHANGED: s->selecting = false; return 0;
    default: return DefWindowProcW(hwnd, message, wparam, lparam);
    }
}

}

namespace platform::controls {

// Has to run before a box of this class can be created. CS_DBLCLKS is needed for WM_LBUTTONDBLCLK
// to be sent at all; without it a double click would not select a word.
void register_edit_class()
{
    register_layer_class(kClassName, edit_procedure, CS_DBLCLKS, sizeof(LONG_PTR));
}

}
