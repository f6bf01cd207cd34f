// The registry file as the registry reads it on first use: a file it takes is
// listed whole through the enumeration calls, then a change makes it write the
// tree back, and reading that file again must give the same tree.
#include "platform/core/errors.h"
#include "platform/core/registry.h"
#include "platform/fuzzkit/FuzzKit.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

// Every key below the roots, its values with their types and data, in enumeration order;
// each listed key and value must be found again by its name.
std::u16string dump()
{
    std::u16string out;
    std::vector<std::pair<HKEY, std::u16string>> open;
    for (HKEY root : { HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS }) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(root, u"", 0, KEY_READ, &key) == ERROR_SUCCESS)
            open.emplace_back(key, u"root");
    }
    std::vector<WCHAR> name(16384 + 1);
    std::vector<BYTE> data(1 << 20);
    while (!open.empty()) {
        auto [key, path] = std::move(open.back());
        open.pop_back();
        out += u"key " + path + u"\n";
        for (DWORD i = 0;; ++i) {
            DWORD name_size = static_cast<DWORD>(name.size());
            DWORD type = 0;
            DWORD data_size = static_cast<DWORD>(data.size());
            if (RegEnumValueW(key, i, name.data(), &name_size, nullptr, &type, data.data(), &data_size) != ERROR_SUCCESS)
                break;
            std::u16string value_name(name.data(), name_size);
            out += u" value " + value_name + u" " + std::u16string(1, char16_t(type)) + u" ";
            for (DWORD b = 0; b < data_size; ++b)
                out += static_cast<char16_t>(data[b]);
            out += u"\n";
            DWORD queried_type = 0;
            DWORD queried_size = 0;
            if (RegQueryValueExW(key, value_name.c_str(), nullptr, &queried_type, nullptr, &queried_size) != ERROR_SUCCESS
                || queried_type != type || queried_size != data_size) {
                std::fprintf(stderr, "registry: a listed value is not found by its name\n");
                std::abort();
            }
        }
        for (DWORD i = 0;; ++i) {
            DWORD name_size = static_cast<DWORD>(name.size());
            if (RegEnumKeyExW(key, i, name.data(), &name_size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                break;
            std::u16string child(name.data(), name_size);
            HKEY sub = nullptr;
            if (RegOpenKeyExW(key, child.c_str(), 0, KEY_READ, &sub) != ERROR_SUCCESS) {
                std::fprintf(stderr, "registry: a listed key does not open\n");
                std::abort();
            }
            open.emplace_back(sub, path + u"\\" + child);
        }
        RegCloseKey(key);
    }
    return out;
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzkit::put_file(u"\\Windows\\registry.dat", data, size);
    platform::reload_registry();
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Fuzz", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr)
        != ERROR_SUCCESS) {
        if (platform::registry_problem().empty()) {
            std::fprintf(stderr, "registry: a file that was taken cannot be written back\n");
            std::abort();
        }
        return 0;
    }
    const DWORD one = 1;
    RegSetValueExW(key, u"Written", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
    RegCloseKey(key);
    const std::u16string before = dump();
    platform::reload_registry();
    if (!platform::registry_problem().empty() || dump() != before) {
        std::fprintf(stderr, "registry: the file written back reads as another tree\n");
        std::abort();
    }
    return 0;
}
