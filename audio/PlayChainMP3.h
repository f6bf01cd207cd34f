// The MP3 chain: its display name is the ID3 version 1 title when the file has one.
#pragma once

#include "audio/DecoderMP3.h"
#include "audio/FileReaderMP3.h"
#include "audio/PlayChainReaderDecoder.h"

namespace audio {

class PlayChainMP3 : public PlayChainReaderDecoder<FileReaderMP3, DecoderMP3> {
public:
    PlayChainMP3(std::unique_ptr<FileReaderMP3> reader, const std::u16string& path);
};

}
