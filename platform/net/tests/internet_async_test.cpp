/*
 * Runs the asynchronous side of the internet API against a loopback HTTP server, then checks the
 * list of RAS connections. AsyncSession opens a session with INTERNET_FLAG_ASYNC and installs
 * Recorder::callback; the context value given to each asynchronous call is the Recorder's address,
 * which is how a status finds its way back to the test. A test starts an operation, waits on the
 * recorder for a status and only then looks at the recorded calls. The Recorder is declared before
 * the AsyncSession so that it is destroyed after the session has been closed.
 */
#include "platform/core/errors.h"
#include "platform/core/handles.h"
#include "platform/core/threads.h"
#include "platform/net/internet.h"
#include "platform/net/ras.h"
#include "platform/testkit/LoopbackServer.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <sys/socket.h>
#include <netinet/in.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// What the status callback saw, in order.
struct Call {
    HINTERNET handle;
    DWORD status;
    // This and error stay 0 unless the status brought an INTERNET_ASYNC_RESULT.
    DWORD_PTR result;
    DWORD error;
    // The thread that ran the callback, to be compared with the thread of the test.
    std::thread::id thread;
};

// Collects callbacks from other threads for the test thread. m_lock guards m_calls, and readers
// get copies, so no reference into the vector leaves the lock. Handles keep only the raw address,
// so a Recorder has to outlive every handle opened with its context.
class Recorder {
public:
    static void callback(HINTERNET handle, DWORD_PTR context, DWORD status, LPVOID info, DWORD length)
    {
        // The context is dereferenced unchecked, so operations on a session with this callback
        // have to pass context() and not 0.
        auto* self = reinterpret_cast<Recorder*>(context);
        Call c { handle, status, 0, 0, std::this_thread::get_id() };
        // The length is tested before the cast, so other information is not read as a result. Both
        // fields are copied, and a Call does not refer to info after the callback returns.
        if ((status == INTERNET_STATUS_REQUEST_COMPLETE || status == INTERNET_STATUS_HANDLE_CREATED) && length == sizeof(INTERNET_ASYNC_RESULT)) {
            auto* r = static_cast<INTERNET_ASYNC_RESULT*>(info);
            c.result = r->dwResult;
            c.error = r->dwError;
        }
        std::lock_guard guard(self->m_lock);
        self->m_calls.push_back(c);
        self->m_changed.notify_all();
    }

    // Waits (real time, bounded) until `count` calls with that status have come.
    bool wait_for(DWORD status, size_t count = 1)
    {
        std::unique_lock lock(m_lock);
        // The predicate counts from the start of the recording, not from this call. A status that
        // came before the wait is therefore not missed, but a caller that wants the next one must
        // ask for one more than it has seen. Returns false after 20 seconds.
        return m_changed.wait_for(lock, std::chrono::seconds(20), [&] {
            size_t n = 0;
            for (auto& c : m_calls)
                n += c.status == status;
            return n >= count;
        });
    }
    std::vector<Call> calls()
    {
        // The copy is a snapshot: two calls in a row can differ when a callback comes in between.
        std::lock_guard guard(m_lock);
        return m_calls;
    }
    std::vector<DWORD> statuses()
    {
        std::vector<DWORD> s;
        // calls() takes the lock itself; holding m_lock here as well would deadlock, since
        // std::mutex is not recursive.
        for (auto& c : calls())
            s.push_back(c.status);
        return s;
    }
    DWORD_PTR context() { return reinterpret_cast<DWORD_PTR>(this); }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Call> m_calls;
};

struct AsyncSession {
    AsyncSession()
    {
        session = InternetOpenW(u"anonymous", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, INTERNET_FLAG_ASYNC);
        // A new session has no callback yet, so the previous one is reported as null.
        EXPECT_EQ(InternetSetStatusCallback(session, &Recorder::callback), nullptr);
    }
    ~AsyncSession()
    {
        // The callback goes first: InternetOpenW took no context, and Recorder::callback could not
        // do without one if it were told of the session's own close.
        InternetSetStatusCallback(session, nullptr);
        InternetCloseHandle(session);
    }
    // Opens the address and waits for its handle and its completion.
    HINTERNET open(const std::string& url, Recorder& recorder)
    {
        // Widens char by char, which is right for ASCII addresses only.
        std::u16string wide(url.begin(), url.end());
        // Null with ERROR_IO_PENDING is the expected outcome here, as the handle is delivered
        // through the callback.
        EXPECT_EQ(InternetOpenUrlW(session, wide.c_str(), nullptr, 0, INTERNET_FLAG_RELOAD, recorder.context()), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_IO_PENDING));
        // Needs a recorder without earlier completions, or the wait would end at once on an old
        // one.
        EXPECT_TRUE(recorder.wait_for(INTERNET_STATUS_REQUEST_COMPLETE));
        auto calls = recorder.calls();
        // The handle is taken from the first call, INTERNET_STATUS_HANDLE_CREATED, and not from
        // the completion, whose result is 0 when the open failed. A failed open thus still yields
        // a handle that the caller must close.
        return calls.empty() ? nullptr : reinterpret_cast<HINTERNET>(calls.front().result);
    }
    HINTERNET session { nullptr };
};

