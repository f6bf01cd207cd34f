/*
 * Runs one HTTP request on a worker thread and hands the response to a reader piece by piece.
 * start launches run, which drives libcurl's multi interface; curl calls the callbacks on that
 * thread, and they store the head and queue the body. The reader blocks in wait_for_head and
 * wait_for_body and removes bytes with take. m_lock guards what both sides touch, such as the
 * queue, the pause and finish flags and the cancel error, and m_changed announces changes. A full
 * queue pauses the transfer until the reader has drained it below half.
 */
#include "platform/net/HttpTransfer.h"

#include "platform/core/errors.h"
#include "platform/host/Clock.h"
#include "platform/net/internet.h"

#include <curl/curl.h>

#include <algorithm>

namespace platform {

namespace {

// The worker stops taking body bytes while this many wait for the reader.
constexpr size_t queue_high_water = 1024 * 1024;
// The gap between the marks keeps a paused transfer from stopping and resuming around a single
// limit.
constexpr size_t queue_low_water = queue_high_water / 2;

// curl's global set-up has to precede its other calls and should not run twice at once; call_once
// makes concurrent constructors wait for the first.
void global_init()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Folds many curl codes into a few WinINet errors; one not listed counts as an invalid response.
DWORD error_from_curl(CURLcode code)
{
    switch (code) {
    case CURLE_OK:
        return 0;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return ERROR_INTERNET_NAME_NOT_RESOLVED;
    case CURLE_COULDNT_CONNECT:
        return ERROR_INTERNET_CANNOT_CONNECT;
    case CURLE_OPERATION_TIMEDOUT:
        return ERROR_INTERNET_TIMEOUT;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_USE_SSL_FAILED:
        return ERROR_INTERNET_SECURE_FAILURE;
    case CURLE_URL_MALFORMAT:
        return ERROR_INTERNET_INVALID_URL;
    case CURLE_OUT_OF_MEMORY:
        return ERROR_NOT_ENOUGH_MEMORY;
    case CURLE_SEND_ERROR:
        return ERROR_INTERNET_CONNECTION_RESET;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        return ERROR_INTERNET_CONNECTION_ABORTED;
    default:
        return ERROR_HTTP_INVALID_SERVER_RESPONSE;
    }
}

bool has_header(const std::vector<std::string>& headers, std::string_view name)
{
    for (const auto& h : headers) {
        // The colon must follow the name at once, so "Accept" does not match "Accept-Encoding:
        // gzip". Setting bit 0x20 folds the case of ASCII letters and leaves the hyphen as it is.
        if (h.size() > name.size() && h[name.size()] == ':'
            && std::equal(name.begin(), name.end(), h.begin(),
                [](char a, char b) { return (a | 0x20) == (b | 0x20); }))
            return true;
    }
    return false;
}

int parse_status_code(std::string_view line)
{
    // "HTTP/1.1 200 OK"
    size_t blank = line.find(' ');
    // Three characters must follow the blank. In "HTTP/1.1 200" the blank is at 8, and 8 + 4
    // equals the length of 12, which just passes.
    if (blank == std::string_view::npos || blank + 4 > line.size())
        return 0;
    int code = 0;
    for (size_t i = blank + 1; i < blank + 4; ++i) {
        if (line[i] < '0' || line[i] > '9')
            return 0;
        code = code * 10 + (line[i] - '0');
    }
    return code;
}

}

HttpTransfer::HttpTransfer(HttpTransferRequest request)
    : m_request(std::move(request))
{
    global_init();
    m_multi = curl_multi_init();
}

// The order matters: cancel wakes the worker, join waits until run has left, and then the multi
// handle that run was using can be freed.
HttpTransfer::~HttpTransfer()
{
    cancel(ERROR_INTERNET_OPERATION_CANCELLED);
    m_worker.join();
    if (m_multi)
        curl_multi_cleanup(static_cast<CURLM*>(m_multi));
}

void HttpTransfer::start()
{
    std::lock_guard guard(m_lock);
    if (m_started)
        return;
    m_started = true;
    // Failures to start are recorded as a finished transfer with an error, so the wait functions
    // return them instead of blocking.
    if (!m_multi) {
        m_finished = true;
        m_error = ERROR_NOT_ENOUGH_MEMORY;
        return;
    }
    if (!m_worker.start([this] { run(); })) {
        m_finished = true;
        m_error = ERROR_NOT_ENOUGH_MEMORY;
    }
}

void HttpTransfer::cancel(DWORD error)
{
    {
        std::lock_guard guard(m_lock);
        // The first error stays, so the destructor's cancel does not replace an earlier one. Zero
        // means not cancelled, so the error passed in must not be zero.
        if (m_cancel_error)
            return;
        m_cancel_error = error;
        m_queue.clear();
    }
    m_changed.notify_all();
    // The worker may be sleeping in curl_multi_poll, which the condition variable does not wake.
    if (m_multi)
        curl_multi_wakeup(static_cast<CURLM*>(m_multi));
}

DWORD HttpTransfer::wait_for_head()
{
    std::unique_lock lock(m_lock);
    host::wait_on_clock(lock, m_changed, INFINITE, [&] { return m_cancel_error || m_head_done || m_finished; });
    if (m_cancel_error)
        return m_cancel_error;
    // A complete head is a success even if the transfer has failed since; that failure then comes
    // out of wait_for_body.
    if (m_head_done)
        return 0;
    return m_error ? m_error : ERROR_HTTP_INVALID_SERVER_RESPONSE;
}

DWORD HttpTransfer::wait_for_body(size_t wanted, size_t& available)
{
    // Keeps the wait reachable: 0 becomes 1, and a wish for more than 524288 bytes is met at that
    // number, before the worker would pause.
    wanted = std::clamp<size_t>(wanted, 1, queue_low_water);
    std::unique_lock lock(m_lock);
    host::wait_on_clock(lock, m_changed, INFINITE, [&] { return m_cancel_error || m_finished || m_queue.size() >= wanted; });
    available = 0;
    if (m_cancel_error)
        return m_cancel_error;
    // Queued bytes come before the transfer's error, so the reader gets what arrived ahead of a
    // failure. A return of 0 with nothing available is the normal end of the body.
    if (!m_queue.empty()) {
        available = m_queue.size();
        return 0;
    }
    return m_error;
}

bool HttpTransfer::body_ready(size_t wanted)
{
    wanted = std::clamp<size_t>(wanted, 1, queue_low_water);
    std::lock_guard guard(m_lock);
    // The condition of wait_for_body without blocking; it is also true after a cancel or at the
    // end, when the queue may be empty.
    return m_cancel_error || m_finished || m_queue.size() >= wanted;
}

size_t HttpTransfer::take(std::uint8_t* dst, size_t capacity)
{
    bool wake = false;
    size_t n;
    {
        std::lock_guard guard(m_lock);
        n = std::min(capacity, m_queue.size());
        std::copy_n(m_queue.begin(), n, dst);
        m_queue.erase(m_queue.begin(), m_queue.begin() + static_cast<std::ptrdiff_t>(n));
        // The flag is just read here. run clears it and resumes the transfer on its own thread, as
        // the curl handle must not be used from two threads at once.
        wake = m_paused && m_queue.size() < queue_low_water;
    }
    if (wake)
        curl_multi_wakeup(static_cast<CURLM*>(m_multi));
    return n;
}

void HttpTransfer::finish(DWORD error)
{
    {
        std::lock_guard guard(m_lock);
        m_finished = true;
        m_error = error;
    }
    m_changed.notify_all();
}

void HttpTransfer::run()
{
    // Held by the worker except while it polls; the ClockWait entry below refers to this mutex.
    std::unique_lock busy(m_busy);
    CURLM* multi = static_cast<CURLM*>(m_multi);
    CURL* easy = curl_easy_init();
    if (!easy) {
        finish(ERROR_NOT_ENOUGH_MEMORY);
        return;
    }
    const HttpTransferRequest& r = m_request;
    curl_easy_setopt(easy, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps curl from using signals for its time-outs, which do not suit a program with several
    // threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROXY, r.proxy.c_str()); // empty: no proxy, whatever the environment says
    if (!r.user_agent.empty())
        curl_easy_setopt(easy, CURLOPT_USERAGENT, r.user_agent.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    // Leaves dot segments such as "/a/../b" in the path as the caller wrote them.
    curl_easy_setopt(easy, CURLOPT_PATH_AS_IS, 1L);
    // A redirect is handed to the reader as a response of its own.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    // Real-time backstops behind the time-outs that run() measures on the clock.
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::max<std::uint32_t>(r.timeouts.connect_ms, 1)));
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // curl wants whole seconds and takes 0 as no limit, hence the added one: 30000 ms gives 31.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(std::max<std::uint32_t>(r.timeouts.receive_ms, r.timeouts.send_ms) / 1000 + 1));
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HttpTransfer::header_callback);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpTransfer::write_callback);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &HttpTransfer::prereq_callback);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, this);
    // Progress calls are off by default, and without them the upload's advance would go unseen.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &HttpTransfer::progress_callback);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);

    // Only what the caller added goes out: no default Accept, form type or Expect of curl's own.
    curl_slist* list = nullptr;
    for (const auto& h : r.headers) {
        size_t colon = h.find(':');
        // curl takes "Name:" as an order to drop the header and sends an empty one for "Name;", so
        // "X-A: " is passed as "X-A;".
        bool empty_value = colon != std::string::npos && h.find_first_not_of(" \t", colon + 1) == std::string::npos;
        list = curl_slist_append(list, empty_value ? (h.substr(0, colon) + ";").c_str() : h.c_str());
    }
    for (const char* name : { "Accept", "Content-Type", "Expect" })
        if (!has_header(r.headers, name))
            list = curl_slist_append(list, (std::string(name) + ":").c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);

    if (!r.body.empty() || r.verb == "POST") {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
        // curl keeps this pointer without copying, so the request's body must stay in place until
        // the handle is cleaned up. An empty POST gets an empty literal, because with a null
        // pointer curl would ask a read callback for the data.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, r.body.empty() ? "" : reinterpret_cast<const char*>(r.body.data()));
        // The post fields already make this a POST, so another verb with a body replaces just the
        // word in the request line.
        if (r.verb != "POST")
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, r.verb.c_str());
    } else if (r.verb == "GET") {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (r.verb == "HEAD") {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, r.verb.c_str());
    }
    m_uploading = !r.body.empty();
    m_last_activity = host::clock_ms();

    curl_multi_add_handle(multi, easy);
    DWORD error = 0;
    for (;;) {
        bool unpause = false;
        {
            std::lock_guard guard(m_lock);
            if (m_cancel_error) {
                error = m_cancel_error;
                break;
            }
            if (m_paused && m_queue.size() < queue_low_water) {
                // Cleared before the resume, which happens outside the lock: curl_easy_pause may
                // call write_callback at once, and that takes m_lock and may set the flag again.
                m_paused = false;
                unpause = true;
            }
        }
        if (unpause)
            curl_easy_pause(easy, CURLPAUSE_CONT);

        int running = 0;
        curl_multi_perform(multi, &running);
        bool done = false;
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg == CURLMSG_DONE) {
                done = true;
                CURLcode code = msg->data.result;
                // curl also reports a write error when header_callback refuses the head, so the
                // stored reason takes precedence.
                error = code == CURLE_WRITE_ERROR && m_head_error ? m_head_error : error_from_curl(code);
            }
        }
        if (done || !running)
            break;

        std::uint64_t now = host::clock_ms();
        bool paused;
        {
            std::lock_guard guard(m_lock);
            paused = m_paused;
        }
        if (paused)
            m_last_activity = now; // a slow reader is no stall of the peer
        // The limit follows the phase: connecting until prereq_callback has run, then sending,
        // then receiving. It measures idle time, since each sign of progress moves
        // m_last_activity.
        std::uint32_t limit = !m_connected ? r.timeouts.connect_ms : m_uploading ? r.timeouts.send_ms : r.timeouts.receive_ms;
        if (now - m_last_activity >= limit) {
            error = ERROR_INTERNET_TIMEOUT;
            break;
        }
        // Under the manual clock, look again soon: the test moves time without telling us.
        std::uint64_t left_ms = m_last_activity + limit - now;
        // With a limit of 30000 ms and 12000 ms idle, 18000 remain, but the poll lasts at most 200
        // so that the clock is read again soon.
        int slice = host::clock_is_manual() ? 10 : static_cast<int>(std::min<std::uint64_t>(left_ms, 200));
        // Listed as a wait until the time-out, so that a test moves the clock only while this thread polls.
        host::ClockWait listed(now + left_ms, &m_busy, &m_clock_moved, [](const void*) { return false; }, nullptr);
        busy.unlock();
        curl_multi_poll(multi, nullptr, 0, slice, nullptr);
        busy.lock();
    }
    // The easy handle leaves the multi handle before it is freed, and the header list goes after
    // the handle that refers to it. finish comes last, so the waiters learn of the end when curl
    // is done with the callbacks.
    curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);
    curl_slist_free_all(list);
    finish(error);
}

