/*
 * Sets the pretended device and takes skins from description to archive to readable dump.
 * Compiling happens in this process and writes the archive to the host disk, while reading back
 * runs a separate Python program whose output is split into UTF-16 fields. The device settings are
 * process-wide and outlive the call that made them.
 */
#include "skin/tests/SkinTestSupport.h"

#include "skin/PlatformQueries.h"

#include "platform/core/wtext.h"
#include "platform/host/Screen.h"
#include "tools/skin-compiler/SkinCompiler.h"

#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

namespace skintest {

void use_device(host::DeviceKind kind, int width, int height)
{
    host::profile().kind = kind;
    host::profile().screen_width = width;
    host::profile().screen_height = height;
    host::Screen::instance().resize(width, height);
    // Comes after the profile is changed, so that answers cached for the previous device are not
    // kept for the new one.
    skinner::forget_static_capabilities();
}

std::string skin_path(const std::string& name) { return std::string(SV_SKINS_DIR) + "/" + name + "/" + name + ".skin"; }
std::string test_skin_path() { return skin_path("test"); }
std::string test_blob_path() { return std::string(SV_SKINS_DIR) + "/test/test.blob"; }
std::string reader_path() { return std::string(SV_TESTS_DIR) + "/skinblob.py"; }

std::vector<uint8_t> read_bytes(const std::string& path)
{
    std::string s = testkit::read_host_file(path);
    return { s.begin(), s.end() };
}

void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    testkit::write_host_file(path, std::string(bytes.begin(), bytes.end()));
}

int run(const std::string& command, std::string& output)
{
    int status = -1;
    output = testkit::run_program(command + " 2>&1", "", &status);
    return status;
}

std::vector<DumpLine> reader_dump(const std::string& skin_file)
{
    std::string out;
    std::vector<DumpLine> lines;
    // A failed reader gives an empty result, just like a dump without lines.
    if (run("python3 " + reader_path() + " dump " + skin_file, out) != 0)
        return lines;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        DumpLine fields;
        std::string field;
        // Goes one step past the end to store the last field too: two tabs give three fields, an
        // empty line one empty field.
        for (size_t i = 0; i <= line.size(); ++i) {
            if (i == line.size() || line[i] == '\t') {
                fields.push_back(platform::from_host_utf8(field));
                field.clear();
            } else if (line[i] == '\\' && i + 1 < line.size()) {
                char e = line[++i];
                // After a backslash, t and n become tab and newline; any other character stands
                // for itself.
                field += e == 't' ? '\t' : e == 'n' ? '\n' : e;
            } else {
                field += line[i];
            }
        }
        lines.push_back(std::move(fields));
    }
    return lines;
}

bool compile_description(const std::string& description, const std::string& path, const std::string& picture_folder,
                         std::string& errors)
{
    skincompiler::Diagnostics d;
    std::vector<std::string> folders;
    if (!picture_folder.empty())
        folders.push_back(picture_folder);
    skincompiler::CompiledSkin skin = skincompiler::compile_text(description, "test.skinsrc", folders, d);
    std::vector<uint8_t> archive;
    if (d.ok())
        archive = skincompiler::make_archive(skin, fs::path(path).stem().string() + ".skin", d);
    errors.clear();
    for (const std::string& m : d.messages)
        errors += m + "\n";
    // Archiving reports into the same diagnostics as compiling, so this check covers both; on
    // failure nothing is written to path.
    if (!d.ok())
        return false;
    write_bytes(path, archive);
    return true;
}

}
