/*
 * Draws a title strip with a close button inside its owner's client area and turns forwarded
 * pointer messages into hover, press and close results. CaptionBarInit loads the pictures into DCs
 * shared by all bars and belongs before the first paint, since a picture without a DC is left out.
 * CaptionBarPaint draws everything onto the DC it is given, while the pointer functions change
 * titleState and closeState and redraw the part concerned at once on the owner's DC.
 */
#include "controls/CaptionBar.h"

#include "platform/core/wtext.h"

#ifndef WM_NCLBUTTONDOWN
#define WM_NCLBUTTONDOWN 0x00A1
#endif
#ifndef HTCAPTION
#define HTCAPTION 2
#endif

namespace {

HDC g_barDC, g_closeDC, g_iconDC;

// Draws onto the given DC, or onto the owner's when it is null.
class Target {
public:
    // m_owner stays null for a borrowed DC, so the destructor releases only a DC obtained here.
    // That lets CaptionBarPaint hand its own DC on to the title and button functions.
    Target(CaptionBar* c, HDC dc)
        : m_owner(dc ? nullptr : c->owner)
        , m_dc(dc ? dc : GetDC(c->owner))
    {
    }
    ~Target()
    {
        if (m_owner)
            ReleaseDC(m_owner, m_dc);
    }
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;
    HDC dc() const { return m_dc; }

private:
    HWND m_owner;
    HDC m_dc;
};

bool OverClose(const CaptionBar* c, int x, int y)
{
    return x >= c->closeRect.left && x < c->closeRect.right && y >= c->closeRect.top && y < c->closeRect.bottom;
}

// The cast to short keeps the sign: a low word of 0xFFFB gives x -5, not 65531, for a pointer left
// of the owner.
int PosX(LPARAM p) { return static_cast<short>(LOWORD(p)); }
int PosY(LPARAM p) { return static_cast<short>(HIWORD(p)); }

}

void CaptionBarInit(HWND host, HMODULE library)
{
    g_barDC = MakeSharedDC(host, LoadLibraryBitmap(library, 810));
    g_closeDC = MakeSharedDC(host, LoadLibraryBitmap(library, 820));
#if CONTROLS_DESKTOP
    g_iconDC = MakeSharedDC(host, LoadLibraryBitmap(library, 830));
#else
    g_iconDC = MakeSharedDC(host, LoadLibraryBitmap(library, 850));
#endif
}

CaptionBar* CaptionBarCreate(CaptionBar* c, HWND owner, int width, int height, const WCHAR* title, int flag)
{
    *c = CaptionBar {};
    c->width = width;
    c->height = height;
    platform::wcopy(c->title, 256, title ? std::u16string_view(title) : std::u16string_view());
    // At width 300 this is x 275 to 294 and y 4 to 18, right and bottom excluded: the 19 by 14
    // pixels that CaptionBarDrawButtons copies.
    c->closeRect = { width - 25, 4, width - 6, 18 };
    c->flag = flag;
    c->owner = owner;
    c->active = 1;
    return c;
}

// The record holds no GDI object and its title is an inline array, so there is nothing to release;
// the picture DCs are shared with other bars.
void CaptionBarDestroy(CaptionBar*) { }

void CaptionBarPaint(CaptionBar* c, HDC given)
{
    Target t(c, given);
    HDC dc = t.dc();
    if (g_barDC) {
#if CONTROLS_DESKTOP
        int cell = c->active ? 0 : 9;
        BitBlt(dc, 0, 0, 5, 20, g_barDC, cell, 0, SRCCOPY);
        // One column is stretched to fit the width: at 300 it covers x 5 to 295, and the right end
        // takes 296 to 299.
        StretchBlt(dc, 5, 0, c->width - 9, 20, g_barDC, cell + 5, 0, 1, 20, SRCCOPY);
        BitBlt(dc, c->width - 4, 0, 4, 20, g_barDC, cell + 5, 0, SRCCOPY);
#else
        BitBlt(dc, 2, 0, 5, 20, g_barDC, 2, 0, SRCCOPY);
        StretchBlt(dc, 5, 0, c->width - 9, 20, g_barDC, 5, 0, 1, 20, SRCCOPY);
        // Drawn after the stretched middle because the two overlap: at width 300 the middle
        // reaches x 295 and this end starts at 294.
        BitBlt(dc, c->width - 6, 0, 4, 20, g_barDC, 3, 0, SRCCOPY);
#endif
    }
    CaptionBarDrawTitle(c, dc);
    CaptionBarDrawButtons(c, dc);
}

