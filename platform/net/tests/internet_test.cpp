/*
 * Checks the blocking side of the internet API against a loopback server: bodies, headers, error
 * codes and handle counts are compared with what the server was told to send. Exchange opens the
 * chain of session, connection and request, sends once and reads the response back. The fixture
 * owns the server and turns the manual clock off after each test, since that setting would outlast
 * the test. Calls that are meant to block run on a second thread, while the test thread steps the
 * clock or closes the handle. The end of the process is tested in a child process.
 */
#include "platform/core/errors.h"
#include "platform/core/handles.h"
#include "platform/core/wtext.h"
#include "platform/host/Clock.h"
#include "platform/net/internet.h"
#include "platform/testkit/HostFiles.h"
#include "platform/testkit/LoopbackServer.h"
#include "platform/testkit/TestClock.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>
#include <future>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using platform::from_host_utf8;

// Repeatable bytes for a given seed, with NULs and line ends possible among them, so a reader that
// treats the body as text is found out. A length of 0 gives an empty string.
std::string pattern(size_t n, unsigned seed = 7)
{
    std::string s(n, '\0');
    std::uint32_t x = seed;
    for (auto& c : s) {
        // The unsigned arithmetic wraps at 32 bits by design of such a generator.
        x = x * 1103515245u + 12345u;
        // Takes bits 23 to 30. The low bits of this kind of generator repeat after few steps; the
        // lowest one merely alternates.
        c = static_cast<char>(x >> 23);
    }
    return s;
}

