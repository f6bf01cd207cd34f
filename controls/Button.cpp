#include "controls/Button.h"

#include "platform/core/threads.h"
#include "platform/core/wtext.h"

namespace {

HMODULE g_buttonModule;
HWND g_buttonHost;
HDC g_buttonFaces[2]; // normal strip, alternate strip

// One cell of the face strip per look: normal, pressed, held, disabled, inactive.
#if CONTROLS_DESKTOP
constexpr int kCellWidth = 34;
constexpr int kMiddle = 14;
constexpr COLORREF kPressedColour = kBlue;
#else
constexpr int kCellWidth = 30;
constexpr int kMiddle = 10;
constexpr COLORREF kPressedColour = kNavy;
#endif

struct Look {
    int cell;
    COLORREF colour;
};

Look LookOf(const Button* b)
{
    if (!b->active)
        return { 4 * kCellWidth, kInactiveCaption };
    if (!b->enabled)
        return { 3 * kCellWidth, kDisabledCaption };
    if (b->state == 2 || b->state == -1)
        return { 2 * kCellWidth, kBlue };
    if (b->state == 1)
        return { kCellWidth, kPressedColour };
    return { 0, kNavy };
}

void Render(Button* b)
{
    if (!b->memoryDC)
        return;
    Look look = LookOf(b);
    HDC strip = g_buttonFaces[b->alternateFace ? 1 : 0];
    int h = b->height;
    if (strip) {
        BitBlt(b->memoryDC, 0, 0, 10, h, strip, look.cell, 0, SRCCOPY);
        StretchBlt(b->memoryDC, 10, 0, b->width - 20, h, strip, look.cell + 10, 0, kMiddle, h, SRCCOPY);
        BitBlt(b->memoryDC, b->width - 10, 0, 10, h, strip, look.cell + 10 + kMiddle, 0, SRCCOPY);
    } else {
        PatBlt(b->memoryDC, 0, 0, b->width, h, WHITENESS);
    }
    SetTextColor(b->memoryDC, b->blinkPhase == 2 ? kBrightBlue : look.colour);
    int length = static_cast<int>(platform::wlen(b->caption));
    if (b->state == 2)
        TextOutW(b->memoryDC, 15, 5, b->caption, length);
    else
        TextOutW(b->memoryDC, 14, 3, b->caption, length);
}

void StopBlinking(Button* b)
{
#if !CONTROLS_VOCAB
    if (b->blinkPhase)
        KillTimer(b->window, reinterpret_cast<UINT_PTR>(b) + kButtonBlinkTimer);
#endif
    b->blinkPhase = 0;
}

void PointerDown(Button* b)
{
#if CONTROLS_DESKTOP
    if (!b->enabled)
        return;
    b->state = 2;
    ButtonRepaint(b);
#else
    if (!b->enabled || !b->active || b->held)
        return;
    if (b->soundFlag)
        PlayUiSound(kSoundPressed);
    SetCapture(b->window);
    b->state = 2;
    ButtonRepaint(b);
    b->pressedOnce = 1;
#endif
    if (b->tooltipWindow) {
        DestroyWindow(b->tooltipWindow);
        b->tooltipWindow = nullptr;
    }
    if (b->pressCallback) {
        b->pressCallback();
#if !CONTROLS_VOCAB
        if (b->blinkPhase)
            KillTimer(b->window, reinterpret_cast<UINT_PTR>(b) + kButtonBlinkTimer);
#endif
    }
}

#if CONTROLS_DESKTOP
bool PointerOver(Button* b);
#endif

void Release(Button* b)
{
#if CONTROLS_DESKTOP
    // State 1 is the hover look here: only under the pointer.
    b->state = PointerOver(b) ? 1 : 0;
    if (b->state == 1)
        SetTimer(b->window, reinterpret_cast<UINT_PTR>(b), 10, ButtonHoverTimerProc);
#else
    b->state = 1;
#endif
    ButtonRepaint(b);
    if (b->releaseCallback) {
        StopBlinking(b);
        b->releaseCallback();
    }
}

void PointerUp(Button* b)
{
#if CONTROLS_DESKTOP
    if (b->enabled)
        Release(b);
#else
    if (!b->enabled || b->held)
        return;
    if (b->soundFlag)
        PlayUiSound(kSoundReleased);
    ReleaseCapture();
    Release(b);
#endif
}

}

#if CONTROLS_DESKTOP
int g_buttonTooltipsAllowed;
#endif

void ButtonRegister(HWND host, HMODULE library)
{
    g_buttonModule = library;
    g_buttonHost = host;
#if CONTROLS_DESKTOP
    RegisterControlClass(GetAppInstance(), u"ButtonClassWndClass", ButtonWndProc);
#else
    RegisterControlClass(library, u"ButtonClassWndClass", ButtonWndProc);
#endif
    g_buttonFaces[0] = MakeSharedDC(host, LoadLibraryBitmap(library, 4));
    g_buttonFaces[1] = MakeSharedDC(host, LoadLibraryBitmap(library, 3));
}

