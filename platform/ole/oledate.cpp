/*
 * Converts between date texts, SYSTEMTIME and DATE. A text is cut into tokens, Reader turns these
 * into the fields of a Parsed, and VarDateFromStr checks the date's range and computes the number.
 * Both ways of making a DATE first add day and time on a straight line and then call
 * linear_to_date, because the sign of a DATE's fraction changes before day 0;
 * VariantTimeToSystemTime undoes this with date_to_linear. Calendar arithmetic uses days since
 * 1601, shifted by k_day_zero.
 */
#include "platform/ole/oledate.h"

#include "platform/core/calendar.h"
#include "platform/core/systime.h"
#include "platform/core/wtext.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace platform {

namespace {

// Day 0 of the automation calendar, 30 December 1899, in days since 1601.
const std::int64_t k_day_zero = days_from_civil(1899, 12, 30);

const char* const k_months[] = { "january", "february", "march", "april", "may", "june", "july", "august",
    "september", "october", "november", "december" };
const char* const k_days[] = { "sunday", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday" };

struct Token {
    enum class Kind { Number, Word, Colon, Slash, Dash, Comma, Dot };
    Kind kind;
    std::string text; // lower-case word, or the digits
};

// White space separates tokens but leaves none itself, so "1 : 35" reads like "1:35". False for a
// character outside the accepted set; out may then hold the tokens found so far.
bool tokenize(std::u16string_view s, std::vector<Token>& out)
{
    for (size_t i = 0; i < s.size();) {
        WCHAR c = s[i];
        if (c == u' ' || c == u'\t') {
            ++i;
        } else if (c >= u'0' && c <= u'9') {
            std::string digits;
            // Nine digits at most keep every number within int for the later std::stoi calls; a
            // tenth digit fails the text.
            while (i < s.size() && s[i] >= u'0' && s[i] <= u'9' && digits.size() < 9)
                digits += static_cast<char>(s[i++]);
            if (i < s.size() && s[i] >= u'0' && s[i] <= u'9')
                return false;
            out.push_back({ Token::Kind::Number, digits });
        } else if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) {
            std::string word;
            // Setting bit 0x20 lower-cases an ASCII letter. A word of more than 16 letters is
            // split, but its first piece matches no month, day name or meridiem, so the text is
            // still refused.
            while (i < s.size() && ((s[i] >= u'a' && s[i] <= u'z') || (s[i] >= u'A' && s[i] <= u'Z')) && word.size() < 16)
                word += static_cast<char>(s[i++] | 0x20);
            out.push_back({ Token::Kind::Word, word });
        } else {
            Token::Kind kind;
            switch (c) {
            case u':': kind = Token::Kind::Colon; break;
            case u'/': kind = Token::Kind::Slash; break;
            case u'-': kind = Token::Kind::Dash; break;
            case u',': kind = Token::Kind::Comma; break;
            case u'.': kind = Token::Kind::Dot; break;
            default: return false;
            }
            out.push_back({ kind, {} });
            ++i;
        }
    }
    return true;
}

// Gives 1 to 12, or 0 for no month, so the result also serves as a test. Besides the full name and
// its first three letters only "sept" is accepted, at index 8, giving 9.
int month_of(const std::string& word)
{
    for (int m = 0; m < 12; ++m) {
        std::string name = k_months[m];
        if (word == name || (word.size() == 3 && name.compare(0, 3, word) == 0) || (word == "sept" && m == 8))
            return m + 1;
    }
    return 0;
}

bool is_day_name(const std::string& word)
{
    for (const char* d : k_days) {
        std::string name = d;
        if (word == name || (word.size() == 3 && name.compare(0, 3, word) == 0))
            return true;
    }
    return false;
}

// What the text said, not yet checked as a calendar date. An empty year means that none was
// written, which differs from a written 0.
struct Parsed {
    std::optional<std::int64_t> year;
    int month { 0 }, day { 0 };
    bool has_date { false };
    int hour { 0 }, minute { 0 }, second { 0 };
    bool has_time { false };
};

// The number of digits decides, not the value: "07" gives 2007, "29" 2029 and "30" 1930, while
// "007" stays 7 and is refused later by the year check.
int full_year(const std::string& digits)
{
    int y = std::stoi(digits);
    if (digits.size() <= 2)
        y += y < 30 ? 2000 : 1900;
    return y;
}

// Walks the tokens once with m_i as its cursor. The private parsers start at the token that
// parse() recognised and leave the cursor behind what they used; after a failure neither the
// cursor nor the Parsed is meaningful.
class Reader {
public:
    explicit Reader(std::vector<Token> tokens)
        : m_t(std::move(tokens))
    {
    }

