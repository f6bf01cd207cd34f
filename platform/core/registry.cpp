/*
 * Implements the registry calls on a single in-memory tree of keys and values that mirrors a text
 * file. A call goes through read_locked or write_locked, which loads the tree on first use, and
 * then through node_of, which turns the caller's handle into a node or refuses it. Changes are
 * made in the tree first and then handed to persist, which writes out the whole tree; if that
 * fails the caller undoes its change while still holding the lock. The writer (serialize,
 * value_line, quoted) and the reader (parse, LineReader) are two halves of one format and have to
 * change together.
 */
#include "platform/core/registry.h"

#include "platform/core/bytes.h"
#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "platform/core/handles.h"
#include "platform/core/wtext.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <sstream>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

constexpr char16_t k_file[] = u"\\Windows\\registry.dat";
// load stops reading once the content has passed this size and then treats the file as damaged.
constexpr size_t k_max_file_bytes = 64u << 20;
// Counted in UTF-16 units for one part of a path, not for the whole path. parse and
// RegCreateKeyExW both apply it, so a created key can be read back.
constexpr size_t k_max_key_name = 255;
constexpr size_t k_max_value_name = 16383;
// Limits the stored bytes, including a string's terminator. RegSetValueExW, parse_hex and the
// string forms in parse share it, so a value accepted by a call is not refused when the file is
// read.
constexpr size_t k_max_value_bytes = 1u << 20;

// The data is kept as raw bytes whatever the type says; only value_line looks at the type, to
// choose a readable form.
struct Value {
    std::u16string name;
    DWORD type { REG_NONE };
    std::vector<BYTE> data;
};

// Held by shared_ptr because open handles keep a node alive after it has left the tree.
struct Node {
    explicit Node(std::u16string n) : name(std::move(n)) { }

    std::u16string name;
    // Kept in order of creation or of the file. That order is what RegEnumKeyExW counts by and
    // what write_key writes, so a change that is taken back has to restore the position too.
    std::vector<std::shared_ptr<Node>> children;
    std::vector<Value> values;
    // Tells a handle that its node no longer belongs to the tree. It is written with the lock held
    // exclusively and tested by node_of.
    bool deleted { false };
};

// The position is the link between a root's handle and its node: root_index turns 0x80000002 into
// 2, which is HKEY_LOCAL_MACHINE here. The names are also the first part of each path in the file,
// so neither order nor spelling can change alone.
constexpr std::array<const char16_t*, 4> k_root_names = { u"HKEY_CLASSES_ROOT", u"HKEY_CURRENT_USER",
    u"HKEY_LOCAL_MACHINE", u"HKEY_USERS" };

// The lock guards the other members and the nodes of the tree. The roots are null until the first
// load, so code that walks them has to come after it.
struct Registry {
    std::shared_mutex lock;
    // False makes the next call read the file. It becomes true even when the file is refused, so a
    // damaged file is not parsed again on every call.
    bool loaded { false };
    // Not empty while the file is refused. node_of then fails before a change can reach persist,
    // which is what keeps a damaged file from being overwritten by an empty tree.
    std::u16string problem;
    std::array<std::shared_ptr<Node>, 4> roots;
    // Fuzz builds that asked for it: the tree has changes the file does not hold yet.
    bool unsaved { false };
};

// Atomic because defer_registry_stores_in_fuzz_build sets it without taking the registry lock.
std::atomic<bool> g_defer_stores { false };

Registry& registry()
{
    // Never destroyed: the log reads it from static destructors too.
    static auto* r = new Registry;
    return *r;
}

// What a key handle stands for. Each open makes a new object, so two handles to one key can hold
// different access and are closed separately.
class KeyObject : public platform::KernelObject {
public:
    KeyObject(std::shared_ptr<Node> n, REGSAM a) : node(std::move(n)), access(a) { }

    std::shared_ptr<Node> node;
    REGSAM access { 0 };
};

// Marks the whole subtree, since a handle may point at a key far below the one that was removed.
// Call it with the lock held exclusively.
void mark_deleted(Node& node)
{
    node.deleted = true;
    for (auto& c : node.children)
        mark_deleted(*c);
}

// --- the file ---------------------------------------------------------------

