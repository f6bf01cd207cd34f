/*
 * Serves WinINet calls on top of HttpTransfer, with sessions, connections and requests as handle
 * objects. Each call looks its handle up and holds a shared reference, so a close on another
 * thread cannot free the object under it; children hold their parents likewise. A request is sent
 * once, its head is awaited, and the reading calls then drain its body. In async sessions, opening
 * a URL and reading may move to a worker that reports through the status callback, and the
 * request's lock settles which thread sends the closing status.
 */
#include "platform/net/internet.h"

#include "platform/core/errors.h"
#include "platform/core/WorkerPool.h"
#include "platform/core/handles.h"
#include "platform/core/wtext.h"
#include "platform/net/HttpTransfer.h"
#include "platform/net/url.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <vector>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>

namespace platform {

namespace {

// Body bytes handed out per availability query: what a reader gets in one go.
constexpr size_t read_ahead_bytes = 8192;

// Base of the three handle kinds. Its fields are atomic because option and callback calls change
// them without a lock while other threads may be reading them.
class InternetObject : public KernelObject {
public:
    // Runs before the handle leaves the table; an object with blocking work overrides it to end
    // that work.
    virtual void on_close() { }

    // Copies the values at the time of creation: a later change on the parent does not reach
    // children that exist already.
    void inherit_timeouts(const InternetObject& parent)
    {
        m_connect_ms = parent.m_connect_ms.load();
        m_send_ms = parent.m_send_ms.load();
        m_receive_ms = parent.m_receive_ms.load();
    }
    // The order must match the fields of HttpTransferTimeouts, as they are filled by position.
    HttpTransferTimeouts timeouts() const { return { m_connect_ms.load(), m_send_ms.load(), m_receive_ms.load() }; }

    std::atomic<INTERNET_STATUS_CALLBACK> m_callback { nullptr };
    std::atomic<std::uint32_t> m_connect_ms { 60000 };
    std::atomic<std::uint32_t> m_send_ms { 30000 };
    std::atomic<std::uint32_t> m_receive_ms { 30000 };
};

class Session final : public InternetObject {
public:
    std::string agent;
    std::string proxy;
    bool async { false };
};

class Connection final : public InternetObject {
public:
    // Keeps the session's agent and proxy readable after the session's own handle has been closed.
    std::shared_ptr<Session> session;
    std::string host;
    // 0 leaves the choice to start_transfer, which takes the default port of the request's scheme.
    INTERNET_PORT port { 0 };
};

// One exchange and its progress. The transfer is set once, by start_transfer, and not replaced; a
// request whose transfer is set can be neither sent again nor given more headers.
class Request final : public InternetObject {
public:
    void on_close() override
    {
        std::shared_ptr<HttpTransfer> t;
        {
            std::lock_guard guard(lock);
            // Set under the same lock that start_transfer holds while it creates and starts the
            // transfer. Either the start sees closed and gives up, or the transfer is found here
            // and cancelled.
            closed = true;
            t = transfer;
        }
        // Cancels outside the lock, so the transfer's own locking is not nested in the request's.
        // A call blocked on the transfer then returns with this error.
        if (t)
            t->cancel(ERROR_INTERNET_OPERATION_CANCELLED);
    }
    // After the handle has left the table: the closing status, unless a pending
    // operation still runs and sends it when it ends.
    bool closing_due()
    {
        std::lock_guard guard(lock);
        // The worker in run_pending makes the same test under the same lock. Whichever thread gets
        // there last finds the way clear, and closing_sent keeps the other from sending a second
        // status.
        if (!closed || pending || completing > 0 || closing_sent)
            return false;
        closing_sent = true;
        return true;
    }
    std::shared_ptr<HttpTransfer> sent_transfer()
    {
        std::lock_guard guard(lock);
        return transfer;
    }

    std::shared_ptr<Connection> connection;
    std::string verb;
    std::string object;
    bool secure { false };
    std::vector<std::string> headers;

    std::mutex lock;
    bool closed { false };
    std::shared_ptr<HttpTransfer> transfer;
    std::optional<std::uint64_t> content_length; // of a body that is not chunked
    // Body bytes already handed to the caller. Together with content_length it tells how many are
    // still to come.
    std::atomic<std::uint64_t> taken { 0 };

    // For the status callback: the handle's value and context.
    HINTERNET handle { nullptr };
    DWORD_PTR context { 0 };
    // Guarded by lock: an operation running on a thread of its own, and whether
    // the closing status has gone out.
    bool pending { false };
    // A count and not a flag: a callback may start the next operation from inside a completion,
    // and that one can complete while the first callback is still running, which makes it 2.
    int completing { 0 }; // completions being reported; the last may overlap the next operation's

