// WM_COPYDATA between two programs of the device, and who may send it.
#include "platform/core/errors.h"
#include "platform/host/Runtime.h"
#include "platform/testkit/ChildProcess.h"
#include "platform/testkit/MessageLog.h"
#include "platform/testkit/UiTest.h"
#include "platform/testkit/ui.h"
#include "platform/user/RemoteWindows.h"
#include "platform/user/messages.h"
#include "platform/user/windows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using testkit::ChildProcess;

namespace {

using namespace std::string_literals;

// A command line as a second start hands it over: quotes, spaces, non-Latin text, even a NUL.
std::u16string text_with_nul() { return u"open \"\\My Documents\\a b.mp3\" \u00e9\u4e2d\0tail after a NUL"s; }

// The fixture for both ends of a transfer. The receiving program opens a window through the log
// and keeps what the WM_COPYDATA handler saw in the fields below, which the tests read once the
// other side is done. A count of zero deliveries is how the refusal tests show that nothing
// reached a window.
class Remote : public testkit::UiTest {
protected:

    void receive_on(HWND hwnd)
    {
        log.on(WM_COPYDATA, [this](HWND, UINT, WPARAM w, LPARAM l) -> LRESULT {
            auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(l);
            sender = w;
            tag = cds->dwData;
            // cbData counts bytes and a char16_t takes two, so the length is halved. Copying by
            // length keeps an embedded NUL and the text after it. The copy is made here because
            // lpData is only good while the message is being handled.
            received.assign(static_cast<const char16_t*>(cds->lpData), cds->cbData / 2);
            ++deliveries;
            // A result that no default handling would give, so the sender can tell that the
            // receiver's own answer came back.
            return 1234;
        });
        (void)hwnd;
    }

    testkit::MessageLog log;
    std::u16string received;
    // Sender and tag start at 99 because the test expects 0 in both: a zero then proves that the
    // handler wrote it.
    WPARAM sender { 99 };
    ULONG_PTR tag { 99 };
    int deliveries { 0 };
};

// A raw client that says what it likes, as a stranger's program might.
int raw_connect(const std::string& path)
{
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a {};
    a.sun_family = AF_UNIX;
    // At most one byte less than the array is copied into a zeroed structure, so the path stays
    // terminated.
    std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Writes one request field by field in the order the listener reads it: two head words, target,
// tag and claimed length, 8 + 8 + 8 + 4 = 28 bytes, then the payload. The claimed length is
// independent of the bytes really sent, so a caller can make the two disagree.
void raw_copydata_request(int fd, std::uint64_t target, std::uint32_t claimed, const std::string& bytes)
{
    // The listener may already have closed the connection: a write then fails, it does not end this process.
    std::uint32_t head[2] = { 0x31575653, 2 };
    std::uint64_t tag = 0;
    ::send(fd, head, sizeof head, MSG_NOSIGNAL);
    ::send(fd, &target, sizeof target, MSG_NOSIGNAL);
    ::send(fd, &tag, sizeof tag, MSG_NOSIGNAL);
    ::send(fd, &claimed, sizeof claimed, MSG_NOSIGNAL);
    if (!bytes.empty())
        ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

// The body runs in two processes. The parent starts a child with the role "sender", and the child
// enters the same test and takes the first branch. Failed expectations in the child reach the
// parent through its exit code.
TEST_F(Remote, ASecondProgramFindsTheWindowAndItsDataArrivesWhole)
{
    if (ChildProcess::role() == "sender") {
        HWND target = FindWindowW(u"RecordingWindow", u"The Main Window");
        ASSERT_TRUE(target) << "found in the other program";
        WCHAR cls[64];
        // The length leaves out the NUL: "RecordingWindow" has 15 letters.
        EXPECT_EQ(GetClassNameW(target, cls, 64), 15);
        EXPECT_FALSE(GetParent(target));
        EXPECT_FALSE(GetWindowThreadProcessId(target, nullptr)) << "not a window of this program";
        std::u16string text = text_with_nul();
        // The size comes from the string object, not from a search for the terminator, so the tail
        // after the NUL is sent too.
        COPYDATASTRUCT cds { 0, static_cast<DWORD>(text.size() * 2), text.data() };
        EXPECT_EQ(SendMessageW(target, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds)), 1234);
        // Two bytes, one UTF-16 unit, over the limit. The last error is cleared before the call so
        // that an older value cannot pass for the refusal.
        std::vector<char> big(platform::remote::kMaxCopyData + 2);
        COPYDATASTRUCT too_big { 5, static_cast<DWORD>(big.size()), big.data() };
        SetLastError(0);
        EXPECT_EQ(SendMessageW(target, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&too_big)), 0);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
        EXPECT_EQ(SendMessageW(target, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"x")), 0) << "only WM_COPYDATA crosses";
        // The child must stop here, or it would go on to start a child of its own.
        return;
    }
    // The title has to match the one the child searches for.
    HWND main = log.create("main", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, 0, u"The Main Window");
    receive_on(main);
    ASSERT_FALSE(platform::remote::endpoint_path().empty());
    ChildProcess child("sender");
    // The child's SendMessageW needs this thread to run the handler, so messages must keep moving
    // during the wait. A plain wait would leave the two programs waiting for each other.
    EXPECT_EQ(child.wait_pumping(), 0);
    // Only the first transfer counts; the oversized one never got to the handler.
    EXPECT_EQ(deliveries, 1);
    EXPECT_EQ(received, text_with_nul());
    EXPECT_EQ(sender, 0u);
    EXPECT_EQ(tag, 0u);
}

