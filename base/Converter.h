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

template<>
class Converter<const char*> {
public:
    explicit Converter(const char* value);
    const char* begin() const { return m_first; }
    const char* end() const { return m_last; }

private:
    const char* m_first { nullptr };
    const char* m_last { nullptr };
};

template<>
class Converter<const char16_t*> {
public:
    explicit Converter(const char16_t* value);
    const char16_t* begin() const { return m_first; }
    const char16_t* end() const { return m_last; }

private:
    const char16_t* m_first { nullptr };
    const char16_t* m_last { nullptr };
};

}
