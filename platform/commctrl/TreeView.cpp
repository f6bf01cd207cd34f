// The tree view "SysTreeView32".
#include "platform/commctrl/ItemView.h"
#include "platform/commctrl/Look.h"
#include "platform/commctrl/treeview.h"

#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/user/controls/look.h"
#include "platform/user/input.h"
#include "platform/user/paint.h"
#include "platform/user/system.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace commctrl {

namespace {

// Each node owns its children, and parent is a plain pointer back. The address of a node serves as
// its HTREEITEM, so nodes live on the heap, where growing or reordering a child vector does not
// move them.
struct Node {
    std::u16string text;
    UINT state { 0 }; // TVIS_EXPANDED and the state image; TVIS_SELECTED follows the caret
    LPARAM param { 0 };
    Node* parent { nullptr };
    std::vector<std::unique_ptr<Node>> children;
    // Width cache filled by TreeView::parts() and valid while measured_with equals the current
    // font; mutable because measuring happens on const nodes. A change of text must reset
    // measured_with.
    mutable int text_width { 0 };
    mutable HFONT measured_with { nullptr };

    bool expanded() const { return (state & TVIS_EXPANDED) != 0; }
    UINT state_image() const { return (state & TVIS_STATEIMAGEMASK) >> 12; }
    int level() const
    {
        // Starting at -1 discounts the hidden root: a top-level item has one ancestor, the root,
        // and gets 0; its child gets 1.
        int n = -1;
        for (const Node* p = parent; p; p = p->parent)
            ++n;
        return n;
    }
};

HTREEITEM handle_of(const Node* n) { return reinterpret_cast<HTREEITEM>(const_cast<Node*>(n)); }

// What a point of a row is over, left to right.
struct RowParts {
    RECT button {};
    RECT check {};
    RECT label {};
};

// Items form a tree under the hidden m_root, and shown() flattens the expanded part into rows;
// drawing, hit testing, keys and scrolling work on that list, with parts() giving the geometry of
// a row. Changes of structure or width end in rows_changed(). Notifications let the parent delete
// items or the whole control, so after one the code tests gone() and looks a node up in m_nodes
// before using it again.
class TreeView final : public ItemView {
public:
    static constexpr std::u16string_view kClassName = WC_TREEVIEWW;

    TreeView(HWND hwnd, const CREATESTRUCTW&)
        : ItemView(hwnd)
    {
    }

private:
    // A handle from outside is compared with the known nodes and not dereferenced, so a stale or
    // invented one gives null. The hidden root is not in the set and cannot be reached by its
    // address.
    Node* node(HTREEITEM h) const
    {
        auto* n = reinterpret_cast<Node*>(h);
        return m_nodes.count(n) ? n : nullptr;
    }
    bool checkboxes() const { return (style() & TVS_CHECKBOXES) != 0; }
    bool has_focus() const { return GetFocus() == hwnd(); }
    int indent() const { return 16 * scale(); }
    UINT state_of(const Node& n) const { return n.state | (&n == m_caret ? TVIS_SELECTED : 0u); }

    // The items shown, top to bottom (those whose ancestors are all expanded).
    std::vector<Node*> shown() const;
    int row_of(const Node* n) const;
    LRESULT handle_view(UINT message, WPARAM wparam, LPARAM lparam) override;
    // Walks the expanded tree on each call; nothing is cached, so loops should fetch shown() once.
    int row_count() const override { return static_cast<int>(shown().size()); }
    int content_width() const override;
    void draw(HDC dc) override;
    RowParts parts(const Node& n, int row) const;
    Node* hit(POINT p, UINT* flags) const;

    LRESULT insert(const TVINSERTSTRUCTW* in);
    void erase(Node* n);
    bool select(Node* n, UINT action);
    bool expand(Node* n, UINT code);
    void toggle_check(Node* n);
    void ensure_visible(Node* n);
    Node* next_of(Node* n, UINT code) const;
    TVITEMW describe(const Node* n) const;

