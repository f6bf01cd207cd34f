// One input as the installation description handed to the application
// manager, beside two program folders and a file: the programs it names are
// copied to the connected device's "\Program Files" and nothing else is
// written anywhere. Each program reported installed is there whole, and the
// folders beside the description stay as they were.
#include "platform/core/files.h"
#include "platform/desktop/ApplicationManager.h"
#include "platform/desktop/Connection.h"
#include "platform/fuzzkit/FuzzKit.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Aborting is what makes the fuzzer keep the input as a failure.
[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "install.ini: %s\n", what.c_str());
    std::abort();
}

// Every file and folder below root by its relative path, files with their contents.
std::map<std::string, std::string> tree(const fs::path& root)
{
    std::map<std::string, std::string> out;
    std::error_code e;
    // The error_code forms end the walk instead of throwing, so a root that does not exist gives
    // an empty map.
    for (auto it = fs::recursive_directory_iterator(root, e); !e && it != fs::recursive_directory_iterator(); it.increment(e)) {
        std::string name = fs::relative(it->path(), root, e).string();
        if (it->is_directory(e)) {
            // The trailing slash keeps a folder apart from an empty file of the same name.
            out[name + "/"] = "";
        } else {
            std::ifstream in(it->path(), std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            out[name] = bytes.str();
        }
    }
    return out;
}

// The surroundings shared by the inputs of one process: program folders below "\Setup" and a
// temporary host folder that plays the device.
struct Folders {
    Folders()
    {
        fuzzkit::set_up(u"SetupLauncher");
        std::string made = fs::temp_directory_path().string() + "/sv-fuzz-connected-XXXXXX";
        // mkdtemp replaces the X's in place, so it needs the string's own writable buffer.
        if (!mkdtemp(made.data()))
            std::abort();
        device = made;
        // Has to happen before the first run; otherwise the copies would go to the default device
        // folder.
        platform::desktop::set_connected_device_root(device.string());
        const std::string programs[][2] = { { "\\Setup\\Sarvello\\Sarvello.exe", "program" },
                                            { "\\Setup\\Sarvello\\skins\\default.skin", "skin" },
                                            { "\\Setup\\Kalvisto\\chars.dat", "characters" },
                                            { "\\Setup\\readme.txt", "not a program" } };
        for (const auto& p : programs) {
            std::u16string path(p[0].begin(), p[0].end());
            fuzzkit::put_file(path, reinterpret_cast<const std::uint8_t*>(p[1].data()), p[1].size());
        }
        setup = fuzzkit::host_path(u"\\Setup");
        // Taken before install.ini is first written, which is why that name is erased from later
        // listings before they are compared.
        before = tree(setup);
    }
    ~Folders()
    {
        std::error_code e;
        fs::remove_all(device, e);
    }
    fs::path device;
    fs::path setup;
    std::map<std::string, std::string> before;
};

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Built at the first input and kept for the later ones.
    static Folders folders;
    std::error_code e;
    // Programs left by the previous input would otherwise count as present but not reported.
    fs::remove_all(folders.device / "Program Files", e);
    fuzzkit::put_file(u"\\Setup\\install.ini", data, size);

    std::vector<std::string> report;
    const int code = platform::desktop::run_application_manager({ u"\"\\Setup\\install.ini\"" }, report);

    std::map<std::string, std::string> now = tree(folders.setup);
    now.erase("install.ini");
    if (now != folders.before)
        fail("the folders beside the description changed");
    std::set<std::string> installed;
    for (const std::string& line : report) {
        // "installed NAME in \Program Files\NAME"
        const std::string mark = "installed ", middle = " in \\Program Files\\";
        // The name stands twice in the line, so half of what the fixed texts leave is the name.
        // "installed Sarvello in \Program Files\Sarvello" has 45 characters; less 10 and 19 that
        // is 16, and half of it is 8, the length of "Sarvello".
        if (line.rfind(mark, 0) == 0 && line.size() >= mark.size() + middle.size())
            installed.insert(line.substr(mark.size(), (line.size() - mark.size() - middle.size()) / 2));
    }
    if (code == 0 && installed.empty())
        fail("success without a program installed");
    std::map<std::string, std::string> device = tree(folders.device);
    for (const auto& [name, bytes] : device) {
        const std::string top = "Program Files/";
        // The top folder alone is allowed, even when no program was installed.
        if (name == top)
            continue;
        if (name.rfind(top, 0) != 0)
            fail("written outside \\Program Files: " + name);
        // What remains is also the key in the snapshot: "Program Files/Sarvello/skins/" gives
        // "Sarvello/skins/", and its first part is the program.
        std::string rest = name.substr(top.size());
        std::string program = rest.substr(0, rest.find('/'));
        if (!installed.count(program))
            fail("a program there that was not reported installed: " + program);
        auto source = folders.before.find(rest);
        // Folders pass through the same test; their contents are empty on both sides.
        if (source == folders.before.end() || source->second != bytes)
            fail("an installed file that differs from its source: " + rest);
    }
    // The loop above finds extra or changed entries on the device; this one goes the other way and
    // finds missing ones.
    for (const std::string& program : installed) {
        for (const auto& [name, bytes] : folders.before)
            if (name.rfind(program + "/", 0) == 0 && !device.count("Program Files/" + name))
                fail("a file of an installed program is missing: " + name);
    }
    return 0;
}
