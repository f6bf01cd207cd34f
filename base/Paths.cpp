/*
 * Expands, splits, joins and compares paths as text, without checking that they exist; only the
 * module name and the special folders come from the platform. Expansion replaces a leading macro
 * and turns the remaining separators into backslashes. The comparisons rest on normalize_path,
 * which adds the removal of one trailing separator and lower case. The special folders are read
 * once and shared by all expansions.
 */
#include "base/Paths.h"

#include "platform/core/files.h"
#include "platform/core/wtext.h"
#include "platform/shell/folders.h"

#include <algorithm>
#include <array>
#include <vector>

namespace os {

namespace {

// The six special folders, asked of the shell once, at start-up.
struct SpecialFolders {
    std::u16string my_documents = get_special_folder(CSIDL_PERSONAL);
    std::u16string windows = get_special_folder(CSIDL_WINDOWS);
    std::u16string startup = get_special_folder(CSIDL_STARTUP);
    std::u16string programs = get_special_folder(CSIDL_PROGRAMS);
    std::u16string start_menu = get_special_folder(CSIDL_STARTMENU);
    std::u16string program_files = get_special_folder(CSIDL_PROGRAM_FILES);
};

const SpecialFolders& special_folders()
{
    static const SpecialFolders folders;
    return folders;
}

// Forces the read during static initialisation. Code that expands a path even earlier triggers it
// itself, through the function-local static.
[[maybe_unused]] const bool g_folders_read = (special_folders(), true);

std::u16string app_path()
{
    // The separator is dropped so that "%app_path%\x" expands with a single backslash.
    return remove_trailing_separator(get_folder(get_module_file_name()));
}

}

std::u16string get_module_file_name()
{
    std::vector<WCHAR> buffer(1024);
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        // A count equal to the buffer size means the name was cut, so the loop retries with twice
        // the room. A failed call returns 0 and yields an empty text.
        if (n < buffer.size())
            return std::u16string(buffer.data(), n);
        buffer.resize(buffer.size() * 2);
    }
}

std::u16string get_special_folder(int folder)
{
    WCHAR path[MAX_PATH] = { };
    if (!SHGetSpecialFolderPath(nullptr, path, folder, FALSE))
        return std::u16string();
    return std::u16string(path);
}

void expand_path_macros(const std::u16string& path, std::u16string& out)
{
    const SpecialFolders& f = special_folders();
    // path and out must be different strings, or this would empty the source.
    out.clear();
    size_t copy_from = 0;
    // copy_from is both the start of the tail and the sign that a macro matched: once non-zero,
    // later macros are skipped. value is a callable, so only the matching macro's value is
    // fetched. For "%app_path%/a.txt" copy_from becomes 10 and the loop below appends "\a.txt".
    auto try_macro = [&](std::u16string_view macro, auto value) {
        if (copy_from == 0 && path.compare(0, macro.size(), macro) == 0) {
            out += value();
            copy_from = macro.size();
        }
    };
    try_macro(u"%app_full_name%", [] { return get_module_file_name(); });
    try_macro(u"%app_path%", [] { return app_path(); });
    try_macro(u"%app_name%", [] { return get_file_name(get_module_file_name()); });
    try_macro(u"%my_documents%", [&] { return f.my_documents; });
    try_macro(u"%windows%", [&] { return f.windows; });
    try_macro(u"%startup%", [&] { return f.startup; });
    try_macro(u"%programs%", [&] { return f.programs; });
    try_macro(u"%start_menu%", [&] { return f.start_menu; });
    try_macro(u"%program_files%", [&] { return f.program_files; });
    for (size_t i = copy_from; i < path.size(); ++i)
        out += is_separator(path[i]) ? u'\\' : path[i];
}

std::u16string expand_path(const std::u16string& path)
{
    std::u16string out;
    expand_path_macros(path, out);
    return out;
}

bool is_separator(char16_t c) { return c == u'\\' || c == u'/'; }

namespace {

size_t last_separator(const std::u16string& path)
{
    return path.find_last_of(u"\\/");
}

}

