/*
 * Serves the device's file calls from a folder tree on the host. A device path goes through
 * resolve, which matches each name case-blind, follows links only while they stay inside the root,
 * and reports the result in a Resolved that the path calls then judge. Open files and searches are
 * kernel objects behind handles; reads, writes and seeks work on the descriptor such an object
 * owns. AtomicFileWriter builds on the same calls: open, any writes, then commit. Failures are
 * reported through the thread's last error.
 */
#include "platform/core/files.h"

#include "platform/core/FolderNameIndex.h"
#include "platform/core/errors.h"
#include "platform/core/handles.h"
#include "platform/core/wtext.h"
#include "platform/host/DeviceProfile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

bool is_separator(WCHAR c) { return c == u'\\' || c == u'/'; }

// Compares whole components: with the root /data/dev, /data/dev/a is inside and /data/dev2 is not.
// The root must be a real path without a slash at its end, as realpath would give it, or nothing
// below it matches.
bool inside_root(const std::string& real, const std::string& root)
{
    if (root == "/")
        return true;
    return real == root || (real.size() > root.size() && real.compare(0, root.size(), root) == 0 && real[root.size()] == '/');
}

// The components of a device path with "." dropped and ".." taken back by the
// text alone; a ".." at the root stays at the root. They lie in `path`.
std::vector<std::u16string_view> components(std::u16string_view path)
{
    // For \A\.\B\..\C this gives A and C. B need not exist, since the host is not asked. The views
    // are valid only as long as the text behind path.
    std::vector<std::u16string_view> out;
    out.reserve(8);
    size_t i = 0;
    while (i < path.size()) {
        while (i < path.size() && is_separator(path[i]))
            ++i;
        size_t j = i;
        while (j < path.size() && !is_separator(path[j]))
            ++j;
        std::u16string_view part = path.substr(i, j - i);
        if (part.empty() || part == u".") {
        } else if (part == u"..") {
            if (!out.empty())
                out.pop_back();
        } else {
            out.push_back(part);
        }
        i = j;
    }
    return out;
}

// The host path of `name` inside the host folder `dir`: its exact spelling when
// it exists, else the smallest entry equal to it case-blind, else `name` as
// given. True, with `st` as lstat gives it, when it is there.
bool find_host_entry(const std::string& dir, std::u16string_view name, std::string& path, struct stat& st)
{
    // The exact spelling is tried first: it spares the folder index in the common case, and it
    // decides when two entries differ only in case.
    const std::string exact = platform::to_host_utf8(name);
    path.reserve(dir.size() + 1 + exact.size());
    path.assign(dir).append(1, '/').append(exact);
    if (::lstat(path.c_str(), &st) == 0)
        return true;
    std::string best;
    // With no match, path keeps the exact spelling made above, which is the name a later create
    // uses.
    if (!platform::FolderNameIndex::shared().smallest_match(dir, platform::to_lower(name), best))
        return false;
    path.assign(dir).append(1, '/').append(best);
    // Gone since, it is not there; the name found still stands for it.
    return ::lstat(path.c_str(), &st) == 0;
}

enum class LinkState { None, Inside, Outside };

// Where one path leads on the host.
struct Resolved {
    DWORD error { ERROR_SUCCESS };  // ERROR_PATH_NOT_FOUND when a folder above is missing
    bool is_root { false };
    bool escapes { false };         // a link above leads outside the root (or nowhere)
    bool exists { false };          // the final entry is there (as a link, maybe)
    std::string host;               // the final entry itself (a link is not followed)
    std::string parent;             // real host folder that holds it
    std::string given_name;         // the final name as the caller spelled it
    LinkState link { LinkState::None };
    std::string target;             // what to open: host, or a link's real target inside the root
    struct stat st { };             // of the target, when it exists and is not an outside link
};

// realpath follows the whole chain of links, so a link to a link is judged by where it finally
// ends. A broken link fails like one that leaves the root.
bool follow_link(const std::string& path, const std::string& root, std::string& real)
{
    char* r = ::realpath(path.c_str(), nullptr);
    if (!r)
        return false;
    real = r;
    std::free(r);
    return inside_root(real, root);
}

// Walks from the root down, one component at a time, with dir as the real host folder reached so
// far. A missing folder above is an error; a missing last name is not, because the calls that
// create need its host path. Each caller therefore has to look at error, exists and link by its
// own rules.
Resolved resolve(std::u16string_view device_path, const std::string& root)
{
    Resolved res;
    // A null path arrives here as empty text from text_of, so it is refused as a path not found.
    if (device_path.empty()) {
        res.error = ERROR_PATH_NOT_FOUND;
        return res;
    }
    auto parts = components(device_path);
    if (parts.empty()) {
        res.is_root = true;
        res.exists = true;
        res.host = res.target = res.parent = root;
        ::stat(root.c_str(), &res.st);
        return res;
    }
    std::string dir = root;
    std::string path;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        struct stat st;
        if (!find_host_entry(dir, parts[i], path, st)) {
            res.error = ERROR_PATH_NOT_FOUND;
            return res;
        }
        if (S_ISLNK(st.st_mode)) {
            std::string real;
            // A link in the middle of a path must end at a folder inside the root. One that leads
            // out, is broken or ends at a plain file is marked as escaping, which makes host_path
            // answer with an empty text.
            if (!follow_link(path, root, real) || ::stat(real.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
                res.error = ERROR_PATH_NOT_FOUND;
                res.escapes = true;
                return res;
            }
            // The walk goes on from the real folder, so parent names where the entry truly lies
            // and not the way through the link.
            dir = real;
        } else if (S_ISDIR(st.st_mode)) {
            // Swapping reuses both buffers; find_host_entry overwrites path at the next step.
            std::swap(dir, path);
        } else {
            res.error = ERROR_PATH_NOT_FOUND;
            return res;
        }
    }
    res.given_name = platform::to_host_utf8(parts.back());
    struct stat st;
    const bool found = find_host_entry(dir, parts.back(), res.host, st);
    res.parent = std::move(dir);
    res.target = res.host;
    // Not found leaves error at ERROR_SUCCESS and exists false, with host and parent filled in for
    // a create or a move.
    if (!found)
        return res;
    res.exists = true;
    // This is what lstat saw. For an inside link the stat below replaces it with the target's
    // data, so a test on st alone can't tell a link from its target.
    res.st = st;
    if (S_ISLNK(st.st_mode)) {
        std::string real;
        if (follow_link(res.host, root, real) && ::stat(real.c_str(), &res.st) == 0) {
            res.link = LinkState::Inside;
            res.target = real;
        } else {
            res.link = LinkState::Outside;
        }
    }
    return res;
}