// One request's three handles, closed in reverse order.
struct Exchange {
    Exchange(int port, const std::string& path, DWORD flags = 0, const char16_t* verb = u"GET")
    {
        root = InternetOpenW(u"TestAgent/1.0", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
        connection = InternetConnectW(root, u"127.0.0.1", static_cast<INTERNET_PORT>(port), nullptr, nullptr,
            INTERNET_SERVICE_HTTP, 0, 0);
        // The list of accepted types ends with a null pointer.
        LPCWSTR accept[] = { u"*/*", nullptr };
        std::u16string object = from_host_utf8(path);
        request = HttpOpenRequestW(connection, verb, object.c_str(), u"HTTP/1.1", u"", accept, flags, 0);
    }
    ~Exchange()
    {
        // Children are closed before their parents. A test that closes a handle itself sets the
        // field to null, so that it is not closed again here.
        for (HINTERNET h : { request, connection, root })
            if (h)
                InternetCloseHandle(h);
    }
    // The body is taken by value because the call wants a pointer to writable data; the copy lives
    // until the blocking send returns. An empty body goes as null with length 0.
    bool send(std::string body = {})
    {
        return HttpSendRequestW(request, nullptr, 0, body.empty() ? nullptr : body.data(), static_cast<DWORD>(body.size()));
    }
    // Reads the way the HTTP request class does: what is available, at most 8192 at a time.
    bool read_body(std::string& body, std::vector<DWORD>* sizes = nullptr)
    {
        // Loops until a read of 0 bytes, the end of the body. On failure, body keeps what came
        // before and GetLastError() still belongs to the call that failed.
        for (;;) {
            DWORD available = 0;
            if (!InternetQueryDataAvailable(request, &available, 0, 0))
                return false;
            // With 10000 bytes available this round takes 8192 and leaves 1808 for the next. With
            // none available the chunk is empty and the read gives 0.
            std::string chunk(std::min<DWORD>(available, 8192), '\0');
            DWORD read = 0;
            if (!InternetReadFile(request, chunk.data(), static_cast<DWORD>(chunk.size()), &read))
                return false;
            // Recorded before the test for the end, so the final 0 is in the list as well.
            if (sizes)
                sizes->push_back(read);
            if (read == 0)
                return true;
            body.append(chunk, 0, read);
        }
    }
    std::u16string query_text(DWORD level)
    {
        // Asks twice: the first call has no buffer and must fail with ERROR_INSUFFICIENT_BUFFER,
        // leaving the needed size in bytes. The texts in angle brackets make a failure visible in
        // the comparison of the caller.
        DWORD size = 0;
        if (HttpQueryInfoW(request, level, nullptr, &size, nullptr) || GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            return u"<no size>";
        // Bytes to 16-bit units.
        std::u16string text(size / 2, u'\0');
        if (!HttpQueryInfoW(request, level, text.data(), &size, nullptr))
            return u"<failed>";
        // After success the size no longer counts the terminator: for u"10000" it is 10 bytes, so
        // the text is cut to 5 units.
        text.resize(size / 2);
        return text;
    }

    HINTERNET root { nullptr };
    HINTERNET connection { nullptr };
    HINTERNET request { nullptr };
};

class Internet : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.running()); }
    // Harmless for tests that never turned the manual clock on.
    void TearDown() override { host::set_manual_clock(false); }

    // Waits (real time) until the server has a whole request head on its n-th connection.
    bool server_has_request(int connection)
    {
        // Up to 2000 rounds of 5 ms, about ten seconds. The blank line that is searched for ends a
        // request head.
        for (int i = 0; i < 2000; ++i) {
            if (server.received(connection).find("\r\n\r\n") != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    // Steps the manual clock, whenever the blocked call and the transfer both wait,
    // until the call has given up.
    template<class T>
    T advance_until_done(std::future<T>& pending)
    {
        // A wait of zero seconds only asks whether the result is there, so the condition does not
        // block the stepping.
        EXPECT_TRUE(testkit::step_until([&] { return pending.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
        return pending.get();
    }

    // Each test gets its own fixture and so its own server, which is why connection 0 is the first
    // one of that test.
    testkit::LoopbackServer server;
};

TEST_F(Internet, BodyEqualsTheServedFileAndCurlsOutput)
{
    // An empty body, one a little larger than a single read of 8192, and 3145728 bytes, enough to
    // need many reads.
    for (size_t size : { size_t(0), size_t(10000), size_t(3) << 20 }) {
        std::string file = pattern(size, static_cast<unsigned>(size));
        server.put_file("data.bin", file);
        Exchange x(server.port(), "/file/data.bin");
        ASSERT_TRUE(x.send());
        if (size > 1000000)
            std::this_thread::sleep_for(std::chrono::milliseconds(100)); // let the worker fill its queue and pause
        std::string body;
        ASSERT_TRUE(x.read_body(body)) << GetLastError();
        EXPECT_TRUE(body == file) << size;

        int code = -1;
        // A second, independent client fetches the same file, so the comparison does not rest on
        // this API alone.
        std::string fetched = testkit::run_program("curl -s '" + server.url("/file/data.bin") + "'", "", &code);
        ASSERT_EQ(code, 0);
        EXPECT_TRUE(fetched == body) << size;
    }
}

TEST_F(Internet, KnownLengthComesInWholeReadAheadBlocks)
{
    server.put_file("ten.bin", pattern(10000));
    Exchange x(server.port(), "/file/ten.bin");
    ASSERT_TRUE(x.send());
    std::string body;
    std::vector<DWORD> sizes;
    ASSERT_TRUE(x.read_body(body, &sizes));
    // The blocks follow the announced length and not the way the data arrived: 10000 is 8192 and
    // 1808, then the 0 that ends the body.
    EXPECT_EQ(sizes, (std::vector<DWORD> { 8192, 1808, 0 }));
}

TEST_F(Internet, RawHeadersLengthAndStatus)
{
    server.put_file("ten.bin", pattern(10000));
    Exchange x(server.port(), "/file/ten.bin");
    ASSERT_TRUE(x.send());
    std::u16string nul = x.query_text(HTTP_QUERY_RAW_HEADERS);
    std::u16string expected_start = u"HTTP/1.1 200 Scripted";
    // The NULs are added one by one, because a literal with a NUL inside would be cut there when
    // it becomes a string.
    expected_start += u'\0';
    expected_start += u"Content-Length: 10000";
    expected_start += u'\0';
    // Only the start is compared, which leaves room for further headers.
    EXPECT_EQ(nul.substr(0, expected_start.size()), expected_start);
    // Guards the index two lines on.
    ASSERT_GE(nul.size(), 2u);
    EXPECT_NE(nul[nul.size() - 2], u'\0'); // one NUL ends the last line, the terminator makes the second
    EXPECT_EQ(nul.back(), u'\0');
    std::u16string crlf = x.query_text(HTTP_QUERY_RAW_HEADERS_CRLF);
    EXPECT_TRUE(crlf.starts_with(u"HTTP/1.1 200 Scripted\r\nContent-Length: 10000\r\n"));
    EXPECT_TRUE(crlf.ends_with(u"\r\n\r\n"));
    EXPECT_EQ(x.query_text(HTTP_QUERY_CONTENT_LENGTH), u"10000");

    DWORD number = 0, size = sizeof number;
    // HTTP_QUERY_FLAG_NUMBER turns the header text into a DWORD, so the size passed is that of
    // number.
    ASSERT_TRUE(HttpQueryInfoW(x.request, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &number, &size, nullptr));
    EXPECT_EQ(number, 10000u);
    ASSERT_TRUE(HttpQueryInfoW(x.request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &number, &size, nullptr));
    EXPECT_EQ(number, 200u);
}

TEST_F(Internet, SendsTheEscapedTargetTheHeadersAndTheBodyAsGiven)
{
    // The fragment after # must not reach the server, while the escapes in the query must arrive
    // unchanged and not decoded into a blank and a line break.
    Exchange x(server.port(), "/echo?x=%20%0D%0A#frag", 0, u"POST");
    // A length of -1 means that the text ends at its NUL. One call can add several headers,
    // separated by line ends.
    ASSERT_TRUE(HttpAddRequestHeadersW(x.request, u"X-One: 1\r\nX-Two: two\r\n", static_cast<DWORD>(-1),
        HTTP_ADDREQ_FLAG_ADD | HTTP_ADDREQ_FLAG_REPLACE));
    // With the replace flag the second value takes the place of the first, so X-One is sent once.
    ASSERT_TRUE(HttpAddRequestHeadersW(x.request, u"X-One: 2", static_cast<DWORD>(-1), HTTP_ADDREQ_FLAG_ADD | HTTP_ADDREQ_FLAG_REPLACE));
    // The length is given because the body has a NUL as its second byte; without it the string
    // would end after the a.
    std::string body("a\0b\r\n\xff", 6);
    ASSERT_TRUE(x.send(body));
    std::string echo;
    ASSERT_TRUE(x.read_body(echo));
    EXPECT_TRUE(echo.starts_with("POST /echo?x=%20%0D%0A HTTP/1.1\r\n")) << echo;
    EXPECT_NE(echo.find("\r\nUser-Agent: TestAgent/1.0\r\n"), std::string::npos);
    EXPECT_NE(echo.find("\r\nAccept: */*\r\n"), std::string::npos);
    EXPECT_NE(echo.find("\r\nX-One: 2\r\n"), std::string::npos);
    EXPECT_EQ(echo.find("X-One: 1"), std::string::npos);
    EXPECT_NE(echo.find("\r\nX-Two: two\r\n"), std::string::npos);
    // Nothing may be added that the caller did not ask for; the empty referrer given by Exchange
    // must not become an empty header.
    EXPECT_EQ(echo.find("Expect:"), std::string::npos);
    EXPECT_EQ(echo.find("Content-Type:"), std::string::npos);
    EXPECT_EQ(echo.find("Referer:"), std::string::npos);
    EXPECT_TRUE(echo.ends_with("\r\n\r\n" + body));
}

TEST_F(Internet, ErrorStatusStillDeliversItsResponse)
{
    Exchange x(server.port(), "/status/404");
    // An HTTP error status is still a complete response, so the send succeeds and the code is
    // found by a query.
    ASSERT_TRUE(x.send());
    DWORD code = 0, size = sizeof code;
    ASSERT_TRUE(HttpQueryInfoW(x.request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &code, &size, nullptr));
    EXPECT_EQ(code, 404u);
    std::string body;
    ASSERT_TRUE(x.read_body(body));
    EXPECT_EQ(body, "status 404");
}

TEST_F(Internet, ChunkedBodyWithoutLength)
{
    std::string file = pattern(30000);
    server.put_file("c.bin", file);
    Exchange x(server.port(), "/chunked/c.bin");
    ASSERT_TRUE(x.send());
    DWORD size = 0;
    // A chunked response announces no length, so the query has no header to return.
    EXPECT_FALSE(HttpQueryInfoW(x.request, HTTP_QUERY_CONTENT_LENGTH, nullptr, &size, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_HTTP_HEADER_NOT_FOUND));
    std::string body;
    ASSERT_TRUE(x.read_body(body));
    // The chunk sizes and separators are gone from what the reader gets.
    EXPECT_TRUE(body == file);
}

TEST_F(Internet, SilentServerEndsInTheTimeout)
{
    // Set before the request starts, so that its whole wait is measured on the manual clock.
    host::set_manual_clock(true);
    Exchange x(server.port(), "/silent");
    DWORD timeout = 5000;
    ASSERT_TRUE(InternetSetOption(x.request, INTERNET_OPTION_RECEIVE_TIMEOUT, &timeout, sizeof timeout));
    auto pending = std::async(std::launch::async, [&] {
        bool ok = x.send();
        // The last error is kept per thread, so it must be read on the thread that made the call.
        return std::make_pair(ok, GetLastError());
    });
    // The clock is not stepped until the request has arrived, so the time that runs out is the
    // wait for the answer.
    ASSERT_TRUE(server_has_request(0));
    auto [ok, error] = advance_until_done(pending);
    EXPECT_FALSE(ok);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_INTERNET_TIMEOUT));
}

TEST_F(Internet, StalledBodyDeliversWhatCameThenTimesOut)
{
    host::set_manual_clock(true);
    Exchange x(server.port(), "/stall-body");
    // The head of the response arrives, so the send succeeds; the stall shows only in the reads.
    ASSERT_TRUE(x.send());
    auto pending = std::async(std::launch::async, [&] {
        std::string body;
        bool ok = x.read_body(body);
        return std::make_tuple(ok, GetLastError(), body.size());
    });
    auto [ok, error, got] = advance_until_done(pending);
    EXPECT_FALSE(ok);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_INTERNET_TIMEOUT));
    // The bytes that came before the stall are delivered, and the timeout is reported by a later
    // call.
    EXPECT_EQ(got, 1000u);
}

TEST_F(Internet, ClosingTheHandleEndsABlockedCall)
{
    Exchange x(server.port(), "/silent");
    auto pending = std::async(std::launch::async, [&] {
        bool ok = x.send();
        return std::make_pair(ok, GetLastError());
    });
    // Makes sure that the send has gone out and is waiting before the handle is closed under it.
    ASSERT_TRUE(server_has_request(0));
    ASSERT_TRUE(InternetCloseHandle(x.request));
    auto [ok, error] = pending.get();
    // Already closed above, so the destructor must skip it.
    x.request = nullptr;
    EXPECT_FALSE(ok);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_INTERNET_OPERATION_CANCELLED));
}

