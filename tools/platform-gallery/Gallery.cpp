/*
 * Shows sample pages of the platform's controls in one window, with a combo box at the top that
 * chooses the page below it. make_gallery creates the window, whose procedure allocates a Gallery
 * record on WM_CREATE and keeps it in the window's user data, where the other functions find it. A
 * choice in the combo box leads to show_gallery_page, which destroys the old page and calls the
 * next one's maker from gallery_pages. Four of the makers describe their controls in a dialog
 * template and pass it to page_from; the dialog procedures then fill the controls and answer their
 * messages by id, so the ids in template and procedure must agree.
 */
#include "tools/platform-gallery/Gallery.h"

#include "tools/platform-gallery/commctrl_page.h"

#include "platform/gdi/gdi.h"
#include "platform/user/controls/dialogs.h"
#include "platform/user/controls/look.h"
#include "platform/user/controls/edit.h"
#include "platform/user/input.h"
#include "platform/user/paint.h"
#include "platform/user/scroll.h"
#include "platform/user/system.h"
#include "platform/user/windows.h"

#include <string>

using platform::DialogTemplate;

namespace {

const WCHAR kGalleryClass[] = u"PlatformGallery";
// The combo box's child id, by which WM_COMMAND tells its notifications from others.
constexpr WORD kChooser = 1;

// One record per gallery window, which owns it from WM_CREATE to WM_NCDESTROY. The index starts at
// -1, so that the first request for page 0 isn't taken for the page already shown.
struct Gallery {
    HWND chooser { nullptr };
    HWND page { nullptr };
    int index { -1 };
};

// Null before WM_CREATE has stored the record and after WM_NCDESTROY has cleared it, so callers
// check the result.
Gallery* gallery_of(HWND hwnd) { return reinterpret_cast<Gallery*>(GetWindowLongW(hwnd, GWL_USERDATA)); }

// The digits and the minus sign are ASCII, so widening each char to one UTF-16 unit is enough: 30
// gives u"30".
std::u16string number(int n)
{
    const std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
}

// The owner-drawn button of the buttons page: a filled disc, darker while pressed.
INT_PTR buttons_proc(HWND dialog, UINT message, WPARAM, LPARAM lparam)
{
    switch (message) {
    case WM_INITDIALOG:
        // Checks "Mph" (21) and clears the rest of the range 20 to 22; the ids of a radio group
        // must therefore be consecutive.
        CheckRadioButton(dialog, 20, 22, 21);
        CheckDlgButton(dialog, 12, BST_CHECKED);
        CheckDlgButton(dialog, 13, BST_INDETERMINATE);
        CheckRadioButton(dialog, 30, 32, 30);
        return TRUE;
    case WM_DRAWITEM: {
        auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(lparam);
        // The disc leaves the corners of the rectangle free, so the white goes down first.
        platform::look::fill(d->hDC, d->rcItem, RGB(255, 255, 255));
        platform::look::disc(d->hDC, d->rcItem, (d->itemState & ODS_SELECTED) ? RGB(0, 60, 120) : RGB(70, 110, 160));
        return TRUE;
    }
    default: return FALSE;
    }
}

// The lists page fills its boxes, and tells in its status line what was chosen.
INT_PTR lists_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM)
{
    // The boxes are filled in this order and have no sort style, so a box's selection index is
    // also the index here. lists_proc relies on that when it names the choice.
    static const char16_t* cities[] = { u"Berlin", u"Lisbon", u"Madrid", u"Oslo", u"Paris", u"Prague", u"Rome",
        u"Vienna", u"Warsaw", u"Zurich" };
    switch (message) {
    case WM_INITDIALOG:
        for (const char16_t* c : cities) {
            SendDlgItemMessageW(dialog, 10, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(c));
            SendDlgItemMessageW(dialog, 11, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(c));
            SendDlgItemMessageW(dialog, 12, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(c));
            SendDlgItemMessageW(dialog, 13, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(c));
        }
        SendDlgItemMessageW(dialog, 10, LB_SETCURSEL, 2, 0);
        // Selects items 1 to 3, Lisbon to Oslo. This message is for multiple-selection boxes,
        // which box 11 is through LBS_EXTENDEDSEL.
        SendDlgItemMessageW(dialog, 11, LB_SELITEMRANGE, TRUE, MAKELPARAM(1, 3));
        // Item 4 is Paris. Setting a selection by message sends no CBN_SELCHANGE, so the status
        // line's template text already says "Chosen: Paris".
        SendDlgItemMessageW(dialog, 12, CB_SETCURSEL, 4, 0);
        return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(static_cast<DWORD>(wparam));
        const int code = HIWORD(static_cast<DWORD>(wparam));
        // The id is tested with the code because boxes 11 and 13 notify their parent too, but
        // don't change the status line.
        if ((id == 10 && code == LBN_SELCHANGE) || (id == 12 && code == CBN_SELCHANGE)) {
            const LRESULT i = SendDlgItemMessageW(dialog, id, id == 10 ? LB_GETCURSEL : CB_GETCURSEL, 0, 0);
            // The index is negative when nothing is selected, and must not reach the array then.
            const std::u16string text = i >= 0 ? u"Chosen: " + std::u16string(cities[i]) : std::u16string(u"Chosen: none");
            SetDlgItemTextW(dialog, 14, text.c_str());
        }
        return FALSE;
    }
    default: return FALSE;
    }
}

