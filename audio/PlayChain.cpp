/*
 * Works out which kind of audio file a path names by letting one reader after another try to open
 * it, and wraps the first that succeeds in a chain that owns it. A refused reader is destroyed
 * before the next one is made.
 */
#include "audio/PlayChain.h"

#include "audio/DecoderADPCM.h"
#include "audio/DecoderGSM.h"
#include "audio/DecoderMPC.h"
#include "audio/DecoderVorbis.h"
#include "audio/FileReaderWAVADPCM.h"
#include "audio/FileReaderWAVGSM.h"
#include "audio/FileReaderWAVPCM.h"
#include "audio/ID3v1Tag.h"
#include "audio/PlayChainMP3.h"
#include "audio/PlayChainReaderDecoder.h"
#include "audio/PlayChainReaderOnly.h"

namespace audio {

PlayChainMP3::PlayChainMP3(std::unique_ptr<FileReaderMP3> reader, const std::u16string& path)
    : PlayChainReaderDecoder(std::move(reader), path, u"mp3")
{
    // The base constructor has already set the file name as display name, so a file without a
    // title keeps that.
    ID3v1Tag tag = read_id3v1(path);
    if (!tag.title.empty())
        display_name = tag.title;
}

namespace {

// R decides whether the file is of its format; Chain must accept the reader, the path and the
// format name.
template<class Chain, class R>
std::unique_ptr<PlayChain> try_chain(const std::u16string& path, const char16_t* format_name)
{
    auto reader = std::make_unique<R>(path);
    if (!reader->is_open())
        return nullptr;
    return std::make_unique<Chain>(std::move(reader), path, format_name);
}

}

std::unique_ptr<PlayChain> PlayChain::create(const std::u16string& path)
{
    if (auto chain = try_chain<PlayChainReaderOnly<FileReaderWAVPCM>, FileReaderWAVPCM>(path, u"PCM"))
        return chain;
    if (auto chain = try_chain<PlayChainReaderDecoder<FileReaderWAVADPCM, DecoderADPCM>, FileReaderWAVADPCM>(path, u"ADPCM"))
        return chain;
    if (auto chain = try_chain<PlayChainReaderDecoder<FileReaderWAVGSM, DecoderGSM>, FileReaderWAVGSM>(path, u"GSM"))
        return chain;
    if (auto chain = try_chain<PlayChainReaderOnly<DecoderVorbis>, DecoderVorbis>(path, u"Vorbis"))
        return chain;
    if (auto chain = try_chain<PlayChainReaderOnly<DecoderMPC>, DecoderMPC>(path, u"MPC"))
        return chain;
    // Built without try_chain because the PlayChainMP3 constructor takes no format name.
    auto reader = std::make_unique<FileReaderMP3>(path);
    if (!reader->is_open())
        return nullptr;
    return std::make_unique<PlayChainMP3>(std::move(reader), path);
}

}
