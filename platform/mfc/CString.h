// The class library's wide string. Positions and lengths count UTF-16 units;
// a position outside the text is brought into it, as the library does.
#pragma once

#include "platform/core/types.h"
#include "platform/core/wformat.h"

#include <string>
#include <string_view>

class CString {
public:
    CString() = default;
    CString(LPCWSTR text) : m_text(text ? text : u"") { }
    CString(LPCWSTR text, int length) : m_text(text ? std::u16string(text, static_cast<size_t>(length < 0 ? 0 : length)) : std::u16string()) { }
    CString(std::u16string text) : m_text(std::move(text)) { }
    CString(std::u16string_view text) : m_text(text) { }
    explicit CString(WCHAR c, int repeat = 1) : m_text(static_cast<size_t>(repeat < 0 ? 0 : repeat), c) { }

    int GetLength() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }

    operator LPCWSTR() const { return m_text.c_str(); }
    LPCWSTR GetString() const { return m_text.c_str(); }
    const std::u16string& str() const { return m_text; }

    // Out-of-range positions give 0 and change nothing.
    WCHAR GetAt(int index) const;
    void SetAt(int index, WCHAR c);
    WCHAR operator[](int index) const { return GetAt(index); }

    CString& operator=(LPCWSTR text);
    CString& operator+=(const CString& text);
    CString& operator+=(LPCWSTR text);
    CString& operator+=(WCHAR c);
    friend CString operator+(const CString& a, const CString& b);
    friend CString operator+(const CString& a, LPCWSTR b);
    friend CString operator+(LPCWSTR a, const CString& b);
    friend CString operator+(const CString& a, WCHAR b);

    friend bool operator==(const CString& a, const CString& b) { return a.m_text == b.m_text; }
    friend bool operator==(const CString& a, LPCWSTR b) { return a.Compare(b) == 0; }
    friend bool operator<(const CString& a, const CString& b) { return a.m_text < b.m_text; }

    // Less than 0, 0 or more than 0, unit by unit; the other without regard to case.
    int Compare(LPCWSTR other) const;
    int CompareNoCase(LPCWSTR other) const;

    // The position found, or -1.
    int Find(WCHAR c, int start = 0) const;
    int Find(LPCWSTR sub, int start = 0) const;
    int ReverseFind(WCHAR c) const;
    int FindOneOf(LPCWSTR chars) const;

    CString Left(int count) const;
    CString Right(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;

    CString& MakeUpper();
    CString& MakeLower();
    CString& Trim();
    CString& TrimLeft();
    CString& TrimRight();
    CString& Trim(LPCWSTR chars);

    // The number of replacements or removals.
    int Replace(LPCWSTR old_text, LPCWSTR new_text);
    int Replace(WCHAR old_c, WCHAR new_c);
    int Remove(WCHAR c);
    // The new length.
    int Insert(int index, LPCWSTR text);
    int Delete(int index, int count = 1);

    // printf-style, "%s" taking a wide string (a CString or a wide pointer); each
    // argument carries its own type, so a wrong one cannot read past the call.
    template<class... Args>
    void Format(LPCWSTR format, const Args&... args)
    {
        const platform::FormatArg list[] = { platform::FormatArg(), arg(args)... };
        m_text = platform::vformat(format ? format : u"", list + 1, sizeof...(Args));
    }
    template<class... Args>
    void AppendFormat(LPCWSTR format, const Args&... args)
    {
        CString more;
        more.Format(format, args...);
        m_text += more.m_text;
    }

    // From the program's string table; false (text emptied) when it has no such string.
    bool LoadString(UINT id);

    // Room for at least min_length units; ReleaseBuffer(-1) takes the length up to the first NUL.
    LPWSTR GetBuffer(int min_length);
    LPWSTR GetBufferSetLength(int length);
    void ReleaseBuffer(int new_length = -1);

private:
    template<class T>
    static platform::FormatArg arg(const T& value)
    {
        if constexpr (std::is_same_v<T, CString>)
            return platform::FormatArg(std::u16string_view(value.m_text));
        else
            return platform::FormatArg(value);
    }

    size_t clamp(int index) const;

    std::u16string m_text;
};
