// Shared by the skin engine's tests: the compiled test skin, the independent
// Python reader of skin files, and compiling small descriptions on the fly.
#pragma once

#include "platform/host/DeviceProfile.h"
#include "platform/testkit/HostFiles.h"

#include <cstdint>
#include <string>
#include <vector>

namespace skintest {

// The device the process pretends to be, its screen and the cached platform answers.
void use_device(host::DeviceKind kind, int width, int height);

// <build>/skins/<name>/<name>.skin, one of the skins compiled by the build.
std::string skin_path(const std::string& name);
// <build>/skins/test/test.skin and its bare database.
std::string test_skin_path();
std::string test_blob_path();
// skinblob.py beside the tests.
std::string reader_path();

std::vector<uint8_t> read_bytes(const std::string& path);
void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes);
// Runs a command; its exit status, with stdout and stderr in output.
int run(const std::string& command, std::string& output);

// One line of the reader's dump, split at tabs, texts unescaped, as UTF-16.
using DumpLine = std::vector<std::u16string>;
std::vector<DumpLine> reader_dump(const std::string& skin_file);

// Compiles a description (pictures from the given folder, if any) into a skin
// archive at path; false with the messages in errors.
bool compile_description(const std::string& description, const std::string& path, const std::string& picture_folder,
                         std::string& errors);

}