void CaptionBarDrawTitle(CaptionBar* c, HDC given)
{
    Target t(c, given);
    HDC dc = t.dc();
    static const COLORREF colours[] = { kDarkGrey, kBlue, kBrightBlue };
    COLORREF colour = colours[c->titleState >= 0 && c->titleState <= 2 ? c->titleState : 0];
    // The title is drawn over the bar's middle column so a state change repaints cleanly.
    int middle = CONTROLS_DESKTOP && !c->active ? 14 : 5;
    // Ends at x width - 30, five pixels before the close button, so redrawing the title alone
    // leaves the button's picture intact.
    if (g_barDC)
        StretchBlt(dc, 5, 0, c->width - 30 - 5, 20, g_barDC, middle, 0, 1, 20, SRCCOPY);
    HFONT font = CreateLibraryFont(11, u"Arial", 0);
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
#if CONTROLS_DESKTOP
    SetTextColor(dc, c->active ? colour : 0xc8c8c8);
    TextOutW(dc, 8, 4, c->title, static_cast<int>(platform::wlen(c->title)));
#else
    SetTextColor(dc, colour);
    TextOutW(dc, 22, 4, c->title, static_cast<int>(platform::wlen(c->title)));
    if (g_iconDC)
        BitBlt(dc, 5, 5, 12, 12, g_iconDC, c->titleState == 0 ? 0 : 12, 0, SRCCOPY);
#endif
    // GDI cannot properly delete a font that is still selected into a DC, so the old one goes back
    // first.
    SelectObject(dc, old);
    DeleteObject(font);
}

void CaptionBarDrawButtons(CaptionBar* c, HDC given)
{
    Target t(c, given);
    if (g_closeDC)
        BitBlt(t.dc(), c->closeRect.left, c->closeRect.top, 19, 14, g_closeDC, c->closeState * 19, 0, SRCCOPY);
}

int CaptionBarOnMouseMove(CaptionBar* c, LPARAM position)
{
    int x = PosX(position), y = PosY(position);
    int title = y < c->height ? 1 : 0;
    if (title != c->titleState) {
        c->titleState = title;
        CaptionBarDrawTitle(c, nullptr);
    }
    if (OverClose(c, x, y)) {
        // Only 0 becomes 1 here, so a pressed button (2) keeps its pressed look while the pointer
        // moves over it.
        if (c->closeState == 0) {
            c->closeState = 1;
            CaptionBarDrawButtons(c, nullptr);
        }
        return 1;
    }
    if (c->closeState != 0) {
        c->closeState = 0;
        CaptionBarDrawButtons(c, nullptr);
    }
    return 0;
}

void CaptionBarOnMouseDown(CaptionBar* c, LPARAM position)
{
    int x = PosX(position), y = PosY(position);
    if (OverClose(c, x, y)) {
        c->closeState = 2;
        CaptionBarDrawButtons(c, nullptr);
        return;
    }
    if (y < c->height) {
        if (c->titleState != 2) {
            c->titleState = 2;
            CaptionBarDrawTitle(c, nullptr);
        }
        // The system's move loop, started by a caption press that reaches DefWindowProcW, takes
        // the capture itself, so any capture held here is given up first.
        ReleaseCapture();
#if CONTROLS_DESKTOP
        // The non-client press takes the point on the screen, as the message does.
        POINT screen { x, y };
        ClientToScreen(c->owner, &screen);
        SendMessageW(c->owner, WM_NCLBUTTONDOWN, HTCAPTION, point_lparam(screen.x, screen.y));
#else
        PumpMessages();
#endif
    }
}

int CaptionBarOnMouseUp(CaptionBar* c, LPARAM position)
{
    int x = PosX(position), y = PosY(position);
    c->titleState = y < c->height ? 1 : 0;
    CaptionBarDrawTitle(c, nullptr);
    // 1 reports a release over the close button; acting on it is left to the caller.
    if (OverClose(c, x, y))
        return 1;
    if (c->closeState != 0) {
        c->closeState = 0;
        CaptionBarDrawButtons(c, nullptr);
    }
    return 0;
}
