// Code pages. The ANSI (and OEM) code page is Windows-1252 by our own table;
// 936 (simplified Chinese) and 950 (traditional) decode through iconv;
// UTF-8 goes through the layer's one UTF-8 codec (wtext.h).
#pragma once

#include "platform/core/types.h"

#define CP_ACP 0u
#define CP_OEMCP 1u
#define CP_UTF8 65001u

#define MB_PRECOMPOSED 0x00000001u
#define MB_ERR_INVALID_CHARS 0x00000008u
#define WC_COMPOSITECHECK 0x00000200u
#define WC_DEFAULTCHAR 0x00000040u
#define WC_NO_BEST_FIT_CHARS 0x00000400u

UINT GetACP();

// With a count of -1 the input runs to its NUL, which is converted too. An
// output size of 0 asks for the size needed. A buffer too small gives 0 and
// ERROR_INSUFFICIENT_BUFFER. Windows-1252 has five unassigned bytes (81 8D 8F
// 90 9D); they become the units of the same value.
int MultiByteToWideChar(UINT code_page, DWORD flags, LPCSTR bytes, int count, LPWSTR out, int out_size);
// Units without a Windows-1252 form become the default character ('?' unless
// given) and set *used_default. WC_COMPOSITECHECK first joins a letter and a
// following combining accent where the pair has a precomposed form.
int WideCharToMultiByte(UINT code_page, DWORD flags, LPCWSTR units, int count, LPSTR out, int out_size,
    LPCSTR default_char, BOOL* used_default);

namespace platform {

// Whether 936 or 950 reads by its table made from iconv's answers (else
// through iconv, call by call).
bool chinese_code_page_by_table(UINT cp);

WCHAR cp1252_to_unicode(unsigned char byte);
// The byte of a unit, or -1 when Windows-1252 has none.
int unicode_to_cp1252(WCHAR unit);

}