Resolved resolve(std::u16string_view device_path) { return resolve(device_path, host::device_root()); }

// What the caller of a query sees: an outside (or broken) link is not there.
bool visible(const Resolved& r) { return r.exists && r.link != LinkState::Outside; }

// A missing folder above gives ERROR_PATH_NOT_FOUND, a missing last name or a hidden link
// ERROR_FILE_NOT_FOUND.
DWORD missing_error(const Resolved& r) { return r.error != ERROR_SUCCESS ? r.error : ERROR_FILE_NOT_FOUND; }

// Returns false so that a call can set its error and leave in one statement.
bool fail(DWORD code)
{
    SetLastError(code);
    return false;
}

// Names the device refuses to create.
bool valid_new_name(const std::u16string& name)
{
    // Separators need no test: components has already cut the path at them. Only creating calls
    // ask this, so a host file that already has such a name can still be opened.
    if (name.empty())
        return false;
    for (WCHAR c : name) {
        if (c < 0x20 || c == u'*' || c == u'?' || c == u'<' || c == u'>' || c == u'|' || c == u'"' || c == u':')
            return false;
    }
    return true;
}

// Checks the caller's spelling, not the host path, which may carry the case of an entry the index
// still knew.
bool valid_new_host_name(const Resolved& r)
{
    return valid_new_name(platform::from_host_utf8(r.given_name));
}

FILETIME file_time_of(const struct timespec& ts)
{
    // 100-nanosecond units since 1601-01-01; 11644473600 seconds lie between 1601 and 1970.
    std::int64_t v = (static_cast<std::int64_t>(ts.tv_sec) + 11644473600LL) * 10000000LL + ts.tv_nsec / 100;
    // A time before 1601 becomes 0, as the two halves hold an unsigned count. The start of 1970 is
    // 116444736000000000.
    if (v < 0)
        v = 0;
    FILETIME ft;
    ft.dwLowDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(v) & 0xFFFFFFFFu);
    ft.dwHighDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(v) >> 32);
    return ft;
}

// Only a direct child of the root can be a volume, so a folder of the same name deeper down is an
// ordinary one. The names come from the device profile and are compared case-blind.
bool is_volume(const std::string& parent, const std::string& host_name)
{
    if (parent != host::device_root())
        return false;
    std::u16string name = platform::from_host_utf8(host_name);
    for (const auto& v : host::profile().volumes) {
        if (platform::equal_nocase(v, name))
            return true;
    }
    return false;
}

struct EntryInfo {
    DWORD attributes { 0 };
    FILETIME created { };
    FILETIME accessed { };
    FILETIME written { };
    std::uint64_t size { 0 };
};

// Expects a path that is visible, since st must describe the target. Folders report a size of 0,
// and volumes are told apart from other folders by the temporary attribute.
EntryInfo info_of(const Resolved& r)
{
    EntryInfo info;
    const struct stat& st = r.st;
    if (S_ISDIR(st.st_mode)) {
        info.attributes = FILE_ATTRIBUTE_DIRECTORY;
        size_t slash = r.host.rfind('/');
        if (!r.is_root && slash != std::string::npos && is_volume(r.parent, r.host.substr(slash + 1)))
            info.attributes |= FILE_ATTRIBUTE_TEMPORARY;
    } else {
        info.attributes = FILE_ATTRIBUTE_ARCHIVE;
        info.size = static_cast<std::uint64_t>(st.st_size);
    }
    // Read-only follows the owner's write bit alone, not whether this process could write.
    if ((st.st_mode & S_IWUSR) == 0)
        info.attributes |= FILE_ATTRIBUTE_READONLY;
    if (r.link == LinkState::Inside)
        info.attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
    info.written = file_time_of(st.st_mtim);
    info.accessed = file_time_of(st.st_atim);
    // The creation time starts as the write time and is replaced below only when the host's file
    // system records a birth time.
    info.created = info.written;
    struct statx sx;
    if (::statx(AT_FDCWD, r.target.c_str(), 0, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME)) {
        struct timespec ts { static_cast<time_t>(sx.stx_btime.tv_sec), static_cast<long>(sx.stx_btime.tv_nsec) };
        info.created = file_time_of(ts);
    }
    return info;
}

