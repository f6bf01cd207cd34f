// The one report of an unrecoverable condition: logged, shown, then the
// process ends at once with exit code 3 (no destructors, no clean-up).
#pragma once

#include <string>

namespace os {

// where names the reporting operation ("CActiveScheduler::notify()"); it is the box's caption.
[[noreturn]] void fatal_error(const std::u16string& where, const std::u16string& message);

}
