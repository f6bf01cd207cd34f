/*
 * Lists top-level windows across processes and passes WM_COPYDATA between them, one short socket
 * connection per request. ensure_remote_endpoint starts a detached thread that accepts
 * connections, reads a magic number and an operation code, then sends a window list or delivers
 * data and answers with a status. On the calling side, append_remote_top_level_windows reads those
 * lists and stores the windows in a mutex-guarded table under local proxy handles. The lookup and
 * send functions work from that table, so a foreign window must have been enumerated before it can
 * be sent to.
 */
#include "platform/user/RemoteWindows.h"

#include "platform/core/errors.h"
#include "platform/host/Runtime.h"
#include "platform/user/WindowTree.h"
#include "platform/user/layer.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr std::uint32_t kMagic = 0x31575653; // "SVW1"
constexpr std::uint32_t kList = 1;
constexpr std::uint32_t kCopyData = 2;
constexpr int kIoTimeoutMs = 2000;
// Text limits count char16_t units, not bytes. Writer and reader share them, so a clipped string
// still passes the reader's check.
constexpr size_t kMaxClass = 256;
constexpr size_t kMaxTitle = 1024;
constexpr std::uint32_t kMaxWindows = 4096;

// One connection's byte stream with a bound on every wait.
class Channel {
public:
    explicit Channel(int fd) : m_fd(fd) { }
    ~Channel()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same descriptor twice, the second time perhaps hitting an unrelated
    // file that had reused the number.
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    // Succeeds only once all n bytes have arrived. The timeout covers one wait for data and starts
    // afresh after each partial receive.
    bool read(void* data, size_t n, int timeout_ms = kIoTimeoutMs)
    {
        auto* p = static_cast<char*>(data);
        while (n) {
            pollfd pfd { m_fd, POLLIN, 0 };
            if (::poll(&pfd, 1, timeout_ms) <= 0)
                return false;
            ssize_t got = ::recv(m_fd, p, n, 0);
            // Zero means the peer closed its end, so a message cut short counts as a failure just
            // like an error.
            if (got <= 0)
                return false;
            p += got;
            n -= static_cast<size_t>(got);
        }
        return true;
    }

    bool write(const void* data, size_t n)
    {
        auto* p = static_cast<const char*>(data);
        while (n) {
            pollfd pfd { m_fd, POLLOUT, 0 };
            if (::poll(&pfd, 1, kIoTimeoutMs) <= 0)
                return false;
            // Without MSG_NOSIGNAL, writing to a peer that has already closed would raise SIGPIPE,
            // which by default ends the process.
            ssize_t put = ::send(m_fd, p, n, MSG_NOSIGNAL);
            if (put <= 0)
                return false;
            p += put;
            n -= static_cast<size_t>(put);
        }
        return true;
    }

    // Copies the raw bytes of v, so both ends must use the same type at the same point in the
    // exchange. Fixed-width integers keep the layout the same whatever the program's pointer size.
    template<class T>
    bool get(T& v, int timeout_ms = kIoTimeoutMs)
    {
        return read(&v, sizeof v, timeout_ms);
    }
    template<class T>
    bool put(const T& v)
    {
        return write(&v, sizeof v);
    }

    bool get_text(std::u16string& s, size_t max)
    {
        std::uint32_t n = 0;
        // The length is checked before the resize, so a peer's number cannot cause an allocation
        // beyond max.
        if (!get(n) || n > max)
            return false;
        s.resize(n);
        return read(s.data(), n * sizeof(char16_t));
    }
    bool put_text(const std::u16string& s, size_t max)
    {
        // Longer text is cut, not refused: a title of 1500 units goes out as a count of 1024
        // followed by 2048 bytes.
        auto n = static_cast<std::uint32_t>(std::min(s.size(), max));
        return put(n) && write(s.data(), n * sizeof(char16_t));
    }

private:
    int m_fd { -1 };
};

// Used in both directions: the listener checks who connected, and connect_to checks who is
// listening. The kernel supplies the credentials, not the peer.
bool peer_is_acceptable(int fd)
{
    ucred cred {};
    socklen_t len = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred)
        return false;
    return remote::peer_allowed(cred.uid, geteuid());
}

sockaddr_un address_of(const std::string& path, bool& ok)
{
    sockaddr_un a {};
    a.sun_family = AF_UNIX;
    // Strictly less, to leave room for the terminating null: with Linux's 108-byte sun_path, 107
    // characters fit and 108 do not.
    ok = path.size() < sizeof a.sun_path;
    if (ok)
        std::memcpy(a.sun_path, path.c_str(), path.size() + 1);
    return a;
}

