/*
 * Holds the drawing, text, sound and message helpers that the controls build on. Most drawing
 * helpers work on a DC passed in, create their pens or fonts for the one call and delete them
 * before returning. Two pieces of state are shared: the program folder, filled by
 * InitProgramFolder and read by PlayUiSound, and the bevel corner DCs, filled by
 * LoadBevelCornerBitmaps and read by DrawBevelAt. Both must be set up before their readers give
 * full results.
 */
#include "controls/Library.h"

#include "controls/Bfc.h"

#include "platform/audio/PlaySound.h"
#include "platform/core/files.h"
#include "platform/core/threads.h"
#include "platform/core/wformat.h"
#include "platform/core/wtext.h"
#include "platform/imaging/resources.h"

#include <cstring>

namespace {

// Ends with its backslash, so a relative path can be appended directly.
WCHAR g_programFolder[MAX_PATH];

#if !CONTROLS_DESKTOP
HDC g_bevelCorners[2];

struct BevelLevels {
    int outerTop, outerRight, outerBottom, outerLeft, innerTop, innerRight, innerBottom, innerLeft;
};
// Grey levels used for red, green and blue alike: 153 gives RGB(153, 153, 153).
constexpr BevelLevels kBevel { 153, 228, 249, 143, 180, 225, 242, 198 };
#endif

COLORREF FrameColour(int inactive)
{
    if (inactive)
        return kInactiveFrame;
    return CONTROLS_VOCAB ? kBlue : kDarkGrey;
}

void Line(HDC dc, int x0, int y0, int x1, int y1)
{
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

}

// The caller owns the returned font and deletes it once no DC holds it. A null face leaves the
// choice to the font mapper.
HFONT CreateLibraryFont(int px, const WCHAR* face, int bold, BYTE charset, int underline)
{
    LOGFONTW f {};
    f.lfHeight = -px;
    f.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    f.lfUnderline = static_cast<BYTE>(underline);
    f.lfCharSet = charset;
    f.lfQuality = ANTIALIASED_QUALITY;
    if (face)
        platform::wcopy(f.lfFaceName, LF_FACESIZE, face);
    return CreateFontIndirectW(&f);
}

void DrawOutlinedBox(HDC dc, int width, int height, COLORREF border, int stock_brush)
{
    HPEN pen = CreatePen(PS_SOLID, 1, border);
    HGDIOBJ old_pen = SelectObject(dc, pen);
    HGDIOBJ old_brush = SelectObject(dc, GetStockObject(stock_brush));
    Rectangle(dc, 0, 0, width, height);
    SelectObject(dc, old_brush);
    SelectObject(dc, old_pen);
    DeleteObject(pen);
}

HBITMAP LoadLibraryBitmap(HMODULE library, int id)
{
    if (!library)
        return nullptr;
    return LoadBitmapW(library, MAKEINTRESOURCEW(id));
}

// The bitmap stays selected in the returned DC, so it cannot be selected into another DC
// meanwhile. The window's own DC is needed only as a model and is released at once.
HDC MakeSharedDC(HWND window, HBITMAP bitmap)
{
    if (!bitmap)
        return nullptr;
    HDC screen = GetDC(window);
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(window, screen);
    SelectObject(dc, bitmap);
    return dc;
}

void RegisterControlClass(HINSTANCE instance, const WCHAR* name, WNDPROC procedure, UINT style)
{
    WNDCLASSW wc {};
    wc.style = style;
    wc.lpfnWndProc = procedure;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = name;
    RegisterClassW(&wc);
}

void ExcludeChildren(HWND window, HDC dc)
{
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child))
            continue;
        RECT r {};
        GetWindowRect(child, &r);
        POINT tl { r.left, r.top }, br { r.right, r.bottom };
        ScreenToClient(window, &tl);
        ScreenToClient(window, &br);
        // A framed box is only its ring: its inside stays the window's to paint.
        WCHAR cls[8] {};
        // Seven characters and the terminator fit, so a longer class name is cut but still differs
        // from BFC.
        GetClassNameW(child, cls, 8);
        const Bfc* box = platform::wcompare(cls, u"BFC") == 0 ? RecordFromUserData<Bfc>(child) : nullptr;
        if (!box) {
            ExcludeClipRect(dc, tl.x, tl.y, br.x, br.y);
            continue;
        }
        // Four strips are excluded: the top one is band + 10 high, the others 6 pixels thick. With
        // band 20 and the box's top at 100, the inside starts at 130.
        const int top = tl.y + box->band + 10, bottom = br.y - 6;
        ExcludeClipRect(dc, tl.x, tl.y, br.x, top);
        ExcludeClipRect(dc, tl.x, bottom, br.x, br.y);
        ExcludeClipRect(dc, tl.x, top, tl.x + 6, bottom);
        ExcludeClipRect(dc, br.x - 6, top, br.x, bottom);
    }
}

