/*
 * Reads and checks the whole description before it touches a program folder, then installs the
 * named folders one after another. Each is copied to a sibling ending in ".new", takes over what
 * only the installed folder holds, and then replaces that folder by a rename. A program that fails
 * adds a line to report and the next one is still tried. The exit code tells of failures alone,
 * while attention also covers entries left out of an otherwise good copy; application_manager_main
 * prints the lines and uses attention to decide on the message box.
 */
#include "platform/desktop/ApplicationManager.h"

#include "platform/core/bytes.h"
#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "platform/core/registry.h"
#include "platform/core/wtext.h"
#include "platform/desktop/Connection.h"
#include "platform/shell/launch.h"
#include "platform/user/MessageBox.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace platform::desktop {

namespace {

namespace fs = std::filesystem;

std::string trim(const std::string& s)
{
    // The '\r' in the set matters: the description is split at '\n' alone, so lines ending in CRLF
    // still carry it.
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos)
        return std::string();
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// A program folder's name: one plain name, nothing that leads elsewhere, and
// nothing the system calls would cut short.
bool plain_name(const std::string& name)
{
    // The length 4 is needed to get the NUL into the set, as the literal would otherwise end
    // before it. The search for ".." also refuses names such as "a..b".
    return !name.empty() && name != "." && name.find("..") == std::string::npos
        && name.find_first_of(std::string("/\\:\0", 4)) == std::string::npos;
}

// Folds only A to Z; bytes of longer UTF-8 characters must match exactly.
bool equal_nocase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// The description as UTF-8 text: UTF-8 as it stands (less its byte-order
// mark), UTF-16 by its byte-order mark; false for anything else.
bool description_text(std::string_view bytes, std::string& text, std::string& why)
{
    auto starts = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
    if (starts("\xFF\xFE") || starts("\xFE\xFF")) {
        const bool little = bytes[0] == '\xFF';
        bytes.remove_prefix(2);
        if (bytes.size() % 2 != 0) {
            why = "it is cut off in the middle of a UTF-16 character";
            return false;
        }
        std::u16string units(bytes.size() / 2, u'\0');
        for (size_t i = 0; i < units.size(); ++i)
            units[i] = little ? platform::load_le16(&bytes[2 * i]) : platform::load_be16(&bytes[2 * i]);
        text = to_host_utf8(units);
        // The round trip is the validity test: a lone surrogate comes back as U+FFFD and differs,
        // while a U+FFFD that was really in the text survives. The UTF-8 branch below tests its
        // bytes the same way.
        if (from_host_utf8(text) != units) {
            why = "it is not UTF-16 text";
            return false;
        }
        return true;
    }
    if (starts("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    text.assign(bytes);
    if (to_host_utf8(from_host_utf8(text)) != text) {
        why = "it is neither UTF-8 nor UTF-16 text";
        return false;
    }
    return true;
}

// What a program folder's copy meets on its way through the folder.
struct FolderCopy {
    std::string name;
    fs::path root; // the program folder, as the system resolves it
    std::vector<fs::path> open; // the folders being copied, resolved, outermost first
    std::vector<std::string>& report;
    bool left_out { false };

    // Leaving an entry out is no error: the copy goes on, and only the flag and the report line
    // remember it.
    void leave_out(const fs::path& what, const char* why)
    {
        report.push_back(name + ": left out " + what.generic_string() + ": " + why);
        left_out = true;
    }
};

bool inside(const fs::path& resolved, const fs::path& root)
{
    // Works on the path text alone, so both paths must be resolved first. Against root /p/app,
    // /p/app/data gives "data" and passes, while /p/app2 gives "../app2" and does not. The root
    // itself gives "." and passes; the list of open folders stops that case.
    fs::path relative = resolved.lexically_relative(root);
    return !relative.empty() && *relative.begin() != "..";
}

// Copies the folder's entries into the new folder to; links are followed
// only where they lead inside the program folder and not back up into a
// folder being copied.
bool copy_folder(const fs::path& from, const fs::path& to, const fs::path& shown, FolderCopy& c, std::error_code& e)
{
    fs::create_directory(to, e);
    if (e)
        return false;
    // A failed increment also ends the loop, so the final return looks at e to tell a finished
    // folder from a broken listing. Queries whose failure should not stop the copy use their own
    // error codes.
    for (fs::directory_iterator it(from, e), end; !e && it != end; it.increment(e)) {
        const fs::path source = it->path();
        // Messages name the entry by its place in the program folder, not by where a link leads.
        const fs::path here = shown / source.filename();
        std::error_code ignored;
        fs::path real = source;
        if (it->is_symlink(ignored)) {
            std::error_code broken;
            real = fs::canonical(source, broken);
            if (broken || !inside(real, c.root)) {
                c.leave_out(here, broken ? "a link that leads nowhere" : "a link that leads out of the program folder");
                continue;
            }
        }
        fs::file_status status = fs::status(real, ignored);
        if (fs::is_directory(status)) {
            // Plain folders are resolved too, so that open holds comparable paths.
            fs::path resolved = fs::canonical(real, e);
            if (e)
                return false;
            // Without this test a link in app/data leading to app would recurse without end. A
            // link to a folder that is not open is copied as a real folder under the link's name.
            if (std::find(c.open.begin(), c.open.end(), resolved) != c.open.end()) {
                c.leave_out(here, "a link back up into a folder being copied");
                continue;
            }
            c.open.push_back(resolved);
            bool ok = copy_folder(real, to / source.filename(), here, c, e);
            c.open.pop_back();
            if (!ok)
                return false;
        } else if (fs::is_regular_file(status)) {
            fs::copy_file(real, to / source.filename(), e);
            if (e)
                return false;
        } else {
            c.leave_out(here, "neither a file nor a folder");
        }
    }
    return !e;
}

// What the program wrote into its installed folder (its settings, scores)
// and the installation does not bring goes over into the new folder.
void keep_what_the_program_wrote(const fs::path& old, const fs::path& fresh, std::error_code& e)
{
    for (fs::directory_iterator it(old, e), end; !e && it != end; it.increment(e)) {
        const fs::path there = fresh / it->path().filename();
        std::error_code ignored;
        const fs::file_status theirs = fs::symlink_status(there, ignored);
        // The new installation wins wherever both have a file. Where both have a folder the two
        // are merged: an old data/scores joins a fresh data/levels.
        if (!fs::exists(theirs)) {
            fs::rename(it->path(), there, e);
        } else if (fs::is_directory(theirs) && it->is_directory(ignored) && !it->is_symlink(ignored)) {
            keep_what_the_program_wrote(it->path(), there, e);
        }
    }
}

}

void register_application_manager()
{
    // The layer starts the manager by its argument vector, from the build's
    // program unless HANDHELD_APPMGR names another.
    const char* program = std::getenv("HANDHELD_APPMGR");
    std::string host = program && *program ? program : SV_APPMGR_EXECUTABLE;
    register_program(kApplicationManagerPath, { host });
}

bool install_application_manager()
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kApplicationManagerKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr)
        != ERROR_SUCCESS)
        return false;
    std::u16string value = kApplicationManagerPath;
    // The null name writes the key's default value. The size is in bytes and includes the
    // terminator, as REG_SZ data expects.
    LONG r = RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
        static_cast<DWORD>((value.size() + 1) * sizeof(WCHAR)));
    RegCloseKey(key);
    return r == ERROR_SUCCESS;
}