// Owns the descriptor and closes it when the last reference goes. The two flags keep the access
// asked for at opening, which ReadFile, WriteFile and SetEndOfFile check before they touch the
// descriptor.
class FileObject : public platform::KernelObject {
public:
    FileObject(int fd, bool can_read, bool can_write) : fd(fd), can_read(can_read), can_write(can_write) { }
    ~FileObject() override
    {
        if (fd >= 0)
            ::close(fd);
    }

    int fd { -1 };
    bool can_read { false };
    bool can_write { false };
};

// The caller holds the returned pointer for the whole call, so the descriptor stays open even if
// another thread closes the handle meanwhile. A handle of another kind is refused like an invalid
// one.
std::shared_ptr<FileObject> file_of(HANDLE h)
{
    auto f = platform::handle_cast<FileObject>(h);
    if (!f)
        SetLastError(ERROR_INVALID_HANDLE);
    return f;
}

// Remembers only the last star. On a mismatch it goes back there and lets the star take one more
// unit: for *.txt and a.b.txt the star first takes "a", fails at "b", and ends up with "a.b".
// Earlier stars never need another try.
bool wildcard_match(std::u16string_view mask, std::u16string_view name)
{
    size_t m = 0, n = 0, star = std::u16string_view::npos, resume = 0;
    while (n < name.size()) {
        if (m < mask.size() && mask[m] == u'*') {
            star = m++;
            resume = n;
        } else if (m < mask.size() && (mask[m] == u'?' || platform::to_lower(mask[m]) == platform::to_lower(name[n]))) {
            ++m;
            ++n;
        } else if (star != std::u16string_view::npos) {
            m = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    // Stars left over match nothing, so a* accepts the name a.
    while (m < mask.size() && mask[m] == u'*')
        ++m;
    return m == mask.size();
}

// The list is fixed when the search starts. Each path is resolved again when its turn comes, so
// entries made later do not appear and entries deleted since are passed over.
class SearchObject : public platform::KernelObject {
public:
    std::vector<std::u16string> names;  // device paths of the matches, in order
    size_t next { 0 };
};

// Fills the find data of one device path; false when it is gone or hidden.
bool fill_find_data(const std::u16string& device_path, LPWIN32_FIND_DATAW data)
{
    Resolved r = resolve(device_path);
    if (!visible(r) || r.is_root)
        return false;
    EntryInfo info = info_of(r);
    // The name is taken from host, so the caller gets the spelling on disk, and for a link the
    // link's own name.
    std::u16string name = platform::from_host_utf8(r.host.substr(r.host.rfind('/') + 1));
    // cFileName holds MAX_PATH units with the NUL; a longer name is left out instead of being cut
    // to one that opens nothing.
    if (name.size() >= MAX_PATH)
        return false;
    *data = WIN32_FIND_DATAW { };
    data->dwFileAttributes = info.attributes;
    data->ftCreationTime = info.created;
    data->ftLastAccessTime = info.accessed;
    data->ftLastWriteTime = info.written;
    data->nFileSizeHigh = static_cast<DWORD>(info.size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(info.size & 0xFFFFFFFFu);
    platform::wcopy(data->cFileName, MAX_PATH, name);
    return true;
}

bool next_match(SearchObject& search, LPWIN32_FIND_DATAW data)
{
    // The index moves on before the entry is looked at, so an entry that is gone is skipped once
    // and not tried again.
    while (search.next < search.names.size()) {
        if (fill_find_data(search.names[search.next++], data))
            return true;
    }
    return false;
}

std::u16string text_of(LPCWSTR s) { return s ? std::u16string(s, platform::wlen(s)) : std::u16string(); }

// CreateFileW and MoveFileExW without a device path for what the caller
// already holds: the host path of the file opened (host, when not null), the
// host path of the file to move.
HANDLE open_file(const std::u16string& device, DWORD access, DWORD disposition, DWORD flags_and_attributes, std::string* host);
BOOL move_entry(const std::string& from_host, std::u16string_view to, DWORD flags);

}

namespace platform {

// An empty result means that a link leads outside or nowhere. An inside link gives its real
// target, and a missing last name still gives the path where it would be created.
std::string host_path(std::u16string_view device_path)
{
    Resolved r = resolve(device_path);
    if (r.link == LinkState::Outside || r.escapes)
        return std::string();
    if (r.error != ERROR_SUCCESS) {
        // A folder above is missing: the path it would have, spelled as given.
        std::string out = host::device_root();
        // Nothing here is matched to the host's spelling: with a host folder docs, \Docs\new\a.txt
        // gives /Docs/new/a.txt below the root when new is missing.
        for (const auto& part : components(device_path)) {
            out += '/';
            out += to_host_utf8(part);
        }
        return out;
    }
    return r.target;
}

// Stricter than host_path: the root itself and a path with a missing folder give an empty text
// too. A missing last name is still answered.
std::string host_path_on(const std::string& root, std::u16string_view device_path)
{
    Resolved r = resolve(device_path, root);
    if (r.link == LinkState::Outside || r.escapes || r.error != ERROR_SUCCESS || r.is_root)
        return std::string();
    return r.target;
}

// The whole path is measured in UTF-16 units, each name in UTF-8 bytes: 100 Chinese characters are
// short as a path but make 300 bytes, more than the 255 a Linux name may have.
bool fits_file_system(std::u16string_view device_path)
{
    if (device_path.size() >= MAX_PATH)
        return false;
    for (std::u16string_view part : components(device_path))
        if (to_host_utf8(part).size() > NAME_MAX)
            return false;
    return true;
}

// The bytes go to a temporary file beside the destination, which keeps the later rename within one
// folder. Process id and counter make its name, such as a.txt.~1234-0, and CREATE_NEW refuses to
// take over a file that is already there.
bool AtomicFileWriter::open(std::u16string_view device_path)
{
    static std::atomic<unsigned> counter { 0 };
    // Must come before m_temp is changed, as it deletes the unfinished file of an earlier open by
    // that name.
    abandon();
    m_path = device_path;
    std::string suffix = ".~" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    m_temp = m_path + from_host_utf8(suffix);
    m_file.reset(open_file(m_temp, GENERIC_WRITE, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, &m_temp_host));
    m_ok = m_file.valid();
    m_error = m_ok ? ERROR_SUCCESS : GetLastError();
    return m_ok;
}

// A failure sticks: after one, every further write does nothing and returns false, so a caller may
// write many pieces and look only at commit. m_error keeps the first cause.
bool AtomicFileWriter::write(const void* bytes, size_t count)
{
    const char* p = static_cast<const char*>(bytes);
    size_t done = 0;
    while (m_ok && done < count) {
        // WriteFile counts in 32 bits, so larger data goes in pieces of 1 GiB; 3 GiB take three
        // calls.
        DWORD chunk = static_cast<DWORD>(std::min<size_t>(count - done, 1u << 30));
        DWORD written = 0;
        m_ok = WriteFile(m_file.get(), p + done, chunk, &written, nullptr) && written == chunk;
        if (!m_ok)
            m_error = GetLastError();
        done += written;
    }
    return m_ok;
}

// Overwrites bytes at an offset, such as a header whose values are known last, and then returns to
// where the writer stood, so that the next write goes on from there.
bool AtomicFileWriter::write_at(std::uint64_t offset, const void* bytes, size_t count)
{
    if (!m_ok)
        return false;
    LARGE_INTEGER at {};
    at.QuadPart = static_cast<LONGLONG>(offset);
    LARGE_INTEGER end {};
    LARGE_INTEGER none {};
    // A move of 0 from the current position only reads it. It has to happen before the jump, or
    // the way back is lost.
    m_ok = SetFilePointerEx(m_file.get(), none, &end, FILE_CURRENT) && SetFilePointerEx(m_file.get(), at, nullptr, FILE_BEGIN);
    if (!m_ok)
        m_error = GetLastError();
    // When the seek has failed, m_ok is false and this call writes nothing.
    write(bytes, count);
    if (m_ok && !SetFilePointerEx(m_file.get(), end, nullptr, FILE_BEGIN)) {
        m_ok = false;
        m_error = GetLastError();
    }
    return m_ok;
}

// Success means the destination has been replaced by the complete new content in one rename. On
// failure the temporary file is deleted and the destination stays as it was.
bool AtomicFileWriter::commit()
{
    // Reached when open failed or the writer was already committed or abandoned; the first cause
    // is reported again if there is one.
    if (!m_file) {
        SetLastError(m_error ? m_error : ERROR_INVALID_HANDLE);
        return false;
    }
    // The data must reach the disk before the rename. In the other order a power cut could leave
    // the new name with incomplete content.
    if (m_ok && !FlushFileBuffers(m_file.get())) {
        m_ok = false;
        m_error = GetLastError();
    }
    m_file.reset();
    // The temporary file is where it was made: only the file it replaces is looked for.
    if (m_ok && move_entry(m_temp_host, m_path, MOVEFILE_REPLACE_EXISTING))
        return true;
    // Read before the deletion below, which sets an error of its own when it fails.
    DWORD error = m_ok ? GetLastError() : m_error;
    DeleteFileW(m_temp.c_str());
    m_ok = false;
    m_error = error;
    SetLastError(error);
    return false;
}

// Does nothing without an open temporary file, so it may be called at any time, also after a
// commit.
void AtomicFileWriter::abandon()
{
    if (!m_file)
        return;
    m_file.reset();
    DeleteFileW(m_temp.c_str());
    m_ok = false;
}

// The steps run in order and the first failure ends them, so commit is never reached after a
// failed write.
bool write_file_atomically(std::u16string_view device_path, std::string_view bytes)
{
    AtomicFileWriter writer;
    return writer.open(device_path) && writer.write(bytes.data(), bytes.size()) && writer.commit();
}

}

// Sharing, security and the template have no influence on the result: a second open of the same
// file is not refused on account of the first.
HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition,
    DWORD flags_and_attributes, HANDLE template_file)
{
    if (!path || !*path) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    return open_file(text_of(path), access, disposition, flags_and_attributes, nullptr);
}

namespace {

// Decides from the resolved path first and opens last, so each refusal has its own error code and
// no file is created or emptied for a request that is refused here.
HANDLE open_file(const std::u16string& device, DWORD access, DWORD disposition, DWORD flags_and_attributes, std::string* host)
{
    Resolved r = resolve(device);
    auto refuse = [](DWORD code) {
        SetLastError(code);
        return INVALID_HANDLE_VALUE;
    };
    if (r.error != ERROR_SUCCESS)
        return refuse(r.error);
    // The text is not empty at this point, because resolve has refused an empty one, so back() is
    // valid. A separator at the end names a folder.
    if (r.is_root || is_separator(device.back()))
        return refuse(r.is_root ? ERROR_ACCESS_DENIED : ERROR_INVALID_NAME);
    if (r.link == LinkState::Outside)
        return refuse(ERROR_ACCESS_DENIED);
    if (disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING)
        return refuse(ERROR_INVALID_PARAMETER);
    bool want_read = (access & (GENERIC_READ | GENERIC_ALL)) != 0;
    bool want_write = (access & (GENERIC_WRITE | GENERIC_ALL)) != 0;
    if (disposition == TRUNCATE_EXISTING && !want_write)
        return refuse(ERROR_INVALID_PARAMETER);
    // Tested before opening, since opening a pipe could block. st is the target's, so a link to a
    // folder is refused as well, and a folder gives this error even for CREATE_NEW.
    if (r.exists && !S_ISREG(r.st.st_mode))
        return refuse(ERROR_ACCESS_DENIED);
    if (r.exists && disposition == CREATE_NEW)
        return refuse(ERROR_FILE_EXISTS);
    if (!r.exists && (disposition == OPEN_EXISTING || disposition == TRUNCATE_EXISTING))
        return refuse(ERROR_FILE_NOT_FOUND);

    // The target is already free of links, so O_NOFOLLOW makes the open fail if a link has taken
    // its place since. An access of neither reading nor writing opens for reading, but the object
    // then refuses ReadFile.
    int flags = O_CLOEXEC | O_NOFOLLOW | (want_write ? (want_read ? O_RDWR : O_WRONLY) : O_RDONLY);
    int fd = -1;
    if (r.exists) {
        fd = ::open(r.target.c_str(), flags);
    } else {
        if (!valid_new_host_name(r))
            return refuse(ERROR_INVALID_NAME);
        // The read-only mode counts for later opens; the handle made here can still write its
        // content.
        mode_t mode = (flags_and_attributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
        // O_EXCL: a link planted meanwhile is not followed.
        fd = ::open(r.host.c_str(), flags | O_CREAT | O_EXCL, mode);
    }
    if (fd < 0)
        return refuse(platform::error_from_errno(errno));
    // Asks about the descriptor itself, as the entry may have changed between resolving and
    // opening.
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return refuse(ERROR_ACCESS_DENIED);
    }
    // Emptied only now, not with O_TRUNC, so that nothing is cut before the check above.
    // CREATE_ALWAYS on an existing file without write access ends in ERROR_ACCESS_DENIED.
    if (r.exists && (disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING)) {
        if (!want_write || ::ftruncate(fd, 0) != 0) {
            // Kept before close, which may change errno.
            int err = want_write ? errno : EACCES;
            ::close(fd);
            return refuse(platform::error_from_errno(err));
        }
    }
    HANDLE h = platform::register_handle(std::make_shared<FileObject>(fd, want_read, want_write));
    bool opened_existing = r.exists && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS);
    if (host)
        *host = r.exists ? r.target : r.host;
    // Set on success too: a caller of CREATE_ALWAYS or OPEN_ALWAYS learns from
    // ERROR_ALREADY_EXISTS that the file was there before.
    SetLastError(opened_existing ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return h;
}

}

// Reads on from the descriptor's position until count bytes are there or the file ends. The end is
// no error: the call returns TRUE with a smaller *read, 0 when nothing was left.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD read, LPOVERLAPPED overlapped)
{
    if (read)
        *read = 0;
    auto f = file_of(file);
    if (!f)
        return FALSE;
    if (!f->can_read)
        return fail(ERROR_ACCESS_DENIED);
    if (count > 0 && !buffer)
        return fail(ERROR_INVALID_PARAMETER);
    DWORD done = 0;
    auto* p = static_cast<char*>(buffer);
    while (done < count) {
        ssize_t n = ::read(f->fd, p + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            int err = errno;
            // Bytes read before the failure are reported, and the position has moved past them.
            if (read)
                *read = done;
            return fail(platform::error_from_errno(err));
        }
        if (n == 0)
            break;
        done += static_cast<DWORD>(n);
    }
    if (read)
        *read = done;
    return TRUE;
}

// Writes until all bytes are taken, because the host may accept fewer in one call. On failure
// *written tells how many went out before it.
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD written, LPOVERLAPPED overlapped)
{
    if (written)
        *written = 0;
    auto f = file_of(file);
    if (!f)
        return FALSE;
    if (!f->can_write)
        return fail(ERROR_ACCESS_DENIED);
    if (count > 0 && !buffer)
        return fail(ERROR_INVALID_PARAMETER);
    DWORD done = 0;
    const auto* p = static_cast<const char*>(buffer);
    while (done < count) {
        ssize_t n = ::write(f->fd, p + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that takes nothing counts as a full disk. EFBIG is reported the same way
            // here, unlike in error_from_errno, where it means a file too large.
            int err = n < 0 ? errno : ENOSPC;
            if (written)
                *written = done;
            return fail(err == EFBIG ? ERROR_DISK_FULL : platform::error_from_errno(err));
        }
        done += static_cast<DWORD>(n);
    }
    if (written)
        *written = done;
    return TRUE;
}