#if CONTROLS_DESKTOP
Button* ButtonCreate(Button* b, HWND parent, int x, int y, const WCHAR* caption, int font_px, ButtonCallback press,
    ButtonCallback release, const WCHAR* explanation, int tag)
{
    const int extra_width = 0;
    g_buttonTooltipsAllowed = 1;
#else
Button* ButtonCreate(Button* b, HWND parent, int x, int y, const WCHAR* caption, int font_px, ButtonCallback press,
    ButtonCallback release, const WCHAR* explanation, int tag, int extra_width)
{
#endif
    *b = Button {};
    // The desktop build's state 1 is the hover look, so it starts at rest.
    b->state = CONTROLS_DESKTOP ? 0 : 1;
    b->enabled = 1;
    b->active = 1;
    b->soundFlag = 1;
    b->fontPx = font_px;
    b->caption = CopyText(caption ? caption : u"");
    b->explanation = CopyText(explanation);
    b->tooltipState = -1;
    b->pressCallback = press;
    b->releaseCallback = release;
    b->tag = tag;
    b->extraWidth = extra_width ? 1 : 0;
    b->font = CreateLibraryFont(font_px, u"Tahoma", 1);

    HDC screen = GetDC(parent);
    b->memoryDC = CreateCompatibleDC(screen);
    SelectObject(b->memoryDC, b->font);
    b->width = TextWidth(b->memoryDC, b->caption) + 28 + (b->extraWidth ? 11 : 0);
    b->height = kButtonHeight;
    b->bitmap = CreateCompatibleBitmap(screen, b->width, b->height);
    ReleaseDC(parent, screen);
    SelectObject(b->memoryDC, b->bitmap);
    SetBkMode(b->memoryDC, TRANSPARENT);
    b->rect = { x, y, x + b->width, y + b->height };
    Render(b);

#if CONTROLS_DESKTOP
    b->window = CreateWindowExW(0, u"ButtonClassWndClass", u"", 0x44000000, x, y, b->width, b->height, parent,
        reinterpret_cast<HMENU>(b), GetAppInstance(), nullptr);
#else
    b->window = CreateWindowExW(WS_EX_TOPMOST, u"ButtonClassWndClass", u"", 0x44000000, x, y, b->width, b->height,
        parent, reinterpret_cast<HMENU>(b), g_buttonModule, nullptr);
#endif
    if (!b->window)
        return b;
    MoveWindow(b->window, x, y, b->width, b->height, FALSE);
    UpdateWindow(b->window);
    ShowWindow(b->window, SW_SHOW);
    return b;
}

void ButtonDestroy(Button* b)
{
    if (!b)
        return;
    if (b->window) {
        if (b->blinkPhase)
            KillTimer(b->window, reinterpret_cast<UINT_PTR>(b) + kButtonBlinkTimer);
        if (b->held)
            KillTimer(b->window, reinterpret_cast<UINT_PTR>(b) + kButtonHoldTimer);
#if CONTROLS_DESKTOP
        KillTimer(b->window, reinterpret_cast<UINT_PTR>(b));
#endif
    }
    if (b->tooltipWindow)
        DestroyWindow(b->tooltipWindow);
    if (b->window)
        DestroyWindow(b->window);
    if (b->font)
        DeleteObject(b->font);
    if (b->memoryDC)
        DeleteDC(b->memoryDC);
    if (b->bitmap)
        DeleteObject(b->bitmap);
    FreeText(b->caption);
    FreeText(b->explanation);
    b->window = b->tooltipWindow = nullptr;
    b->font = nullptr;
    b->memoryDC = nullptr;
    b->bitmap = nullptr;
}

HWND ButtonGetWindow(Button* b) { return b ? b->window : nullptr; }

void ButtonSetFocus(Button* b) { SetFocus(b->window); }

void ButtonSetNeighbours(Button* b, HWND next, HWND previous)
{
    b->next = next;
    b->previous = previous;
}

void ButtonRepaint(Button* b)
{
    Render(b);
    if (b->window) {
        InvalidateRect(b->window, nullptr, FALSE);
        UpdateWindow(b->window);
    }
}

void ButtonEnable(Button* b, int flag)
{
    b->enabled = flag;
    b->state = flag ? 0 : -1;
#if CONTROLS_HANZI
    if (!flag)
        StopBlinking(b);
#endif
#if CONTROLS_DESKTOP
    // A disabled button has no hover: its tracking and tooltip end with it.
    if (!flag)
        ButtonEndHover(b);
#endif
    ButtonRepaint(b);
}

#if !CONTROLS_VOCAB
void ButtonSetBlink(Button* b, int on)
{
    UINT_PTR id = reinterpret_cast<UINT_PTR>(b) + kButtonBlinkTimer;
    if (on) {
        SetFocus(b->window);
        b->enabled = 1;
        if (!b->blinkPhase) {
            b->blinkPhase = 1;
            SetTimer(b->window, id, 400, ButtonBlinkTimerProc);
        }
        return;
    }
    KillTimer(b->window, id);
    b->blinkPhase = 0;
    ButtonRepaint(b);
}

void ButtonBlinkTimerProc(HWND window, UINT, UINT_PTR, DWORD)
{
    auto* b = RecordFromId<Button>(window);
    if (!b || (b->state != 0 && b->state != -1))
        return;
    b->blinkPhase = b->blinkPhase == 1 ? 2 : 1;
    ButtonRepaint(b);
}
#endif

#if CONTROLS_DESKTOP
namespace {

constexpr COLORREF kTooltipFill = 0xE6FFFF;

HFONT TooltipFont() { return CreateLibraryFont(11, u"Arial", 0); }

bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

void HideTooltip(Button* b)
{
    if (b->tooltipWindow) {
        DestroyWindow(b->tooltipWindow);
        b->tooltipWindow = nullptr;
    }
}

}

void ButtonOnHoverStart(Button* b)
{
    if (!b->enabled || (b->state != 0 && b->state != 1))
        return;
    if (b->state != 1) {
        b->state = 1;
        ButtonRepaint(b);
    }
    SetTimer(b->window, reinterpret_cast<UINT_PTR>(b), 10, ButtonHoverTimerProc);
}

namespace {

// The pointer is on the button itself (or its own tooltip), in a window that
// takes input: not behind a dialog, nor under a modal one's disabled owner.
bool Reachable(Button* b, POINT screen)
{
    if (!b->enabled || !IsWindowEnabled(GetAncestor(b->window, GA_ROOT)))
        return false;
    HWND under = WindowFromPoint(screen);
    return under == b->window || (under && under == b->tooltipWindow);
}

bool PointerOver(Button* b)
{
    if (!b->window)
        return false;
    POINT p {};
    GetCursorPos(&p);
    if (!Reachable(b, p))
        return false;
    ScreenToClient(b->window, &p);
    return p.x >= 0 && p.y >= 0 && p.x < b->width && p.y < b->height;
}

}

void ButtonHoverTimerProc(HWND window, UINT, UINT_PTR id, DWORD time)
{
    auto* b = reinterpret_cast<Button*>(id);
    if (!b || b->window != window)
        return;
    POINT p {};
    GetCursorPos(&p);
    if (!Reachable(b, p)) {
        b->tooltipState = -1;
        b->tooltipRect = { };
        ButtonEndHover(b);
        return;
    }
    ScreenToClient(window, &p);
    if (!Inside(b->tooltipRect, p)) {
        HideTooltip(b);
        b->tooltipRect = { p.x - 5, p.y - 5, p.x + 5, p.y + 5 };
        b->tooltipState = static_cast<std::int32_t>(time);
    } else if (b->explanation && !b->pressedOnce && static_cast<DWORD>(b->tooltipState) + 1000 < time
        && !b->tooltipWindow) {
        b->pressedOnce = 1;
        PopupExplainShow(b);
    }
    if (p.x < 0 || p.y < 0 || p.x >= b->width || p.y >= b->height) {
        b->tooltipState = -1;
        b->tooltipRect = { };
        ButtonEndHover(b);
    }
}

void ButtonEndHover(Button* b)
{
    HideTooltip(b);
    b->pressedOnce = 0;
    if (b->window)
        KillTimer(b->window, reinterpret_cast<UINT_PTR>(b));
    if (b->enabled && b->state != 0) {
        b->state = 0;
        ButtonRepaint(b);
    }
}

void PopupExplainShow(Button* b)
{
    if (!g_buttonTooltipsAllowed || !b->explanation)
        return;
    static bool registered = false;
    if (!registered) {
        registered = true;
        WNDCLASSW wc {};
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.cbWndExtra = 4;
        wc.lpfnWndProc = PopupExplainWndProc;
        wc.hInstance = GetAppInstance();
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = u"PopupExplain";
        RegisterClassW(&wc);
    }
    HDC screen = GetDC(nullptr);
    HFONT font = TooltipFont();
    HGDIOBJ old = SelectObject(screen, font);
    SIZE extent {};
    GetTextExtentPoint32W(screen, b->explanation, static_cast<int>(platform::wlen(b->explanation)), &extent);
    SelectObject(screen, old);
    DeleteObject(font);
    ReleaseDC(nullptr, screen);
    POINT p {};
    GetCursorPos(&p);
    int width = extent.cx + 10, height = extent.cy + 4;
    int x = p.x - width, y = p.y - extent.cy - 4;
    if (x < 0)
        x = p.x;
    if (y < 0)
        y = p.y;
    b->tooltipWindow = CreateWindowExW(WS_EX_TOPMOST, u"PopupExplain", u"", WS_POPUP, x, y, width, height,
        GetMainWindow(), reinterpret_cast<HMENU>(b), GetAppInstance(), nullptr);
    if (!b->tooltipWindow)
        return;
    SetWindowLongW(b->tooltipWindow, GWL_USERDATA, static_cast<LONG_PTR>(reinterpret_cast<std::intptr_t>(b)));
    ShowWindow(b->tooltipWindow, SW_SHOWNOACTIVATE);
}

void PopupExplainRender(HWND window, HDC dc)
{
    auto* b = RecordFromUserData<Button>(window);
    RECT r {};
    GetClientRect(window, &r);
    HBRUSH fill = CreateSolidBrush(kTooltipFill);
    FillRect(dc, &r, fill);
    DeleteObject(fill);
    if (b && b->explanation) {
        HFONT font = TooltipFont();
        HGDIOBJ old = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, kNavy);
        TextOutW(dc, 5, 2, b->explanation, static_cast<int>(platform::wlen(b->explanation)));
        SelectObject(dc, old);
        DeleteObject(font);
    }
    PatBlt(dc, 0, 0, r.right, 1, BLACKNESS);
    PatBlt(dc, 0, r.bottom - 1, r.right, 1, BLACKNESS);
    PatBlt(dc, 0, 0, 1, r.bottom, BLACKNESS);
    PatBlt(dc, r.right - 1, 0, 1, r.bottom, BLACKNESS);
}