    void on_press(POINT p, bool double_click);
    void on_release(POINT p);
    void on_key(UINT vk);

    void draw_lines(HDC dc, const Node& n, const RowParts& parts, int row_top);

    Node m_root;
    // Holds the live nodes except the root. insert() and erase() must keep it equal to the tree,
    // as handle checks and TVM_GETCOUNT depend on it.
    std::unordered_set<Node*> m_nodes;
    // The caret is also the selection: state_of() derives TVIS_SELECTED from it, so two items
    // cannot be selected at once.
    Node* m_caret { nullptr };

    struct Press {
        bool active { false };
        Node* check { nullptr }; // pressed on this item's check box
    } m_press;
};

// Walks depth first with an explicit stack, pushing children in reverse so the first is popped
// first. With A expanded over A1 and A2, followed by B, the result is A, A1, A2, B.
std::vector<Node*> TreeView::shown() const
{
    std::vector<Node*> out;
    std::vector<Node*> stack;
    for (auto it = m_root.children.rbegin(); it != m_root.children.rend(); ++it)
        stack.push_back(it->get());
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        out.push_back(n);
        if (n->expanded())
            for (auto it = n->children.rbegin(); it != n->children.rend(); ++it)
                stack.push_back(it->get());
    }
    return out;
}

// Gives -1 for null and for an item inside a collapsed ancestor.
int TreeView::row_of(const Node* n) const
{
    auto rows = shown();
    auto it = std::find(rows.begin(), rows.end(), n);
    return it == rows.end() ? -1 : static_cast<int>(it - rows.begin());
}

RowParts TreeView::parts(const Node& n, int row) const
{
    const int k = scale();
    // Rows are placed relative to the first visible one: with top() 3 and a height of 18, row 5
    // starts at 36.
    const int y = (row - top()) * row_height(), bottom = y + row_height();
    // Top-level items have a button column only with TVS_LINESATROOT.
    const bool root_column = (style() & TVS_LINESATROOT) && (style() & (TVS_HASBUTTONS | TVS_HASLINES));
    const int columns = n.level() + (root_column ? 1 : 0);
    int x = columns * indent() - hscroll();
    RowParts p;
    // The button column lies just left of x. At scale 1 without scrolling, a child at level 1
    // without the root column has its button at 0 to 16, while a top-level item has it at -16 to
    // 0, outside the view.
    p.button = { x - indent(), y, x, bottom };
    if (checkboxes() && n.state_image()) {
        p.check = { x, y, x + indent(), bottom };
        x += indent();
    }
    // Measured once for each font: the scroll bars ask for every row's width.
    if (n.measured_with != font()) {
        n.text_width = static_cast<int>(platform::look::text_size(n.text, font()).cx);
        n.measured_with = font();
    }
    // The 4 extra units give the text a margin of 2 on each side, matching the inset used in
    // draw().
    p.label = { x, y + k, x + n.text_width + 4 * k, bottom - k };
    return p;
}

// Finds the row from the height alone, then tests its parts from right to left. The item is
// returned even for a point beside its label, so callers must look at the flags to know what was
// hit.
Node* TreeView::hit(POINT p, UINT* flags) const
{
    UINT f = TVHT_NOWHERE;
    Node* found = nullptr;
    RECT c = client();
    if (p.y < c.top)
        f = TVHT_ABOVE;
    else if (p.y >= c.bottom)
        f = TVHT_BELOW;
    else {
        auto rows = shown();
        const int row = top() + p.y / row_height();
        if (row >= 0 && row < static_cast<int>(rows.size())) {
            found = rows[static_cast<size_t>(row)];
            RowParts parts = this->parts(*found, row);
            if (p.x >= parts.label.right)
                f = TVHT_ONITEMRIGHT;
            else if (p.x >= parts.label.left)
                f = TVHT_ONITEMLABEL;
            else if (p.x >= parts.check.left && p.x < parts.check.right)
                f = TVHT_ONITEMSTATEICON;
            else if (p.x >= parts.button.left && p.x < parts.button.right && !found->children.empty()
                && (style() & TVS_HASBUTTONS))
                f = TVHT_ONITEMBUTTON;
            else
                f = TVHT_ONITEMINDENT;
        }
    }
    if (flags)
        *flags = f;
    return found;
}