namespace {

// The one seek behind both forms; false (last error set) on failure.
bool seek_to(HANDLE file, std::int64_t distance, DWORD method, std::int64_t& position)
{
    auto f = file_of(file);
    if (!f)
        return false;
    // The target is worked out as an absolute position first, so that overflow and a negative
    // result are refused before the descriptor moves.
    std::int64_t base = 0;
    if (method == FILE_CURRENT) {
        off_t cur = ::lseek(f->fd, 0, SEEK_CUR);
        if (cur < 0)
            return fail(platform::error_from_errno(errno));
        base = cur;
    } else if (method == FILE_END) {
        struct stat st;
        if (::fstat(f->fd, &st) != 0)
            return fail(platform::error_from_errno(errno));
        base = st.st_size;
    } else if (method != FILE_BEGIN) {
        return fail(ERROR_INVALID_PARAMETER);
    }
    // base is never negative, so only a positive distance can overflow.
    if ((distance > 0 && base > INT64_MAX - distance))
        return fail(ERROR_INVALID_PARAMETER);
    std::int64_t target = base + distance;
    if (target < 0)
        return fail(ERROR_NEGATIVE_SEEK);
    // A position behind the end is allowed; the file grows only when something is written there or
    // SetEndOfFile is called.
    if (::lseek(f->fd, static_cast<off_t>(target), SEEK_SET) < 0)
        return fail(platform::error_from_errno(errno));
    position = target;
    return true;
}

}

