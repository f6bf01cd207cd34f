// Absolute http and https URLs: splitting into their components and bringing them
// into canonical form (escaped, dot segments resolved) for the internet client.
#pragma once

#include "platform/net/internet.h"

#include <string>
#include <string_view>

namespace platform {

struct UrlSpan {
    size_t pos { 0 };
    size_t len { 0 };
};

// Where each component of "scheme://[user[:password]@]host[:port][/path][?query][#fragment]" lies.
struct UrlLayout {
    UrlSpan scheme;
    UrlSpan user;
    UrlSpan password;
    UrlSpan host;
    UrlSpan path;
    UrlSpan extra; // from '?' or '#' to the end
    INTERNET_SCHEME scheme_id { INTERNET_SCHEME_UNKNOWN };
    INTERNET_PORT port { 0 }; // the explicit port, or the scheme's default
};

// Error 0 on success, else ERROR_INTERNET_INVALID_URL or ERROR_INTERNET_UNRECOGNIZED_SCHEME.
DWORD split_url(std::u16string_view url, UrlLayout& layout);
DWORD canonicalize_url(std::u16string_view url, DWORD flags, std::u16string& canonical);
// %XX sequences to the bytes they stand for, read as UTF-8.
std::u16string decode_url_escapes(std::u16string_view text);

}