// A null parent or TVI_ROOT means the top level, while an unknown handle fails with 0. The result
// is the new item's handle.
LRESULT TreeView::insert(const TVINSERTSTRUCTW* in)
{
    if (!in)
        return 0;
    Node* parent = (!in->hParent || in->hParent == TVI_ROOT) ? &m_root : node(in->hParent);
    if (!parent)
        return 0;
    auto made = std::make_unique<Node>();
    Node* n = made.get();
    n->parent = parent;
    const TVITEMW& item = in->item;
    if ((item.mask & TVIF_TEXT) && item.pszText && item.pszText != LPSTR_TEXTCALLBACKW)
        n->text = item.pszText;
    if (item.mask & TVIF_PARAM)
        n->param = item.lParam;
    // Only the expanded bit and the state image are stored. A request for TVIS_SELECTED is
    // dropped, since the caret decides that.
    if (item.mask & TVIF_STATE)
        n->state = item.state & item.stateMask & (TVIS_EXPANDED | TVIS_STATEIMAGEMASK);
    // With check boxes each item needs a state image to have a box; image 1 is the unchecked one.
    if (checkboxes() && !n->state_image())
        n->state |= INDEXTOSTATEIMAGEMASK(1);
    auto& siblings = parent->children;
    // Appending is the fallback: it serves other special values and handles that are unknown or
    // belong to a different parent. After a valid sibling the place is one further, so inserting
    // after b in a, b, c gives index 2.
    auto at = siblings.end();
    if (in->hInsertAfter == TVI_FIRST)
        at = siblings.begin();
    else if (Node* after = node(in->hInsertAfter); after && after->parent == parent)
        at = std::find_if(siblings.begin(), siblings.end(), [&](const auto& c) { return c.get() == after; }) + 1;
    siblings.insert(at, std::move(made));
    m_nodes.insert(n);
    rows_changed();
    return reinterpret_cast<LRESULT>(handle_of(n));
}

void TreeView::erase(Node* n)
{
    // Collects the whole subtree first, using an index because the vector grows during the loop.
    // References to the nodes must leave the set, the caret and the press before the memory is
    // freed.
    std::vector<Node*> going { n };
    for (size_t i = 0; i < going.size(); ++i)
        for (auto& c : going[i]->children)
            going.push_back(c.get());
    for (Node* g : going) {
        m_nodes.erase(g);
        if (g == m_caret)
            m_caret = nullptr;
        if (g == m_press.check)
            m_press.check = nullptr;
    }
    // The root is a member and cannot be removed from a parent; deleting it means emptying it.
    if (n == &m_root) {
        m_root.children.clear();
    } else {
        auto& siblings = n->parent->children;
        siblings.erase(std::find_if(siblings.begin(), siblings.end(), [&](const auto& c) { return c.get() == n; }));
    }
    rows_changed();
}

// Null gives an all-zero record, which is how a missing old or new item appears in a notification.
TVITEMW TreeView::describe(const Node* n) const
{
    TVITEMW it {};
    if (!n)
        return it;
    it.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
    it.hItem = handle_of(n);
    it.state = state_of(*n);
    it.stateMask = 0xFFFFu;
    it.lParam = n->param;
    return it;
}

