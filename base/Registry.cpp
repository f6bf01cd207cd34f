/*
 * Reads and writes registry values addressed by a single text path. The path is split into root
 * and subkey, open_key opens or creates that key, and each operation closes it again before
 * returning. The readers query twice: first with a one-byte buffer to learn type and size, then
 * with room for the value.
 */
#include "base/Registry.h"

#include "base/Log.h"
#include "base/TextInserters.h"

#include "platform/core/errors.h"
#include "platform/core/registry.h"

#include <vector>

namespace os {

namespace {

// Opens (or makes) the key of a path; null when it cannot.
HKEY open_key(const std::u16string& path, REGSAM access)
{
    HKEY root = nullptr;
    std::u16string sub = split_registry_path(path, root);
    if (!root)
        return nullptr;
    // The caller owns the key returned and must close it.
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExW(root, sub.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key, &disposition) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

}

bool starts_with(const std::u16string& text, const std::u16string& prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

std::u16string split_registry_path(const std::u16string& path, HKEY& root)
{
    static const struct {
        const char16_t* name;
        HKEY key;
    } roots[] = {
        { u"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT },
        { u"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE },
        { u"HKEY_USERS", HKEY_USERS },
        { u"HKEY_CURRENT_USER", HKEY_CURRENT_USER },
    };
    root = nullptr;
    for (const auto& r : roots) {
        std::u16string name = r.name;
        if (starts_with(path, name)) {
            root = r.key;
            // The extra one skips the separator: "HKEY_USERS\A" has 12 characters, so the subkey
            // starts at 11 and is "A". A bare root name, with or without its separator, gives an
            // empty subkey.
            return path.size() > name.size() + 1 ? path.substr(name.size() + 1) : std::u16string();
        }
    }
    return std::u16string();
}

// Must not log: get_log calls this function to read its switch, so logging here would recurse
// without end.
bool read_registry_dword(const std::u16string& path, const std::u16string& name, DWORD& out)
{
    HKEY key = open_key(path, KEY_READ);
    if (!key)
        return false;
    BYTE probe[1] = { 0 };
    DWORD type = 0;
    DWORD size = sizeof probe;
    // One byte cannot hold a DWORD, so such a value answers ERROR_MORE_DATA and puts its real
    // length in size.
    LONG rc = RegQueryValueExW(key, name.c_str(), nullptr, &type, probe, &size);
    // A DWORD of another size would not fit out: it is passed over.
    if (rc == ERROR_MORE_DATA && type == REG_DWORD && size == sizeof(DWORD)) {
        DWORD value = 0;
        if (RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS
            && type == REG_DWORD && size == sizeof(DWORD))
            out = value;
    }
    RegCloseKey(key);
    return true;
}

bool read_registry_string(const std::u16string& path, const std::u16string& name, std::u16string& out)
{
    HKEY key = open_key(path, KEY_READ);
    if (!key)
        return false;
    BYTE probe[1] = { 0 };
    DWORD type = 0;
    DWORD size = sizeof probe;
    LONG rc = RegQueryValueExW(key, name.c_str(), nullptr, &type, probe, &size);
    bool ok = false;
    if (rc == ERROR_SUCCESS) {
        out.clear();
        ok = true;
    } else if (rc == ERROR_MORE_DATA && (type == REG_SZ || type == REG_EXPAND_SZ)) {
        // size counts bytes but the buffer holds two-byte units, so there is ample room, with
        // zeros after the data.
        std::vector<char16_t> buffer(size + 1, u'\0');
        DWORD room = size;
        if (RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &room) == ERROR_SUCCESS) {
            // Stored text need not end in a NUL, so the scan is bounded by the units read; an odd
            // last byte is dropped, 7 bytes giving 3 units.
            size_t units = room / 2;
            size_t end = 0;
            while (end < units && buffer[end] != 0)
                ++end;
            out.assign(buffer.data(), end);
            ok = true;
        }
    }
    RegCloseKey(key);
    return ok;
}

bool write_registry_string(const std::u16string& path, const std::u16string& name, const std::u16string& text)
{
    // The last number logged shows how far the write came: 0 the key was not opened, 2 the value
    // was refused, 3 it was stored.
    get_log() << u"xxxxx 0" << u"\n";
    HKEY key = open_key(path, KEY_ALL_ACCESS);
    if (!key)
        return false;
    get_log() << u"xxxxx 1" << u"\n";
    // The size is in bytes and includes the closing NUL: "ab" is written as 6.
    LONG rc = RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
        static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS) {
        get_log() << u"xxxxx 2" << u"\n";
        return false;
    }
    get_log() << u"xxxxx 3" << u"\n";
    return true;
}

}
