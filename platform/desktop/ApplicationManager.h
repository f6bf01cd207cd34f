// The desktop's application manager, a program of the layer's own: given an
// installation description ("install.ini"), it copies the device programs that
// the description names into the connected device's "\Program Files".
//
// The description, UTF-8 text (its byte-order mark allowed) or UTF-16 text
// with its byte-order mark:
//   ; a comment
//   [Programs]
//   Sarvello
// The section's name is matched without regard to case. Each line of
// [Programs] names a program folder beside the description: one plain name,
// never one holding a NUL, a separator or "..". A folder's files are copied
// with what their links lead to inside the folder; a link that leads out of
// it, or back up into a folder being copied, is left out. Files the program
// wrote into its installed folder that the installation does not bring
// (its settings, its scores) stay.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::desktop {

// Where the desktop keeps it, and the registry key and value that tell programs so.
inline constexpr const char16_t* kApplicationManagerPath = u"\\Program Files\\Application Manager\\CEAPPMGR.EXE";
inline constexpr const char16_t* kApplicationManagerKey = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\CEAPPMGR.EXE";

// Tells the launcher which host program the manager's path starts.
void register_application_manager();
// Writes the registry key (the desktop with the manager installed); false when it cannot.
bool install_application_manager();

// The program folder names of a description's bytes; false, with the reason
// in report (and nothing to install), when it holds none or a name refused.
bool read_installation_description(std::string_view bytes, std::vector<std::string>& programs,
    std::vector<std::string>& report);

// The manager's work on the description at a desktop device path (quotes
// around it are dropped); the exit code, 0 when every program was copied.
// What it did goes to the lines of report; *attention (when given) is set
// when something went wrong or was left out, which the user is to be told.
int run_application_manager(const std::vector<std::u16string>& arguments, std::vector<std::string>& report,
    bool* attention = nullptr);

// The manager as the program people start: its work on the command line (the
// description), then, when anything went wrong or was left out, a message
// box that says what. The exit code as above.
int application_manager_main(const std::u16string& command_line);

}