// Moves the caret, or clears it for null, after asking the parent with TVN_SELCHANGING, where a
// nonzero answer refuses. Returns true without notifying if the item is already the caret, and
// false if refused or if the control is gone.
bool TreeView::select(Node* n, UINT action)
{
    if (n == m_caret)
        return true;
    NMTREEVIEWW info {};
    info.action = action;
    info.itemOld = describe(m_caret);
    info.itemNew = describe(n);
    if (notify(info.hdr, TVN_SELCHANGINGW) || gone())
        return false;
    // The parent may have deleted the item while being asked; the pointer is only compared here,
    // not followed.
    if (n && !m_nodes.count(n))
        return false;
    Node* old = m_caret;
    m_caret = n;
    // Both records are rebuilt after the caret moved, so the old item no longer carries
    // TVIS_SELECTED and the new one does. The old item is described only if it still exists.
    info.itemOld = describe(old && m_nodes.count(old) ? old : nullptr);
    info.itemNew = describe(n);
    if (n)
        ensure_visible(n);
    invalidate();
    notify(info.hdr, TVN_SELCHANGEDW);
    return !gone();
}

bool TreeView::expand(Node* n, UINT code)
{
    if (!n || n->children.empty())
        return false;
    // Keeps the action and drops the flags above it.
    code &= 3;
    const bool open = code == TVE_TOGGLE ? !n->expanded() : code == TVE_EXPAND;
    // An item already in the wanted state sends no notifications and reports false.
    if (open == n->expanded())
        return false;
    NMTREEVIEWW info {};
    info.action = open ? TVE_EXPAND : TVE_COLLAPSE;
    info.itemNew = describe(n);
    if (notify(info.hdr, TVN_ITEMEXPANDINGW) || gone() || !m_nodes.count(n))
        return false;
    n->state = open ? (n->state | TVIS_EXPANDED) : (n->state & ~TVIS_EXPANDED);
    // A collapsed item takes the caret from the items it hides.
    if (!open)
        for (Node* p = m_caret ? m_caret->parent : nullptr; p; p = p->parent)
            if (p == n) {
                select(n, TVC_UNKNOWN);
                if (gone() || !m_nodes.count(n))
                    return false;
                // The caret has moved, so the ancestors still to come no longer matter.
                break;
            }
    // Comes before TVN_ITEMEXPANDED, so the parent finds the rows already updated if it queries
    // the control there.
    rows_changed();
    info.itemNew = describe(n);
    notify(info.hdr, TVN_ITEMEXPANDEDW);
    return true;
}

void TreeView::toggle_check(Node* n)
{
    if (!n || !checkboxes() || !n->state_image())
        return;
    // Image 2 is checked; another nonzero image becomes 2, and 2 goes back to 1. Items with image
    // 0 have no box and were left out above.
    const UINT next = n->state_image() == 2 ? 1 : 2;
    n->state = (n->state & ~TVIS_STATEIMAGEMASK) | INDEXTOSTATEIMAGEMASK(next);
    invalidate();
}

void TreeView::ensure_visible(Node* n)
{
    // Opens collapsed ancestors from the nearest upwards. Each expansion notifies the parent,
    // which may delete items; testing n is enough, since deleting an ancestor removes n as well.
    for (Node* p = n->parent; p && p != &m_root; p = p->parent)
        if (!p->expanded()) {
            expand(p, TVE_EXPAND);
            if (gone() || !m_nodes.count(n))
                return;
        }
    const int row = row_of(n);
    // If the parent refused an expansion, the item still has no row and nothing is scrolled.
    if (row >= 0)
        show_row(row);
}

int TreeView::content_width() const
{
    auto rows = shown();
    int widest = 0;
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
        widest = std::max(widest, static_cast<int>(parts(*rows[static_cast<size_t>(r)], r).label.right) + hscroll());
    return widest;
}