// Connects to another program's socket; -1 when it is not there or not of this user.
int connect_to(const std::string& path)
{
    bool ok = false;
    sockaddr_un a = address_of(path, ok);
    if (!ok)
        return -1;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || !peer_is_acceptable(fd)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// ---- the listening side ----

struct Endpoint {
    std::once_flag once;
    std::string path;
    int fd { -1 };
};

// Created on first use and never deleted, so it stays valid for the exit handler and the detached
// thread while static objects are being destroyed.
Endpoint& endpoint()
{
    static auto* e = new Endpoint;
    return *e;
}

void unlink_endpoint()
{
    auto& e = endpoint();
    if (!e.path.empty())
        ::unlink(e.path.c_str());
}

void serve_list(Channel& c)
{
    struct Entry {
        std::uint64_t hwnd, owner;
        std::u16string cls, title;
    };
    // Entries are copied under the tree lock and sent after it is released, so a slow reader
    // cannot hold up window operations. The copy also keeps the count sent first equal to the
    // number of entries that follow.
    std::vector<Entry> entries;
    {
        auto& tree = WindowTree::instance();
        std::lock_guard guard(tree.lock());
        for (HWND h : tree.top_level()) {
            Window* w = tree.find(h);
            if (!w || entries.size() >= kMaxWindows)
                continue;
            entries.push_back({ reinterpret_cast<std::uintptr_t>(h), reinterpret_cast<std::uintptr_t>(w->owner),
                w->cls->name, w->text });
        }
    }
    if (!c.put(static_cast<std::uint32_t>(entries.size())))
        return;
    for (auto& e : entries)
        if (!c.put(e.hwnd) || !c.put(e.owner) || !c.put_text(e.cls, kMaxClass) || !c.put_text(e.title, kMaxTitle))
            return;
}

void answer(Channel& c, remote::SendResult status, LRESULT result)
{
    c.put(static_cast<std::uint32_t>(status));
    c.put(static_cast<std::int64_t>(result));
}

void serve_copydata(Channel& c)
{
    std::uint64_t target = 0, tag = 0;
    std::uint32_t size = 0;
    if (!c.get(target) || !c.get(tag) || !c.get(size))
        return;
    // The claimed size is checked before anything is taken, and the bytes must then come in full.
    if (size > remote::kMaxCopyData) {
        answer(c, remote::SendResult::Refused, 0);
        return;
    }
    std::vector<unsigned char> data(size);
    if (size && !c.read(data.data(), size))
        return;
    HWND hwnd = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(target));
    bool top_level = false;
    {
        auto& tree = WindowTree::instance();
        std::lock_guard guard(tree.lock());
        Window* w = tree.find(hwnd);
        // The target number comes from another process, so it is looked up in the tree first.
        // Child windows and the desktop are turned down as NoWindow. The lock is gone again before
        // the message is sent.
        top_level = w && !w->parent && !tree.is_desktop(hwnd);
    }
    if (!top_level) {
        answer(c, remote::SendResult::NoWindow, 0);
        return;
    }
    COPYDATASTRUCT cds { static_cast<ULONG_PTR>(tag), size, size ? data.data() : nullptr };
    DWORD_PTR result = 0;
    // The window gets 15000 - 2000 = 13000 ms, less than the sender's own wait, so a NotAnswered
    // status can still reach the sender before it gives up.
    bool taken = SendMessageTimeoutW(hwnd, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds), SMTO_NORMAL,
                     remote::kAnswerTimeoutMs - kIoTimeoutMs, &result)
        != 0;
    answer(c, taken ? remote::SendResult::Delivered : remote::SendResult::NotAnswered, static_cast<LRESULT>(result));
}

// Handles one connection at a time and one request per connection. The Channel is local to the
// loop body, so each continue also closes the socket.
void serve(int listen_fd)
{
    for (;;) {
        int fd = ::accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return;
        }
        Channel c(fd);
        // Only programs of this user; anything else is closed unheard.
        if (!peer_is_acceptable(fd))
            continue;
        // An unknown magic or operation gets no reply; the caller just sees the connection close.
        std::uint32_t magic = 0, op = 0;
        if (!c.get(magic) || magic != kMagic || !c.get(op))
            continue;
        if (op == kList)
            serve_list(c);
        else if (op == kCopyData)
            serve_copydata(c);
    }
}

