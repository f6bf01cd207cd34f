#include "skin/AutoControls.h"

#include "skin/Container.h"
#include "skin/ControlButton.h"
#include "skin/ControlFrame.h"
#include "skin/ControlPanel.h"
#include "skin/ControlPicture.h"
#include "skin/FormImpl.h"
#include "skin/MenuManagerImplPocket.h"
#include "skin/MenuManagerImplSmartphone.h"
#include "skin/NativeButtons.h"

#include "platform/shell/gestures.h"

namespace skinner {

namespace {

template <class T>
Control* make(Container& container, const std::u16string& id, int kind)
{
    return new T(&container, id, kind);
}

std::unique_ptr<MenuManagerImpl> make_menu_bar(HWND, bool smartphone, bool wm5)
{
    if (smartphone)
        return std::make_unique<MenuManagerImplSmartphone>();
    return std::make_unique<MenuManagerImplPocket>(wm5);
}

int recognize_gesture(HWND hwnd, POINT client_point)
{
    SHRGINFO info {};
    info.cbSize = sizeof info;
    info.hwndClient = hwnd;
    info.ptDown = client_point;
    info.dwFlags = SHRG_RETURNCMD;
    return int(SHRecognizeGesture(&info));
}

}

void register_standard_auto_controls()
{
    // The native side of forms: menu bar or soft keys, native buttons, tap and hold.
    MenuManagerImpl::set_maker(&make_menu_bar);
    set_button_impl_factory(&create_button_impl);
    FormImpl::set_gesture_recognizer(&recognize_gesture);

    Container::register_auto_control(u"Auto.Button", &make<ControlButton>);
    Container::register_auto_control(u"Auto.Frame", &make<ControlFrame>);
    Container::register_auto_control(u"Auto.Picture", &make<ControlPicture>);
    Container::register_auto_control(u"Auto.Panel", &make<ControlPanel>);
}

}
