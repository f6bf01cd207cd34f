// An HTTP response from a server of our own on the loopback interface: the
// input is sent, as it stands, to every request. First through the internet
// interface (status, each query of the head, the body read to its end), then
// through the HTTP request of the user-interface thread, which parses the
// head's lines, the content length and range. An answer plain enough to have
// one reading must come through the interface with that status and body.
#include "base/Application.h"
#include "base/HTTPRequest.h"
#include "platform/fuzzkit/FuzzKit.h"
#include "platform/fuzzkit/LoopbackServer.h"
#include "platform/fuzzkit/PlainHttp.h"
#include "platform/net/internet.h"
#include "platform/user/messages.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Asks twice, as callers of this interface do: the first buffer of 4 units holds "200" with its
// NUL but little more, so longer values fail and report the bytes they need.
void query(HINTERNET request, DWORD level)
{
    std::vector<char16_t> buffer(4);
    DWORD length = static_cast<DWORD>(buffer.size() * sizeof(char16_t));
    if (HttpQueryInfoW(request, level, buffer.data(), &length, nullptr) || length == 0)
        return;
    // length counts bytes, not units: 10 bytes give 5 units, and one more is added as room to
    // spare.
    buffer.assign(length / sizeof(char16_t) + 1, 0);
    length = static_cast<DWORD>(buffer.size() * sizeof(char16_t));
    HttpQueryInfoW(request, level, buffer.data(), &length, nullptr);
}

// Aborts instead of returning, as the fuzzer records a crash, with the input that led to it, as a
// finding.
[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "HTTP: %s\n", what);
    std::abort();
}

void through_interface(const std::u16string& host, INTERNET_PORT port, const fuzzkit::PlainAnswer& expected)
{
    HINTERNET session = InternetOpenW(u"Fuzz/1.0", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    HINTERNET connection = InternetConnectW(session, host.c_str(), port, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
    HINTERNET request = HttpOpenRequestW(connection, u"GET", u"/data", nullptr, nullptr, nullptr, 0, 0);
    // In milliseconds; it bounds the wait when the answer promises more bytes than it brings.
    DWORD timeout = 5000;
    InternetSetOptionW(request, INTERNET_OPTION_RECEIVE_TIMEOUT, &timeout, sizeof timeout);
    // The handles above are not checked one by one; a null request counts as not sent.
    bool sent = request && HttpSendRequestW(request, nullptr, 0, nullptr, 0);
    if (sent) {
        DWORD status = 0;
        DWORD length = sizeof status;
        bool has_status = HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &length, nullptr);
        // The numeric content length is asked for only to run its parsing. The result is not
        // looked at, since an answer may lack the field or hold no number there.
        DWORD number = 0;
        length = sizeof number;
        HttpQueryInfoW(request, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &number, &length, nullptr);
        for (DWORD level : { HTTP_QUERY_STATUS_CODE, HTTP_QUERY_CONTENT_LENGTH, HTTP_QUERY_RAW_HEADERS, HTTP_QUERY_RAW_HEADERS_CRLF })
            query(request, level);
        char chunk[1000];
        DWORD read = 0;
        std::string body;
        bool ended = false;
        // A successful read of 0 bytes is the body's end and leaves ended true; a failed read
        // leaves it false. The check below needs the difference, as the bytes before a failure
        // could equal the expected body.
        while ((ended = InternetReadFile(request, chunk, sizeof chunk, &read)) && read > 0)
            body.append(chunk, read);
        if (expected.plain && (!has_status || status != 200))
            fail("a plain answer's status is not 200");
        if (expected.plain && (!ended || body != expected.body))
            fail("a plain answer's body is read otherwise");
    } else if (expected.plain) {
        fail("a plain answer is not received");
    }
    // Closed in the reverse order of opening, each handle before the one it was made from.
    InternetCloseHandle(request);
    InternetCloseHandle(connection);
    InternetCloseHandle(session);
}

// Collects the outcome of one request. Both on_finished and on_body set ended, so the waiting loop
// stops with or without a body, and has_body tells an empty body from none at all.
class Listener : public network::HTTPRequest::Listener {
public:
    void on_progress(network::HTTPRequest&, double, const std::u16string&) override { }
    void on_finished(network::HTTPRequest&) override { ended = true; }
    void on_body(network::HTTPRequest&, const liba::SharedBuffer& data) override
    {
        ended = true;
        body.assign(reinterpret_cast<const char*>(data.data()), static_cast<size_t>(data.size()));
        has_body = true;
    }
    // The input decides the answer through the range it states: first = 1 returns true, first = 0
    // returns false, so both results can occur.
    bool on_content_range(network::HTTPRequest&, int first, int last, int total) override { return (first & 1) != 0; }
    bool ended { false };
    bool has_body { false };
    std::string body;
};

void through_request(const std::u16string& url, const fuzzkit::PlainAnswer& expected)
{
    // Made at the first input and kept for all later ones; it is never deleted.
    static os::Application* application = new os::Application(nullptr, u"Fuzz");
    (void)application;
    // Declared outside the block, so that it outlives the request that refers to it.
    Listener listener;
    {
        network::HTTPRequest request(url, u"GET", listener, u"Fuzz/1.0");
        // Asks for a range, though the server's answer does not depend on it; an input may thus
        // answer with a content range or without one.
        request.add_header(u"Range: bytes=0-99");
        request.send(liba::SharedBuffer());
        auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The callbacks run while messages are pumped on this thread, so the loop must keep
        // pumping for ended to change. The deadline turns a request that never ends into an abort.
        while (!listener.ended) {
            if (std::chrono::steady_clock::now() > give_up) {
                std::fprintf(stderr, "HTTP request: no end within 20 seconds\n");
                std::abort();
            }
            // Woken by the worker's next message rather than by a poll's period.
            if (fuzzkit::pump() == 0)
                MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        }
    }
    // The request is destroyed by now; messages still queued are dispatched here rather than
    // during the next input.
    fuzzkit::pump();
    // A plain answer must arrive through on_body even when its body is empty: on_finished alone
    // leaves has_body false and fails here.
    if (expected.plain && (!listener.has_body || listener.body != expected.body))
        fail("a plain answer's body reaches the request otherwise");
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzkit::set_up();
    fuzzkit::LoopbackServer& s = fuzzkit::LoopbackServer::instance();
    // The answer has to be in place before either client connects, as both are served from it. The
    // same bytes are then read on their own to learn what a plain answer should yield.
    s.set_answer(data, size);
    const fuzzkit::PlainAnswer plain = fuzzkit::read_plainly(std::string(reinterpret_cast<const char*>(data), size));
    through_interface(u"127.0.0.1", static_cast<INTERNET_PORT>(s.port()), plain);
    through_request(u"http://" + s.host() + u"/data", plain);
    return 0;
}