size_t completions(Recorder& recorder)
{
    size_t n = 0;
    for (auto s : recorder.statuses())
        n += s == INTERNET_STATUS_REQUEST_COMPLETE;
    return n;
}

// Reads in pieces of 1024 the way the download does, waiting for pending reads.
std::string read_all(HINTERNET file, Recorder& recorder)
{
    std::string body;
    char buffer[1024];
    for (;;) {
        // A pending read fills b and buffer after the call has returned, so they are used again
        // only once its completion has come.
        INTERNET_BUFFERSA b {};
        b.dwStructSize = sizeof b;
        b.lpvBuffer = buffer;
        // The length is the capacity on the way in and the bytes read on the way out, so it is set
        // anew in each round.
        b.dwBufferLength = sizeof buffer;
        // Counted before the read starts, because its completion can arrive before the wait
        // begins. After an open the count is 1, so the first pending read waits for 2.
        size_t done = completions(recorder);
        if (!InternetReadFileExA(file, &b, IRF_ASYNC, recorder.context())) {
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_IO_PENDING));
            if (!recorder.wait_for(INTERNET_STATUS_REQUEST_COMPLETE, done + 1))
                return "no completion";
            EXPECT_EQ(recorder.calls().back().error, 0u);
        }
        // A successful read of no bytes marks the end. A body of 5000 bytes takes at least five
        // reads with data and then this empty one.
        if (b.dwBufferLength == 0)
            break;
        body.append(buffer, b.dwBufferLength);
    }
    return body;
}

