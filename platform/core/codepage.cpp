#include "platform/core/codepage.h"

#include "platform/core/bytes.h"
#include "platform/core/errors.h"
#include "platform/core/wtext.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <iconv.h>

namespace platform {

namespace {

// Bytes 0x80..0x9F; the unassigned ones map to themselves.
constexpr WCHAR k_high_control[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Precomposed letter, base letter, combining accent: the pairs that have a
// Windows-1252 form.
struct Composition {
    WCHAR composed, base, accent;
};

constexpr WCHAR k_grave = 0x0300, k_acute = 0x0301, k_circumflex = 0x0302, k_tilde = 0x0303, k_diaeresis = 0x0308,
                k_ring = 0x030A, k_caron = 0x030C, k_cedilla = 0x0327;

constexpr Composition k_compositions[] = {
    { 0xC0, u'A', k_grave }, { 0xC1, u'A', k_acute }, { 0xC2, u'A', k_circumflex }, { 0xC3, u'A', k_tilde },
    { 0xC4, u'A', k_diaeresis }, { 0xC5, u'A', k_ring }, { 0xC7, u'C', k_cedilla }, { 0xC8, u'E', k_grave },
    { 0xC9, u'E', k_acute }, { 0xCA, u'E', k_circumflex }, { 0xCB, u'E', k_diaeresis }, { 0xCC, u'I', k_grave },
    { 0xCD, u'I', k_acute }, { 0xCE, u'I', k_circumflex }, { 0xCF, u'I', k_diaeresis }, { 0xD1, u'N', k_tilde },
    { 0xD2, u'O', k_grave }, { 0xD3, u'O', k_acute }, { 0xD4, u'O', k_circumflex }, { 0xD5, u'O', k_tilde },
    { 0xD6, u'O', k_diaeresis }, { 0xD9, u'U', k_grave }, { 0xDA, u'U', k_acute }, { 0xDB, u'U', k_circumflex },
    { 0xDC, u'U', k_diaeresis }, { 0xDD, u'Y', k_acute }, { 0xE0, u'a', k_grave }, { 0xE1, u'a', k_acute },
    { 0xE2, u'a', k_circumflex }, { 0xE3, u'a', k_tilde }, { 0xE4, u'a', k_diaeresis }, { 0xE5, u'a', k_ring },
    { 0xE7, u'c', k_cedilla }, { 0xE8, u'e', k_grave }, { 0xE9, u'e', k_acute }, { 0xEA, u'e', k_circumflex },
    { 0xEB, u'e', k_diaeresis }, { 0xEC, u'i', k_grave }, { 0xED, u'i', k_acute }, { 0xEE, u'i', k_circumflex },
    { 0xEF, u'i', k_diaeresis }, { 0xF1, u'n', k_tilde }, { 0xF2, u'o', k_grave }, { 0xF3, u'o', k_acute },
    { 0xF4, u'o', k_circumflex }, { 0xF5, u'o', k_tilde }, { 0xF6, u'o', k_diaeresis }, { 0xF9, u'u', k_grave },
    { 0xFA, u'u', k_acute }, { 0xFB, u'u', k_circumflex }, { 0xFC, u'u', k_diaeresis }, { 0xFD, u'y', k_acute },
    { 0xFF, u'y', k_diaeresis }, { 0x0160, u'S', k_caron }, { 0x0161, u's', k_caron }, { 0x017D, u'Z', k_caron },
    { 0x017E, u'z', k_caron }, { 0x0178, u'Y', k_diaeresis },
};

WCHAR compose(WCHAR base, WCHAR accent)
{
    for (const auto& c : k_compositions) {
        if (c.base == base && c.accent == accent)
            return c.composed;
    }
    return 0;
}

bool known_code_page(UINT cp) { return cp == CP_ACP || cp == CP_OEMCP || cp == 1252 || cp == CP_UTF8; }

bool double_byte_code_page(UINT cp) { return cp == 936 || cp == 950; }

// Both code pages as the host's iconv reads them, in a table: each byte is a
// character by itself or starts one of two bytes, and the characters of two
// bytes are looked up by both. iconv is asked once for every byte and pair;
// should it answer anything a table cannot hold (a byte both a character and
// the start of one, a sequence of more units or bytes), it is used itself.
class DoubleByteTable {
public:
    explicit DoubleByteTable(UINT cp)
    {
        iconv_t cd = ::iconv_open("UTF-16LE", cp == 936 ? "CP936" : "CP950");
        if (cd == reinterpret_cast<iconv_t>(-1))
            return;
        m_pairs.assign(65536, 0);
        bool ok = true;
        for (int b = 0; b < 256 && ok; ++b) {
            const char one[1] = { static_cast<char>(b) };
            WCHAR unit = 0;
            int r = ask(cd, one, 1, unit);
            if (r == 1) {
                m_single[b] = unit;
                m_isSingle[b] = true;
            } else if (r < 0) {
                ok = false;
            }
            for (int t = 0; t < 256 && ok; ++t) {
                const char two[2] = { static_cast<char>(b), static_cast<char>(t) };
                int p = ask(cd, two, 2, unit);
                if (m_isSingle[b])
                    ok = p == 1; // never the start of a pair as well
                else if (p == 2 && unit != 0)
                    m_pairs[(b << 8) | t] = unit;
                else
                    ok = p == 0;
            }
        }
        ::iconv_close(cd);
        m_usable = ok;
        m_asciiAsItself = true;
        for (int b = 0; b < 0x80; ++b)
            m_asciiAsItself = m_asciiAsItself && m_isSingle[b] && m_single[b] == b;
    }

    bool usable() const { return m_usable; }

    // Decodes into out (room for one unit a byte); the units made, or -1 at an
    // invalid sequence when that fails the call.
    int decode(std::string_view input, DWORD flags, WCHAR* out) const
    {
        const auto* in = reinterpret_cast<const unsigned char*>(input.data());
        const size_t n = input.size();
        WCHAR* p = out;
        for (size_t i = 0; i < n;) {
            // Runs of plain ASCII (most of a dictionary) eight bytes at a time.
            if (m_asciiAsItself) {
                while (i + 8 <= n) {
                    std::uint64_t word;
                    std::memcpy(&word, in + i, 8);
                    if (word & 0x8080808080808080ull)
                        break;
                    for (int k = 0; k < 8; ++k)
                        p[k] = in[i + k];
                    p += 8;
                    i += 8;
                }
                if (i >= n)
                    break;
            }
            const unsigned b = in[i];
            if (m_isSingle[b]) {
                *p++ = m_single[b];
                ++i;
                continue;
            }
            const WCHAR pair = i + 1 < n ? m_pairs[(b << 8) | in[i + 1]] : 0;
            if (pair) {
                *p++ = pair;
                i += 2;
                continue;
            }
            if (flags & MB_ERR_INVALID_CHARS)
                return -1;
            *p++ = 0xFFFD;
            ++i;
        }
        return static_cast<int>(p - out);
    }

private:
    // What iconv makes of the bytes: 1 when they are one character of one byte
    // (the first byte alone for two), 2 for one character of both, 0 when
    // they start no character, -1 for anything else.
    static int ask(iconv_t cd, const char* bytes, size_t n, WCHAR& unit)
    {
        ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char out[16];
        char* in_p = const_cast<char*>(bytes);
        size_t in_left = n;
        char* out_p = out;
        size_t out_left = sizeof(out);
        size_t r = ::iconv(cd, &in_p, &in_left, &out_p, &out_left);
        const size_t consumed = n - in_left;
        const size_t made = sizeof(out) - out_left;
        if (r == static_cast<size_t>(-1) && consumed == 0 && made == 0)
            return errno == EILSEQ || errno == EINVAL ? 0 : -1;
        if (made < 2)
            return -1;
        unit = platform::load_le16(out);
        if (made == 2 && consumed == n && r != static_cast<size_t>(-1))
            return static_cast<int>(n);
        // The first byte made one unit and the second no more than that: a single byte.
        if (n == 2 && made >= 2)
            return 1;
        return -1;
    }

    bool m_usable { false };
    bool m_asciiAsItself { false };
    bool m_isSingle[256] {};
    WCHAR m_single[256] {};
    std::vector<WCHAR> m_pairs;
};

const DoubleByteTable& table_of(UINT cp)
{
    if (cp == 936) {
        static const DoubleByteTable gb(936);
        return gb;
    }
    static const DoubleByteTable big5(950);
    return big5;
}

// Simplified (GBK) and traditional (Big5) Chinese through the host's iconv. A
// byte sequence that has no character becomes U+FFFD, or fails the call with
// MB_ERR_INVALID_CHARS.
bool decode_double_byte(UINT cp, DWORD flags, std::string_view input, std::u16string& result)
{
    if (const DoubleByteTable& table = table_of(cp); table.usable()) {
        result.resize(input.size());
        int n = table.decode(input, flags, result.data());
        if (n < 0)
            return false;
        result.resize(static_cast<size_t>(n));
        return true;
    }
    // Opening a converter costs more than most lines; each thread keeps its two.
    struct Converters {
        iconv_t gb { reinterpret_cast<iconv_t>(-1) };
        iconv_t big5 { reinterpret_cast<iconv_t>(-1) };
        ~Converters()
        {
            for (iconv_t c : { gb, big5 })
                if (c != reinterpret_cast<iconv_t>(-1))
                    ::iconv_close(c);
        }
    };
    thread_local Converters converters;
    iconv_t& cd = cp == 936 ? converters.gb : converters.big5;
    if (cd == reinterpret_cast<iconv_t>(-1))
        cd = ::iconv_open("UTF-16LE", cp == 936 ? "CP936" : "CP950");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string out(input.size() * 2 + 4, '\0');
    char* in_p = const_cast<char*>(input.data());
    size_t in_left = input.size();
    char* out_p = out.data();
    size_t out_left = out.size();
    bool ok = true;
    while (in_left > 0) {
        if (::iconv(cd, &in_p, &in_left, &out_p, &out_left) != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG) {
            size_t used = out.size() - out_left;
            out.resize(out.size() * 2);
            out_p = out.data() + used;
            out_left = out.size() - used;
            continue;
        }
        // An invalid or cut-off sequence: one byte is skipped for one U+FFFD.
        if (flags & MB_ERR_INVALID_CHARS) {
            ok = false;
            break;
        }
        if (out_left < 2) {
            size_t used = out.size() - out_left;
            out.resize(out.size() * 2);
            out_p = out.data() + used;
            out_left = out.size() - used;
        }
        *out_p++ = static_cast<char>(0xFD);
        *out_p++ = static_cast<char>(0xFF);
        out_left -= 2;
        ++in_p;
        --in_left;
        ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    if (!ok)
        return false;
    size_t bytes = out.size() - out_left;
    result.resize(bytes / 2);
    for (size_t i = 0; i < result.size(); ++i)
        result[i] = platform::load_le16(&out[2 * i]);
    return true;
}

// Copies the result into the caller's buffer by the platform's rules.
template<class Unit, class Text>
int deliver(const Text& result, Unit* out, int out_size)
{
    if (out_size == 0)
        return static_cast<int>(result.size());
    if (!out || static_cast<size_t>(out_size) < result.size()) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    for (size_t i = 0; i < result.size(); ++i)
        out[i] = static_cast<Unit>(result[i]);
    return static_cast<int>(result.size());
}

}

bool chinese_code_page_by_table(UINT cp) { return double_byte_code_page(cp) && table_of(cp).usable(); }

WCHAR cp1252_to_unicode(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return k_high_control[byte - 0x80];
    return byte;
}

int unicode_to_cp1252(WCHAR unit)
{
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
        return unit;
    for (int i = 0; i < 32; ++i) {
        if (k_high_control[i] == unit)
            return 0x80 + i;
    }
    return -1;
}

}

UINT GetACP() { return 1252; }

int MultiByteToWideChar(UINT code_page, DWORD flags, LPCSTR bytes, int count, LPWSTR out, int out_size)
{
    bool chinese = platform::double_byte_code_page(code_page);
    if ((!platform::known_code_page(code_page) && !chinese) || !bytes || count < -1 || count == 0 || out_size < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    size_t n = count == -1 ? std::char_traits<char>::length(bytes) + 1 : static_cast<size_t>(count);
    std::u16string result;
    if (chinese && out && static_cast<size_t>(out_size) >= n) {
        // Room for a unit a byte: straight into the caller's buffer.
        if (const auto& table = platform::table_of(code_page); table.usable()) {
            int made = table.decode(std::string_view(bytes, n), flags, out);
            if (made < 0)
                SetLastError(ERROR_NO_UNICODE_TRANSLATION);
            return made < 0 ? 0 : made;
        }
    }
    if (chinese) {
        if (!platform::decode_double_byte(code_page, flags, std::string_view(bytes, n), result)) {
            SetLastError(ERROR_NO_UNICODE_TRANSLATION);
            return 0;
        }
    } else if (code_page == CP_UTF8) {
        std::string_view input(bytes, n);
        result = platform::from_host_utf8(input);
        if ((flags & MB_ERR_INVALID_CHARS) && platform::to_host_utf8(result) != input) {
            SetLastError(ERROR_NO_UNICODE_TRANSLATION);
            return 0;
        }
    } else {
        result.resize(n);
        for (size_t i = 0; i < n; ++i)
            result[i] = platform::cp1252_to_unicode(static_cast<unsigned char>(bytes[i]));
    }
    return platform::deliver(result, out, out_size);
}

int WideCharToMultiByte(UINT code_page, DWORD flags, LPCWSTR units, int count, LPSTR out, int out_size,
    LPCSTR default_char, BOOL* used_default)
{
    if (!platform::known_code_page(code_page) || !units || count < -1 || count == 0 || out_size < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    size_t n = count == -1 ? platform::wlen(units) + 1 : static_cast<size_t>(count);
    std::string result;
    if (used_default)
        *used_default = FALSE;
    if (code_page == CP_UTF8) {
        result = platform::to_host_utf8(std::u16string_view(units, n));
    } else {
        char fallback = default_char && *default_char ? *default_char : '?';
        result.reserve(n);
        for (size_t i = 0; i < n; ++i) {
            WCHAR c = units[i];
            if ((flags & WC_COMPOSITECHECK) && i + 1 < n) {
                if (WCHAR joined = platform::compose(c, units[i + 1])) {
                    c = joined;
                    ++i;
                }
            }
            int byte = platform::unicode_to_cp1252(c);
            if (byte < 0) {
                result += fallback;
                if (used_default)
                    *used_default = TRUE;
            } else {
                result += static_cast<char>(byte);
            }
        }
    }
    return platform::deliver(result, out, out_size);
}