// The scroll bars page moves its bars as the owner of a bar does, and shows their positions.
INT_PTR bars_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_INITDIALOG:
        for (int id : { 10, 11 }) {
            // Range 0 to 100, a page of 10 and position 30 for both bars, which the text "30, 30"
            // below repeats.
            SCROLLINFO info { sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 10, 30, 0 };
            SetScrollInfo(GetDlgItem(dialog, id), SB_CTL, &info, TRUE);
        }
        SetDlgItemTextW(dialog, 12, u"30, 30");
        return TRUE;
    case WM_HSCROLL:
    case WM_VSCROLL: {
        // A scroll bar control passes its own handle here, so one branch serves both bars. The
        // horizontal codes have the same values as the vertical ones, SB_LINELEFT being SB_LINEUP.
        HWND bar = reinterpret_cast<HWND>(lparam);
        int pos = GetScrollPos(bar, SB_CTL);
        switch (LOWORD(static_cast<DWORD>(wparam))) {
        case SB_LINEUP: --pos; break;
        case SB_LINEDOWN: ++pos; break;
        case SB_PAGEUP: pos -= 10; break;
        case SB_PAGEDOWN: pos += 10; break;
        case SB_THUMBTRACK:
        // While the thumb is dragged, its position comes in the high word; 16 bits are ample for 0
        // to 100.
        case SB_THUMBPOSITION: pos = HIWORD(static_cast<DWORD>(wparam)); break;
        case SB_TOP: pos = 0; break;
        case SB_BOTTOM: pos = 100; break;
        // Other codes, such as SB_ENDSCROLL at the end of a scroll, leave the position alone.
        default: return TRUE;
        }
        SetScrollPos(bar, SB_CTL, pos, TRUE);
        // Both positions are read back from the bars, not taken from pos, so the text shows what
        // each bar really holds.
        const std::u16string text = number(GetScrollPos(GetDlgItem(dialog, 10), SB_CTL)) + u", "
            + number(GetScrollPos(GetDlgItem(dialog, 11), SB_CTL));
        SetDlgItemTextW(dialog, 12, text.c_str());
        return TRUE;
    }
    default: return FALSE;
    }
}