// The first switch answers codes that need no starting item, the second those relative to n.
// Visible here means having a row in shown(), even if it is scrolled out of view.
Node* TreeView::next_of(Node* n, UINT code) const
{
    // Uses x->parent without a test, which holds because items from node() are never the root.
    auto sibling = [](Node* x, int step) -> Node* {
        auto& s = x->parent->children;
        auto it = std::find_if(s.begin(), s.end(), [&](const auto& c) { return c.get() == x; });
        const auto i = (it - s.begin()) + step;
        return i >= 0 && i < static_cast<std::ptrdiff_t>(s.size()) ? s[static_cast<size_t>(i)].get() : nullptr;
    };
    auto neighbour_row = [&](Node* x, int step) -> Node* {
        auto rows = shown();
        auto it = std::find(rows.begin(), rows.end(), x);
        if (it == rows.end())
            return nullptr;
        const auto i = (it - rows.begin()) + step;
        return i >= 0 && i < static_cast<std::ptrdiff_t>(rows.size()) ? rows[static_cast<size_t>(i)] : nullptr;
    };
    switch (code) {
    case TVGN_ROOT: return m_root.children.empty() ? nullptr : m_root.children.front().get();
    case TVGN_CARET: return m_caret;
    case TVGN_FIRSTVISIBLE: {
        auto rows = shown();
        return top() < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(top())] : nullptr;
    }
    default: break;
    }
    if (!n)
        return nullptr;
    switch (code) {
    case TVGN_NEXT: return sibling(n, 1);
    case TVGN_PREVIOUS: return sibling(n, -1);
    // The hidden root must not leak out as a handle, so top-level items report no parent.
    case TVGN_PARENT: return n->parent == &m_root ? nullptr : n->parent;
    case TVGN_CHILD: return n->children.empty() ? nullptr : n->children.front().get();
    case TVGN_NEXTVISIBLE: return neighbour_row(n, 1);
    case TVGN_PREVIOUSVISIBLE: return neighbour_row(n, -1);
    default: return nullptr;
    }
}

void TreeView::on_press(POINT p, bool double_click)
{
    if (!has_focus())
        SetFocus(hwnd());
    // Taking the focus sends messages, and their handlers may destroy the control.
    if (gone())
        return;
    UINT where = 0;
    Node* n = hit(p, &where);
    m_press = {};
    m_press.active = true;
    if (where == TVHT_ONITEMSTATEICON) {
        // A check box is only remembered here and changes at the release, whereas a button expands
        // or collapses at once.
        m_press.check = n;
    } else if (where == TVHT_ONITEMBUTTON) {
        expand(n, TVE_TOGGLE);
    } else if (n && (where & (TVHT_ONITEMLABEL | TVHT_ONITEMICON))) {
        // A refused selection still ends in NM_CLICK at the release.
        const bool taken = select(n, TVC_BYMOUSE);
        if (gone())
            return;
        if (taken && double_click) {
            // Ends the press, so the release that follows a double click sends no NM_CLICK. A
            // nonzero answer to NM_DBLCLK keeps the item from toggling.
            m_press.active = false;
            NMHDR head {};
            if (!notify(head, NM_DBLCLK) && !gone() && m_nodes.count(n))
                expand(n, TVE_TOGGLE);
            return;
        }
    }
    // The notifications above may have ended the press through WM_CAPTURECHANGED. The capture
    // brings the release here even if the pointer has left the window.
    if (!gone() && m_press.active)
        SetCapture(hwnd());
}

void TreeView::on_release(POINT p)
{
    if (!m_press.active)
        return;
    // Copied and cleared first, because ReleaseCapture() sends WM_CAPTURECHANGED, which resets
    // m_press.
    Press press = m_press;
    m_press = {};
    if (GetCapture() == hwnd())
        ReleaseCapture();
    // The box changes after NM_CLICK, so that the parent still sees the old state there.
    const LRESULT handled = notify(NM_CLICK);
    if (gone() || handled || !press.check || !m_nodes.count(press.check))
        return;
    UINT where = 0;
    // The point is tested again after the notification: the button must come up on the box it went
    // down on, so dragging off it cancels the change.
    if (hit(p, &where) == press.check && where == TVHT_ONITEMSTATEICON)
        toggle_check(press.check);
}

