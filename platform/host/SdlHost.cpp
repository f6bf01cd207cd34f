#include "platform/host/SdlHost.h"

#include "platform/host/DeviceProfile.h"
#include "platform/host/Input.h"
#include "platform/host/Screen.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <vector>

namespace host {

namespace {

// The device's virtual-key codes (the window layer's VK_ values).
enum : unsigned {
    kBack = 0x08,
    kTab = 0x09,
    kReturn = 0x0D,
    kShift = 0x10,
    kControl = 0x11,
    kMenu = 0x12,
    kCapital = 0x14,
    kEscape = 0x1B,
    kSpace = 0x20,
    kPrior = 0x21,
    kNext = 0x22,
    kEnd = 0x23,
    kHome = 0x24,
    kLeft = 0x25,
    kUp = 0x26,
    kRight = 0x27,
    kDown = 0x28,
    kDelete = 0x2E,
    kF1 = 0x70,
    kOem1 = 0xBA,
    kOemPlus = 0xBB,
    kOemComma = 0xBC,
    kOemMinus = 0xBD,
    kOemPeriod = 0xBE,
    kOem2 = 0xBF,
    kOem3 = 0xC0,
    kOem4 = 0xDB,
    kOem5 = 0xDC,
    kOem6 = 0xDD,
    kOem7 = 0xDE,
};

constexpr Uint32 kPresentTick = 16;

void deliver_pointer(InputEvent::Kind kind, int x, int y, int zoom)
{
    InputEvent e;
    e.kind = kind;
    e.x = x / zoom;
    e.y = y / zoom;
    deliver_input(e);
}

SDL_SystemCursor cursor_for(PointerShape shape)
{
    return shape == PointerShape::Wait ? SDL_SYSTEM_CURSOR_WAIT : SDL_SYSTEM_CURSOR_ARROW;
}

}

unsigned virtual_key_for(int keycode)
{
    if (keycode >= SDLK_a && keycode <= SDLK_z)
        return static_cast<unsigned>('A' + (keycode - SDLK_a));
    if (keycode >= SDLK_0 && keycode <= SDLK_9)
        return static_cast<unsigned>('0' + (keycode - SDLK_0));
    if (keycode >= SDLK_F1 && keycode <= SDLK_F12)
        return kF1 + static_cast<unsigned>(keycode - SDLK_F1);
    switch (keycode) {
    case SDLK_LEFT: return kLeft;
    case SDLK_RIGHT: return kRight;
    case SDLK_UP: return kUp;
    case SDLK_DOWN: return kDown;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return kReturn;
    case SDLK_ESCAPE: return kEscape;
    case SDLK_BACKSPACE: return kBack;
    case SDLK_TAB: return kTab;
    case SDLK_SPACE: return kSpace;
    case SDLK_DELETE: return kDelete;
    case SDLK_HOME: return kHome;
    case SDLK_END: return kEnd;
    case SDLK_PAGEUP: return kPrior;
    case SDLK_PAGEDOWN: return kNext;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return kShift;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return kControl;
    case SDLK_LALT:
    case SDLK_RALT: return kMenu;
    case SDLK_CAPSLOCK: return kCapital;
    case SDLK_SEMICOLON: return kOem1;
    case SDLK_EQUALS: return kOemPlus;
    case SDLK_COMMA: return kOemComma;
    case SDLK_MINUS: return kOemMinus;
    case SDLK_PERIOD: return kOemPeriod;
    case SDLK_SLASH: return kOem2;
    case SDLK_BACKQUOTE: return kOem3;
    case SDLK_LEFTBRACKET: return kOem4;
    case SDLK_BACKSLASH: return kOem5;
    case SDLK_RIGHTBRACKET: return kOem6;
    case SDLK_QUOTE: return kOem7;
    default: return 0;
    }
}

SdlHost::SdlHost(int zoom, std::string title)
    : m_zoom(zoom < 1 ? 1 : (zoom > 8 ? 8 : zoom))
    , m_title(std::move(title))
{
}

namespace {

// Set on a host's own thread.
thread_local bool t_host_thread = false;

// The hosts whose threads run, for stop_window_hosts; never destroyed, as
// it is used at exit.
struct Running {
    std::recursive_mutex lock;
    std::set<SdlHost*> hosts;
};

Running& running()
{
    static auto* r = new Running;
    return *r;
}

}

void stop_window_hosts()
{
    // A library that ends the process from a host's own thread (the window
    // system's default error handler calls exit) must not wait for the lock a
    // thread joining this one holds.
    if (t_host_thread)
        return;
    auto& r = running();
    std::lock_guard guard(r.lock);
    // Each stop takes its host out of the set.
    while (!r.hosts.empty())
        (*r.hosts.begin())->stop_for_exit();
}

SdlHost::~SdlHost() { stop(); }

bool SdlHost::start()
{
    std::lock_guard running_guard(running().lock);
    if (m_thread.joinable())
        return m_started == 1;
    m_stop.store(false);
    m_started = 0;
    m_thread = std::thread([this] { run(); });
    std::unique_lock lk(m_lock);
    m_cv.wait(lk, [this] { return m_started != 0; });
    if (m_started < 0) {
        lk.unlock();
        m_thread.join();
        return false;
    }
    running().hosts.insert(this);
    return true;
}

void SdlHost::stop_for_exit()
{
    m_process_ending.store(true);
    stop();
}

void SdlHost::stop()
{
    std::lock_guard running_guard(running().lock);
    running().hosts.erase(this);
    if (!m_thread.joinable())
        return;
    m_stop.store(true);
    wake();
    // The host's own thread cannot wait for itself; it ends at its next look.
    if (m_thread.get_id() == std::this_thread::get_id()) {
        m_thread.detach();
        return;
    }
    m_thread.join();
}

void SdlHost::wake()
{
    // SDL takes events from any thread; the lock keeps SDL from ending meanwhile.
    std::lock_guard guard(m_lock);
    if (Uint32 type = m_wake_event.load()) {
        SDL_Event e {};
        e.type = type;
        SDL_PushEvent(&e);
    }
}

bool SdlHost::wait_presented(std::uint64_t after, int timeout_ms)
{
    std::unique_lock lk(m_lock);
    return m_cv.wait_for(lk, std::chrono::milliseconds(timeout_ms), [&] { return m_presented.load() > after; });
}

void SdlHost::run()
{
    t_host_thread = true;
    auto report = [this](int state) {
        std::lock_guard guard(m_lock);
        m_started = state;
        m_cv.notify_all();
    };
    // The program's own signal handling stays as it is.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // The frame buffer goes straight to the window, without a 3D renderer behind it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // With an X display named, only X will do: otherwise a display that turns
    // a connection away (a busy server) would leave SDL on a driver that shows
    // nothing, and the program would run with no window and no word. A busy
    // server is asked again for a while.
    const bool x_display = std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER");
    for (int attempt = 1;; ++attempt) {
        if (x_display)
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
            break;
        if (!x_display || attempt == 10) {
            std::fprintf(stderr, "the window system: %s\n", SDL_GetError());
            // SDL_Quit also gives back what SDL kept (hints, the error text of this thread).
            SDL_Quit();
            report(-1);
            return;
        }
        SDL_Delay(100 * attempt);
    }
    auto& screen = Screen::instance();
    SDL_Window* window = SDL_CreateWindow(m_title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
        screen.width() * m_zoom, screen.height() * m_zoom, SDL_WINDOW_SHOWN);
    if (!window) {
        SDL_Quit();
        report(-1);
        return;
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
        m_native.store(static_cast<std::uint64_t>(info.info.x11.window));
    // The thread sleeps until there is something to do: an event of the window
    // system, or one posted here when the screen or the pointer changes or the host stops.
    Uint32 wake_type = SDL_RegisterEvents(1);
    // Without an event of its own the thread looks for changes every tick instead.
    const bool can_sleep = wake_type != static_cast<Uint32>(-1);
    m_wake_event.store(can_sleep ? wake_type : 0);
    screen.set_change_listener([this](const ScreenRect&) {
        if (!m_dirty.exchange(true))
            wake();
    });
    set_pointer_listener([this] { wake(); });
    report(1);

    SDL_Cursor* cursor = nullptr;
    PointerShape shape = PointerShape::Arrow;
    bool stylus_down = false;
    std::vector<std::uint32_t> scaled;
    Uint32 last_present = SDL_GetTicks() - kPresentTick;
    while (!m_stop.load()) {
        // A changed screen is shown at most once a tick: changes made meanwhile
        // go into the same frame.
        int timeout = can_sleep ? -1 : static_cast<int>(kPresentTick);
        if (m_dirty.load()) {
            Uint32 since = SDL_GetTicks() - last_present;
            timeout = since >= kPresentTick ? 0 : static_cast<int>(kPresentTick - since);
        }
        SDL_Event e;
        bool got = timeout < 0 ? SDL_WaitEvent(&e) != 0 : timeout == 0 ? SDL_PollEvent(&e) != 0 : SDL_WaitEventTimeout(&e, timeout) != 0;
        if (timeout != 0)
            ++m_wakes;
        if (got) {
            do {
                switch (e.type) {
                case SDL_QUIT: {
                    InputEvent close;
                    close.kind = InputEvent::Kind::CloseRequest;
                    deliver_input(close);
                    break;
                }
                case SDL_MOUSEBUTTONDOWN:
                    if (e.button.button == SDL_BUTTON_LEFT) {
                        stylus_down = true;
                        deliver_pointer(InputEvent::Kind::PointerDown, e.button.x, e.button.y, m_zoom);
                    }
                    break;
                case SDL_MOUSEMOTION:
                    // The desktop's mouse hovers; a stylus in the air gives nothing.
                    if (stylus_down || profile().kind == DeviceKind::Desktop)
                        deliver_pointer(InputEvent::Kind::PointerMove, e.motion.x, e.motion.y, m_zoom);
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (e.button.button == SDL_BUTTON_LEFT && stylus_down) {
                        stylus_down = false;
                        deliver_pointer(InputEvent::Kind::PointerUp, e.button.x, e.button.y, m_zoom);
                    }
                    break;
                case SDL_KEYDOWN:
                case SDL_KEYUP: {
                    unsigned vk = virtual_key_for(e.key.keysym.sym);
                    if (!vk)
                        break;
                    InputEvent key;
                    key.kind = e.type == SDL_KEYDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
                    key.virtual_key = vk;
                    key.repeat = e.key.repeat != 0;
                    deliver_input(key);
                    break;
                }
                case SDL_TEXTINPUT: {
                    // Plain ASCII comes through the keys already; the rest (composed letters) as characters.
                    const auto* s = reinterpret_cast<const unsigned char*>(e.text.text);
                    if (s[0] < 0x80)
                        break;
                    char32_t cp = 0;
                    int extra = s[0] >= 0xF0 ? 3 : s[0] >= 0xE0 ? 2 : 1;
                    cp = s[0] & (0x3F >> extra);
                    for (int i = 1; i <= extra && s[i]; ++i)
                        cp = (cp << 6) | (s[i] & 0x3F);
                    if (cp < 0x10000) {
                        InputEvent ch;
                        ch.kind = InputEvent::Kind::Char;
                        ch.character = static_cast<char16_t>(cp);
                        deliver_input(ch);
                    }
                    break;
                }
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_EXPOSED)
                        m_dirty.store(true);
                    break;
                default: break;
                }
            } while (SDL_PollEvent(&e));
        }
        if (PointerShape now = pointer_shape(); now != shape || !cursor) {
            shape = now;
            if (cursor)
                SDL_FreeCursor(cursor);
            cursor = SDL_CreateSystemCursor(cursor_for(shape));
            SDL_SetCursor(cursor);
            SDL_ShowCursor(shape == PointerShape::Hidden ? SDL_DISABLE : SDL_ENABLE);
        }
        if (m_stop.load() || !m_dirty.load() || SDL_GetTicks() - last_present < kPresentTick)
            continue;
        m_dirty.store(false);
        last_present = SDL_GetTicks();
        int w = 0, h = 0;
        {
            std::lock_guard guard(screen.lock());
            w = screen.width();
            h = screen.height();
        }
        // A turned screen turns the window; its surface is asked for again at the new size.
        int window_w = 0, window_h = 0;
        SDL_GetWindowSize(window, &window_w, &window_h);
        if (window_w != w * m_zoom || window_h != h * m_zoom)
            SDL_SetWindowSize(window, w * m_zoom, h * m_zoom);
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        if (!surface)
            continue;
        {
            std::lock_guard guard(screen.lock());
            w = screen.width();
            h = screen.height();
            scaled.resize(static_cast<size_t>(w) * h * m_zoom * m_zoom);
            const std::uint32_t* src = screen.pixels();
            for (int y = 0; y < h; ++y) {
                std::uint32_t* row = scaled.data() + static_cast<size_t>(y) * m_zoom * w * m_zoom;
                for (int x = 0; x < w; ++x)
                    for (int k = 0; k < m_zoom; ++k)
                        row[x * m_zoom + k] = src[static_cast<size_t>(y) * w + x];
                for (int k = 1; k < m_zoom; ++k)
                    std::copy_n(row, static_cast<size_t>(w) * m_zoom, row + static_cast<size_t>(k) * w * m_zoom);
            }
        }
        int cw = std::min(surface->w, w * m_zoom);
        int ch = std::min(surface->h, h * m_zoom);
        SDL_LockSurface(surface);
        SDL_ConvertPixels(cw, ch, SDL_PIXELFORMAT_RGB888, scaled.data(), w * m_zoom * 4, surface->format->format,
            surface->pixels, surface->pitch);
        SDL_UnlockSurface(surface);
        SDL_UpdateWindowSurface(window);
        {
            std::lock_guard guard(m_lock);
            ++m_presented;
            m_cv.notify_all();
        }
    }
    screen.set_change_listener(nullptr);
    set_pointer_listener(nullptr);
    {
        std::lock_guard guard(m_lock);
        m_wake_event.store(0);
    }
    if (cursor)
        SDL_FreeCursor(cursor);
    SDL_DestroyWindow(window);
    // Closing the window system's connections reads the errors still owed on
    // them, such as a wake-up sent from another connection to the window just
    // destroyed, and the default handler for those ends the process with 1.
    // At the process's end the exit closes them instead.
    if (!m_process_ending.load())
        SDL_Quit();
    m_native.store(0);
}

}
