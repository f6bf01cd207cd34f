/*
 * Writes values to wide streams and appends them to wide strings, with Converter making the text
 * of a value. Wide text is passed on as it is; for the other types write_narrow() and
 * append_narrow() first run the converter's characters through from_range() to get a wide string.
 * Where that conversion fails nothing is added, and the left operand is still returned, so a chain
 * goes on with its next value.
 */
#include "base/TextInserters.h"

#include "base/Converter.h"

namespace liba {

namespace {

template<class T>
WideStream& write_narrow(WideStream& stream, const Converter<T>& text)
{
    std::u16string wide;
    // The whole value is converted before the stream sees it, so a failure never leaves half a
    // value written.
    if (from_range(wide, text.begin(), text.end()))
        stream.write(wide.data(), wide.data() + wide.size());
    return stream;
}

}

WideStream& operator<<(WideStream& stream, const char16_t* text)
{
    // begin() and end() must come from the same Converter, hence the variable.
    Converter<const char16_t*> c(text);
    stream.write(c.begin(), c.end());
    return stream;
}

WideStream& operator<<(WideStream& stream, const std::u16string& text)
{
    stream.write(text.data(), text.data() + text.size());
    return stream;
}

// The temporary Converter lives until the full expression ends, so its range stays valid all
// through write_narrow().
WideStream& operator<<(WideStream& stream, const char* text) { return write_narrow(stream, Converter<const char*>(text)); }
WideStream& operator<<(WideStream& stream, int value) { return write_narrow(stream, Converter<int>(value)); }
WideStream& operator<<(WideStream& stream, long value) { return write_narrow(stream, Converter<long>(value)); }
WideStream& operator<<(WideStream& stream, unsigned int value) { return write_narrow(stream, Converter<unsigned int>(value)); }
WideStream& operator<<(WideStream& stream, unsigned long value) { return write_narrow(stream, Converter<unsigned long>(value)); }
WideStream& operator<<(WideStream& stream, double value) { return write_narrow(stream, Converter<double>(value)); }
WideStream& operator<<(WideStream& stream, bool value) { return write_narrow(stream, Converter<bool>(value)); }

std::u16string& operator<<(std::u16string& text, const char16_t* value)
{
    Converter<const char16_t*> c(value);
    text.append(c.begin(), c.end());
    return text;
}

// append() allows value to be text itself, which doubles the string.
std::u16string& operator<<(std::u16string& text, const std::u16string& value) { return text.append(value); }

namespace {

// from_range() replaces its target, so converting straight into text would lose what it already
// held; the result goes through wide and is then appended.
template<class T>
std::u16string& append_narrow(std::u16string& text, const Converter<T>& c)
{
    std::u16string wide;
    if (from_range(wide, c.begin(), c.end()))
        text += wide;
    return text;
}

}

// A bool also lands here, by promotion to int, since the string forms have no bool overload as the
// streams do.
std::u16string& operator<<(std::u16string& text, int value) { return append_narrow(text, Converter<int>(value)); }
std::u16string& operator<<(std::u16string& text, long value) { return append_narrow(text, Converter<long>(value)); }
std::u16string& operator<<(std::u16string& text, unsigned int value) { return append_narrow(text, Converter<unsigned int>(value)); }
std::u16string& operator<<(std::u16string& text, unsigned long value) { return append_narrow(text, Converter<unsigned long>(value)); }
std::u16string& operator<<(std::u16string& text, double value) { return append_narrow(text, Converter<double>(value)); }

}