// ---- the sending side ----

struct RemoteWindow {
    pid_t pid { 0 };
    std::string socket;
    std::uint64_t value { 0 };
    std::uint64_t owner { 0 };
    std::u16string cls;
    std::u16string title;
};

// Two maps kept in step: windows goes from local handle to record, handles from process and
// foreign value back to the local handle. The mutex guards both, and next as well.
struct Proxies {
    std::mutex lock;
    std::map<std::uintptr_t, RemoteWindow> windows;
    std::map<std::pair<pid_t, std::uint64_t>, std::uintptr_t> handles;
    // Handles of other programs' windows live apart from this program's own.
    std::uintptr_t next { 0x40000000 };
};

Proxies& proxies()
{
    static auto* p = new Proxies;
    return *p;
}

// With the proxies' lock held.
HWND proxy_for(pid_t pid, std::uint64_t value)
{
    auto& p = proxies();
    auto it = p.handles.find({ pid, value });
    if (it != p.handles.end())
        return reinterpret_cast<HWND>(it->second);
    std::uintptr_t h = p.next;
    // Handles step by four: the first is 0x40000000, the second 0x40000004.
    p.next += 4;
    p.handles[{ pid, value }] = h;
    p.windows[h].pid = pid;
    p.windows[h].value = value;
    return reinterpret_cast<HWND>(h);
}

// Signal 0 sends nothing and only tests for the process. EPERM means it exists but may not be
// signalled, so it counts as alive.
bool process_alive(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

std::vector<std::pair<pid_t, std::string>> other_endpoints()
{
    std::vector<std::pair<pid_t, std::string>> out;
    std::string folder = host::device_runtime_folder();
    if (folder.empty())
        return out;
    // With the error code overload, a folder that cannot be opened gives an empty iteration
    // instead of an exception.
    std::error_code ec;
    for (auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        std::string name = entry.path().filename().string();
        unsigned long pid = 0;
        char tail[8] = {};
        // "win-1234.sock" yields pid 1234 and tail "sock". "win-1234.socket" also scans, but its
        // tail differs, so it is skipped. The width 7 leaves room for the null in tail.
        if (std::sscanf(name.c_str(), "win-%lu.%7s", &pid, tail) != 2 || std::string(tail) != "sock")
            continue;
        if (static_cast<pid_t>(pid) == ::getpid())
            continue;
        // A socket left by a program that ended without cleaning up.
        if (!process_alive(static_cast<pid_t>(pid))) {
            ::unlink(entry.path().c_str());
            continue;
        }
        out.push_back({ static_cast<pid_t>(pid), entry.path().string() });
    }
    return out;
}

}

bool remote::peer_allowed(uid_t peer, uid_t self) { return peer == self; }

std::string remote::endpoint_path()
{
    auto& e = endpoint();
    return e.fd >= 0 ? e.path : std::string();
}

remote::SendResult remote::send_copydata(const std::string& socket_path, std::uint64_t target, ULONG_PTR tag,
    const void* data, DWORD size, LRESULT* result)
{
    // Cleared first, so every early return leaves the caller with zero.
    if (result)
        *result = 0;
    if (size > kMaxCopyData || (size && !data))
        return SendResult::Refused;
    int fd = connect_to(socket_path);
    if (fd < 0)
        return SendResult::Refused;
    Channel c(fd);
    if (!c.put(kMagic) || !c.put(kCopyData) || !c.put(target) || !c.put(static_cast<std::uint64_t>(tag))
        || !c.put(static_cast<std::uint32_t>(size)) || (size && !c.write(data, size)))
        return SendResult::Refused;
    std::uint32_t status = 0;
    std::int64_t answer = 0;
    // An answer that does not come (a hung program, a refusal without a word) ends the wait in bounded time.
    if (!c.get(status, kAnswerTimeoutMs) || !c.get(answer))
        return SendResult::Refused;
    if (result)
        *result = static_cast<LRESULT>(answer);
    // The status came over the wire: a number past the last enumerator, such as 4, becomes Refused
    // instead of an invalid enum value.
    if (status > static_cast<std::uint32_t>(SendResult::NotAnswered))
        return SendResult::Refused;
    return static_cast<SendResult>(status);
}

