/*
 * Resolves requests to open something into a host argument vector, records them and starts them in
 * a child process. ShellExecuteEx copies its caller's strings into a LaunchRequest; launch then
 * copies the shared settings, has plan choose the command, records the request and calls start if
 * launching is on. One Launcher holds the settings and the record, and its lock is not held while
 * plan or start runs. Failures come back as an empty command or false, with the reason in the last
 * error.
 */
#include "platform/shell/launch.h"

#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "platform/core/wtext.h"

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace platform {

namespace {

// Settings and record shared by the functions below; once it is constructed, its fields are read
// and written under lock.
struct Launcher {
    std::mutex lock;
    std::vector<LaunchRequest> requests;
    bool run { true };
    std::vector<std::string> opener { "xdg-open" };
    std::vector<std::pair<std::u16string, std::vector<std::string>>> programs;

    Launcher()
    {
        if (const char* mode = std::getenv("HANDHELD_LAUNCH"); mode && std::string(mode) == "record")
            run = false;
        // The value is taken whole as one program name and is not split at spaces; leading
        // arguments need set_opener.
        if (const char* program = std::getenv("HANDHELD_OPENER"); program && *program)
            opener = { program };
    }
};

Launcher& launcher()
{
    // Never deleted, so it remains usable while other static objects are destroyed at exit.
    static auto* l = new Launcher;
    return *l;
}

bool starts_with_nocase(std::u16string_view text, std::u16string_view prefix)
{
    return text.size() >= prefix.size() && equal_nocase(text.substr(0, prefix.size()), prefix);
}

bool is_web_address(std::u16string_view text)
{
    return starts_with_nocase(text, u"http://") || starts_with_nocase(text, u"https://");
}

// Strips spaces and double quotes from both ends only, so a quoted path with spaces inside keeps
// them. Text made of nothing else becomes empty.
std::u16string trimmed(std::u16string_view text)
{
    size_t a = 0, b = text.size();
    while (a < b && (text[a] == u' ' || text[a] == u'"'))
        ++a;
    while (b > a && (text[b - 1] == u' ' || text[b - 1] == u'"'))
        --b;
    return std::u16string(text.substr(a, b - a));
}

std::u16string file_name(std::u16string_view path)
{
    size_t cut = path.find_last_of(u"\\/");
    return std::u16string(cut == std::u16string_view::npos ? path : path.substr(cut + 1));
}

// A document of the device: its host path, when it exists and is not a program.
std::string document_path(const std::u16string& device_path, DWORD& error)
{
    DWORD attributes = GetFileAttributesW(device_path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        error = ERROR_FILE_NOT_FOUND;
        return std::string();
    }
    std::u16string name = file_name(device_path);
    for (std::u16string_view program : { u".exe", u".dll", u".cab", u".cpl" }) {
        if (name.size() >= program.size() && equal_nocase(std::u16string_view(name).substr(name.size() - program.size()), program)) {
            // Programs of the device do not run on the host.
            error = ERROR_NOT_SUPPORTED;
            return std::string();
        }
    }
    return host_path(device_path);
}

// Chooses the host command in a fixed order: registered programs, then the program_only and verb
// refusals, then addresses, the device browser and documents. An empty result means refusal, with
// the reason in error.
std::vector<std::string> plan(const LaunchRequest& r, const std::vector<std::string>& opener,
    const std::vector<std::pair<std::u16string, std::vector<std::string>>>& programs, DWORD& error)
{
    error = ERROR_SUCCESS;
    // Checked first, so a registered program starts whatever its verb, and its path is never
    // judged by the .exe rule in document_path.
    for (const auto& [path, host_command] : programs) {
        if (equal_nocase(trimmed(r.file), path)) {
            std::vector<std::string> command = host_command;
            for (const auto& a : r.arguments)
                command.push_back(to_host_utf8(a));
            return command;
        }
    }
    // Must stay ahead of the opener branches, which would otherwise hand over a document or an
    // address.
    if (r.program_only) {
        error = ERROR_BAD_EXE_FORMAT;
        return { };
    }
    if (!r.verb.empty() && !equal_nocase(r.verb, u"open")) {
        error = ERROR_NOT_SUPPORTED;
        return { };
    }
    std::u16string file = trimmed(r.file);
    std::string target;
    if (is_web_address(file)) {
        target = to_host_utf8(file);
    } else if (equal_nocase(file_name(file), u"iexplore.exe") || equal_nocase(file, u":MSPIE")) {
        // The device browser, by its file or its shell alias: its parameter is the page to show.
        std::u16string page = trimmed(r.parameters);
        if (is_web_address(page))
            target = to_host_utf8(page);
        else if (!page.empty())
            target = document_path(page, error);
        else
            error = ERROR_FILE_NOT_FOUND;
    } else {
        target = document_path(file, error);
    }
    if (target.empty()) {
        // Covers an empty host path that came without a reason; a more exact error, such as
        // ERROR_NOT_SUPPORTED for a .cab, is kept.
        if (error == ERROR_SUCCESS)
            error = ERROR_FILE_NOT_FOUND;
        return { };
    }
    std::vector<std::string> command = opener;
    command.push_back(target);
    return command;
}

// The argument pointers refer into command's strings, so command must stay unchanged until the
// spawn returns. The final null ends the list, as posix_spawnp requires.
bool start(const std::vector<std::string>& command)
{
    std::vector<char*> argv;
    for (const auto& a : command)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = ::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        // posix_spawnp returns its error number directly, so rc is converted here, not errno.
        SetLastError(error_from_errno(rc));
        return false;
    }
    // Reaped in the background, so that no child is left a zombie.
    std::thread([pid] {
        int status = 0;
        // A signal can interrupt the wait before the child ends; only that case is retried.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    }).detach();
    return true;
}

}

bool launch(LaunchRequest request)
{
    auto& l = launcher();
    std::vector<std::string> opener;
    std::vector<std::pair<std::u16string, std::vector<std::string>>> programs;
    bool run = false;
    {
        // Working on copies lets plan touch the file system and start spawn a process without
        // blocking other threads that use the launcher.
        std::lock_guard guard(l.lock);
        opener = l.opener;
        programs = l.programs;
        run = l.run;
    }
    DWORD error = ERROR_SUCCESS;
    request.command = plan(request, opener, programs, error);
    std::vector<std::string> command = request.command;
    {
        std::lock_guard guard(l.lock);
        // Recorded before the outcome is known, so refused requests and failed starts appear too.
        // The request is moved away here, which is why command was copied out first.
        l.requests.push_back(std::move(request));
    }
    if (command.empty()) {
        SetLastError(error);
        return false;
    }
    // While recording, a request with a command counts as a success without starting anything.
    if (run && !start(command))
        return false;
    SetLastError(ERROR_SUCCESS);
    return true;
}

std::vector<LaunchRequest> launch_requests()
{
    auto& l = launcher();
    std::lock_guard guard(l.lock);
    return l.requests;
}

void clear_launch_requests()
{
    auto& l = launcher();
    std::lock_guard guard(l.lock);
    l.requests.clear();
}

void set_launching(bool run)
{
    auto& l = launcher();
    std::lock_guard guard(l.lock);
    l.run = run;
}

void register_program(const std::u16string& device_path, std::vector<std::string> host_command)
{
    auto& l = launcher();
    std::lock_guard guard(l.lock);
    // Registering a path again, in any letter case, replaces its command, so each path has one
    // entry.
    for (auto& p : l.programs)
        if (equal_nocase(p.first, device_path)) {
            p.second = std::move(host_command);
            return;
        }
    l.programs.emplace_back(device_path, std::move(host_command));
}

void set_opener(std::vector<std::string> opener)
{
    auto& l = launcher();
    std::lock_guard guard(l.lock);
    // An empty opener is ignored and the current one stays, because start needs a program name as
    // its first argument.
    if (!opener.empty())
        l.opener = std::move(opener);
}

}

BOOL ShellExecuteEx(LPSHELLEXECUTEINFO info)
{
    if (!info || !info->lpFile) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto text = [](LPCWSTR s) { return s ? std::u16string(s, platform::wlen(s)) : std::u16string(); };
    platform::LaunchRequest request;
    request.verb = text(info->lpVerb);
    request.file = text(info->lpFile);
    request.parameters = text(info->lpParameters);
    request.directory = text(info->lpDirectory);
    request.show = info->nShow;
    bool ok = platform::launch(std::move(request));
    DWORD error = GetLastError();
    // Callers take values above 32 as success, hence 42. A missing file gives 2; other failures
    // give 31, for example an unregistered .exe.
    info->hInstApp = reinterpret_cast<HINSTANCE>(static_cast<std::intptr_t>(ok ? 42 : (error == ERROR_FILE_NOT_FOUND ? SE_ERR_FNF : SE_ERR_NOASSOC)));
    SetLastError(error);
    return ok ? TRUE : FALSE;
}
