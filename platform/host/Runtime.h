// Where the processes of one device meet: a per-user folder that only its user
// can enter (0700, owned by the user, not a link), holding a folder per device
// root, so that two devices (two test runs) never see each other's names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace host {

// $HANDHELD_RUNTIME_DIR, else $XDG_RUNTIME_DIR/handheld, else /tmp/handheld-<uid>;
// made on first use. Empty
// when the folder cannot be made safe (another owner, open to others): then
// nothing crosses between processes.
const std::string& runtime_folder();
// The runtime folder of the current device root; empty as above.
std::string device_runtime_folder();
// True when path is a folder owned by this user that no one else may enter.
bool is_private_folder(const std::string& path);
// A stable short name for a text (the device root, an object name).
std::string name_hash(std::string_view text);

}
