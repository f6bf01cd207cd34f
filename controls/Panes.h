// What the trainers' own windows share besides the controls: pop-up windows
// over the main window, panes that paint by copying a memory bitmap, the ruled
// background with a title, lines of texts fitted to their room, feedback lines
// with their autoprogress timer, fonts held for a drawing step, and the faces
// of the Chinese fonts.
#pragma once

#include "controls/Library.h"

#if !CONTROLS_DESKTOP

// Registers the class once: a second call keeps the first procedure.
void RegisterPaneClass(const WCHAR* name, WNDPROC procedure, LPCWSTR cursor = IDC_ARROW, UINT style = 0);
// A pop-up window at the main window's screen rectangle, owned by owner (the
// main window when null), of a class registered here with the redraw styles
// and the arrow cursor; its size in *width and *height when asked.
HWND CreatePopupOverMainWindow(const WCHAR* class_name, WNDPROC procedure, DWORD style = WS_POPUP | WS_SYSMENU,
    HWND owner = nullptr, int* width = nullptr, int* height = nullptr);
// A child window (WS_CHILD | WS_VISIBLE) of a class registered here with the
// redraw styles and the cursor.
HWND CreateChildWindow(const WCHAR* class_name, WNDPROC procedure, HWND parent, int x, int y, int width, int height,
    LPCWSTR cursor = IDC_ARROW);
// BeginPaint with the active ruled background over what is to be painted, its
// top made even so that the rules stay on even rows, and the visible children
// left out (unless the window draws inside one, such as a framed box).
HDC BeginRuledPaint(HWND window, PAINTSTRUCT& ps, bool leave_children_out = true);
// WM_PAINT of a window with nothing more than that and the title (11 px,
// class 2) at (13, 6) if any.
LRESULT PaintRuledWindow(HWND window, const WCHAR* title = nullptr);
// WM_PAINT of an About window: its description word-wrapped inside its framed
// box and the version line under it.
LRESULT PaintAboutWindow(HWND window, const WCHAR* text, int length, const WCHAR* version);

// A child window and the memory bitmap it shows.
struct MemoryPane {
    HWND window { nullptr };
    HDC memoryDC { nullptr };
    HBITMAP bitmap { nullptr };
    int width { 0 }, height { 0 };
};
// The bitmap (white, transparent text) and the window of a registered class;
// the pane's address is the window's user data.
bool MemoryPaneCreate(MemoryPane& pane, const WCHAR* class_name, HWND parent, int x, int y, int width, int height,
    DWORD style = WS_CHILD | WS_VISIBLE);
void MemoryPaneDestroy(MemoryPane& pane);
void MemoryPaneInvalidate(const MemoryPane& pane);
// The start of a drawing into the pane's bitmap: cleared to a bevelled box
// (corners as ClearAndDrawBevel), text drawn transparent. Null when the pane
// has no bitmap: nothing to draw.
HDC MemoryPaneBeginDrawing(const MemoryPane& pane, int width, int height, int corner_set = 1);
// A text word-wrapped inside r in a font of its own and a colour.
void DrawWrappedText(HDC dc, int px, const WCHAR* face, int bold, COLORREF colour, RECT r, const WCHAR* text);
// A pane's window procedure: WM_PAINT copies the bitmap (a child, such as a
// full-text note, stays above it), kPaneDrawn paints it again; the rest goes
// to the default procedure.
LRESULT PaneWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// Posted to a pane by a thread that drew into its bitmap, which may not touch
// the window itself.
inline constexpr UINT kPaneDrawn = WM_APP + 0x50;

// One text of a line: at (x, y) of the line, in its colour; a null text is left out.
struct LinePart {
    const WCHAR* text;
    COLORREF colour;
    int x, y;
};
// The room part i has on its row: up to 2 pixels before the next part to its
// right, or to room.
int LinePartRoom(const LinePart* parts, int count, int i, int room);
// The size, from px down a pixel at a time (to 8 px at the least), at which
// every part ends within its room: the faces stand in for the device's and
// may be wider, and a line's parts never run into each other.
int FittedLinePx(HDC dc, const WCHAR* face, int px, int bold, const LinePart* parts, int count, int room);
// The parts drawn in the fitted size, transparent; the size is returned.
int DrawFittedLine(HDC dc, const WCHAR* face, int px, int bold, const LinePart* parts, int count, int room);
// A text at (x, y) in the dc's font and colour; DrawTextAt sets the colour
// and a transparent background first.
void DrawPlainText(HDC dc, int x, int y, const WCHAR* text);
void DrawTextAt(HDC dc, int x, int y, const WCHAR* text, COLORREF colour);

// An exercise's feedback line: a pane showing the line's texts that moves its
// exercise on (next) when the autoprogress timer fires.
inline constexpr UINT kAutoprogressMs = 1500;
struct FeedbackLine {
    MemoryPane pane;
    void (*next)() { nullptr };
};
bool FeedbackLineCreate(FeedbackLine& line, const WCHAR* class_name, HWND parent, int x, int y, int width, int height,
    void (*next)(), LPCWSTR cursor = IDC_ARROW);
// The ruled background and the parts in bold Tahoma fitted to the line; with
// autoprogress the timer is set that calls next.
void FeedbackLineShow(FeedbackLine& line, int px, const LinePart* parts, int count, bool autoprogress = false);
void FeedbackLineStopAutoprogress(FeedbackLine& line);
void FeedbackLineDestroy(FeedbackLine& line);

// A font selected into a dc until the end of the scope.
class ScopedFont {
public:
    ScopedFont(HDC dc, int px, const WCHAR* face, int bold, BYTE charset = 0, int underline = 0);
    ~ScopedFont();
    ScopedFont(const ScopedFont&) = delete;
    ScopedFont& operator=(const ScopedFont&) = delete;

private:
    HDC m_dc;
    HFONT m_font;
    HGDIOBJ m_old;
};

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
// The windows' buttons: 11 px, no press callback, tag -1, no extra width.
struct Button;
Button* MakeWindowButton(HWND parent, int x, int y, const WCHAR* caption, void (*release)(), const WCHAR* explanation);
void DestroyWindowButton(Button*& button);

// The main windows' statistics panel: "Learning List:", "Total:", "Completed:"
// and "Incomplete:" with their "%d words" (smaller where a count of many digits
// would run past the panel); only the labels while total is -1.
void DrawWordStatistics(HDC dc, int width, int height, int learning, int total, int completed);
// A main window's class: the redraw styles, a white background, no cursor.
ATOM RegisterMainClass(HINSTANCE instance, const WCHAR* name, WNDPROC procedure);
// The program's menu bar from its menu-bar resource; null without one.
HWND CreateProgramMenuBar(HWND window, UINT resource);
// The main window ends where its menu bar begins; a work area that already
// leaves the bar out needs no change.
void FitAboveMenuBar(HWND window, HWND menu_bar);

// The face and character set of the Chinese fonts: 0 Simplified, 1 Traditional.
const WCHAR* ChineseFace(int character_set);
BYTE ChineseCharset(int character_set);

#endif
