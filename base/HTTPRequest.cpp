/*
 * Carries out one HTTP exchange on a worker thread and reports it to a listener step by step.
 * HTTPRequest is the caller's side; HTTPRequestImpl holds the worker and the network handles. send
 * wakes the worker, which connects, sends and reads. After each step the worker stores its result
 * and notifies; on_complete passes the result to the listener and, if there is more to do, resumes
 * the worker. The listener may destroy the request inside a callback, so m_alive is tested before
 * the object is touched again.
 */
#include "base/HTTPRequest.h"

#include "base/HTTPRequestImpl.h"
#include "base/StringToInt.h"
#include "base/TextConversion.h"
#include "platform/core/errors.h"
#include "platform/core/threads.h"
#include "platform/core/wtext.h"
#include "platform/host/Clock.h"
#include "platform/net/connmgr.h"
#include "base/Log.h"
#include "base/TextInserters.h"

#include <algorithm>
#include <climits>

namespace network {

namespace {

const char16_t* const status_busy = u"ServerBusy";
const char16_t* const status_failed = u"ServerSendFailed";
const char16_t* const status_success = u"ServerSuccess";

// The tick count is in milliseconds, so 1500 gives 1.5. It only stamps log lines here.
double seconds() { return GetTickCount() * 0.001; }

void log_at(const char16_t* event)
{
    os::get_log() << event << seconds() << u"\n";
}

// The statuses with which the connection manager gives a connection up.
bool is_given_up(DWORD status)
{
    // Relies on the numeric order of the connection manager's constants: every status between
    // these two ends the wait.
    return status >= CONNMGR_STATUS_DISCONNECTED && status <= CONNMGR_STATUS_AUTHENTICATIONFAILED;
}

// A length or position of the peer: a number of 0 or more that a 32-bit count holds (the
// reader saturates, so its limits count as out of range too).
bool reads_as_count(const std::u16string& text, int& value)
{
    int v = 0;
    if (!string_to_int(text, v) || v < 0 || v == INT_MAX)
        return false;
    value = v;
    return true;
}

}

// A failed setup is not reported here. It leaves m_impl null, and send later tells the listener.
HTTPRequest::HTTPRequest(const std::u16string& url, const std::u16string& verb, Listener& listener, const std::u16string& user_agent)
    : m_url(url)
    , m_listener(&listener)
{
    os::get_log() << u"Request constructed at " << seconds() << u"\n";
    m_impl = std::make_unique<HTTPRequestImpl>(*this);
    // Without its thread the worker could never hand a step back: the request is then unusable too.
    if (!m_impl->start() || !m_impl->open(url, verb, user_agent))
        m_impl.reset();
}

HTTPRequest::~HTTPRequest()
{
    // Runs while the other members still exist, because the impl refers back to this object and
    // its destructor waits for the worker.
    m_impl.reset();
}

void HTTPRequest::add_header(const std::u16string& header)
{
    // A refused header discards the whole request: further headers are ignored and send reports
    // the failure.
    if (m_impl && !m_impl->add_header(header))
        m_impl.reset();
}

bool HTTPRequest::send(const liba::SharedBuffer& body)
{
    // The weak copy expires when the listener destroys this request inside a callback; from then
    // on no member may be used. A false result therefore means either a failed request or one that
    // is gone.
    std::weak_ptr<bool> alive = m_alive;
    m_listener->on_progress(*this, 0.0, status_busy);
    if (alive.expired())
        return false;
    // A second send has no worker left to run it: it fails like a request that was never set up.
    if (!m_impl || m_sent) {
        m_listener->on_progress(*this, 1.0, status_failed);
        if (alive.expired())
            return false;
        m_listener->on_finished(*this);
        return false;
    }
    m_sent = true;
    m_impl->send(body);
    return true;
}

HTTPRequestImpl::HTTPRequestImpl(HTTPRequest& owner)
    : CActive(2)
    , m_owner(owner)
    , m_owner_alive(owner.m_alive)
{
}

HTTPRequestImpl::~HTTPRequestImpl()
{
    m_timeout_timer.stop();
    if (is_active()) {
        // End the running step now rather than when the network gives up: its hand-over is
        // the completion that cancel waits for.
        {
            // Setting the flag under the lock keeps the polling worker from missing it between
            // testing its condition and going to sleep.
            std::lock_guard guard(m_poll_lock);
            m_abort = true;
        }
        m_poll_wake.notify_all();
        close_request_early();
        cancel();
    }
    log_at(u"Request termination at ");
    // The worker tests the stop flag right after it wakes, so the flag has to be set before the
    // event. This also ends a worker that never got anything to send.
    m_stop.store(true);
    m_wake.set();
    m_worker.join();
    log_at(u"Wait finished at ");
    // Only after the join can no worker call still be using the handles. They are closed from the
    // request up to the session, leaving out a request that was closed early.
    if (m_request && !m_request_closed)
        InternetCloseHandle(m_request);
    if (m_connection)
        InternetCloseHandle(m_connection);
    if (m_root)
        InternetCloseHandle(m_root);
    if (FAILED(ConnMgrReleaseConnection(m_connmgr, 10)))
        os::get_log() << u"ConnMgrReleaseConnection failed\n";
}

// The worker starts at once but blocks on m_wake until send, so open can still create the handles
// it is going to use.
bool HTTPRequestImpl::start()
{
    return m_worker.start([this] { run(); });
}

bool HTTPRequestImpl::open(const std::u16string& url, const std::u16string& verb, const std::u16string& user_agent)
{
    m_root = InternetOpenW(user_agent.c_str(), INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    if (!m_root)
        return false;
    // Every network call of a step is bounded, whatever the peer does.
    DWORD timeout = static_cast<DWORD>(step_timeout_seconds * 1000);
    // Set on the session handle before anything is opened from it, so that the connection and the
    // request inherit the limits.
    for (DWORD option : { INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT })
        InternetSetOption(m_root, option, &timeout, sizeof timeout);

    // An escaped character takes three, as %20 does for a blank; 32 are spare. A URL of 100
    // characters gets room for 332.
    DWORD length = static_cast<DWORD>(3 * url.size() + 32);
    std::u16string canonical(length, u'\0');
    if (!InternetCanonicalizeUrlW(url.c_str(), canonical.data(), &length, 0)) {
        // Escaping can make a URL more than three times longer: take the length it asks for.
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            return false;
        canonical.assign(length, u'\0');
        if (!InternetCanonicalizeUrlW(url.c_str(), canonical.data(), &length, 0))
            return false;
    }
    // After success the length no longer counts the terminating NUL, so this cuts the unused tail
    // of the buffer.
    canonical.resize(length);

    // The path stays escaped: decoded, an escaped blank or line break would end the request line.
    std::u16string host(canonical.size() + 1, u'\0'), path(canonical.size() + 1, u'\0');
    URL_COMPONENTSW parts {};
    parts.dwStructSize = sizeof parts;
    // Each buffer is one character longer than the whole URL, so either part fits with its NUL.
    parts.lpszHostName = host.data();
    parts.dwHostNameLength = static_cast<DWORD>(host.size());
    parts.lpszUrlPath = path.data();
    parts.dwUrlPathLength = static_cast<DWORD>(path.size());
    if (!InternetCrackUrlW(canonical.c_str(), 0, 0, &parts))
        return false;
    host.resize(parts.dwHostNameLength);
    path.resize(parts.dwUrlPathLength);

    m_connection = InternetConnectW(m_root, host.c_str(), parts.nPort, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
    if (!m_connection)
        return false;
    LPCWSTR accept[] = { u"*/*", nullptr };
    // An https address is spoken over TLS, never as plain text to its port.
    DWORD flags = parts.nScheme == INTERNET_SCHEME_HTTPS ? INTERNET_FLAG_SECURE : 0;
    m_request = HttpOpenRequestW(m_connection, verb.c_str(), path.c_str(), u"HTTP/1.1", u"", accept, flags, 0);
    return m_request != nullptr;
}

bool HTTPRequestImpl::add_header(const std::u16string& header)
{
    // With both flags a header of the same name is replaced, or added if there was none. The
    // length of -1 makes the library measure the NUL-terminated text.
    return HttpAddRequestHeadersW(m_request, header.c_str(), static_cast<DWORD>(-1), HTTP_ADDREQ_FLAG_ADD | HTTP_ADDREQ_FLAG_REPLACE);
}

void HTTPRequestImpl::send(const liba::SharedBuffer& body)
{
    // Kept as a member because the worker reads it in HttpSendRequestW after this call has
    // returned.
    m_body = body;
    log_at(u"Request sent at ");
    resume();
}

void HTTPRequestImpl::resume()
{
    // The step must be marked active before the worker wakes, since the worker may complete it
    // straight away. The timer then covers this one step.
    set_active();
    m_wake.set();
    m_timeout_timer.start(step_timeout_seconds);
}

// Closing the handle makes a network call that is blocked on it fail. The flag keeps the
// destructor from closing it a second time.
void HTTPRequestImpl::close_request_early()
{
    if (m_request && !m_request_closed) {
        InternetCloseHandle(m_request);
        m_request_closed = true;
    }
}

// Worker side of the turn-taking: the result is stored before notify, and the worker then sleeps
// until resume or the destructor sets m_wake. That sleep lets on_complete read the step, status,
// headers and chunk without a lock. False means the object is being destroyed and run must return.
bool HTTPRequestImpl::hand_over(Step step, const char16_t* status)
{
    m_step = step;
    m_status = status;
    notify();
    m_wake.wait();
    m_wake.reset();
    return !stop_requested();
}

// For the last step of an exchange. on_complete does not resume after failed or done, so waiting
// here would only hold the worker until destruction.
void HTTPRequestImpl::hand_over_final(Step step, const char16_t* status)
{
    m_step = step;
    m_status = status;
    notify();
}

bool HTTPRequestImpl::wait_for_connection()
{
    CONNMGR_CONNECTIONINFO info {};
    info.cbSize = sizeof info;
    info.dwParams = CONNMGR_PARAM_GUIDDESTNET;
    info.dwFlags = CONNMGR_FLAG_PROXY_HTTP | CONNMGR_FLAG_PROXY_WAP | CONNMGR_FLAG_PROXY_SOCKS4 | CONNMGR_FLAG_PROXY_SOCKS5;
    info.dwPriority = CONNMGR_PRIORITY_USERINTERACTIVE;
    info.bExclusive = FALSE;
    info.guidDestNet = IID_DestNetInternet;
    if (FAILED(ConnMgrEstablishConnection(&info, &m_connmgr))) {
        os::get_log() << u"ConnMgrEstablishConnection failed\n";
        return false;
    }
    for (;;) {
        DWORD status = 0;
        bool known = SUCCEEDED(ConnMgrConnectionStatus(m_connmgr, &status));
        if (known && status == CONNMGR_STATUS_CONNECTED)
            return true;
        if (!known || is_given_up(status) || m_timed_out || m_abort) {
            log_at(u"status == CONNMGR_STATUS_DISCONNECTED at ");
            return false;
        }
        // The pause between polls ends early on abort or time-out, and the next pass then returns
        // false. If the connection has come up meanwhile it returns true, and sending fails on the
        // closed request handle instead.
        std::unique_lock lock(m_poll_lock);
        host::wait_on_clock(lock, m_poll_wake, 100, [&] { return m_abort || m_timed_out; });
    }
}

void HTTPRequestImpl::run()
{
    m_wake.wait();
    // Cleared so that the next hand_over really waits for a new wake-up.
    m_wake.reset();
    if (stop_requested())
        return;
    if (!wait_for_connection()) {
        hand_over_final(Step::failed, status_failed);
        return;
    }
    log_at(u"Request connected at ");
    void* body = const_cast<std::uint8_t*>(m_body.data());
    if (!HttpSendRequestW(m_request, nullptr, 0, m_body.size() ? body : nullptr, static_cast<DWORD>(m_body.size()))) {
        hand_over_final(Step::failed, status_failed);
        return;
    }
    log_at(u"Request sent at ");

    DWORD size = 0;
    // This first call only asks for the size, which comes in bytes: 400 bytes make 200 two-byte
    // characters.
    HttpQueryInfoW(m_request, HTTP_QUERY_RAW_HEADERS, nullptr, &size, nullptr);
    std::u16string raw(size / sizeof(WCHAR), u'\0');
    if (raw.empty() || !HttpQueryInfoW(m_request, HTTP_QUERY_RAW_HEADERS, raw.data(), &size, nullptr)) {
        hand_over_final(Step::failed, status_failed);
        return;
    }
    raw.resize(size / sizeof(WCHAR));
    m_raw_headers = std::move(raw);
    if (!m_raw_headers.empty() && !hand_over(Step::headers, status_busy))
        return;

    for (;;) {
        // Handing over comes first, so the first pass delivers m_chunk before any body data has
        // been read; later passes deliver what the previous pass read.
        if (!hand_over(Step::chunk, status_busy)) {
            log_at(u"Break at ");
            return;
        }
        DWORD available = 0;
        if (!InternetQueryDataAvailable(m_request, &available, 0, 0)) {
            log_at(u"Failed 1 at ");
            hand_over_final(Step::failed, status_failed);
            return;
        }
        DWORD wanted = std::min(available, chunk_bytes);
        liba::SharedBuffer chunk(static_cast<int>(wanted));
        DWORD read = 0;
        if (!InternetReadFile(m_request, wanted ? chunk.writable_data() : nullptr, wanted, &read)) {
            log_at(u"Failed 2 at ");
            hand_over_final(Step::failed, status_failed);
            return;
        }
        // At the end of the body nothing is available, so zero bytes are asked for and read, which
        // completes the request.
        if (read == 0) {
            log_at(u"Success at ");
            hand_over_final(Step::done, status_success);
            return;
        }
        // A read may give fewer bytes than asked for; only the filled part is passed on.
        m_chunk = liba::SharedBuffer(chunk, 0, static_cast<int>(read));
        os::get_log() << u"Request data {" << static_cast<int>(read) << u"}available at " << seconds() << u"\n";
    }
}

// Ends a failed exchange with progress 1.0 and then on_finished; on_body is not called on this
// path.
void HTTPRequestImpl::report_failure()
{
    std::weak_ptr<bool> alive = m_owner_alive;
    HTTPRequest& owner = m_owner;
    const std::u16string status = m_status;
    owner.m_listener->on_progress(owner, 1.0, status);
    if (!alive.expired())
        owner.m_listener->on_finished(owner);
}

void HTTPRequestImpl::on_complete()
{
    // The step is over, so the time the listener takes does not count against the time-out.
    m_timeout_timer.stop();
    // The listener may destroy the request, and this object with it: after each call nothing of
    // this object is looked at unless it is still there, and what the listener is given is its own.
    std::weak_ptr<bool> alive = m_owner_alive;
    HTTPRequest& owner = m_owner;
    HTTPRequest::Listener& listener = *owner.m_listener;
    const std::u16string status = m_status;
    switch (m_step) {
    case Step::chunk: {
        const liba::SharedBuffer chunk = m_chunk;
        bool taken = listener.on_chunk(owner, chunk);
        if (alive.expired())
            return;
        // Only chunks the listener declined are kept. The done step joins them for on_body, which
        // gets an empty body if none were.
        if (!taken) {
            // The joined body must fit one buffer.
            if (m_kept_bytes + chunk.size() > INT_MAX) {
                m_status = status_failed;
                report_failure();
                return;
            }
            m_kept.push_back(chunk);
            m_kept_bytes += chunk.size();
        }
        m_received += chunk.size();
        if (m_content_length > 0) {
            // With 500 of 2000 bytes received this gives 0.25. The clamp covers a peer that sends
            // more than it announced.
            double fraction = std::clamp(static_cast<double>(m_received) / static_cast<double>(m_content_length), 0.0, 1.0);
            listener.on_progress(owner, fraction, status);
            if (alive.expired())
                return;
        }
        break;
    }
    case Step::headers:
        switch (parse_headers(alive)) {
        case Parsed::gone:
            return;
        case Parsed::failure:
            report_failure();
            return;
        case Parsed::success:
            break;
        }
        break;
    case Step::failed:
        report_failure();
        return;
    case Step::done: {
        listener.on_progress(owner, 1.0, status);
        if (alive.expired())
            return;
        liba::SharedBuffer body(static_cast<int>(m_kept_bytes));
        int at = 0;
        for (const auto& piece : m_kept)
            at += body.copy_from(at, piece);
        m_kept.clear();
        // The last use of the object: nothing follows that would need a test of alive.
        listener.on_body(owner, body);
        return;
    }
    }
    // Reached only when the exchange goes on. After refused headers or an oversized body the
    // worker stays asleep in hand_over until the destructor stops it.
    resume();
}

HTTPRequestImpl::Parsed HTTPRequestImpl::parse_headers(const std::weak_ptr<bool>& alive)
{
    std::vector<std::u16string> lines;
    // The raw block separates its lines by NULs; a last line without one runs to the end of the
    // text.
    for (size_t at = 0; at < m_raw_headers.size();) {
        size_t end = m_raw_headers.find(u'\0', at);
        if (end == std::u16string::npos)
            end = m_raw_headers.size();
        lines.push_back(m_raw_headers.substr(at, end - at));
        at = end + 1;
    }
    bool success = false;
    if (!lines.empty()) {
        const std::u16string& status_line = lines.front();
        size_t code = status_line.find(u' ');
        size_t after = code == std::u16string::npos ? code : status_line.find(u' ', code + 1);
        // The code must be followed by another blank and start with 2: "HTTP/1.1 206 Partial
        // Content" passes, "HTTP/1.1 404 Not Found" does not. The headers reach the listener in
        // both cases.
        success = after != std::u16string::npos && after > code + 1 && status_line[code + 1] == u'2';
    }
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::u16string& line = lines[i];
        size_t colon = line.find(u':');
        // Lines without a colon and a blank after the name are skipped, empty ones included.
        if (colon == std::u16string::npos || colon + 1 >= line.size() || line[colon + 1] != u' ')
            continue;
        if (!parse_header(platform::to_lower(line.substr(0, colon)), line.substr(colon + 2), alive))
            return Parsed::gone;
    }
    return success ? Parsed::success : Parsed::failure;
}

bool HTTPRequestImpl::parse_content_range(const std::u16string& value, int& first, int& last, int& total) const
{
    if (!value.starts_with(u"bytes") || (value.size() > 5 && !os::is_space(value[5])))
        return false;
    size_t at = 5;
    int numbers[3];
    const char16_t separators[] = { u'-', u'/', 0 };
    // Each separator ends one number; the final 0 lets the total run to the end of the text.
    // "bytes 500-999/2000" gives 500, 999 and 2000.
    for (int i = 0; i < 3; ++i) {
        size_t end = at;
        while (end < value.size() && value[end] != separators[i])
            ++end;
        if (separators[i] && end == value.size())
            return false;
        if (!reads_as_count(value.substr(at, end - at), numbers[i]))
            return false;
        at = end + 1;
    }
    first = numbers[0];
    last = numbers[1];
    total = numbers[2];
    // The outputs are already written when this test fails, so they count only if the result is
    // true.
    return first <= last && last < total;
}

bool HTTPRequestImpl::parse_header(const std::u16string& name, const std::u16string& value, const std::weak_ptr<bool>& alive)
{
    os::get_log() << u"HTTP Header " << name << u": " << value << u"\n";
    HTTPRequest::Listener& listener = *m_owner.m_listener;
    int number = 0;
    // Once a range has been read, a content length no longer sets the expected total. Like an
    // unreadable one, it then goes to on_header as an ordinary header.
    if (name == u"content-length" && !m_range && reads_as_count(value, number)) {
        m_content_length = number;
        listener.on_content_length(m_owner, number);
        return !alive.expired();
    }
    int first = 0, last = 0, total = 0;
    if (name == u"content-range" && parse_content_range(value, first, last, total)) {
        m_range = true;
        bool piece = listener.on_content_range(m_owner, first, last, total);
        if (alive.expired())
            return false;
        // The listener's answer picks the scale of the progress. For "bytes 500-999/2000", true
        // counts from 0 up to 500 bytes, false from 500 up to 2000.
        if (piece) {
            m_received = 0;
            m_content_length = static_cast<std::int64_t>(last) - first + 1;
        } else {
            m_content_length = total;
            m_received = first;
        }
        return true;
    }
    listener.on_header(m_owner, name, value);
    return !alive.expired();
}

// Reports nothing itself: the interrupted step fails in the worker, and that failure reaches the
// listener through on_complete.
void HTTPRequestImpl::on_timer(liba::Timer& timer)
{
    log_at(u"timeout_timer fired at ");
    {
        std::lock_guard guard(m_poll_lock);
        m_timed_out = true;
    }
    m_poll_wake.notify_all();
    // A stalled network call ends now, failing its step.
    close_request_early();
}

// Only logs, because the destructor has already interrupted the running step before it calls
// cancel.
void HTTPRequestImpl::DoCancel()
{
    log_at(u"DoCancel at ");
}

}
