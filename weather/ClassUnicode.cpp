/*
 * Converts text between wide characters and the 8-bit code page by asking for the size first and
 * then filling a buffer that the object owns and lends out as a raw pointer.
 */
#include "weather/ClassUnicode.h"

#include "platform/core/codepage.h"

void ClassUnicode::Free()
{
    m_pszMultiByte.reset();
    m_pszWide.reset();
}

const char* ClassUnicode::ToMultiByte(LPCWSTR text)
{
    Free();
    if (!text)
        return nullptr;
    // A length of -1 counts the terminating zero too, so empty text needs size 1 and 0 can mean
    // failure alone.
    int size = WideCharToMultiByte(k_codePage, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return nullptr;
    auto out = std::make_unique<char[]>(static_cast<size_t>(size));
    if (WideCharToMultiByte(k_codePage, 0, text, -1, out.get(), size, nullptr, nullptr) != size)
        return nullptr;
    m_pszMultiByte = std::move(out);
    return m_pszMultiByte.get();
}

LPCWSTR ClassUnicode::ToWide(const char* text)
{
    if (!text)
        return nullptr;
    Free();
    int size = MultiByteToWideChar(k_codePage, 0, text, -1, nullptr, 0);
    if (size <= 0)
        return nullptr;
    auto out = std::make_unique<WCHAR[]>(static_cast<size_t>(size));
    if (MultiByteToWideChar(k_codePage, 0, text, -1, out.get(), size) != size)
        return nullptr;
    m_pszWide = std::move(out);
    return m_pszWide.get();
}
