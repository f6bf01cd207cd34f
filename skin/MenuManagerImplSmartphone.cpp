/*
 * Runs a bar of two soft keys whose labels and actions are composed from the form's menu entries.
 * update creates the bar once and writes only the labels; on_command composes the pressed key
 * again and either calls its single command or offers its entries as a popup. on_hot_key handles
 * Back in two steps, a press offered to the form and a release that may navigate back, joined by
 * m_want_back.
 */
#include "skin/MenuManagerImplSmartphone.h"

#include "base/Log.h"
#include "base/TextInserters.h"
#include "skin/ButtonTables.h"
#include "skin/Form.h"
#include "skin/FormImpl.h"
#include "skin/MenuItem.h"
#include "skin/PopupMenu.h"
#include "skin/SoftKeys.h"

#include "platform/core/modules.h"
#include "platform/user/input.h"
#include "platform/user/menus.h"
#include "platform/user/windows.h"

namespace skinner {

using liba::operator<<;

namespace {

constexpr DWORD DeviceInfoSize = 36;
constexpr UINT SoftKeyTemplate = 18100;
constexpr UINT BackKey = 0x1B;
constexpr UINT KeyUpBit = 0x1000;

// The key is addressed by its command id, as the mask has no TBIF_BYINDEX. It is shown enabled
// whatever its item says; on_command checks the item at the press.
void set_key_label(HWND bar, UINT key, const std::u16string& text)
{
    // pszText takes a writable pointer, hence the copy.
    std::u16string label = text;
    TBBUTTONINFOW info {};
    info.cbSize = sizeof info;
    info.dwMask = TBIF_TEXT | TBIF_STATE;
    info.fsState = TBSTATE_ENABLED;
    info.pszText = label.data();
    info.cchText = int(label.size());
    SendMessageW(bar, TB_SETBUTTONINFO, key, reinterpret_cast<LPARAM>(&info));
}

// The native edit boxes take the Back key themselves: it deletes a character.
bool focus_is_edit_box()
{
    HWND focus = GetFocus();
    if (!focus)
        return false;
    WCHAR name[11] {};
    // A class name of more than ten characters is cut, and a failed call leaves the buffer empty;
    // neither can match.
    GetClassNameW(focus, name, 11);
    std::u16string_view first(name);
    return first == u"EDIT" || first == u"CAPEDIT";
}

}

MenuManagerImplSmartphone::~MenuManagerImplSmartphone()
{
    if (m_info.hwndMB && IsWindow(m_info.hwndMB))
        DestroyWindow(m_info.hwndMB);
}

void MenuManagerImplSmartphone::set_visible(Form&, bool visible)
{
    if (visible)
        m_dirty = true;
    if (m_info.hwndMB)
        ShowWindow(m_info.hwndMB, visible ? SW_SHOW : SW_HIDE);
}

void MenuManagerImplSmartphone::build(Form& form)
{
    if (m_info.hwndMB || !IsWindow(form.hwnd()))
        return;
    m_info.cbSize = DeviceInfoSize;
    m_info.hwndParent = form.hwnd();
    m_info.nToolBarId = SoftKeyTemplate;
    // The layer makes the shell's library known on first use of its tables.
    platform::shell_resource_module();
    // Loaded as data, for its resources alone, and only while the bar is made. hInstRes is cleared
    // afterwards so that it does not name a freed module.
    HMODULE shell = LoadLibraryExW(u"tapres.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    m_info.hInstRes = shell;
    BOOL made = shell && SHCreateMenuBar(&m_info);
    if (shell)
        FreeLibrary(shell);
    m_info.hInstRes = nullptr;
    if (!made) {
        m_info.hwndMB = nullptr;
        return;
    }
    // Back comes to the form as hot-key messages, pressed and released, and the bar does nothing with it.
    WORD flags = SHMBOF_NODEFAULT | SHMBOF_NOTIFY;
    // The low word says which flags to change and the high word gives their new values, so both
    // carry the same bits.
    SendMessageW(m_info.hwndMB, SHCMBM_OVERRIDEKEY, BackKey, MAKELPARAM(flags, flags));
}

void MenuManagerImplSmartphone::update(Form& form)
{
    if (!m_dirty || platform::menu_tracking())
        return;
    // Cleared first, so that a change marked while the keys are composed waits for the next
    // update.
    m_dirty = false;
    build(form);
    if (!m_info.hwndMB)
        return;
    MenuItem left(u"#FakeIdSoft1#", u""), right(u"#FakeIdSoft2#", u"");
    build_ok_key(form.menu_manager(), left, *form.properties());
    build_menu_key(form.menu_manager(), right, *form.properties());
    set_key_label(m_info.hwndMB, LeftKey, left.text);
    set_key_label(m_info.hwndMB, RightKey, right.text);
}

LRESULT MenuManagerImplSmartphone::on_command(Form& form, WPARAM wparam, LPARAM, bool& pass_on)
{
    if (wparam != LeftKey && wparam != RightKey)
        return 0;
    pass_on = false;
    bool left = wparam == LeftKey;
    // Composed at each press, so the keys show the items as they are now.
    MenuItem key(u"#FakeId#", u"");
    if (left)
        build_ok_key(form.menu_manager(), key, *form.properties());
    else
        build_menu_key(form.menu_manager(), key, *form.properties());
    // Composing ran listener code, and the popup runs a message loop: a target may be gone since.
    if (key.sub_items.count() == 0) {
        // A key without entries stands for one command, which goes straight to its target unless
        // it is disabled.
        if (Listener::exists(key.target) && key.enabled)
            key.target->on_command(key.command);
        return 0;
    }
    Point origin, size;
    FormImpl::work_area(true, origin, size);
    // For a size of 176 by 180 the left key's popup is anchored at (0, 181) and the right key's at
    // (176, 181).
    Point at(left ? 0 : size.x, size.y + 1);
    PopupChoice choice = track_popup_menu(form, key, at, left ? H_LEFT : H_RIGHT, V_BOTTOM);
    if (Listener::exists(choice.target) && !choice.command.empty())
        choice.target->on_command(choice.command);
    return 0;
}

LRESULT MenuManagerImplSmartphone::on_hot_key(Form& form, WPARAM wparam, LPARAM lparam, bool& pass_on)
{
    if (HIWORD(lparam) != BackKey)
        return 0;
    pass_on = false;
    auto& log = os::get_log();
    if (focus_is_edit_box()) {
        SHSendBackToFocusWindow(WM_HOTKEY, wparam, lparam);
        return 0;
    }
    if (LOWORD(lparam) & KeyUpBit) {
        form.on_key_up(KEY_ESCAPE);
        form.on_key_up(KEY_BACKSPACE);
        if (m_want_back) {
            // Reset before navigating, so that one press goes back once.
            m_want_back = false;
            log << u"SHSendBackToFocusWindow\n";
            SHNavigateBack();
        }
        return 0;
    }
    // Both keys are offered before either answer is looked at, so Backspace reaches the form even
    // when Escape was taken. Only a form without a parent may ask to go back.
    bool escape = form.on_key_down(KEY_ESCAPE);
    bool backspace = form.on_key_down(KEY_BACKSPACE);
    if (!escape && !backspace && !form.parent()) {
        log << u"want_to_go_back = true\n";
        m_want_back = true;
    }
    return 0;
}

}
