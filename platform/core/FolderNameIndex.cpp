#include "platform/core/FolderNameIndex.h"

#include "platform/core/wtext.h"

#include <cerrno>
#include <climits>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

// An index is kept true by the kernel's change notices on its folder, not by
// the folder's times: those tick coarsely, so a change made within the tick of
// the last one leaves every time as it was, and a stale index would answer.
// A notice is queued before the call that made the change returns, whichever
// process made it, so reading the queue before each answer takes in every
// change made before the lookup began. Notices name what changed, so an index
// is mended in place and a folder is read once. Where notices may miss changes
// (network and user-space file systems, whose changes can come from elsewhere)
// or none can be had, the folder is read for each lookup.

namespace platform {

namespace {

constexpr std::uint32_t k_changes = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_ONLYDIR;

// File systems whose every change passes through this machine's kernel.
bool local_file_system(int fd)
{
    struct statfs fs;
    if (::fstatfs(fd, &fs) != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case TMPFS_MAGIC:
    case RAMFS_MAGIC:
    case EXT4_SUPER_MAGIC:
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC:
    case OVERLAYFS_SUPER_MAGIC:
        return true;
    default:
        return false;
    }
}

bool folded_name_of(const char* host_name, std::u16string& folded)
{
    if (std::strcmp(host_name, ".") == 0 || std::strcmp(host_name, "..") == 0 || !device_name_of(host_name, folded))
        return false;
    for (char16_t& c : folded)
        c = to_lower(c);
    return true;
}

}

bool device_name_of(const char* host_name, std::u16string& out)
{
    // Plain ASCII goes both ways unchanged.
    const char* end = host_name;
    while (*end && static_cast<unsigned char>(*end) < 0x80)
        ++end;
    if (!*end) {
        out.assign(host_name, end);
        return true;
    }
    out = from_host_utf8(host_name);
    return to_host_utf8(out) == host_name;
}

FolderNameIndex::~FolderNameIndex()
{
    if (m_notices >= 0)
        ::close(m_notices);
}

FolderNameIndex& FolderNameIndex::shared()
{
    // Never destroyed: file calls may come from other static destructors.
    static FolderNameIndex* index = new FolderNameIndex;
    return *index;
}

bool FolderNameIndex::smallest_match(const std::string& dir, const std::u16string& folded, std::string& host_name)
{
    {
        std::lock_guard guard(m_lock);
        if (Folder* folder = indexed(dir))
            return smallest(*folder, folded, host_name);
    }
    // Read for this lookup alone.
    DIR* d = ::opendir(dir.c_str());
    if (!d)
        return false;
    Folder once;
    std::u16string folded_entry;
    while (dirent* e = ::readdir(d))
        add(once, e->d_name, folded_entry);
    ::closedir(d);
    return smallest(once, folded, host_name);
}

bool FolderNameIndex::smallest(const Folder& folder, const std::u16string& folded, std::string& host_name)
{
    auto it = folder.names.find(folded);
    if (it == folder.names.end())
        return false;
    host_name = *it->second.begin();
    return true;
}

FolderNameIndex::Folder* FolderNameIndex::indexed(const std::string& dir)
{
    // A child of fork shares the parent's queue: reading it would take the
    // parent's notices. It starts one of its own.
    if (m_notices >= 0 && ::getpid() != m_owner)
        reset();
    if (!ready())
        return nullptr;
    struct stat st;
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return nullptr;
    drain();
    return ready() ? index(dir, st.st_dev, st.st_ino) : nullptr;
}

bool FolderNameIndex::ready()
{
    if (m_notices >= 0)
        return true;
    if (m_unavailable)
        return false;
    m_notices = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    m_owner = ::getpid();
    m_unavailable = m_notices < 0;
    return !m_unavailable;
}

void FolderNameIndex::reset()
{
    if (m_notices >= 0)
        ::close(m_notices);
    m_notices = -1;
    m_folders.clear();
    m_watch_of.clear();
}

void FolderNameIndex::drain()
{
    alignas(inotify_event) char buffer[16 * (sizeof(inotify_event) + NAME_MAX + 1)];
    for (;;) {
        ssize_t got = ::read(m_notices, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && errno == EAGAIN)
            return;
        if (got <= 0) {
            reset();
            return;
        }
        for (ssize_t at = 0; at < got;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            if (e->mask & IN_Q_OVERFLOW) {
                // Notices were lost: nothing indexed can be trusted.
                reset();
                return;
            }
            auto it = m_folders.find(e->wd);
            if (it == m_folders.end())
                continue;
            if (e->mask & IN_IGNORED) {
                m_watch_of.erase({ it->second.device, it->second.inode });
                m_folders.erase(it);
                continue;
            }
            if (e->mask & (IN_DELETE_SELF | IN_UNMOUNT)) {
                forget(e->wd);
                continue;
            }
            if (e->len == 0)
                continue;
            if (e->mask & (IN_CREATE | IN_MOVED_TO))
                add(it->second, e->name, m_folded);
            else if (e->mask & (IN_DELETE | IN_MOVED_FROM))
                remove(it->second, e->name, m_folded);
        }
    }
}

void FolderNameIndex::forget(int watch)
{
    auto it = m_folders.find(watch);
    if (it == m_folders.end())
        return;
    ::inotify_rm_watch(m_notices, watch);
    m_watch_of.erase({ it->second.device, it->second.inode });
    m_folders.erase(it);
}

void FolderNameIndex::add(Folder& folder, const char* host_name, std::u16string& folded)
{
    if (folded_name_of(host_name, folded))
        folder.names[folded].insert(host_name);
}

void FolderNameIndex::remove(Folder& folder, const char* host_name, std::u16string& folded)
{
    if (!folded_name_of(host_name, folded))
        return;
    auto it = folder.names.find(folded);
    if (it == folder.names.end())
        return;
    it->second.erase(host_name);
    if (it->second.empty())
        folder.names.erase(it);
}

FolderNameIndex::Folder* FolderNameIndex::index(const std::string& dir, dev_t device, ino_t inode)
{
    if (auto known = m_watch_of.find({ device, inode }); known != m_watch_of.end()) {
        Folder& folder = m_folders[known->second];
        folder.used = ++m_clock;
        return &folder;
    }
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat st;
    // The folder watched and read is the one the path named (through the
    // descriptor), whatever is renamed meanwhile.
    int watch = -1;
    if (::fstat(fd, &st) == 0 && st.st_dev == device && st.st_ino == inode && local_file_system(fd))
        watch = ::inotify_add_watch(m_notices, ("/proc/self/fd/" + std::to_string(fd)).c_str(), k_changes);
    DIR* d = watch >= 0 ? ::fdopendir(fd) : nullptr;
    if (!d) {
        if (watch >= 0)
            ::inotify_rm_watch(m_notices, watch);
        ::close(fd);
        return nullptr;
    }
    // One entry per watch, should the kernel hand back one it gave before.
    if (auto stale = m_folders.find(watch); stale != m_folders.end()) {
        m_watch_of.erase({ stale->second.device, stale->second.inode });
        m_folders.erase(stale);
    }
    // Watched before it is read: a change during the read is a notice the
    // next lookup takes in.
    Folder& folder = m_folders[watch];
    folder.device = device;
    folder.inode = inode;
    folder.used = ++m_clock;
    m_watch_of[{ device, inode }] = watch;
    while (dirent* e = ::readdir(d))
        add(folder, e->d_name, m_folded);
    ::closedir(d);
    if (m_folders.size() > k_most_folders) {
        auto oldest = m_folders.begin();
        for (auto it = m_folders.begin(); it != m_folders.end(); ++it)
            if (it->second.used < oldest->second.used)
                oldest = it;
        forget(oldest->first);
    }
    return &folder;
}

}
