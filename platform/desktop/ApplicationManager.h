// The desktop's application manager, a program of the layer's own: given an
// installation description ("install.ini"), it copies the device programs that
// the description names into the connected device's "\Program Files".
//
// The description, UTF-8 text:
//   ; a comment
//   [Programs]
//   Sarvello
// Each line of [Programs] names a program folder beside the description.
#pragma once

#include <string>
#include <vector>

namespace platform::desktop {

// Where the desktop keeps it, and the registry key and value that tell programs so.
inline constexpr const char16_t* kApplicationManagerPath = u"\\Program Files\\Application Manager\\CEAPPMGR.EXE";
inline constexpr const char16_t* kApplicationManagerKey = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\CEAPPMGR.EXE";

// Tells the launcher which host program the manager's path starts.
void register_application_manager();
// Writes the registry key (the desktop with the manager installed); false when it cannot.
bool install_application_manager();

// The manager's work on the description at a desktop device path (quotes
// around it are dropped); the exit code, 0 when every program was copied.
// What it did goes to the lines of report.
int run_application_manager(const std::vector<std::u16string>& arguments, std::vector<std::string>& report);

}
