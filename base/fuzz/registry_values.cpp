// The registry values the programs read, of any type and any bytes the input
// gives them: the log and flicker switches, the ring tone, the weather
// service's host, the application manager's path. Each is read by the
// program's own code and must come out as its rules say, and every value
// comes back the same after the registry file is written and read again.
//
// The input: records of [value number] [type] [length] [bytes].
#include "base/Registry.h"
#include "desktop/SetupLauncher.h"
#include "platform/core/errors.h"
#include "platform/core/registry.h"
#include "platform/core/wtext.h"
#include "platform/desktop/ApplicationManager.h"
#include "platform/fuzzkit/FuzzKit.h"
#include "platform/shell/launch.h"
#include "platform/user/MessageBox.h"
#include "weather/ServiceHost.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Place {
    HKEY root;
    const char16_t* key;
    const char16_t* value; // null: the key's default value
};

const Place k_places[] = {
    { HKEY_CURRENT_USER, u"Software\\ZORV", u"Log" },
    { HKEY_CURRENT_USER, u"Software\\ZORV", u"Flicker" },
    { HKEY_CURRENT_USER, u"ControlPanel\\Sounds\\RingTone0", u"Sound" },
    { HKEY_CURRENT_USER, u"Software\\Nubaro", u"ServiceHost" },
    { HKEY_LOCAL_MACHINE, platform::desktop::kApplicationManagerKey, nullptr },
};
constexpr size_t k_count = sizeof k_places / sizeof k_places[0];

struct Stored {
    bool present { false };
    DWORD type { 0 };
    std::vector<BYTE> bytes;
};

[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "registry values: %s\n", what.c_str());
    std::abort();
}

// The units of a string value up to its first NUL. An odd last byte is no unit,
// or, read into a cleared buffer, a unit of its own.
std::u16string text_of(const Stored& s, bool odd_byte_counts = false)
{
    std::u16string t;
    for (size_t i = 0; i + (odd_byte_counts ? 0 : 1) < s.bytes.size(); i += 2) {
        char16_t c = static_cast<char16_t>(s.bytes[i] | (i + 1 < s.bytes.size() ? s.bytes[i + 1] << 8 : 0));
        if (!c)
            break;
        t += c;
    }
    return t;
}

bool plain_host(const std::u16string& h)
{
    if (h.empty() || h.size() > 255)
        return false;
    for (char16_t c : h)
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == u':'))
            return false;
    return true;
}

// A path as the launcher compares it with its programs: without blanks and quotes around it.
std::u16string trimmed(const std::u16string& text)
{
    size_t a = 0, b = text.size();
    while (a < b && (text[a] == u' ' || text[a] == u'"'))
        ++a;
    while (b > a && (text[b - 1] == u' ' || text[b - 1] == u'"'))
        --b;
    return text.substr(a, b - a);
}

