#include "platform/user/SystemClasses.h"

#include <mutex>

namespace platform {

void register_system_classes()
{
    static std::once_flag once;
    std::call_once(once, [] { register_edit_class(); });
}

}
