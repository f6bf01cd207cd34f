/*
 * Formats UTF-16 text in the manner of printf. One renderer parses the format and pulls arguments
 * through ArgSource, which reads either a C va_list or an array of typed FormatArg values. Numbers
 * are passed to the C library's snprintf and widened, while text and characters are converted and
 * padded here. The C-style functions at the end all format into a complete string first and then
 * copy it out, differing in how they cut and terminate it.
 */
#include "platform/core/wformat.h"

#include "platform/core/codepage.h"
#include "platform/core/wtext.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace platform {

namespace {

// None stands for a plain int. The length decides which type is read from a va_list and whether
// the renderer narrows the value afterwards.
enum class Length { None, Char, Short, Long, LongLong, Size };

// Where the renderer takes its arguments from.
class ArgSource {
public:
    virtual ~ArgSource() = default;
    // Each next_ call uses up one argument, so the renderer must call them in the order in which
    // the format names its arguments, stars included.
    virtual long long next_signed(Length) = 0;
    virtual unsigned long long next_unsigned(Length) = 0;
    virtual double next_double() = 0;
    // Text as UTF-16; null_text tells a null pointer.
    virtual std::u16string next_text(bool narrow, bool& null_text) = 0;
    virtual const void* next_pointer() = 0;
};

// Each byte becomes exactly one UTF-16 unit, so the length stays the same; byte 0x80 becomes
// 0x20AC.
std::u16string widen_1252(std::string_view s)
{
    std::u16string out(s.size(), u'\0');
    for (size_t i = 0; i < s.size(); ++i)
        out[i] = cp1252_to_unicode(static_cast<unsigned char>(s[i]));
    return out;
}

class VaSource final : public ArgSource {
public:
    // The list is held by reference and moves on with each read, so it must outlive this object.
    explicit VaSource(va_list& args) : m_args(args) { }

    long long next_signed(Length l) override
    {
        switch (l) {
        case Length::Long: return va_arg(m_args, long);
        case Length::LongLong: return va_arg(m_args, long long);
        case Length::Size: return static_cast<long long>(va_arg(m_args, size_t));
        // Char and Short also come here: C passes char and short variadic arguments as int, and
        // reading a smaller type would be undefined.
        default: return va_arg(m_args, int);
        }
    }
    unsigned long long next_unsigned(Length l) override
    {
        switch (l) {
        case Length::Long: return va_arg(m_args, unsigned long);
        case Length::LongLong: return va_arg(m_args, unsigned long long);
        case Length::Size: return va_arg(m_args, size_t);
        default: return va_arg(m_args, unsigned int);
        }
    }
    double next_double() override { return va_arg(m_args, double); }
    std::u16string next_text(bool narrow, bool& null_text) override
    {
        if (narrow) {
            const char* s = va_arg(m_args, const char*);
            null_text = !s;
            return s ? widen_1252(s) : std::u16string();
        }
        const char16_t* s = va_arg(m_args, const char16_t*);
        null_text = !s;
        return s ? std::u16string(s, wlen(s)) : std::u16string();
    }
    const void* next_pointer() override { return va_arg(m_args, const void*); }

private:
    va_list& m_args;
};

class ListSource final : public ArgSource {
public:
    ListSource(const FormatArg* args, size_t count) : m_args(args), m_count(count) { }

