// Holds one converted copy of a text, between wide text and the program's
// 8-bit code page for the XML library. That code page is UTF-8 here, so every
// name survives the trip.
#pragma once

#include "platform/core/types.h"

#include <memory>

class ClassUnicode {
public:
    ClassUnicode() = default;
    virtual ~ClassUnicode() = default;
    ClassUnicode(const ClassUnicode&) = delete;
    ClassUnicode& operator=(const ClassUnicode&) = delete;

    // The returned text lives until the next conversion or the holder's end; null when it fails.
    const char* ToMultiByte(LPCWSTR text);
    // Null text gives null and keeps the held copies.
    LPCWSTR ToWide(const char* text);

    static constexpr UINT k_codePage = 65001; // CP_UTF8

private:
    void Free();

    std::unique_ptr<char[]> m_pszMultiByte;
    std::unique_ptr<WCHAR[]> m_pszWide;
};