    // Date and time may come in either order, but each at most once. A number is classified by the
    // token after it: a colon or meridiem means time, a slash or dash a numeric date, a month name
    // a day. A number with none of these fails, as does a text with neither date nor time.
    bool parse(Parsed& p)
    {
        while (m_i < m_t.size()) {
            const Token& t = m_t[m_i];
            if (t.kind == Token::Kind::Comma) {
                ++m_i;
            } else if (t.kind == Token::Kind::Word) {
                if (is_day_name(t.text)) {
                    ++m_i;
                    // Allows an abbreviation such as "Wed." in front of the date.
                    skip(Token::Kind::Dot);
                } else if (month_of(t.text)) {
                    if (p.has_date || !named_month_date(p))
                        return false;
                } else {
                    return false;
                }
            } else if (t.kind == Token::Kind::Number) {
                if (next_is(1, Token::Kind::Colon) || is_meridiem(1)) {
                    if (p.has_time || !time(p))
                        return false;
                } else if (next_is(1, Token::Kind::Slash) || next_is(1, Token::Kind::Dash)) {
                    if (p.has_date || !numeric_date(p))
                        return false;
                } else if (next_is(1, Token::Kind::Word) && month_of(m_t[m_i + 1].text)) {
                    if (p.has_date || !day_month_date(p))
                        return false;
                } else {
                    return false;
                }
            } else {
                return false;
            }
        }
        return p.has_date || p.has_time;
    }

private:
    bool next_is(size_t ahead, Token::Kind kind) const
    {
        // The bounds check lets callers look past the last token; there it simply answers false.
        return m_i + ahead < m_t.size() && m_t[m_i + ahead].kind == kind;
    }
    bool is_meridiem(size_t ahead) const
    {
        return next_is(ahead, Token::Kind::Word) && (m_t[m_i + ahead].text == "am" || m_t[m_i + ahead].text == "pm");
    }
    void skip(Token::Kind kind)
    {
        if (next_is(0, kind))
            ++m_i;
    }
    bool number(std::string& digits)
    {
        if (!next_is(0, Token::Kind::Number))
            return false;
        digits = m_t[m_i++].text;
        return true;
    }

    bool time(Parsed& p)
    {
        std::string h, m, s;
        // The result can be ignored, since parse() comes here only with a number at the cursor.
        number(h);
        if (next_is(0, Token::Kind::Colon)) {
            ++m_i;
            if (!number(m) || m.size() != 2)
                return false;
            if (next_is(0, Token::Kind::Colon)) {
                ++m_i;
                if (!number(s) || s.size() != 2)
                    return false;
            }
        }
        p.hour = std::stoi(h);
        // Minutes are empty only in the "5 PM" form, seconds also in "H:MM"; std::stoi would throw
        // on an empty string.
        p.minute = m.empty() ? 0 : std::stoi(m);
        p.second = s.empty() ? 0 : std::stoi(s);
        if (is_meridiem(0)) {
            bool pm = m_t[m_i++].text == "pm";
            if (p.hour < 1 || p.hour > 12)
                return false;
            // The remainder turns 12 into 0 before the afternoon is added: 12 AM gives 0, 12 PM
            // gives 12 and 1 PM gives 13.
            p.hour = p.hour % 12 + (pm ? 12 : 0);
        }
        p.has_time = true;
        return p.hour <= 23 && p.minute <= 59 && p.second <= 59;
    }

    bool numeric_date(Parsed& p)
    {
        std::string a, b, c;
        number(a);
        Token::Kind sep = m_t[m_i++].kind;
        if (!number(b))
            return false;
        // A third part counts only after the same separator. In "10/17-07" the dash is left over,
        // and parse() then fails on it.
        if (next_is(0, sep)) {
            ++m_i;
            if (!number(c))
                return false;
        }
        // Four digits in front select year, month, day, and then all three parts are required.
        // Otherwise the month comes first, so "10/17" is 17 October with no year.
        if (a.size() == 4) { // year first
            if (c.empty())
                return false;
            p.year = std::stoi(a);
            p.month = std::stoi(b);
            p.day = std::stoi(c);
        } else {
            p.month = std::stoi(a);
            p.day = std::stoi(b);
            if (!c.empty())
                p.year = full_year(c);
        }
        p.has_date = true;
        return true;
    }

    bool named_month_date(Parsed& p)
    {
        p.month = month_of(m_t[m_i++].text);
        skip(Token::Kind::Dot);
        std::string d, y;
        if (!number(d))
            return false;
        p.day = std::stoi(d);
        skip(Token::Kind::Comma);
        // A number here is the year unless it begins a time: in "Oct 17 6:45" the 6 is left for
        // time(), and so is the 5 in "Oct 17 5 PM".
        if (next_is(0, Token::Kind::Number) && !next_is(1, Token::Kind::Colon) && !is_meridiem(1)) {
            number(y);
            p.year = full_year(y);
        }
        p.has_date = true;
        return true;
    }

    bool day_month_date(Parsed& p)
    {
        std::string d, y;
        number(d);
        p.day = std::stoi(d);
        p.month = month_of(m_t[m_i++].text);
        skip(Token::Kind::Dot);
        skip(Token::Kind::Comma);
        // The same look-ahead as in named_month_date keeps the hour of "17 Oct 6:45" from being
        // taken as a year.
        if (next_is(0, Token::Kind::Number) && !next_is(1, Token::Kind::Colon) && !is_meridiem(1)) {
            number(y);
            p.year = full_year(y);
        }
        p.has_date = true;
        return true;
    }