    long long next_signed(Length) override
    {
        // The length is ignored because the argument knows its own kind. A mismatch is converted
        // where possible, so %d with 2.9 gives 2, and text gives 0.
        const FormatArg& a = next();
        switch (a.kind) {
        case FormatArg::Kind::Signed: return a.s;
        case FormatArg::Kind::Unsigned: return static_cast<long long>(a.u);
        case FormatArg::Kind::Double: return static_cast<long long>(a.d);
        case FormatArg::Kind::Pointer: return static_cast<long long>(reinterpret_cast<std::uintptr_t>(a.p));
        default: return 0;
        }
    }
    unsigned long long next_unsigned(Length) override
    {
        const FormatArg& a = next();
        switch (a.kind) {
        case FormatArg::Kind::Signed: {
            // A negative value shows in its own width, as the C functions show it.
            unsigned long long v = static_cast<unsigned long long>(a.s);
            // The size is in bytes: a 4-byte -1 is masked to 0xFFFFFFFF and prints as 4294967295.
            // Eight bytes skip the mask, because a shift by 64 is undefined.
            return a.size >= 8 ? v : v & ((1ull << (a.size * 8)) - 1);
        }
        case FormatArg::Kind::Unsigned: return a.u;
        case FormatArg::Kind::Double: return static_cast<unsigned long long>(a.d);
        case FormatArg::Kind::Pointer: return reinterpret_cast<std::uintptr_t>(a.p);
        default: return 0;
        }
    }
    double next_double() override
    {
        const FormatArg& a = next();
        switch (a.kind) {
        case FormatArg::Kind::Double: return a.d;
        case FormatArg::Kind::Signed: return static_cast<double>(a.s);
        case FormatArg::Kind::Unsigned: return static_cast<double>(a.u);
        default: return 0.0;
        }
    }
    std::u16string next_text(bool, bool& null_text) override
    {
        // The stored kind decides between wide and narrow, so %s and %S both accept either sort of
        // text.
        const FormatArg& a = next();
        null_text = a.null_text;
        if (a.kind == FormatArg::Kind::WideText)
            return std::u16string(a.wide);
        if (a.kind == FormatArg::Kind::NarrowText)
            return widen_1252(a.narrow);
        // An absent argument is reported as null and shows as "(null)", while a number or pointer
        // given to %s shows as empty text.
        null_text = a.kind == FormatArg::Kind::None;
        return std::u16string();
    }
    const void* next_pointer() override
    {
        const FormatArg& a = next();
        return a.kind == FormatArg::Kind::Pointer ? a.p : nullptr;
    }

private:
    const FormatArg& next()
    {
        static const FormatArg none {};
        // Past the end an empty argument is returned and the index stays put, so a format that
        // asks for too much reads nothing out of bounds: "%s %d" without arguments gives "(null)
        // 0".
        return m_index < m_count ? m_args[m_index++] : none;
    }

