// The stages that turn one audio file into 16-bit PCM (for PCM WAV, the file's
// own width): a reader and, for readers of compressed blocks, a decoder behind it.
// A chain owns its stages. Its PCM producer must be unlinked from whatever
// consumes it before the chain is destroyed.
#pragma once

#include "audio/PCMData.h"
#include "audio/Provider.h"

#include <memory>
#include <string>

namespace audio {

class FileReader;
class PlayChainVisitor;

class PlayChain {
public:
    virtual ~PlayChain() = default;

    virtual Provider<PCMData>* get_pcm_provider() = 0;
    // Sample frames read and decoded but not yet handed to the PCM consumer: the
    // reader's position is ahead of the consumer by these.
    virtual int get_pending_frames() { return 0; }
    // Null when the chain has none.
    virtual FileReader* get_reader() = 0;
    // Every chain here is a local file that can be sought.
    virtual bool is_stream() { return false; }
    virtual bool is_remote() { return false; }
    virtual bool can_seek() { return true; }
    virtual std::u16string get_format_name() = 0;
    virtual std::u16string get_display_name() = 0;
    virtual void accept(PlayChainVisitor& visitor) = 0;

    // The first chain whose reader recognises the file, trying WAV PCM, WAV MS
    // ADPCM, WAV GSM, Ogg Vorbis, Musepack and MPEG audio in this order; null
    // when none does.
    static std::unique_ptr<PlayChain> create(const std::u16string& path);
};

}
