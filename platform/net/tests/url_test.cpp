/*
 * Checks URL canonicalizing and splitting through the WinInet calls, so results are seen as a
 * caller sees them: return value, GetLastError, buffers and lengths. Canonicalizing is driven by a
 * table that pairs a URL with its expected result or error, and a separate test covers a buffer
 * that is too small. The splitting tests cover both ways to ask for a component, copied into the
 * caller's buffer or pointed at inside the URL, and the decoding of escapes on request.
 */
#include "platform/core/errors.h"
#include "platform/core/wtext.h"
#include "platform/net/internet.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct CanonicalCase {
    std::u16string url;
    std::u16string canonical; // empty: fails with error
    // Zero marks a URL that must be accepted; otherwise this is the code GetLastError must give
    // after the refusal.
    DWORD error;
};

TEST(Canonicalize, EscapesAndResolvesOrRefuses)
{
    // A valid escape stays, while a '%' without two hex digits after it becomes %25, so "%41%zz%"
    // gives "%41%25zz%25". Blanks around the URL are dropped, but those inside are escaped. An
    // explicit port stays even when it is the scheme's default, as :443 does here.
    const std::vector<CanonicalCase> cases = {
        { u"http://Example.COM/a b", u"http://example.com/a%20b", 0 },
        { u"HTTP://h:8080/x/./y/../z?q=1 2#f", u"http://h:8080/x/z?q=1%202#f", 0 },
        { u"http://h", u"http://h/", 0 },
        { u"  http://h/x  ", u"http://h/x", 0 },
        { u"http://h/%41%zz%", u"http://h/%41%25zz%25", 0 },
        { u"http://h/a\r\nGET /b", u"http://h/a%0D%0AGET%20/b", 0 },
        { u"http://h/\u00fc\u6f22", u"http://h/%C3%BC%E6%BC%A2", 0 },
        { u"http://h/a/../../b", u"http://h/b", 0 },
        { u"http://h/<x>|{y}", u"http://h/%3Cx%3E%7C%7By%7D", 0 },
        { u"https://user:pw@[::1]:443/", u"https://user:pw@[::1]:443/", 0 },
        { u"not a url", u"", ERROR_INTERNET_INVALID_URL },
        { u"ftp://h/file", u"", ERROR_INTERNET_UNRECOGNIZED_SCHEME },
        { u"http://", u"", ERROR_INTERNET_INVALID_URL },
        { u"http:/h/", u"", ERROR_INTERNET_INVALID_URL },
        { u"http://h:99999/", u"", ERROR_INTERNET_INVALID_URL },
        { u"http://h:8x/", u"", ERROR_INTERNET_INVALID_URL },
        { u"http://h:/", u"", ERROR_INTERNET_INVALID_URL },
        { u"http://bad host/", u"", ERROR_INTERNET_INVALID_URL },
        { u"http://h\u00e9/", u"", ERROR_INTERNET_INVALID_URL },
        { std::u16string(u"http://h/") + char16_t(0xD800), u"", ERROR_INTERNET_INVALID_URL },
    };
    for (const auto& c : cases) {
        WCHAR buffer[256] = {};
        DWORD length = 256;
        BOOL ok = InternetCanonicalizeUrlW(c.url.c_str(), buffer, &length, 0);
        std::string shown = platform::to_host_utf8(c.url);
        if (c.error) {
            EXPECT_FALSE(ok) << shown;
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(c.error)) << shown;
        } else {
            ASSERT_TRUE(ok) << shown;
            // On success the length leaves out the terminator.
            EXPECT_EQ(std::u16string(buffer, length), c.canonical) << shown;
        }
    }
}

TEST(Canonicalize, ShortBufferTellsTheLengthNeeded)
{
    WCHAR buffer[8];
    DWORD length = 8;
    EXPECT_FALSE(InternetCanonicalizeUrlW(u"http://host/path", buffer, &length, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    // The 16 characters of the URL plus the terminator.
    EXPECT_EQ(length, 17u);
}

TEST(CrackUrl, CopiesComponentsWithTheQueryInThePath)
{
    const std::u16string url = u"https://example.org:8443/a%20b/c?x=%41#top";
    WCHAR host[64], path[64], scheme[16];
    URL_COMPONENTSW parts {};
    parts.dwStructSize = sizeof parts;
    parts.lpszHostName = host;
    parts.dwHostNameLength = 64;
    parts.lpszUrlPath = path;
    parts.dwUrlPathLength = 64;
    parts.lpszScheme = scheme;
    parts.dwSchemeLength = 16;
    ASSERT_TRUE(InternetCrackUrlW(url.c_str(), 0, 0, &parts));
    EXPECT_EQ(std::u16string(host, parts.dwHostNameLength), u"example.org");
    // No extra info was asked for, so query and fragment stay attached to the path, still escaped.
    EXPECT_EQ(std::u16string(path, parts.dwUrlPathLength), u"/a%20b/c?x=%41#top");
    EXPECT_EQ(std::u16string(scheme), u"https");
    EXPECT_EQ(parts.nScheme, INTERNET_SCHEME_HTTPS);
    EXPECT_EQ(parts.nPort, 8443);
}

TEST(CrackUrl, PointsIntoTheUrlAndDecodesOnRequest)
{
    const std::u16string url = u"http://h/a%20b?q=%E6%BC%A2";
    URL_COMPONENTSW parts {};
    parts.dwStructSize = sizeof parts;
    // A null pointer with a nonzero length asks for a pointer into the URL instead of a copy.
    parts.dwUrlPathLength = 1;
    parts.dwExtraInfoLength = 1;
    ASSERT_TRUE(InternetCrackUrlW(url.c_str(), 0, 0, &parts));
    EXPECT_EQ(parts.lpszUrlPath, url.c_str() + 8);
    // The pointer runs on into the rest of the URL, so the returned length must bound the path. It
    // ends before the '?' because extra info was requested too.
    EXPECT_EQ(std::u16string(parts.lpszUrlPath, parts.dwUrlPathLength), u"/a%20b");
    EXPECT_EQ(std::u16string(parts.lpszExtraInfo, parts.dwExtraInfoLength), u"?q=%E6%BC%A2");
    EXPECT_EQ(parts.nPort, INTERNET_DEFAULT_HTTP_PORT);

    WCHAR path[32], extra[32];
    URL_COMPONENTSW decoded {};
    decoded.dwStructSize = sizeof decoded;
    decoded.lpszUrlPath = path;
    decoded.dwUrlPathLength = 32;
    decoded.lpszExtraInfo = extra;
    decoded.dwExtraInfoLength = 32;
    ASSERT_TRUE(InternetCrackUrlW(url.c_str(), 0, ICU_DECODE, &decoded));
    EXPECT_EQ(std::u16string(path), u"/a b");
    // The three escapes are the UTF-8 bytes of one character and must be decoded together.
    EXPECT_EQ(std::u16string(extra), u"?q=\u6f22");

    WCHAR tiny[4];
    URL_COMPONENTSW small {};
    small.dwStructSize = sizeof small;
    small.lpszUrlPath = tiny;
    // Even "/a%20b" alone has six characters, too many for this buffer.
    small.dwUrlPathLength = 4;
    EXPECT_FALSE(InternetCrackUrlW(url.c_str(), 0, 0, &small));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

}
