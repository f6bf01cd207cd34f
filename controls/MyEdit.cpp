#include "controls/MyEdit.h"

#include "platform/user/controls/edit.h"

namespace {

HINSTANCE g_editInstance;

}

void MyEditRegister(HINSTANCE instance)
{
    g_editInstance = instance;
    RegisterControlClass(instance, u"MyEdit", MyEditFrameProc);
}

LRESULT MyEditFrameProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    auto* e = RecordFromId<MyEdit>(window);
    if (!e || e->frame != window)
        return DefWindowProcW(window, message, wparam, lparam);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        DrawOutlinedBox(dc, e->width, e->height, e->active ? kGrey : kLightGrey, WHITE_BRUSH);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_CTLCOLOREDIT:
        SetTextColor(reinterpret_cast<HDC>(wparam), e->textColour);
        return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
    case WM_COMMAND: {
        UINT code = HIWORD(wparam);
#if !CONTROLS_DESKTOP
        if (code == EN_SETFOCUS) {
            SendMessageW(e->edit, EM_SETSEL, 0, -1);
            SendMessageW(e->edit, EM_SETSEL, static_cast<WPARAM>(-1), -1);
        }
        if (code == EN_SETFOCUS || code == EN_CHANGE) {
#else
        if (code == EN_CHANGE) {
#endif
            e->textLength = GetWindowTextLengthW(e->edit);
            if (e->changeCallback)
                e->changeCallback(&e->textLength);
        }
        return 0;
    }
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

#if !CONTROLS_DESKTOP

MyEdit* MyEditCreate(MyEdit* e, HWND parent, int x, int y, int width, int height, int font_px, DWORD extra_styles,
    int, MyEditChangeCallback change)
{
    *e = MyEdit {};
    e->parent = parent;
    e->width = width;
    e->height = height ? height : font_px + 8;
    e->maxLength = -1;
    e->textColour = kBrightBlue;
    e->active = 1;
    e->frame = CreateWindowExW(0, u"MyEdit", u"", WS_CHILD | WS_VISIBLE, x, y, width, e->height, parent,
        reinterpret_cast<HMENU>(e), g_editInstance, nullptr);
    if (!e->frame)
        return e;
    e->edit = CreateWindowExW(0, u"edit", u"", WS_CHILD | WS_VISIBLE | extra_styles, 1, 2, width - 3, e->height - 4,
        e->frame, reinterpret_cast<HMENU>(e), g_editInstance, nullptr);
    if (e->edit)
        e->previousProcedure = reinterpret_cast<WNDPROC>(
            SetWindowLongW(e->edit, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(MyEditSubclassProc)));
    int px = font_px < 15 ? font_px + 2 : font_px;
#if CONTROLS_HANZI
    e->font = CreateLibraryFont(px, u"simsun", 1, 128);
#else
    e->font = CreateLibraryFont(px, u"MS Song", 1, 134);
#endif
    if (e->edit) {
        SendMessageW(e->edit, WM_SETFONT, reinterpret_cast<WPARAM>(e->font), TRUE);
        SendMessageW(e->edit, EM_SETMARGINS, EC_LEFTMARGIN, 3);
    }
    e->changeCallback = change;
    return e;
}

void MyEditDestroy(MyEdit* e)
{
    if (!e)
        return;
    if (e->font)
        DeleteObject(e->font);
    if (e->edit)
        DestroyWindow(e->edit);
    if (e->frame)
        DestroyWindow(e->frame);
    e->font = nullptr;
    e->edit = e->frame = nullptr;
}

void MyEditSetFocus(MyEdit* e) { SetFocus(e->edit); }
void MyEditSetText(MyEdit* e, const WCHAR* text) { SendMessageW(e->edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)); }

void MyEditSetNeighbours(MyEdit* e, HWND next, HWND previous)
{
    e->next = next;
    e->previous = previous;
}

void MyEditGetText(MyEdit* e, WCHAR* buffer)
{
    if (e->textLength == 0) {
        buffer[0] = 0;
        return;
    }
    GetWindowTextW(e->edit, buffer, e->maxLength == -1 ? 256 : e->maxLength);
}

#if CONTROLS_HANZI
void MyEditSetMaxLength(MyEdit* e, int n) { e->maxLength = n; }
#endif

LRESULT MyEditSubclassProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    auto* e = RecordFromId<MyEdit>(window);
    if (!e || !e->previousProcedure)
        return DefWindowProcW(window, message, wparam, lparam);
    if (message == WM_CHAR && wparam == 13 && e->enterCallback)
        e->enterCallback();
    return CallWindowProcW(e->previousProcedure, window, message, wparam, lparam);
}

#endif