void TreeView::on_key(UINT vk)
{
    NMTVKEYDOWN k {};
    k.wVKey = static_cast<WORD>(vk);
    notify(k.hdr, TVN_KEYDOWN);
    if (gone())
        return;
    // Fetched after TVN_KEYDOWN, whose handler may change the tree. The pointers hold until the
    // next notification, so each key below makes a single call that can send one.
    auto rows = shown();
    if (rows.empty())
        return;
    Node* caret = m_caret;
    const int row = caret ? row_of(caret) : -1;
    // Clamping lets the moves run past either end and stop at the first or last row.
    auto row_node = [&](int r) { return rows[static_cast<size_t>(std::clamp(r, 0, static_cast<int>(rows.size()) - 1))]; };
    const int page = std::max(1, rows_per_page());
    switch (vk) {
    case VK_UP: select(row < 0 ? rows.front() : row_node(row - 1), TVC_BYKEYBOARD); break;
    case VK_DOWN: select(row < 0 ? rows.front() : row_node(row + 1), TVC_BYKEYBOARD); break;
    case VK_HOME: select(rows.front(), TVC_BYKEYBOARD); break;
    case VK_END: select(rows.back(), TVC_BYKEYBOARD); break;
    // A page move keeps one row of overlap: from row 10 with 8 rows to a page, Page Up goes to 3
    // and Page Down to 17.
    case VK_PRIOR: select(row_node(row - page + 1), TVC_BYKEYBOARD); break;
    case VK_NEXT: select(row_node(row + page - 1), TVC_BYKEYBOARD); break;
    case VK_LEFT:
        if (!caret)
            break;
        // The first press closes an open item and the next goes to its parent; a top-level item
        // has nowhere further to go.
        if (caret->expanded() && !caret->children.empty())
            expand(caret, TVE_COLLAPSE);
        else if (caret->parent != &m_root)
            select(caret->parent, TVC_BYKEYBOARD);
        break;
    case VK_RIGHT:
        if (!caret || caret->children.empty())
            break;
        if (!caret->expanded())
            expand(caret, TVE_EXPAND);
        else
            select(caret->children.front().get(), TVC_BYKEYBOARD);
        break;
    // The caret may be null for these keys; expand() and toggle_check() both return early then.
    case VK_ADD: expand(caret, TVE_EXPAND); break;
    case VK_SUBTRACT: expand(caret, TVE_COLLAPSE); break;
    case VK_SPACE: toggle_check(caret); break;
    case VK_RETURN: notify(NM_RETURN); break;
    default: break;
    }
}

void TreeView::draw_lines(HDC dc, const Node& n, const RowParts& p, int row_top)
{
    const int k = scale();
    const COLORREF ink = GetSysColor(COLOR_BTNSHADOW);
    const int h = row_height();
    auto has_next = [](const Node& x) { return x.parent && x.parent->children.back().get() != &x; };
    const bool top_level_column = n.parent == &m_root;
    if (top_level_column && !(style() & TVS_LINESATROOT))
        return;
    const int mid_x = (p.button.left + p.button.right) / 2;
    const int mid_y = row_top + h / 2;
    const bool first_row = &n == m_root.children.front().get();
    fill(dc, { mid_x, mid_y, p.button.right, mid_y + k }, ink);
    // The vertical line begins at the row's middle for the very first item, which has nothing
    // above it, and runs to the row's bottom only if a sibling follows.
    fill(dc, { mid_x, first_row ? mid_y : row_top, mid_x + k, has_next(n) ? row_top + h : mid_y + k }, ink);
    // The lines of the ancestors that have more items below.
    int x = mid_x;
    for (const Node* a = n.parent; a && a != &m_root; a = a->parent) {
        // Each ancestor's line lies one indent further left. It is drawn only if that ancestor has
        // a later sibling for it to lead to.
        x -= indent();
        if (a->parent == &m_root && !(style() & TVS_LINESATROOT))
            break;
        if (has_next(*a))
            fill(dc, { x, row_top, x + k, row_top + h }, ink);
    }
}