TEST_F(Internet, HostileResponses)
{
    // One response and the outcome expected: with sent false the error is that of the send and no
    // body is read; otherwise error 0 means that the body ends normally.
    struct Case {
        const char* name;
        std::string response;
        bool sent;
        DWORD error; // of the send, or of the read that fails
        std::string body;
    };
    // An unusable length or status line fails the send. A length too large to represent is ignored
    // and the body runs to the end of the connection, while a body shorter than its length, 5
    // bytes of 10, is delivered and then reported as aborted.
    const std::vector<Case> cases = {
        { "negative", "HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\nhello", false, ERROR_HTTP_INVALID_SERVER_RESPONSE, "" },
        { "huge", "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999999\r\n\r\nhello", true, 0, "hello" },
        { "short", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhello", true, ERROR_INTERNET_CONNECTION_ABORTED, "hello" },
        { "no status line", "HELLO\r\n\r\nhello", false, ERROR_HTTP_INVALID_SERVER_RESPONSE, "" },
        { "no head end", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n", false, ERROR_INTERNET_CONNECTION_ABORTED, "" },
        { "nothing", "", false, ERROR_INTERNET_CONNECTION_ABORTED, "" },
    };
    for (const auto& c : cases) {
        server.put_file("hostile", c.response);
        Exchange x(server.port(), "/raw/hostile");
        bool sent = x.send();
        // Saved at once, before other calls can change the last error.
        DWORD error = GetLastError();
        ASSERT_EQ(sent, c.sent) << c.name;
        if (!sent) {
            EXPECT_EQ(error, c.error) << c.name;
            continue;
        }
        // The comparison needs a std::string; two char pointers would be compared by address.
        if (c.name == std::string("huge")) {
            DWORD number = 0, size = sizeof number;
            // The header is there, but its number is beyond the 4294967295 that a DWORD can hold.
            EXPECT_FALSE(HttpQueryInfoW(x.request, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &number, &size, nullptr));
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_HTTP_INVALID_HEADER));
        }
        std::string body;
        bool read = x.read_body(body);
        EXPECT_EQ(read, c.error == 0) << c.name;
        if (!read) {
            EXPECT_EQ(GetLastError(), c.error) << c.name;
        }
        // Compared after a failed read too, since the bytes that arrived before the error count.
        EXPECT_EQ(body, c.body) << c.name;
    }
}

