/*
 * Picks the implementation behind each skin button from the platform, the button's action and its
 * wish for focus, and holds the bodies of the small native ones. create_button_impl leads to a
 * table for each platform; the result is drawn in the form, moved to the menu, mapped to the
 * window's title or close message, or absent. Implementations that live in the menu are items of
 * the form's MenuManager: they keep no copy of text or state, but ask for a refresh and read the
 * button again in describe.
 */
#include "skin/NativeButtons.h"

#include "base/Log.h"
#include "base/TextInserters.h"
#include "skin/ButtonTables.h"
#include "skin/ControlButtonBase.h"
#include "skin/ControlButtonCloseSmartphone.h"
#include "skin/ControlButtonImplCaptionPocket.h"
#include "skin/ControlButtonImplCaptionSmartphone.h"
#include "skin/ControlButtonImplClosePocket.h"
#include "skin/ControlButtonImplMenu5Pocket.h"
#include "skin/ControlButtonImplMenu5PocketOK.h"
#include "skin/ControlButtonImplMenuSmartphone.h"
#include "skin/ControlButtonImplOKPocket.h"
#include "skin/ControlCheckBox.h"
#include "skin/ControlCheckBoxImplMenuSmartphone.h"
#include "skin/Form.h"
#include "skin/FormImpl.h"
#include "skin/PlatformQueries.h"
#include "skin/SoftKeys.h"

#include "platform/shell/taskbar.h"
#include "platform/user/MessageBox.h"
#include "platform/user/windows.h"

#include <cstdint>

