/*
 * Tests the links between audio stages and the two kinds of stage built on them, block decoders
 * and processors, with tiny fakes in place of real codecs. Data moves either way: a consumer at
 * the end pulls and each stage asks the one before it, or a block is pushed in and travels down to
 * a sink. A seek serial tells the decoder that the source has moved, so frames decoded earlier
 * must be dropped. Links are plain pointers between objects, so the order in which stages are
 * declared and unlinked matters.
 */
#include "audio/BlockDecoderPCM.h"
#include "audio/GSMData.h"
#include "audio/Processor.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

using audio::GSMData;
using audio::PCMData;

// Upstream of compressed blocks, one byte each; counts the pulls.
struct Source : audio::Provider<GSMData> {
    GSMData get_data(int) override
    {
        // Counted before the check for an empty queue, so a pull that finds nothing counts too.
        ++pulls;
        if (blocks.empty())
            return {};
        GSMData b = blocks.front();
        blocks.pop_front();
        // Stamped when the block is handed out, not when it is queued: blocks added before a seek
        // still carry the new serial afterwards.
        b.seek_serial = serial;
        return b;
    }
    int get_seek_serial() override { return serial; }
    // Takes a number of frames because the decoder below turns each byte into one frame.
    void add(std::uint8_t value, int frames)
    {
        GSMData b;
        b.data = liba::SharedBuffer(frames);
        b.data.fill(value);
        blocks.push_back(b);
    }
    std::deque<GSMData> blocks;
    int pulls { 0 };
    int serial { 0 };
};

// Each input byte becomes one 16-bit stereo frame of that value; 0xFF does not decode.
struct Decoder : audio::BlockDecoderPCM<GSMData> {
    PCMData decode(const GSMData& block) override
    {
        // Only the first byte decides, which is enough as add() fills a block with a single value.
        if (block.data.size() > 0 && block.data.data()[0] == 0xFF)
            return {};
        PCMData out;
        // Two channels of two bytes make 4 bytes a frame; i / 4 below repeats the input byte over
        // its whole frame.
        out.data = liba::SharedBuffer(block.data.size() * 4);
        for (int i = 0; i < out.data.size(); ++i)
            out.data.writable_data()[i] = block.data.data()[i / 4];
        out.channels = 2;
        out.bits = 16;
        out.rate = 8000;
        return out;
    }
    int units_to_request(int count) override { return count; }
    void reset() override { ++resets; }
    // Lets the tests see how often a change of serial reached the decoder.
    int resets { 0 };
};

struct Sink : audio::Consumer<PCMData> {
    void on_data(const PCMData& block) override { got.push_back(block); }
    std::vector<PCMData> got;
};

// Source -> decoder -> a consumer that pulls.
struct PulledChain {
    PulledChain()
    {
        source.connect(&decoder);
        decoder.connect(&puller);
    }
    // Unlinks while the members are still alive. This also releases a sink that a test has linked
    // in place of the puller, so such a sink has to be declared before the chain.
    ~PulledChain()
    {
        decoder.connect(nullptr);
        source.connect(nullptr);
    }
    Source source;
    Decoder decoder;
    audio::Consumer<PCMData> puller;
};

TEST(Blocks, SampleCountFollowsTheFormat)
{
    PCMData block;
    EXPECT_EQ(block.get_samples(), 0);
    block.channels = 2;
    block.bits = 16;
    EXPECT_EQ(block.get_samples(), 0) << "empty, whatever the format says";
    block.data = liba::SharedBuffer(4000);
    // 4000 bytes / (2 channels * 2 bytes) = 1000.
    EXPECT_EQ(block.get_samples(), 1000);
    // With no channels the count is 0 instead of a division by zero.
    block.channels = 0;
    EXPECT_EQ(block.get_samples(), 0);
}

TEST(Links, AnUnlinkedConsumerPullsEmptyBlocks)
{
    audio::Consumer<PCMData> consumer;
    PCMData block = consumer.pull(100);
    EXPECT_EQ(block.data.size(), 0);
    EXPECT_EQ(block.channels, 0);
    EXPECT_EQ(block.bits, 0);
    EXPECT_EQ(block.rate, 0);
}

TEST(Links, ConnectingToASecondConsumerUnlinksTheFirst)
{
    Source source;
    audio::Consumer<GSMData> first, second;
    source.connect(&first);
    EXPECT_EQ(first.provider.load(), &source);
    source.connect(&second);
    // Linking has to update three parties: the producer, its new consumer, and the old consumer,
    // which would otherwise go on pulling from a producer that has left it.
    EXPECT_EQ(first.provider.load(), nullptr);
    EXPECT_EQ(second.provider.load(), &source);
    EXPECT_EQ(source.consumer.load(), &second);
    source.connect(nullptr);
    EXPECT_EQ(second.provider.load(), nullptr);
    source.push(GSMData {}); // into nothing

    // A consumer taken over by another producer is no longer the first one's.
    Source other;
    source.connect(&first);
    other.connect(&first);
    EXPECT_EQ(first.provider.load(), &other);
    // The takeover already cleared this side, so only the other producer is left to unlink.
    EXPECT_EQ(source.consumer.load(), nullptr);
    other.connect(nullptr);
}

