// Shared by the ringtone maker's tests: its run-time files installed into the
// test's device folder as the program expects to find them.
#pragma once

#include "platform/host/DeviceProfile.h"

#include <string>

namespace rtest {

// The program folder on the device, "\Program Files\Sarvello".
std::u16string program_folder();
// Names the running program Sarvello and copies its run-time files from the
// build into the program folder: the default and dialogs skins
// (skins\default\default.skin, skins\settings\dialogs.skin) and every
// language file. The alternative skin is copied only when asked for.
void install_program(bool with_alternative_skin = false);
// A skin compiled by the build: <build>/skins/<name>/<name>.skin.
std::string built_skin(const std::string& name);
// The device the next skin is loaded for: its kind and a screen of that size.
void use_device(host::DeviceKind kind, int width, int height);

}
