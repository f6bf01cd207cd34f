/*
 * Shows one of four shared pictures in a small window and reports presses and releases through two
 * callbacks. The record's picture number decides what Render copies into the button's own memory
 * DC, and WM_PAINT copies that to the screen. While the record is marked as playing, clicks run no
 * callback; playing ends by a timer or by an explicit call. SpeakerButtonRegister has to run
 * before the first button is created, as it supplies the window class, the instance and the
 * pictures.
 */
#include "controls/SpeakerButton.h"

#if CONTROLS_VOCAB

namespace {

HINSTANCE g_speakerInstance;
HDC g_pictures[4];

void Render(SpeakerButton* s)
{
    // Keeps the index within the four entries of g_pictures.
    if (s->picture < 0 || s->picture > 3)
        s->picture = 0;
    // A picture that did not load leaves a white button instead.
    if (g_pictures[s->picture])
        BitBlt(s->memoryDC, 0, 0, 19, 14, g_pictures[s->picture], 0, 0, SRCCOPY);
    else
        PatBlt(s->memoryDC, 0, 0, 19, 14, WHITENESS);
}

void Repaint(SpeakerButton* s)
{
    Render(s);
    if (s->window) {
        InvalidateRect(s->window, nullptr, FALSE);
        UpdateWindow(s->window);
    }
}

}

void SpeakerButtonRegister(HWND host, HMODULE library)
{
    g_speakerInstance = GetAppInstance();
    RegisterControlClass(g_speakerInstance, u"SpeakerButtonClassWndClass", SpeakerButtonWndProc);
    // The pictures are consecutive resources: picture 0 is 501 and picture 3 is 504.
    for (int i = 0; i < 4; ++i)
        g_pictures[i] = MakeSharedDC(host, LoadLibraryBitmap(library, 501 + i));
}

SpeakerButton* SpeakerButtonCreate(SpeakerButton* s, HWND parent, int x, int y, SpeakerCallback press,
    SpeakerCallback release)
{
    *s = SpeakerButton {};
    s->picture = 1;
    s->width = 19;
    s->height = 14;
    s->enabled = 1;
    s->active = 1;
    s->pressCallback = press;
    s->releaseCallback = release;
    HDC screen = GetDC(parent);
    s->memoryDC = CreateCompatibleDC(screen);
    s->bitmap = CreateCompatibleBitmap(screen, 19, 14);
    ReleaseDC(parent, screen);
    SelectObject(s->memoryDC, s->bitmap);
    // The record's address travels as the child window id, which is how the window procedure gets
    // back to it; the record must therefore stay in place while the window lives.
    s->window = CreateWindowExW(WS_EX_TOPMOST, u"SpeakerButtonClassWndClass", u"", 0x44000000, x, y, 19, 14, parent,
        reinterpret_cast<HMENU>(s), g_speakerInstance, nullptr);
    Render(s);
    // The record comes back even without a window, so a caller learns of the failure from its
    // window field.
    if (!s->window)
        return s;
    UpdateWindow(s->window);
    ShowWindow(s->window, SW_SHOW);
    return s;
}

void SpeakerButtonDestroy(SpeakerButton* s)
{
    if (!s)
        return;
    // The id must be computed just as in SpeakerButtonSetPlaying, or the timer would not be found.
    if (s->window && s->playing)
        KillTimer(s->window, reinterpret_cast<UINT_PTR>(s) + kSpeakerPlayingTimer);
    DestroySurfaceWindow(s);
}

void SpeakerButtonEnable(SpeakerButton* s, int flag)
{
    s->enabled = flag;
    s->picture = 0;
    Repaint(s);
}

void SpeakerButtonSetPlaying(SpeakerButton* s, int n)
{
    if (n == 0) {
        s->enabled = 1;
        s->playing = 0;
        s->picture = 0;
    } else {
        s->playing = 1;
        s->picture = 2;
        if (n > 0)
            SetTimer(s->window, reinterpret_cast<UINT_PTR>(s) + kSpeakerPlayingTimer, static_cast<UINT>(n),
                SpeakerButtonTimerProc);
    }
    Repaint(s);
}

void SpeakerButtonTimerProc(HWND window, UINT, UINT_PTR id, DWORD)
{
    auto* s = RecordFromId<SpeakerButton>(window);
    if (!s)
        return;
    s->playing = 0;
    s->enabled = 1;
    s->picture = 1;
    Render(s);
    // SetTimer repeats until killed, so this makes it fire once per playing.
    KillTimer(window, id);
    Repaint(s);
}

int SpeakerButtonIsPlaying(SpeakerButton* s) { return s->playing; }

LRESULT SpeakerButtonWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    auto* s = RecordFromId<SpeakerButton>(window);
    // Messages sent during CreateWindowExW arrive before the window field is set and get the
    // default handling.
    if (!s || s->window != window)
        return DefWindowProcW(window, message, wparam, lparam);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        Render(s);
        BitBlt(dc, 0, 0, 19, 14, s->memoryDC, 0, 0, SRCCOPY);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_LBUTTONDOWN:
        if (s->enabled && s->active && !s->playing) {
            SetCapture(window);
            s->picture = 2;
            Repaint(s);
            if (s->pressCallback)
                s->pressCallback();
        }
        return 0;
    case WM_LBUTTONUP:
        if (s->enabled && !s->playing) {
            ReleaseCapture();
            s->picture = 1;
            Repaint(s);
            if (s->releaseCallback)
                s->releaseCallback();
        }
        return 0;
    case WM_MOUSEMOVE: {
        // With the mouse captured, positions can be negative: a low word of 0xFFFF must read as
        // -1, not 65535.
        int x = static_cast<short>(LOWORD(lparam)), y = static_cast<short>(HIWORD(lparam));
        if (x < 0 || y < 0 || x >= 19 || y >= 14) {
            s->picture = 1;
            Repaint(s);
            ReleaseCapture();
        }
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

#endif