    const FormatArg* m_args;
    size_t m_count;
    size_t m_index { 0 };
};

// Limits width and precision to 65536, which bounds the padding that a format or a star argument
// can ask for.
constexpr int k_max_field = 1 << 16;

struct Spec {
    bool left { false }, plus { false }, space { false }, alt { false }, zero { false };
    int width { 0 };
    // -1 means that no precision was given, which differs from 0: "%.0s" prints nothing, while
    // "%s" prints the whole text.
    int precision { -1 };
    Length length { Length::None };
    bool narrow_text { false };
    bool wide_text { false };
};

// Width counts UTF-16 units and is a minimum, so longer text is never cut here. Filling is with
// spaces even when the zero flag is set.
void pad_into(std::u16string& out, std::u16string_view body, const Spec& spec)
{
    size_t width = static_cast<size_t>(spec.width);
    if (body.size() >= width) {
        out += body;
        return;
    }
    if (spec.left) {
        out += body;
        out.append(width - body.size(), u' ');
    } else {
        out.append(width - body.size(), u' ');
        out += body;
    }
}

// Numbers through the C library's own formatting, on a rebuilt narrow spec.
template<class T>
void number_into(std::u16string& out, const Spec& spec, const char* length, char conversion, T value)
{
    std::string f = "%";
    if (spec.left)
        f += '-';
    if (spec.plus)
        f += '+';
    if (spec.space)
        f += ' ';
    if (spec.alt)
        f += '#';
    if (spec.zero)
        f += '0';
    // Width and precision are passed as arguments rather than written into the spec. For "%-5d"
    // the rebuilt text is "%-*.*lld", called with 5, -1 and the value.
    f += "*.*";
    f += length;
    f += conversion;
    int precision = spec.precision;
    if (precision < 0) {
        // "%.*" with -1 means "no precision" for the C library too.
        precision = -1;
    }
    // The first call only measures. The buffer then gets one more byte for the terminator, which
    // is not copied to the output.
    int n = std::snprintf(nullptr, 0, f.c_str(), spec.width, precision, value);
    if (n <= 0)
        return;
    std::vector<char> buffer(static_cast<size_t>(n) + 1);
    std::snprintf(buffer.data(), buffer.size(), f.c_str(), spec.width, precision, value);
    for (int i = 0; i < n; ++i)
        out += static_cast<char16_t>(static_cast<unsigned char>(buffer[static_cast<size_t>(i)]));
}

// Walks the format once from left to right. After a percent sign the parts are read in fixed
// order: flags, width, precision, length, conversion. The index i is shared with the two lambdas,
// so each step begins where the last one stopped.
std::u16string render(std::u16string_view format, ArgSource& args)
{
    std::u16string out;
    size_t i = 0;
    auto number = [&](int& target) {
        long long v = 0;
        while (i < format.size() && format[i] >= u'0' && format[i] <= u'9') {
            // The limit is applied at every digit, so a long run of digits cannot overflow.
            // Without digits the target becomes 0, which makes "%.f" mean precision 0.
            v = std::min<long long>(v * 10 + (format[i] - u'0'), k_max_field);
            ++i;
        }
        target = static_cast<int>(v);
    };
    while (i < format.size()) {
        char16_t c = format[i++];
        if (c != u'%') {
            out += c;
            continue;
        }
        // A single percent sign at the end of the format is dropped.
        if (i >= format.size())
            break;
        if (format[i] == u'%') {
            out += u'%';
            ++i;
            continue;
        }
        Spec spec;
        for (; i < format.size(); ++i) {
            char16_t f = format[i];
            if (f == u'-')
                spec.left = true;
            else if (f == u'+')
                spec.plus = true;
            else if (f == u' ')
                spec.space = true;
            else if (f == u'#')
                spec.alt = true;
            else if (f == u'0')
                spec.zero = true;
            else
                break;
        }
        if (i < format.size() && format[i] == u'*') {
            ++i;
            long long w = args.next_signed(Length::None);
            // A negative star width means left alignment: "%*d" with -3 and 2 gives "2" and two
            // spaces.
            if (w < 0) {
                spec.left = true;
                w = -w;
            }
            spec.width = static_cast<int>(std::min<long long>(w, k_max_field));
        } else {
            number(spec.width);
        }
        if (i < format.size() && format[i] == u'.') {
            ++i;
            if (i < format.size() && format[i] == u'*') {
                ++i;
                long long p = args.next_signed(Length::None);
                // A negative star precision counts as not given, as in C.
                spec.precision = p < 0 ? -1 : static_cast<int>(std::min<long long>(p, k_max_field));
            } else {
                number(spec.precision);
            }
        }
        // Lengths.
        auto ahead = [&](std::u16string_view s) { return format.substr(i, s.size()) == s; };
        if (ahead(u"I64")) {
            spec.length = Length::LongLong;
            i += 3;
        } else if (ahead(u"I32")) {
            // The length stays None, because a 32-bit value is read as a plain int.
            i += 3;
        } else if (ahead(u"ll")) {
            spec.length = Length::LongLong;
            i += 2;
        } else if (ahead(u"hh")) {
            spec.length = Length::Char;
            i += 2;
        } else if (i < format.size()) {
            switch (format[i]) {
            // The conversion letter is not known yet, so h and l each record a number length and a
            // text width; the conversion below uses the one that applies to it.
            case u'h': spec.length = Length::Short, spec.narrow_text = true, ++i; break;
            case u'l': spec.length = Length::Long, spec.wide_text = true, ++i; break;
            case u'w': spec.wide_text = true, ++i; break;
            case u'z':
            case u'I': spec.length = Length::Size, ++i; break;
            case u'j':
            case u'L': spec.length = Length::LongLong, ++i; break;
            case u't': spec.length = Length::Size, ++i; break;
            default: break;
            }
        }
        // A format that ends inside a conversion, such as "%5", prints nothing for it.
        if (i >= format.size())
            break;
        char16_t conversion = format[i++];
        switch (conversion) {
        case u'd':
        case u'i': {
            // The value arrives as long long whatever its length, is narrowed for h and hh, and is
            // printed with "ll". With %hd, 70000 becomes 4464.
            long long v = args.next_signed(spec.length);
            if (spec.length == Length::Short)
                v = static_cast<short>(v);
            else if (spec.length == Length::Char)
                v = static_cast<signed char>(v);
            number_into(out, spec, "ll", 'd', v);
            break;
        }
        case u'u':
        case u'x':
        case u'X':
        case u'o': {
            unsigned long long v = args.next_unsigned(spec.length);
            if (spec.length == Length::Short)
                v = static_cast<unsigned short>(v);
            else if (spec.length == Length::Char)
                v = static_cast<unsigned char>(v);
            number_into(out, spec, "ll", static_cast<char>(conversion), v);
            break;
        }
        case u'f':
        case u'F':
        case u'e':
        case u'E':
        case u'g':
        case u'G':
        case u'a':
        case u'A':
            number_into(out, spec, "", static_cast<char>(conversion), args.next_double());
            break;
        case u'c':
        case u'C': {
            long long v = args.next_signed(Length::None);
            // Lower-case c is wide unless h is given, and upper-case C is narrow unless l or w is
            // given. The cast to unsigned char turns a negative char such as -128 into 0x80 before
            // the code page lookup.
            bool narrow = conversion == u'C' ? !spec.wide_text : spec.narrow_text;
            char16_t ch = narrow ? cp1252_to_unicode(static_cast<unsigned char>(v)) : static_cast<char16_t>(v);
            pad_into(out, std::u16string_view(&ch, 1), spec);
            break;
        }
        case u's':
        case u'S': {
            bool narrow = conversion == u'S' ? !spec.wide_text : spec.narrow_text;
            bool null_text = false;
            std::u16string text = args.next_text(narrow, null_text);
            if (null_text)
                text = u"(null)";
            // Precision cuts the text before the width pads it, and the null replacement is cut as
            // well: "%.2s" with a null pointer gives "(n".
            if (spec.precision >= 0 && text.size() > static_cast<size_t>(spec.precision))
                text.resize(static_cast<size_t>(spec.precision));
            pad_into(out, text, spec);
            break;
        }
        case u'p': {
            // Works on a copy whose precision is two digits per byte, so any precision in the
            // format is overridden and leading zeros are filled in.
            Spec p = spec;
            p.precision = static_cast<int>(2 * sizeof(void*));
            number_into(out, p, "ll", 'X', static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(args.next_pointer())));
            break;
        }
        // The argument is still taken, so that the conversions after it get their own arguments.
        case u'n':
            // Writing through an argument is not offered.
            args.next_pointer();
            break;
        default:
            // An unknown conversion is printed back without its flags, width or length, and its
            // letter takes no argument: "%5q" gives "%q".
            out += u'%';
            out += conversion;
            break;
        }
    }
    return out;
}

}

