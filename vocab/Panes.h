// What the exercise, review and options windows share: the pop-up over the
// main window, panes that paint by copying a memory bitmap, the ruled
// background and a font held for the length of a drawing step.
#pragma once

#include "controls/Library.h"

struct MemoryPane {
    HWND window { nullptr };
    HDC memoryDC { nullptr };
    HBITMAP bitmap { nullptr };
    int width { 0 }, height { 0 };
};

// Registers the class with the cursor; the procedure of a pane may be PaneWndProc.
void RegisterPaneClass(const WCHAR* name, WNDPROC procedure, LPCWSTR cursor, UINT style = 0);
// A pop-up with the main window's screen rectangle, owned by owner; its size in *width, *height.
HWND CreatePopupOverMainWindow(const WCHAR* class_name, HWND owner, DWORD style, int* width, int* height);
// A child window and its memory bitmap; the pane's address is the window's user data.
bool MemoryPaneCreate(MemoryPane& pane, const WCHAR* class_name, HWND parent, int x, int y, int width, int height,
    DWORD style = WS_CHILD | WS_VISIBLE);
void MemoryPaneDestroy(MemoryPane& pane);
void MemoryPaneInvalidate(MemoryPane& pane);
// A pane's window procedure: WM_PAINT copies the bitmap, the pointer is left alone.
LRESULT PaneWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// WM_PAINT of a window with the active ruled background; the top is made even
// so that the lines stay on even rows; with a label (11 px, class 2) at x, y.
void PaintRuledWindow(HWND window, const WCHAR* label = nullptr, int x = 0, int y = 0);

void DrawTextAt(HDC dc, int x, int y, const WCHAR* text, COLORREF colour);

// One line of texts, each at its own x. The faces stand in for the device's
// and may be wider: where a part would run into the next one or past the
// room, the whole line steps down a pixel at a time (to 8 px at the least).
struct LinePart {
    int x;
    const WCHAR* text;
    COLORREF colour;
};
inline constexpr int kMaxLineParts = 2;
int FittedLinePx(HDC dc, const WCHAR* face, int px, int bold, const LinePart* parts, int count, int room);
// Draws the line at y in the fitted size; returns that size.
int DrawFittedLine(HDC dc, int y, const WCHAR* face, int px, int bold, const LinePart* parts, int count, int room);

// A font selected into a dc until the end of the scope.
class ScopedFont {
public:
    ScopedFont(HDC dc, int px, const WCHAR* face, int bold, BYTE charset = 0);
    ~ScopedFont();
    ScopedFont(const ScopedFont&) = delete;
    ScopedFont& operator=(const ScopedFont&) = delete;

private:
    HDC m_dc;
    HFONT m_font;
    HGDIOBJ m_old;
};

// The windows' buttons: 11 px, no press callback, tag -1, no extra width.
struct Button;
Button* MakeWindowButton(HWND parent, int x, int y, const WCHAR* caption, void (*release)(),
    const WCHAR* explanation);
void DestroyWindowButton(Button*& button);
// A control record made with new: its destroy function, then the record.
template<class Record>
void DestroyRecord(Record*& record, void (*destroy)(Record*))
{
    if (!record)
        return;
    destroy(record);
    delete record;
    record = nullptr;
}

// The face and character set of the Chinese fonts: 0 Simplified, 1 Traditional.
const WCHAR* ChineseFace(int character_set);
BYTE ChineseCharset(int character_set);
