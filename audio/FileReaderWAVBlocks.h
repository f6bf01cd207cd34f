// The block bookkeeping of the compressed WAV readers: positions are whole
// blocks of the data chunk, the length comes from the "fact" sample count.
#pragma once

#include "audio/FileReaderWAV.h"
#include "audio/Provider.h"
#include "base/ScopedLock.h"
#include "base/SharedBuffer.h"

namespace audio {

class FileReaderWAVBlocks : public FileReaderWAV {
public:
    ~FileReaderWAVBlocks() override = default;

    int get_bits_per_sample() override { return 16; }
    int time_to_position(double seconds) override;
    double position_to_time(int position) override;
    // Blocks that hold the "fact" samples (the last one partly filled), as far as
    // the data chunk holds them.
    int get_length() override;
    int get_position() override;
    // Held inside 0 .. get_length ().
    void seek(int block) override;
    // Sample frames in one block: what one unit of position holds.
    int get_samples_per_block();
    bool push_time(double seconds) override;
    bool push(int blocks) override;

protected:
    FileReaderWAVBlocks(const std::u16string& path, int blocks_per_push);
    // The fact count and samples per block of the variant's info record.
    virtual int fact_samples() = 0;
    virtual int samples_per_block() = 0;
    // Up to count whole blocks from the current one; empty at the end.
    liba::SharedBuffer read_blocks(int count);
    // Reads up to count blocks and pushes them as one block of the variant's
    // type; false when nothing was left.
    virtual bool push_blocks(int count, int& pushed) = 0;

    int block { 0 };
    int seeks { 0 };

private:
    int m_blocks_per_push;
};

// The producer end of a compressed WAV reader: blocks of T, read with the header
// of Info, pushed at most blocks_per_push at a time.
template<class T, class Info>
class FileReaderWAVBlockProvider : public Provider<T>, public FileReaderWAVBlocks {
public:
    int get_seek_serial() override
    {
        liba::ScopedLock hold(lock);
        return seeks;
    }
    WAVInfo& get_wav_info() override { return info; }

protected:
    FileReaderWAVBlockProvider(const std::u16string& path, int blocks_per_push)
        : FileReaderWAVBlocks(path, blocks_per_push)
    {
        open = read_wav_header(file, info);
    }

    int fact_samples() override { return info.fact_samples; }
    int samples_per_block() override { return info.samples_per_block; }
    bool push_blocks(int count, int& pushed) override
    {
        T block = this->get_data(count);
        if (block.data.size() == 0)
            return false;
        Provider<T>::push(block);
        pushed = block.data.size() / info.block_align;
        return true;
    }

    Info info;
};

}
