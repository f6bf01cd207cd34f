/*
 * Ties a form to its native window: creates the window, turns its messages into calls on the form
 * or the menu bar, and paints through a back buffer. Changed areas are merged into one dirty
 * rectangle until paint() draws it. The pressed state of each mouse button is kept beside the
 * capture, so a press is paired with a release even when the capture is taken away. Closing takes
 * two steps: WM_CLOSE hides the window and posts a notice, and that notice ends the modal run.
 */
#include "skin/FormImpl.h"

#include "base/Log.h"
#include "base/Registry.h"
#include "base/TextInserters.h"
#include "skin/Canvas.h"
#include "skin/Form.h"
#include "skin/PlatformQueries.h"

#include "platform/core/bytes.h"
#include "platform/core/threads.h"
#include "platform/shell/sip.h"
#include "platform/user/input.h"
#include "platform/user/paint.h"
#include "platform/user/system.h"
#include "platform/user/timers.h"
#include "platform/user/windows.h"


namespace skinner {

using liba::operator<<;

namespace {

// Read when a window is created, so a new name affects only windows made after it is set.
std::u16string g_class_name = u"Sarvello";
FormImpl::GestureRecognizer g_gestures = nullptr;
// With no maker, or one that returns nothing, make() falls back to the base MenuManagerImpl.
MenuManagerImpl::Maker g_menu_bar_maker = nullptr;

// The biggest command line a second start may hand over, in bytes.
constexpr DWORD MaxCopyDataBytes = 64 * 1024;
// The recognizer's answer that turns a left press into a click of button 2.
constexpr int GestureContextMenu = 1000;

Point point_of(LPARAM lparam)
{
    // The halves are signed: while the mouse is captured, a point left of the window can come as
    // 0xFFFB, which must read as -5 and not as 65531.
    return Point(static_cast<int16_t>(LOWORD(lparam)), static_cast<int16_t>(HIWORD(lparam)));
}

void log_focus_change(const char16_t* what, HWND own, const char16_t* other_name, HWND other, const char16_t* ours,
                      const char16_t* theirs)
{
    // The other window counts as ours only when its parent is this window; with no other window
    // the second text is logged.
    HWND parent = other ? GetParent(other) : nullptr;
    auto& log = os::get_log();
    log << what << u" hwnd=" << handle_number(own) << u" " << other_name << u"=" << handle_number(other) << u" par="
        << handle_number(parent) << u"\n";
    log << (parent == own ? ours : theirs);
}

}

void MenuManagerImpl::set_maker(Maker maker) { g_menu_bar_maker = maker; }

std::unique_ptr<MenuManagerImpl> MenuManagerImpl::make(HWND form_window, bool smartphone, bool wm5)
{
    if (g_menu_bar_maker)
        if (auto bar = g_menu_bar_maker(form_window, smartphone, wm5))
            return bar;
    return std::make_unique<MenuManagerImpl>();
}

void FormImpl::set_class_name(const std::u16string& name) { g_class_name = name; }
const std::u16string& FormImpl::class_name() { return g_class_name; }
void FormImpl::set_gesture_recognizer(GestureRecognizer recognizer) { g_gestures = recognizer; }

FormImpl::FormImpl(Form* parent)
{
    WNDCLASSW wc {};
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    // Messages during creation go to the default procedure; handle() comes into play with attach()
    // at the end.
    wc.lpfnWndProc = &DefWindowProcW;
    wc.lpszClassName = g_class_name.c_str();
    RegisterClassW(&wc); // a repeated registration fails harmlessly
    bool smartphone = static_capability_is_smartphone();
    // A form with a parent is a popup owned by it, which is why GetParent() finds that parent in
    // WM_CLOSE and bring_to_front().
    DWORD style = parent ? WS_POPUP : (smartphone ? 0u : WS_SYSMENU);
    style |= WS_VISIBLE | WS_CLIPCHILDREN;
    HWND hwnd = CreateWindowExW(0, g_class_name.c_str(), u"Loading...", style, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, parent ? parent->hwnd() : nullptr, nullptr, nullptr,
                                nullptr);
    // Made before attach(), since handle() uses the bar without a null check.
    m_menu_bar = MenuManagerImpl::make(hwnd, smartphone, is_wm5_or_smartphone() && !smartphone);
    UpdateWindow(hwnd);
    DWORD flicker = 0;
    os::read_registry_dword(u"HKEY_CURRENT_USER\\Software\\ZORV", u"Flicker", flicker);
    // Any value but 0 makes paint() draw straight to the screen.
    m_flicker = flicker != 0;
    attach(hwnd);
}

FormImpl::~FormImpl()
{
    m_owner = nullptr;
    HWND window = hwnd();
    // A form that goes while its edit box has the input panel up takes the panel down with it.
    if (m_input_panel_up && window)
        SHSipPreference(window, SIP_DOWN);
    // Detached before the window is destroyed, so the messages of its destruction no longer come
    // to this object. The handle was copied above because it is still needed afterwards.
    detach();
    if (window)
        DestroyWindow(window);
    if (m_back_buffer)
        DeleteObject(m_back_buffer);
    m_menu_bar.reset();
}

bool FormImpl::is_wm5_or_smartphone()
{
    // Asked each time: the test host changes the device's version at run time.
    OSVERSIONINFOW info {};
    info.dwOSVersionInfoSize = sizeof info;
    bool wm5 = GetVersionExW(&info) && info.dwMajorVersion >= 5;
    return static_capability_is_smartphone() || wm5;
}

Point FormImpl::get_screen_size() { return skinner::get_screen_size(); }

void FormImpl::work_area(bool consider_input_panel, Point& origin, Point& size)
{
    bool smartphone = static_capability_is_smartphone();
    WorkArea area = work_area_for(get_screen_size(), smartphone);
    origin = area.origin;
    size = area.size;
    if (!consider_input_panel || smartphone)
        return;
    // With the input panel up, the visible desktop ends above it.
    SIPINFO sip {};
    sip.cbSize = sizeof sip;
    // The panel reports screen coordinates, so the origin is taken off the height: a visible
    // bottom of 214 with an origin at 26 leaves 188.
    if (SipGetInfo(&sip) && (sip.fdwFlags & SIPF_ON))
        size = Point(sip.rcVisibleDesktop.right, sip.rcVisibleDesktop.bottom - origin.y);
}

bool FormImpl::is_key_down(KeyCode key)
{
    int vk = 0;
    switch (key) {
    case KEY_SHIFT: vk = VK_SHIFT; break;
    case KEY_CONTROL: vk = VK_CONTROL; break;
    case KEY_ALT: vk = VK_MENU; break;
    default: return false;
    }
    // The high bit says that the key is held; the low bit is just the toggle state.
    return (GetKeyState(vk) & 0x8000) != 0;
}

KeyCode FormImpl::translate_key(UINT vk)
{
    // Virtual key codes of letters and digits equal their ASCII codes, so the distance from the
    // first one carries over: 'C' becomes KEY_A + 2. This needs the KEY_ values of the letters,
    // and those of the digits, to be consecutive.
    if (vk >= 'A' && vk <= 'Z')
        return KeyCode(KEY_A + int(vk - 'A'));
    if (vk >= '0' && vk <= '9')
        return KeyCode(KEY_0 + int(vk - '0'));
    switch (vk) {
    case VK_SHIFT: return KEY_SHIFT;
    case VK_CONTROL: return KEY_CONTROL;
    case VK_MENU: return KEY_ALT;
    case VK_LEFT: return KEY_LEFT;
    case VK_RIGHT: return KEY_RIGHT;
    case VK_UP: return KEY_UP;
    case VK_DOWN: return KEY_DOWN;
    case VK_ESCAPE: return KEY_ESCAPE;
    case VK_RETURN: return KEY_ENTER;
    case VK_SPACE: return KEY_SPACE;
    case VK_BACK: return KEY_BACKSPACE;
    case VK_DELETE: return KEY_DELETE;
    case VK_INSERT: return KEY_INSERT;
    case VK_HOME: return KEY_HOME;
    case VK_END: return KEY_END;
    case VK_NEXT: return KEY_PAGE_DOWN;
    case VK_PRIOR: return KEY_PAGE_UP;
    case VK_TAB: return KEY_TAB;
    case VK_APPS: return KEY_APPS;
    default: return KEY_NONE;
    }
}

void FormImpl::set_input_panel(Form& form, bool up)
{
    if (static_capability_is_smartphone() || !form.impl())
        return;
    form.impl()->m_input_panel_up = up;
    SHSipPreference(form.hwnd(), up ? SIP_UP : SIP_DOWN);
}

void FormImpl::press(Point p, int index, int double_click)
{
    // The first button down takes the capture, so moves and the release still arrive when the
    // pointer leaves the window.
    if (!m_pressed[0] && !m_pressed[1] && !m_pressed[2])
        SetCapture(hwnd());
    // Until a real release stores its point, a lost capture reports its releases at (-1, -1),
    // outside the form.
    m_last_release = Point(-1, -1);
    m_pressed[index] = true;
    m_double_click[index] = double_click;
    if (m_owner)
        m_owner->mouse_down(index, p, double_click);
}

void FormImpl::release(Point p, int index)
{
    // Stored before ReleaseCapture(), because on_capture_changed() runs inside that call and reads
    // it.
    m_last_release = p;
    bool others = false;
    for (int i = 0; i < 3; ++i)
        others |= i != index && m_pressed[i];
    // The capture change that follows delivers the release at p.
    if (!others)
        ReleaseCapture();
    // Still set when another button holds the capture. Otherwise the capture change has cleared
    // it, so the release is not delivered twice.
    if (m_pressed[index]) {
        m_pressed[index] = false;
        if (m_owner)
            m_owner->mouse_up(index, p, m_double_click[index]);
    }
}

void FormImpl::on_capture_changed()
{
    os::get_log() << u"WM_CAPTURECHANGED\n";
    // A release may destroy the form, and this window with it.
    Form* owner = m_owner;
    for (int i = 0; i < 3; ++i) {
        if (owner && !Listener::exists(owner))
            return;
        if (m_pressed[i]) {
            // Cleared before the call, so a capture change that happens during it does not deliver
            // the same release again.
            m_pressed[i] = false;
            if (owner)
                owner->mouse_up(i, m_last_release, m_double_click[i]);
        }
    }
}

void FormImpl::add_dirty_rect(Point position, Point size)
{
    // A zero size means that nothing is dirty. Otherwise both areas merge into the smallest
    // rectangle around them: (10, 10) sized (20, 20) and (50, 5) sized (10, 10) give (10, 5) sized
    // (50, 25).
    if (m_dirty_size == Point()) {
        m_dirty_position = position;
        m_dirty_size = size;
    } else {
        Point tl = min(m_dirty_position, position);
        Point br = max(m_dirty_position + m_dirty_size, position + size);
        m_dirty_position = tl;
        m_dirty_size = br - tl;
    }
    RECT r { m_dirty_position.x, m_dirty_position.y, m_dirty_position.x + m_dirty_size.x,
             m_dirty_position.y + m_dirty_size.y };
    InvalidateRect(hwnd(), &r, FALSE);
}

void FormImpl::invalidate_all()
{
    m_dirty_position = Point();
    m_dirty_size = m_owner ? m_owner->size() : Point();
    // Without a buffer the next buffered paint makes a new one and draws the whole form.
    if (m_back_buffer) {
        DeleteObject(m_back_buffer);
        m_back_buffer = nullptr;
    }
    InvalidateRect(hwnd(), nullptr, FALSE);
}

void FormImpl::move_window(Point position, Point size)
{
    // If this changes the size, WM_SIZE is handled before the call returns, and the comparison
    // below finds nothing left to do.
    MoveWindow(hwnd(), position.x, position.y, size.x, size.y, TRUE);
    // A window made at this size already reports no new size, yet the container
    // still has the skin's: it takes the client size as a resize would give it.
    RECT client {};
    if (m_owner && GetClientRect(hwnd(), &client)) {
        Point now(client.right - client.left, client.bottom - client.top);
        if (now != m_owner->size()) {
            m_owner->set_rect(Point(), now);
            invalidate_all();
        }
    }
}

void FormImpl::bring_to_front()
{
    // A window disabled by a modal run does not come forward itself; the first enabled window it
    // owns does. If there is none, nothing happens.
    if (IsWindowEnabled(hwnd())) {
        SetForegroundWindow(hwnd());
        return;
    }
    struct Search {
        HWND owner;
        HWND found;
    } search { hwnd(), nullptr };
    EnumWindows(
        [](HWND w, LPARAM l) -> BOOL {
            auto* s = reinterpret_cast<Search*>(l);
            if (GetParent(w) == s->owner && IsWindowEnabled(w)) {
                s->found = w;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    if (search.found)
        SetForegroundWindow(search.found);
}

void FormImpl::paint_content(HDC dc, Point position, Point size)
{
    CanvasImpl canvas(dc, position, size);
    // The background is laid over the whole form, so it does not shift with the dirty area; the
    // controls get just that area.
    m_owner->background().paint(Canvas(&canvas), Point(), m_owner->size());
    m_owner->paint(Canvas(&canvas), position, size);
    m_dirty_size = Point();
}

void FormImpl::paint()
{
    PAINTSTRUCT ps {};
    HDC dc = BeginPaint(hwnd(), &ps);
    RECT client {};
    GetClientRect(hwnd(), &client);
    // BeginPaint() and EndPaint() run even without a form, or the area would stay invalid and
    // WM_PAINT would keep coming.
    if (!m_owner) {
        EndPaint(hwnd(), &ps);
        return;
    }
    // Draws without a buffer and fills the area with a flat colour first, so repaints become
    // visible.
    if (m_flicker) {
        Point tl = min(m_dirty_position, Point(client.left, client.top));
        Point br = max(m_dirty_position + m_dirty_size, Point(client.right, client.bottom));
        CanvasImpl fill(dc, tl, br - tl);
        Canvas(&fill).fill_rect(tl, br - tl, Colour { 255, 0, 255, 255 });
        paint_content(dc, tl, br - tl);
    } else {
        Point client_size(client.right - client.left, client.bottom - client.top);
        HDC memory = CreateCompatibleDC(dc);
        if (m_back_buffer && m_back_buffer_size != client_size) {
            DeleteObject(m_back_buffer);
            m_back_buffer = nullptr;
        }
        // A new bitmap has no defined content, so it is filled and the whole form is marked dirty.
        if (!m_back_buffer) {
            m_back_buffer = CreateCompatibleBitmap(dc, client_size.x, client_size.y);
            m_back_buffer_size = client_size;
            m_dirty_position = Point();
            m_dirty_size = m_owner->size();
            HGDIOBJ old = SelectObject(memory, m_back_buffer);
            CanvasImpl fill(memory, Point(), client_size);
            Canvas(&fill).fill_rect(Point(), client_size, Colour { 0, 255, 255, 0 });
            SelectObject(memory, old);
        }
        HGDIOBJ old = SelectObject(memory, m_back_buffer);
        // With nothing dirty, as when another window moved away, the buffer alone restores the
        // screen and no control is painted.
        if (m_dirty_size != Point())
            paint_content(memory, m_dirty_position, m_dirty_size);
        BitBlt(dc, client.left, client.top, client.right, client.bottom, memory, 0, 0, SRCCOPY);
        SelectObject(memory, old);
        DeleteDC(memory);
    }
    EndPaint(hwnd(), &ps);
}

LRESULT FormImpl::on_copy_data(LPARAM lparam, bool& pass_on)
{
    // The data comes from another program: looked at only when it is whole.
    auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lparam);
    if (!data || data->dwData != 0 || !m_owner)
        return 0;
    if (data->cbData > MaxCopyDataBytes || (data->cbData > 0 && !data->lpData)) {
        os::get_log() << u"WM_COPYDATA refused: size " << uint32_t(data->cbData) << u"\n";
        return 0;
    }
    std::u16string text;
    const auto* bytes = static_cast<const unsigned char*>(data->lpData);
    // Written as i + 1 so that a size of 0 cannot wrap and an odd last byte is left out: 5 bytes
    // give two characters. Empty data gives an empty text and still brings the form forward.
    for (DWORD i = 0; i + 1 < data->cbData; i += 2)
        text.push_back(char16_t(platform::load_le16(bytes + i)));
    // A sender that counts the terminator in the size.
    if (auto end = text.find(u'\0'); end != std::u16string::npos)
        text.resize(end);
    pass_on = false;
    m_owner->bring_to_front(text);
    return 1;
}

// Clearing pass_on keeps a message from the default handling; a case that leaves it alone lets the
// message go on. Without an owner only WM_PAINT is answered.
LRESULT FormImpl::handle(UINT message, WPARAM wparam, LPARAM lparam, bool& pass_on)
{
    Form* f = m_owner;
    if (!f) {
        if (message == WM_PAINT) {
            PAINTSTRUCT ps {};
            BeginPaint(hwnd(), &ps);
            EndPaint(hwnd(), &ps);
            pass_on = false;
        }
        return 0;
    }
    bool smartphone = static_capability_is_smartphone();
    LRESULT result = 0;
    switch (message) {
    case WM_SIZE:
        // Minimizing gives no useful client size, so the form keeps the one it had.
        if (wparam != SIZE_MINIMIZED) {
            f->set_rect(Point(), point_of(lparam));
            invalidate_all();
        }
        break;
    case WM_ACTIVATE:
        if (smartphone) {
            // Once a native child has the focus, the default handling must not run, as it would
            // move the focus to the form's window.
            if (LOWORD(wparam) != WA_INACTIVE && f->focus_native_child())
                pass_on = false;
        } else if (LOWORD(wparam) == WA_INACTIVE) {
            f->set_active(false);
        } else {
            f->set_active(true);
            f->layout();
            m_menu_bar->set_visible(*f, IsWindowVisible(hwnd()) != 0);
        }
        break;
    case WM_SETFOCUS:
        if (smartphone)
            log_focus_change(u"WM_SETFOCUS", hwnd(), u"old_hwnd", reinterpret_cast<HWND>(wparam),
                             u"WM_SETFOCUS from us\n", u"WM_SETFOCUS from another app\n");
        pass_on = false;
        return 0;
    case WM_KILLFOCUS:
        if (smartphone)
            log_focus_change(u"WM_KILLFOCUS", hwnd(), u"new_hwnd", reinterpret_cast<HWND>(wparam),
                             u"WM_KILLFOCUS to us\n", u"WM_KILLFOCUS to another app\n");
        break;
    case WM_PAINT:
        paint();
        pass_on = false;
        break;
    case WM_CLOSE:
        os::get_log() << uint32_t(GetTickCount()) << u" WM_CLOSE received\n";
        if (f->can_close()) {
            // Posted, so the modal loop meets it after this message is done. The parent comes
            // forward before the window is hidden; otherwise the system would choose the next
            // active window itself.
            PostMessageW(hwnd(), WM_SKINNER_CLOSED, 0, 0);
            if (HWND parent = GetParent(hwnd()))
                SetForegroundWindow(parent);
            ShowWindow(hwnd(), SW_HIDE);
        }
        // The default handling would destroy the window, even after can_close() refused.
        pass_on = false;
        return 0;
    case WM_SKINNER_CLOSED:
        f->on_close_notice();
        pass_on = false;
        break;
    case WM_ERASEBKGND:
        // Reports the background as erased: paint() covers the client area itself, and a separate
        // erase would flicker.
        pass_on = false;
        return 1;
    case WM_SETTINGCHANGE:
        // A changed work area is also announced to the form as a command. The input panel only
        // changes the space that layout() works with.
        if (wparam == SETTINGCHANGE_RESET || wparam == SPI_SETWORKAREA) {
            f->on_command(u"#ScreenResolution#");
            f->layout();
        } else if (wparam == SPI_SETSIPINFO) {
            f->layout();
        }
        break;
    case WM_COPYDATA:
        result = on_copy_data(lparam, pass_on);
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // On other devices the modal loop sends the key as WM_SKINNER_KEY, so handling it here as
        // well would deliver it twice. Key releases come through WM_KEYUP on both.
        if (smartphone)
            f->on_key_down(translate_key(UINT(wparam)));
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        f->on_key_up(translate_key(UINT(wparam)));
        break;
    case WM_CHAR:
        if (smartphone && wparam >= 32)
            f->on_char(std::u16string(1, char16_t(wparam)));
        break;
    case WM_IME_COMPOSITION:
        // The platform has no input method whose result could be read here.
        return 0;
    case WM_COMMAND:
        result = m_menu_bar->on_command(*f, wparam, lparam, pass_on);
        break;
    case WM_TIMER:
        f->on_timer(int(wparam));
        break;
    case WM_INITMENUPOPUP:
        result = m_menu_bar->on_init_menu_popup(*f, wparam, lparam, pass_on);
        break;
    case WM_MOUSEMOVE:
        f->mouse_move(point_of(lparam));
        break;
    case WM_LBUTTONDOWN: {
        Point p = point_of(lparam);
        // The recognizer is asked only where the form wants gestures. A context-menu gesture
        // becomes a whole click of button 2; it bypasses press(), so no capture is taken and no
        // pressed state is kept.
        if (f->gestures_at(p) && g_gestures && g_gestures(hwnd(), POINT { p.x, p.y }) == GestureContextMenu) {
            f->mouse_down(2, p, 0);
            f->mouse_up(2, p, 0);
        } else {
            press(p, 0, 0);
        }
        break;
    }
    // With CS_DBLCLKS the second press comes as this message in place of WM_LBUTTONDOWN, so it has
    // to start a press too.
    case WM_LBUTTONDBLCLK:
        press(point_of(lparam), 0, 1);
        break;
    case WM_LBUTTONUP:
        release(point_of(lparam), 0);
        break;
    case WM_CAPTURECHANGED:
        on_capture_changed();
        break;
    case WM_HOTKEY:
        result = m_menu_bar->on_hot_key(*f, wparam, lparam, pass_on);
        break;
    case WM_SKINNER_KEY:
        if (!smartphone) {
            // The character is tried first and the key only when nobody used it, so a letter typed
            // into a control does not act as a key as well.
            bool consumed = lparam != 0 && f->on_char(std::u16string(1, char16_t(lparam)));
            if (!consumed)
                f->on_key_down(translate_key(UINT(wparam)));
        }
        break;
    default:
        break;
    }
    // Changes made to the menus while handling the message appear now, once.
    if (m_owner && m_owner->menu_main())
        m_menu_bar->update(*m_owner);
    return result;
}

}
