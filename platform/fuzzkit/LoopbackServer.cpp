/*
 * Hands the bytes last given to set_answer to one connection at a time, over plain IPv4 sockets.
 * The first call of instance binds the listener and starts a detached thread, which loops through
 * accept, answer and close until the process ends. The stored bytes and the counter pass between
 * callers and that thread, so both are touched only under m_lock.
 */
#include "platform/fuzzkit/LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

namespace fuzzkit {

namespace {

// Waits at most this long for the peer at each step.
bool readable(int connection)
{
    pollfd p { connection, POLLIN, 0 };
    return poll(&p, 1, 2000) > 0;
}

}

LoopbackServer& LoopbackServer::instance()
{
    // Never deleted, since the detached thread goes on using the object until the process ends.
    static LoopbackServer* s = new LoopbackServer;
    return *s;
}

LoopbackServer::LoopbackServer()
{
    m_listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port was left 0, so the kernel picks a free one and getsockname reads it back.
    if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || listen(m_listener, 16) != 0 || getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        std::abort();
    m_port = ntohs(address.sin_port);
    std::thread([this] { serve(); }).detach();
}

std::u16string LoopbackServer::host() const
{
    std::string text = "127.0.0.1:" + std::to_string(m_port);
    return std::u16string(text.begin(), text.end());
}

void LoopbackServer::set_answer(const std::uint8_t* data, std::size_t size)
{
    std::lock_guard hold(m_lock);
    m_answer.assign(reinterpret_cast<const char*>(data), size);
}

int LoopbackServer::answered() const
{
    std::lock_guard hold(m_lock);
    return m_answered;
}

void LoopbackServer::serve()
{
    for (;;) {
        int connection = accept(m_listener, nullptr, nullptr);
        if (connection < 0)
            continue;
        answer(connection);
        close(connection);
    }
}

void LoopbackServer::answer(int connection)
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
        // Copied so that a slow client does not hold up set_answer, and counted before sending, so
        // a client that has the response finds itself counted.
        std::lock_guard hold(m_lock);
        response = m_answer;
        ++m_answered;
    }
    for (std::size_t at = 0; at < response.size();) {
        // MSG_NOSIGNAL makes a vanished client an error return instead of a SIGPIPE.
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

}