TEST_F(Internet, EndlessHeadersAreRefused)
{
    Exchange x(server.port(), "/endless-headers");
    // The send has to give up by itself: the head never ends, so no later step would stop it.
    EXPECT_FALSE(x.send());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_HTTP_INVALID_SERVER_RESPONSE));
}

TEST_F(Internet, SecureRequestSpeaksTlsOrNothing)
{
    Exchange x(server.port(), "/file/none", INTERNET_FLAG_SECURE);
    // The server does not complete a TLS handshake, so the request must fail and not fall back to
    // plain HTTP.
    EXPECT_FALSE(x.send());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INTERNET_SECURE_FAILURE));
    std::string seen = server.received(0);
    // Must come before the first byte is looked at.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0], '\x16'); // a TLS handshake record
    EXPECT_EQ(seen.find("GET"), std::string::npos);
}

// A socket bound to a free port of 127.0.0.1 (-1 when none could be had).
int bound_loopback_socket(int& port)
{
    // On success the caller owns the socket and must close it; the socket does not listen yet.
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    // The order counts: bind needs a valid socket, and the port chosen by the system is known only
    // after bind.
    if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0
        || getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        if (s >= 0)
            close(s);
        return -1;
    }
    port = ntohs(a.sin_port);
    return s;
}

TEST_F(Internet, NobodyListening)
{
    int port = 0;
    int s = bound_loopback_socket(port);
    ASSERT_GE(s, 0);
    close(s); // the port is free now, and nothing listens there
    Exchange x(port, "/");
    EXPECT_FALSE(x.send());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INTERNET_CANNOT_CONNECT));
}