LRESULT PopupExplainWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        PopupExplainRender(window, dc);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_PRINTCLIENT:
        PopupExplainRender(window, reinterpret_cast<HDC>(wparam));
        return 0;
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}
#endif

#if CONTROLS_HANZI
void ButtonHoldPressed(Button* b, int n)
{
    if (n == 0) {
        b->enabled = 1;
        b->held = 0;
        b->state = 0;
    } else {
        b->held = 1;
        b->state = 2;
        if (n > 0)
            SetTimer(b->window, reinterpret_cast<UINT_PTR>(b) + kButtonHoldTimer, static_cast<UINT>(n),
                ButtonHoldTimerProc);
    }
    ButtonRepaint(b);
}

void ButtonHoldTimerProc(HWND window, UINT, UINT_PTR id, DWORD)
{
    auto* b = RecordFromId<Button>(window);
    if (!b)
        return;
    b->held = 0;
    b->enabled = 1;
    b->state = 0;
    KillTimer(window, id);
    ButtonRepaint(b);
}
#endif

LRESULT ButtonWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    auto* b = RecordFromId<Button>(window);
    if (!b || b->window != window)
        return DefWindowProcW(window, message, wparam, lparam);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        Render(b);
        BitBlt(dc, 0, 0, b->width, b->height, b->memoryDC, 0, 0, SRCCOPY);
        EndPaint(window, &ps);
        return 0;
    }
