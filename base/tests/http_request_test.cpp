/*
 * Runs HTTPRequest against a loopback server and compares the listener calls it makes, in order,
 * with a written-out list. Each test prepares the server, the recorder's answers and, where
 * needed, the connection answer or a manual clock before send, since the calls start with send
 * itself. The fixture then pumps the user-interface side until the recorder has seen one of the
 * two ending calls. Recorder and connection answer keep their state between requests, so loops
 * replace the recorder and the fixture restores the answer afterwards.
 */
#include "base/HTTPRequest.h"
#include "base/Application.h"
#include "platform/core/wtext.h"
#include "platform/host/Clock.h"
#include "platform/net/connmgr.h"
#include "platform/testkit/HostFiles.h"
#include "platform/testkit/LoopbackServer.h"
#include "platform/testkit/TestClock.h"
#include "platform/testkit/ui.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using network::HTTPRequest;
using platform::from_host_utf8;
using platform::to_host_utf8;

// Builds repeatable bytes from a 32-bit linear congruential generator with a fixed start, so a
// lost or misplaced chunk shows up as a mismatch. The first step gives 1873839200, and shifting
// that right by 23 gives 223, so the first byte is 0xDF.
std::string pattern(size_t n)
{
    std::string s(n, '\0');
    std::uint32_t x = 99;
    for (auto& c : s) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 23);
    }
    return s;
}

std::string text_of(const liba::SharedBuffer& b) { return std::string(reinterpret_cast<const char*>(b.data()), static_cast<size_t>(b.size())); }

// Writes down what the request tells it, one line per call.
class Recorder : public HTTPRequest::Listener {
public:
    void on_progress(HTTPRequest&, double fraction, const std::u16string& status) override
    {
        char line[64];
        std::snprintf(line, sizeof line, "progress %.4f ", fraction);
        add(line + to_host_utf8(status));
        fractions.push_back(fraction);
    }
    // The ending call without a body, seen here after failures. Like on_body it sets ended, the
    // flag run_until_ended waits for.
    void on_finished(HTTPRequest&) override
    {
        add("finished");
        ended = true;
    }
    void on_body(HTTPRequest&, const liba::SharedBuffer& b) override
    {
        add("body " + std::to_string(b.size()));
        body = text_of(b);
        ended = true;
    }
    // Keeps the bytes in taken whatever it answers. With true the request leaves them to the
    // listener and its final body is empty; with false the final body holds them all.
    bool on_chunk(HTTPRequest&, const liba::SharedBuffer& chunk) override
    {
        add("chunk " + std::to_string(chunk.size()));
        taken += text_of(chunk);
        return take_chunks;
    }
    void on_header(HTTPRequest&, const std::u16string& name, const std::u16string& value) override
    {
        add("header " + to_host_utf8(name) + "=" + to_host_utf8(value));
    }
    void on_content_length(HTTPRequest&, int length) override { add("length " + std::to_string(length)); }
    // The answer picks the scale for progress: true measures the piece alone, false places it
    // within the total.
    bool on_content_range(HTTPRequest&, int first, int last, int total) override
    {
        add("range " + std::to_string(first) + " " + std::to_string(last) + " " + std::to_string(total));
        return range_is_piece;
    }

    void add(const std::string& line)
    {
        // Stored before the hook runs, so a hook that destroys the request still finds its own
        // line as the last event.
        events.push_back(line);
        if (after_event)
            after_event(line);
    }

    std::vector<std::string> events;
    std::vector<double> fractions;
    std::string body;
    std::string taken;
    bool ended { false };
    bool take_chunks { false };
    bool range_is_piece { false };
    std::function<void(const std::string&)> after_event;
};

