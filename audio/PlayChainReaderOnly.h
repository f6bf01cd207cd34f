// A chain whose reader produces PCM itself.
#pragma once

#include "audio/PlayChainReaderOnlyBase.h"

namespace audio {

template<class R>
class PlayChainReaderOnly : public PlayChainReaderOnlyBase<R> {
public:
    using PlayChainReaderOnlyBase<R>::PlayChainReaderOnlyBase;

    Provider<PCMData>* get_pcm_provider() override { return this->reader.get(); }
};

}