bool read_installation_description(std::string_view bytes, std::vector<std::string>& programs,
    std::vector<std::string>& report)
{
    programs.clear();
    std::string text, why;
    if (!description_text(bytes, text, why)) {
        report.push_back("the installation description cannot be read: " + why);
        return false;
    }
    bool in_programs = false;
    int number = 0;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = trim(text.substr(at, end - at));
        at = end + 1;
        // Blank lines and comments are counted as well, so a reported number matches the line in
        // an editor.
        ++number;
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        if (line.front() == '[') {
            // Any other section header switches collecting off, and a second [Programs] switches
            // it on again, adding to the same list.
            in_programs = equal_nocase(line, "[Programs]");
            continue;
        }
        if (!in_programs)
            continue;
        if (!plain_name(line)) {
            std::string shown;
            // The report is later printed as a C string, which a raw NUL would cut short.
            for (char ch : line)
                shown += ch == '\0' ? std::string("\\0") : std::string(1, ch);
            report.push_back("line " + std::to_string(number) + ": not a program folder name: " + shown);
            // One refused name drops the names already gathered, so a description is taken whole
            // or not at all.
            programs.clear();
            return false;
        }
        programs.push_back(line);
    }
    if (programs.empty()) {
        report.push_back("the installation description names no program (under [Programs])");
        return false;
    }
    return true;
}

