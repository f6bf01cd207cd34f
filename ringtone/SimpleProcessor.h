// The gain stage of the conversion: mixes PCM blocks down to one 16-bit channel, keeps the
// peak of the mix as a fraction of full scale and, once a gain is set, scales the mix by it.
// Integer arithmetic only: the device has no floating-point unit.
#pragma once

#include "audio/PCMData.h"
#include "audio/Processor.h"

// a/b > c/d, where a denominator of 0 stands for "no value": see the table in the source.
bool is_fraction_greater(int a, int b, int c, int d);

class SimpleProcessor : public audio::Processor<audio::PCMData, audio::PCMData> {
public:
    SimpleProcessor() = default;
    ~SimpleProcessor() override = default;

    // Blocks of 8 or 16 bits with channels, data and at least one frame come out as one
    // 16-bit channel at the same rate; any other block passes unchanged.
    audio::PCMData process(const audio::PCMData& block) override;

    // The gain that brings the peak found so far to three quarters of full scale, when the
    // peak lies below that; otherwise (a silent piece too) no gain.
    void set_gain_from_peak();

    // The loudest frame of the mix so far: sum of its samples over channels x full scale.
    int peak_numerator { 0 };
    int peak_denominator { 0 };
    // A denominator of 0 means no gain.
    int gain_numerator { 0 };
    int gain_denominator { 0 };
    // Blocks that reached the stage: a push that delivers some has made progress.
    long long blocks_seen { 0 };
};