Stored query(const Place& p)
{
    Stored s;
    HKEY key = nullptr;
    if (RegOpenKeyExW(p.root, p.key, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return s;
    DWORD size = 0;
    if (RegQueryValueExW(key, p.value, nullptr, &s.type, nullptr, &size) == ERROR_SUCCESS) {
        s.bytes.resize(size);
        s.present = RegQueryValueExW(key, p.value, nullptr, &s.type, s.bytes.data(), &size) == ERROR_SUCCESS;
        s.bytes.resize(size);
    }
    RegCloseKey(key);
    return s;
}

void check_readers(const std::vector<Stored>& stored)
{
    // The switches: a DWORD of four bytes is taken, anything else leaves the default.
    for (size_t i : { 0u, 1u }) {
        DWORD value = 0xDEADBEEF;
        os::read_registry_dword(u"HKEY_CURRENT_USER\\Software\\ZORV", k_places[i].value, value);
        const Stored& s = stored[i];
        DWORD expected = s.present && s.type == REG_DWORD && s.bytes.size() == 4
            ? s.bytes[0] | s.bytes[1] << 8 | s.bytes[2] << 16 | static_cast<DWORD>(s.bytes[3]) << 24
            : 0xDEADBEEF;
        if (value != expected)
            fail("a switch reads otherwise than it is stored");
    }
    // The ring tone: a string value's text; a value of a byte or none reads as
    // no text whatever its type; anything else is not read.
    std::u16string tone = u"unchanged";
    bool read = os::read_registry_string(u"HKEY_CURRENT_USER\\ControlPanel\\Sounds\\RingTone0", u"Sound", tone);
    const Stored& t = stored[2];
    bool is_text = t.present && (t.bytes.size() <= 1 || t.type == REG_SZ || t.type == REG_EXPAND_SZ);
    if (read != is_text || tone != (is_text ? text_of(t) : u"unchanged"))
        fail("the ring tone reads otherwise than it is stored");
    // The service host: a plain host name in a string value, else the default.
    const Stored& h = stored[3];
    std::u16string host = GetServiceHost().str();
    std::u16string stored_host = h.present && h.type == REG_SZ && h.bytes.size() <= 510 ? text_of(h, true) : std::u16string();
    if (host != (plain_host(stored_host) ? stored_host : std::u16string(k_defaultServiceHost)))
        fail("the service host reads otherwise than it is stored");
    // The application manager: a string value whose last unit is its only NUL, of at most MAX_PATH units,
    // is asked to start; only the manager's own program starts, any other is told to the user.
    platform::clear_launch_requests();
    int boxes = 0;
    auto handler = platform::set_message_box_handler([&](HWND, const std::u16string&, const std::u16string&, UINT) {
        ++boxes;
        return IDOK;
    });
    RunSetupLauncher(u"\\install.ini");
    platform::set_message_box_handler(handler);
    const Stored& m = stored[4];
    const std::u16string path = text_of(m);
    bool whole = m.present && m.type == REG_SZ && m.bytes.size() >= 4 && m.bytes.size() % 2 == 0
        && m.bytes.size() <= 2 * MAX_PATH && m.bytes[m.bytes.size() - 1] == 0 && m.bytes[m.bytes.size() - 2] == 0
        && path.size() == m.bytes.size() / 2 - 1;
    const bool manager = whole && platform::equal_nocase(trimmed(path), platform::desktop::kApplicationManagerPath);
    auto launched = platform::launch_requests();
    if (whole ? (boxes != (manager ? 0 : 1) || launched.size() != 1 || launched[0].file != path) : (boxes != 1 || !launched.empty()))
        fail("the application manager's path reads otherwise than it is stored");
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzkit::set_up(u"Fuzz");
    // The file is written once an input, at the reload that checks it, not at every value set.
    static bool deferred = (platform::defer_registry_stores_in_fuzz_build(), true);
    (void)deferred;
    // The manager's program, as the desktop's entry makes it known (requests are only recorded here).
    static bool registered = (platform::register_program(platform::desktop::kApplicationManagerPath, { "true" }), true);
    (void)registered;
    for (const Place& p : k_places)
        RegDeleteKeyW(p.root, p.key);
    // The emptied keys stored and read again, as each deletion did before stores were deferred.
    platform::reload_registry();
    std::vector<Stored> stored(k_count);
    for (size_t at = 0; at + 3 <= size;) {
        const size_t n = data[at] % k_count;
        const DWORD type = data[at + 1] % 9;
        const size_t length = std::min<size_t>(data[at + 2], size - at - 3);
        const std::uint8_t* bytes = data + at + 3;
        at += 3 + length;
        HKEY key = nullptr;
        if (RegCreateKeyExW(k_places[n].root, k_places[n].key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
            fail("a key cannot be made");
        if (RegSetValueExW(key, k_places[n].value, 0, type, bytes, static_cast<DWORD>(length)) != ERROR_SUCCESS)
            fail("a value cannot be set");
        RegCloseKey(key);
        stored[n] = Stored { true, type, std::vector<BYTE>(bytes, bytes + length) };
    }
    for (size_t i = 0; i < k_count; ++i) {
        Stored s = query(k_places[i]);
        if (s.present != stored[i].present || (s.present && (s.type != stored[i].type || s.bytes != stored[i].bytes)))
            fail("a value reads otherwise than it was set");
    }
    check_readers(stored);
    platform::reload_registry();
    for (size_t i = 0; i < k_count; ++i) {
        Stored s = query(k_places[i]);
        if (s.present != stored[i].present || (s.present && (s.type != stored[i].type || s.bytes != stored[i].bytes)))
            fail("a value comes back otherwise from the registry file");
    }
    check_readers(stored);
    return 0;
}