// With distance_high the two halves form one signed 64-bit distance; without it the distance is a
// signed 32-bit one and the new position must fit in 32 bits.
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distance_high, DWORD method)
{
    std::int64_t move = distance;
    // The low half is taken as unsigned, or its sign would spill into the high half: high 1 and
    // low -1 make 0x1FFFFFFFF.
    if (distance_high)
        move = static_cast<std::int64_t>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(*distance_high)) << 32)
            | static_cast<std::uint32_t>(distance));
    if (!distance_high && method != FILE_BEGIN) {
        // The new position must fit in 32 bits: look before moving.
        std::int64_t here = 0;
        if (!seek_to(file, 0, FILE_CURRENT, here))
            return INVALID_SET_FILE_POINTER;
        std::int64_t end = here;
        // Finding the end moves the descriptor, so it is put back at once; a refusal below then
        // leaves the position unchanged.
        if (method == FILE_END && (!seek_to(file, 0, FILE_END, end) || !seek_to(file, here, FILE_BEGIN, here)))
            return INVALID_SET_FILE_POINTER;
        // From 4294967280 a move of 32 would reach 4294967312, above the limit of 4294967295, and
        // is refused.
        if ((method == FILE_END ? end : here) + move > 0xFFFFFFFFLL) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return INVALID_SET_FILE_POINTER;
        }
    }
    std::int64_t position = 0;
    if (!seek_to(file, move, method, position))
        return INVALID_SET_FILE_POINTER;
    if (distance_high)
        *distance_high = static_cast<LONG>(static_cast<std::uint64_t>(position) >> 32);
    // A valid low half can equal INVALID_SET_FILE_POINTER; the cleared error is how a caller tells
    // it from a failure.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(static_cast<std::uint64_t>(position) & 0xFFFFFFFFu);
}

