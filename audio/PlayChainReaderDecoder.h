// A chain of a reader of compressed blocks and the decoder linked behind it.
#pragma once

#include "audio/PlayChainReaderOnlyBase.h"

namespace audio {

template<class R, class D>
class PlayChainReaderDecoder : public PlayChainReaderOnlyBase<R> {
public:
    PlayChainReaderDecoder(std::unique_ptr<R> reader, const std::u16string& path, std::u16string format_name)
        : PlayChainReaderOnlyBase<R>(std::move(reader), path, std::move(format_name))
        , decoder(std::make_unique<D>())
    {
        this->reader->connect(decoder.get());
    }
    // The decoder goes first; the reader is unlinked from it so that nothing
    // points at it for the moment the reader still lives.
    ~PlayChainReaderDecoder() override
    {
        this->reader->connect(nullptr);
        decoder.reset();
    }

    Provider<PCMData>* get_pcm_provider() override { return decoder.get(); }
    int get_pending_frames() override { return decoder->get_pending_frames(); }

protected:
    std::unique_ptr<D> decoder;
};

}
