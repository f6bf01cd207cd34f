// A scripted HTTP server on 127.0.0.1 for tests (loopback_server.py beside this
// file, or another script): started on a free port by the constructor, stopped
// by the destructor.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>
#include <sys/types.h>

namespace testkit {

class LoopbackServer {
public:
    LoopbackServer();
    // Another server script of the same kind: started as "python3 script args...",
    // each argument "{root}" standing for the server's folder; it prints its port first.
    LoopbackServer(const std::string& script, const std::vector<std::string>& args);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    bool running() const { return m_port != 0; }
    int port() const { return m_port; }
    std::string url(std::string_view path) const;
    // The folder it serves from.
    const std::filesystem::path& root() const { return m_root; }
    void put_file(const std::string& name, std::string_view bytes) const;
    // Everything the server received on its n-th connection (counted from 0).
    std::string received(int connection) const;

private:
    std::filesystem::path m_root;
    pid_t m_pid { -1 };
    int m_port { 0 };
};

}