// Members are destroyed in reverse order, recorder first and app last. A request made in a test
// body goes before all of them, so its listener and server outlive it.
class HttpRequest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.running()); }
    // Runs work still queued, then puts back the connection answer, which is set through a free
    // function and would otherwise carry over into the next test. GoogleTest calls this even when
    // the body stopped at an assertion.
    void TearDown() override
    {
        testkit::pump();
        platform::set_connection_answer(platform::ConnectionAnswer::connect);
    }

    std::unique_ptr<HTTPRequest> make(const std::string& url, const char16_t* verb = u"GET")
    {
        return std::make_unique<HTTPRequest>(from_host_utf8(url), verb, recorder, u"Sarvello/1.0");
    }
    // Runs the user-interface side until the request has ended (real time is capped);
    // with the manual clock on, time moves up to a second per idle pass, once the
    // request's threads wait.
    bool run_until_ended()
    {
        // Measured on the real steady clock, not the manual one, so stepping time forward can't
        // use up the 30 seconds.
        auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!recorder.ended && std::chrono::steady_clock::now() < give_up) {
            if (testkit::pump() > 0)
                continue;
            if (host::clock_is_manual())
                testkit::step_until([&] { return testkit::pump() > 0 || recorder.ended; }, host::kEveryWaiter, 1000);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return recorder.ended;
    }
    // The events without the header lines of the server's own.
    std::vector<std::string> without_headers() const
    {
        std::vector<std::string> out;
        for (const auto& e : recorder.events)
            if (!e.starts_with("header "))
                out.push_back(e);
        return out;
    }

    // Brings the scheduler that the request hands its steps through.
    os::Application app { nullptr, u"HttpTest" };
    testkit::LoopbackServer server;
    Recorder recorder;
};

TEST_F(HttpRequest, BodyInChunksWithProgress)
{
    std::string file = pattern(10000);
    server.put_file("ten.bin", file);
    auto request = make(server.url("/file/ten.bin"));
    ASSERT_TRUE(request->send(liba::SharedBuffer()));
    ASSERT_TRUE(run_until_ended());
    // The empty chunk comes before the data. 8192 bytes out of 10000 give 0.8192, the remaining
    // 1808 complete it, and the closing success line repeats 1.0000 before the body.
    EXPECT_EQ(without_headers(), (std::vector<std::string> {
        "progress 0.0000 ServerBusy", "length 10000",
        "chunk 0", "progress 0.0000 ServerBusy",
        "chunk 8192", "progress 0.8192 ServerBusy",
        "chunk 1808", "progress 1.0000 ServerBusy",
        "progress 1.0000 ServerSuccess", "body 10000" }));
    EXPECT_TRUE(recorder.body == file);
    int code = -1;
    EXPECT_TRUE(testkit::run_program("curl -s '" + server.url("/file/ten.bin") + "'", "", &code) == recorder.body);
    EXPECT_EQ(code, 0);
}

TEST_F(HttpRequest, TakenChunksLeaveAnEmptyBody)
{
    std::string file = pattern(20000);
    server.put_file("f.bin", file);
    recorder.take_chunks = true;
    auto request = make(server.url("/file/f.bin"));
    ASSERT_TRUE(request->send(liba::SharedBuffer()));
    ASSERT_TRUE(run_until_ended());
    EXPECT_EQ(recorder.events.back(), "body 0");
    EXPECT_TRUE(recorder.taken == file);

    // A request is sent once: a second send only reports the failure.
    recorder.events.clear();
    // The refusal is reported before send returns: the events are compared without pumping in
    // between.
    EXPECT_FALSE(request->send(liba::SharedBuffer()));
    EXPECT_EQ(recorder.events, (std::vector<std::string> { "progress 0.0000 ServerBusy", "progress 1.0000 ServerSendFailed", "finished" }));
}

TEST_F(HttpRequest, ChunkedResponse)
{
    std::string file = pattern(50000);
    server.put_file("c.bin", file);
    auto request = make(server.url("/chunked/c.bin"));
    ASSERT_TRUE(request->send(liba::SharedBuffer()));
    ASSERT_TRUE(run_until_ended());
    EXPECT_EQ(recorder.events.back(), "body 50000");
    EXPECT_TRUE(recorder.body == file);
    // Without a length there is no progress between the first and the last.
    EXPECT_EQ(recorder.fractions, (std::vector<double> { 0.0, 1.0 }));
}

// The headers of the error response reach the listener, but its 10-byte content doesn't: no chunk
// or body line appears, and the request ends with finished.
TEST_F(HttpRequest, NotFoundReportsItsHeadersThenFails)
{
    auto request = make(server.url("/status/404"));
    ASSERT_TRUE(request->send(liba::SharedBuffer()));
    ASSERT_TRUE(run_until_ended());
    EXPECT_EQ(recorder.events, (std::vector<std::string> {
        "progress 0.0000 ServerBusy", "length 10", "header connection=close", "header content-type=text/plain",
        "progress 1.0000 ServerBusy", "finished" }));
}

