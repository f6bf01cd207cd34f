#include "controls/MyMessageBox.h"

#include "controls/Button.h"
#include "controls/CaptionBar.h"
#include "controls/CheckBox.h"

#include "platform/core/threads.h"
#include "platform/core/wtext.h"
#include "platform/imaging/resources.h"
#include "platform/user/MessageBox.h"

#include <algorithm>
#include <vector>

namespace {

// The result while the box waits for its answer.
constexpr int kWaiting = -1;

struct MessageBoxState {
    bool open;
    int result;
    HWND owner;
    int kind;
    int checkFlag;
    WCHAR* text;
    HWND window;
    int width, height, textHeight;
    int lines; // desktop build
    CaptionBar* captionBar;
    Button* first;
    Button* second;
#if !CONTROLS_DESKTOP
    CheckBox* checkBox;
#endif
    int ticked;
    // The program's other windows, disabled while the box is open.
    std::vector<HWND> disabled;
};

MessageBoxState g_box;

int RoundUpEven(int v) { return v + (v & 1); }

#if CONTROLS_DESKTOP
constexpr int kTextPx = 12;
#else
constexpr int kTextPx = 11;
#endif

void PaintBox(HWND window, HDC dc)
{
    DrawRuledBackground(dc, 2, 20, g_box.width - 2, g_box.height - 22, 1);
    if (g_box.captionBar)
        CaptionBarPaint(g_box.captionBar, dc);
    DrawWindowFrame3D(window, dc, 0);
#if !CONTROLS_DESKTOP
    if (HMODULE pictures = GetModuleHandleW(u"picmain.dll")) {
        HBITMAP icon = LoadBitmapW(pictures, MAKEINTRESOURCEW(g_box.kind == kMessageBoxQuestion ? 13465 : 13466));
        if (icon) {
            HDC memory = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(memory, icon);
            BitBlt(dc, 12, 30, 32, 32, memory, 0, 0, SRCCOPY);
            SelectObject(memory, old);
            DeleteDC(memory);
            DeleteObject(icon);
        }
    }
#endif
    HFONT font = CreateLibraryFont(kTextPx, u"Tahoma", 1);
    HGDIOBJ old = SelectObject(dc, font);
    SetTextColor(dc, kNavy);
    SetBkMode(dc, TRANSPARENT);
#if CONTROLS_DESKTOP
    RECT r { 70, 36, g_box.width + 110, g_box.lines * 15 + 36 };
#else
    RECT r { 54, 26, 190, 1000 };
#endif
    DrawTextW(dc, g_box.text, -1, &r, DT_WORDBREAK);
    SelectObject(dc, old);
    DeleteObject(font);
}

void Measure(HWND window)
{
    HDC screen = GetDC(window);
    HFONT font = CreateLibraryFont(kTextPx, u"Tahoma", 1);
    HGDIOBJ old = SelectObject(screen, font);
#if CONTROLS_DESKTOP
    int widest = 0;
    g_box.lines = 1;
    const WCHAR* start = g_box.text;
    for (const WCHAR* p = g_box.text;; ++p)
        if (*p == u'\n' || *p == 0) {
            widest = std::max(widest, TextWidth(screen, start, static_cast<int>(p - start)));
            if (*p == 0)
                break;
            ++g_box.lines;
            start = p + 1;
        }
    TEXTMETRICW tm {};
    GetTextMetricsW(screen, &tm);
    g_box.width = std::max(widest + 110, 260);
    g_box.height = RoundUpEven((g_box.lines - 1) * tm.tmHeight + 104);
#else
    RECT r { 0, 0, 120, 0 };
    DrawTextW(screen, g_box.text, -1, &r, DT_CALCRECT | DT_WORDBREAK);
    g_box.textHeight = r.bottom;
    g_box.width = 210;
    g_box.height = g_box.textHeight + 62;
#endif
    SelectObject(screen, old);
    DeleteObject(font);
    ReleaseDC(window, screen);
}

#if !CONTROLS_DESKTOP
constexpr const WCHAR* kCheckCaption = u"Do not show this warning again.";

// The check box stands at x 70, or further left where its caption would pass
// the frame at that place (a caption of the box's width cannot).
int CheckX()
{
    HDC screen = GetDC(g_box.window);
    HFONT font = CreateLibraryFont(12, u"Arial", 0);
    HGDIOBJ old = SelectObject(screen, font);
    int width = TextWidth(screen, kCheckCaption) + 22;
    SelectObject(screen, old);
    DeleteObject(font);
    ReleaseDC(g_box.window, screen);
    return std::max(4, std::min(70, g_box.width - 4 - width));
}
#endif

Button* MakeButton(const WCHAR* caption, int x, int y, ButtonCallback release)
{
    auto* b = new Button;
#if CONTROLS_DESKTOP
    return ButtonCreate(b, g_box.window, x, y, caption, kTextPx, nullptr, release, nullptr, -1);
#else
    return ButtonCreate(b, g_box.window, x, y, caption, kTextPx, nullptr, release, nullptr, -1, 0);
#endif
}

#if !CONTROLS_DESKTOP
void Neighbours(Button* b, HWND next, HWND previous)
{
    if (b)
        ButtonSetNeighbours(b, next, previous);
}
#endif

}

