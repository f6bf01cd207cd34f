/*
 * Turns the text of XML elements into numbers and times of day. ChildText may hand back null for
 * an absent child, and the number readers take null as 0, so its result can go straight into them.
 * That 0 looks like a real one, so IsMissingText has to be asked about the text itself. No state
 * is kept between calls.
 */
#include "weather/XmlValues.h"

#include "weather/ClassUnicode.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>

#include <tinyxml.h>

namespace {

const char* skip_space(const char* p)
{
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == '\v' || *p == '\f')
        ++p;
    return p;
}

}

int ReadWholeNumber(const char* text)
{
    if (!text)
        return 0;
    const char* p = skip_space(text);
    bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    long long v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        v = v * 10 + (*p - '0');
        // Capping at every digit keeps the next multiplication inside long long. The cap is
        // INT_MAX + 1 so that -2147483648 still comes out, while 2147483648 ends as 2147483647.
        if (v > static_cast<long long>(INT_MAX) + 1)
            v = static_cast<long long>(INT_MAX) + 1;
    }
    v = negative ? -v : v;
    return static_cast<int>(v > INT_MAX ? INT_MAX : v);
}

double ReadDecimalNumber(const char* text)
{
    if (!text)
        return 0;
    const char* p = skip_space(text);
    bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    // Only digits may start the number: no "inf" or "nan" from the outside.
    if (!((*p >= '0' && *p <= '9') || (*p == '.' && p[1] >= '0' && p[1] <= '9')))
        return 0;
    double v = 0;
    // Out of range, as in "1e999", gives 0 here, not a limit.
    auto result = std::from_chars(p, p + std::strlen(p), v, std::chars_format::general);
    if (result.ec != std::errc() || !std::isfinite(v))
        return 0;
    return negative ? -v : v;
}

// Null gives false: an absent child does not count as missing.
bool IsMissingText(const char* text) { return text && (std::strcmp(text, "N/A") == 0 || *skip_space(text) == 0); }

const char* ChildText(const TiXmlElement* parent, const char* name)
{
    const TiXmlElement* child = parent ? parent->FirstChildElement(name) : nullptr;
    if (!child)
        return nullptr;
    const char* text = child->GetText();
    return text ? text : "";
}

void ReadTimeOfDay(const char* text, COleDateTime& out)
{
    ClassUnicode wide;
    LPCWSTR w = wide.ToWide(text);
    if (!w) {
        out.m_dt = 0;
        out.SetStatus(COleDateTime::invalid);
        return;
    }
    out.ParseDateTime(w, VAR_TIMEVALUEONLY, LOCALE_USER_DEFAULT);
}