TEST_F(HttpRequest, HeaderLinesAndContentRange)
{
    // The server sends this text as the entire response, status line included. X-Tight has no
    // blank after its colon and yields no header line in the lists below. The content length
    // arrives as a plain header, after the range, instead of a length line.
    const std::string head = "HTTP/1.1 206 Partial\r\nContent-Type: text/plain\r\nX-Tight:no-blank\r\n"
                             "Content-Range: bytes 100-199/1000\r\nContent-Length: 100\r\nConnection: close\r\n\r\n";
    server.put_file("range", head + std::string(100, 'r'));
    for (bool piece : { false, true }) {
        recorder = Recorder();
        recorder.range_is_piece = piece;
        auto request = make(server.url("/raw/range"));
        ASSERT_TRUE(request->send(liba::SharedBuffer()));
        ASSERT_TRUE(run_until_ended());
        std::vector<std::string> expected = { "progress 0.0000 ServerBusy", "header content-type=text/plain",
            "range 100 199 1000", "header content-length=100", "header connection=close", "chunk 0" };
        // As a piece, the 100 bytes run from 0 to 1. Otherwise they're set against the total of
        // 1000: the start at byte 100 gives 0.1, and the end after 200 bytes gives 0.2.
        if (piece) {
            expected.insert(expected.end(), { "progress 0.0000 ServerBusy", "chunk 100", "progress 1.0000 ServerBusy" });
        } else {
            expected.insert(expected.end(), { "progress 0.1000 ServerBusy", "chunk 100", "progress 0.2000 ServerBusy" });
        }
        expected.insert(expected.end(), { "progress 1.0000 ServerSuccess", "body 100" });
        EXPECT_EQ(recorder.events, expected) << piece;
    }
}

TEST_F(HttpRequest, UrlThatCannotBeCanonicalised)
{
    auto request = make("http://bad host/");
    EXPECT_FALSE(request->send(liba::SharedBuffer()));
    EXPECT_EQ(recorder.events, (std::vector<std::string> { "progress 0.0000 ServerBusy", "progress 1.0000 ServerSendFailed", "finished" }));
}

// The echo returns the request as received, so the body shows what went over the wire. The escaped
// line break must stay %0D%0A, since decoding it would begin a new header line, while the bare
// blank in the query has to become %20.
TEST_F(HttpRequest, TheRequestLineKeepsTheEscapes)
{
    auto request = make(server.url("/echo?x=a%0D%0AX-Evil:%201&y=a b"), u"POST");
    request->add_header(u"X-Token: abc\r\n");
    std::string sent = "payload\r\n";
    ASSERT_TRUE(request->send(liba::SharedBuffer(static_cast<int>(sent.size()), sent.data())));
    ASSERT_TRUE(run_until_ended());
    const std::string& echo = recorder.body;
    EXPECT_TRUE(echo.starts_with("POST /echo?x=a%0D%0AX-Evil:%201&y=a%20b HTTP/1.1\r\n")) << echo;
    // Searched for together with a line break, because the text X-Evil itself does belong in the
    // request line.
    EXPECT_EQ(echo.find("\r\nX-Evil"), std::string::npos);
    EXPECT_NE(echo.find("\r\nUser-Agent: Sarvello/1.0\r\n"), std::string::npos);
    EXPECT_NE(echo.find("\r\nAccept: */*\r\n"), std::string::npos);
    EXPECT_NE(echo.find("\r\nX-Token: abc\r\n"), std::string::npos);
    EXPECT_TRUE(echo.ends_with("\r\n\r\n" + sent));
}

TEST_F(HttpRequest, HttpsIsNeverSentAsPlainText)
{
    std::string url = server.url("/file/x");
    url.replace(0, 4, "https");
    auto request = make(url);
    ASSERT_TRUE(request->send(liba::SharedBuffer()));
    ASSERT_TRUE(run_until_ended());
    EXPECT_EQ(recorder.events.back(), "finished");
    std::string seen = server.received(0);
    ASSERT_FALSE(seen.empty());
    // 0x16 opens a TLS handshake record, so the client began with a handshake and not with a
    // request line.
    EXPECT_EQ(seen[0], '\x16');
    EXPECT_EQ(seen.find("GET"), std::string::npos);
}