std::string hex_of(const std::vector<BYTE>& data)
{
    // An empty field would vanish between blanks and the reader would miss it, so no bytes are
    // written as "-", which parse_hex turns back into an empty vector.
    if (data.empty())
        return "-";
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (BYTE b : data) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// The inverse of LineReader::text. A line break or quote inside a name would otherwise end the
// line or the field early, so those units are escaped: '%' itself becomes %0025 and a NUL becomes
// %0000.
std::string quoted(std::u16string_view text)
{
    std::string out = "\"";
    for (WCHAR c : text) {
        // Surrogates are escaped one by one, so an unpaired one, which has no valid UTF-8 form,
        // also survives the round trip.
        if (c < 0x20 || c == u'"' || c == u'%' || c == 0x7F || (c >= 0xD800 && c <= 0xDFFF)) {
            // '%', four digits and the NUL take 6 bytes; a 16-bit unit never needs more than four
            // digits.
            char escape[8];
            std::snprintf(escape, sizeof escape, "%%%04X", static_cast<unsigned>(c));
            out += escape;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // Two-byte UTF-8: for 0x00E9 the upper bits give 0xC3 and the lower six give 0xA9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            // Surrogates are escaped above: every other unit is a character of its own.
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out + "\"";
}

// Picks the most readable form that gives back exactly the same type and bytes. Whatever does not
// fit a readable form falls through to "hex", which carries the type number along.
std::string value_line(const Value& v)
{
    std::string line = "value " + quoted(v.name) + " ";
    const auto& d = v.data;
    // A REG_DWORD of another length, say 2 bytes, cannot be written as a number without losing its
    // size and goes out as "hex 4 ...".
    if (v.type == REG_DWORD && d.size() == 4) {
        DWORD x = platform::load_le32(d.data());
        return line + "dword " + std::to_string(x);
    }
    // The string forms imply one NUL unit at the end, so text with an odd byte count or without
    // that NUL must take the hex form, or reading would add bytes that were never stored.
    bool terminated_text = d.size() >= 2 && d.size() % 2 == 0 && d[d.size() - 1] == 0 && d[d.size() - 2] == 0;
    if ((v.type == REG_SZ || v.type == REG_EXPAND_SZ || v.type == REG_MULTI_SZ) && terminated_text) {
        std::u16string text;
        // Leaves out just the last unit, which parse adds again. The bytes 41 00 00 00 give "A";
        // the inner NULs of a REG_MULTI_SZ stay in the text as %0000.
        for (size_t i = 0; i + 2 < d.size(); i += 2)
            text += static_cast<WCHAR>(platform::load_le16(&d[i]));
        const char* kind = v.type == REG_SZ ? "sz " : v.type == REG_EXPAND_SZ ? "expand_sz " : "multi_sz ";
        return line + kind + quoted(text);
    }
    if (v.type == REG_BINARY)
        return line + "binary " + hex_of(d);
    return line + "hex " + std::to_string(v.type) + " " + hex_of(d);
}

// Writes a key's own values before its children, because parse gives a value to the key line last
// seen. Every key gets a line, even without values, so empty keys are kept.
void write_key(std::string& out, const Node& node, const std::u16string& path)
{
    out += "key " + quoted(path) + "\n";
    for (const auto& v : node.values)
        out += value_line(v) + "\n";
    for (const auto& c : node.children)
        write_key(out, *c, path + u"\\" + c->name);
}

std::string serialize(const Registry& r)
{
    std::string out = "# The device registry. One entry a line; see platform/core/registry.h.\nregistry 1\n";
    for (const auto& root : r.roots)
        write_key(out, *root, root->name);
    return out;
}

// Reads the fields of one line; every failure names what was wrong.
class LineReader {
public:
    explicit LineReader(std::string_view line) : m_line(line) { }

    // Moves past blanks as well. parse calls it after the last field to refuse anything left on
    // the line.
    bool at_end()
    {
        skip_blanks();
        return m_pos == m_line.size();
    }

    // Takes everything up to the next blank; false means the line had no further field.
    bool word(std::string& out)
    {
        skip_blanks();
        size_t start = m_pos;
        while (m_pos < m_line.size() && m_line[m_pos] != ' ' && m_line[m_pos] != '\t')
            ++m_pos;
        out.assign(m_line.substr(start, m_pos - start));
        return !out.empty();
    }

    // Reads a quoted field and undoes the escapes. It returns false for a missing opening or
    // closing quote, a bad escape, a raw control character or invalid UTF-8; out may then hold
    // part of the text.
    bool text(std::u16string& out)
    {
        skip_blanks();
        if (m_pos >= m_line.size() || m_line[m_pos] != '"')
            return false;
        ++m_pos;
        out.clear();
        while (m_pos < m_line.size()) {
            unsigned char c = static_cast<unsigned char>(m_line[m_pos]);
            if (c == '"') {
                ++m_pos;
                return true;
            }
            if (c == '%') {
                unsigned unit = 0;
                // Five characters are needed from the '%' on: the sign and its four digits. The
                // length is tested first so that substr cannot deliver a shorter piece that would
                // pass as a number.
                if (m_line.size() - m_pos < 5 || !hex_digits(m_line.substr(m_pos + 1, 4), unit))
                    return false;
                out += static_cast<WCHAR>(unit);
                m_pos += 5;
                continue;
            }
            if (c < 0x20 || c == 0x7F)
                return false;
            char32_t cp = 0;
            size_t len = platform::decode_utf8(m_line, m_pos, cp);
            if (len == 0)
                return false;
            // A character written directly in the file is split into a surrogate pair: 0x1F600
            // less 0x10000 is 0xF600, giving 0xD83D and 0xDE00. The next store writes it as two
            // escapes.
            if (cp >= 0x10000) {
                out += static_cast<WCHAR>(0xD800 + ((cp - 0x10000) >> 10));
                out += static_cast<WCHAR>(0xDC00 + ((cp - 0x10000) & 0x3FF));
            } else {
                out += static_cast<WCHAR>(cp);
            }
            m_pos += len;
        }
        return false;
    }

    // Does not limit the length: callers pass 4 or 2 digits, and more than 8 would overflow the
    // result. Both letter cases are accepted, though hex_of writes lower case.
    static bool hex_digits(std::string_view s, unsigned& out)
    {
        out = 0;
        for (char c : s) {
            int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
            if (d < 0)
                return false;
            out = out * 16 + static_cast<unsigned>(d);
        }
        return true;
    }

private:
    void skip_blanks()
    {
        while (m_pos < m_line.size() && (m_line[m_pos] == ' ' || m_line[m_pos] == '\t'))
            ++m_pos;
    }

    // Only a view: the string given to the constructor must outlive the reader and stay unchanged.
    // parse therefore cuts off the carriage return before it makes one.
    std::string_view m_line;
    size_t m_pos { 0 };
};

// Accepts plain decimal digits without a sign.
bool parse_number(const std::string& s, DWORD& out)
{
    // 4294967295 has ten digits. Ten digits at most also keep the 64-bit sum from overflowing, so
    // the range test below sees the true number.
    if (s.empty() || s.size() > 10)
        return false;
    std::uint64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + static_cast<unsigned>(c - '0');
    }
    if (v > 0xFFFFFFFFu)
        return false;
    out = static_cast<DWORD>(v);
    return true;
}

bool parse_hex(const std::string& s, std::vector<BYTE>& out)
{
    out.clear();
    if (s == "-")
        return true;
    // Two digits make one byte, so an odd count is refused. The size is checked before anything is
    // converted.
    if (s.empty() || s.size() % 2 != 0 || s.size() / 2 > k_max_value_bytes)
        return false;
    for (size_t i = 0; i < s.size(); i += 2) {
        unsigned b = 0;
        if (!LineReader::hex_digits(std::string_view(s).substr(i, 2), b))
            return false;
        out.push_back(static_cast<BYTE>(b));
    }
    return true;
}

// Splits at backslashes and drops empty parts, so "\A\\B\" gives "A" and "B", and an empty path
// gives no parts at all.
std::vector<std::u16string> split_key_path(std::u16string_view path)
{
    std::vector<std::u16string> parts;
    size_t i = 0;
    // Runs while i equals the size too; that turn finds an empty last part, adds nothing and moves
    // i past the end.
    while (i <= path.size()) {
        size_t j = path.find(u'\\', i);
        if (j == std::u16string_view::npos)
            j = path.size();
        if (j > i)
            parts.emplace_back(path.substr(i, j - i));
        i = j + 1;
    }
    return parts;
}

std::shared_ptr<Node> find_child(const Node& node, std::u16string_view name)
{
    for (const auto& c : node.children) {
        if (platform::equal_nocase(c->name, name))
            return c;
    }
    return nullptr;
}

// The pointer goes into the node's vector: adding or erasing a value makes it invalid, so use it
// before either.
Value* find_value(Node& node, std::u16string_view name)
{
    for (auto& v : node.values) {
        if (platform::equal_nocase(v.name, name))
            return &v;
    }
    return nullptr;
}

std::array<std::shared_ptr<Node>, 4> empty_roots()
{
    std::array<std::shared_ptr<Node>, 4> roots;
    for (size_t i = 0; i < roots.size(); ++i)
        roots[i] = std::make_shared<Node>(k_root_names[i]);
    return roots;
}

// While the file is read, the keys and values met so far by their folded names,
// so that each line costs the same however many came before it.
class ParseIndex {
public:
    // Finds or creates, so a key line repeated in the file, or one for a parent that is already
    // there, leads to the same node. The first spelling met is the one kept.
    std::shared_ptr<Node> child(Node& parent, const std::u16string& name)
    {
        // Node addresses serve as keys because the nodes live on the heap and stay there while the
        // vectors of children grow. The index knows only children it added itself, so parsing has
        // to start from empty roots.
        auto& known = m_children[&parent];
        auto [at, fresh] = known.try_emplace(platform::to_lower(name));
        if (fresh) {
            at->second = std::make_shared<Node>(name);
            parent.children.push_back(at->second);
        }
        return at->second;
    }

    // False when the key has the value already.
    bool add_value(const Node& key, const std::u16string& name)
    {
        return m_values[&key].insert(platform::to_lower(name)).second;
    }

private:
    std::unordered_map<const Node*, std::unordered_map<std::u16string, std::shared_ptr<Node>>> m_children;
    std::unordered_map<const Node*, std::unordered_set<std::u16string>> m_values;
};

// Parses the whole file; on failure `why` tells the line and the reason.
bool parse(const std::string& content, std::array<std::shared_ptr<Node>, 4>& roots, std::string& why)
{
    // The result is filled in line by line, so after a failure it holds a partial tree that the
    // caller must not use.
    roots = empty_roots();
    ParseIndex index;
    std::istringstream in(content);
    std::string line;
    int number = 0;
    bool header = false;
    std::shared_ptr<Node> current;
    auto refuse = [&](const char* reason) {
        why = "line " + std::to_string(number) + ": " + reason;
        return false;
    };
    while (std::getline(in, line)) {
        ++number;
        // getline removes only the line feed; this lets files with CR LF line ends be read as
        // well.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        LineReader r(line);
        // at_end comes first: on a blank line find_first_not_of would find nothing and its result
        // could not be used as an index.
        if (r.at_end() || line[line.find_first_not_of(" \t")] == '#')
            continue;
        std::string kind;
        r.word(kind);
        // Comments and blank lines may come before the header, as serialize itself writes a
        // comment first, but no other entry may.
        if (!header) {
            std::string version;
            if (kind != "registry" || !r.word(version) || version != "1" || !r.at_end())
                return refuse("the first entry is not \"registry 1\"");
            header = true;
            continue;
        }
        if (kind == "key") {
            std::u16string path;
            if (!r.text(path) || !r.at_end())
                return refuse("a key needs one quoted path");
            auto parts = split_key_path(path);
            if (parts.empty())
                return refuse("empty key path");
            // Cleared so that an unknown root is noticed below instead of leaving the previous key
            // in place.
            current = nullptr;
            for (size_t i = 0; i < roots.size(); ++i) {
                if (platform::equal_nocase(parts[0], k_root_names[i]))
                    current = roots[i];
            }
            if (!current)
                return refuse("the key path does not begin with a root key");
            // Missing parents are created on the way, so a file need not list them in lines of
            // their own.
            for (size_t i = 1; i < parts.size(); ++i) {
                if (parts[i].size() > k_max_key_name)
                    return refuse("key name too long");
                // The calls take names that end at their first NUL: such a key could not be reached.
                if (parts[i].find(u'\0') != std::u16string::npos)
                    return refuse("a NUL in a key name");
                current = index.child(*current, parts[i]);
            }
        } else if (kind == "value") {
            if (!current)
                return refuse("a value before any key");
            Value v;
            std::string form;
            if (!r.text(v.name) || v.name.size() > k_max_value_name || !r.word(form))
                return refuse("a value needs a quoted name and a form");
            if (v.name.find(u'\0') != std::u16string::npos)
                return refuse("a NUL in a value name");
            // Names that differ only in case count as the same value here, as the calls could
            // reach only the first of them.
            if (!index.add_value(*current, v.name))
                return refuse("the same value twice in one key");
            std::string field;
            if (form == "dword") {
                DWORD x = 0;
                if (!r.word(field) || !parse_number(field, x))
                    return refuse("a dword needs a decimal number");
                v.type = REG_DWORD;
                v.data.clear();
                platform::append_le32(v.data, x);
            } else if (form == "sz" || form == "expand_sz" || form == "multi_sz") {
                std::u16string text;
                // The one added unit is the NUL appended below: with a limit of 1048576 bytes the
                // text may have 524287 units.
                if (!r.text(text) || (text.size() + 1) * 2 > k_max_value_bytes)
                    return refuse("a string value needs quoted text");
                v.type = form == "sz" ? REG_SZ : form == "expand_sz" ? REG_EXPAND_SZ : REG_MULTI_SZ;
                for (WCHAR c : text)
                    platform::append_le16(v.data, c);
                v.data.push_back(0);
                v.data.push_back(0);
            } else if (form == "binary") {
                if (!r.word(field) || !parse_hex(field, v.data))
                    return refuse("binary data needs hex digits");
                v.type = REG_BINARY;
            } else if (form == "hex") {
                std::string type;
                if (!r.word(type) || !parse_number(type, v.type) || !r.word(field) || !parse_hex(field, v.data))
                    return refuse("hex data needs a type number and hex digits");
            } else {
                return refuse("unknown value form");
            }
            if (!r.at_end())
                return refuse("text after the value");
            current->values.push_back(std::move(v));
        } else {
            return refuse("unknown entry");
        }
    }
    // A file that is empty or only blank passes as an empty registry; one with nothing but
    // comments is refused.
    if (!header && number > 0 && content.find_first_not_of(" \t\r\n") != std::string::npos)
        return refuse("no \"registry 1\" entry");
    return true;
}

// Called with the lock held exclusively.
void load(Registry& r)
{
    // Handles still open from an earlier tree must fail rather than read or change nodes that are
    // no longer stored.
    if (r.roots[0]) {
        for (auto& root : r.roots)
            mark_deleted(*root);
    }
    r.roots = empty_roots();
    r.problem.clear();
    // Set before the file is read, so each way out below counts as loaded; only reload_registry
    // asks for another try.
    r.loaded = true;
    std::string host = platform::host_path(k_file);
    if (host.empty()) {
        r.problem = u"the registry file lies outside the device folder";
        return;
    }
    // A missing file is not a problem: the registry then starts with four empty roots.
    std::ifstream in(host, std::ios::binary);
    if (!in)
        return;
    std::string content;
    char chunk[65536];
    // The last read usually comes up short and reports failure although it delivered bytes; gcount
    // keeps that piece from being lost.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        content.append(chunk, static_cast<size_t>(in.gcount()));
        if (content.size() > k_max_file_bytes)
            break;
    }
    std::string why;
    // Parsed into a local array and taken over only on success, so a refused file leaves empty
    // roots and not half a tree.
    std::array<std::shared_ptr<Node>, 4> roots;
    if (content.size() > k_max_file_bytes)
        why = "the file is too large";
    else if (parse(content, roots, why))
        r.roots = roots;
    if (!why.empty()) {
        r.problem = platform::from_host_utf8(host + " is damaged (" + why + ")");
        std::fprintf(stderr, "registry: %s is damaged (%s); it is left as it is and the registry is unavailable until it is mended or removed\n",
            host.c_str(), why.c_str());
    }
}

// Writes the whole tree; called with the lock held exclusively.
LONG persist(Registry& r)
{
    // Reports success without writing and leaves a note for reload_registry, which does the store.
    if (g_defer_stores) {
        r.unsaved = true;
        return ERROR_SUCCESS;
    }
    // A folder that is already there is the normal case and not a failure.
    if (!CreateDirectoryW(u"\\Windows", nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return ERROR_CANTWRITE;
    // The complete file is written for each change, so the cost of setting one value grows with
    // the size of the registry.
    if (!platform::write_file_atomically(k_file, serialize(r)))
        return ERROR_CANTWRITE;
    return ERROR_SUCCESS;
}

// Runs f with the lock shared and the tree loaded. f must not change the tree, and must not call
// read_locked or write_locked, as the lock is not recursive.
template<class F>
auto read_locked(F f)
{
    Registry& r = registry();
    std::shared_lock shared(r.lock);
    // A shared lock cannot be turned into an exclusive one, so it is released for the load.
    // Another thread may load first, hence the second test inside, or may reload before the shared
    // lock is back, hence the loop.
    while (!r.loaded) {
        shared.unlock();
        {
            std::unique_lock exclusive(r.lock);
            if (!r.loaded)
                load(r);
        }
        shared.lock();
    }
    return f(r);
}

// Runs f alone on the loaded tree. f has to leave the tree as it found it when persist fails.
template<class F>
LONG write_locked(F f)
{
    Registry& r = registry();
    std::unique_lock exclusive(r.lock);
    if (!r.loaded)
        load(r);
    return f(r);
}

// Roots are fixed numbers and not registered handles, so they are recognised by range; -1 means
// the key has to be looked up as a handle.
int root_index(HKEY key)
{
    auto v = reinterpret_cast<ULONG_PTR>(key);
    if (v >= 0x80000000u && v <= 0x80000003u)
        return static_cast<int>(v - 0x80000000u);
    return -1;
}

// The node behind a handle; called with the lock held.
LONG node_of(Registry& r, HKEY key, std::shared_ptr<Node>& node, REGSAM& access)
{
    // Comes before the handle is looked at, so while the file is refused even an invalid handle
    // gives ERROR_BADDB.
    if (!r.problem.empty())
        return ERROR_BADDB;
    int root = root_index(key);
    if (root >= 0) {
        // Taken from the current tree each time, which is why root handles go on working after a
        // reload while opened ones do not.
        node = r.roots[static_cast<size_t>(root)];
        access = KEY_ALL_ACCESS;
        return ERROR_SUCCESS;
    }
    auto object = platform::handle_cast<KeyObject>(reinterpret_cast<HANDLE>(key));
    if (!object)
        return ERROR_INVALID_HANDLE;
    if (object->node->deleted)
        return ERROR_KEY_DELETED;
    node = object->node;
    access = object->access;
    return ERROR_SUCCESS;
}

// The node of an open key whose handle holds the access asked for; called with the lock held.
LONG node_with_access(Registry& r, HKEY key, REGSAM need, std::shared_ptr<Node>& node)
{
    // All the bits of need must be held. A handle opened with KEY_READ (0x00020019) has
    // KEY_QUERY_VALUE (1) but not KEY_SET_VALUE (2), so setting a value through it gives
    // ERROR_ACCESS_DENIED.
    REGSAM held = 0;
    if (LONG e = node_of(r, key, node, held))
        return e;
    return (held & need) == need ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

// The key below `key` along parts; called with the lock held.
LONG find_key(Registry& r, HKEY key, const std::vector<std::u16string>& parts, std::shared_ptr<Node>& node)
{
    REGSAM held = 0;
    if (LONG e = node_of(r, key, node, held))
        return e;
    // node serves as the cursor and is null after a miss. Without parts the loop is skipped and
    // the result is the key itself.
    for (const auto& part : parts) {
        node = find_child(*node, part);
        if (!node)
            return ERROR_FILE_NOT_FOUND;
    }
    return ERROR_SUCCESS;
}

// Null and "" become the same empty name: for a value that is the unnamed one, for a sub key it is
// the key itself.
std::u16string text_of(LPCWSTR s) { return s ? std::u16string(s, platform::wlen(s)) : std::u16string(); }

HKEY open_handle(std::shared_ptr<Node> node, REGSAM access)
{
    return reinterpret_cast<HKEY>(platform::register_handle(std::make_shared<KeyObject>(std::move(node), access)));
}

// Copies a value's bytes by the platform's rules of size and room.
LONG deliver(const Value& v, LPDWORD type, LPBYTE data, LPDWORD size)
{
    if (data && !size)
        return ERROR_INVALID_PARAMETER;
    // Set before the room is checked, so the caller learns the type even when the data does not
    // fit.
    if (type)
        *type = v.type;
    DWORD needed = static_cast<DWORD>(v.data.size());
    // size goes in as the room in bytes and comes out as the bytes needed. With 4 bytes of room
    // for a 10-byte value it becomes 10 and data stays untouched.
    if (data && *size < needed) {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    if (data && needed)
        std::memcpy(data, v.data.data(), needed);
    if (size)
        *size = needed;
    return ERROR_SUCCESS;
}

// On entry the size includes room for the NUL, on return it does not: "Log" needs 4 and reports 3.
// When the name does not fit, the size is left as it was.
LONG deliver_name(const std::u16string& name, LPWSTR out, LPDWORD out_size)
{
    if (!out || !out_size)
        return ERROR_INVALID_PARAMETER;
    if (name.size() + 1 > *out_size)
        return ERROR_MORE_DATA;
    platform::wcopy(out, *out_size, name);
    *out_size = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

}

namespace platform {

void reload_registry()
{
    Registry& r = registry();
    std::unique_lock exclusive(r.lock);
    // The store has to come before the tree is given up, since the deferred changes exist only in
    // memory.
    if (r.unsaved) {
        // The one store of the changes deferred since the last reload.
        r.unsaved = false;
        // persist would only defer again while the flag is set, so it is off for this one call.
        g_defer_stores = false;
        persist(r);
        g_defer_stores = true;
    }
    if (r.roots[0]) {
        for (auto& root : r.roots)
            mark_deleted(*root);
    }
    // The file is not read here but by the next call that needs the tree.
    r.loaded = false;
}

void defer_registry_stores_in_fuzz_build()
{
#ifdef SV_FUZZ_BUILD
    g_defer_stores = true;
#endif
}

std::u16string registry_problem()
{
    return read_locked([](Registry& r) { return r.problem; });
}

}

LONG RegOpenKeyExW(HKEY key, LPCWSTR sub_key, DWORD options, REGSAM access, PHKEY result)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    auto parts = split_key_path(text_of(sub_key));
    return read_locked([&](Registry& r) -> LONG {
        std::shared_ptr<Node> node;
        if (LONG e = find_key(r, key, parts, node))
            return e;
        *result = open_handle(node, access);
        return ERROR_SUCCESS;
    });
}

LONG RegCreateKeyExW(HKEY key, LPCWSTR sub_key, DWORD reserved, LPWSTR key_class, DWORD options, REGSAM access,
    LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    auto parts = split_key_path(text_of(sub_key));
    // Most calls find the key there already (the log asks on every line): readers do not wait for each other.
    LONG found = read_locked([&](Registry& r) -> LONG {
        std::shared_ptr<Node> node;
        if (LONG e = find_key(r, key, parts, node))
            return e;
        if (disposition)
            *disposition = REG_OPENED_EXISTING_KEY;
        *result = open_handle(node, access);
        return ERROR_SUCCESS;
    });
    // Only a missing key leads on to creation; success and other errors, such as a bad handle, are
    // final.
    if (found != ERROR_FILE_NOT_FOUND)
        return found;
    // The lock was free between the two passes, so another thread may have made the key meanwhile.
    // The path is therefore walked again from the handle, and the disposition tells what this
    // second walk found.
    return write_locked([&](Registry& r) -> LONG {
        std::shared_ptr<Node> node;
        REGSAM held = 0;
        if (LONG e = node_of(r, key, node, held))
            return e;
        // The node that was there before and got the first new child. The rest of the new path
        // hangs below that child, so removing it after a failed store removes them all.
        std::shared_ptr<Node> first_new_parent;
        for (const auto& part : parts) {
            if (part.size() > k_max_key_name)
                return ERROR_INVALID_PARAMETER;
            auto child = find_child(*node, part);
            if (!child) {
                if (!first_new_parent)
                    first_new_parent = node;
                child = std::make_shared<Node>(part);
                node->children.push_back(child);
            }
            node = child;
        }
        if (first_new_parent) {
            if (LONG e = persist(r)) {
                // Taken back: what could not be stored does not exist.
                mark_deleted(*first_new_parent->children.back());
                first_new_parent->children.pop_back();
                return e;
            }
        }
        if (disposition)
            *disposition = first_new_parent ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
        *result = open_handle(node, access);
        return ERROR_SUCCESS;
    });
}

LONG RegQueryValueExW(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size)
{
    return read_locked([&](Registry& r) -> LONG {
        std::shared_ptr<Node> node;
        if (LONG e = node_with_access(r, key, KEY_QUERY_VALUE, node))
            return e;
        Value* v = find_value(*node, text_of(name));
        if (!v)
            return ERROR_FILE_NOT_FOUND;
        return deliver(*v, type, data, size);
    });
}

LONG RegSetValueExW(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size)
{
    // A null data pointer is allowed with size 0 and stores a value without bytes.
    if ((size > 0 && !data) || size > k_max_value_bytes)
        return ERROR_INVALID_PARAMETER;
    std::u16string value_name = text_of(name);
    if (value_name.size() > k_max_value_name)
        return ERROR_INVALID_PARAMETER;
    return write_locked([&](Registry& r) -> LONG {
        std::shared_ptr<Node> node;
        if (LONG e = node_with_access(r, key, KEY_SET_VALUE, node))
            return e;
        Value fresh { value_name, type, std::vector<BYTE>(data, data + size) };
        Value* old = find_value(*node, value_name);
        if (old) {
            // A full copy, as the old data is needed again if the store fails.
            Value before = *old;
            *old = fresh;
            // A value keeps the spelling it was first given: setting "LOG" over "Log" changes type
            // and data but not the name.
            old->name = before.name;
            if (LONG e = persist(r)) {
                *old = std::move(before);
                return e;
            }
        } else {
            node->values.push_back(std::move(fresh));
            if (LONG e = persist(r)) {
                node->values.pop_back();
                return e;
            }
        }
        return ERROR_SUCCESS;
    });
}

LONG RegDeleteValueW(HKEY key, LPCWSTR name)
{
    return write_locked([&](Registry& r) -> LONG {
        std::shared_ptr<Node> node;
        if (LONG e = node_with_access(r, key, KEY_SET_VALUE, node))
            return e;
        Value* v = find_value(*node, text_of(name));
        if (!v)
            return ERROR_FILE_NOT_FOUND;
        // Worked out before the erase, so that a failed store can put the value back in its old
        // place and enumeration order does not change.
        size_t index = static_cast<size_t>(v - node->values.data());
        Value gone = std::move(*v);
        node->values.erase(node->values.begin() + static_cast<std::ptrdiff_t>(index));
        if (LONG e = persist(r)) {
            node->values.insert(node->values.begin() + static_cast<std::ptrdiff_t>(index), std::move(gone));
            return e;
        }
        return ERROR_SUCCESS;
    });
}

LONG RegDeleteKeyW(HKEY key, LPCWSTR sub_key)
{
    auto parts = split_key_path(text_of(sub_key));
    // Without a sub key there is no parent to remove it from: a key cannot be deleted through its
    // own handle this way.
    if (parts.empty())
        return ERROR_INVALID_PARAMETER;
    return write_locked([&](Registry& r) -> LONG {
        std::shared_ptr<Node> node;
        // Looks up the parent by leaving out the last part. With a single part the list is empty
        // and the parent is key itself.
        if (LONG e = find_key(r, key, std::vector<std::u16string>(parts.begin(), parts.end() - 1), node))
            return e;
        auto& children = node->children;
        for (size_t i = 0; i < children.size(); ++i) {
            if (!platform::equal_nocase(children[i]->name, parts.back()))
                continue;
            // Holds the subtree while it is out of the vector, for putting it back or for marking
            // it.
            auto gone = children[i];
            children.erase(children.begin() + static_cast<std::ptrdiff_t>(i));
            if (LONG e = persist(r)) {
                children.insert(children.begin() + static_cast<std::ptrdiff_t>(i), gone);
                return e;
            }
            // Only after the store has succeeded; if it fails, open handles to these keys go on
            // working.
            mark_deleted(*gone);
            return ERROR_SUCCESS;
        }
        return ERROR_FILE_NOT_FOUND;
    });
}

LONG RegCloseKey(HKEY key)
{
    if (root_index(key) >= 0)
        return ERROR_SUCCESS;
    // The type is checked first, so a handle to another kind of object is not closed by this call.
    // The deleted mark is not looked at: handles to deleted keys still have to be closed.
    if (!platform::handle_cast<KeyObject>(reinterpret_cast<HANDLE>(key)))
        return ERROR_INVALID_HANDLE;
    return platform::close_handle(reinterpret_cast<HANDLE>(key)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD name_size, LPDWORD reserved, LPWSTR key_class,
    LPDWORD class_size, LPFILETIME last_write)
{
    return read_locked([&](Registry& r) -> LONG {
        std::shared_ptr<Node> node;
        REGSAM held = 0;
        if (LONG e = node_of(r, key, node, held))
            return e;
        // The index is a position in the current list. Deleting a key moves the later ones down by
        // one, so a loop that deletes as it enumerates should stay at the same index.
        if (index >= node->children.size())
            return ERROR_NO_MORE_ITEMS;
        if (LONG e = deliver_name(node->children[index]->name, name, name_size))
            return e;
        // Classes and write times are not stored, so the class comes back empty and the time as
        // zero.
        if (key_class && class_size && *class_size > 0)
            key_class[0] = 0;
        if (class_size)
            *class_size = 0;
        if (last_write)
            *last_write = FILETIME {};
        return ERROR_SUCCESS;
    });
}

LONG RegEnumValueW(HKEY key, DWORD index, LPWSTR name, LPDWORD name_size, LPDWORD reserved, LPDWORD type, LPBYTE data,
    LPDWORD data_size)
{
    return read_locked([&](Registry& r) -> LONG {
        std::shared_ptr<Node> node;
        REGSAM held = 0;
        if (LONG e = node_of(r, key, node, held))
            return e;
        if (index >= node->values.size())
            return ERROR_NO_MORE_ITEMS;
        const Value& v = node->values[index];
        // The name is delivered before the data. If the data then does not fit, name_size already
        // holds the length without the NUL, so the caller has to set it again before a retry.
        if (LONG e = deliver_name(v.name, name, name_size))
            return e;
        return deliver(v, type, data, data_size);
    });
}

LONG RegFlushKey(HKEY key)
{
    // Every change is on storage when its call returns.
    return read_locked([&](Registry& r) -> LONG {
        // Nothing is written here; the result only tells whether the handle is usable.
        std::shared_ptr<Node> node;
        REGSAM held = 0;
        return node_of(r, key, node, held);
    });
}
