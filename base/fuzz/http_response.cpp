// An HTTP response from a server of our own on the loopback interface: the
// input is sent, as it stands, to every request. First through the internet
// interface (status, each query of the head, the body read to its end), then
// through the HTTP request of the user-interface thread, which parses the
// head's lines, the content length and range.
#include "base/Application.h"
#include "base/HTTPRequest.h"
#include "platform/fuzzkit/FuzzKit.h"
#include "platform/net/internet.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Answers each connection with the current response once its request's head is in, then closes it.
class Server {
public:
    Server()
    {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
            || listen(m_listener, 16) != 0 || getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            std::abort();
        m_port = ntohs(address.sin_port);
        std::thread([this] { serve(); }).detach();
    }

    int port() const { return m_port; }
    void set_response(const std::uint8_t* data, std::size_t size)
    {
        std::lock_guard hold(m_lock);
        m_response.assign(reinterpret_cast<const char*>(data), size);
    }

private:
    void serve()
    {
        for (;;) {
            int connection = accept(m_listener, nullptr, nullptr);
            if (connection < 0)
                continue;
            answer(connection);
            close(connection);
        }
    }

    // Waits at most this long for the peer at each step.
    static bool readable(int connection) { pollfd p { connection, POLLIN, 0 }; return poll(&p, 1, 2000) > 0; }

    void answer(int connection)
    {
        std::string request;
        char chunk[4096];
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536 && readable(connection)) {
            ssize_t n = recv(connection, chunk, sizeof chunk, 0);
            if (n <= 0)
                return;
            request.append(chunk, static_cast<std::size_t>(n));
        }
        std::string response;
        {
            std::lock_guard hold(m_lock);
            response = m_response;
        }
        for (std::size_t at = 0; at < response.size();) {
            ssize_t n = send(connection, response.data() + at, response.size() - at, MSG_NOSIGNAL);
            if (n <= 0)
                return;
            at += static_cast<std::size_t>(n);
        }
        // Half-closed, and drained until the client closes, so that no reset overtakes the response.
        shutdown(connection, SHUT_WR);
        while (readable(connection) && recv(connection, chunk, sizeof chunk, 0) > 0) {
        }
    }

    int m_listener { -1 };
    int m_port { 0 };
    std::mutex m_lock;
    std::string m_response;
};

Server& server()
{
    static Server* s = new Server;
    return *s;
}

void query(HINTERNET request, DWORD level)
{
    std::vector<char16_t> buffer(4);
    DWORD length = static_cast<DWORD>(buffer.size() * sizeof(char16_t));
    if (HttpQueryInfoW(request, level, buffer.data(), &length, nullptr) || length == 0)
        return;
    buffer.assign(length / sizeof(char16_t) + 1, 0);
    length = static_cast<DWORD>(buffer.size() * sizeof(char16_t));
    HttpQueryInfoW(request, level, buffer.data(), &length, nullptr);
}

void through_interface(const std::u16string& host, INTERNET_PORT port)
{
    HINTERNET session = InternetOpenW(u"Fuzz/1.0", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    HINTERNET connection = InternetConnectW(session, host.c_str(), port, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
    HINTERNET request = HttpOpenRequestW(connection, u"GET", u"/data", nullptr, nullptr, nullptr, 0, 0);
    DWORD timeout = 5000;
    InternetSetOptionW(request, INTERNET_OPTION_RECEIVE_TIMEOUT, &timeout, sizeof timeout);
    if (request && HttpSendRequestW(request, nullptr, 0, nullptr, 0)) {
        DWORD number = 0;
        DWORD length = sizeof number;
        HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &number, &length, nullptr);
        length = sizeof number;
        HttpQueryInfoW(request, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &number, &length, nullptr);
        for (DWORD level : { HTTP_QUERY_STATUS_CODE, HTTP_QUERY_CONTENT_LENGTH, HTTP_QUERY_RAW_HEADERS, HTTP_QUERY_RAW_HEADERS_CRLF })
            query(request, level);
        char body[1000];
        DWORD read = 0;
        while (InternetReadFile(request, body, sizeof body, &read) && read > 0) {
        }
    }
    InternetCloseHandle(request);
    InternetCloseHandle(connection);
    InternetCloseHandle(session);
}

class Listener : public network::HTTPRequest::Listener {
public:
    void on_progress(network::HTTPRequest&, double, const std::u16string&) override { }
    void on_finished(network::HTTPRequest&) override { ended = true; }
    void on_body(network::HTTPRequest&, const liba::SharedBuffer&) override { ended = true; }
    bool on_content_range(network::HTTPRequest&, int first, int last, int total) override { return (first & 1) != 0; }
    bool ended { false };
};

void through_request(const std::u16string& url)
{
    static os::Application* application = new os::Application(nullptr, u"Fuzz");
    (void)application;
    Listener listener;
    {
        network::HTTPRequest request(url, u"GET", listener, u"Fuzz/1.0");
        request.add_header(u"Range: bytes=0-99");
        request.send(liba::SharedBuffer());
        auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!listener.ended) {
            if (std::chrono::steady_clock::now() > give_up) {
                std::fprintf(stderr, "HTTP request: no end within 20 seconds\n");
                std::abort();
            }
            if (fuzzkit::pump() == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    fuzzkit::pump();
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzkit::set_up();
    Server& s = server();
    s.set_response(data, size);
    through_interface(u"127.0.0.1", static_cast<INTERNET_PORT>(s.port()));
    const std::string port = std::to_string(s.port());
    through_request(u"http://127.0.0.1:" + std::u16string(port.begin(), port.end()) + u"/data");
    return 0;
}
