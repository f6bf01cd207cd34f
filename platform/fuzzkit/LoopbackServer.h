// A server of the fuzz targets' own on the loopback interface: every
// connection gets the current answer, as it stands, once its request's head is
// in (or after two seconds of silence), and is then closed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

namespace fuzzkit {

class LoopbackServer {
public:
    // The one server of the process, listening from its first use.
    static LoopbackServer& instance();

    int port() const { return m_port; }
    // "127.0.0.1:port"
    std::u16string host() const;
    void set_answer(const std::uint8_t* data, std::size_t size);
    // Requests answered so far.
    int answered() const;

private:
    LoopbackServer();
    void serve();
    void answer(int connection);

    int m_listener { -1 };
    int m_port { 0 };
    mutable std::mutex m_lock;
    std::string m_answer;
    int m_answered { 0 };
};

}
