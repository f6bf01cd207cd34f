/*
 * Plays the connected device for the remote API: device paths are mapped below one host folder,
 * and files are opened, read, written, listed and renamed there. CeRapiInit or CeRapiInitEx has to
 * open a session before file calls work, and CeRapiUninit ends it and releases what was left open.
 * The calls share one State with the settings, the session, the handle tables and the last error.
 * Limits in the settings can make writes fail part way, as a lost connection or a full device
 * would. Programs reach the functions by name through the registered module "rapi.dll".
 */
#include "platform/desktop/rapi.h"

#include "platform/core/errors.h"
#include "platform/core/handles.h"
#include "platform/core/modules.h"
#include "platform/core/sync.h"
#include "platform/core/wtext.h"
#include "platform/desktop/Connection.h"
#include "platform/host/DeviceProfile.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::desktop {

namespace {

// The host descriptor behind a device handle. It has no destructor, so whoever removes the entry
// from the table must close the descriptor first.
struct DeviceFile {
    int fd { -1 };
};

// A listing taken when the search starts: files added later do not show up, and next is the
// position of the name to try next.
struct Search {
    std::string folder;
    std::string pattern;
    std::vector<std::string> names;
    size_t next { 0 };
};

struct State {
    std::mutex lock;
    ConnectionSettings settings;
    // Empty until first needed; root_locked fills it in.
    std::string root;
    // True from a successful init until CeRapiUninit, even if the link setting changes meanwhile.
    bool session { false };
    // Set when a write reaches the disconnect limit. Calls that need a session then fail until a
    // new init clears it.
    bool dropped { false };
    // Bytes written since the last init, over all files together; the limits in the settings are
    // measured against it.
    std::int64_t written { 0 };
    // Keeps the event alive for the caller of CeRapiInitEx, who gets only the raw handle. It is
    // let go at CeRapiUninit or replaced by the next CeRapiInitEx.
    platform::HandleGuard init_event;
    std::map<std::uintptr_t, DeviceFile> files;
    std::map<std::uintptr_t, Search> searches;
    // Files and searches draw from the same counter, so a value is in one table at most and
    // CeCloseHandle can tell the kinds apart.
    std::uintptr_t next_handle { 0x7e000010 };
    // Successful calls do not clear it.
    DWORD last_error { 0 };

