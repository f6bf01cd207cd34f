/*
 * Fills m_text with the printed form of a number or truth value when a Converter is constructed.
 * The numeric types share printed and differ only in the format string; bool takes its word from a
 * table.
 */
#include "base/Converter.h"

#include <cstdio>

namespace liba {

namespace {

// The first snprintf only measures: 42 gives n = 2, without the terminator. The second may write n
// + 1 characters, the terminator falling on the string's own. An error (n below 0) gives an empty
// text.
template<class T>
std::string printed(const char* format, T value)
{
    int n = std::snprintf(nullptr, 0, format, value);
    std::string text(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        std::snprintf(text.data(), text.size() + 1, format, value);
    return text;
}

}

Converter<int>::Converter(int value) { m_text = printed("%d", value); }

Converter<long>::Converter(long value) { m_text = printed("%ld", value); }

Converter<unsigned int>::Converter(unsigned int value) { m_text = printed("%u", value); }

Converter<unsigned long>::Converter(unsigned long value) { m_text = printed("%lu", value); }

// Six decimals are printed: 1.5 becomes 1.500000.
Converter<double>::Converter(double value) { m_text = printed("%f", value); }

Converter<bool>::Converter(bool value)
{
    // The first name with the value wins.
    static const struct {
        bool value;
        const char* name;
    } names[] = { { true, "true" }, { false, "false" }, { true, "True" }, { false, "False" },
        { true, "TRUE" }, { false, "FALSE" }, { true, "1" }, { false, "0" } };
    for (const auto& n : names) {
        if (n.value == value) {
            m_text = n.name;
            return;
        }
    }
}

}