    bool closing_sent { false };
};

// Returns FALSE so that a caller can set the error and leave in one statement.
BOOL fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

HINTERNET fail_handle(DWORD error)
{
    SetLastError(error);
    return nullptr;
}

// Turns a handle into an object of the wanted kind, or null with the last error set: one error for
// an unknown handle, another for a handle of a different kind. Asking for InternetObject accepts
// all three kinds.
template<class T>
std::shared_ptr<T> internet_object(HINTERNET handle)
{
    auto object = lookup_handle(handle);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    auto typed = std::dynamic_pointer_cast<T>(object);
    if (!typed)
        SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
    return typed;
}

// A length of 0xFFFFFFFF means the text ends at its NUL; any other length is taken as it is,
// without looking for a NUL. Null gives an empty view, whatever the length.
std::u16string_view text_of(LPCWSTR s, DWORD length = 0xFFFFFFFFu)
{
    if (!s)
        return {};
    return length == 0xFFFFFFFFu ? std::u16string_view(s, wlen(s)) : std::u16string_view(s, length);
}

// The characters HTTP allows in a token, the form of both methods and header names. Blanks, colons
// and control characters are not among them, so a token cannot break out of its place in the
// request.
bool is_token_char(WCHAR c)
{
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
        return true;
    return std::u16string_view(u"!#$%&'*+-.^_`|~").find(c) != std::u16string_view::npos;
}

bool is_token(std::u16string_view s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), is_token_char);
}

std::u16string_view trim(std::u16string_view s)
{
    while (!s.empty() && (s.front() == u' ' || s.front() == u'\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == u' ' || s.back() == u'\t'))
        s.remove_suffix(1);
    return s;
}

// Tests whether a header line carries this name. The colon must follow directly, so
// "Content-Length" does not match "Content-Length-X: 1"; the size test comes first and keeps that
// index in range. Setting bit 0x20 makes 'A' (0x41) equal to 'a' (0x61).
bool same_name(std::string_view header, std::string_view name)
{
    return header.size() > name.size() && header[name.size()] == ':'
        && std::equal(name.begin(), name.end(), header.begin(), [](char a, char b) { return (a | 0x20) == (b | 0x20); });
}

// Adds "Name: value" lines to the list; false (error set) when a line is malformed.
bool add_header_lines(std::vector<std::string>& list, std::u16string_view text, DWORD modifiers)
{
    // All lines are parsed before the list is touched, so a malformed line leaves it as it was.
    // The second loop can still fail after some headers have been applied; a caller that needs all
    // or nothing passes a copy.
    std::vector<std::pair<std::string, std::string>> parsed;
    while (!text.empty()) {
        size_t end = text.find_first_of(u"\r\n");
        std::u16string_view line = text.substr(0, end);
        text = end == std::u16string_view::npos ? std::u16string_view() : text.substr(end + 1);
        // CR and LF each end a line, so a CR LF pair leaves an empty piece between them, which is
        // skipped here.
        if (trim(line).empty())
            continue;
        size_t colon = line.find(u':');
        // The name is not trimmed: a blank before it or before the colon makes the line malformed.
        if (colon == std::u16string_view::npos || !is_token(line.substr(0, colon))) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return false;
        }
        std::u16string_view value = trim(line.substr(colon + 1));
        for (WCHAR c : value) {
            // Control characters other than tab are refused, so a value cannot carry anything that
            // would disturb the header block.
            if ((c < 0x20 && c != u'\t') || c == 0x7F) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return false;
            }
        }
        parsed.emplace_back(to_host_utf8(line.substr(0, colon)), to_host_utf8(value));
    }
    for (const auto& header : parsed) {
        const std::string& name = header.first;
        const std::string& value = header.second;
        auto it = std::find_if(list.begin(), list.end(), [&](const std::string& h) { return same_name(h, name); });
        std::string line = name + ": " + value;
        if ((modifiers & HTTP_ADDREQ_FLAG_ADD_IF_NEW) && it != list.end()) {
            SetLastError(ERROR_ALREADY_EXISTS);
            return false;
        }
        // With REPLACE, an empty value deletes the first header of that name and any other value
        // overwrites it. If there is none, ADD decides: with it the line is appended, without it
        // the call fails.
        if (modifiers & HTTP_ADDREQ_FLAG_REPLACE) {
            if (it != list.end()) {
                if (value.empty())
                    list.erase(it);
                else
                    *it = line;
                continue;
            }
            if (!(modifiers & HTTP_ADDREQ_FLAG_ADD)) {
                SetLastError(ERROR_HTTP_HEADER_NOT_FOUND);
                return false;
            }
        }
        list.push_back(line);
    }
    return true;
}

// Header bytes as they came: each byte one character.
std::u16string widen_latin1(std::string_view s)
{
    std::u16string out;
    out.reserve(s.size());
    // The unsigned type matters: byte 0xE9 becomes U+00E9, where a signed char would be widened to
    // 0xFFE9.
    for (unsigned char c : s)
        out += static_cast<WCHAR>(c);
    return out;
}