void HttpTransfer::on_head_line(std::string_view line)
{
    // A status line starts a new head and drops lines gathered before it.
    if (line.starts_with("HTTP/")) {
        m_partial_head.assign(1, std::string(line));
        return;
    }
    if (m_partial_head.empty())
        return;
    if (!line.empty()) {
        m_partial_head.emplace_back(line);
        return;
    }
    int code = parse_status_code(m_partial_head.front());
    if (code < 200) {
        m_partial_head.clear(); // an interim response; the real one follows
        return;
    }
    {
        // Lines, code and flag are published in one locked step, so a reader that sees the flag
        // finds the rest complete.
        std::lock_guard guard(m_lock);
        m_head_lines = std::move(m_partial_head);
        m_status_code = code;
        m_head_done = true;
    }
    // A moved-from vector has no promised content, so it is emptied explicitly.
    m_partial_head.clear();
    m_changed.notify_all();
}

size_t HttpTransfer::header_callback(char* data, size_t size, size_t count, void* self)
{
    auto* t = static_cast<HttpTransfer*>(self);
    size_t n = size * count;
    t->m_last_activity = host::clock_ms();
    // Never reset, so the limit covers interim heads and trailers together with the real head.
    t->m_head_bytes += n;
    std::string_view line(data, n);
    if (t->m_head_bytes > max_head_bytes || t->m_partial_head.size() >= max_head_lines
        || line.find('\0') != std::string_view::npos) {
        t->m_head_error = ERROR_HTTP_INVALID_SERVER_RESPONSE;
        return 0;
    }
    bool done;
    {
        std::lock_guard guard(t->m_lock);
        done = t->m_head_done;
    }
    if (done)
        return n; // trailers of a chunked body
    // Without its line end the blank line that closes a head becomes empty, which is what
    // on_head_line looks for.
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    t->on_head_line(line);
    return n;
}