TEST_F(Remote, OnlyTheSameUserMayTalkToAProgram)
{
    // The two user ids must be equal, and 0 gets no exception on either side.
    EXPECT_TRUE(platform::remote::peer_allowed(1000, 1000));
    EXPECT_FALSE(platform::remote::peer_allowed(0, 1000));
    EXPECT_FALSE(platform::remote::peer_allowed(1000, 0)) << "not even the administrator";
}

TEST_F(Remote, ASenderOfAnotherUserIsRefused)
{
    if (ChildProcess::role() == "stranger") {
        const char* path = std::getenv("SV_SOCKET");
        const char* target = std::getenv("SV_TARGET");
        ASSERT_TRUE(path && target);
        int fd = raw_connect(path);
        // A failed connection would also bring no answer, so the refusal only means something once
        // the connection stands.
        ASSERT_GE(fd, 0) << "the socket itself is open to this user for the test";
        // The claimed 4 matches the four bytes of "abcd", so the size cannot be the reason for the
        // refusal.
        raw_copydata_request(fd, std::stoull(target), 4, "abcd");
        char reply[12];
        // recv gives 0 for an orderly close and -1 for a reset; any answer would be positive.
        EXPECT_LE(::recv(fd, reply, sizeof reply, 0), 0) << "closed without an answer";
        ::close(fd);
        return;
    }
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the thread sanitizer's runtime does not start as another user; the address sanitizer build runs this";
#endif
    if (geteuid() != 0)
        GTEST_SKIP() << "running a process as another user needs root here; the check itself is tested by "
                        "OnlyTheSameUserMayTalkToAProgram";
    if (access("/usr/bin/setpriv", X_OK) != 0)
        GTEST_SKIP() << "setpriv (util-linux) is not installed";
    HWND main = log.create("main", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    receive_on(main);
    std::string path = platform::remote::endpoint_path();
    ASSERT_FALSE(path.empty());
    // Open the way to the socket for the stranger, so that what refuses it is the check of its user.
    std::string device_folder = host::device_runtime_folder();
    const std::string& base = host::runtime_folder();
    // 0711 lets other users pass through a folder without listing it. Connecting also needs write
    // permission on the socket itself, hence 0666 below.
    ASSERT_EQ(::chmod(base.c_str(), 0711), 0);
    ASSERT_EQ(::chmod(device_folder.c_str(), 0711), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    ChildProcess::Options options;
    // Dropping the supplementary groups matters as well: without it the child would keep those of
    // root.
    options.prefix = { "setpriv", "--reuid=65534", "--regid=65534", "--clear-groups" };
    options.share_device = false;
    // The handle travels as a decimal number, which the child reads back with std::stoull.
    options.environment = { "SV_SOCKET=" + path,
        "SV_TARGET=" + std::to_string(reinterpret_cast<std::uintptr_t>(main)) };
    ChildProcess child("stranger", options);
    int rc = child.wait_pumping();
    ::chmod(path.c_str(), 0600);
    ::chmod(device_folder.c_str(), 0700);
    ::chmod(base.c_str(), 0700);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(deliveries, 0);
}

// Three requests that fail at different points: a claim over the limit, a payload shorter than its
// claim, and a well-formed request for a window that does not exist.
TEST_F(Remote, AClaimedSizeIsCheckedBeforeAndAgainstTheBytes)
{
    HWND main = log.create("main", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    receive_on(main);
    std::string path = platform::remote::endpoint_path();
    ASSERT_FALSE(path.empty());
    const auto target = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(main));

    int fd = raw_connect(path);
    ASSERT_GE(fd, 0);
    // One byte over the limit with no payload behind it. The refusal has to come from the claim
    // alone; a listener that waited for the bytes would leave the recv below hanging.
    raw_copydata_request(fd, target, platform::remote::kMaxCopyData + 1, "");
    std::uint32_t status = 0;
    ASSERT_EQ(::recv(fd, &status, sizeof status, MSG_WAITALL), static_cast<ssize_t>(sizeof status));
    EXPECT_EQ(status, static_cast<std::uint32_t>(platform::remote::SendResult::Refused));
    ::close(fd);

    fd = raw_connect(path);
    ASSERT_GE(fd, 0);
    // Claims 100 bytes and sends 10. Shutting down the writing side then shows the listener the
    // end of the data, so it does not wait for the other 90.
    raw_copydata_request(fd, target, 100, "only ten b");
    ::shutdown(fd, SHUT_WR);
    char reply[12];
    EXPECT_LE(::recv(fd, reply, sizeof reply, 0), 0) << "short data is dropped";
    ::close(fd);

    LRESULT result = 0;
    // The size is right here, so the result must be NoWindow and not Refused.
    EXPECT_EQ(platform::remote::send_copydata(path, 0x12345678, 0, "ab", 2, &result),
        platform::remote::SendResult::NoWindow);
    // Anything queued by mistake gets its chance to run before the deliveries are counted.
    testkit::pump();
    EXPECT_EQ(deliveries, 0);
}

}