TEST_F(HttpRequest, SilentServerEndsWithTheTimeout)
{
    // Declared before the request so that it's destroyed after it. While it exists,
    // run_until_ended steps time instead of sleeping, and the timeout comes without the real wait.
    testkit::TestClock clock;
    auto request = make(server.url("/silent"));
    ASSERT_TRUE(request->send(liba::SharedBuffer()));
    ASSERT_TRUE(run_until_ended());
    EXPECT_EQ(recorder.events, (std::vector<std::string> { "progress 0.0000 ServerBusy", "progress 1.0000 ServerSendFailed", "finished" }));
}

TEST_F(HttpRequest, StalledBodyEndsWithTheTimeout)
{
    testkit::TestClock clock;
    auto request = make(server.url("/stall-body"));
    ASSERT_TRUE(request->send(liba::SharedBuffer()));
    ASSERT_TRUE(run_until_ended());
    EXPECT_EQ(recorder.events.back(), "finished");
    EXPECT_EQ(recorder.events[recorder.events.size() - 2], "progress 1.0000 ServerSendFailed");
}

TEST_F(HttpRequest, ConnectionThatNeverComesTimesOut)
{
    testkit::TestClock clock;
    platform::set_connection_answer(platform::ConnectionAnswer::never_settle);
    auto request = make(server.url("/status/200"));
    ASSERT_TRUE(request->send(liba::SharedBuffer()));
    ASSERT_TRUE(run_until_ended());
    EXPECT_EQ(recorder.events, (std::vector<std::string> { "progress 0.0000 ServerBusy", "progress 1.0000 ServerSendFailed", "finished" }));
}

TEST_F(HttpRequest, ConnectionManagerAnswers)
{
    struct Case {
        platform::ConnectionAnswer answer;
        DWORD status;
    };
    for (auto c : { Case { platform::ConnectionAnswer::fail, 0 },
             Case { platform::ConnectionAnswer::report_status, CONNMGR_STATUS_DISCONNECTED },
             Case { platform::ConnectionAnswer::report_status, CONNMGR_STATUS_NOPATHTODESTINATION } }) {
        recorder = Recorder();
        platform::set_connection_answer(c.answer, c.status);
        auto request = make(server.url("/status/200"));
        ASSERT_TRUE(request->send(liba::SharedBuffer()));
        ASSERT_TRUE(run_until_ended());
        EXPECT_EQ(recorder.events, (std::vector<std::string> { "progress 0.0000 ServerBusy", "progress 1.0000 ServerSendFailed", "finished" }));
    }
    // By now each request of the loop is destroyed, so a count above zero would mean a connection
    // that was not released.
    EXPECT_EQ(platform::open_connection_count(), 0u);
}

TEST_F(HttpRequest, DestroyedWhileConnecting)
{
    testkit::TestClock clock; // no time passes: only the destruction can end the wait
    platform::set_connection_answer(platform::ConnectionAnswer::never_settle);
    auto request = make(server.url("/status/200"));
    ASSERT_TRUE(request->send(liba::SharedBuffer()));
    // Real time for the request's threads to reach the wait; the manual clock doesn't move during
    // it.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    testkit::pump();
    request.reset();
    // Destruction makes no ending call: the first busy line stays the only event.
    EXPECT_EQ(recorder.events, (std::vector<std::string> { "progress 0.0000 ServerBusy" }));
    EXPECT_EQ(platform::open_connection_count(), 0u);
}