size_t HttpTransfer::write_callback(char* data, size_t size, size_t count, void* self)
{
    auto* t = static_cast<HttpTransfer*>(self);
    size_t n = size * count;
    {
        std::lock_guard guard(t->m_lock);
        // Taking 0 bytes makes curl abort, so nothing is added to the queue that cancel has
        // emptied.
        if (t->m_cancel_error)
            return 0;
        // Tested before the insert, so the queue can pass the mark by one piece. After a pause
        // curl delivers the same piece again, so it is not stored here.
        if (t->m_queue.size() >= queue_high_water) {
            t->m_paused = true;
            return CURL_WRITEFUNC_PAUSE;
        }
        t->m_queue.insert(t->m_queue.end(), data, data + n);
    }
    t->m_last_activity = host::clock_ms();
    t->m_changed.notify_all();
    return n;
}

// curl calls this once the connection stands and before the request goes out, which ends the
// connect limit and starts the idle time afresh.
int HttpTransfer::prereq_callback(void* self, char*, char*, int, int)
{
    auto* t = static_cast<HttpTransfer*>(self);
    t->m_connected = true;
    t->m_last_activity = host::clock_ms();
    return CURL_PREREQFUNC_OK;
}

int HttpTransfer::progress_callback(void* self, std::int64_t, std::int64_t, std::int64_t, std::int64_t upload_now)
{
    auto* t = static_cast<HttpTransfer*>(self);
    // curl also calls this when nothing has moved; counting such calls as activity would keep the
    // send time-out from expiring.
    if (upload_now > t->m_uploaded) {
        t->m_uploaded = upload_now;
        t->m_last_activity = host::clock_ms();
    }
    // Once the whole body is out, run switches to the receive limit. With an empty body this holds
    // at the first call.
    if (static_cast<std::uint64_t>(upload_now) >= t->m_request.body.size())
        t->m_uploading = false;
    return 0;
}

}