std::u16string get_folder(const std::u16string& path)
{
    size_t cut = last_separator(path);
    // The separator stays: "a\b.txt" gives "a\".
    return cut == std::u16string::npos ? std::u16string() : path.substr(0, cut + 1);
}

std::u16string get_file_name(const std::u16string& path)
{
    size_t cut = last_separator(path);
    return cut == std::u16string::npos ? path : path.substr(cut + 1);
}

// Index of the last dot, or -1 when there is none or a separator follows it: "dir\x.tar.gz" gives
// 9, "a.b\c" gives -1. A name such as ".x" gives 0 and is all extension.
int find_extension_dot(const std::u16string& path)
{
    size_t dot = path.rfind(u'.');
    if (dot == std::u16string::npos)
        return -1;
    size_t cut = last_separator(path);
    if (cut != std::u16string::npos && cut > dot)
        return -1;
    return static_cast<int>(dot);
}

std::u16string get_extension(const std::u16string& path)
{
    int dot = find_extension_dot(path);
    return dot < 0 ? std::u16string() : path.substr(static_cast<size_t>(dot) + 1);
}

std::u16string remove_extension(const std::u16string& path)
{
    int dot = find_extension_dot(path);
    return dot < 0 ? path : path.substr(0, static_cast<size_t>(dot));
}

std::u16string get_file_title(const std::u16string& path) { return remove_extension(get_file_name(path)); }

std::u16string remove_trailing_separator(const std::u16string& path)
{
    if (!path.empty() && is_separator(path.back()))
        return path.substr(0, path.size() - 1);
    return path;
}

// Without the trimming, "a\b\" would be its own parent; with it the result is "a\".
std::u16string get_parent_folder(const std::u16string& path) { return get_folder(remove_trailing_separator(path)); }

std::u16string join_path(const std::u16string& folder, const std::u16string& name)
{
    if (folder.empty())
        return name;
    // A root folder survives: "\" is trimmed to nothing, then the backslash is put back, giving
    // "\x" for "x".
    return remove_trailing_separator(folder) + u"\\" + name;
}

std::u16string to_lower(const std::u16string& text) { return platform::to_lower(text); }

std::u16string to_upper(const std::u16string& text) { return platform::to_upper(text); }

// Expansion comes first so that the macro's value is lowered too.
std::u16string normalize_path(const std::u16string& path) { return to_lower(remove_trailing_separator(expand_path(path))); }

bool same_path(const std::u16string& a, const std::u16string& b) { return normalize_path(a) == normalize_path(b); }

bool is_path_prefix(const std::u16string& prefix, const std::u16string& path)
{
    std::u16string p = normalize_path(prefix);
    std::u16string q = normalize_path(path);
    if (q.size() < p.size() || q.compare(0, p.size(), p) != 0)
        return false;
    // Matching text must end at a separator or at the end of the path. An empty p, which "\" also
    // normalises to, is a prefix of every path; it has to be tested before p.back().
    return q.size() == p.size() || p.empty() || p.back() == u'\\' || q[p.size()] == u'\\';
}

namespace {

bool is_reserved_character(char16_t c)
{
    if (c < 0x20 || c == 0x7F)
        return true;
    switch (c) {
    case u'\\': case u'/': case u':': case u'*': case u'?': case u'"': case u'<': case u'>': case u'|':
        return true;
    default:
        return false;
    }
}

}

bool is_plain_file_name(const std::u16string& name)
{
    if (name.empty() || name == u"." || name == u"..")
        return false;
    if (std::any_of(name.begin(), name.end(), is_reserved_character))
        return false;
    const char16_t last = name.back();
    // back() needs a non-empty name, which the first test ensures.
    return last != u'.' && last != u' ';
}

std::u16string without_reserved_characters(const std::u16string& text)
{
    std::u16string kept = text;
    // What remains can be empty or end in a dot ("a?." becomes "a."), so it may still fail
    // is_plain_file_name.
    kept.erase(std::remove_if(kept.begin(), kept.end(), is_reserved_character), kept.end());
    return kept;
}

}
