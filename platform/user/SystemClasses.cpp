#include "platform/user/SystemClasses.h"

#include "platform/user/ControlsSeam.h"
#include "platform/user/windows.h"

#include <mutex>
#include <set>
#include <string>

namespace platform {

void register_system_classes()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (auto controls = controls_seam().register_classes)
            controls();
    });
}

void register_layer_class(LPCWSTR name, WNDPROC procedure, UINT style, int window_extra)
{
    // Once a name: asking the window layer first would come back here while the system classes register.
    static std::mutex lock;
    static auto* done = new std::set<std::u16string>;
    {
        std::lock_guard guard(lock);
        if (!done->insert(name).second)
            return;
    }
    WNDCLASSW wc {};
    wc.style = style;
    wc.lpfnWndProc = procedure;
    wc.cbWndExtra = window_extra;
    wc.lpszClassName = name;
    RegisterClassW(&wc);
}

}
