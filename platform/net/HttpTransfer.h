// One HTTP exchange on a worker of its own (libcurl's multi interface, on a kept
// thread of the worker pool): the worker sends the request, collects the
// response's head and feeds the body into a byte queue that the reading calls
// drain. Every wait ends: the worker enforces the connect and stall time-outs on
// the one clock, and cancel() from any thread ends the exchange at once.
#pragma once

#include "platform/core/WorkerPool.h"
#include "platform/core/types.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

struct HttpTransferTimeouts {
    std::uint32_t connect_ms { 30000 };
    std::uint32_t send_ms { 30000 };
    std::uint32_t receive_ms { 30000 };
};

struct HttpTransferRequest {
    std::string url; // absolute, already escaped
    std::string verb { "GET" };
    std::vector<std::string> headers; // "Name: value"
    std::vector<std::uint8_t> body;
    std::string user_agent;
    std::string proxy; // empty: direct
    HttpTransferTimeouts timeouts;
};

class HttpTransfer {
public:
    explicit HttpTransfer(HttpTransferRequest request);
    ~HttpTransfer();
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;

    void start();
    // Ends the exchange with this error (unless it has ended already); callable from any thread.
    void cancel(DWORD error);

    // Blocks until the final response's head is complete; 0 or the exchange's error.
    DWORD wait_for_head();
    // After wait_for_head succeeded: the status line and header lines, each without its CR LF.
    const std::vector<std::string>& head_lines() const { return m_head_lines; }
    int status_code() const { return m_status_code; }

    // Blocks until at least `wanted` body bytes are queued or the body has ended. On success
    // `available` is what is queued (0: the body is over); an error comes only once the
    // bytes that arrived before it have been read.
    DWORD wait_for_body(size_t wanted, size_t& available);
    // Would wait_for_body(wanted) return at once?
    bool body_ready(size_t wanted);
    // Takes up to `capacity` queued bytes without waiting.
    size_t take(std::uint8_t* dst, size_t capacity);

    // Heads larger than this are refused as a broken response.
    static constexpr size_t max_head_bytes = 64 * 1024;
    static constexpr size_t max_head_lines = 256;

private:
    void run();
    void finish(DWORD error);
    void on_head_line(std::string_view line);

    static size_t header_callback(char* data, size_t size, size_t count, void* self);
    static size_t write_callback(char* data, size_t size, size_t count, void* self);
    static int prereq_callback(void* self, char*, char*, int, int);
    static int progress_callback(void* self, std::int64_t, std::int64_t, std::int64_t, std::int64_t upload_now);

    HttpTransferRequest m_request;
    WorkerJob m_worker;
    void* m_multi { nullptr };

    std::mutex m_lock;
    std::condition_variable m_changed;
    // Held by the worker but while it polls: a test clock sees it wait then (Clock.h).
    std::mutex m_busy;
    std::condition_variable m_clock_moved;
    bool m_started { false };
    bool m_head_done { false };
    bool m_finished { false };
    bool m_paused { false };
    DWORD m_error { 0 };
    DWORD m_cancel_error { 0 };
    std::deque<std::uint8_t> m_queue;
    std::vector<std::string> m_head_lines;
    int m_status_code { 0 };

    // Worker-only state.
    std::vector<std::string> m_partial_head;
    size_t m_head_bytes { 0 };
    DWORD m_head_error { 0 };
    bool m_connected { false };
    bool m_uploading { true };
    std::int64_t m_uploaded { 0 };
    std::uint64_t m_last_activity { 0 };
};

}