// new_position is written only on success and may be null.
BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, PLARGE_INTEGER new_position, DWORD method)
{
    std::int64_t position = 0;
    if (!seek_to(file, distance.QuadPart, method, position))
        return FALSE;
    if (new_position)
        new_position->QuadPart = position;
    return TRUE;
}

BOOL GetFileSizeEx(HANDLE file, PLARGE_INTEGER size)
{
    auto f = file_of(file);
    if (!f)
        return FALSE;
    struct stat st;
    if (::fstat(f->fd, &st) != 0)
        return fail(platform::error_from_errno(errno));
    if (size)
        size->QuadPart = st.st_size;
    return TRUE;
}

namespace {

// The size is checked before any memory is taken, so bytes stays untouched when the file can't be
// opened or is over the limit. The 32-bit bound holds whatever max_bytes says, since one ReadFile
// fetches everything.
template <class Bytes>
bool read_whole(std::u16string_view device_path, Bytes& bytes, std::uint64_t max_bytes)
{
    platform::HandleGuard file(CreateFileW(std::u16string(device_path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return false;
    LARGE_INTEGER size {};
    bool ok = GetFileSizeEx(file.get(), &size);
    if (ok && (size.QuadPart < 0 || static_cast<std::uint64_t>(size.QuadPart) > max_bytes
            || static_cast<std::uint64_t>(size.QuadPart) > 0xFFFFFFFFu)) {
        SetLastError(ERROR_FILE_TOO_LARGE);
        ok = false;
    }
    if (ok) {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        DWORD got = 0;
        // A file that has become shorter since its size was taken fails here instead of leaving
        // zeros at the end. An empty file needs no read.
        ok = bytes.empty() || (ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) && got == bytes.size());
    }
    return ok;
}

}

namespace platform {

bool read_file_whole(std::u16string_view device_path, std::string& bytes, std::uint64_t max_bytes)
{
    return read_whole(device_path, bytes, max_bytes);
}

bool read_file_whole(std::u16string_view device_path, std::vector<std::uint8_t>& bytes, std::uint64_t max_bytes)
{
    return read_whole(device_path, bytes, max_bytes);
}

}

// A file of 4294967295 bytes has the low half INVALID_FILE_SIZE, so the error is cleared for the
// caller to tell the two apart.
DWORD GetFileSize(HANDLE file, LPDWORD size_high)
{
    LARGE_INTEGER size { };
    if (!GetFileSizeEx(file, &size))
        return INVALID_FILE_SIZE;
    if (size_high)
        *size_high = static_cast<DWORD>(static_cast<std::uint64_t>(size.QuadPart) >> 32);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(static_cast<std::uint64_t>(size.QuadPart) & 0xFFFFFFFFu);
}

namespace {
std::atomic<bool> g_skip_syncs { false };
}

// Has an effect only when SV_FUZZ_BUILD is defined; in other builds syncs go on as before.
void platform::skip_syncs_in_fuzz_build()
{
#ifdef SV_FUZZ_BUILD
    g_skip_syncs = true;
#endif
}

BOOL FlushFileBuffers(HANDLE file)
{
    auto f = file_of(file);
    if (!f)
        return FALSE;
    // Comes after the handle check, so an invalid handle fails the same way with syncs skipped.
    if (g_skip_syncs)
        return TRUE;
    // EINVAL means that this kind of file can't be synced, which counts as done.
    if (::fdatasync(f->fd) != 0 && errno != EINVAL)
        return fail(platform::error_from_errno(errno));
    return TRUE;
}

// Cuts the file at the current position, or extends it with zero bytes when the position lies
// behind the end.
BOOL SetEndOfFile(HANDLE file)
{
    auto f = file_of(file);
    if (!f)
        return FALSE;
    if (!f->can_write)
        return fail(ERROR_ACCESS_DENIED);
    off_t here = ::lseek(f->fd, 0, SEEK_CUR);
    if (here < 0 || ::ftruncate(f->fd, here) != 0)
        return fail(platform::error_from_errno(errno));
    return TRUE;
}

// Tests exists and not visible, so a link that leads outside or nowhere can be deleted although
// queries do not show it.
BOOL DeleteFileW(LPCWSTR path)
{
    Resolved r = resolve(text_of(path));
    if (!r.exists)
        return fail(missing_error(r));
    // A link itself may go, wherever it points: unlinking never touches the target.
    if (r.link == LinkState::None && S_ISDIR(r.st.st_mode))
        return fail(ERROR_ACCESS_DENIED);
    if (r.is_root)
        return fail(ERROR_ACCESS_DENIED);
    // Removes host and not target, which for a link are different files.
    if (::unlink(r.host.c_str()) != 0)
        return fail(platform::error_from_errno(errno));
    return TRUE;
}

BOOL MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags)
{
    Resolved src = resolve(text_of(from));
    if (!src.exists)
        return fail(missing_error(src));
    if (src.is_root)
        return fail(ERROR_ACCESS_DENIED);
    // Passes the entry itself, so moving a link moves the link and leaves its target in place.
    return move_entry(src.host, text_of(to), flags);
}

namespace {

// Moves by a single rename. An existing destination keeps its spelling on disk: moving a.tmp to
// NOTES.TXT over Notes.txt leaves a file named Notes.txt.
BOOL move_entry(const std::string& from_host, std::u16string_view to, DWORD flags)
{
    Resolved dst = resolve(to);
    if (dst.is_root)
        return fail(ERROR_ACCESS_DENIED);
    if (dst.error != ERROR_SUCCESS)
        return fail(dst.error);
    std::string target = dst.host;
    if (dst.exists) {
        struct stat a, b;
        // Device and inode tell whether both names mean one file, as when readme.txt is moved to
        // README.TXT and the case-blind search finds the source itself. This must not count as a
        // destination in the way.
        bool same = ::lstat(from_host.c_str(), &a) == 0 && ::lstat(dst.host.c_str(), &b) == 0 && a.st_dev == b.st_dev
            && a.st_ino == b.st_ino;
        if (same) {
            // Only the case of the name changes.
            target = dst.parent + "/" + dst.given_name;
        } else if (!(flags & MOVEFILE_REPLACE_EXISTING)) {
            return fail(ERROR_ALREADY_EXISTS);
        } else if (dst.link == LinkState::None && S_ISDIR(dst.st.st_mode)) {
            // Replacing is for files; a folder is refused, while a link to a folder may be
            // replaced, as only the link goes.
            return fail(ERROR_ACCESS_DENIED);
        }
    } else if (!valid_new_host_name(dst)) {
        return fail(ERROR_INVALID_NAME);
    }
    // Rename can't cross file systems, and no copy is made in its stead: such a move fails with
    // ERROR_NOT_SUPPORTED.
    if (::rename(from_host.c_str(), target.c_str()) != 0)
        return fail(errno == EXDEV ? ERROR_NOT_SUPPORTED : platform::error_from_errno(errno));
    return TRUE;
}

}

BOOL MoveFileW(LPCWSTR from, LPCWSTR to) { return MoveFileExW(from, to, 0); }

// Makes the last folder only; a missing one above is an error. A hidden link of that name counts
// as existing, because its name is taken on the host.
BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES security)
{
    Resolved r = resolve(text_of(path));
    if (r.error != ERROR_SUCCESS)
        return fail(r.error);
    if (r.exists)
        return fail(ERROR_ALREADY_EXISTS);
    if (!valid_new_host_name(r))
        return fail(ERROR_INVALID_NAME);
    if (::mkdir(r.host.c_str(), 0777) != 0)
        return fail(platform::error_from_errno(errno));
    return TRUE;
}

