/*
 * Runs a native edit window as a child of the form window and keeps the edit box in step with it.
 * Calls from the box become window calls and messages to the edit window. Edits travel the other
 * way: the edit window sends EN_CHANGE to its parent, ControlEditParentMonitor picks it up there,
 * and on_en_change copies the window's text into the box. Keys pressed in the edit window are also
 * given to the form.
 */
#include "skin/ControlEditNativeImpl.h"

#include "skin/ControlEdit.h"
#include "skin/Form.h"
#include "skin/FormImpl.h"

#include "base/Log.h"
#include "base/TextInserters.h"

#include "platform/core/modules.h"
#include "platform/user/controls/edit.h"
#include "platform/user/input.h"
#include "platform/user/windows.h"

#include <vector>

namespace skinner {

using liba::operator<<;

namespace {

// SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER
constexpr UINT MOVE_ONLY = 0x214;

}

// The owner must already know its form and mask character, since both are read here to create the
// window. Without WS_VISIBLE the window stays hidden, at a provisional 100 by 30, until show() and
// set_rect() are called.
ControlEditNativeImpl::ControlEditNativeImpl(ControlEdit& owner)
    : ControlEditImpl(false)
    , m_owner(owner)
{
    HWND form_window = owner.form().hwnd();
    m_parent_monitor.attach(form_window);
    // A masked box masks its native window too.
    const char16_t mask = owner.password_char();
    const DWORD style = WS_CHILD | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | (mask ? ES_PASSWORD : 0u);
    HWND edit = CreateWindowExW(0, u"edit", u"", style, 0, 0, 100, 30, form_window, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (edit && mask)
        SendMessageW(edit, EM_SETPASSWORDCHAR, mask, 0);
    attach(edit);
    os::get_log() << u"ControlEditNativeImpl::ControlEditNativeImpl hwnd=" << handle_number(edit) << u" form_hwnd="
                  << handle_number(form_window) << u"\n";
}

ControlEditNativeImpl::~ControlEditNativeImpl()
{
    // The handle is kept because it is needed after detach(). Both subclasses come off before
    // DestroyWindow, whose messages would otherwise reach handle() on an object being destroyed.
    HWND edit = hwnd();
    m_parent_monitor.detach();
    detach();
    if (edit)
        DestroyWindow(edit);
}

// Any mode other than these two names leaves the window's input mode as it is.
void ControlEditNativeImpl::set_input_mode(const std::u16string& mode)
{
    if (mode == u"TextDefault")
        SendMessageW(hwnd(), EM_SETINPUTMODE, 0, IM_TEXT);
    else if (mode == u"Numbers")
        SendMessageW(hwnd(), EM_SETINPUTMODE, 0, IM_NUMBERS);
}

// The edit window sends EN_CHANGE before SetWindowTextW returns, so on_en_change can run inside
// this call; its comparison of the texts ends the round trip.
void ControlEditNativeImpl::set_text(const std::u16string& text)
{
    SetWindowTextW(hwnd(), text.c_str());
}

bool ControlEditNativeImpl::take_focus()
{
    SetFocus(hwnd());
    return true;
}

void ControlEditNativeImpl::set_selection(int start, int end)
{
    SendMessageW(hwnd(), EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
}

// Read-only stops the user's edits; set_text() still changes the window.
void ControlEditNativeImpl::set_readonly(bool read_only)
{
    SendMessageW(hwnd(), EM_SETREADONLY, read_only ? 1 : 0, 0);
}

void ControlEditNativeImpl::show(bool visible)
{
    ShowWindow(hwnd(), visible ? SW_SHOW : SW_HIDE);
}

void ControlEditNativeImpl::on_focus_gained()
{
    SetFocus(hwnd());
    SendMessageW(hwnd(), EM_SETSEL, 0, static_cast<LPARAM>(m_owner.text().size()));
}

void ControlEditNativeImpl::set_rect(Point position, Point size)
{
    SetWindowPos(hwnd(), nullptr, position.x, position.y, size.x, size.y, MOVE_ONLY);
}

LRESULT ControlEditNativeImpl::handle(UINT message, WPARAM wparam, LPARAM lparam, bool& pass_on)
{
    HWND form_window = m_owner.form().hwnd();
    switch (message) {
    case WM_KEYDOWN:
        m_owner.form().on_key_down(FormImpl::translate_key(static_cast<UINT>(wparam)));
        break;
    case WM_KEYUP:
        m_owner.form().on_key_up(FormImpl::translate_key(static_cast<UINT>(wparam)));
        break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        // The window losing the focus for WM_SETFOCUS, the one getting it for WM_KILLFOCUS. It can
        // be null, which counts as another app; the form window and its direct children count as
        // ours.
        HWND other = reinterpret_cast<HWND>(wparam);
        HWND parent = other ? GetParent(other) : nullptr;
        const bool ours = other && (other == form_window || parent == form_window);
        auto& log = os::get_log();
        if (message == WM_SETFOCUS) {
            log << u"ControlEditNativeImpl::WM_SETFOCUS hwnd=" << handle_number(hwnd()) << u" old_hwnd=" << handle_number(other)
                << u" par=" << handle_number(parent) << u"\n";
            log << (ours ? u"ControlEditNativeImpl::WM_SETFOCUS from us\n" : u"ControlEditNativeImpl::WM_SETFOCUS from another app\n");
        } else {
            log << u"ControlEditNativeImpl::WM_KILLFOCUS hwnd=" << handle_number(hwnd()) << u" new_hwnd=" << handle_number(other)
                << u" par=" << handle_number(parent) << u"\n";
            log << (ours ? u"ControlEditNativeImpl::WM_KILLFOCUS to us\n" : u"ControlEditNativeImpl::WM_KILLFOCUS to another app\n");
        }
        break;
    }
    default:
        break;
    }
    return ControlSubclass::handle(message, wparam, lparam, pass_on);
}

LRESULT ControlEditNativeImpl::ControlEditParentMonitor::handle(UINT message, WPARAM wparam, LPARAM lparam, bool& pass_on)
{
    // Menu commands carry a null lparam, which would equal hwnd() while no edit window is
    // attached, so null is ruled out too.
    if (message == WM_COMMAND && HIWORD(wparam) == EN_CHANGE && reinterpret_cast<HWND>(lparam) == m_impl.hwnd()
        && m_impl.hwnd())
        m_impl.on_en_change();
    return ControlSubclass::handle(message, wparam, lparam, pass_on);
}

void ControlEditNativeImpl::on_en_change()
{
    const int length = GetWindowTextLengthW(hwnd());
    // One extra place holds the terminating zero: "abc" gives length 3, a buffer of 4 and got 3.
    // The string is built from got, as the reported length may exceed the real one.
    std::vector<WCHAR> buffer(static_cast<std::size_t>(length) + 1, 0);
    const int got = GetWindowTextW(hwnd(), buffer.data(), length + 1);
    std::u16string text(buffer.data(), static_cast<std::size_t>(std::max(got, 0)));
    if (text == m_owner.text())
        return;
    m_owner.store_native_text(text);
    os::get_log() << (m_owner.password_char() ? std::u16string(u"ControlEditNativeImpl::on_en_change (masked)\n")
                                              : u"ControlEditNativeImpl::on_en_change text=" + text + u"\n");
}

}