// Makes a page as a child dialog filling the area. The style is replaced in a copy, so the
// caller's template stays as it was; DS_CONTROL lets the dialog's controls take part in the
// parent's keyboard handling. The area is in client pixels, so the size is set by MoveWindow after
// creation. Gives null if the dialog can't be made.
HWND page_from(const DialogTemplate& t, DLGPROC proc, HWND parent, const RECT& area)
{
    DialogTemplate child = t;
    child.style = WS_CHILD | WS_VISIBLE | DS_CONTROL;
    HWND page = CreateDialogIndirectParamW(nullptr, &child, parent, proc, 0);
    if (page)
        MoveWindow(page, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
    return page;
}

HWND buttons_page(HWND parent, const RECT& area)
{
    const DWORD v = WS_VISIBLE | WS_TABSTOP;
    DialogTemplate t;
    // WS_GROUP opens a group that lasts until the next control with that style. It keeps the unit
    // buttons 20 to 22 apart from the push-like 30 to 32, so that a choice in one set doesn't
    // clear the other.
    t.items = {
        { u"BUTTON", u"Push", 10, v | BS_PUSHBUTTON | WS_GROUP, 0, 4, 4, 60, 14 },
        { u"BUTTON", u"Default", IDOK, v | BS_DEFPUSHBUTTON, 0, 70, 4, 60, 14 },
        { u"BUTTON", u"Check box", 11, v | BS_AUTOCHECKBOX | WS_GROUP, 0, 4, 24, 60, 10 },
        { u"BUTTON", u"Checked", 12, v | BS_AUTOCHECKBOX, 0, 70, 24, 60, 10 },
        { u"BUTTON", u"Three states", 13, v | BS_AUTO3STATE, 0, 4, 36, 60, 10 },
        { u"BUTTON", u"Disabled", 14, v | BS_AUTOCHECKBOX | WS_DISABLED, 0, 70, 36, 60, 10 },
        { u"BUTTON", u"Wind unit", 15, WS_VISIBLE | BS_GROUPBOX, 0, 2, 50, 132, 28 },
        { u"BUTTON", u"km/h", 20, v | BS_AUTORADIOBUTTON | WS_GROUP, 0, 8, 62, 38, 10 },
        { u"BUTTON", u"Mph", 21, v | BS_AUTORADIOBUTTON, 0, 48, 62, 38, 10 },
        { u"BUTTON", u"m/s", 22, v | BS_AUTORADIOBUTTON, 0, 88, 62, 38, 10 },
        { u"BUTTON", u"1", 30, v | BS_AUTORADIOBUTTON | BS_PUSHLIKE | WS_GROUP, 0, 4, 84, 16, 16 },
        { u"BUTTON", u"2", 31, v | BS_AUTORADIOBUTTON | BS_PUSHLIKE, 0, 22, 84, 16, 16 },
        { u"BUTTON", u"3", 32, v | BS_AUTORADIOBUTTON | BS_PUSHLIKE, 0, 40, 84, 16, 16 },
        { u"BUTTON", u"", 33, v | BS_OWNERDRAW | WS_GROUP, 0, 70, 84, 20, 16 },
        { u"BUTTON", u"Cancel", IDCANCEL, v | BS_PUSHBUTTON | WS_GROUP, 0, 70, 106, 60, 14 },
    };
    return page_from(t, buttons_proc, parent, area);
}

// Has no dialog procedure: the controls show their own behaviour, and nothing answers their
// notifications.
HWND texts_page(HWND parent, const RECT& area)
{
    const DWORD v = WS_VISIBLE;
    DialogTemplate t;
    t.items = {
        { u"STATIC", u"Station :", 10, v | SS_LEFT, 0, 4, 6, 40, 8 },
        { u"EDIT", u"USNY0996", 11, v | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0, 46, 4, 86, 12 },
        { u"STATIC", u"Centred", 12, v | SS_CENTER | SS_SUNKEN, 0, 4, 20, 62, 10 },
        { u"EDIT", u"Read-only", 13, v | WS_TABSTOP | WS_BORDER | ES_READONLY, 0, 70, 20, 62, 12 },
        { u"EDIT",
            u"A multi-line box of several paragraphs.\r\n\r\nIts rows are wrapped at spaces and scroll through the "
            u"window's bar.\r\n\r\nEnter breaks the line here, and the stylus places the caret.",
            14, v | WS_TABSTOP | WS_BORDER | ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL, 0, 4, 36, 128, 54 },
        { u"STATIC", u"Tap here (SS_NOTIFY)", 15, v | SS_NOTIFY | SS_LEFT, 0, 4, 96, 128, 8 },
    };
    return page_from(t, nullptr, parent, area);
}

// The height of 60 given to the combo boxes includes the dropped list, so they may overlap the
// controls below them in the template.
HWND lists_page(HWND parent, const RECT& area)
{
    const DWORD v = WS_VISIBLE | WS_TABSTOP;
    DialogTemplate t;
    t.items = {
        { u"LISTBOX", u"", 10, v | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 0, 4, 4, 62, 52 },
        { u"LISTBOX", u"", 11, v | WS_BORDER | WS_VSCROLL | LBS_EXTENDEDSEL, 0, 70, 4, 62, 52 },
        { u"COMBOBOX", u"", 12, v | CBS_DROPDOWNLIST | WS_VSCROLL, 0, 4, 62, 128, 60 },
        { u"COMBOBOX", u"", 13, v | CBS_DROPDOWN | WS_VSCROLL, 0, 4, 80, 128, 60 },
        { u"STATIC", u"Chosen: Paris", 14, WS_VISIBLE | SS_LEFT, 0, 4, 98, 128, 8 },
    };
    return page_from(t, lists_proc, parent, area);
}

HWND bars_page(HWND parent, const RECT& area)
{
    DialogTemplate t;
    t.items = {
        { u"SCROLLBAR", u"", 10, WS_VISIBLE | SBS_HORZ, 0, 4, 4, 110, 8 },
        { u"SCROLLBAR", u"", 11, WS_VISIBLE | SBS_VERT, 0, 120, 4, 8, 90 },
        { u"STATIC", u"", 12, WS_VISIBLE | SS_LEFT, 0, 4, 20, 100, 8 },
    };
    return page_from(t, bars_proc, parent, area);
}

// All measures are multiplied by the screen scale k. At k = 2 and a client width of 480, the combo
// box starts at 8 and is 464 wide, leaving 8 on either side. Its height of 120 * k is room for the
// dropped list.
void lay_out(HWND hwnd, Gallery& g)
{
    const int k = platform::screen_scale();
    RECT c;
    GetClientRect(hwnd, &c);
    MoveWindow(g.chooser, 4 * k, 4 * k, c.right - 8 * k, 120 * k, TRUE);
}

RECT page_area(HWND hwnd, const Gallery& g)
{
    RECT c, chooser;
    GetClientRect(hwnd, &c);
    GetWindowRect(g.chooser, &chooser);
    // The window rectangle is in screen coordinates; its two corners are mapped as two points into
    // the client area.
    MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&chooser), 2);
    return { 0, chooser.bottom + 4 * platform::screen_scale(), c.right, c.bottom };
}

