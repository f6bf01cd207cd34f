// Both interfaces over one object. Errors set through either go to ONE list,
// the reader part's; every good-state test looks there (see errors()).
#pragma once

#include "base/ResourceReader.h"
#include "base/ResourceWriter.h"

namespace liba {

class ResourceReaderWriterBase : public ResourceReader, public ResourceWriter {
public:
    void set_error(const std::u16string& message) override { ResourceReader::errors.push_back(message); }
    ~ResourceReaderWriterBase() override = default;

    // The one list of this object's errors.
    std::vector<std::u16string>& errors() { return ResourceReader::errors; }
    const std::vector<std::u16string>& errors() const { return ResourceReader::errors; }
    bool good() const { return ResourceReader::errors.empty(); }
};

}