std::string_view trim_ascii(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Reads a number made of digits alone, with blanks allowed around it. A sign, an inner blank or an
// empty text gives nothing.
std::optional<std::uint64_t> parse_decimal(std::string_view s)
{
    s = trim_ascii(s);
    if (s.empty())
        return std::nullopt;
    std::uint64_t v = 0;
    for (char c : s) {
        // Tests before multiplying: the limit is 1844674407370955160, and ten times that plus 9
        // still fits in 64 bits. Larger values give nothing instead of wrapping round.
        if (c < '0' || c > '9' || v > (UINT64_MAX - 9) / 10)
            return std::nullopt;
        v = v * 10 + static_cast<unsigned>(c - '0');
    }
    return v;
}

// The value of the index-th header of that name in the head, or nothing.
std::optional<std::string> header_value(const std::vector<std::string>& head, std::string_view name, DWORD index)
{
    // Starts at 1 because the first line of the head is the status line.
    for (size_t i = 1; i < head.size(); ++i) {
        // index counts down only on a match, so 0 is the first header of that name and 1 the
        // second. The value keeps the blank after the colon (" 123"), which callers trim where it
        // matters.
        if (same_name(head[i], name) && index-- == 0)
            return head[i].substr(name.size() + 1);
    }
    return std::nullopt;
}

// Lengths are in bytes. The size asked for includes the terminator and the size reported on
// success does not: "200" needs 8 bytes and reports 6.
BOOL copy_out_text(std::u16string_view text, LPVOID buffer, LPDWORD length)
{
    DWORD needed = static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR));
    if (!buffer || *length < needed) {
        *length = needed;
        return fail(ERROR_INSUFFICIENT_BUFFER);
    }
    auto* out = static_cast<WCHAR*>(buffer);
    std::copy(text.begin(), text.end(), out);
    out[text.size()] = 0;
    *length = static_cast<DWORD>(text.size() * sizeof(WCHAR));
    return TRUE;
}

}

}

using namespace platform;

HINTERNET InternetOpenW(LPCWSTR agent, DWORD access_type, LPCWSTR proxy, LPCWSTR proxy_bypass, DWORD flags)
{
    auto session = std::make_shared<Session>();
    session->async = (flags & INTERNET_FLAG_ASYNC) != 0;
    session->agent = to_host_utf8(text_of(agent));
    if (access_type == INTERNET_OPEN_TYPE_PROXY) {
        // The name must be a single word; a list of proxies separated by blanks is refused.
        std::u16string_view name = trim(text_of(proxy));
        if (name.empty() || name.find_first_of(u" \t\r\n") != std::u16string_view::npos)
            return fail_handle(ERROR_INVALID_PARAMETER);
        session->proxy = "http://" + to_host_utf8(name);
    } else if (access_type != INTERNET_OPEN_TYPE_DIRECT && access_type != INTERNET_OPEN_TYPE_PRECONFIG) {
        return fail_handle(ERROR_INVALID_PARAMETER);
    }
    return register_handle(session);
}

BOOL InternetCanonicalizeUrlW(LPCWSTR url, LPWSTR buffer, LPDWORD length, DWORD flags)
{
    if (!url || !length)
        return fail(ERROR_INVALID_PARAMETER);
    // The canonical text is built in full first, so the size reported for a short buffer is exact.
    // Lengths here are in characters: a result of 20 needs room for 21 and reports 20.
    std::u16string canonical;
    if (DWORD error = canonicalize_url(text_of(url), flags, canonical))
        return fail(error);
    if (!buffer || *length < canonical.size() + 1) {
        *length = static_cast<DWORD>(canonical.size() + 1);
        return fail(ERROR_INSUFFICIENT_BUFFER);
    }
    wcopy(buffer, *length, canonical);
    *length = static_cast<DWORD>(canonical.size());
    return TRUE;
}

BOOL InternetCrackUrlW(LPCWSTR url, DWORD url_length, DWORD flags, URL_COMPONENTSW* parts)
{
    if (!url || !parts || parts->dwStructSize != sizeof(URL_COMPONENTSW) || (flags & ~ICU_DECODE))
        return fail(ERROR_INVALID_PARAMETER);
    // A url_length of 0 means the URL ends at its NUL.
    std::u16string_view text = url_length ? std::u16string_view(url, url_length) : text_of(url);
    UrlLayout layout;
    if (DWORD error = split_url(text, layout))
        return fail(error);
    // Without a place for the extra information, the query stays with the path.
    if (!parts->lpszExtraInfo && parts->dwExtraInfoLength == 0) {
        // The extra part follows the path directly in the text, so lengthening the path takes it
        // in: "/a" and "?b" become one span of 4 characters. The emptied span sits at the end of
        // the text, where substr is still valid.
        layout.path.len += layout.extra.len;
        layout.extra = { text.size(), 0 };
    }
    struct Field {
        LPWSTR* pointer;
        DWORD* length;
        UrlSpan span;
        bool decodable;
    };
    Field fields[] = {
        { &parts->lpszScheme, &parts->dwSchemeLength, layout.scheme, false },
        { &parts->lpszHostName, &parts->dwHostNameLength, layout.host, false },
        { &parts->lpszUserName, &parts->dwUserNameLength, layout.user, true },
        { &parts->lpszPassword, &parts->dwPasswordLength, layout.password, true },
        { &parts->lpszUrlPath, &parts->dwUrlPathLength, layout.path, true },
        { &parts->lpszExtraInfo, &parts->dwExtraInfoLength, layout.extra, true },
    };
    for (auto& f : fields) {
        // Each part has three modes: null pointer and length 0 means not wanted; null pointer and
        // another length asks for a pointer into url; a buffer receives a copy. Parts are filled
        // in turn, so an error may leave earlier ones already written.
        if (!*f.pointer && *f.length == 0)
            continue;
        std::u16string_view value = text.substr(f.span.pos, f.span.len);
        if (!*f.pointer) {
            if (flags & ICU_DECODE)
                return fail(ERROR_INVALID_PARAMETER); // decoding needs a buffer of the caller's
            *f.pointer = const_cast<LPWSTR>(url) + f.span.pos;
            *f.length = static_cast<DWORD>(f.span.len);
            continue;
        }
        std::u16string copy = (flags & ICU_DECODE) && f.decodable ? decode_url_escapes(value) : std::u16string(value);
        // Measured after decoding, so the size asked for is that of the text really copied.
        if (*f.length < copy.size() + 1) {
            *f.length = static_cast<DWORD>(copy.size() + 1);
            return fail(ERROR_INSUFFICIENT_BUFFER);
        }
        wcopy(*f.pointer, *f.length, copy);
        *f.length = static_cast<DWORD>(copy.size());
    }
    parts->nScheme = layout.scheme_id;
    parts->nPort = layout.port;
    return TRUE;
}

