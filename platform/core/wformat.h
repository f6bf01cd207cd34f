// printf-style formatting into UTF-16. "%s" takes a wide string, "%hs" and
// "%S" an 8-bit one (Windows-1252), "%c" a wide character, "%hc" and "%C" an
// 8-bit one. Conversions: d i u o x X c s f F e E g G p, lengths h hh l ll
// I64 I32 z, flags - + space # 0, widths and precisions (also "*"). "%n" is
// not offered: it is passed over with its argument.
#pragma once

#include "platform/core/types.h"

#include <cstdarg>
#include <string>
#include <string_view>
#include <type_traits>

// At most 1024 units are written, the NUL included (the platform's limit).
int wsprintfW(LPWSTR out, LPCWSTR format, ...);
int wvsprintfW(LPWSTR out, LPCWSTR format, va_list args);
// Writes at most count units: a terminator only when there is room for it;
// -1 when the text was cut.
int _snwprintf(LPWSTR out, size_t count, LPCWSTR format, ...);
int _vsnwprintf(LPWSTR out, size_t count, LPCWSTR format, va_list args);
// Always terminated (count > 0); -1 when the text was cut.
int swprintf(LPWSTR out, size_t count, LPCWSTR format, ...);

namespace platform {

// One argument of the typed form below.
struct FormatArg {
    enum class Kind { None, Signed, Unsigned, Double, WideText, NarrowText, Pointer };

    FormatArg() = default;
    template<class T>
        requires(std::is_integral_v<T> || std::is_enum_v<T>)
    FormatArg(T v) : size(sizeof(T))
    {
        if constexpr (std::is_enum_v<T>) {
            kind = Kind::Signed;
            s = static_cast<long long>(v);
        } else if constexpr (std::is_signed_v<T>) {
            kind = Kind::Signed;
            s = v;
        } else {
            kind = Kind::Unsigned;
            u = v;
        }
    }
    FormatArg(double v) : kind(Kind::Double), d(v) { }
    FormatArg(float v) : kind(Kind::Double), d(v) { }
    FormatArg(const char16_t* v) : kind(Kind::WideText), wide(v ? std::u16string_view(v) : std::u16string_view()), null_text(!v) { }
    FormatArg(const std::u16string& v) : kind(Kind::WideText), wide(v) { }
    FormatArg(std::u16string_view v) : kind(Kind::WideText), wide(v) { }
    FormatArg(const char* v) : kind(Kind::NarrowText), narrow(v ? std::string_view(v) : std::string_view()), null_text(!v) { }
    FormatArg(const std::string& v) : kind(Kind::NarrowText), narrow(v) { }
    FormatArg(const void* v) : kind(Kind::Pointer), p(v) { }

    Kind kind { Kind::None };
    size_t size { 8 };
    union {
        long long s { 0 };
        unsigned long long u;
        double d;
        const void* p;
    };
    std::u16string_view wide;
    std::string_view narrow;
    bool null_text { false };
};

std::u16string vformat(std::u16string_view format, const FormatArg* args, size_t count);
std::u16string vformat(std::u16string_view format, va_list args);

// Type-safe: each argument brings its own type, the format only its presentation.
template<class... Args>
std::u16string format(std::u16string_view fmt, const Args&... args)
{
    const FormatArg list[] = { FormatArg(), FormatArg(args)... };
    return vformat(fmt, list + 1, sizeof...(Args));
}

}
