#include "platform/core/mutex.h"

#include "platform/core/Waitable.h"
#include "platform/core/errors.h"
#include "platform/core/threads.h"
#include "platform/core/wtext.h"
#include "platform/host/Runtime.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

namespace {

int open_lock_file(const std::string& path)
{
    return ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

class MutexObject final : public Waitable {
public:
    // lock_fd and presence_fd are -1 for a mutex of this process alone.
    MutexObject(int lock_fd, int presence_fd)
        : m_lock_fd(lock_fd)
        , m_presence_fd(presence_fd)
    {
    }

    ~MutexObject() override
    {
        // Closing gives up the lock and the presence, also for a process that ends without closing.
        if (m_lock_fd >= 0)
            ::close(m_lock_fd);
        if (m_presence_fd >= 0)
            ::close(m_presence_fd);
    }

    bool is_signalled(const Waiter& waiter) const override
    {
        if (m_owner)
            return m_owner == waiter.thread_id();
        return take_across_processes();
    }

    void consume(const Waiter& waiter) override
    {
        m_owner = waiter.thread_id();
        ++m_count;
    }

    // Another process lets go without telling us, so waits look again now and then.
    bool needs_polling() const override { return m_lock_fd >= 0; }

    // With wait_lock() held.
    bool try_take(DWORD thread)
    {
        if (m_owner && m_owner != thread)
            return false;
        if (!m_owner && !take_across_processes())
            return false;
        m_owner = thread;
        ++m_count;
        return true;
    }

    bool release(DWORD thread)
    {
        std::lock_guard guard(wait_lock());
        if (m_owner != thread || m_count == 0)
            return false;
        if (--m_count == 0) {
            m_owner = 0;
            if (m_process_holds) {
                flock(m_lock_fd, LOCK_UN);
                m_process_holds = false;
            }
            signalled();
        }
        return true;
    }

private:
    // With wait_lock() held: this process holds the device-wide lock (or there is none).
    bool take_across_processes() const
    {
        if (m_lock_fd < 0 || m_process_holds)
            return true;
        if (flock(m_lock_fd, LOCK_EX | LOCK_NB) != 0)
            return false;
        m_process_holds = true;
        return true;
    }

    const int m_lock_fd;
    const int m_presence_fd;
    DWORD m_owner { 0 };
    unsigned m_count { 0 };
    mutable bool m_process_holds { false };
};

// Opens the lock files of a name; others_have_it tells whether another process has the mutex open.
std::shared_ptr<MutexObject> make_named(const std::u16string& name, bool& others_have_it)
{
    others_have_it = false;
    std::string folder = host::device_runtime_folder();
    if (folder.empty())
        return std::make_shared<MutexObject>(-1, -1);
    std::string base = folder + "/mutex-" + host::name_hash(to_host_utf8(name));
    int guard = open_lock_file(base + ".guard");
    int presence = open_lock_file(base + ".open");
    int lock = open_lock_file(base + ".lock");
    if (guard < 0 || presence < 0 || lock < 0) {
        for (int fd : { guard, presence, lock })
            if (fd >= 0)
                ::close(fd);
        return std::make_shared<MutexObject>(-1, -1);
    }
    // Each process with the mutex open holds a shared lock on the presence file;
    // the guard makes the look and the change to shared one step.
    flock(guard, LOCK_EX);
    if (flock(presence, LOCK_EX | LOCK_NB) != 0)
        others_have_it = true;
    flock(presence, LOCK_SH);
    flock(guard, LOCK_UN);
    ::close(guard);
    return std::make_shared<MutexObject>(lock, presence);
}

}

}

using namespace platform;

HANDLE CreateMutexW(SECURITY_ATTRIBUTES*, BOOL initial_owner, LPCWSTR name)
{
    const DWORD me = GetCurrentThreadId();
    if (!name || !*name) {
        auto mutex = std::make_shared<MutexObject>(-1, -1);
        if (initial_owner) {
            std::lock_guard guard(wait_lock());
            mutex->try_take(me);
        }
        SetLastError(ERROR_SUCCESS);
        return register_handle(mutex);
    }
    bool existed = false;
    bool others_have_it = false;
    auto mutex = open_or_create_named<MutexObject>(
        name, [&] { return make_named(name, others_have_it); }, existed);
    if (!mutex) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    existed = existed || others_have_it;
    if (initial_owner && !existed) {
        std::lock_guard guard(wait_lock());
        mutex->try_take(me);
    }
    HANDLE handle = register_handle(mutex);
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

BOOL ReleaseMutex(HANDLE handle)
{
    auto mutex = handle_cast<MutexObject>(handle);
    if (!mutex) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!mutex->release(GetCurrentThreadId())) {
        SetLastError(ERROR_NOT_OWNER);
        return FALSE;
    }
    return TRUE;
}
