/*
 * Starts the browser on a URL once web_address has accepted it. That function trims blanks, checks
 * the scheme and looks for control characters, and signals refusal with an empty text, which
 * open_url logs instead of launching anything.
 */
#include "base/OpenUrl.h"

#include "base/Log.h"
#include "base/TextInserters.h"

#include "platform/core/wtext.h"
#include "platform/shell/launch.h"

#include <string_view>

namespace os {

using liba::operator<<;

namespace {

bool has_scheme(std::u16string_view text, std::u16string_view scheme)
{
    // Something must follow the scheme: "http://" alone is no page.
    return text.size() > scheme.size() && platform::equal_nocase(text.substr(0, scheme.size()), scheme);
}

bool is_blank(char16_t c) { return c == u' ' || c == u'\t'; }

}

std::u16string web_address(const std::u16string& url)
{
    // The range a to b is half-open; a text of blanks only ends with a == b and fails the scheme
    // test.
    size_t a = 0, b = url.size();
    while (a < b && is_blank(url[a]))
        ++a;
    while (b > a && is_blank(url[b - 1]))
        --b;
    std::u16string_view text(url.data() + a, b - a);
    if (!has_scheme(text, u"http://") && !has_scheme(text, u"https://"))
        return std::u16string();
    // Runs after trimming, so a tab at either end is dropped while one inside refuses the address.
    for (char16_t c : text)
        if (c < 0x20 || c == 0x7F)
            return std::u16string();
    return std::u16string(text);
}

void open_url(const std::u16string& url)
{
    std::u16string address = web_address(url);
    if (address.empty()) {
        get_log() << u"open_url: not a web address: {" << url << u"}\n";
        return;
    }
    SHELLEXECUTEINFO info {};
    info.cbSize = sizeof info;
    info.lpVerb = u"open";
    info.lpFile = u"iexplore.exe";
    // The whole address is the one parameter.
    info.lpParameters = address.c_str();
    info.nShow = SW_SHOWNORMAL;
    ShellExecuteEx(&info);
}

}