    std::vector<Token> m_t;
    size_t m_i { 0 };
};

}

// For -1.25 the whole part is -1 and the fraction's size 0.25, giving -0.75. Between -1 and 0 the
// sign is lost: -0.25 and 0.25 are both 6:00 on day 0.
double date_to_linear(DATE date)
{
    double day = std::trunc(date);
    return day + std::fabs(date - day);
}

// floor keeps the time of day non-negative: -0.75 splits into day -1 and 0.25, and becomes -1.25.
DATE linear_to_date(double days)
{
    double day = std::floor(days);
    double time = days - day;
    return day < 0 && time > 0 ? day - time : day + time;
}

}

using namespace platform;

// out is written only on success. With both flags set, date and time are both dropped and the
// result is 0.
HRESULT VarDateFromStr(LPCOLESTR text, LCID, ULONG flags, DATE* out)
{
    if (!text || !out)
        return E_INVALIDARG;
    std::vector<Token> tokens;
    if (!tokenize(std::u16string_view(text, wlen(text)), tokens))
        return DISP_E_TYPEMISMATCH;
    Parsed p;
    if (!Reader(std::move(tokens)).parse(p))
        return DISP_E_TYPEMISMATCH;
    double days = 0;
    if (p.has_date) {
        // The year must be filled in before the day check, because whether 29 February exists
        // depends on it.
        if (!p.year) {
            SYSTEMTIME now {};
            GetLocalTime(&now);
            p.year = now.wYear;
        }
        // The date is checked even when VAR_TIMEVALUEONLY will drop it. The month test stands
        // before days_in_month, so that function is asked only about months 1 to 12.
        if (*p.year < 100 || *p.year > 9999 || p.month < 1 || p.month > 12 || p.day < 1
            || static_cast<unsigned>(p.day) > days_in_month(*p.year, static_cast<unsigned>(p.month)))
            return DISP_E_TYPEMISMATCH;
        if (!(flags & VAR_TIMEVALUEONLY))
            days = static_cast<double>(days_from_civil(*p.year, static_cast<unsigned>(p.month), static_cast<unsigned>(p.day)) - k_day_zero);
    }
    // Noon is 43200 / 86400 = 0.5, so noon on 17 October 2007 becomes 39372.5.
    double time = 0;
    if (p.has_time && !(flags & VAR_DATEVALUEONLY))
        time = (p.hour * 3600 + p.minute * 60 + p.second) / 86400.0;
    *out = linear_to_date(days + time);
    return S_OK;
}

int SystemTimeToVariantTime(const SYSTEMTIME* t, DATE* out)
{
    if (!t || !out || t->wYear < 100 || t->wYear > 9999 || t->wMonth < 1 || t->wMonth > 12 || t->wDay < 1
        || t->wDay > days_in_month(t->wYear, t->wMonth) || t->wHour > 23 || t->wMinute > 59 || t->wSecond > 59)
        return FALSE;
    double days = static_cast<double>(days_from_civil(t->wYear, t->wMonth, t->wDay) - k_day_zero);
    // 499 milliseconds add nothing and 500 add a second, so 23:59:59.500 becomes midnight of the
    // next day.
    double seconds = t->wHour * 3600.0 + t->wMinute * 60.0 + t->wSecond + std::round(t->wMilliseconds / 1000.0);
    *out = linear_to_date(days + seconds / 86400.0);
    return TRUE;
}

int VariantTimeToSystemTime(DATE date, SYSTEMTIME* out)
{
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // refused too.
    if (!out || !(date >= k_min_date && date <= k_max_date))
        return FALSE;
    double linear = date_to_linear(date);
    // Rounding the total before it is split lets a carry run on into minutes, hours and days, so
    // no field can come out as 60 seconds.
    auto seconds = static_cast<std::int64_t>(std::llround(linear * 86400.0));
    // Division rounded down, where C++ would round towards zero. For -1.25, linear is -0.75 and
    // seconds -64800; days becomes -1 and in_day 21600, which is 6:00.
    std::int64_t days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    std::int64_t in_day = seconds - days * 86400;
    std::int64_t y;
    unsigned m, d;
    civil_from_days(days + k_day_zero, y, m, d);
    // Near k_max_date the last fraction of a second rounds up to 1 January 10000. This is refused
    // before out is touched.
    if (y > 9999)
        return FALSE;
    out->wYear = static_cast<WORD>(y);
    out->wMonth = static_cast<WORD>(m);
    out->wDay = static_cast<WORD>(d);
    out->wDayOfWeek = static_cast<WORD>(day_of_week(days + k_day_zero));
    out->wHour = static_cast<WORD>(in_day / 3600);
    out->wMinute = static_cast<WORD>(in_day / 60 % 60);
    out->wSecond = static_cast<WORD>(in_day % 60);
    out->wMilliseconds = 0;
    return TRUE;
}
