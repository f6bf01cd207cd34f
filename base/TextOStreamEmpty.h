// The stream that discards everything: the log while logging is off.
#pragma once

#include "base/TextOStream.h"

namespace liba {

template<class Char>
class TextOStreamEmpty : public TextOStream<Char> {
public:
    void write(const Char*, const Char*) override { }
    void flush() override { }
};

}
