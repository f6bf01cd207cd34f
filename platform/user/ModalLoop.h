// The nested message loop of the layer's modal things (message boxes, menus):
// it dispatches everything until finished() holds. When the queue runs dry,
// idle() may act once more (it answers whether it did); a message that
// intercept() takes is not dispatched. A quit message ends the loop early and
// is posted again for the loop outside; the result is then false.
#pragma once

#include "platform/user/messages.h"

#include <functional>

namespace platform {

bool run_modal_loop(const std::function<bool()>& finished, const std::function<bool()>& idle,
    const std::function<bool(const MSG&)>& intercept = {});

}
