/*
 * Shows the window for the two review options, with a picture of the key functions.
 * ReviewOptionsInit makes the picture and fills the option cache, so it has to run before the
 * window is first opened. While the window is open, its controls write to the cache through
 * callbacks; ReviewOptionsClose saves the cache and frees the controls.
 */
#include "vocab/ReviewOptions.h"

#include "vocab/Shell.h"

#include "controls/Button.h"
#include "controls/CheckBox.h"
#include "controls/DropDownBox.h"
#include "controls/Panes.h"

namespace {

inline constexpr int kKeyMapBitmap = 900; // IDB_KEY_FUNCTION_MAP, ag.dll

struct Window {
    HWND window { nullptr };
    CheckBox* progressive { nullptr };
    DropDownBox* soundOrder { nullptr };
    Button* close { nullptr };
};

Window g_window;
// Kept outside Window, so closing the window does not lose the picture.
HDC g_keyMapDC = nullptr;

void OnProgressiveTicked(int context, int ticked)
{
    ReviewOptionsOnProgressive(context, ticked);
    // The check box is created before the drop-down box, which is null until then.
    if (g_window.soundOrder)
        DropDownBoxEnable(g_window.soundOrder, ticked ? 1 : 0);
}

void OnSoundOrderChosen(int index, int) { ReviewOptionsOnSoundOrder(index); }

void ReviewOptionsOnClose() { ReviewOptionsClose(); }

LRESULT ReviewOptionsWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message != WM_PAINT)
        return DefWindowProcW(window, message, wparam, lparam);
    PAINTSTRUCT ps;
    // The check box keeps a copy of the background under it: nothing is left out.
    HDC dc = BeginRuledPaint(window, ps, false);
    DrawLabel(dc, 10, 5, u"'Review Words' Options:", 11, 2, 1);
    DrawLabel(dc, 10, 44, u"Sound Play Order:", 11, 2, 1);
    DrawLabel(dc, 65, 93, u"Key Function Map:", 11, 2, 1);
    // Without the picture the window still opens and only this area stays bare.
    if (g_keyMapDC)
        BitBlt(dc, 15, 107, 193, 154, g_keyMapDC, 0, 0, SRCCOPY);
    EndPaint(window, &ps);
    return 0;
}

}

void ReviewOptionsInit(HWND main_window, HMODULE library)
{
    // Made once, while the options below are read again on each call.
    if (!g_keyMapDC)
        g_keyMapDC = MakeSharedDC(main_window, LoadLibraryBitmap(library, kKeyMapBitmap));
    ReviewOptionsLoad();
}

int ReviewOptionsOpen(HWND parent)
{
    if (g_window.window || GetAppMode() >= 2)
        return 0;
    int width = 0, height = 0;
    g_window.window = CreatePopupOverMainWindow(u"ReviewOptionsWindow", ReviewOptionsWndProc, WS_POPUP, parent, &width,
        &height);
    if (!g_window.window)
        return 0;
    RECT r {};
    GetWindowRect(g_window.window, &r);
    const int progressive = GetReviewProgressive();
    g_window.progressive = CheckBoxCreate(new CheckBox, g_window.window, nullptr, u"Display word bits progressively", 10,
        24, -1, 0, progressive, OnProgressiveTicked, 0);
    g_window.soundOrder = DropDownBoxCreate(new DropDownBox, g_window.window, 10, 62, width - 20, 19, OnSoundOrderChosen,
        0, 0);
    // Added in table order, because the index the box reports is stored directly as the sound
    // order. The items must be there before one is selected.
    for (const WCHAR* choice : kSoundOrderChoices)
        DropDownBoxAddItem(g_window.soundOrder, choice);
    DropDownBoxSetSelection(g_window.soundOrder, GetReviewSoundOrder());
    // The sound order matters only with progressive display, so the box starts out in the state
    // that OnProgressiveTicked keeps.
    DropDownBoxEnable(g_window.soundOrder, progressive == 1 ? 1 : 0);
    g_window.close = MakeWindowButton(g_window.window, r.right - 65, height - 25, u"Close", ReviewOptionsOnClose,
        u"Close this window");
    UpdateWindow(g_window.window);
    ShowWindow(g_window.window, SW_SHOW);
    return 1;
}

void ReviewOptionsClose()
{
    if (!g_window.window)
        return;
    ReviewOptionsSave();
    DestroyRecord(g_window.progressive, CheckBoxDestroy);
    DestroyRecord(g_window.soundOrder, DropDownBoxDestroy);
    DestroyWindowButton(g_window.close);
    HWND window = g_window.window;
    // Cleared before DestroyWindow, so ReviewOptionsWindow already returns null during the
    // destruction and a second close does nothing.
    g_window = Window {};
    DestroyWindow(window);
    RestoreAppMode();
}

HWND ReviewOptionsWindow() { return g_window.window; }