namespace skinner {

using liba::operator<<;

namespace {

// The title bar's OK button sends command 1 to the form window.
void post_close(ControlButtonBase* button, const char16_t* who)
{
    os::get_log() << who << u" WM_CLOSE sent\n";
    // Posted and not sent, so the click handler returns before the form window deals with the
    // close.
    PostMessageW(button->form().hwnd(), WM_CLOSE, 0, 0);
}

// Returns the base pointer whatever T is, so that the cases of the switches share one return type.
template <class T, class... A>
std::unique_ptr<ControlButtonImpl> make(A&&... args)
{
    return std::make_unique<T>(std::forward<A>(args)...);
}

std::unique_ptr<ControlButtonImpl> plain(ControlButtonBase& button, bool draws_skin, bool focusable)
{
    return std::make_unique<ControlButtonImpl>(&button, draws_skin, focusable);
}

// menu_bar tells whether there are soft keys to carry OK, Cancel and Yes. Without them Cancel and
// Yes are ordinary drawn buttons, and OK relies on the hook of the title bar's button.
std::unique_ptr<ControlButtonImpl> for_pocket(ControlButtonBase& button, bool menu_bar)
{
    switch (button.action()) {
    case ACTION_CAPTION: return make<ControlButtonImplCaptionPocket>(&button);
    case ACTION_BORDER_LEFT:
    case ACTION_BORDER_RIGHT:
    case ACTION_BORDER_BOTTOM:
    case ACTION_BORDER_TOP:
    case ACTION_CORNER_BOTTOM_LEFT:
    case ACTION_CORNER_BOTTOM_RIGHT:
    case ACTION_CORNER_TOP_LEFT:
    case ACTION_CORNER_TOP_RIGHT: return plain(button, false, false);
    case ACTION_BUTTON_CLOSE: return make<ControlButtonImplClosePocket>(&button);
    // The system menu button has no implementation on either platform, so whoever calls
    // create_button_impl must be ready for a null pointer.
    case ACTION_BUTTON_SYSMENU: return nullptr;
    case ACTION_BUTTON_OK:
        // Both choices hook the title bar's button; the one for the menu bar is also listed under
        // the OK soft key.
        if (menu_bar)
            return make<ControlButtonImplMenu5PocketOK>(&button);
        return make<ControlButtonImplOKPocket>(&button);
    case ACTION_BUTTON_CANCEL:
        if (menu_bar)
            return make<ControlButtonImplMenu5Pocket>(&button, SoftKeyMenuTag, true, true);
        return plain(button, true, true);
    case ACTION_BUTTON_YES:
        if (menu_bar)
            return make<ControlButtonImplMenu5Pocket>(&button, SoftKeyOkTag, true, true);
        return plain(button, true, true);
    default: return plain(button, true, true);
    }
}

std::unique_ptr<ControlButtonImpl> for_smartphone(ControlButtonBase& button)
{
    switch (button.action()) {
    case ACTION_CAPTION: return make<ControlButtonImplCaptionSmartphone>(&button);
    case ACTION_BUTTON_CLOSE: return make<ControlButtonCloseSmartphone>(&button);
    case ACTION_BUTTON_SYSMENU: return nullptr;
    case ACTION_BUTTON_OK:
    case ACTION_BUTTON_YES: return make<ControlButtonImplMenuSmartphone>(&button, SoftKeyOkTag);
    case ACTION_BUTTON_CANCEL: return make<ControlButtonImplMenuSmartphone>(&button, SoftKeyMenuTag);
    // This action keeps a button in the form, drawn and focusable, where the default case would
    // move a focusable one to the menu.
    case ACTION_BUTTON_NO_MENU: return plain(button, true, true);
    case ACTION_BORDER_LEFT:
    case ACTION_BORDER_RIGHT:
    case ACTION_BORDER_BOTTOM:
    case ACTION_BORDER_TOP:
    case ACTION_CORNER_BOTTOM_LEFT:
    case ACTION_CORNER_BOTTOM_RIGHT:
    case ACTION_CORNER_TOP_LEFT:
    case ACTION_CORNER_TOP_RIGHT:
    // Neither drawn nor focusable here, while for_pocket has no case for these two actions and
    // draws them as ordinary buttons.
    case ACTION_BUTTON_MINIMIZE:
    case ACTION_BUTTON_MAXIMIZE: return plain(button, false, false);
    default:
        // The control's own focus wish: the button's answer would ask the implementation being replaced.
        if (button.kind() == Control::NORMAL && button.Control::wants_focus())
            return make<ControlButtonImplMenuSmartphone>(&button, u"");
        return plain(button, true, false);
    }
}

}

// check_box is the caller's word that the button is a ControlCheckBox: the cast below does not
// verify it. The result may be null.
std::unique_ptr<ControlButtonImpl> create_button_impl(ControlButtonBase& button, bool check_box)
{
    bool smartphone = static_capability_is_smartphone();
    if (check_box) {
        auto& box = static_cast<ControlCheckBox&>(button);
        if (!smartphone || button.action() == ACTION_BUTTON_NO_MENU)
            return plain(button, true, true);
        // The same rule as for ordinary buttons: a normal check box that wants focus becomes a
        // menu entry, the others are drawn but take no focus.
        if (button.kind() == Control::NORMAL && button.Control::wants_focus())
            return make<ControlCheckBoxImplMenuSmartphone>(&box, u"");
        return plain(button, true, false);
    }
    if (smartphone)
        return for_smartphone(button);
    // Smartphones have been dealt with above, so a true answer here stands for the newer Pocket PC
    // platform.
    return for_pocket(button, FormImpl::is_wm5_or_smartphone());
}

ControlButtonImplMenu5Pocket::ControlButtonImplMenu5Pocket(ControlButtonBase* button, const std::u16string& tag,
                                                           bool draws_skin, bool focusable)
    : ControlButtonImpl(button, draws_skin, focusable)
    , m_tag(tag)
{
    // Only a shown button is listed; a hidden one joins through on_show_changed. Adding may call
    // order at once, which works because the base class already has the button.
    if (button->is_shown())
        manager().add(this);
}

// Removed whatever its state: the manager must never hold a destroyed item.
ControlButtonImplMenu5Pocket::~ControlButtonImplMenu5Pocket() { manager().remove(this); }

MenuManager& ControlButtonImplMenu5Pocket::manager() const { return button()->form().menu_manager(); }

// The new text is not stored, since describe takes it from the button when the menu is next
// composed.
void ControlButtonImplMenu5Pocket::set_text(const std::u16string&) { manager().refresh(); }

void ControlButtonImplMenu5Pocket::on_enable_changed(bool) { manager().refresh(); }

void ControlButtonImplMenu5Pocket::on_show_changed(bool shown)
{
    if (!shown)
        manager().remove(this);
    else if (!manager().contains(this))
        manager().add(this);
}

MenuItem ControlButtonImplMenu5Pocket::describe() const
{
    ControlButtonBase* b = button();
    MenuItem m(b->id(), b->text());
    m.enabled = b->is_enabled();
    // The button itself is the target, so choosing the entry calls its on_command with its own id.
    m.target = b;
    return m;
}

// Puts these buttons behind the MenuMainButton entries, whose order is the bare z-order: z-order 3
// gives 1000003, which sorts after an entry at 50. This holds while z-orders stay well below a
// million.
int ControlButtonImplMenu5Pocket::order() const { return button()->z_order() + 1000000; }

ControlButtonImplOKPocket::ControlButtonImplOKPocket(ControlButtonBase* button)
    : ControlButtonImpl(button, false, false)
    , DoneButtonHook(button)
{
}

ControlButtonImplMenu5PocketOK::ControlButtonImplMenu5PocketOK(ControlButtonBase* button)
    : ControlButtonImplMenu5Pocket(button, SoftKeyOkTag, false, false)
    , DoneButtonHook(button)
{
}

ControlButtonImplCaptionPocket::ControlButtonImplCaptionPocket(ControlButtonBase* button)
    : ControlButtonImpl(button, false, false)
{
    // Sets the window's title at once, from the text the button already has. The qualified name
    // states that this class's version runs, as it would in a constructor anyway.
    ControlButtonImplCaptionPocket::set_text(button->text());
}

void ControlButtonImplCaptionPocket::set_text(const std::u16string& text)
{
    SetWindowTextW(button()->form().hwnd(), text.c_str());
}

void ControlButtonImplClosePocket::on_click(const MouseEvent&) { post_close(button(), u"ControlButtonImplClosePocket"); }

void ControlButtonCloseSmartphone::on_click(const MouseEvent&) { post_close(button(), u"ControlButtonCloseSmartphone"); }

ControlCheckBoxImplMenuSmartphone::ControlCheckBoxImplMenuSmartphone(ControlCheckBox* check_box,
                                                                     const std::u16string& tag)
    : ControlButtonImplMenuSmartphone(check_box, tag)
    , m_check_box(check_box)
{
}

// The argument is not needed: describe asks the check box itself, which must hold its new state by
// the time the menu is composed.
void ControlCheckBoxImplMenuSmartphone::set_checked(bool) { manager().refresh(); }

MenuItem ControlCheckBoxImplMenuSmartphone::describe() const
{
    // Takes text, enabled state and target from the base description and adds only the check mark.
    MenuItem m = ControlButtonImplMenuSmartphone::describe();
    m.checked = m_check_box->is_checked();
    return m;
}

ControlButtonImplCaptionSmartphone::ControlButtonImplCaptionSmartphone(ControlButtonBase* button)
    : ControlButtonImpl(button, false, false)
{
    ControlButtonImplCaptionSmartphone::set_text(button->text());
}

void ControlButtonImplCaptionSmartphone::set_text(const std::u16string& text)
{
    HWND window = button()->form().hwnd();
    os::get_log() << u"Setting gext of hwnd=" << handle_number(window)
                  << u" to {" << text << u"\n";
    SetWindowTextW(window, text.c_str());
    // The title is set before the tray window is told. The message is posted, so a busy tray does
    // not hold up the form, and without a tray window nothing is sent.
    if (HWND tray = FindWindowW(u"tray", u"tray"))
        PostMessageW(tray, WM_USER, 4, 0);
}

}
