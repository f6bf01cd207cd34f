/*
 * Implements the wide string over one std::u16string, which holds the whole state of the object.
 * Pointer arguments go through view(), which turns null into empty text, and the slicing methods
 * and Insert go through clamp(), which keeps positions inside the text. Searches turn the standard
 * library's npos into -1. Editing methods change the text in place and give back the string
 * itself, a count or the new length. GetBuffer and ReleaseBuffer belong together: between them the
 * length may include padding.
 */
#include "platform/mfc/CString.h"

#include "platform/core/wtext.h"
#include "platform/user/strings.h"

#include <algorithm>

namespace {

bool is_space(WCHAR c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f'; }

// The view borrows the caller's characters without copying them, so it must not outlive the
// pointer it was made from.
std::u16string_view view(LPCWSTR text) { return text ? std::u16string_view(text, platform::wlen(text)) : std::u16string_view(); }

}

// The result lies between 0 and the length inclusive, which substr and insert need, as they throw
// for a position past the end.
size_t CString::clamp(int index) const
{
    return index < 0 ? 0 : std::min(static_cast<size_t>(index), m_text.size());
}

WCHAR CString::GetAt(int index) const
{
    return index >= 0 && static_cast<size_t>(index) < m_text.size() ? m_text[static_cast<size_t>(index)] : 0;
}

void CString::SetAt(int index, WCHAR c)
{
    if (index >= 0 && static_cast<size_t>(index) < m_text.size())
        m_text[static_cast<size_t>(index)] = c;
}

CString& CString::operator=(LPCWSTR text)
{
    m_text = view(text);
    return *this;
}

CString& CString::operator+=(const CString& text)
{
    m_text += text.m_text;
    return *this;
}

CString& CString::operator+=(LPCWSTR text)
{
    m_text += view(text);
    return *this;
}

CString& CString::operator+=(WCHAR c)
{
    m_text += c;
    return *this;
}

CString operator+(const CString& a, const CString& b) { return CString(a.m_text + b.m_text); }
CString operator+(const CString& a, LPCWSTR b) { return CString(a.m_text + std::u16string(view(b))); }
CString operator+(LPCWSTR a, const CString& b) { return CString(std::u16string(view(a)) + b.m_text); }
CString operator+(const CString& a, WCHAR b) { return CString(a.m_text + b); }

int CString::Compare(LPCWSTR other) const { return platform::wcompare(m_text, view(other)); }
int CString::CompareNoCase(LPCWSTR other) const { return platform::wcompare_nocase(m_text, view(other)); }

int CString::Find(WCHAR c, int start) const
{
    // A start equal to the length is refused here, as no character is left to find.
    if (start < 0 || static_cast<size_t>(start) >= m_text.size())
        return -1;
    size_t at = m_text.find(c, static_cast<size_t>(start));
    return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

int CString::Find(LPCWSTR sub, int start) const
{
    // Here a start equal to the length is allowed, because an empty search text matches there: in
    // "abc", searching for "" from 3 gives 3.
    if (start < 0 || static_cast<size_t>(start) > m_text.size())
        return -1;
    size_t at = m_text.find(view(sub), static_cast<size_t>(start));
    return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(WCHAR c) const
{
    size_t at = m_text.rfind(c);
    return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

int CString::FindOneOf(LPCWSTR chars) const
{
    size_t at = m_text.find_first_of(view(chars));
    return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

CString CString::Left(int count) const { return CString(m_text.substr(0, clamp(count))); }

CString CString::Right(int count) const
{
    // Limiting the count first keeps the subtraction from wrapping: Right(5) of "abc" gives n = 3
    // and so the whole text.
    size_t n = clamp(count);
    return CString(m_text.substr(m_text.size() - n));
}

CString CString::Mid(int first) const { return CString(m_text.substr(clamp(first))); }

CString CString::Mid(int first, int count) const
{
    size_t from = clamp(first);
    // substr shortens a count that runs past the end, so Mid(1, 10) of "abc" gives "bc".
    return CString(m_text.substr(from, count < 0 ? 0 : static_cast<size_t>(count)));
}

CString& CString::MakeUpper()
{
    m_text = platform::to_upper(m_text);
    return *this;
}

CString& CString::MakeLower()
{
    m_text = platform::to_lower(m_text);
    return *this;
}

CString& CString::TrimLeft()
{
    size_t n = 0;
    while (n < m_text.size() && is_space(m_text[n]))
        ++n;
    m_text.erase(0, n);
    return *this;
}

CString& CString::TrimRight()
{
    while (!m_text.empty() && is_space(m_text.back()))
        m_text.pop_back();
    return *this;
}

CString& CString::Trim() { return TrimRight().TrimLeft(); }

CString& CString::Trim(LPCWSTR chars)
{
    std::u16string_view set = view(chars);
    size_t first = m_text.find_first_not_of(set);
    // Nothing lies outside the set, either because the text is empty or because all of it is to be
    // trimmed.
    if (first == std::u16string::npos) {
        m_text.clear();
        return *this;
    }
    // Trimming "x" from "xxabx" finds first = 2 and last = 3, so the length kept is 3 - 2 + 1 = 2,
    // giving "ab".
    m_text = m_text.substr(first, m_text.find_last_not_of(set) - first + 1);
    return *this;
}

int CString::Replace(LPCWSTR old_text, LPCWSTR new_text)
{
    std::u16string_view from = view(old_text), to = view(new_text);
    // Empty text is found at every position, so without this check the loop below would not end.
    if (from.empty())
        return 0;
    int count = 0;
    // The search goes on after the inserted text, so replacements are not replaced again: "a" to
    // "aa" turns "aba" into "aabaa" with a count of 2.
    for (size_t at = 0; (at = m_text.find(from, at)) != std::u16string::npos; at += to.size()) {
        m_text.replace(at, from.size(), to);
        ++count;
    }
    return count;
}

int CString::Replace(WCHAR old_c, WCHAR new_c)
{
    int count = 0;
    for (auto& c : m_text) {
        if (c == old_c) {
            c = new_c;
            ++count;
        }
    }
    return count;
}

int CString::Remove(WCHAR c)
{
    size_t before = m_text.size();
    // std::remove only moves the kept units forward; erase then cuts off the leftover tail.
    m_text.erase(std::remove(m_text.begin(), m_text.end(), c), m_text.end());
    return static_cast<int>(before - m_text.size());
}

int CString::Insert(int index, LPCWSTR text)
{
    m_text.insert(clamp(index), view(text));
    return GetLength();
}

int CString::Delete(int index, int count)
{
    // Unlike Insert, an index outside the text is not moved into it but leaves the text as it is;
    // a count past the end is cut by erase.
    if (count > 0 && index >= 0 && static_cast<size_t>(index) < m_text.size())
        m_text.erase(static_cast<size_t>(index), static_cast<size_t>(count));
    return GetLength();
}

bool CString::LoadString(UINT id)
{
    const std::u16string* text = platform::find_string_resource(nullptr, id);
    m_text = text ? *text : std::u16string();
    return text != nullptr;
}

LPWSTR CString::GetBuffer(int min_length)
{
    // The buffer only grows here, and the added units are NUL. GetLength counts them until
    // ReleaseBuffer is called.
    if (min_length > GetLength())
        m_text.resize(static_cast<size_t>(min_length));
    return m_text.data();
}

LPWSTR CString::GetBufferSetLength(int length)
{
    m_text.resize(static_cast<size_t>(length < 0 ? 0 : length));
    return m_text.data();
}

void CString::ReleaseBuffer(int new_length)
{
    // Without a length, the text ends at the first NUL the caller left in the buffer. A given
    // length can only shorten the text, never extend it.
    if (new_length < 0)
        m_text.resize(platform::wlen(m_text.c_str()));
    else
        m_text.resize(std::min(static_cast<size_t>(new_length), m_text.size()));
}
