// Character classes of UTF-16 units by our own fixed tables (never the C
// locale). Spaces and digits include those of other scripts: U+00A0,
// U+2000..U+200A, U+3000 are spaces; U+0660..U+0669, U+FF10..U+FF19 digits.
#pragma once

#include "platform/core/types.h"

#define CT_CTYPE1 0x00000001u

#define C1_UPPER 0x0001
#define C1_LOWER 0x0002
#define C1_DIGIT 0x0004
#define C1_SPACE 0x0008
#define C1_PUNCT 0x0010
#define C1_CNTRL 0x0020
#define C1_BLANK 0x0040
#define C1_XDIGIT 0x0080
#define C1_ALPHA 0x0100
#define C1_DEFINED 0x0200

// Only CT_CTYPE1 is offered. A count of -1 runs to the NUL (included).
BOOL GetStringTypeW(DWORD info_type, LPCWSTR units, int count, WORD* types);

namespace platform {

WORD char_type(WCHAR c);
bool is_space(WCHAR c);
bool is_digit(WCHAR c);

}
