// What every control shares: the program folder, interface sounds, the
// drawing helpers, fonts and the message pump.
#pragma once

#include "controls/Build.h"
#include "controls/Host.h"

#include "platform/core/modules.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/user/user.h"

// Colours (COLORREF, 0x00BBGGRR).
inline constexpr COLORREF kNavy = 0x800000; // captions and labels, frame titles
inline constexpr COLORREF kBlue = 0xc00000; // pressed or highlighted text, active borders
inline constexpr COLORREF kBrightBlue = 0xff0000; // blinking caption, edit text
inline constexpr COLORREF kGrey = 0xc0c0c0; // disabled text, shadows, active list borders
inline constexpr COLORREF kLightGrey = 0xdcdcdc; // rules of an active background, disabled labels, inactive borders
inline constexpr COLORREF kDisabledCaption = 0xe1e1e1;
inline constexpr COLORREF kInactiveCaption = 0xebebeb; // also an inactive check box
inline constexpr COLORREF kInactiveRule = 0xf0f0f0; // rules of an inactive background
inline constexpr COLORREF kInactiveFrame = 0xe4e4e4;
inline constexpr COLORREF kDarkGrey = 0x808080; // the character trainer's frames, grey texts of both trainers
inline constexpr COLORREF kDarkRed = 0x0000c0; // a wrong answer
inline constexpr COLORREF kWhite = 0xffffff;
inline constexpr COLORREF kMaroon = 0x000080; // the character trainer's strokes, their numbers and labels
inline constexpr COLORREF kNumberRed = 0x0000a8; // a stroke's number where its stroke begins
inline constexpr COLORREF kFadedGrey = 0xe6e6e6; // a grid's cells and texts once answered, a grey drop-down box
inline constexpr COLORREF kMidGrey = 0xa5a5a5; // the grid searches' labels
inline constexpr COLORREF kClueBlue = 0xa50000; // the grid searches' clue
inline constexpr COLORREF kPaleGrey = 0xdedede; // light edges of cells and boxes
inline constexpr COLORREF kSilver = 0xc6c6c6; // guides of the stroke practice, a disabled radio button

// Library sound numbers.
inline constexpr int kSoundMessageBox = 0;
inline constexpr int kSoundPressed = 2;
inline constexpr int kSoundReleased = 6;

// Every control family of this build registered, once at start after the
// bitmap library is loaded; the window only lends a device context.
void RegisterLibraryControls(HWND host, HMODULE library);

void InitProgramFolder();
const WCHAR* GetProgramFolder();
void PlayUiSound(int n);

// White with a grey rule on every second row, the first rule phase rows down.
void DrawRuledBackground(HDC dc, int x, int y, int width, int height, int active, int phase = 0);
void DrawWindowFrame3D(HWND window, HDC dc, int inactive);
void DrawLabel(HDC dc, int x, int y, const WCHAR* text, int px, int font_class, int enabled);
// Runs what is queued. The program's quit request is left for the loop that
// ends the program (a nested pump that took it would keep the program alive
// with no window); QuitRequested tells a waiting loop to give up.
void PumpMessages();
bool QuitRequested();

#if !CONTROLS_DESKTOP
void LoadBevelCornerBitmaps(HWND window, HMODULE library);
void DrawBevel(HDC dc, int width, int height, int corner_set);
void ClearAndDrawBevel(HDC dc, int width, int height, int corner_set);
void DrawBevelAt(HDC dc, int x, int y, int width, int height, int corner_set);
void ClearAndDrawBevelAt(HDC dc, int x, int y, int width, int height, int corner_set);
// The dc's selected font measures; the text is cut in place.
int FitTextToWidth(HDC dc, int width, WCHAR* text);
#endif

// A font of a negative pixel height (character height), anti-aliased.
HFONT CreateLibraryFont(int px, const WCHAR* face, int bold, BYTE charset = 0, int underline = 0);
// A box of width x height at (0, 0) outlined by a 1-pixel pen of border and
// filled by the stock brush (HOLLOW_BRUSH leaves what is inside).
void DrawOutlinedBox(HDC dc, int width, int height, COLORREF border, int stock_brush);
// A bitmap of the library module; null when the module or the bitmap is missing.
HBITMAP LoadLibraryBitmap(HMODULE library, int id);
// A memory DC compatible with the window's DC holding the bitmap; null without a bitmap.
HDC MakeSharedDC(HWND window, HBITMAP bitmap);
// Registers a class with the arrow cursor, no icon, no brush and no menu.
void RegisterControlClass(HINSTANCE instance, const WCHAR* name, WNDPROC procedure, UINT style = 0);
// Leaves the visible child windows out of a paint DC, so a frame painted
// after its children never covers them.
void ExcludeChildren(HWND window, HDC dc);
// Text width in the dc's font.
int TextWidth(HDC dc, const WCHAR* text, int length = -1);
// A heap copy of a text (null for null); freed with FreeText.
WCHAR* CopyText(const WCHAR* text);
void FreeText(WCHAR*& text);
// A window's user-data value or identifier as the record pointer.
template<class Record>
Record* RecordFromUserData(HWND window) { return reinterpret_cast<Record*>(GetWindowLongW(window, GWL_USERDATA)); }
template<class Record>
Record* RecordFromId(HWND window) { return reinterpret_cast<Record*>(GetWindowLongW(window, GWL_ID)); }
// The procedure of a control that only paints: Render(record, dc) on
// WM_PAINT once its record is in the user data, the rest to the default.
template<class Record, void (*Render)(Record*, HDC)>
LRESULT PaintingWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    auto* r = RecordFromUserData<Record>(window);
    if (r && message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        Render(r, dc);
        EndPaint(window, &ps);
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}
// A control just created: its record in the user data, placed, painted and shown.
template<class Record>
Record* ShowCreatedControl(Record* r, int x, int y)
{
    if (!r->window)
        return r;
    SetWindowLongW(r->window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(r));
    MoveWindow(r->window, x, y, r->width, r->height, FALSE);
    UpdateWindow(r->window);
    ShowWindow(r->window, SW_SHOW);
    return r;
}
// The window of a record and its drawing surface gone, the handles cleared.
template<class Record>
void DestroySurfaceWindow(Record* r)
{
    if (r->window)
        DestroyWindow(r->window);
    if (r->memoryDC)
        DeleteDC(r->memoryDC);
    if (r->bitmap)
        DeleteObject(r->bitmap);
    r->window = nullptr;
    r->memoryDC = nullptr;
    r->bitmap = nullptr;
}
