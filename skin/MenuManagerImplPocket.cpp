/*
 * Keeps a native menu bar in step with a form's menu entries and turns its commands back into
 * calls on listeners. A change of the menus only sets a dirty flag; update then creates the bar if
 * needed, empties it and adds the buttons anew. Two parallel tables, indexed by command id, hold
 * each entry's command and target: buttons take the ids from FirstCommand up to m_base_count, and
 * the entries of an opened popup come after them. Both tables must therefore grow and shrink
 * together.
 */
#include "skin/MenuManagerImplPocket.h"

#include "base/FatalError.h"
#include "base/Log.h"
#include "base/TextInserters.h"
#include "skin/Form.h"
#include "skin/MenuItem.h"
#include "skin/PopupMenu.h"
#include "skin/SoftKeys.h"

#include "platform/core/modules.h"
#include "platform/gdi/gdi.h"
#include "platform/user/menus.h"
#include "platform/user/windows.h"

#include <algorithm>

namespace skinner {

using liba::operator<<;

namespace {

// Command ids below this never name a model entry.
constexpr int FirstCommand = 100;
constexpr DWORD DeviceInfoSize = 36;

HINSTANCE g_resource_module = nullptr;

// Every live bar of a mode holds a template of its own; taken from the end, given back at the end.
std::vector<UINT>& pool(bool soft_keys)
{
    // Shared by the bars of all forms. With five ids for each mode, at most five bars of one mode
    // can hold an id at once; the first takes 121, or 1121 with soft keys.
    static std::vector<UINT> tool_bar { 117, 118, 119, 120, 121 };
    static std::vector<UINT> keys { 1117, 1118, 1119, 1120, 1121 };
    return soft_keys ? keys : tool_bar;
}

std::u16string without_ampersands(std::u16string text)
{
    text.erase(std::remove(text.begin(), text.end(), u'&'), text.end());
    return text;
}

}

void MenuManagerImplPocket::set_resource_module(HINSTANCE module) { g_resource_module = module; }

int MenuManagerImplPocket::free_template_ids(bool soft_keys) { return int(pool(soft_keys).size()); }

MenuManagerImplPocket::MenuManagerImplPocket(bool soft_keys)
    : m_soft_keys(soft_keys)
{
}

MenuManagerImplPocket::~MenuManagerImplPocket()
{
    // The handle can outlive its window, so it is tested before the window is destroyed.
    if (m_info.hwndMB && IsWindow(m_info.hwndMB))
        DestroyWindow(m_info.hwndMB);
    for (HMENU popup : m_popups)
        DestroyMenu(popup);
    // An id is held from the first build attempt on, even when no bar came of it, so the test is
    // on the id and not on the window.
    if (m_info.nToolBarId) {
        pool(m_soft_keys).push_back(m_info.nToolBarId);
        os::get_log() << u"~MenuManagerImplPocket() returning id" << m_info.nToolBarId << u"\n";
    }
}

void MenuManagerImplPocket::set_visible(Form&, bool visible)
{
    // Set before the test for a bar, so that a form still without one gets it at the next update.
    if (visible)
        m_dirty = true;
    if (!m_info.hwndMB)
        return;
    os::get_log() << u"MenuManagerImplPocket::set_visible=" << visible << u"\n";
    ShowWindow(m_info.hwndMB, visible ? SW_SHOW : SW_HIDE);
}

void MenuManagerImplPocket::build(Form& form)
{
    // The fatal report's message box runs messages, which must not build again.
    if (m_info.hwndMB || m_building || !IsWindow(form.hwnd()))
        return;
    m_building = true;
    m_info.cbSize = DeviceInfoSize;
    m_info.hwndParent = form.hwnd();
    // A bar whose creation failed keeps its id for the next attempt: the pool
    // loses nothing however often the bar is rebuilt.
    if (!m_info.nToolBarId) {
        std::vector<UINT>& ids = pool(m_soft_keys);
        if (ids.empty())
            os::fatal_error(u"ControlMenuMainImpl", u"Add more tolbar ids to the resource file! :)");
        m_info.nToolBarId = ids.back();
        ids.pop_back();
    }
    m_info.hInstRes = g_resource_module ? g_resource_module : GetModuleHandleW(nullptr);
    auto& log = os::get_log();
    log << u"MenuManagerImplPocket::build() creating " << m_info.nToolBarId << u"\n";
    if (!SHCreateMenuBar(&m_info)) {
        log << u"ERROR: SHCreateMenuBar failed\n";
        // With no handle, update stops after this and a later build can try again. The dirty flag
        // is already dropped by then, so a new try needs another mark_dirty or set_visible(true).
        m_info.hwndMB = nullptr;
        m_building = false;
        return;
    }
    if (!m_soft_keys) {
        // The program ships no image strips (bitmaps 115 and 125): every button is text only.
        log << u"MenuManagerImplPocket::build() loading bitmaps\n";
        log << u"ERROR: LoadBitmap failed\n";
        log << u"ERROR: Toolbar image failed to load\n";
    }
    m_building = false;
    // Removes whatever buttons the bar was made with and sets up the command tables.
    reset();
}

void MenuManagerImplPocket::reset()
{
    if (m_info.hwndMB)
        while (SendMessageW(m_info.hwndMB, TB_BUTTONCOUNT, 0, 0) > 0)
            if (!SendMessageW(m_info.hwndMB, TB_DELETEBUTTON, 0, 0))
                break;
    for (HMENU popup : m_popups)
        DestroyMenu(popup);
    m_popups.clear();
    // The slots below FirstCommand are blanks, so that a command id is itself the index: the first
    // button gets id 100 and slot 100.
    m_commands.assign(FirstCommand, std::u16string());
    m_targets.assign(FirstCommand, nullptr);
    m_base_count = FirstCommand;
}

void MenuManagerImplPocket::update(Form& form)
{
    // A rebuild would destroy the drop-down being shown: it waits for the menu to close.
    if (!m_dirty || platform::menu_tracking())
        return;
    // Dropped before the build, so that a change marked by listener code while the buttons are
    // made is kept for the next update.
    m_dirty = false;
    build(form);
    if (!m_info.hwndMB)
        return;
    reset();
    int counter = 0;
    MenuManager& manager = form.menu_manager();
    if (m_soft_keys) {
        MenuItem left(u"#FakeId#", u""), right(u"#FakeId#", u"");
        build_ok_key(manager, left, *form.properties());
        build_menu_key(manager, right, *form.properties());
        // Both keys are added even when they are empty, left before right, which fixes their ids
        // at 100 and 101. on_init_menu_popup tells the keys apart by these ids.
        add_button(left, left.sub_items.count() > 0, false, counter);
        add_button(right, right.sub_items.count() > 0, false, counter);
    } else {
        // A describe may run listener code: walk a copy of the list.
        std::vector<MenuManager::Item*> items = manager.items();
        for (size_t i = 0; i < items.size(); ++i)
            add_button(items[i]->describe(), items[i]->has_submenu(), i + 1 == items.size(), counter);
    }
    m_base_count = int(m_commands.size());
}

void MenuManagerImplPocket::add_button(const MenuItem& item, bool with_submenu, bool last, int& counter)
{
    auto& log = os::get_log();
    log << u"wince_bug_resource_id=" << item.image << u" text=" << item.text << u" id=" << item.command << u"\n";
    TBBUTTON b {};
    b.iBitmap = I_IMAGENONE;
    if (item.image >= 0 && m_first_image >= 0) {
        if (item.image < m_image_count) {
            b.iBitmap = m_first_image + item.image;
            log << u"Using bitmap with wince_bug_resource_id=" << item.image << u"\n";
        } else {
            log << u"ERROR: invalid toolbar image requested. wince_bug_resource_id=" << item.image << u"\n";
        }
    }
    b.fsState = item.enabled ? BYTE(TBSTATE_ENABLED) : BYTE(0);
    std::u16string label = without_ampersands(item.text);
    b.iString = label.empty() ? INT_PTR(-1) : reinterpret_cast<INT_PTR>(label.c_str());
    b.idCommand = int(m_commands.size());
    m_commands.push_back(item.command);
    m_targets.push_back(item.target);
    BYTE autosize = label.empty() ? BYTE(0) : BYTE(TBSTYLE_AUTOSIZE);
    if (with_submenu) {
        // The popup starts empty and is filled at each opening by on_init_menu_popup. Listing it
        // in m_popups lets reset and the destructor destroy it.
        HMENU popup = CreatePopupMenu();
        m_popups.push_back(popup);
        b.dwData = reinterpret_cast<DWORD_PTR>(popup);
        b.fsStyle = BYTE(TBSTYLE_DROPDOWN | BTNS_WHOLEDROPDOWN | autosize);
    } else {
        b.fsStyle = label.empty() ? BYTE(TBSTYLE_BUTTON) : autosize;
    }
    SendMessageW(m_info.hwndMB, TB_INSERTBUTTON, WPARAM(counter++), reinterpret_cast<LPARAM>(&b));
    // A separator takes a position but no command id. With three entries and a separator after the
    // first, the buttons stand at positions 0, 2 and 3 with ids 100, 101 and 102, so an entry's
    // index can still be had from its id.
    if (item.separator_after && !last) {
        TBBUTTON separator {};
        separator.iBitmap = I_IMAGENONE;
        separator.fsStyle = TBSTYLE_SEP;
        separator.iString = -1;
        SendMessageW(m_info.hwndMB, TB_INSERTBUTTON, WPARAM(counter++), reinterpret_cast<LPARAM>(&separator));
    }
}

LRESULT MenuManagerImplPocket::on_command(Form&, WPARAM wparam, LPARAM, bool& pass_on)
{
    // An id outside the table, like a target that is gone, leaves pass_on untouched, and the
    // window's previous procedure can have the message.
    if (wparam < WPARAM(FirstCommand) || wparam >= m_commands.size())
        return 0;
    // The tables are rebuilt after the message that changed the menu: a target may be gone until then.
    Listener* target = m_targets[wparam];
    if (!Listener::exists(target))
        return 0;
    pass_on = false;
    // The handler may rebuild the tables: the command goes by value.
    std::u16string command = m_commands[wparam];
    target->on_command(command);
    return 0;
}

LRESULT MenuManagerImplPocket::on_init_menu_popup(Form& form, WPARAM wparam, LPARAM lparam, bool&)
{
    int id = LOWORD(lparam);
    if (id < FirstCommand || id >= m_base_count)
        return 0;
    HMENU menu = reinterpret_cast<HMENU>(wparam);
    // The ids of an earlier popup are forgotten.
    m_commands.resize(size_t(m_base_count));
    m_targets.resize(size_t(m_base_count));
    // The same popup serves every opening until the next rebuild, so the entries of the last
    // opening are removed first.
    while (GetMenuItemCount(menu) > 0)
        if (!DeleteMenu(menu, 0, MF_BYPOSITION))
            break;
    MenuManager& manager = form.menu_manager();
    MenuItem entries(u"#FakeId#", u"");
    if (m_soft_keys) {
        if (id == FirstCommand)
            build_ok_key(manager, entries, *form.properties());
        else
            build_menu_key(manager, entries, *form.properties());
    } else {
        // Undoes the numbering of add_button: id 102 gives index 2. The list may have become
        // shorter since the last rebuild, hence the range test.
        size_t index = size_t(id - FirstCommand);
        if (index >= manager.items().size())
            return 0;
        // The entry's own description replaces the placeholder, because init_menu finds the items
        // that fill a menu by comparing commands.
        entries = manager.items()[index]->describe();
        manager.init_menu(entries);
    }
    fill_popup_menu(entries, menu, m_commands, &m_targets);
    return 0;
}

}