int TextWidth(HDC dc, const WCHAR* text, int length)
{
    if (!text)
        return 0;
    SIZE size {};
    GetTextExtentPoint32W(dc, text, length < 0 ? static_cast<int>(platform::wlen(text)) : length, &size);
    return size.cx;
}

WCHAR* CopyText(const WCHAR* text)
{
    if (!text)
        return nullptr;
    size_t n = platform::wlen(text);
    auto* copy = new WCHAR[n + 1];
    // The extra element carries the terminator along.
    std::memcpy(copy, text, (n + 1) * sizeof(WCHAR));
    return copy;
}

// Taking the pointer by reference lets it be cleared, so a second call does nothing.
void FreeText(WCHAR*& text)
{
    delete[] text;
    text = nullptr;
}

void InitProgramFolder()
{
    GetModuleFileNameW(GetAppInstance(), g_programFolder, MAX_PATH);
    size_t n = platform::wlen(g_programFolder);
    if (n == 0)
        return;
    // Walks back from the last character to the last backslash and ends the string just after it:
    // C:\App\run.exe becomes C:\App\.
    for (size_t i = n; i-- > 0;)
        if (g_programFolder[i] == u'\\') {
            g_programFolder[i + 1] = 0;
            return;
        }
}

const WCHAR* GetProgramFolder() { return g_programFolder; }

void PlayUiSound(int n)
{
    // The 32 extra characters hold res/, the number, .wav and the terminator after the longest
    // folder.
    WCHAR path[MAX_PATH + 32];
#if CONTROLS_DESKTOP
    wsprintfW(path, u"res/%d.wav", n);
#else
    wsprintfW(path, u"%sres/%d.wav", g_programFolder, n);
#endif
    sndPlaySoundW(path, SND_ASYNC);
}

void DrawRuledBackground(HDC dc, int x, int y, int width, int height, int active, int phase)
{
    PatBlt(dc, x, y, width, height, WHITENESS);
    HPEN pen = CreatePen(PS_SOLID, 1, active ? kLightGrey : kInactiveRule);
    HGDIOBJ old = SelectObject(dc, pen);
    for (int r = y + phase; r <= y + height; r += 2)
        Line(dc, x, r, x + width, r);
    // Selecting a stock pen frees the new one for deletion. The DC is left with the black pen, so
    // a caller that needs its own pen must select it again.
    SelectObject(dc, GetStockObject(BLACK_PEN));
    (void)old;
    DeleteObject(pen);
}

void DrawWindowFrame3D(HWND window, HDC dc, int inactive)
{
    RECT rc {};
    GetClientRect(window, &rc);
    int w = rc.right - rc.left, h = rc.bottom - rc.top;
    HPEN pen = CreatePen(PS_SOLID, 1, FrameColour(inactive));
    HGDIOBJ old = SelectObject(dc, pen);
    // LineTo leaves out its end point, so a line to w ends on pixel w - 1, the last column. The
    // coloured ring lies on the edge and the white one a pixel inside it.
    Line(dc, 0, 0, w, 0);
    Line(dc, 0, 0, 0, h);
    Line(dc, 0, h - 1, w, h - 1);
    Line(dc, w - 1, 0, w - 1, h);
    SelectObject(dc, GetStockObject(WHITE_PEN));
    Line(dc, 1, 1, w - 1, 1);
    Line(dc, 1, 1, 1, h - 1);
    Line(dc, 1, h - 2, w - 1, h - 2);
    Line(dc, w - 2, 1, w - 2, h - 1);
    SelectObject(dc, old);
    DeleteObject(pen);
}

// font_class picks face and weight, and some classes exist in one build only or differ between
// builds. An unlisted class keeps a null face and normal weight. The DC keeps the text colour and
// the transparent mode set here.
void DrawLabel(HDC dc, int x, int y, const WCHAR* text, int px, int font_class, int enabled)
{
    const WCHAR* face = nullptr;
    int bold = 0;
    switch (font_class) {
    case 0: face = u"Verdana"; break;
    case 1: face = u"Times New Roman"; break;
    case 2:
    case 4: face = u"Tahoma", bold = 1; break;
    case 3: face = u"Tahoma"; break;
#if CONTROLS_DESKTOP
    case 5: face = u"Arial"; break;
    case 10: face = u"Arial", bold = 1; break;
#else
    case 9: face = u"Arial"; break;
    case 10: face = u"Verdana", bold = 1; break;
#endif
    case 11: face = u"Times New Roman", bold = 1; break;
    default: break;
    }
    HFONT font = CreateLibraryFont(px, face, bold);
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    int length = static_cast<int>(platform::wlen(text));
#if CONTROLS_DESKTOP
    SetTextColor(dc, enabled ? kNavy : kLightGrey);
#else
    // The shadow is drawn first, two pixels right of and below the label, so that the label lies
    // on top.
    if (font_class == 2 && enabled) {
        SetTextColor(dc, kGrey);
        TextOutW(dc, x + 4, y + 2, text, length);
    }
    SetTextColor(dc, font_class == 9 ? kGrey : (enabled ? kNavy : kLightGrey));
#endif
    TextOutW(dc, x + 2, y, text, length);
    SelectObject(dc, old);
    DeleteObject(font);
}