// Runs its body once per process. A failed step returns normally, which still uses up the once
// flag, so later calls do not try again.
void ensure_remote_endpoint()
{
    auto& e = endpoint();
    std::call_once(e.once, [&e] {
        std::string folder = host::device_runtime_folder();
        if (folder.empty())
            return;
        std::string path = folder + "/win-" + std::to_string(::getpid()) + ".sock";
        bool ok = false;
        sockaddr_un a = address_of(path, ok);
        if (!ok)
            return;
        int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return;
        ::unlink(path.c_str());
        // bind fails if the path already exists, hence the unlink before it. The mode is narrowed
        // before listen, and until listen no connection can be made.
        if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::chmod(path.c_str(), 0600) != 0
            || ::listen(fd, 16) != 0) {
            ::close(fd);
            return;
        }
        // Set only after every step has worked, so endpoint_path stays empty and the exit handler
        // is not registered after a failure.
        e.path = path;
        e.fd = fd;
        std::atexit(unlink_endpoint);
        std::thread(serve, fd).detach();
    });
}

// A proxy whose process has ended stays in the table but is no longer reported as a window.
bool is_remote_window(HWND hwnd)
{
    auto& p = proxies();
    std::lock_guard guard(p.lock);
    auto it = p.windows.find(reinterpret_cast<std::uintptr_t>(hwnd));
    return it != p.windows.end() && process_alive(it->second.pid);
}

// Answers from the table without contacting the other process, so class and title are as of the
// last enumeration. Each output pointer may be null.
bool remote_window_info(HWND hwnd, std::u16string* cls, std::u16string* title, HWND* owner)
{
    auto& p = proxies();
    std::lock_guard guard(p.lock);
    auto it = p.windows.find(reinterpret_cast<std::uintptr_t>(hwnd));
    if (it == p.windows.end()) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    const RemoteWindow w = it->second;
    if (cls)
        *cls = w.cls;
    if (title)
        *title = w.title;
    // The owner is a value from the other process, so it is turned into a local proxy handle, made
    // now if it was not known. The lock that proxy_for needs is already held here.
    if (owner)
        *owner = w.owner ? proxy_for(w.pid, w.owner) : nullptr;
    return true;
}

void append_remote_top_level_windows(std::vector<HWND>& out)
{
    for (auto& [pid, path] : other_endpoints()) {
        int fd = connect_to(path);
        if (fd < 0)
            continue;
        Channel c(fd);
        std::uint32_t count = 0;
        // A peer that fails here is skipped and the others are still listed. If one fails midway,
        // the windows already read from it stay in the result.
        if (!c.put(kMagic) || !c.put(kList) || !c.get(count) || count > kMaxWindows)
            continue;
        for (std::uint32_t i = 0; i < count; ++i) {
            RemoteWindow w;
            if (!c.get(w.value) || !c.get(w.owner) || !c.get_text(w.cls, kMaxClass) || !c.get_text(w.title, kMaxTitle))
                break;
            auto& p = proxies();
            std::lock_guard guard(p.lock);
            HWND h = proxy_for(pid, w.value);
            w.pid = pid;
            w.socket = path;
            // Replaces the whole record, which refreshes class, title and owner while the handle
            // stays the same.
            p.windows[reinterpret_cast<std::uintptr_t>(h)] = w;
            out.push_back(h);
        }
    }
}

LRESULT send_to_remote_window(HWND hwnd, UINT message, WPARAM, LPARAM lparam)
{
    // The record is copied out under the lock, so the lock is not held during a send that may wait
    // many seconds for an answer.
    RemoteWindow w;
    {
        auto& p = proxies();
        std::lock_guard guard(p.lock);
        auto it = p.windows.find(reinterpret_cast<std::uintptr_t>(hwnd));
        if (it == p.windows.end()) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        w = it->second;
    }
    // Only WM_COPYDATA carries its data with it; other messages would carry addresses of this program.
    auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lparam);
    if (message != WM_COPYDATA || !cds) {
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    LRESULT result = 0;
    // Statuses become a zero return plus a last error. A delivered message may itself return 0,
    // and last error is not touched in that case.
    switch (remote::send_copydata(w.socket, w.value, cds->dwData, cds->lpData, cds->cbData, &result)) {
    case remote::SendResult::Delivered: return result;
    case remote::SendResult::NoWindow: SetLastError(ERROR_INVALID_WINDOW_HANDLE); return 0;
    case remote::SendResult::NotAnswered: SetLastError(ERROR_TIMEOUT); return 0;
    default: SetLastError(ERROR_ACCESS_DENIED); return 0;
    }
}

}