TEST(InternetAsync, OpensAndReadsOnOtherThreadsWithTheStatusesInOrder)
{
    testkit::LoopbackServer server;
    ASSERT_TRUE(server.running());
    std::string body(5000, 'w');
    // The alphabet does not divide the read size: 1024 % 26 is 10, so a piece of 1024 that is lost
    // or repeated shifts the letters after it by ten and the comparison fails.
    for (size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<char>('a' + i % 26);
    server.put_file("forecast.xml", body);
    // Taken before the session exists; the inner block below ends the session before the count is
    // compared.
    size_t handles = platform::open_handle_count();
    Recorder recorder;
    {
        AsyncSession s;
        HINTERNET file = s.open(server.url("/file/forecast.xml"), recorder);
        ASSERT_NE(file, nullptr);
        const std::vector<DWORD> opening = { INTERNET_STATUS_HANDLE_CREATED, INTERNET_STATUS_RESOLVING_NAME,
            INTERNET_STATUS_NAME_RESOLVED, INTERNET_STATUS_CONNECTING_TO_SERVER, INTERNET_STATUS_CONNECTED_TO_SERVER,
            INTERNET_STATUS_SENDING_REQUEST, INTERNET_STATUS_REQUEST_SENT, INTERNET_STATUS_RECEIVING_RESPONSE,
            INTERNET_STATUS_RESPONSE_RECEIVED, INTERNET_STATUS_REQUEST_COMPLETE };
        // Equality of the whole lists also catches a status that is repeated or additional, not
        // just a wrong order.
        EXPECT_EQ(recorder.statuses(), opening);
        for (auto& c : recorder.calls()) {
            EXPECT_NE(c.thread, std::this_thread::get_id());
            EXPECT_EQ(c.handle, file);
        }
        // On success the completion carries the same handle that INTERNET_STATUS_HANDLE_CREATED
        // announced.
        EXPECT_EQ(recorder.calls().back().result, reinterpret_cast<DWORD_PTR>(file));

        DWORD code = 0, size = sizeof code;
        ASSERT_TRUE(HttpQueryInfoW(file, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &code, &size, nullptr));
        EXPECT_EQ(code, 200u);
        WCHAR length[32];
        // The size is in bytes, not characters: 64 for these 32.
        size = sizeof length;
        ASSERT_TRUE(HttpQueryInfoW(file, HTTP_QUERY_CONTENT_LENGTH, length, &size, nullptr));
        EXPECT_EQ(std::u16string(length), u"5000");

        std::string got = read_all(file, recorder);
        EXPECT_EQ(got.size(), body.size());
        EXPECT_TRUE(got == body);
        // The close may add exactly one call to this number, the closing status.
        size_t before_close = recorder.calls().size();
        ASSERT_TRUE(InternetCloseHandle(file));
        // From inside the close, or from the thread that was still completing the open: last either way.
        ASSERT_TRUE(recorder.wait_for(INTERNET_STATUS_HANDLE_CLOSING));
        auto calls = recorder.calls();
        ASSERT_EQ(calls.size(), before_close + 1);
        EXPECT_EQ(calls.back().status, static_cast<DWORD>(INTERNET_STATUS_HANDLE_CLOSING));
    }
    EXPECT_EQ(platform::open_handle_count(), handles);
}

TEST(InternetAsync, AReadThatWaitsIsPendingAndACloseEndsIt)
{
    testkit::LoopbackServer server;
    Recorder recorder;
    AsyncSession s;
    // 5000 bytes announced, 1000 sent, then nothing.
    HINTERNET file = s.open(server.url("/stall-body"), recorder);
    ASSERT_NE(file, nullptr);
    char buffer[1024];
    INTERNET_BUFFERSA b {};
    b.dwStructSize = sizeof b;
    b.lpvBuffer = buffer;
    // Exactly the 1000 bytes that are sent, so the next read finds nothing left.
    b.dwBufferLength = 1000;
    // The first 1000 may still be on their way: wait until a read of them completes.
    if (!InternetReadFileExA(file, &b, IRF_ASYNC, recorder.context())) {
        // The first completion belongs to the open, the second to this read.
        ASSERT_TRUE(recorder.wait_for(INTERNET_STATUS_REQUEST_COMPLETE, 2)) << testing::PrintToString(recorder.statuses());
    }
    EXPECT_EQ(b.dwBufferLength, 1000u);
    // The field now holds 1000 from the finished read. The next read asks for bytes that the
    // server does not send and so stays pending.
    b.dwBufferLength = sizeof buffer;
    size_t completes_before = 0;
    for (auto st : recorder.statuses())
        completes_before += st == INTERNET_STATUS_REQUEST_COMPLETE;
    EXPECT_FALSE(InternetReadFileExA(file, &b, IRF_ASYNC, recorder.context()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_IO_PENDING));
    // A second operation while one is pending is refused.
    INTERNET_BUFFERSA other = b;
    EXPECT_FALSE(InternetReadFileExA(file, &other, IRF_ASYNC, recorder.context()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INTERNET_INCORRECT_HANDLE_STATE));
    ASSERT_TRUE(InternetCloseHandle(file));
    ASSERT_TRUE(recorder.wait_for(INTERNET_STATUS_HANDLE_CLOSING));
    // The closing status comes last, so once it is there the completion of the cancelled read is
    // in the list too.
    auto calls = recorder.calls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[calls.size() - 2].status, static_cast<DWORD>(INTERNET_STATUS_REQUEST_COMPLETE));
    EXPECT_EQ(calls[calls.size() - 2].error, static_cast<DWORD>(ERROR_INTERNET_OPERATION_CANCELLED));
    EXPECT_EQ(calls.back().status, static_cast<DWORD>(INTERNET_STATUS_HANDLE_CLOSING));
    // With a read pending, the closing status comes from another thread and not from inside
    // InternetCloseHandle.
    EXPECT_NE(calls.back().thread, std::this_thread::get_id());
    (void)completes_before;
}

TEST(InternetAsync, ClosingWhileTheOpenIsPending)
{
    testkit::LoopbackServer server;
    Recorder recorder;
    AsyncSession s;
    std::string url = server.url("/silent");
    std::u16string wide(url.begin(), url.end());
    EXPECT_EQ(InternetOpenUrlW(s.session, wide.c_str(), nullptr, 0, 0, recorder.context()), nullptr);
    // AsyncSession::open would not do here: it waits for the completion, and in this test that
    // comes only with the close.
    ASSERT_TRUE(recorder.wait_for(INTERNET_STATUS_HANDLE_CREATED));
    auto file = reinterpret_cast<HINTERNET>(recorder.calls().front().result);
    ASSERT_TRUE(InternetCloseHandle(file));
    ASSERT_TRUE(recorder.wait_for(INTERNET_STATUS_HANDLE_CLOSING));
    auto statuses = recorder.statuses();

    EXPECT_EQ(statuses.back(), static_cast<DWORD>(INTERNET_STATUS_HANDLE_CLOSING));
    EXPECT_EQ(statuses[statuses.size() - 2], static_cast<DWORD>(INTERNET_STATUS_REQUEST_COMPLETE));
    // This is a newer snapshot than statuses, but the list only grows, so the index still means
    // the same call.
    EXPECT_EQ(recorder.calls()[statuses.size() - 2].error, static_cast<DWORD>(ERROR_INTERNET_OPERATION_CANCELLED));
}