TEST(BlockDecoder, HandsOutPendingFramesBeforePullingAgain)
{
    PulledChain chain;
    // The names are references to the chain's own members, not copies.
    auto& [source, decoder, puller] = chain;
    source.add(1, 40);
    source.add(2, 10);

    EXPECT_EQ(decoder.get_pending_frames(), 0);
    // One pull from the source decodes 40 frames; 30 are handed on and 10 stay pending.
    PCMData block = puller.pull(30);
    EXPECT_EQ(block.get_samples(), 30);
    EXPECT_EQ(source.pulls, 1);
    EXPECT_EQ(decoder.get_pending_frames(), 10) << "decoded, not yet handed on";
    block = puller.pull(100);
    EXPECT_EQ(block.get_samples(), 10) << "the rest of what is pending, not more";
    EXPECT_EQ(source.pulls, 1);
    EXPECT_EQ(block.channels, 2);
    EXPECT_EQ(block.rate, 8000);
    // Nothing is pending now, so this pull fetches the second block.
    EXPECT_EQ(puller.pull(100).get_samples(), 10);
    PCMData end = puller.pull(100);
    EXPECT_EQ(end.data.size(), 0);
    EXPECT_EQ(end.channels, 0);
}

TEST(BlockDecoder, SkipsAnUndecodableBlockWhenPulledAndPushesItOnEmpty)
{
    Sink sink; // outlives the chain that is linked to it
    PulledChain chain;
    auto& [source, decoder, puller] = chain;
    source.add(0xFF, 5);
    source.add(3, 5);
    // An empty block would tell the puller that the stream is over, so the decoder goes on to the
    // next block instead.
    PCMData block = puller.pull(100);
    EXPECT_EQ(block.get_samples(), 5);
    EXPECT_EQ(block.data.data()[0], 3);
    EXPECT_EQ(source.pulls, 2);

    decoder.connect(&sink);
    source.add(0xFF, 5);
    source.add(4, 5);
    // Takes the block out of the source by hand and pushes it, so the decoder is driven from
    // upstream and does no pulling of its own.
    source.push(source.get_data(1));
    source.push(source.get_data(1));
    ASSERT_EQ(sink.got.size(), 2u);
    // When pushed, a block that does not decode still reaches the sink, as an empty one: two
    // blocks in, two out.
    EXPECT_EQ(sink.got[0].data.size(), 0);
    EXPECT_EQ(sink.got[1].get_samples(), 5);
}

TEST(BlockDecoder, ASeekUpstreamDropsPendingFramesAndResetsTheDecoder)
{
    Sink sink; // outlives the chain that is linked to it
    PulledChain chain;
    auto& [source, decoder, puller] = chain;
    source.add(1, 40);
    source.add(2, 10);
    EXPECT_EQ(puller.pull(10).get_samples(), 10);
    EXPECT_EQ(decoder.get_pending_frames(), 30);
    source.serial = 1; // the reader moved
    EXPECT_EQ(decoder.get_pending_frames(), 0) << "stale: the next pull drops them";
    // The second block was queued before the seek but leaves the source with serial 1, so it
    // counts as data from the new position.
    PCMData block = puller.pull(100);
    EXPECT_EQ(block.get_samples(), 10);
    EXPECT_EQ(block.data.data()[0], 2) << "the 30 frames from before the seek are gone";
    // Exactly one: the first block, with serial 0, caused no reset.
    EXPECT_EQ(decoder.resets, 1);

    // Pushed blocks carry the serial themselves.
    decoder.connect(&sink);
    source.add(5, 2);
    // Set after add() and before get_data(), so the pushed block carries serial 2.
    source.serial = 2;
    source.push(source.get_data(1));
    EXPECT_EQ(decoder.resets, 2);
    ASSERT_EQ(sink.got.size(), 1u);
    EXPECT_EQ(sink.got[0].get_samples(), 2);
}

// Doubles every sample value's low byte; works pushed and pulled.
struct Doubler : audio::Processor<PCMData, PCMData> {
    PCMData process(const PCMData& block) override
    {
        // Copies the format along with the data; the buffer is then replaced, so the doubling is
        // not written into the caller's block.
        PCMData out = block;
        if (block.data.size() == 0)
            return out;
        out.data = liba::SharedBuffer(block.data.size(), block.data.data());
        // Each byte is doubled on its own and wraps at 256, so 200 would become 144, with no carry
        // into the next byte.
        for (int i = 0; i < out.data.size(); ++i)
            out.data.writable_data()[i] = static_cast<std::uint8_t>(block.data.data()[i] * 2);
        return out;
    }
};

TEST(ProcessorStage, WorksInBothDirections)
{
    Source source;
    Decoder decoder;
    Doubler doubler;
    source.connect(&decoder);
    decoder.connect(&doubler);
    source.add(3, 4);
    audio::Consumer<PCMData> puller;
    doubler.connect(&puller);
    // The pull runs back through the doubler and the decoder to the source: the value 3 is decoded
    // to 3 and doubled to 6.
    PCMData pulled = puller.pull(10);
    EXPECT_EQ(pulled.get_samples(), 4);
    EXPECT_EQ(pulled.data.data()[0], 6);

    Sink sink;
    doubler.connect(&sink);
    PCMData block;
    block.data = liba::SharedBuffer(4);
    block.data.fill(5);
    block.channels = 1;
    block.bits = 16;
    // Pushing from the decoder sends the block straight to its consumer, without decoding it; the
    // source takes no part.
    decoder.push(block);
    ASSERT_EQ(sink.got.size(), 1u);
    EXPECT_EQ(sink.got[0].data.data()[3], 10);
    EXPECT_EQ(block.data.data()[0], 5) << "the pushed block is not changed";
}

}