void PumpMessages()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // PM_REMOVE has taken the quit message out, so it is posted again for the outer loop.
            // Without the break the next peek would fetch it again, endlessly.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    Sleep(0);
}

bool QuitRequested()
{
    MSG msg;
    // The filter lets only WM_QUIT through, and PM_NOREMOVE leaves it queued for the loop that
    // ends the program.
    return PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != 0;
}

#if !CONTROLS_DESKTOP

void LoadBevelCornerBitmaps(HWND window, HMODULE library)
{
    g_bevelCorners[0] = MakeSharedDC(window, LoadLibraryBitmap(library, 610));
    g_bevelCorners[1] = MakeSharedDC(window, LoadLibraryBitmap(library, 620));
}

void DrawBevelAt(HDC dc, int x, int y, int w, int h, int corner_set)
{
    // Each line starts where the previous one ended, so the calls must keep their order: top,
    // right, bottom, left. MoveToEx sets the start of each ring.
    auto pen_line = [&](int level, int tx, int ty) {
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(level, level, level));
        HGDIOBJ old = SelectObject(dc, pen);
        LineTo(dc, x + tx, y + ty);
        SelectObject(dc, old);
        DeleteObject(pen);
    };
    MoveToEx(dc, x, y, nullptr);
    pen_line(kBevel.outerTop, w - 1, 0);
    pen_line(kBevel.outerRight, w - 1, h - 1);
    pen_line(kBevel.outerBottom, 0, h - 1);
    pen_line(kBevel.outerLeft, 0, 0);
    MoveToEx(dc, x + 1, y + 1, nullptr);
    pen_line(kBevel.innerTop, w - 2, 1);
    pen_line(kBevel.innerRight, w - 2, h - 2);
    pen_line(kBevel.innerBottom, 1, h - 2);
    pen_line(kBevel.innerLeft, 1, 1);
    SelectObject(dc, GetStockObject(WHITE_PEN));
    HDC corners = g_bevelCorners[corner_set ? 1 : 0];
    // Without the corner bitmap the bevel keeps its plain square corners.
    if (!corners)
        return;
    // The corner pieces lie side by side in one strip, at columns 0, 8, 16 and 23, and are copied
    // clockwise from the top left.
    BitBlt(dc, x, y, 7, 7, corners, 0, 0, SRCCOPY);
    BitBlt(dc, x + w - 7, y, 7, 6, corners, 8, 0, SRCCOPY);
    BitBlt(dc, x + w - 6, y + h - 6, 6, 6, corners, 16, 0, SRCCOPY);
    BitBlt(dc, x, y + h - 6, 6, 6, corners, 23, 0, SRCCOPY);
}

void DrawBevel(HDC dc, int w, int h, int corner_set) { DrawBevelAt(dc, 0, 0, w, h, corner_set); }

void ClearAndDrawBevelAt(HDC dc, int x, int y, int w, int h, int corner_set)
{
    PatBlt(dc, x, y, w, h, WHITENESS);
    DrawBevelAt(dc, x, y, w, h, corner_set);
}

void ClearAndDrawBevel(HDC dc, int w, int h, int corner_set) { ClearAndDrawBevelAt(dc, 0, 0, w, h, corner_set); }

// Returns 1 if the text was cut, 0 if it was left alone. A text of five characters or fewer is
// never cut, even when too wide.
int FitTextToWidth(HDC dc, int width, WCHAR* text)
{
    int length = static_cast<int>(platform::wlen(text));
    if (TextWidth(dc, text, length) <= width)
        return 0;
    int dots = TextWidth(dc, u"..", 2);
    for (int n = 5; n < length; ++n)
        if (TextWidth(dc, text, n) + dots > width) {
            // n is the first length that no longer fits with the dots, so n - 1 characters stay.
            // If that is 8 in a text of 12, the dots go to indexes 7 and 8 and the terminator to
            // 9, so the buffer never has to grow.
            text[n - 1] = u'.';
            text[n] = u'.';
            text[n + 1] = 0;
            return 1;
        }
    return 0;
}

#endif
