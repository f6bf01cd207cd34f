#include "ringtone/ReaderUnits.h"

#include "audio/DecoderMPC.h"
#include "audio/DecoderVorbis.h"
#include "audio/FileReaderMP3.h"
#include "audio/FileReaderWAVADPCM.h"
#include "audio/FileReaderWAVGSM.h"
#include "audio/FileReaderWAVPCM.h"
#include "audio/PlayChainVisitor.h"

#include <climits>
#include <cmath>

namespace {

struct KindOfReader : audio::PlayChainVisitor {
    void visit(audio::DecoderMPC&) override { kind = ReaderUnits::FRAMES; }
    void visit(audio::DecoderVorbis&) override { kind = ReaderUnits::FRAMES; }
    void visit(audio::FileReaderWAVGSM& reader) override { blocks(reader); }
    void visit(audio::FileReaderWAVADPCM& reader) override { blocks(reader); }
    void visit(audio::FileReaderWAVPCM&) override { kind = ReaderUnits::BYTES; }
    void visit(audio::FileReaderMP3&) override { kind = ReaderUnits::BYTES; }

    void blocks(audio::FileReaderWAVBlocks& reader)
    {
        kind = ReaderUnits::BLOCKS;
        frames_per_block = reader.get_samples_per_block();
    }

    ReaderUnits::Kind kind { ReaderUnits::BYTES };
    int frames_per_block { 0 };
};

}

ReaderUnits::ReaderUnits(audio::PlayChain& chain)
{
    KindOfReader found;
    chain.accept(found);
    m_kind = found.kind;
    m_frames_per_block = found.frames_per_block;
    if (audio::FileReader* reader = chain.get_reader()) {
        m_rate = reader->get_sample_rate();
        m_bitrate = reader->get_bitrate();
    }
}

int64_t ReaderUnits::of_frames(int64_t frames) const
{
    switch (m_kind) {
    case FRAMES: return frames;
    case BLOCKS: return m_frames_per_block > 0 ? frames / m_frames_per_block : 0;
    case BYTES: break;
    }
    // In 64 bits: a second of frames times a bit rate overflows 32.
    return m_rate > 0 ? frames * m_bitrate / (int64_t(8) * m_rate) : 0;
}

double ReaderUnits::units_per_second() const
{
    switch (m_kind) {
    case FRAMES: return m_rate > 0 ? m_rate : 0.0;
    case BLOCKS: return m_rate > 0 && m_frames_per_block > 0 ? double(m_rate) / m_frames_per_block : 0.0;
    case BYTES: break;
    }
    return m_bitrate > 0 ? m_bitrate / 8.0 : 0.0;
}

int ReaderUnits::of_seconds(double seconds) const
{
    const double units = std::trunc(seconds * units_per_second());
    if (!(units > 0))
        return 0;
    return units < double(INT_MAX) ? int(units) : INT_MAX;
}

double ReaderUnits::seconds(int64_t units) const
{
    const double per_second = units_per_second();
    return per_second > 0 ? double(units) / per_second : 0.0;
}