BOOL RemoveDirectoryW(LPCWSTR path)
{
    Resolved r = resolve(text_of(path));
    if (!visible(r))
        return fail(missing_error(r));
    if (r.is_root)
        return fail(ERROR_ACCESS_DENIED);
    // A link to a folder is no folder here; DeleteFileW is the call that removes it.
    if (r.link != LinkState::None || !S_ISDIR(r.st.st_mode))
        return fail(ERROR_DIRECTORY);
    // The host may report a folder with content as EEXIST or ENOTEMPTY; both become
    // ERROR_DIR_NOT_EMPTY.
    if (::rmdir(r.host.c_str()) != 0)
        return fail(errno == EEXIST ? ERROR_DIR_NOT_EMPTY : platform::error_from_errno(errno));
    return TRUE;
}

DWORD GetFileAttributesW(LPCWSTR path)
{
    Resolved r = resolve(text_of(path));
    if (!visible(r)) {
        SetLastError(missing_error(r));
        return INVALID_FILE_ATTRIBUTES;
    }
    return info_of(r).attributes;
}

// Offers the standard level only. The structure is written after all checks, so it is unchanged on
// failure.
BOOL GetFileAttributesExW(LPCWSTR path, GET_FILEEX_INFO_LEVELS level, LPVOID info)
{
    if (level != GetFileExInfoStandard || !info)
        return fail(ERROR_INVALID_PARAMETER);
    Resolved r = resolve(text_of(path));
    if (!visible(r))
        return fail(missing_error(r));
    EntryInfo e = info_of(r);
    auto* data = static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(info);
    data->dwFileAttributes = e.attributes;
    data->ftCreationTime = e.created;
    data->ftLastAccessTime = e.accessed;
    data->ftLastWriteTime = e.written;
    data->nFileSizeHigh = static_cast<DWORD>(e.size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(e.size & 0xFFFFFFFFu);
    return TRUE;
}

// Gathers all matches at once and delivers the first; FindNextFileW goes on through the same
// object. When nothing can be delivered no handle is made, so there is nothing to close.
HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data)
{
    auto refuse = [](DWORD code) {
        SetLastError(code);
        return INVALID_HANDLE_VALUE;
    };
    if (!data)
        return refuse(ERROR_INVALID_PARAMETER);
    std::u16string text = text_of(pattern);
    size_t cut = text.size();
    while (cut > 0 && !is_separator(text[cut - 1]))
        --cut;
    std::u16string folder = text.substr(0, cut);
    std::u16string mask = text.substr(cut);
    if (mask.empty())
        return refuse(ERROR_FILE_NOT_FOUND);
    auto search = std::make_shared<SearchObject>();
    // A plain name needs no folder read; next_match finds out whether it exists, and the search
    // ends after that one entry.
    if (mask.find_first_of(u"*?") == std::u16string::npos) {
        search->names.push_back(text);
    } else {
        Resolved dir = resolve(folder);
        if (!visible(dir) || !S_ISDIR(dir.st.st_mode))
            return refuse(ERROR_PATH_NOT_FOUND);
        // *.* means every name, also one without a dot, which wildcard_match would turn down.
        bool every_name = mask == u"*.*";
        std::vector<std::u16string> names;
        if (DIR* d = ::opendir(dir.target.c_str())) {
            while (dirent* e = ::readdir(d)) {
                std::u16string name;
                // Host names that device_name_of turns down are left out of the listing.
                if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0 || !platform::device_name_of(e->d_name, name))
                    continue;
                if (every_name || wildcard_match(mask, name))
                    names.push_back(std::move(name));
            }
            ::closedir(d);
        }
        // The host lists entries in no fixed order. Names equal but for case are put in order by
        // their units, so the result is the same on every run.
        std::sort(names.begin(), names.end(), [](const std::u16string& a, const std::u16string& b) {
            int c = platform::wcompare_nocase(a, b);
            return c != 0 ? c < 0 : a < b;
        });
        std::u16string prefix = folder;
        if (!prefix.empty() && !is_separator(prefix.back()))
            prefix += u'\\';
        for (auto& n : names)
            search->names.push_back(prefix + n);
    }
    if (!next_match(*search, data))
        return refuse(ERROR_FILE_NOT_FOUND);
    SetLastError(ERROR_SUCCESS);
    return platform::register_handle(search);
}

