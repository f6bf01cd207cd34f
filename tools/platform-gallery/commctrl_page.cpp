/*
 * Shows a progress bar, a tree, a list view and a tool tip inside one child window and answers
 * what they ask of it. Creating the window allocates a Page and fills it with the controls; the
 * pointer stays in the window's user data until the window is destroyed. From then on the window
 * procedure drives everything: a timer steps the bar, and the list's notifications are answered
 * with texts and colours worked out from the row number. No row text is stored.
 */
#include "tools/platform-gallery/commctrl_page.h"

#include "platform/commctrl/commctrl.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/user/paint.h"
#include "platform/user/system.h"
#include "platform/user/timers.h"
#include "platform/user/windows.h"

#include <algorithm>
#include <string>

namespace {

const WCHAR kPageClass[] = u"GalleryCommctrlPage";
constexpr UINT_PTR kStepTimer = 1;
constexpr int kRows = 1000;

// The child windows of one page. The window procedure allocates it on WM_CREATE and deletes it on
// WM_NCDESTROY; it holds handles only and destroys no window itself.
struct Page {
    HWND progress { nullptr };
    HWND tree { nullptr };
    HWND list { nullptr };
    HWND tip { nullptr };
};

// Null before WM_CREATE has stored the pointer and after WM_NCDESTROY has cleared it, so handlers
// that use it test it first.
Page* page_of(HWND hwnd) { return reinterpret_cast<Page*>(GetWindowLongW(hwnd, GWL_USERDATA)); }

std::u16string number(int n)
{
    std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
}

// Row n: its name and, in the second column, a square and whether it is even.
std::u16string row_text(int row, int column)
{
    if (column == 0)
        return u"Row " + number(row);
    return number(row * row) + (row % 2 ? u" odd" : u" even");
}

void fill_texts(NMLVDISPINFOW& d)
{
    // The list may ask for something other than text, or give no buffer; there is nothing to write
    // then.
    if (!(d.item.mask & LVIF_TEXT) || !d.item.pszText || d.item.cchTextMax <= 0)
        return;
    const std::u16string text = row_text(d.item.iItem, d.item.iSubItem);
    // One unit is kept for the closing zero, so a long text is cut: with cchTextMax 5, "Row 123"
    // becomes "Row " and a zero.
    const size_t n = std::min(text.size(), static_cast<size_t>(d.item.cchTextMax - 1));
    std::copy_n(text.begin(), n, d.item.pszText);
    d.item.pszText[n] = 0;
}

// Every fifth row in red; the second column grey, as the trainers colour their lists.
LRESULT custom_draw(NMLVCUSTOMDRAW& cd)
{
    // The list asks in stages, and each answer requests the next: whole list, then row, then cell.
    // Without the first two answers the cell stage, where the colours are set, would not be
    // reached.
    switch (cd.nmcd.dwDrawStage) {
    case CDDS_PREPAINT: return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT: return CDRF_NOTIFYSUBITEMDRAW;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
        // The column is tested first, so the second column stays grey on red rows too. In the
        // first column row 10 is red (10 % 5 is 0) and row 7 dark blue.
        cd.clrText = cd.iSubItem == 1 ? RGB(0x80, 0x80, 0x80) : cd.nmcd.dwItemSpec % 5 == 0 ? RGB(0xC0, 0, 0) : RGB(0, 0, 0x80);
        return CDRF_NEWFONT;
    default: return CDRF_DODEFAULT;
    }
}

HTREEITEM add(HWND tree, const char16_t* text, HTREEITEM parent, bool checked)
{
    TVINSERTSTRUCTW in {};
    in.hParent = parent;
    in.hInsertAfter = TVI_LAST;
    in.item.mask = TVIF_TEXT;
    in.item.pszText = const_cast<LPWSTR>(text);
    HTREEITEM item = TreeView_InsertItem(tree, &in);
    // The check state can only be set once the item exists, because it is addressed by the handle
    // the insertion returned.
    if (checked)
        TreeView_SetCheckState(tree, item, TRUE);
    return item;
}

void fill(HWND hwnd, Page& p)
{
    // All distances are multiplied by the screen scale. At scale 1 with a client height of 324 the
    // tree starts at 24 and is 300 * 2 / 5 = 120 high, and the list starts at 149 and is 170 high,
    // leaving 5 below.
    const int k = platform::screen_scale();
    RECT c;
    GetClientRect(hwnd, &c);
    const int w = c.right - 10 * k;
    const int tree_top = 24 * k;
    const int tree_h = (c.bottom - tree_top) * 2 / 5;
    const int list_top = tree_top + tree_h + 5 * k;

    p.progress = CreateWindowExW(0, PROGRESS_CLASSW, u"", WS_CHILD | WS_VISIBLE, 5 * k, 5 * k, w, 14 * k, hwnd, nullptr,
        nullptr, nullptr);
    SendMessageW(p.progress, PBM_SETRANGE32, 0, 100);
    SendMessageW(p.progress, PBM_SETSTEP, 5, 0);
    // With steps of 5 in a range of 0 to 100 the bar needs 20 ticks, ten seconds, to fill.
    SetTimer(hwnd, kStepTimer, 500, nullptr);

    p.tree = CreateWindowExW(0, WC_TREEVIEWW, u"",
        WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_CHECKBOXES | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
        5 * k, tree_top, w, tree_h, hwnd, nullptr, nullptr, nullptr);
    add(p.tree, u"USNY0996 / New York", TVI_ROOT, true);
    HTREEITEM europe = add(p.tree, u"Europe", TVI_ROOT, false);
    add(p.tree, u"FRXX0076 / Paris", europe, true);
    add(p.tree, u"NOXX0029 / Oslo", europe, false);
    add(p.tree, u"JAXX0085 / Tokyo", TVI_ROOT, false);
    add(p.tree, u"BRXX0232 / Rio de Janeiro", TVI_ROOT, true);
    // Done after Paris and Oslo are in, since an item without children has nothing to expand.
    TreeView_Expand(p.tree, europe, TVE_EXPAND);

    p.list = CreateWindowExW(0, WC_LISTVIEWW, u"",
        WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER | LVS_EDITLABELS, 5 * k, list_top,
        w, c.bottom - list_top - 5 * k, hwnd, nullptr, nullptr, nullptr);
    ListView_SetExtendedListViewStyle(p.list, LVS_EX_FULLROWSELECT);
    const int first = w * 2 / 5;
    // What is left beside the first column, the borders and the vertical scroll bar, so that both
    // columns fit without scrolling sideways.
    const int second = w - 2 * k - GetSystemMetrics(SM_CXVSCROLL) - first;
    LVCOLUMNW col {};
    col.mask = LVCF_WIDTH | LVCF_TEXT;
    col.cx = first;
    col.pszText = const_cast<LPWSTR>(u"Row");
    ListView_InsertColumn(p.list, 0, &col);
    col.cx = second;
    col.pszText = const_cast<LPWSTR>(u"Square");
    ListView_InsertColumn(p.list, 1, &col);
    // Drawing is off while the rows go in, so the list is not repainted for each of them.
    SendMessageW(p.list, WM_SETREDRAW, FALSE, 0);
    for (int i = 0; i < kRows; ++i) {
        LVITEMW it {};
        it.mask = LVIF_TEXT;
        it.iItem = i;
        // Marks the text as supplied by the parent: the list asks for it with LVN_GETDISPINFOW
        // when it needs it.
        it.pszText = LPSTR_TEXTCALLBACKW;
        ListView_InsertItem(p.list, &it);
    }
    SendMessageW(p.list, WM_SETREDRAW, TRUE, 0);

    p.tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP, 0, 0, 0, 0, hwnd, nullptr, nullptr, nullptr);
    TOOLINFOW ti {};
    ti.cbSize = sizeof(ti);
    // With TTF_IDISHWND the tool is a whole window, so uId carries the progress bar's handle.
    // TTF_SUBCLASS lets the tip watch that window's mouse messages itself, and the page need not
    // relay them.
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = hwnd;
    ti.uId = reinterpret_cast<UINT_PTR>(p.progress);
    ti.lpszText = const_cast<LPWSTR>(u"Steps by 5 every half second");
    SendMessageW(p.tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
}

LRESULT page_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    Page* p = page_of(hwnd);
    switch (message) {
    case WM_CREATE: {
        auto* made = new Page;
        // Stored before the controls are made, because they may already notify the page while fill
        // runs.
        SetWindowLongW(hwnd, GWL_USERDATA, reinterpret_cast<LONG_PTR>(made));
        fill(hwnd, *made);
        return 0;
    }
    case WM_NCDESTROY:
        SetWindowLongW(hwnd, GWL_USERDATA, 0);
        delete p;
        return DefWindowProcW(hwnd, message, wparam, lparam);
    case WM_TIMER:
        if (p && wparam == kStepTimer)
            SendMessageW(p->progress, PBM_STEPIT, 0, 0);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT r;
        GetClientRect(hwnd, &r);
        // The white goes over the whole client area; WS_CLIPCHILDREN on the page keeps it off the
        // controls.
        FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_NOTIFY: {
        auto* head = reinterpret_cast<NMHDR*>(lparam);
        // Only the list's notifications are answered here. While the list is still being created
        // p->list is null, so its early ones get 0.
        if (!p || !head || head->hwndFrom != p->list)
            return 0;
        if (head->code == LVN_GETDISPINFOW)
            fill_texts(*reinterpret_cast<NMLVDISPINFOW*>(lparam));
        else if (head->code == NM_CUSTOMDRAW)
            return custom_draw(*reinterpret_cast<NMLVCUSTOMDRAW*>(lparam));
        return 0;
    }
    default: return DefWindowProcW(hwnd, message, wparam, lparam);
    }
}

}

HWND make_commctrl_page(HWND parent, const RECT& area)
{
    INITCOMMONCONTROLSEX init { sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES | ICC_PROGRESS_CLASS | ICC_BAR_CLASSES };
    InitCommonControlsEx(&init);
    WNDCLASSW wc {};
    wc.lpfnWndProc = page_procedure;
    wc.lpszClassName = kPageClass;
    // The result is not checked: when a page is made a second time the class exists already, and
    // the window is created from that earlier registration.
    RegisterClassW(&wc);
    return CreateWindowExW(0, kPageClass, u"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, area.left, area.top,
        area.right - area.left, area.bottom - area.top, parent, nullptr, nullptr, nullptr);
}
