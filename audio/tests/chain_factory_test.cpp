/*
 * Checks which reader or decoder audio::PlayChain::create settles on for a file, and what the
 * resulting chain reports about itself. Fixtures are put on the device and opened by path, and a
 * visitor then names the concrete class behind the chain. Other tests pull PCM through a connected
 * consumer to see how many decoded frames stay behind, and feed in files that must give no chain
 * at all.
 */
#include "AudioTestFiles.h"

#include "audio/DecoderMPC.h"
#include "audio/DecoderVorbis.h"
#include "audio/FileReaderMP3.h"
#include "audio/FileReaderWAVADPCM.h"
#include "audio/FileReaderWAVGSM.h"
#include "audio/FileReaderWAVPCM.h"
#include "audio/PlayChain.h"
#include "audio/PlayChainVisitor.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Each overload stores the same spelling that get_format_name() gives, so one expected string in
// the table checks both the reported format and the class accept() dispatches to.
struct Kind : audio::PlayChainVisitor {
    void visit(audio::DecoderMPC&) override { name = "MPC"; }
    void visit(audio::DecoderVorbis&) override { name = "Vorbis"; }
    void visit(audio::FileReaderWAVGSM&) override { name = "GSM"; }
    void visit(audio::FileReaderWAVADPCM&) override { name = "ADPCM"; }
    void visit(audio::FileReaderWAVPCM&) override { name = "PCM"; }
    void visit(audio::FileReaderMP3&) override { name = "mp3"; }
    std::string name;
};

TEST(ChainFactory, TriesTheReadersInOrder)
{
    const struct {
        const char* file;
        std::u16string format;
        // True when the reader itself hands out the PCM; false when get_pcm_provider() is a
        // different object from the reader.
        bool reader_is_producer;
    } cases[] = {
        { "pcm16s.wav", u"PCM", true },     { "adpcm_s.wav", u"ADPCM", false }, { "gsm.wav", u"GSM", false },
        { "vorbis.ogg", u"Vorbis", true }, { "mpc.mpc", u"MPC", true },        { "l2_44s.mp3", u"mp3", false },
    };
    for (const auto& c : cases) {
        auto chain = audio::PlayChain::create(audio_test::device_fixture(c.file));
        ASSERT_TRUE(chain) << c.file;
        EXPECT_EQ(chain->get_format_name(), c.format) << c.file;
        EXPECT_EQ(chain->get_display_name(), std::u16string(c.file, c.file + std::strlen(c.file)));
        // The cast gives null for a reader that is no PCM provider, which then compares unequal to
        // the chain's provider.
        auto* as_producer = dynamic_cast<audio::Provider<audio::PCMData>*>(chain->get_reader());
        EXPECT_EQ(as_producer == chain->get_pcm_provider(), c.reader_is_producer) << c.file;
        EXPECT_FALSE(chain->is_stream());
        EXPECT_FALSE(chain->is_remote());
        EXPECT_TRUE(chain->can_seek());
        // Made afresh for each file, so a name left by the previous case cannot hide an accept()
        // that visits nothing.
        Kind kind;
        chain->accept(kind);
        EXPECT_EQ(std::u16string(kind.name.begin(), kind.name.end()), c.format) << c.file;
    }
}

// What a chain has decoded and not handed on: the rest of the block a pull decoded.
TEST(ChainFactory, ChainsTellTheFramesTheirDecoderHolds)
{
    const struct {
        const char* file;
        // A GSM block decodes to 320 frames, so a pull of 100 leaves 220.
        int held; // after a pull of 100 frames
    } cases[] = { { "gsm.wav", 320 - 100 }, { "adpcm_m.wav", 500 - 100 }, { "pcm16s.wav", 0 }, { "vorbis.ogg", 0 } };
    for (const auto& c : cases) {
        auto chain = audio::PlayChain::create(audio_test::device_fixture(c.file));
        ASSERT_TRUE(chain) << c.file;
        audio::Consumer<audio::PCMData> puller;
        chain->get_pcm_provider()->connect(&puller);
        // Connecting alone must decode nothing.
        EXPECT_EQ(chain->get_pending_frames(), 0) << c.file;
        EXPECT_EQ(puller.pull(100).get_samples(), 100) << c.file;
        EXPECT_EQ(chain->get_pending_frames(), c.held) << c.file;
        // The puller is declared after the chain and so destroyed first; it is unhooked while both
        // still exist.
        chain->get_pcm_provider()->connect(nullptr);
    }
}

TEST(ChainFactory, FilesNoReaderTakes)
{
    EXPECT_FALSE(audio::PlayChain::create(audio_test::put_device_file("notes.txt", "Nothing to hear here.\r\n")));
    EXPECT_FALSE(audio::PlayChain::create(u"\\missing.wav"));
    // No bytes, no audio, whatever the name says.
    EXPECT_FALSE(audio::PlayChain::create(audio_test::put_device_file("empty.mp3", "")));
    // GSM at 11025 Hz: sox makes it, no reader takes it.
    std::string gsm = audio_test::read_fixture("gsm.wav");
    // The sample rate is little-endian from byte 24: 0x2B11 is 11025.
    gsm[24] = 0x11;
    gsm[25] = 0x2B;
    EXPECT_FALSE(audio::PlayChain::create(audio_test::put_device_file("gsm11k.wav", gsm)));
}

TEST(ChainFactory, ADPCMIsRefusedByThePCMReaderAndTakenByItsOwn)
{
    std::u16string path = audio_test::device_fixture("adpcm_m.wav");
    EXPECT_FALSE(audio::FileReaderWAVPCM(path).is_open());
    EXPECT_TRUE(audio::FileReaderWAVADPCM(path).is_open());
}

}