HWND MyMessageBoxWindow() { return g_box.open ? g_box.window : nullptr; }
const WCHAR* MyMessageBoxText() { return g_box.open ? g_box.text : nullptr; }
bool MyMessageBoxAnswered() { return g_box.open && g_box.result != kWaiting; }

void MyMessageBoxOnYes() { g_box.result = kAnswerYes; }
void MyMessageBoxOnNo() { g_box.result = kAnswerNo; }

#if !CONTROLS_DESKTOP
void MyMessageBoxOnCheck(int, int checked) { g_box.ticked = checked; }
#endif

#if CONTROLS_DESKTOP
int MyMessageBoxShow(HWND owner, const WCHAR* text, int type)
{
    const int option_slot = -1;
#else
int MyMessageBoxShow(HWND owner, const WCHAR* text, int type, int option_slot)
{
#if CONTROLS_HANZI
    if (GetOption(option_slot) == 1)
        return kAnswerYes;
#endif
#endif
    // The box's state is one set of globals: a box asked for from a timer or
    // another window while one is open is refused instead of overwriting it.
    if (!owner || g_box.open)
        return kAnswerRefused;
    PlayUiSound(kSoundMessageBox);
    EnableWindow(owner, FALSE);
    g_box = MessageBoxState {};
    g_box.open = true;
    g_box.result = kWaiting;
    g_box.owner = owner;
    g_box.kind = type % kMessageBoxWithCheck;
#if !CONTROLS_DESKTOP
    g_box.checkFlag = type / kMessageBoxWithCheck;
#endif
    g_box.text = CopyText(text ? text : u"");

    RegisterControlClass(GetAppInstance(), u"MyMessageBox", MyMessageBoxWndProc, CS_HREDRAW | CS_VREDRAW);
    g_box.window = CreateWindowExW(0, u"MyMessageBox", u"", WS_POPUP, 0, 0, 0, 0, owner, nullptr, GetAppInstance(),
        nullptr);
    if (!g_box.window) {
        MyMessageBoxClose();
        return kAnswerRefused;
    }
    Measure(g_box.window);
    g_box.captionBar = CaptionBarCreate(new CaptionBar, g_box.window, g_box.width, 20, kProductName, 0);

#if CONTROLS_DESKTOP
    int button_y = g_box.height - 32;
#else
    int extra = 0;
    if (g_box.checkFlag) {
        g_box.ticked = 0;
        g_box.checkBox = CheckBoxCreate(new CheckBox, g_box.window, nullptr, kCheckCaption, CheckX(),
            RoundUpEven(g_box.textHeight + 34), -1, 0, 0, MyMessageBoxOnCheck, 0);
        extra = 24;
    }
    g_box.height += extra;
    int button_y = RoundUpEven(g_box.height) - 31;
#endif
    if (g_box.kind == kMessageBoxQuestion) {
        g_box.first = MakeButton(u" Yes ", g_box.width / 2 - 60, button_y, MyMessageBoxOnYes);
        g_box.second = MakeButton(u" No ", g_box.width / 2 + 10, button_y, MyMessageBoxOnNo);
    } else {
        g_box.first = MakeButton(u" OK ", (g_box.width - 50) / 2, button_y, MyMessageBoxOnYes);
    }
    ButtonSetFocus(g_box.first);
#if CONTROLS_DESKTOP
    g_box.height |= 1;
#else
    g_box.height += extra;
#endif

    RECT o {};
    GetWindowRect(owner, &o);
    int x = o.left + (o.right - o.left - g_box.width) / 2;
    int y = o.top + (o.bottom - o.top - g_box.height) / 2;
    MoveWindow(g_box.window, x, y, g_box.width, g_box.height, FALSE);
    // Every window of the program waits for the answer, not the owner alone.
    g_box.disabled = platform::disable_thread_windows(g_box.window);
    ShowWindow(g_box.window, SW_SHOW);

#if !CONTROLS_DESKTOP
    HWND yes = ButtonGetWindow(g_box.first), no = ButtonGetWindow(g_box.second);
    HWND check = g_box.checkBox ? CheckBoxGetWindow(g_box.checkBox) : nullptr;
    if (g_box.kind == kMessageBoxQuestion && !check) {
        Neighbours(g_box.first, no, no);
        Neighbours(g_box.second, yes, yes);
    } else if (g_box.kind == kMessageBoxQuestion) {
        Neighbours(g_box.first, no, check);
        Neighbours(g_box.second, check, yes);
        CheckBoxSetNeighbours(g_box.checkBox, yes, no);
    } else if (check) {
        Neighbours(g_box.first, check, check);
        CheckBoxSetNeighbours(g_box.checkBox, yes, yes);
    }
#endif

    UpdateWindow(g_box.window);
    ShowWindow(g_box.window, SW_SHOW);
    while (g_box.result == kWaiting) {
        Sleep(10);
        PumpMessages();
        // A box whose window went away (its owner destroyed) has no answer to
        // wait for, nor has one of a program that is ending.
        if (g_box.result == kWaiting && (!IsWindow(g_box.window) || QuitRequested()))
            g_box.result = kAnswerClosed;
    }
    int result = g_box.result;
    int ticked = g_box.ticked;
    MyMessageBoxClose();
    if (ticked) {
        // Without a slot there is nothing to remember the tick in.
        if (option_slot != -1)
            SetOption(option_slot, 1);
        result += kAnswerTicked;
    }
    return result;
}

void MyMessageBoxClose()
{
    if (!g_box.open)
        return;
    platform::enable_windows(g_box.disabled);
    if (g_box.owner)
        EnableWindow(g_box.owner, TRUE);
    if (g_box.window && IsWindow(g_box.window))
        ShowWindow(g_box.window, SW_HIDE);
    if (g_box.captionBar) {
        CaptionBarDestroy(g_box.captionBar);
        delete g_box.captionBar;
    }
    for (Button* b : { g_box.first, g_box.second })
        if (b) {
            ButtonDestroy(b);
            delete b;
        }
#if !CONTROLS_DESKTOP
    if (g_box.checkBox) {
        CheckBoxDestroy(g_box.checkBox);
        delete g_box.checkBox;
    }
#endif
    if (g_box.window && IsWindow(g_box.window))
        DestroyWindow(g_box.window);
    FreeText(g_box.text);
    g_box = MessageBoxState {};
}

LRESULT MyMessageBoxWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (window != g_box.window || !g_box.open)
        return DefWindowProcW(window, message, wparam, lparam);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        PaintBox(window, dc);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (g_box.captionBar)
            CaptionBarOnMouseMove(g_box.captionBar, lparam);
        return 0;
    case WM_LBUTTONDOWN:
        if (g_box.captionBar)
            CaptionBarOnMouseDown(g_box.captionBar, lparam);
        return 0;
    case WM_LBUTTONUP:
        if (g_box.captionBar && CaptionBarOnMouseUp(g_box.captionBar, lparam))
            g_box.result = kAnswerClosed;
        return 0;
    case WM_KEYDOWN:
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}
