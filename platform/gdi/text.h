// Fonts and text of the drawing interface, rendered with FreeType from fonts
// found through fontconfig (the face names the programs use map to installed
// fonts through one alias table, platform/gdi/FontAliases.h).
#pragma once

#include "platform/gdi/gdi.h"

// Counts UTF-16 units with the terminating zero, so a face name has at most 31 units.
#define LF_FACESIZE 32

// Zero states no preference, so a LOGFONTW cleared to zeros asks for no particular weight.
#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_HEAVY 900

// ANSI is 0 and the default is 1, so a cleared LOGFONTW names the ANSI set; the default has to be
// asked for. The values must fit the BYTE lfCharSet.
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define SHIFTJIS_CHARSET 128
#define HANGUL_CHARSET 129
#define GB2312_CHARSET 134
#define CHINESEBIG5_CHARSET 136

#define DEFAULT_QUALITY 0
#define DRAFT_QUALITY 1
#define NONANTIALIASED_QUALITY 3
#define ANTIALIASED_QUALITY 4
#define CLEARTYPE_QUALITY 5

#define TRUETYPE_FONTTYPE 0x0004

// DrawTextW formats.
#define DT_TOP 0x00000000u
// Top and left are zero and cannot be tested with a bit mask: they hold when the centre, right and
// bottom bits are absent.
#define DT_LEFT 0x00000000u
#define DT_CENTER 0x00000001u
#define DT_RIGHT 0x00000002u
#define DT_VCENTER 0x00000004u
#define DT_BOTTOM 0x00000008u
#define DT_WORDBREAK 0x00000010u
#define DT_SINGLELINE 0x00000020u
#define DT_EXPANDTABS 0x00000040u
#define DT_NOCLIP 0x00000100u
#define DT_CALCRECT 0x00000400u
#define DT_NOPREFIX 0x00000800u
#define DT_END_ELLIPSIS 0x00008000u

// ExtTextOutW options.
#define ETO_OPAQUE 0x0002u
#define ETO_CLIPPED 0x0004u

// Text alignment of TextOutW and ExtTextOutW.
#define TA_LEFT 0u
#define TA_RIGHT 2u
// Contains the bit of TA_RIGHT, as TA_BASELINE contains that of TA_BOTTOM. Compare the whole
// field: 6 & 2 is nonzero although the text is centred, while (align & 6) == 2 is true for right
// alone.
#define TA_CENTER 6u
#define TA_TOP 0u
#define TA_BOTTOM 8u
#define TA_BASELINE 24u

struct LOGFONTW {
    // The sign matters: a negative value asks for a character height, a positive one for a cell
    // height that includes the internal leading, and 0 for a default size.
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    WCHAR lfFaceName[LF_FACESIZE];
};

// Heights are in logical units; tmHeight is tmAscent plus tmDescent, with tmInternalLeading inside
// it and tmExternalLeading outside.
struct TEXTMETRICW {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    WCHAR tmFirstChar;
    WCHAR tmLastChar;
    WCHAR tmDefaultChar;
    WCHAR tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};

using FONTENUMPROCW = int (*)(const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD type, LPARAM param);

HFONT CreateFontIndirectW(const LOGFONTW* font);
int GetTextFaceW(HDC hdc, int capacity, LPWSTR face);
BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* metrics);
BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int length, LPSIZE size);
// Here dx is an output, the running widths, whereas ExtTextOutW reads its dx as the distance from
// each character to the next.
BOOL GetTextExtentExPointW(HDC hdc, LPCWSTR text, int length, int max_extent, LPINT fit, LPINT dx, LPSIZE size);
int DrawTextW(HDC hdc, LPCWSTR text, int length, LPRECT rect, UINT format);
// The length is unsigned, so the -1 that DrawTextW takes for zero-terminated text has no meaning
// here.
BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT length, const INT* dx);
BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR text, int length);
UINT SetTextAlign(HDC hdc, UINT align);
UINT GetTextAlign(HDC hdc);
int EnumFontFamiliesW(HDC hdc, LPCWSTR family, FONTENUMPROCW proc, LPARAM param);
// The same faces as EnumFontFamiliesW: the layer lists one font per face.
int EnumFontsW(HDC hdc, LPCWSTR face, FONTENUMPROCW proc, LPARAM param);