int run_application_manager(const std::vector<std::u16string>& arguments, std::vector<std::string>& report,
    bool* attention)
{
    // Set at the start so that every early return leaves it true; only the end of the run can
    // clear it.
    if (attention)
        *attention = true;
    if (arguments.size() != 1) {
        report.push_back("usage: CEAPPMGR <installation description>");
        return 2;
    }
    std::u16string description = arguments[0];
    // The length test keeps a lone quote from counting as both the opening and the closing one.
    if (description.size() >= 2 && description.front() == u'"' && description.back() == u'"')
        description = description.substr(1, description.size() - 2);
    std::string ini = host_path(description);
    std::string bytes;
    if (ini.empty() || !read_file_whole(description, bytes, 1u << 20)) {
        report.push_back("cannot read the installation description " + to_host_utf8(description));
        return 1;
    }
    std::vector<std::string> programs;
    if (!read_installation_description(bytes, programs, report))
        return 1;
    fs::path from = fs::path(ini).parent_path();
    fs::path device = connected_device_root();
    std::string existing = host_path_on(device.string(), u"Program Files");
    fs::path to = existing.empty() ? device / "Program Files" : fs::path(existing);
    std::error_code e;
    fs::create_directories(to, e);
    int failed = 0;
    bool left_out = false;
    for (const auto& name : programs) {
        fs::path source = from / name;
        // A linked program folder is refused because the root would resolve to the link's target,
        // and everything there would then count as inside.
        if (!fs::is_directory(source, e) || fs::is_symlink(source, e)) {
            report.push_back(name + ": no such program folder beside the description");
            ++failed;
            continue;
        }
        FolderCopy copy { name, fs::canonical(source, e), {}, report };
        // The root has to be open from the start, or a link back to the program folder itself
        // would be followed.
        copy.open.push_back(copy.root);
        fs::path target = to / name;
        fs::path fresh = target.string() + ".new";
        // Remains of a run that broke off must go first, since copy_file refuses to overwrite an
        // existing file.
        fs::remove_all(fresh, e);
        e.clear();
        if (copy_folder(source, fresh, fs::path(name), copy, e)) {
            std::error_code none;
            // The status is taken without following links, so a target that is itself a link is
            // not searched for files to keep.
            if (fs::is_directory(fs::symlink_status(target, none)))
                keep_what_the_program_wrote(target, fresh, e);
            // A folder cannot be renamed onto one that still has entries, so the old one is
            // removed first, and only once copying and carrying over have succeeded.
            if (!e)
                fs::remove_all(target, e);
            if (!e)
                fs::rename(fresh, target, e);
        }
        left_out = left_out || copy.left_out;
        if (e) {
            // The message is taken before the cleanup, which overwrites e.
            report.push_back(name + ": " + e.message());
            fs::remove_all(fresh, e);
            ++failed;
            continue;
        }
        report.push_back("installed " + name + " in \\Program Files\\" + name);
    }
    if (attention)
        *attention = failed || left_out;
    return failed ? 1 : 0;
}

int application_manager_main(const std::u16string& command_line)
{
    std::vector<std::u16string> arguments;
    // The whole command line is one argument, so a path with spaces needs no quotes.
    if (!command_line.empty())
        arguments.push_back(command_line);
    std::vector<std::string> report;
    bool attention = false;
    int code = run_application_manager(arguments, report, &attention);
    for (const auto& line : report)
        std::fprintf(code ? stderr : stdout, "CEAPPMGR: %s\n", line.c_str());
    if (attention) {
        // This relies on the success line of run_application_manager starting with "installed ";
        // change the two together. It picks between "Not every" and "Nothing" when the code is not
        // 0.
        const bool some = std::any_of(report.begin(), report.end(), [](const std::string& l) { return l.rfind("installed ", 0) == 0; });
        std::string text = !code ? "The programs were installed, with these left out:"
            : some               ? "Not every program was installed:"
                                 : "Nothing was installed:";
        for (const auto& line : report)
            text += "\n" + line;
        MessageBoxW(nullptr, from_host_utf8(text).c_str(), u"Application Manager", code ? MB_ICONERROR : MB_ICONWARNING);
    }
    return code;
}

}
