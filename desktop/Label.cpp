/*
 * Registers the label's window class, whose procedure paints by copying the record's memory bitmap
 * and leaves other messages to the default.
 */
#include "desktop/Label.h"

void LabelRegister()
{
    WNDCLASSW wc {};
    wc.lpfnWndProc = LabelWndProc;
    wc.cbClsExtra = 4;
    wc.cbWndExtra = 4;
    wc.hInstance = GetAppInstance();
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = u"LabelClassWndClass";
    RegisterClassW(&wc);
}

LRESULT LabelWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        // Without a record or bitmap nothing is drawn, but EndPaint still validates the window, or
        // WM_PAINT would keep coming.
        if (auto* label = RecordFromUserData<Label>(window); label && label->memoryDC)
            BitBlt(dc, 0, 0, label->width, label->height, label->memoryDC, 0, 0, SRCCOPY);
        EndPaint(window, &ps);
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}