HINTERNET InternetConnectW(HINTERNET session_handle, LPCWSTR server, INTERNET_PORT port, LPCWSTR user, LPCWSTR password,
    DWORD service, DWORD flags, DWORD_PTR context)
{
    auto session = internet_object<Session>(session_handle);
    if (!session)
        return nullptr;
    if (service != INTERNET_SERVICE_HTTP || !text_of(user).empty() || !text_of(password).empty())
        return fail_handle(ERROR_NOT_SUPPORTED);
    // The host is checked by the URL reader, so nothing but a host name reaches the request line.
    std::u16string probe = u"http://" + std::u16string(text_of(server)) + u"/";
    UrlLayout layout;
    if (split_url(probe, layout) != 0 || layout.host.len + 8 != probe.size())
        return fail_handle(ERROR_INTERNET_INVALID_URL);
    auto connection = std::make_shared<Connection>();
    connection->inherit_timeouts(*session);
    connection->session = session;
    connection->host = to_host_utf8(to_lower(text_of(server)));
    connection->port = port;
    return register_handle(connection);
}

HINTERNET HttpOpenRequestW(HINTERNET connection_handle, LPCWSTR verb, LPCWSTR object, LPCWSTR version, LPCWSTR referrer,
    LPCWSTR* accept_types, DWORD flags, DWORD_PTR context)
{
    auto connection = internet_object<Connection>(connection_handle);
    if (!connection)
        return nullptr;
    std::u16string_view verb_text = text_of(verb);
    if (verb_text.empty())
        verb_text = u"GET";
    if (!is_token(verb_text))
        return fail_handle(ERROR_INVALID_PARAMETER);
    // Cut at the fragment first, so that a target made of a fragment alone becomes "/".
    std::u16string_view path = text_of(object);
    path = path.substr(0, path.find(u'#')); // a fragment is not the server's business
    if (path.empty())
        path = u"/";
    // The request target travels as it is: it must already be escaped, so that no blank or line
    // break can end the request line early.
    if (path.front() != u'/' && path != u"*")
        return fail_handle(ERROR_INTERNET_INVALID_URL);
    for (WCHAR c : path)
        if (c <= 0x20 || c >= 0x7F)
            return fail_handle(ERROR_INTERNET_INVALID_URL);
    std::u16string_view version_text = text_of(version);
    if (!version_text.empty() && version_text != u"HTTP/1.1" && version_text != u"HTTP/1.0")
        return fail_handle(ERROR_INVALID_PARAMETER);

    auto request = std::make_shared<Request>();
    request->inherit_timeouts(*connection);
    request->connection = connection;
    request->verb = to_host_utf8(verb_text);
    request->object = to_host_utf8(path);
    request->secure = (flags & INTERNET_FLAG_SECURE) != 0;
    // Joins the null-terminated list into one header: "text/html" and "image/png" give "Accept:
    // text/html, image/png".
    std::u16string accept;
    for (LPCWSTR* t = accept_types; t && *t; ++t)
        accept += (accept.empty() ? u"" : u", ") + std::u16string(text_of(*t));
    if (!accept.empty() && !add_header_lines(request->headers, u"Accept: " + accept, HTTP_ADDREQ_FLAG_ADD))
        return nullptr;
    if (!text_of(referrer).empty() && !add_header_lines(request->headers, u"Referer: " + std::u16string(text_of(referrer)), HTTP_ADDREQ_FLAG_ADD))
        return nullptr;
    return register_handle(request);
}