// Ends the process (status 0) while an exchange waits for a server that never
// answers and a worker, done with an exchange that failed, waits for the next.
[[noreturn]] void end_while_an_exchange_waits()
{
    // Runs in a child process, where the exit status is the only report: 2, 3 and 4 tell which
    // step of the preparation failed.
    int closed_port = 0;
    close(bound_loopback_socket(closed_port));
    {
        // The inner block closes this failed exchange before the waiting one starts.
        Exchange refused(closed_port, "/");
        if (refused.send())
            std::exit(2);
    }
    // Listening but never answering: the request goes in and nothing comes back.
    int port = 0;
    int listener = bound_loopback_socket(port);
    // Without an accept the system still completes the connection, so the client gets as far as
    // waiting for an answer.
    if (listener < 0 || listen(listener, 4) != 0)
        std::exit(3);
    // Never deleted: the detached thread uses it to the end, and closing its handles would end the
    // wait that the test is about.
    auto* waiting = new Exchange(port, "/");
    std::thread([waiting] { waiting->send(); }).detach();
    pollfd connected { listener, POLLIN, 0 };
    // A listening socket becomes readable when a connection is ready to be accepted, which shows
    // that the thread has reached the server. Waits at most 60 seconds.
    if (poll(&connected, 1, 60000) != 1)
        std::exit(4);
    // std::exit runs the destructors of static objects, and these must cope with the waiting
    // exchange; _exit would skip them.
    std::exit(0);
}

