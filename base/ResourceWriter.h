// A seekable byte writer. A count written below the count asked means the
// write failed (full storage): callers compare the two.
#pragma once

#include "base/StreamWriter.h"

namespace liba {

class ResourceWriter : public StreamWriter {
public:
    void set_error(const std::u16string& message) override { StreamWriter::set_error(message); }
    ~ResourceWriter() override = default;
    virtual int write(const void* buffer, int count) = 0;
    virtual int size() = 0;
    virtual bool seek(int position) = 0;
    virtual int tell() = 0;
};

}