void TreeView::draw(HDC dc)
{
    const RECT c = client();
    fill(dc, c, GetSysColor(COLOR_WINDOW));
    const bool focused = has_focus();
    auto rows = shown();
    // One row beyond the full ones covers a row partly visible at the bottom.
    const int last = std::min(static_cast<int>(rows.size()), top() + rows_per_page() + 1);
    for (int r = top(); r < last; ++r) {
        const Node& n = *rows[static_cast<size_t>(r)];
        const RowParts p = parts(n, r);
        const int row_top = (r - top()) * row_height();
        // Lines come before the button, whose filled square then covers the crossing in its
        // middle.
        if (style() & TVS_HASLINES)
            draw_lines(dc, n, p, row_top);
        if ((style() & TVS_HASBUTTONS) && !n.children.empty() && (n.parent != &m_root || (style() & TVS_LINESATROOT)))
            draw_expand_button(dc, p.button, n.expanded());
        if (checkboxes() && n.state_image())
            draw_check_box(dc, p.check, n.state_image() == 2);
        // Without the focus the band disappears unless TVS_SHOWSELALWAYS asks for it; it is then
        // drawn in the unfocused colours.
        const bool selected = &n == m_caret && (focused || (style() & TVS_SHOWSELALWAYS));
        if (selected)
            fill(dc, p.label, selection_back(focused));
        draw_label(dc, n.text, { p.label.left + 2 * scale(), p.label.top, p.label.right, p.label.bottom },
            selected ? selection_text(focused) : GetSysColor(COLOR_WINDOWTEXT));
        if (&n == m_caret && focused)
            DrawFocusRect(dc, &p.label);
    }
}