BOOL FindNextFileW(HANDLE search, LPWIN32_FIND_DATAW data)
{
    auto s = platform::handle_cast<SearchObject>(search);
    if (!s)
        return fail(ERROR_INVALID_HANDLE);
    if (!data)
        return fail(ERROR_INVALID_PARAMETER);
    if (!next_match(*s, data))
        return fail(ERROR_NO_MORE_FILES);
    return TRUE;
}

// The kind is checked first, so a file handle passed by mistake is refused and stays open.
BOOL FindClose(HANDLE search)
{
    if (!platform::handle_cast<SearchObject>(search))
        return fail(ERROR_INVALID_HANDLE);
    return platform::close_handle(search) ? TRUE : fail(ERROR_INVALID_HANDLE);
}

BOOL GetDiskFreeSpaceExW(LPCWSTR path, PULARGE_INTEGER free_to_caller, PULARGE_INTEGER total, PULARGE_INTEGER total_free)
{
    Resolved r = resolve(text_of(path));
    // Unlike in the file calls, a missing last name is ERROR_PATH_NOT_FOUND here too.
    if (!visible(r))
        return fail(r.error != ERROR_SUCCESS ? r.error : ERROR_PATH_NOT_FOUND);
    struct statvfs vfs;
    if (::statvfs(r.target.c_str(), &vfs) != 0)
        return fail(platform::error_from_errno(errno));
    // The block counts are in units of f_frsize; f_bsize stands in when the host leaves that at 0.
    std::uint64_t unit = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
    if (free_to_caller)
        free_to_caller->QuadPart = static_cast<std::uint64_t>(vfs.f_bavail) * unit;
    if (total)
        total->QuadPart = static_cast<std::uint64_t>(vfs.f_blocks) * unit;
    if (total_free)
        total_free->QuadPart = static_cast<std::uint64_t>(vfs.f_bfree) * unit;
    return TRUE;
}

// Answers with the running program's path whatever module is given.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size)
{
    if (!buffer || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    const std::u16string& path = host::program_path();
    platform::wcopy(buffer, size, path);
    // The NUL needs room too: a path of 10 units takes a size of 11. With less, the text is cut
    // and size itself is returned along with the error.
    if (path.size() >= size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(path.size());
}