#if !CONTROLS_DESKTOP
    case WM_SETFOCUS:
        if (b->enabled) {
            b->focused = 1;
            ButtonRepaint(b);
        } else {
            SetFocus(b->next);
        }
        return 0;
    case WM_KILLFOCUS:
        b->focused = 0;
        ButtonRepaint(b);
        return 0;
    case WM_KEYDOWN:
        if (wparam == VK_RETURN) {
            if (b->state != 2) {
                b->state = 2;
                ButtonRepaint(b);
                Sleep(150);
                b->state = 0;
                ButtonRepaint(b);
            }
            if (b->releaseCallback) {
                StopBlinking(b);
                b->releaseCallback();
            }
        }
        return 0;
    case WM_MOUSEMOVE: {
        int x = static_cast<short>(LOWORD(lparam)), y = static_cast<short>(HIWORD(lparam));
        if (x < 0 || y < 0 || x >= b->width || y >= b->height) {
            b->state = 1;
            ButtonRepaint(b);
            ReleaseCapture();
        }
        return 0;
    }
    case WM_RBUTTONUP:
        SetFocus(window);
        break;
#else
    case WM_KEYDOWN:
        if (wparam == VK_RETURN && b->enabled)
            Release(b);
        return 0;
    case WM_MOUSEMOVE:
        ButtonOnHoverStart(b);
        return 0;
#endif
    case WM_LBUTTONDOWN:
        PointerDown(b);
        return 0;
    case WM_LBUTTONUP:
        PointerUp(b);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}
