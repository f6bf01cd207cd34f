// A text output stream of characters (used with wide characters: UTF-16).
#pragma once

namespace liba {

template<class Char>
class TextOStream {
public:
    virtual ~TextOStream() = default;
    // Writes the characters [first, last).
    virtual void write(const Char* first, const Char* last) = 0;
    virtual void flush() = 0;
};

}
