/*
 * Finds the folder through which one user's processes meet, with a subfolder for each device root.
 * The subfolder's name is a hash of the root's path, so processes with the same root string arrive
 * at the same place. A folder is handed out only after it passes the privacy check; an empty
 * string means there is none.
 */
#include "platform/host/Runtime.h"

#include "platform/host/DeviceProfile.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include <sys/stat.h>
#include <unistd.h>

namespace host {

namespace {

bool make_private_folder(const std::string& path)
{
    // A folder that already exists is fine, but it must still pass the check below.
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    return is_private_folder(path);
}

}

bool is_private_folder(const std::string& path)
{
    struct stat st {};
    // Unlike stat, lstat does not follow a symbolic link, so a link to a folder is refused.
    if (lstat(path.c_str(), &st) != 0)
        return false;
    // Mode 0700 passes; 0750 leaves 050 under the mask and fails.
    return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

std::string name_hash(std::string_view text)
{
    // FNV-1a, 64 bits: stable across processes and runs.
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    // Sixteen hex digits and the terminator.
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(h));
    return buffer;
}

const std::string& runtime_folder()
{
    static std::once_flag once;
    static std::string folder;
    // Decided once per process: later changes to the environment have no effect, and a failure
    // stays an empty string.
    std::call_once(once, [] {
        std::string candidate;
        if (const char* own = std::getenv("HANDHELD_RUNTIME_DIR"); own && *own)
            candidate = own;
        else if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && *xdg && is_private_folder(xdg))
            candidate = std::string(xdg) + "/handheld";
        else
            candidate = "/tmp/handheld-" + std::to_string(geteuid());
        if (make_private_folder(candidate))
            folder = candidate;
        else
            std::fprintf(stderr, "runtime folder %s is not private to this user; nothing crosses between processes\n",
                candidate.c_str());
    });
    return folder;
}

std::string device_runtime_folder()
{
    const std::string& base = runtime_folder();
    if (base.empty())
        return {};
    std::string folder = base + "/" + name_hash(device_root());
    return make_private_folder(folder) ? folder : std::string();
}

}