    State()
    {
        // Read once, when the state is first used; set_connection can override it later.
        if (const char* link = std::getenv("HANDHELD_CONNECTION"); link && std::string(link) == "none")
            settings.link = Link::NoDevice;
    }
};

State& state()
{
    // Never deleted, so it can still be used by code that runs while static objects are being
    // destroyed.
    static auto* s = new State;
    return *s;
}

// Remembers the device's error for CeGetLastError; the desktop's own stays as it was.
template<class T>
T fail(State& s, DWORD error, T result)
{
    s.last_error = error;
    return result;
}

// The handheld programs' device folder, as they choose it themselves.
std::string default_device_folder()
{
    if (const char* env = std::getenv("HANDHELD_CONNECTED_DEVICE_DIR"); env && *env)
        return env;
    if (const char* env = std::getenv("HANDHELD_DEVICE_DIR"); env && *env)
        return std::string(env) + "/connected-device";
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        return std::string(data) + "/handheld-device";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/handheld-device";
    return "/tmp/handheld-device";
}

// The caller must hold the lock. The first call chooses the folder and creates it; later calls
// return the stored path.
const std::string& root_locked(State& s)
{
    if (s.root.empty()) {
        std::error_code e;
        std::filesystem::path p = std::filesystem::absolute(default_device_folder()).lexically_normal();
        std::filesystem::create_directories(p, e);
        s.root = std::filesystem::weakly_canonical(p, e).string();
        // If the canonical form cannot be had, the plain absolute path serves, so the root does
        // not stay empty.
        if (s.root.empty())
            s.root = p.string();
    }
    return s.root;
}

// Both are needed: after a drop the session is still open and its handles still exist, but they
// cannot be used for transfers.
bool usable(State& s) { return s.session && !s.dropped; }

HANDLE handle_of(std::uintptr_t v) { return reinterpret_cast<HANDLE>(v); }

// Parent folder and name of a device path; the parent must exist.
bool split(State& s, std::u16string_view path, std::string& parent, std::string& name)
{
    // Trailing separators are ignored, so "\A\B\" splits into "\A" and "B". A path of nothing but
    // separators has no name and is refused.
    size_t cut = path.find_last_not_of(u"\\/");
    if (cut == std::u16string_view::npos)
        return false;
    path = path.substr(0, cut + 1);
    size_t slash = path.find_last_of(u"\\/");
    std::u16string_view folder = slash == std::u16string_view::npos ? std::u16string_view() : path.substr(0, slash);
    std::u16string_view leaf = slash == std::u16string_view::npos ? path : path.substr(slash + 1);
    // A last part of ".." would name something above the parent, so the dot names are refused.
    if (leaf.empty() || leaf == u"." || leaf == u"..")
        return false;
    const std::string& root = root_locked(s);
    // "\x" and "x" both lie directly in the root.
    if (folder.find_first_not_of(u"\\/") == std::u16string_view::npos) {
        parent = root;
    } else {
        parent = host_path_on(root, folder);
        struct stat st;
        if (parent.empty() || ::stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            return false;
    }
    // An existing entry keeps its spelling (names match case-blind).
    std::string existing = host_path_on(root, path);
    // A name without an entry, such as a new file or a search mask, is passed on as written.
    name = existing.empty() ? to_host_utf8(leaf) : std::filesystem::path(existing).filename().string();
    return true;
}

}

// Applies from the next call on. Write limits take effect at once, but a session already open is
// not ended by changing the link.
void set_connection(const ConnectionSettings& settings)
{
    auto& s = state();
    std::lock_guard guard(s.lock);
    s.settings = settings;
}

ConnectionSettings connection()
{
    auto& s = state();
    std::lock_guard guard(s.lock);
    return s.settings;
}

std::string connected_device_root()
{
    auto& s = state();
    std::lock_guard guard(s.lock);
    return root_locked(s);
}

// Files already open keep their descriptors in the former folder; only later path lookups use the
// new one.
void set_connected_device_root(const std::string& host_folder)
{
    auto& s = state();
    std::lock_guard guard(s.lock);
    s.root.clear();
    std::error_code e;
    std::filesystem::create_directories(host_folder, e);
    s.root = std::filesystem::weakly_canonical(std::filesystem::absolute(host_folder), e).string();
}

}

using platform::desktop::Link;
using platform::desktop::state;

