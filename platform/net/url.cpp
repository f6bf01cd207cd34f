/*
 * Splits http and https URLs into spans and builds their canonical text. split_url does the
 * checking of the syntax and records positions, not copies; canonicalize_url trims its input, runs
 * split_url on it and reassembles the pieces, resolving dot segments before it escapes. Escaping
 * works on UTF-16 input and writes the UTF-8 bytes of a character as %XX. decode_url_escapes goes
 * the other way and stands apart from the splitting. No state is kept between calls.
 */
#include "platform/net/url.h"

#include "platform/core/errors.h"
#include "platform/core/wtext.h"

namespace platform {

namespace {

bool is_alpha(WCHAR c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool is_digit(WCHAR c) { return c >= u'0' && c <= u'9'; }
bool is_hex(WCHAR c) { return is_digit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }
// Call it only after is_hex. Setting bit 0x20 folds upper case to lower: 'A' (0x41) becomes 'a'
// (0x61), giving 10.
int hex_value(WCHAR c) { return is_digit(c) ? c - u'0' : (c | 0x20) - u'a' + 10; }

// ASCII only and without '%', so a host with an accented letter or an escape is refused rather
// than converted.
bool is_host_char(WCHAR c) { return is_alpha(c) || is_digit(c) || c == u'-' || c == u'.' || c == u'_'; }

// Characters that never stand bare in a URL: controls, blanks, non-ASCII and the delimiters of RFC 3986
// that have no meaning inside a component.
bool needs_escape(char32_t c)
{
    if (c <= 0x20 || c >= 0x7F)
        return true;
    switch (c) {
    case '"': case '<': case '>': case '\\': case '^': case '`': case '{': case '|': case '}':
        return true;
    default:
        return false;
    }
}

// The high four bits come first: 0xC3 is written as %C3.
void append_escaped_byte(std::u16string& out, unsigned char b)
{
    static const char digits[] = "0123456789ABCDEF";
    out += u'%';
    out += static_cast<WCHAR>(digits[b >> 4]);
    out += static_cast<WCHAR>(digits[b & 15]);
}

// Escapes what must be escaped; an existing %XX stays as it is. False for a lone surrogate.
bool escape_component(std::u16string_view in, DWORD flags, std::u16string& out)
{
    for (size_t i = 0; i < in.size(); ++i) {
        char32_t c = in[i];
        if (c >= 0xD800 && c <= 0xDFFF) {
            // Checked before the flags are looked at, so a lone surrogate fails even under
            // ICU_NO_ENCODE.
            if (c >= 0xDC00 || i + 1 >= in.size() || in[i + 1] < 0xDC00 || in[i + 1] > 0xDFFF)
                return false;
            c = 0x10000 + ((c - 0xD800) << 10) + (in[i + 1] - 0xDC00);
            // From here i stands on the low surrogate, which is why the code below reads the pair
            // from i - 1.
            ++i;
        }
        // ICU_NO_ENCODE wins over ICU_ENCODE_SPACES_ONLY, and under either a stray '%' is left as
        // it is.
        bool escape;
        if (flags & ICU_NO_ENCODE)
            escape = false;
        else if (flags & ICU_ENCODE_SPACES_ONLY)
            escape = c == ' ';
        else if (c == '%')
            escape = !(i + 2 < in.size() && is_hex(in[i + 1]) && is_hex(in[i + 2]));
        else
            escape = needs_escape(c);
        if (!escape) {
            if (c >= 0x10000) {
                out += in[i - 1];
                out += in[i];
            } else {
                out += static_cast<WCHAR>(c);
            }
            continue;
        }
        // A surrogate pair is converted as one string, since its halves have no UTF-8 form of
        // their own. U+6F22 gives the bytes E6 BC A2 and so %E6%BC%A2.
        std::u16string one = c >= 0x10000 ? std::u16string(in.substr(i - 1, 2)) : std::u16string(1, static_cast<WCHAR>(c));
        for (unsigned char b : to_host_utf8(one))
            append_escaped_byte(out, b);
    }
    return true;
}

// RFC 3986, section 5.2.4.
std::u16string remove_dot_segments(std::u16string_view path)
{
    // Segments move from the front of in to the end of out. For "/x/./y/../z", out grows to
    // "/x/y", is cut back to "/x" by "/../" and ends as "/x/z".
    std::u16string out;
    std::u16string_view in = path;
    while (!in.empty()) {
        if (in.starts_with(u"../"))
            in.remove_prefix(3);
        else if (in.starts_with(u"./"))
            in.remove_prefix(2);
        else if (in.starts_with(u"/./"))
            in.remove_prefix(2);
        else if (in == u"/.")
            in = u"/";
        else if (in.starts_with(u"/../") || in == u"/..") {
            in = in.size() == 3 ? std::u16string_view(u"/") : in.substr(3);
            // Drops the last segment with its slash. With no slash left, out is emptied, so ".."
            // cannot climb above the root: "/a/../../b" gives "/b".
            size_t cut = out.rfind(u'/');
            out.erase(cut == std::u16string::npos ? 0 : cut);
        } else if (in == u"." || in == u"..") {
            in = {};
        } else {
            // The search starts at 1 so that a leading slash goes along with its segment; at least
            // one character is moved, which keeps the loop advancing.
            size_t next = in.find(u'/', 1);
            if (next == std::u16string_view::npos)
                next = in.size();
            out.append(in.substr(0, next));
            in.remove_prefix(next);
        }
    }
    return out;
}

// Spans are offsets, so url must be the same view that was given to split_url.
std::u16string_view part(std::u16string_view url, UrlSpan s) { return url.substr(s.pos, s.len); }

}

DWORD split_url(std::u16string_view url, UrlLayout& layout)
{
    // Clears results of an earlier call. After an error the layout may be partly filled.
    layout = {};
    size_t colon = url.find(u':');
    if (colon == std::u16string_view::npos || colon == 0 || !is_alpha(url[0]))
        return ERROR_INTERNET_INVALID_URL;
    for (size_t i = 1; i < colon; ++i) {
        WCHAR c = url[i];
        if (!is_alpha(c) && !is_digit(c) && c != u'+' && c != u'-' && c != u'.')
            return ERROR_INTERNET_INVALID_URL;
    }
    layout.scheme = { 0, colon };
    std::u16string scheme = to_lower(url.substr(0, colon));
    if (scheme == u"http") {
        layout.scheme_id = INTERNET_SCHEME_HTTP;
        layout.port = INTERNET_DEFAULT_HTTP_PORT;
    } else if (scheme == u"https") {
        layout.scheme_id = INTERNET_SCHEME_HTTPS;
        layout.port = INTERNET_DEFAULT_HTTPS_PORT;
    } else {
        return ERROR_INTERNET_UNRECOGNIZED_SCHEME;
    }
    if (url.substr(colon + 1, 2) != u"//")
        return ERROR_INTERNET_INVALID_URL;

    size_t auth_begin = colon + 3;
    // The authority is bounded first, so an '@' or ':' in the path or query is not taken for user
    // info or a port.
    size_t auth_end = url.find_first_of(u"/?#", auth_begin);
    if (auth_end == std::u16string_view::npos)
        auth_end = url.size();
    size_t host_begin = auth_begin;
    size_t at = url.substr(auth_begin, auth_end - auth_begin).rfind(u'@');
    if (at != std::u16string_view::npos) {
        size_t info_end = auth_begin + at;
        size_t sep = url.substr(auth_begin, at).find(u':');
        if (sep == std::u16string_view::npos) {
            layout.user = { auth_begin, at };
        } else {
            layout.user = { auth_begin, sep };
            layout.password = { auth_begin + sep + 1, info_end - (auth_begin + sep + 1) };
        }
        host_begin = info_end + 1;
    }

    size_t host_end;
    // Colons inside the brackets belong to the address, not to a port. The brackets stay part of
    // the host span.
    if (host_begin < auth_end && url[host_begin] == u'[') {
        size_t close = url.find(u']', host_begin);
        if (close == std::u16string_view::npos || close >= auth_end)
            return ERROR_INTERNET_INVALID_URL;
        for (size_t i = host_begin + 1; i < close; ++i)
            if (!is_hex(url[i]) && url[i] != u':' && url[i] != u'.')
                return ERROR_INTERNET_INVALID_URL;
        host_end = close + 1;
    } else {
        host_end = host_begin;
        while (host_end < auth_end && url[host_end] != u':') {
            if (!is_host_char(url[host_end]))
                return ERROR_INTERNET_INVALID_URL;
            ++host_end;
        }
    }
    if (host_end == host_begin)
        return ERROR_INTERNET_INVALID_URL;
    layout.host = { host_begin, host_end - host_begin };

    if (host_end < auth_end) {
        // After the host only a ':' with at least one character behind it may follow.
        if (url[host_end] != u':' || host_end + 1 == auth_end)
            return ERROR_INTERNET_INVALID_URL;
        unsigned long port = 0;
        for (size_t i = host_end + 1; i < auth_end; ++i) {
            if (!is_digit(url[i]))
                return ERROR_INTERNET_INVALID_URL;
            port = port * 10 + (url[i] - u'0');
            // Tested after each digit, so a long run of digits is refused before port can
            // overflow.
            if (port > 65535)
                return ERROR_INTERNET_INVALID_URL;
        }
        if (port == 0)
            return ERROR_INTERNET_INVALID_URL;
        layout.port = static_cast<INTERNET_PORT>(port);
    }

    // Host, port text, path and extra follow one another without gaps up to the end of the URL;
    // path and extra may be empty.
    size_t extra_begin = url.find_first_of(u"?#", auth_end);
    if (extra_begin == std::u16string_view::npos)
        extra_begin = url.size();
    layout.path = { auth_end, extra_begin - auth_end };
    layout.extra = { extra_begin, url.size() - extra_begin };
    return 0;
}

DWORD canonicalize_url(std::u16string_view url, DWORD flags, std::u16string& canonical)
{
    constexpr DWORD known = ICU_NO_ENCODE | ICU_NO_META | ICU_ENCODE_SPACES_ONLY | ICU_BROWSER_MODE;
    // Other flags, ICU_DECODE among them, are refused before the URL is looked at.
    if (flags & ~known)
        return ERROR_INVALID_PARAMETER;
    // Strips control characters as well as blanks. The spans found below refer to the trimmed
    // view.
    while (!url.empty() && url.front() <= u' ')
        url.remove_prefix(1);
    while (!url.empty() && url.back() <= u' ')
        url.remove_suffix(1);

    UrlLayout l;
    if (DWORD error = split_url(url, l))
        return error;
    std::u16string out = to_lower(part(url, l.scheme));
    out += u"://";
    // An empty password loses its colon, so "user:@h" becomes "user@h"; when both parts are empty
    // the '@' goes too.
    if (l.user.len || l.password.len) {
        if (!escape_component(part(url, l.user), flags, out))
            return ERROR_INTERNET_INVALID_URL;
        if (l.password.len) {
            out += u':';
            if (!escape_component(part(url, l.password), flags, out))
                return ERROR_INTERNET_INVALID_URL;
        }
        out += u'@';
    }
    // Needs no escaping, as split_url let only ASCII host characters through.
    out += to_lower(part(url, l.host));
    size_t after_host = l.host.pos + l.host.len;
    out.append(url.substr(after_host, l.path.pos - after_host)); // ":port" as written

    std::u16string path(part(url, l.path));
    if (path.empty())
        path.assign(1, u'/');
    // Applies to the path alone; dots in the query or fragment are left as they are.
    if (!(flags & ICU_NO_META))
        path = remove_dot_segments(path);
    if (!escape_component(path, flags, out) || !escape_component(part(url, l.extra), flags, out))
        return ERROR_INTERNET_INVALID_URL;
    // Assigned last, so the caller's string is untouched when an error is returned.
    canonical = std::move(out);
    return 0;
}

std::u16string decode_url_escapes(std::u16string_view text)
{
    std::u16string out;
    std::string bytes;
    // Escaped bytes are gathered until the run ends, because one character may take several:
    // %E6%BC%A2 is a single character.
    auto flush = [&] {
        out += from_host_utf8(bytes);
        bytes.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'%' && i + 2 < text.size() && is_hex(text[i + 1]) && is_hex(text[i + 2])) {
            bytes += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
            i += 2;
            continue;
        }
        // The pending bytes must go out before this character to keep the order. A '%' without two
        // hex digits is copied here unchanged.
        flush();
        out += text[i];
    }
    // Writes out a run of escapes that reaches the end of the text.
    flush();
    return out;
}

}
