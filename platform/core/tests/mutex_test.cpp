// Mutexes within a process and across the processes of one device.
#include "platform/core/errors.h"
#include "platform/core/mutex.h"
#include "platform/core/sync.h"
#include "platform/host/DeviceProfile.h"
#include "platform/testkit/ChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

using testkit::ChildProcess;

namespace {

// Marker files under the device root are how the processes of the last test signal each other.
std::string marker(const std::string& name) { return host::device_root() + "/" + name; }

// The temporary stream is closed at the end of the statement, so the file exists once this
// returns.
void touch(const std::string& name) { std::ofstream(marker(name)) << "1"; }

// Polls every 5 ms and returns false when time runs out. Only the sleeps are counted, so the
// default of 20000 means 4000 checks and may take somewhat longer than 20 seconds.
bool wait_for_marker(const std::string& name, int ms = 20000)
{
    for (int waited = 0; waited < ms; waited += 5) {
        if (std::filesystem::exists(marker(name)))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

TEST(Mutex, OwnedByOneThreadAtATimeAndReentrantForIt)
{
    // Created owned, which counts as the first taking; the wait below is the second, hence two
    // releases later.
    HANDLE m = CreateMutexW(nullptr, TRUE, nullptr);
    ASSERT_TRUE(m);
    EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0) << "again by its owner";
    DWORD other_first = 0, other_later = 0;
    BOOL other_release = TRUE;
    // Holds the main thread back until the other has seen its timeout and its refused release.
    // Without it the mutex might be released early and the first wait could succeed.
    HANDLE tried = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    std::thread other([&] {
        other_first = WaitForSingleObject(m, 0);
        other_release = ReleaseMutex(m);
        SetEvent(tried);
        other_later = WaitForSingleObject(m, INFINITE);
        ReleaseMutex(m);
    });
    WaitForSingleObject(tried, INFINITE);
    CloseHandle(tried);
    EXPECT_TRUE(ReleaseMutex(m));
    EXPECT_TRUE(ReleaseMutex(m)) << "released as often as taken";
    // The results are plain variables written by the other thread, so they are read only after the
    // join.
    other.join();
    EXPECT_EQ(other_first, static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_FALSE(other_release) << "not the owner";
    EXPECT_EQ(other_later, WAIT_OBJECT_0);
    SetLastError(0);
    // Nobody owns the mutex by now, and this thread's earlier ownership no longer counts.
    EXPECT_FALSE(ReleaseMutex(m));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));
    CloseHandle(m);
}

TEST(Mutex, ANameOpensTheSameMutexAndSaysSo)
{
    HANDLE a = CreateMutexW(nullptr, TRUE, u"Sv.Local");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    // Asking for initial ownership has no effect when the name already exists; the last error is
    // the only sign of that, so it is read straight away.
    HANDLE b = CreateMutexW(nullptr, TRUE, u"Sv.Local");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    ASSERT_TRUE(a && b && a != b);
    DWORD other = 0;
    // The wait needs a second thread, because the owner's own wait would succeed through
    // reentrancy.
    std::thread t([&] { other = WaitForSingleObject(b, 0); });
    t.join();
    EXPECT_EQ(other, static_cast<DWORD>(WAIT_TIMEOUT)) << "the second handle did not take it";
    // Events and mutexes share one set of names, so a mutex cannot be created under an event's
    // name.
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, u"Sv.Event");
    SetLastError(0);
    EXPECT_FALSE(CreateMutexW(nullptr, FALSE, u"Sv.Event")) << "the name is an event's";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    ReleaseMutex(a);
    for (HANDLE h : { a, b, event })
        CloseHandle(h);
}

TEST(Mutex, AnotherProcessOfTheDeviceSeesItWaitsForItAndGetsItWhenTheOwnerEnds)
{
    const std::u16string name = u"Sv.Device.Mutex";
    // The same test body runs in three processes, and role() picks the part each one plays. Both
    // child branches return before the parent's code.
    if (ChildProcess::role() == "waiter") {
        HANDLE m = CreateMutexW(nullptr, TRUE, name.c_str());
        ASSERT_TRUE(m);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
        EXPECT_EQ(WaitForSingleObject(m, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "the first process owns it";
        // Signalled only after the timeout was seen, so the parent cannot release the mutex too
        // soon.
        touch("waiting");
        EXPECT_EQ(WaitForSingleObject(m, 20000), WAIT_OBJECT_0);
        ReleaseMutex(m);
        CloseHandle(m);
        return;
    }
    if (ChildProcess::role() == "holder") {
        HANDLE m = CreateMutexW(nullptr, FALSE, name.c_str());
        ASSERT_EQ(WaitForSingleObject(m, 20000), WAIT_OBJECT_0);
        touch("holding");
        // Ends only by being killed, without releasing.
        std::this_thread::sleep_for(std::chrono::seconds(60));
        return;
    }
    // Markers left by an earlier run would end the waits below before a child had done anything.
    std::filesystem::remove(marker("waiting"));
    std::filesystem::remove(marker("holding"));
    HANDLE m = CreateMutexW(nullptr, TRUE, name.c_str());
    ASSERT_TRUE(m);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    {
        ChildProcess waiter("waiter");
        ASSERT_TRUE(waiter.started());
        ASSERT_TRUE(wait_for_marker("waiting"));
        // Still running shows that the child is blocked on the mutex, or about to be, until the
        // release below.
        EXPECT_FALSE(waiter.finished());
        EXPECT_TRUE(ReleaseMutex(m));
        EXPECT_EQ(waiter.wait(), 0);
    }
    {
        // The holder sleeps for 60 seconds while the wait after this scope allows 5, so that wait
        // can succeed only if leaving the scope ends the child.
        ChildProcess holder("holder");
        ASSERT_TRUE(wait_for_marker("holding"));
        EXPECT_EQ(WaitForSingleObject(m, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    }
    // Expects WAIT_OBJECT_0 rather than WAIT_ABANDONED, so the new owner is not told that the
    // previous one died holding the mutex.
    EXPECT_EQ(WaitForSingleObject(m, 5000), WAIT_OBJECT_0) << "a killed holder gives the mutex up";
    ReleaseMutex(m);
    CloseHandle(m);
}

}