namespace {

// Succeeds only for Link::Connected. The byte count starts again at 0, so the write limits apply
// afresh to each session.
HRESULT CeRapiInit()
{
    auto& s = state();
    std::lock_guard guard(s.lock);
    if (s.settings.link != Link::Connected)
        return E_FAIL;
    s.session = true;
    s.dropped = false;
    s.written = 0;
    return S_OK;
}

// Answers in two stages. The return value tells whether the attempt began; hrRapiInit and the
// event tell whether a connection was made. With a link that is neither NoDevice nor Connected the
// result is S_OK, but the event stays unsignalled and hrRapiInit stays E_FAIL.
HRESULT CeRapiInitEx(RAPIINIT* init)
{
    if (!init || init->cbSize != sizeof(RAPIINIT))
        return E_INVALIDARG;
    auto& s = state();
    std::lock_guard guard(s.lock);
    if (s.settings.link == Link::NoDevice)
        return E_FAIL;
    // A manual-reset event, so it stays signalled for each later wait.
    s.init_event.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    init->heRapiInit = s.init_event.get();
    init->hrRapiInit = E_FAIL;
    s.dropped = false;
    s.written = 0;
    if (s.settings.link == Link::Connected) {
        s.session = true;
        init->hrRapiInit = S_OK;
        // Signalled after the result is stored, so that a woken thread reads the final value.
        SetEvent(s.init_event.get());
    }
    return S_OK;
}

// Succeeds without a session too. The settings, the root folder and the last error are kept.
HRESULT CeRapiUninit()
{
    auto& s = state();
    std::lock_guard guard(s.lock);
    // The descriptors are closed before the table is cleared, since clearing it would only forget
    // them.
    for (auto& [h, f] : s.files)
        ::close(f.fd);
    s.files.clear();
    s.searches.clear();
    s.session = false;
    s.init_event.reset();
    return S_OK;
}

// Opens or creates a host file and files its descriptor under a new handle value. Share mode,
// security, attributes and template have no effect.
HANDLE CeCreateFile(LPCWSTR path, DWORD access, DWORD, LPSECURITY_ATTRIBUTES, DWORD disposition, DWORD, HANDLE)
{
    auto& s = state();
    std::lock_guard guard(s.lock);
    if (!platform::desktop::usable(s))
        return platform::desktop::fail(s, ERROR_NOT_CONNECTED, INVALID_HANDLE_VALUE);
    std::string parent, name;
    if (!path || !platform::desktop::split(s, std::u16string_view(path, platform::wlen(path)), parent, name))
        return platform::desktop::fail(s, ERROR_PATH_NOT_FOUND, INVALID_HANDLE_VALUE);
    // Without GENERIC_WRITE the file is opened for reading, even if no access was asked for.
    int flags = (access & GENERIC_WRITE) ? ((access & GENERIC_READ) ? O_RDWR : O_WRONLY) : O_RDONLY;
    switch (disposition) {
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
    case OPEN_EXISTING: break;
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    case TRUNCATE_EXISTING: flags |= O_TRUNC; break;
    default: return platform::desktop::fail(s, ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
    }
    // O_NOFOLLOW makes the open fail when the last part is a symbolic link, which could lead out
    // of the device's folder. O_CLOEXEC keeps the descriptor from programs started later.
    int fd = ::open((parent + "/" + name).c_str(), flags | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        return platform::desktop::fail(s, platform::error_from_errno(errno), INVALID_HANDLE_VALUE);
    std::uintptr_t h = s.next_handle++;
    s.files[h].fd = fd;
    return platform::desktop::handle_of(h);
}

// Writes as much as the limits allow. A call cut short returns FALSE, yet the part that fitted is
// in the file and counted in written.
BOOL CeWriteFile(HANDLE file, LPCVOID data, DWORD count, LPDWORD written, LPOVERLAPPED)
{
    auto& s = state();
    std::lock_guard guard(s.lock);
    if (written)
        *written = 0;
    auto it = s.files.find(reinterpret_cast<std::uintptr_t>(file));
    if (!platform::desktop::usable(s))
        return platform::desktop::fail(s, ERROR_NOT_CONNECTED, FALSE);
    if (it == s.files.end())
        return platform::desktop::fail(s, ERROR_INVALID_HANDLE, FALSE);
    std::int64_t allowed = count;
    DWORD error = ERROR_SUCCESS;
    const auto& set = s.settings;
    // A negative limit means none. With a limit of 100, 80 bytes written and 50 asked for, 20 are
    // written and the connection then counts as lost.
    if (set.disconnect_after_bytes >= 0 && s.written + allowed > set.disconnect_after_bytes) {
        // The limit can have been lowered below what is already written; the result is then 0
        // instead of a negative count.
        allowed = std::max<std::int64_t>(0, set.disconnect_after_bytes - s.written);
        error = ERROR_NOT_CONNECTED;
    }
    // Tested against the amount already reduced, so the nearer limit decides. If storage ends at
    // 90 in the example above, 80 + 20 exceeds it, 10 bytes are written and the error is a full
    // disk, which leaves the session usable.
    if (set.storage_full_after_bytes >= 0 && s.written + allowed > set.storage_full_after_bytes) {
        allowed = std::max<std::int64_t>(0, set.storage_full_after_bytes - s.written);
        error = ERROR_DISK_FULL;
    }
    const char* p = static_cast<const char*>(data);
    std::int64_t done = 0;
    while (done < allowed) {
        // The host may take fewer bytes than offered, so the rest is offered again; an interrupted
        // call is repeated.
        ssize_t n = ::write(it->second.fd, p + done, static_cast<size_t>(allowed - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = platform::error_from_errno(errno);
            break;
        }
        done += n;
    }
    s.written += done;
    if (written)
        *written = static_cast<DWORD>(done);
    if (error == ERROR_NOT_CONNECTED)
        s.dropped = true;
    if (error != ERROR_SUCCESS)
        return platform::desktop::fail(s, error, FALSE);
    return TRUE;
}

// Reads until count bytes are there or the file ends. At the end it still returns TRUE, with a
// smaller number or 0 in read.
BOOL CeReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD read, LPOVERLAPPED)
{
    auto& s = state();
    std::lock_guard guard(s.lock);
    if (read)
        *read = 0;
    auto it = s.files.find(reinterpret_cast<std::uintptr_t>(file));
    if (!platform::desktop::usable(s))
        return platform::desktop::fail(s, ERROR_NOT_CONNECTED, FALSE);
    if (it == s.files.end())
        return platform::desktop::fail(s, ERROR_INVALID_HANDLE, FALSE);
    size_t done = 0;
    while (done < count) {
        ssize_t n = ::read(it->second.fd, static_cast<char*>(buffer) + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        // The count stays 0 here, even if earlier rounds already put bytes in the buffer.
        if (n < 0)
            return platform::desktop::fail(s, platform::error_from_errno(errno), FALSE);
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    if (read)
        *read = static_cast<DWORD>(done);
    return TRUE;
}

// Asks for no usable session, so handles can be released after the connection was lost.
BOOL CeCloseHandle(HANDLE h)
{
    auto& s = state();
    std::lock_guard guard(s.lock);
    auto key = reinterpret_cast<std::uintptr_t>(h);
    if (auto it = s.files.find(key); it != s.files.end()) {
        ::close(it->second.fd);
        s.files.erase(it);
        return TRUE;
    }
    if (s.searches.erase(key))
        return TRUE;
    return platform::desktop::fail(s, ERROR_INVALID_HANDLE, FALSE);
}

// Splits the size in two halves: a file of 4 GiB and 5 bytes returns 5 and puts 1 in high.
DWORD CeGetFileSize(HANDLE file, LPDWORD high)
{
    auto& s = state();
    std::lock_guard guard(s.lock);
    auto it = s.files.find(reinterpret_cast<std::uintptr_t>(file));
    struct stat st;
    if (!platform::desktop::usable(s) || it == s.files.end() || ::fstat(it->second.fd, &st) != 0)
        return platform::desktop::fail(s, ERROR_INVALID_HANDLE, INVALID_FILE_SIZE);
    if (high)
        *high = static_cast<DWORD>(static_cast<std::uint64_t>(st.st_size) >> 32);
    return static_cast<DWORD>(st.st_size & 0xFFFFFFFFu);
}

// Returns false when the entry cannot be examined, for example because it was deleted after the
// listing was taken.
bool fill(const std::string& folder, const std::string& name, CE_FIND_DATA* data)
{
    struct stat st;
    if (::stat((folder + "/" + name).c_str(), &st) != 0)
        return false;
    *data = CE_FIND_DATA {};
    data->dwFileAttributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    data->nFileSizeLow = static_cast<DWORD>(st.st_size & 0xFFFFFFFFu);
    data->nFileSizeHigh = static_cast<DWORD>(static_cast<std::uint64_t>(st.st_size) >> 32);
    std::u16string n = platform::from_host_utf8(name);
    // Cut one short of MAX_PATH so that the cleared buffer keeps its closing NUL.
    n.resize(std::min<size_t>(n.size(), MAX_PATH - 1));
    std::copy(n.begin(), n.end(), data->cFileName);
    return true;
}

BOOL CeFindNextFile(HANDLE h, CE_FIND_DATA* data)
{
    auto& s = state();
    std::lock_guard guard(s.lock);
    auto it = s.searches.find(reinterpret_cast<std::uintptr_t>(h));
    if (!platform::desktop::usable(s) || it == s.searches.end() || !data)
        return platform::desktop::fail(s, ERROR_INVALID_HANDLE, FALSE);
    auto& search = it->second;
    // The position moves on before the entry is examined, so one that has vanished is skipped and
    // not tried again.
    while (search.next < search.names.size())
        if (fill(search.folder, search.names[search.next++], data))
            return TRUE;
    return platform::desktop::fail(s, ERROR_NO_MORE_FILES, FALSE);
}

// Lists and filters the folder at once, then takes the first result through CeFindNextFile. That
// call locks the same non-recursive mutex, so the block above it has to end first.
HANDLE CeFindFirstFile(LPCWSTR pattern, CE_FIND_DATA* data)
{
    std::uintptr_t key = 0;
    {
        auto& s = state();
        std::lock_guard guard(s.lock);
        std::string parent, mask;
        if (!platform::desktop::usable(s))
            return platform::desktop::fail(s, ERROR_NOT_CONNECTED, INVALID_HANDLE_VALUE);
        if (!pattern || !data || !platform::desktop::split(s, std::u16string_view(pattern, platform::wlen(pattern)), parent, mask))
            return platform::desktop::fail(s, ERROR_PATH_NOT_FOUND, INVALID_HANDLE_VALUE);
        // fnmatch would take "*.*" to require a dot and so miss names without one.
        if (mask == "*.*")
            mask.assign(1, '*');
        platform::desktop::Search search { parent, mask, { }, 0 };
        // A folder that cannot be opened leaves the list empty and ends as file not found.
        if (DIR* dir = ::opendir(parent.c_str())) {
            while (dirent* e = ::readdir(dir)) {
                std::string n = e->d_name;
                if (n != "." && n != ".." && ::fnmatch(mask.c_str(), n.c_str(), FNM_CASEFOLD) == 0)
                    search.names.push_back(n);
            }
            ::closedir(dir);
        }
        // readdir promises no order; sorting makes the results come in the same order each time.
        std::sort(search.names.begin(), search.names.end());
        key = s.next_handle++;
        s.searches[key] = std::move(search);
    }
    // With no match the caller gets no handle, so the search is removed here, and the error
    // becomes file not found in place of no more files.
    if (!CeFindNextFile(platform::desktop::handle_of(key), data)) {
        CeCloseHandle(platform::desktop::handle_of(key));
        return platform::desktop::fail(state(), ERROR_FILE_NOT_FOUND, INVALID_HANDLE_VALUE);
    }
    return platform::desktop::handle_of(key);
}

// Makes one level only, since split wants the parent to exist; nested folders must be created from
// the outside in. A folder that is already there is an error.
BOOL CeCreateDirectory(LPCWSTR path, LPSECURITY_ATTRIBUTES)
{
    auto& s = state();
    std::lock_guard guard(s.lock);
    std::string parent, name;
    if (!platform::desktop::usable(s))
        return platform::desktop::fail(s, ERROR_NOT_CONNECTED, FALSE);
    if (!path || !platform::desktop::split(s, std::u16string_view(path, platform::wlen(path)), parent, name))
        return platform::desktop::fail(s, ERROR_PATH_NOT_FOUND, FALSE);
    if (::mkdir((parent + "/" + name).c_str(), 0755) != 0)
        return platform::desktop::fail(s, platform::error_from_errno(errno), FALSE);
    return TRUE;
}

BOOL CeDeleteFile(LPCWSTR path)
{
    auto& s = state();
    std::lock_guard guard(s.lock);
    std::string parent, name;
    if (!platform::desktop::usable(s))
        return platform::desktop::fail(s, ERROR_NOT_CONNECTED, FALSE);
    if (!path || !platform::desktop::split(s, std::u16string_view(path, platform::wlen(path)), parent, name))
        return platform::desktop::fail(s, ERROR_PATH_NOT_FOUND, FALSE);
    // unlink does not remove folders, so a folder's path fails here.
    if (::unlink((parent + "/" + name).c_str()) != 0)
        return platform::desktop::fail(s, platform::error_from_errno(errno), FALSE);
    return TRUE;
}

// Replaces an existing target, so that a finished copy takes the place of the old one in one step.
BOOL CeMoveFile(LPCWSTR from, LPCWSTR to)
{
    auto& s = state();
    std::lock_guard guard(s.lock);
    std::string p1, n1, p2, n2;
    if (!platform::desktop::usable(s))
        return platform::desktop::fail(s, ERROR_NOT_CONNECTED, FALSE);
    if (!from || !to || !platform::desktop::split(s, std::u16string_view(from, platform::wlen(from)), p1, n1)
        || !platform::desktop::split(s, std::u16string_view(to, platform::wlen(to)), p2, n2))
        return platform::desktop::fail(s, ERROR_PATH_NOT_FOUND, FALSE);
    // split does not require the source itself to exist; a missing one is reported by rename.
    if (::rename((p1 + "/" + n1).c_str(), (p2 + "/" + n2).c_str()) != 0)
        return platform::desktop::fail(s, platform::error_from_errno(errno), FALSE);
    return TRUE;
}

// Device programs do not run on the host.
BOOL CeCreateProcess(LPCWSTR, LPCWSTR, LPVOID, LPVOID, BOOL, DWORD, LPVOID, LPWSTR, LPVOID, LPVOID)
{
    auto& s = state();
    std::lock_guard guard(s.lock);
    // A missing connection is reported ahead of the lack of support.
    return platform::desktop::fail(s, platform::desktop::usable(s) ? ERROR_NOT_SUPPORTED : ERROR_NOT_CONNECTED, FALSE);
}

// Fixed values, given without a session; a null pointer is ignored.
void CeGetSystemInfo(CE_SYSTEM_INFO* info)
{
    if (info)
        *info = CE_SYSTEM_INFO { 5, 0, 4096, 1, 2577 };
}

// Works without a session, so the reason for a failure can still be read after the connection is
// lost or CeRapiUninit was called.
DWORD CeGetLastError()
{
    auto& s = state();
    std::lock_guard guard(s.lock);
    return s.last_error;
}

// The cast drops the signature, so a caller must convert the pointer back to the exact type before
// calling it.
template<class F>
void export_function(HMODULE m, const char* name, F* f)
{
    platform::register_module_export(m, name, reinterpret_cast<FARPROC>(f));
}

// Callers look the functions up by these texts, so a function left out of the list cannot be
// reached.
void install()
{
    HMODULE m = platform::register_module(u"rapi.dll");
    export_function(m, "CeRapiInit", CeRapiInit);
    export_function(m, "CeRapiInitEx", CeRapiInitEx);
    export_function(m, "CeRapiUninit", CeRapiUninit);
    export_function(m, "CeCreateFile", CeCreateFile);
    export_function(m, "CeWriteFile", CeWriteFile);
    export_function(m, "CeReadFile", CeReadFile);
    export_function(m, "CeCloseHandle", CeCloseHandle);
    export_function(m, "CeGetFileSize", CeGetFileSize);
    export_function(m, "CeFindFirstFile", CeFindFirstFile);
    export_function(m, "CeFindNextFile", CeFindNextFile);
    export_function(m, "CeCreateDirectory", CeCreateDirectory);
    export_function(m, "CeCreateProcess", CeCreateProcess);
    export_function(m, "CeGetSystemInfo", CeGetSystemInfo);
    export_function(m, "CeDeleteFile", CeDeleteFile);
    export_function(m, "CeMoveFile", CeMoveFile);
    export_function(m, "CeGetLastError", CeGetLastError);
}

}

void platform::desktop::install_remote_api()
{
    // The desktop has the connection software unless told otherwise.
    const char* api = std::getenv("HANDHELD_REMOTE_API");
    // Only the exact value "missing" keeps the module out; unset or anything else registers it.
    if (!api || std::string(api) != "missing")
        install();
}

// Switches the module at run time, whatever the environment says. The shared state is not touched,
// so a session and its handles outlast the removal.
void platform::desktop::set_remote_api_installed(bool installed)
{
    if (installed)
        install();
    else
        platform::unregister_module(u"rapi.dll");
}
