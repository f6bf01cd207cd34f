// The About window: the program's description, its title and build number.
#include "vocab/Windows.h"

#include "vocab/MainWindow.h"
#include "vocab/Shell.h"

#include "controls/Bfc.h"
#include "controls/Button.h"
#include "controls/Panes.h"

#include "platform/core/wformat.h"

#include <string>

namespace {

// The description stands in the program rather than in a typed "TEXT"
// resource, which this layer's resource tables do not hold.
constexpr const WCHAR* kDescription =
    u"Lexiphon is an audio vocabulary trainer. Load a word file, then learn its words a few at a time: "
    u"the learning list holds the words you are learning now. Review them, then answer the multiple-choice "
    u"and grid search exercises. A word answered right in every exercise is complete and leaves the list, and "
    u"the next new word takes its place.";

// Everything the open window owns or paints from. A null window means that About is closed.
struct AboutState {
    HWND window { nullptr };
    Bfc box {};
    Button close {};
    const WCHAR* text { nullptr };
    int length { 0 };
};

// There is one About window at a time, and the button's callback takes no argument, so the state
// is shared by the whole file.
AboutState g_about;

void AboutOnClose() { AboutClose(); }

// Frees the two controls and clears the record, but leaves the window itself to the caller.
void ReleaseAbout()
{
    BfcDestroy(&g_about.box);
    ButtonDestroy(&g_about.close);
    g_about = AboutState {};
}

LRESULT AboutWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    // Matches only while the record still holds the window. AboutClose clears it before
    // destroying, so the controls are not released twice.
    if (message == WM_NCDESTROY && window == g_about.window) {
        // Destroyed with its owner, not by "Close": the records go with it.
        ReleaseAbout();
        return DefWindowProcW(window, message, wparam, lparam);
    }
    if (message != WM_PAINT)
        return DefWindowProcW(window, message, wparam, lparam);
    std::u16string build = platform::format(u"Build: %d.%d.%d", GetVersionMajor(), GetVersionMinor(), GetBuildNumber());
    return PaintAboutWindow(window, g_about.text, g_about.length, build.c_str());
}

}

const WCHAR* AboutDescription() { return kDescription; }

int GetVersionMajor() { return 1; }
int GetVersionMinor() { return 4; }
int GetBuildNumber() { return 691; }

int AboutOpen()
{
    // A second call while the window is open changes nothing and returns 0, as a failed creation
    // does; 1 means a new window.
    if (g_about.window && IsWindow(g_about.window))
        return 0;
    int h = 0;
    g_about.window = CreatePopupOverMainWindow(u"About Window", AboutWndProc, WS_POPUP, nullptr, nullptr, &h);
    if (!g_about.window)
        return 0;
    // The text must be in place before UpdateWindow and ShowWindow, because WM_PAINT draws from
    // this record.
    g_about.text = kDescription;
    g_about.length = static_cast<int>(std::char_traits<char16_t>::length(kDescription));
    BfcCreate(&g_about.box, g_about.window, 10, 6, 220, h - 37, u"About Lexiphon");
    ButtonCreate(&g_about.close, g_about.window, 170, h - 25, u"Close", 11, nullptr, AboutOnClose,
        u"Close this window", -1, 0);
    KeepButtonInside(&g_about.close);
    UpdateWindow(g_about.window);
    ShowWindow(g_about.window, SW_SHOW);
    return 1;
}

void AboutClose()
{
    if (!g_about.window)
        return;
    // The handle is copied first because ReleaseAbout resets the record that holds it.
    HWND window = g_about.window;
    ReleaseAbout();
    // Sends WM_NCDESTROY while g_about.window is already null, so AboutWndProc passes it to the
    // default handling.
    DestroyWindow(window);
    RestoreAppMode();
}