// Neither holds up the end of the process or upsets it.
TEST(InternetEnd, TheProcessEndsWhileAnExchangeWaitsAndAWorkerIsKept)
{
    EXPECT_EXIT(end_while_an_exchange_waits(), ::testing::ExitedWithCode(0), "");
}

TEST_F(Internet, RefusesWhatCouldSplitTheRequest)
{
    Exchange x(server.port(), "/echo");
    // A blank, a line break that would start a header of its own, a character outside ASCII and a
    // target without its leading slash.
    for (const char16_t* target : { u"/a b", u"/a\r\nX-Evil: 1", u"/\u00fc", u"relative" }) {
        EXPECT_EQ(HttpOpenRequestW(x.connection, u"GET", target, nullptr, nullptr, nullptr, 0, 0), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INTERNET_INVALID_URL));
    }
    // A blank in the verb would move the rest of the request line by one field.
    EXPECT_EQ(HttpOpenRequestW(x.connection, u"GE T", u"/", nullptr, nullptr, nullptr, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // No colon, a control character in the value and a blank in the name.
    for (const char16_t* header : { u"NoColon", u"X-A: b\x01", u"Bad Name: v" }) {
        EXPECT_FALSE(HttpAddRequestHeadersW(x.request, header, static_cast<DWORD>(-1), HTTP_ADDREQ_FLAG_ADD));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
    // A host name with a path in it is refused when the connection is made, before any request
    // exists.
    EXPECT_EQ(InternetConnectW(x.root, u"evil.host/x", 80, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0), nullptr);
}

TEST_F(Internet, HandleMisuse)
{
    // Compared after the inner block, when Exchange has closed its three handles; the refused
    // calls may not leave any behind.
    size_t before = platform::open_handle_count();
    {
        Exchange x(server.port(), "/status/200");
        EXPECT_FALSE(InternetCloseHandle(reinterpret_cast<HINTERNET>(0x7)));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
        // A session handle where a connection is needed: the handle is valid but of the wrong
        // type.
        EXPECT_EQ(HttpOpenRequestW(x.root, u"GET", u"/", nullptr, nullptr, nullptr, 0, 0), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INTERNET_INCORRECT_HANDLE_TYPE));
        DWORD size = 0;
        // Nothing has been sent yet, so there are no response headers to ask for.
        EXPECT_FALSE(HttpQueryInfoW(x.request, HTTP_QUERY_RAW_HEADERS, nullptr, &size, nullptr));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INTERNET_INCORRECT_HANDLE_STATE));
        DWORD zero = 0, big = 1000;
        // A timeout of 0 is refused as a value, and not taken as no limit.
        EXPECT_FALSE(InternetSetOption(x.root, INTERNET_OPTION_CONNECT_TIMEOUT, &zero, sizeof zero));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
        // The value is an ordinary one here, so the refusal is due to the option number.
        EXPECT_FALSE(InternetSetOption(x.root, 9999, &big, sizeof big));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INTERNET_INVALID_OPTION));
        ASSERT_TRUE(x.send());
        // A request handle is good for one send.
        EXPECT_FALSE(x.send());
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INTERNET_INCORRECT_HANDLE_STATE));
    }
    EXPECT_EQ(platform::open_handle_count(), before);
}

}
