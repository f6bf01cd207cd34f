// A chain's reader, format name and display name.
#pragma once

#include "audio/FileReader.h"
#include "audio/PlayChain.h"
#include "audio/PlayChainVisitor.h"
#include "base/Paths.h"

#include <memory>
#include <string>

namespace audio {

// Holds what the chains have in common: the owned reader, of its concrete type R, and the two
// names. Derived chains add the PCM producer.
template<class R>
class PlayChainReaderOnlyBase : public PlayChain {
public:
    PlayChainReaderOnlyBase(std::unique_ptr<R> reader, const std::u16string& path, std::u16string format_name)
        : format_name(std::move(format_name))
        , reader(std::move(reader))
        , display_name(os::get_file_name(path))
    {
    }

    FileReader* get_reader() override { return reader.get(); }
    std::u16string get_format_name() override { return format_name; }
    std::u16string get_display_name() override { return display_name; }
    // Overload resolution on R picks the visit, so R must be one of the visitor's types and reader
    // must not be null.
    void accept(PlayChainVisitor& visitor) override { visitor.visit(*reader); }

protected:
    std::u16string format_name;
    std::unique_ptr<R> reader;
    std::u16string display_name;
};

}