LRESULT gallery_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    Gallery* g = gallery_of(hwnd);
    switch (message) {
    case WM_CREATE: {
        // The record read above is still null during this message, so the new one is used under
        // its own name.
        auto* made = new Gallery;
        SetWindowLongW(hwnd, GWL_USERDATA, reinterpret_cast<LONG_PTR>(made));
        made->chooser = CreateWindowExW(0, u"COMBOBOX", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL,
            0, 0, 100, 100, hwnd, reinterpret_cast<HMENU>(kChooser), nullptr, nullptr);
        SendMessageW(made->chooser, WM_SETFONT, reinterpret_cast<WPARAM>(platform::look::dialog_font()), FALSE);
        // The names go in by the order of gallery_pages, which makes the combo box's selection
        // index the page index.
        for (const GalleryPage& p : gallery_pages())
            SendMessageW(made->chooser, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p.name));
        lay_out(hwnd, *made);
        return 0;
    }
    // The window's last message, after its children are gone. Freeing the record only here lets
    // messages sent during destruction still find it, and the pointer is cleared before the
    // delete.
    case WM_NCDESTROY:
        SetWindowLongW(hwnd, GWL_USERDATA, 0);
        delete g;
        return DefWindowProcW(hwnd, message, wparam, lparam);
    case WM_DESTROY: PostQuitMessage(0); return 0;
    case WM_COMMAND:
        if (g && LOWORD(static_cast<DWORD>(wparam)) == kChooser && HIWORD(static_cast<DWORD>(wparam)) == CBN_SELCHANGE)
            show_gallery_page(hwnd, static_cast<int>(SendMessageW(g->chooser, CB_GETCURSEL, 0, 0)));
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT r;
        GetClientRect(hwnd, &r);
        // The class has no background brush, so the ground is filled here; WS_CLIPCHILDREN keeps
        // it off the combo box and the page.
        platform::look::fill_sys(dc, r, COLOR_STATIC);
        EndPaint(hwnd, &ps);
        return 0;
    }
    default: return DefWindowProcW(hwnd, message, wparam, lparam);
    }
}

}

// Built at the first call and kept, so the reference stays valid. A new page needs only an entry
// here, its place being its index.
const std::vector<GalleryPage>& gallery_pages()
{
    static const std::vector<GalleryPage> pages = {
        { u"Buttons", buttons_page },
        { u"Texts and edit boxes", texts_page },
        { u"List boxes and combo boxes", lists_page },
        { u"Scroll bars", bars_page },
        { u"Common controls", make_commctrl_page },
    };
    return pages;
}

HWND make_gallery()
{
    WNDCLASSW wc {};
    wc.lpfnWndProc = gallery_procedure;
    wc.lpszClassName = kGalleryClass;
    RegisterClassW(&wc);
    const RECT area = platform::work_area();
    HWND hwnd = CreateWindowExW(0, kGalleryClass, u"platform-gallery", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, area.left,
        area.top, area.right - area.left, area.bottom - area.top, nullptr, nullptr, nullptr, nullptr);
    // WM_CREATE has run inside CreateWindowExW, so the record and the combo box exist when the
    // first page is asked for.
    if (hwnd)
        show_gallery_page(hwnd, 0);
    return hwnd;
}

void show_gallery_page(HWND gallery, int index)
{
    Gallery* g = gallery_of(gallery);
    const auto& pages = gallery_pages();
    // Also turns away the -1 that the combo box gives when nothing is selected. Asking for the
    // current page does nothing, so its controls keep their state.
    if (!g || index < 0 || index >= static_cast<int>(pages.size()) || index == g->index)
        return;
    if (g->page)
        DestroyWindow(g->page);
    g->index = index;
    g->page = pages[static_cast<size_t>(index)].make(gallery, page_area(gallery, *g));
    // Needed when the call didn't come from the combo box, as in make_gallery. It sends no
    // CBN_SELCHANGE, so this function isn't entered again.
    SendMessageW(g->chooser, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// Null if the window has no record, or if the current page could not be created. The handle is
// good only until the next page change, which destroys that window.
HWND gallery_page(HWND gallery)
{
    Gallery* g = gallery_of(gallery);
    return g ? g->page : nullptr;
}
