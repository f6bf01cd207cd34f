// The text forms of logged and appended values, as a range of characters:
// numbers and bools as 8-bit text (widened through the ANSI code page when
// written), C strings as their own characters up to the NUL.
#pragma once

#include <string>

namespace liba {

template<class T>
class Converter;

// Shared by the 8-bit forms.
class NarrowConverter {
public:
    const char* begin() const { return m_text.data(); }
    const char* end() const { return m_text.data() + m_text.size(); }

protected:
    std::string m_text;
};

template<>
class Converter<int> : public NarrowConverter {
public:
    explicit Converter(int value); // "%d"
};

template<>
class Converter<long> : public NarrowConverter {
public:
    explicit Converter(long value); // "%ld"
};

template<>
class Converter<unsigned int> : public NarrowConverter {
public:
    explicit Converter(unsigned int value); // "%u"
};

template<>
class Converter<unsigned long> : public NarrowConverter {
public:
    explicit Converter(unsigned long value); // "%lu"
};

template<>
class Converter<double> : public NarrowConverter {
public:
    explicit Converter(double value); // "%f": fixed, six decimals
};

template<>
class Converter<bool> : public NarrowConverter {
public:
    explicit Converter(bool value); // "true" or "false"
};

// A C string's own characters up to its NUL (none for a null pointer).
template<class Char>
class CStringConverter {
public:
    explicit CStringConverter(const Char* value)
        : m_first(value)
        , m_last(value ? value + std::char_traits<Char>::length(value) : value)
    {
    }
    const Char* begin() const { return m_first; }
    const Char* end() const { return m_last; }

private:
    const Char* m_first { nullptr };
    const Char* m_last { nullptr };
};

template<>
class Converter<const char*> : public CStringConverter<char> {
public:
    using CStringConverter::CStringConverter;
};

template<>
class Converter<const char16_t*> : public CStringConverter<char16_t> {
public:
    using CStringConverter::CStringConverter;
};

}