std::u16string vformat(std::u16string_view format, const FormatArg* args, size_t count)
{
    ListSource source(args, count);
    return render(format, source);
}

std::u16string vformat(std::u16string_view format, va_list args)
{
    va_list copy;
    // Rendering advances the copy and leaves the caller's list where it was. The copy is also a
    // true va_list object for VaSource to refer to, even where a va_list parameter is really a
    // pointer.
    va_copy(copy, args);
    VaSource source(copy);
    std::u16string out = render(format, source);
    va_end(copy);
    return out;
}

}

namespace {

// A null format is treated as empty text.
std::u16string_view view_of(LPCWSTR s) { return s ? std::u16string_view(s, platform::wlen(s)) : std::u16string_view(); }

// Copies the text into a buffer of count units and returns its length, or -1 if it was cut or
// there is no buffer. The flag decides whether the last unit is reserved for a terminator.
int put_cut(LPWSTR out, size_t count, const std::u16string& text, bool always_terminate)
{
    if (!out || count == 0)
        return -1;
    // Strictly less, because the terminator needs a unit too: with a count of 4, three units of
    // text fit here.
    if (text.size() < count) {
        std::copy(text.begin(), text.end(), out);
        out[text.size()] = 0;
        return static_cast<int>(text.size());
    }
    // Text that fills the buffer exactly is a success without a terminator when none is demanded;
    // otherwise it falls through and loses its last unit.
    if (!always_terminate && text.size() == count) {
        std::copy(text.begin(), text.end(), out);
        return static_cast<int>(text.size());
    }
    size_t n = always_terminate ? count - 1 : count;
    std::copy_n(text.begin(), n, out);
    if (always_terminate)
        out[n] = 0;
    return -1;
}

}

// No buffer size is passed, so the caller must provide room for the text and its terminator, at
// most 1024 units. Longer text is cut, and the result is the count actually written, not -1.
int wvsprintfW(LPWSTR out, LPCWSTR format, va_list args)
{
    std::u16string text = platform::vformat(view_of(format), args);
    if (!out)
        return 0;
    size_t n = std::min<size_t>(text.size(), 1023);
    std::copy_n(text.begin(), n, out);
    out[n] = 0;
    return static_cast<int>(n);
}

int wsprintfW(LPWSTR out, LPCWSTR format, ...)
{
    va_list args;
    va_start(args, format);
    int n = wvsprintfW(out, format, args);
    va_end(args);
    return n;
}

// The terminator is written only if there is room for it, so a result equal to count, or -1, means
// that the buffer may be unterminated.
int _vsnwprintf(LPWSTR out, size_t count, LPCWSTR format, va_list args)
{
    return put_cut(out, count, platform::vformat(view_of(format), args), false);
}

int _snwprintf(LPWSTR out, size_t count, LPCWSTR format, ...)
{
    va_list args;
    va_start(args, format);
    int n = _vsnwprintf(out, count, format, args);
    va_end(args);
    return n;
}

// Unlike _snwprintf, this ends a non-empty buffer with a terminator even when the text is cut:
// 123456 with a count of 4 leaves "123" and returns -1.
int swprintf(LPWSTR out, size_t count, LPCWSTR format, ...)
{
    va_list args;
    va_start(args, format);
    int n = put_cut(out, count, platform::vformat(view_of(format), args), true);
    va_end(args);
    return n;
}