LRESULT TreeView::handle_view(UINT message, WPARAM wparam, LPARAM lparam)
{
    auto item_of = [&](LPARAM l) { return node(reinterpret_cast<HTREEITEM>(l)); };
    switch (message) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_STYLECHANGED: return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        on_press({ GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam) }, message == WM_LBUTTONDBLCLK);
        return 0;
    case WM_LBUTTONUP: on_release({ GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam) }); return 0;
    // Losing the capture cancels the press, so a later button release does nothing.
    case WM_CAPTURECHANGED: m_press = {}; return 0;
    case WM_KEYDOWN: on_key(static_cast<UINT>(wparam)); return 0;
    case TVM_INSERTITEMW: return insert(reinterpret_cast<const TVINSERTSTRUCTW*>(lparam));
    case TVM_DELETEITEM: {
        auto h = reinterpret_cast<HTREEITEM>(lparam);
        Node* n = (!h || h == TVI_ROOT) ? &m_root : node(h);
        if (!n)
            return FALSE;
        erase(n);
        return TRUE;
    }
    case TVM_EXPAND: return expand(item_of(lparam), static_cast<UINT>(wparam));
    case TVM_GETITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lparam);
        if (!r)
            return FALSE;
        HTREEITEM asked = nullptr;
        // The caller passes the item handle in the first bytes of the rectangle that receives the
        // answer, so it must be copied out before the result is written.
        std::memcpy(&asked, r, sizeof(asked));
        Node* n = node(asked);
        const int row = n ? row_of(n) : -1;
        if (row < 0)
            return FALSE;
        // The label is inset by one unit above and below, which the whole-row answer adds back to
        // get the full row height.
        const RowParts p = parts(*n, row);
        RECT c = client();
        *r = wparam ? p.label : RECT { c.left, p.label.top - scale(), c.right, p.label.bottom + scale() };
        return TRUE;
    }
    case TVM_GETCOUNT: return static_cast<LRESULT>(m_nodes.size());
    case TVM_GETNEXTITEM: return reinterpret_cast<LRESULT>(handle_of(next_of(item_of(lparam), static_cast<UINT>(wparam))));
    case TVM_SELECTITEM: {
        Node* n = item_of(lparam);
        // A null handle goes on and clears the selection; an unknown one is refused and does not
        // count as null.
        if (lparam && !n)
            return FALSE;
        if (wparam == TVGN_CARET)
            return select(n, TVC_UNKNOWN);
        if (wparam == TVGN_FIRSTVISIBLE && n) {
            ensure_visible(n);
            // ensure_visible() may have notified the parent, so the item is checked again before
            // its row is looked up.
            if (!gone() && m_nodes.count(n))
                scroll_to(row_of(n), hscroll());
            return TRUE;
        }
        return FALSE;
    }
    case TVM_GETVISIBLECOUNT: return rows_per_page();
    case TVM_HITTEST: {
        auto* info = reinterpret_cast<TVHITTESTINFO*>(lparam);
        if (!info)
            return 0;
        info->hItem = handle_of(hit(info->pt, &info->flags));
        return reinterpret_cast<LRESULT>(info->hItem);
    }
    case TVM_ENSUREVISIBLE:
        if (Node* n = item_of(lparam)) {
            ensure_visible(n);
            return TRUE;
        }
        return FALSE;
    case TVM_GETITEMSTATE: {
        Node* n = node(reinterpret_cast<HTREEITEM>(wparam));
        return n ? static_cast<LRESULT>(state_of(*n) & static_cast<UINT>(lparam)) : 0;
    }
    case TVM_GETITEMW: {
        auto* it = reinterpret_cast<TVITEMW*>(lparam);
        Node* n = it ? node(it->hItem) : nullptr;
        if (!n)
            return FALSE;
        if ((it->mask & TVIF_TEXT) && it->pszText && it->cchTextMax > 0) {
            // cchTextMax counts the terminator: a buffer of 5 receives at most 4 characters and
            // the zero.
            size_t len = std::min(n->text.size(), static_cast<size_t>(it->cchTextMax - 1));
            std::copy_n(n->text.begin(), len, it->pszText);
            it->pszText[len] = 0;
        }
        if (it->mask & TVIF_STATE)
            it->state = state_of(*n) & it->stateMask;
        if (it->mask & TVIF_PARAM)
            it->lParam = n->param;
        return TRUE;
    }
    case TVM_SETITEMW: {
        auto* it = reinterpret_cast<const TVITEMW*>(lparam);
        Node* n = it ? node(it->hItem) : nullptr;
        if (!n)
            return FALSE;
        if ((it->mask & TVIF_TEXT) && it->pszText != LPSTR_TEXTCALLBACKW) {
            n->text = it->pszText ? it->pszText : u"";
            // Makes parts() measure the new text, as the cached width belongs to the old one.
            n->measured_with = nullptr;
        }
        if (it->mask & TVIF_PARAM)
            n->param = it->lParam;
        if (it->mask & TVIF_STATE) {
            // Expanding this way tells nothing, as on the platform; the caret moves only by TVM_SELECTITEM.
            const UINT mask = it->stateMask & (TVIS_EXPANDED | TVIS_STATEIMAGEMASK);
            n->state = (n->state & ~mask) | (it->state & mask);
        }
        // Text, state image and expansion affect the row widths or the number of rows, so the
        // layout is refreshed after each change.
        rows_changed();
        return TRUE;
    }
    default: return DefWindowProcW(hwnd(), message, wparam, lparam);
    }
}

}

// CS_DBLCLKS is needed for the window to receive WM_LBUTTONDBLCLK, on which on_press() relies for
// double clicks.
void register_tree_view_class() { register_control_class<TreeView>(CS_DBLCLKS); }

}