TEST_F(HttpRequest, DestroyedWhileTheServerIsSilent)
{
    auto request = make(server.url("/silent"));
    ASSERT_TRUE(request->send(liba::SharedBuffer()));
    // Waits until the whole request head has arrived, so the destruction falls into the wait for
    // an answer. The loop runs at most 2000 passes with 2 ms of sleep each, about 4 seconds.
    for (int i = 0; i < 2000 && server.received(0).find("\r\n\r\n") == std::string::npos; ++i) {
        testkit::pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    request.reset();
    EXPECT_EQ(recorder.events, (std::vector<std::string> { "progress 0.0000 ServerBusy" }));
}

TEST_F(HttpRequest, ListenerMayDestroyTheRequestFromAnyCall)
{
    server.put_file("ten.bin", pattern(10000));
    for (std::string when : { "length 10000", "chunk 0", "chunk 8192", "progress 0.8192 ServerBusy", "progress 1.0000 ServerSuccess" }) {
        // Also drops the previous round's hook, whose references to request and when are no longer
        // valid.
        recorder = Recorder();
        std::unique_ptr<HTTPRequest> request = make(server.url("/file/ten.bin"));
        recorder.after_event = [&](const std::string& line) {
            if (line == when) {
                request.reset();
                // No ending call comes from a destroyed request, so the hook itself has to end the
                // waiting loop.
                recorder.ended = true;
            }
        };
        ASSERT_TRUE(request->send(liba::SharedBuffer()));
        ASSERT_TRUE(run_until_ended());
        EXPECT_EQ(recorder.events.back(), when);
        EXPECT_EQ(request, nullptr);
    }
}

TEST_F(HttpRequest, HostileServers)
{
    struct Case {
        const char* name;
        std::string response;
        const char* last_two[2];
    };
    // A length too big for 64 bits still delivers the five bytes, whereas 4294967296, which is
    // 2^32 and would become 0 in 32 bits, fails like the negative one. Contradictory ranges don't
    // stop the body. Without a reason phrase the 200 ends like the 404 above, with ServerBusy and
    // finished.
    const std::vector<Case> cases = {
        { "huge length", "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\nhello", { "progress 1.0000 ServerSuccess", "body 5" } },
        { "length past 31 bits", "HTTP/1.1 200 OK\r\nContent-Length: 4294967296\r\nConnection: close\r\n\r\nhello", { "progress 1.0000 ServerSendFailed", "finished" } },
        { "negative length", "HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\nhello", { "progress 1.0000 ServerSendFailed", "finished" } },
        { "range backwards", "HTTP/1.1 206 OK\r\nContent-Range: bytes 500-100/1000\r\nContent-Length: 5\r\n\r\nhello", { "progress 1.0000 ServerSuccess", "body 5" } },
        { "range past total", "HTTP/1.1 206 OK\r\nContent-Range: bytes 0-9/5\r\nContent-Length: 5\r\n\r\nhello", { "progress 1.0000 ServerSuccess", "body 5" } },
        { "range huge", "HTTP/1.1 206 OK\r\nContent-Range: bytes 0-2147483647/99999999999\r\nContent-Length: 5\r\n\r\nhello", { "progress 1.0000 ServerSuccess", "body 5" } },
        { "range smaller than body", "HTTP/1.1 206 OK\r\nContent-Range: bytes 0-1/10\r\nContent-Length: 5\r\n\r\nhello", { "progress 1.0000 ServerSuccess", "body 5" } },
        { "no reason phrase", "HTTP/1.1 200\r\nContent-Length: 5\r\n\r\nhello", { "progress 1.0000 ServerBusy", "finished" } },
    };
    for (const auto& c : cases) {
        recorder = Recorder();
        recorder.range_is_piece = true;
        server.put_file("hostile", c.response);
        auto request = make(server.url("/raw/hostile"));
        ASSERT_TRUE(request->send(liba::SharedBuffer()));
        ASSERT_TRUE(run_until_ended()) << c.name;
        ASSERT_GE(recorder.events.size(), 2u);
        EXPECT_EQ(recorder.events[recorder.events.size() - 2], c.last_two[0]) << c.name;
        EXPECT_EQ(recorder.events.back(), c.last_two[1]) << c.name;
        // Progress has to lie within 0 to 1 whatever the lengths and ranges claim. A NaN fails as
        // well, since both comparisons are false for it.
        for (double f : recorder.fractions)
            EXPECT_TRUE(f >= 0.0 && f <= 1.0) << c.name << " " << f;
    }
    recorder = Recorder();
    auto endless = make(server.url("/endless-headers"));
    ASSERT_TRUE(endless->send(liba::SharedBuffer()));
    ASSERT_TRUE(run_until_ended());
    EXPECT_EQ(recorder.events.back(), "finished");
}

}