TEST(InternetAsync, FailuresComeWithTheCompletion)
{
    // A port that nobody listens on.
    int probe = socket(AF_INET, SOCK_STREAM, 0);
    // The port is left at 0, which lets the system choose a free one.
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    // Reads back the chosen port, in network byte order.
    getsockname(probe, reinterpret_cast<sockaddr*>(&a), &len);
    int port = ntohs(a.sin_port);
    // The socket was bound but never listened, and once it is closed a connection to its port is
    // refused.
    close(probe);

    Recorder recorder;
    AsyncSession s;
    HINTERNET file = s.open("http://127.0.0.1:" + std::to_string(port) + "/weather", recorder);
    // The handle was created before the connection was tried, so it exists although the open
    // failed.
    ASSERT_NE(file, nullptr);
    auto last = recorder.calls().back();
    EXPECT_EQ(last.status, static_cast<DWORD>(INTERNET_STATUS_REQUEST_COMPLETE));
    EXPECT_EQ(last.result, 0u);
    EXPECT_EQ(last.error, static_cast<DWORD>(ERROR_INTERNET_CANNOT_CONNECT));
    InternetCloseHandle(file);
    EXPECT_TRUE(recorder.wait_for(INTERNET_STATUS_HANDLE_CLOSING));

    // A scheme other than http, a blank in the path, a user name before the host and no scheme at
    // all.
    for (const char16_t* bad : { u"ftp://127.0.0.1/x", u"http://127.0.0.1/a b", u"http://user@127.0.0.1/", u"nonsense" })
        EXPECT_EQ(InternetOpenUrlW(s.session, bad, nullptr, 0, 0, recorder.context()), nullptr);
}

TEST(InternetAsync, ABlockingSessionOpensAtOnce)
{
    testkit::LoopbackServer server;
    HINTERNET session = InternetOpenW(u"anonymous", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    std::string url = server.url("/status/404");
    std::u16string wide(url.begin(), url.end());
    // Without INTERNET_FLAG_ASYNC the handle is the return value. The context can be 0 because
    // this session has no callback.
    HINTERNET file = InternetOpenUrlW(session, wide.c_str(), nullptr, 0, 0, 0);
    ASSERT_NE(file, nullptr);
    DWORD code = 0, size = sizeof code;
    ASSERT_TRUE(HttpQueryInfoW(file, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &code, &size, nullptr));
    EXPECT_EQ(code, 404u);
    char buffer[64];
    INTERNET_BUFFERSA b {};
    b.dwStructSize = sizeof b;
    b.lpvBuffer = buffer;
    b.dwBufferLength = sizeof buffer;
    // IRF_ASYNC does not make the read pending on a blocking session: it returns TRUE with the
    // data in place.
    ASSERT_TRUE(InternetReadFileExA(file, &b, IRF_ASYNC, 0));
    EXPECT_EQ(std::string(buffer, b.dwBufferLength), "status 404");
    InternetCloseHandle(file);
    InternetCloseHandle(session);
}

TEST(Ras, EnumeratesWhatIsOpenAndRecordsHangUps)
{
    platform::set_ras_connections({ u"Mobile", u"Dial-up at home" });
    RASCONN one {};
    one.dwSize = sizeof one;
    // Room for one entry while two are open: the call fails and reports the bytes needed for both,
    // which the next call passes on.
    DWORD size = sizeof one, count = 0;
    EXPECT_EQ(RasEnumConnections(&one, &size, &count), static_cast<DWORD>(ERROR_BUFFER_TOO_SMALL));
    EXPECT_EQ(size, 2 * sizeof(RASCONN));
    std::vector<RASCONN> all(2);
    // Setting dwSize in the first element is enough for the whole array.
    all[0].dwSize = sizeof(RASCONN);
    EXPECT_EQ(RasEnumConnections(all.data(), &size, &count), 0u);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(std::u16string(all[1].szEntryName), u"Dial-up at home");
    for (auto& c : all)
        EXPECT_EQ(RasHangUp(c.hrasconn), 0u);
    // A connection can be hung up once; the failed second try leaves no entry in the list taken
    // below.
    EXPECT_EQ(RasHangUp(all[0].hrasconn), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(platform::take_ras_hang_ups(), (std::vector<std::u16string> { u"Mobile", u"Dial-up at home" }));
    // With nothing open, the same room for one entry is enough and the count is 0.
    size = sizeof one;
    EXPECT_EQ(RasEnumConnections(&one, &size, &count), 0u);
    EXPECT_EQ(count, 0u);
    // A wrong dwSize is refused even though there is no entry to write.
    one.dwSize = 52;
    EXPECT_EQ(RasEnumConnections(&one, &size, &count), static_cast<DWORD>(ERROR_INVALID_SIZE));
}

}