BOOL HttpAddRequestHeadersW(HINTERNET handle, LPCWSTR headers, DWORD headers_length, DWORD modifiers)
{
    auto request = internet_object<Request>(handle);
    if (!request)
        return FALSE;
    if (!headers)
        return fail(ERROR_INVALID_PARAMETER);
    // Held through the whole change, so the request cannot be sent between the test for a transfer
    // and the new list taking its place.
    std::lock_guard guard(request->lock);
    if (request->transfer)
        return fail(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
    if (!(modifiers & (HTTP_ADDREQ_FLAG_ADD | HTTP_ADDREQ_FLAG_REPLACE | HTTP_ADDREQ_FLAG_ADD_IF_NEW)))
        modifiers |= HTTP_ADDREQ_FLAG_ADD;
    // Changes a copy and swaps it in on success, since add_header_lines may fail with some of the
    // headers applied.
    std::vector<std::string> updated = request->headers;
    if (!add_header_lines(updated, text_of(headers, headers_length), modifiers))
        return FALSE;
    request->headers = std::move(updated);
    return TRUE;
}

namespace platform {

namespace {

// Starts the exchange of a request not sent yet; 0 or the error (set as the last error too).
DWORD start_transfer(Request& request, std::u16string_view extra_headers, const std::uint8_t* body, DWORD body_length)
{
    // Held until the transfer is running, so two senders cannot both start one, and a close comes
    // either before all of this or after it.
    std::lock_guard guard(request.lock);
    if (request.closed)
        return ERROR_INTERNET_OPERATION_CANCELLED;
    if (request.transfer)
        return ERROR_INTERNET_INCORRECT_HANDLE_STATE;
    HttpTransferRequest r;
    // The extra headers go into this copy and replace the request's own of the same name; the
    // request's list stays as it was.
    r.headers = request.headers;
    if (!extra_headers.empty() && !add_header_lines(r.headers, extra_headers, HTTP_ADDREQ_FLAG_ADD | HTTP_ADDREQ_FLAG_REPLACE))
        return GetLastError();
    const Connection& c = *request.connection;
    INTERNET_PORT port = c.port ? c.port : request.secure ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT;
    r.url = (request.secure ? "https://" : "http://") + c.host + ":" + std::to_string(port) + request.object;
    r.verb = request.verb;
    // A null body is fine with length 0, as the range is then empty.
    r.body.assign(body, body + body_length);
    r.user_agent = c.session->agent;
    r.proxy = c.session->proxy;
    // Taken at this moment; a time-out set on the handle later does not reach the running
    // transfer.
    r.timeouts = request.timeouts();
    request.transfer = std::make_shared<HttpTransfer>(std::move(r));
    request.transfer->start();
    return 0;
}

// Waits for the response's head and notes the length of its body; 0 or the error.
DWORD await_head(Request& request)
{
    // Needs a successful start_transfer before it, as the transfer is used without a null test.
    // The wait runs without the request's lock, so that a close can get in and cancel it.
    auto transfer = request.sent_transfer();
    if (DWORD error = transfer->wait_for_head())
        return error;
    const auto& head = transfer->head_lines();
    bool chunked = false;
    // Looks through every Transfer-Encoding header. A chunked body has its own framing, so a
    // Content-Length beside it must not be believed and content_length stays unset.
    for (DWORD i = 0; auto te = header_value(head, "Transfer-Encoding", i); ++i)
        chunked = chunked || te->find("chunked") != std::string::npos;
    auto length = header_value(head, "Content-Length", 0);
    std::lock_guard guard(request.lock);
    if (!chunked && length)
        request.content_length = parse_decimal(*length);
    return 0;
}

}

}

// Sends the request and returns once the response's head is in; the body is left for the reading
// calls. An HTTP error status such as 404 is still a success here, to be asked for with
// HttpQueryInfoW.
BOOL HttpSendRequestW(HINTERNET handle, LPCWSTR headers, DWORD headers_length, LPVOID body, DWORD body_length)
{
    auto request = internet_object<Request>(handle);
    if (!request)
        return FALSE;
    if (body_length && !body)
        return fail(ERROR_INVALID_PARAMETER);
    if (DWORD error = start_transfer(*request, text_of(headers, headers ? headers_length : 0), static_cast<const std::uint8_t*>(body), body_length))
        return fail(error);
    if (DWORD error = await_head(*request))
        return fail(error);
    return TRUE;
}

BOOL HttpQueryInfoW(HINTERNET handle, DWORD info_level, LPVOID buffer, LPDWORD length, LPDWORD index)
{
    auto request = internet_object<Request>(handle);
    if (!request)
        return FALSE;
    if (!length)
        return fail(ERROR_INVALID_PARAMETER);
    auto transfer = request->sent_transfer();
    if (!transfer)
        return fail(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
    // Needed although the send waits too: another thread may ask while the send is still under
    // way.
    if (DWORD error = transfer->wait_for_head())
        return fail(error);
    const auto& head = transfer->head_lines();
    // The low 16 bits name the item and the flags sit above them.
    DWORD level = info_level & 0xFFFF;
    bool number = (info_level & HTTP_QUERY_FLAG_NUMBER) != 0;

    std::string value;
    switch (level) {
    case HTTP_QUERY_RAW_HEADERS:
    case HTTP_QUERY_RAW_HEADERS_CRLF: {
        if (number)
            return fail(ERROR_INVALID_PARAMETER);
        // The explicit length 1 is needed: a view made from the bare literal would stop at the NUL
        // and be empty.
        std::string_view end = level == HTTP_QUERY_RAW_HEADERS ? std::string_view("\0", 1) : "\r\n";
        for (const auto& line : head)
            value.append(line).append(end);
        value.append(end);
        // A NUL-separated block ends with two NULs: the last one is the text's terminator.
        if (level == HTTP_QUERY_RAW_HEADERS)
            value.pop_back();
        return copy_out_text(widen_latin1(value), buffer, length);
    }
    case HTTP_QUERY_STATUS_CODE:
        value = std::to_string(transfer->status_code());
        break;
    case HTTP_QUERY_CONTENT_LENGTH: {
        DWORD i = index ? *index : 0;
        auto found = header_value(head, "Content-Length", i);
        if (!found)
            return fail(ERROR_HTTP_HEADER_NOT_FOUND);
        value = trim_ascii(*found);
        if (index)
            ++*index;
        break;
    }
    default:
        return fail(ERROR_INVALID_PARAMETER);
    }
    if (!number)
        return copy_out_text(widen_latin1(value), buffer, length);
    // Numbers come back as a DWORD, so a Content-Length of 4294967296 or more is refused here,
    // while the text form still returns it.
    auto parsed = parse_decimal(value);
    if (!parsed || *parsed > 0xFFFFFFFFu)
        return fail(ERROR_HTTP_INVALID_HEADER);
    if (!buffer || *length < sizeof(DWORD)) {
        *length = sizeof(DWORD);
        return fail(ERROR_INSUFFICIENT_BUFFER);
    }
    DWORD out = static_cast<DWORD>(*parsed);
    std::memcpy(buffer, &out, sizeof out);
    *length = sizeof(DWORD);
    return TRUE;
}

BOOL InternetQueryDataAvailable(HINTERNET handle, LPDWORD available, DWORD flags, DWORD_PTR context)
{
    auto request = internet_object<Request>(handle);
    if (!request)
        return FALSE;
    if (!available)
        return fail(ERROR_INVALID_PARAMETER);
    *available = 0;
    auto transfer = request->sent_transfer();
    if (!transfer)
        return fail(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
    // With a known length, wait for a whole read-ahead block (or the rest), so the reader gets
    // full blocks whatever pieces the network delivers them in.
    size_t wanted = 1;
    {
        std::lock_guard guard(request->lock);
        // Of 10000 bytes, the first query waits for 8192 and, once those are taken, the next for
        // the remaining 1808. When all are taken, or the length is unknown, wanted stays 1, which
        // is enough to notice the end of the body.
        if (request->content_length && *request->content_length > request->taken)
            wanted = static_cast<size_t>(std::min<std::uint64_t>(*request->content_length - request->taken, read_ahead_bytes));
    }
    size_t queued = 0;
    // Waits outside the request's lock. A success with 0 queued means that the body is over.
    if (DWORD error = transfer->wait_for_body(wanted, queued))
        return fail(error);
    *available = static_cast<DWORD>(std::min<size_t>(queued, 0xFFFFFFFFu));
    return TRUE;
}

namespace platform {

namespace {

// Fills the buffer unless the body ends first; an error after some bytes shows at the next read.
DWORD read_body(Request& request, HttpTransfer& transfer, std::uint8_t* out, DWORD to_read, DWORD& read)
{
    size_t got = 0;
    DWORD result = 0;
    while (got < to_read) {
        size_t queued = 0;
        DWORD error = transfer.wait_for_body(to_read - got, queued);
        // If 60 of 100 bytes arrive before an error, this call succeeds with 60. The transfer
        // keeps the error, and the next read, which starts with nothing, reports it.
        if (error && got == 0)
            result = error;
        if (error || queued == 0)
            break;
        got += transfer.take(out + got, to_read - got);
    }
    // Counted even when the read came up short, so the next availability query still knows the
    // true remainder.
    request.taken += got;
    read = static_cast<DWORD>(got);
    return result;
}

}

}

BOOL InternetReadFile(HINTERNET handle, LPVOID buffer, DWORD to_read, LPDWORD read)
{
    auto request = internet_object<Request>(handle);
    if (!request)
        return FALSE;
    if (!read || (to_read && !buffer))
        return fail(ERROR_INVALID_PARAMETER);
    *read = 0;
    auto transfer = request->sent_transfer();
    if (!transfer)
        return fail(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
    if (DWORD error = read_body(*request, *transfer, static_cast<std::uint8_t*>(buffer), to_read, *read))
        return fail(error);
    return TRUE;
}

BOOL InternetSetOptionW(HINTERNET handle, DWORD option, LPVOID buffer, DWORD length)
{
    auto object = internet_object<InternetObject>(handle);
    if (!object)
        return FALSE;
    if (option != INTERNET_OPTION_CONNECT_TIMEOUT && option != INTERNET_OPTION_SEND_TIMEOUT
        && option != INTERNET_OPTION_RECEIVE_TIMEOUT)
        return fail(ERROR_INTERNET_INVALID_OPTION);
    if (!buffer || length < sizeof(DWORD))
        return fail(ERROR_INVALID_PARAMETER);
    DWORD ms;
    // Copied bytewise, as the caller's buffer need not be aligned for a DWORD.
    std::memcpy(&ms, buffer, sizeof ms);
    if (ms == 0)
        return fail(ERROR_INVALID_PARAMETER); // every wait stays bounded
    auto& slot = option == INTERNET_OPTION_CONNECT_TIMEOUT ? object->m_connect_ms
        : option == INTERNET_OPTION_SEND_TIMEOUT           ? object->m_send_ms
                                                           : object->m_receive_ms;
    // On a session or connection this serves as the default for handles opened from it afterwards.
    slot = ms;
    return TRUE;
}

namespace platform {

namespace {

// The workers of pending operations. Each ends by itself (a close cancels its
// transfer, and every transfer's waits are bounded); finished ones are let go
// when the next one starts, the rest are waited for when the process ends.
class OperationThreads {
public:
    ~OperationThreads()
    {
        std::lock_guard guard(m_lock);
        m_jobs.clear();
    }

    // False when no worker could be had.
    bool run(std::function<void()> operation)
    {
        std::lock_guard guard(m_lock);
        // Clears out finished jobs before adding one, so the list does not grow with the number of
        // operations ever run.
        std::erase_if(m_jobs, [](const auto& job) { return job->done(); });
        auto job = std::make_unique<WorkerJob>();
        if (!job->start(std::move(operation)))
            return false;
        m_jobs.push_back(std::move(job));
        return true;
    }

private:
    std::mutex m_lock;
    std::vector<std::unique_ptr<WorkerJob>> m_jobs;
};

OperationThreads& operation_threads()
{
    static OperationThreads threads;
    return threads;
}

void notify(Request& request, DWORD status, LPVOID info = nullptr, DWORD info_length = 0)
{
    // Loaded once, so that the pointer tested is the pointer called even if another thread changes
    // the callback in between. A request with context 0 gets no notifications.
    INTERNET_STATUS_CALLBACK callback = request.m_callback.load();
    if (callback && request.context)
        callback(request.handle, request.context, status, info, info_length);
}

void notify_result(Request& request, DWORD status, DWORD_PTR result, DWORD error)
{
    INTERNET_ASYNC_RESULT r { result, error };
    notify(request, status, &r, sizeof r);
}

void notify_closing(Request& request)
{
    // The info is a pointer to the handle's value, valid only during the callback; by then the
    // handle itself has left the table.
    HINTERNET h = request.handle;
    notify(request, INTERNET_STATUS_HANDLE_CLOSING, &h, sizeof h);
}

// Runs the operation on a worker of its own and reports its completion. The
// handle is free for the next operation once the completion goes out (also
// from inside the callback); the closing status, if the handle was closed
// meanwhile, comes after it. False when no worker could be had.
bool run_pending(const std::shared_ptr<Request>& request, std::function<INTERNET_ASYNC_RESULT()> operation)
{
    // The captured reference keeps the request alive until its last status is out, even if its
    // handle is closed meanwhile. The caller must have set pending before.
    return operation_threads().run([request, operation = std::move(operation)] {
        INTERNET_ASYNC_RESULT result = operation();
        {
            std::lock_guard guard(request->lock);
            // Both change in one locked step: with pending cleared but completing not yet raised,
            // a close could send the closing status ahead of this completion.
            request->pending = false;
            ++request->completing;
        }
        notify(*request, INTERNET_STATUS_REQUEST_COMPLETE, &result, sizeof result);
        bool closing = false;
        {
            std::lock_guard guard(request->lock);
            --request->completing;
            // A new operation begun from the callback has set pending again; its own completion
            // then takes over the duty of the closing status.
            closing = request->closed && !request->pending && request->completing == 0 && !request->closing_sent;
            request->closing_sent = request->closing_sent || closing;
        }
        if (closing)
            notify_closing(*request);
    });
}

// Claims the handle for one operation; false (error set) while another runs.
bool begin_operation(Request& request)
{
    std::lock_guard guard(request.lock);
    if (request.pending || request.closed)
        return fail(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
    request.pending = true;
    return true;
}

// Undoes begin_operation for work that was done on the calling thread or got no worker; no
// completion is reported.
void end_operation(Request& request)
{
    std::lock_guard guard(request.lock);
    request.pending = false;
}

}

}

INTERNET_STATUS_CALLBACK InternetSetStatusCallbackW(HINTERNET handle, INTERNET_STATUS_CALLBACK callback)
{
    auto object = internet_object<InternetObject>(handle);
    if (!object)
        return INTERNET_INVALID_STATUS_CALLBACK;
    // Returns the callback that was set before, which may be null.
    return object->m_callback.exchange(callback);
}

HINTERNET InternetOpenUrlW(HINTERNET session_handle, LPCWSTR url, LPCWSTR headers, DWORD headers_length, DWORD flags, DWORD_PTR context)
{
    auto session = internet_object<Session>(session_handle);
    if (!session)
        return nullptr;
    if (!url)
        return fail_handle(ERROR_INVALID_PARAMETER);
    std::u16string_view text = text_of(url);
    UrlLayout layout;
    if (DWORD error = split_url(text, layout))
        return fail_handle(error);
    if (layout.scheme_id != INTERNET_SCHEME_HTTP && layout.scheme_id != INTERNET_SCHEME_HTTPS)
        return fail_handle(ERROR_INTERNET_UNRECOGNIZED_SCHEME);
    if (layout.user.len || layout.password.len)
        return fail_handle(ERROR_NOT_SUPPORTED);
    std::u16string_view host = text.substr(layout.host.pos, layout.host.len);
    std::u16string target(text.substr(layout.path.pos, layout.path.len));
    target += text.substr(layout.extra.pos, layout.extra.len);
    target = target.substr(0, target.find(u'#'));
    if (target.empty())
        target = u"/";
    // As in HttpOpenRequestW: the target must be escaped already.
    for (WCHAR c : target)
        if (c <= 0x20 || c >= 0x7F)
            return fail_handle(ERROR_INTERNET_INVALID_URL);

    auto connection = std::make_shared<Connection>();
    connection->inherit_timeouts(*session);
    connection->session = session;
    connection->host = to_host_utf8(to_lower(host));
    connection->port = layout.port;
    auto request = std::make_shared<Request>();
    request->inherit_timeouts(*session);
    request->connection = connection;
    request->verb = "GET";
    request->object = to_host_utf8(target);
    request->secure = layout.scheme_id == INTERNET_SCHEME_HTTPS;
    request->context = context;
    // Copied now, as the first status goes out before the caller has a handle on which to set a
    // callback.
    request->m_callback = session->m_callback.load();
    if (headers && !add_header_lines(request->headers, text_of(headers, headers_length), HTTP_ADDREQ_FLAG_ADD))
        return nullptr;
    HINTERNET handle = register_handle(request);
    // Set before the worker starts, because the notifications read it without a lock.
    request->handle = handle;

    if (!session->async) {
        DWORD error = start_transfer(*request, {}, nullptr, 0);
        if (!error)
            error = await_head(*request);
        if (error) {
            // Closed first and the error set afterwards, so that nothing in the close can
            // overwrite the last error the caller sees.
            InternetCloseHandle(handle);
            return fail_handle(error);
        }
        return handle;
    }
    // Set before the worker can run, since the worker clears it; the other way round the handle
    // would stay busy.
    request->pending = true;
    bool pending = run_pending(request, [request, handle] {
        // The caller learns the handle from this status, as the call itself returns null with
        // ERROR_IO_PENDING.
        notify_result(*request, INTERNET_STATUS_HANDLE_CREATED, reinterpret_cast<DWORD_PTR>(handle), 0);
        notify(*request, INTERNET_STATUS_RESOLVING_NAME);
        notify(*request, INTERNET_STATUS_NAME_RESOLVED);
        notify(*request, INTERNET_STATUS_CONNECTING_TO_SERVER);
        DWORD error = start_transfer(*request, {}, nullptr, 0);
        if (!error)
            error = await_head(*request);
        if (!error) {
            // Sent in a row once the head has arrived; they keep the expected order but do not
            // mark when each stage took place. After an error they are left out and the completion
            // carries the error.
            for (DWORD status : { INTERNET_STATUS_CONNECTED_TO_SERVER, INTERNET_STATUS_SENDING_REQUEST, INTERNET_STATUS_REQUEST_SENT,
                     INTERNET_STATUS_RECEIVING_RESPONSE, INTERNET_STATUS_RESPONSE_RECEIVED })
                notify(*request, status);
        }
        return INTERNET_ASYNC_RESULT { error ? 0 : reinterpret_cast<DWORD_PTR>(handle), error };
    });
    if (!pending) {
        // Must come before the close: while pending is set, the close leaves the closing status to
        // a worker, and here there is none.
        end_operation(*request);
        InternetCloseHandle(handle);
        return fail_handle(ERROR_NOT_ENOUGH_MEMORY);
    }
    return fail_handle(ERROR_IO_PENDING);
}

BOOL InternetReadFileExA(HINTERNET handle, LPINTERNET_BUFFERSA buffers, DWORD flags, DWORD_PTR context)
{
    auto request = internet_object<Request>(handle);
    if (!request)
        return FALSE;
    if (!buffers || buffers->dwStructSize != sizeof(INTERNET_BUFFERSA) || (buffers->dwBufferLength && !buffers->lpvBuffer))
        return fail(ERROR_INVALID_PARAMETER);
    auto transfer = request->sent_transfer();
    if (!transfer)
        return fail(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
    // One operation at a time: a second read on a busy handle fails instead of taking bytes meant
    // for the first.
    if (!begin_operation(*request))
        return FALSE;
    auto* out = static_cast<std::uint8_t*>(buffers->lpvBuffer);
    DWORD to_read = buffers->dwBufferLength;
    bool async = request->connection->session->async && (flags & IRF_ASYNC);
    // Without both an async session and IRF_ASYNC the read blocks. With both, it is still done
    // here when it need not wait, which spares a worker; the caller then gets TRUE and no
    // completion status.
    if (!async || transfer->body_ready(to_read)) {
        DWORD read = 0;
        DWORD error = read_body(*request, *transfer, out, to_read, read);
        end_operation(*request);
        buffers->dwBufferLength = read;
        if (error)
            return fail(error);
        return TRUE;
    }
    // Cleared before the worker starts, as it may finish and store its count before run_pending
    // returns. The size wanted was saved in to_read beforehand.
    buffers->dwBufferLength = 0;
    bool pending = run_pending(request, [request, transfer, buffers, out, to_read] {
        DWORD read = 0;
        DWORD error = read_body(*request, *transfer, out, to_read, read);
        // Stored before the completion goes out, so the callback can read it. The record and its
        // buffer belong to the worker until then and must stay valid.
        buffers->dwBufferLength = read;
        return INTERNET_ASYNC_RESULT { static_cast<DWORD_PTR>(error ? FALSE : TRUE), error };
    });
    if (!pending) {
        end_operation(*request);
        return fail(ERROR_NOT_ENOUGH_MEMORY);
    }
    return fail(ERROR_IO_PENDING);
}

BOOL InternetCloseHandle(HINTERNET handle)
{
    auto object = internet_object<InternetObject>(handle);
    if (!object)
        return FALSE;
    // Before the handle leaves the table: this marks the request closed and wakes a blocked
    // operation. The local reference keeps the object usable for the steps below.
    object->on_close();
    // Fails when another thread has closed the same handle since the lookup; the closing status is
    // then left to that thread.
    if (!close_handle(handle))
        return fail(ERROR_INVALID_HANDLE);
    // With an operation still running this sends nothing, and the worker sends the status after
    // its completion.
    if (auto request = std::dynamic_pointer_cast<Request>(object); request && request->closing_due())
        notify_closing(*request);
    return TRUE;
}
