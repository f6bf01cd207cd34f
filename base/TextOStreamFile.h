// A UTF-16 text file: created (or truncated) with the mark FF FE, then every
// write is one system write of UTF-16LE units. A file that cannot be made
// leaves a stream whose writes do nothing.
#pragma once

#include "base/File.h"
#include "base/TextOStream.h"

#include <memory>
#include <string>

namespace os {

class TextOStreamFile : public liba::TextOStream<char16_t> {
public:
    explicit TextOStreamFile(const std::u16string& path);
    ~TextOStreamFile() override;

    void write(const char16_t* first, const char16_t* last) override;
    void flush() override;

protected:
    // Closes the file; later writes and flushes do nothing.
    void close();

private:
    std::unique_ptr<File> m_file;
};

}
