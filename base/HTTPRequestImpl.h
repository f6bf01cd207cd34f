// The worker of one HTTP request: a worker of the pool for the network calls, an
// active object through which each step reaches the user-interface thread, and
// the step time-out.
#pragma once

#include "base/CActive.h"
#include "base/Event.h"
#include "base/HTTPRequest.h"
#include "base/SharedBuffer.h"
#include "base/Timer.h"
#include "platform/core/WorkerPool.h"
#include "platform/net/internet.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace network {

class HTTPRequestImpl final : public CActive, public liba::Timer::Listener {
public:
    explicit HTTPRequestImpl(HTTPRequest& owner);
    ~HTTPRequestImpl() override;

    // Sets the worker going: it waits for send; false when none could be had.
    bool start();

    // Opens the Internet handles for the request; false when any of them fails.
    bool open(const std::u16string& url, const std::u16string& verb, const std::u16string& user_agent);
    bool add_header(const std::u16string& header);
    void send(const liba::SharedBuffer& body);

    // How long one step may take before it ends as a failure.
    static constexpr double step_timeout_seconds = 70.0;
    static constexpr DWORD chunk_bytes = 8192;

protected:
    void on_complete() override;
    void DoCancel() override;
    void on_timer(liba::Timer& timer) override;

private:
    enum class Step { chunk = 0, headers = 1, failed = 2, done = 3 };
    enum class Parsed { success, failure, gone };

    void run();
    bool stop_requested() const { return m_stop.load(); }
    bool wait_for_connection();
    // Worker: hands the step over and waits to be woken; false when stop was requested meanwhile.
    bool hand_over(Step step, const char16_t* status);
    void hand_over_final(Step step, const char16_t* status);
    // Both false / gone when the listener destroyed the request.
    Parsed parse_headers(const std::weak_ptr<bool>& alive);
    bool parse_header(const std::u16string& name, const std::u16string& value, const std::weak_ptr<bool>& alive);
    bool parse_content_range(const std::u16string& value, int& first, int& last, int& total) const;
    void report_failure();
    void resume();
    void close_request_early();

    HTTPRequest& m_owner;
    std::weak_ptr<bool> m_owner_alive;

    HINTERNET m_root { nullptr };
    HINTERNET m_connection { nullptr };
    HINTERNET m_request { nullptr };
    // Closed by the user-interface thread to end a step that takes too long.
    bool m_request_closed { false };
    HANDLE m_connmgr { nullptr };

    liba::Event m_wake;
    liba::SharedBuffer m_body;
    liba::SharedBuffer m_chunk;
    std::vector<liba::SharedBuffer> m_kept;
    std::int64_t m_kept_bytes { 0 };
    std::u16string m_raw_headers;
    std::int64_t m_content_length { 0 };
    std::int64_t m_received { 0 };
    bool m_range { false };
    std::atomic<bool> m_timed_out { false };
    // Set by destruction while a step runs: the step ends at once with its hand-over.
    std::atomic<bool> m_abort { false };
    std::mutex m_poll_lock;
    std::condition_variable m_poll_wake;
    liba::Timer m_timeout_timer { this };
    std::u16string m_status;
    Step m_step { Step::chunk };
    std::atomic<bool> m_stop { false };
    // Last: the worker ends before any member it uses goes.
    platform::WorkerJob m_worker;
};

}
