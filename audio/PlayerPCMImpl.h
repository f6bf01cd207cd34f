// The player's thread: it owns the wave output device and its six buffers,
// pulls the chain when a buffer comes back, and takes the player's requests as
// thread messages. Everything here is guarded by the player's consumer lock.
#pragma once

#include "audio/PCMData.h"
#include "base/Event.h"
#include "base/Thread.h"
#include "platform/audio/WaveOut.h"

#include <array>
#include <cstdint>
#include <vector>

struct MSG;

namespace audio {

class PlayerPCM;

class PlayerPCMImpl : public liba::Thread {
public:
    explicit PlayerPCMImpl(PlayerPCM& owner);
    ~PlayerPCMImpl() override;

    static constexpr int kHeaders = 6;
    static constexpr int kBufferMilliseconds = 200;
    static constexpr int kPullFrames = 0x4000;

protected:
    void run() override;

private:
    friend class PlayerPCM;

    void handle(const MSG& message);
    void on_control();
    void after_completion();
    bool open_device();
    bool fill_buffers();
    bool plays_format_of(const PCMData& block) const;
    bool is_idle() const;
    // The device has closed itself: back to idle, and look at the requests again.
    void reset_device();
    // A device still playing or draining is given back at once: every buffer it
    // holds comes back, it is closed, and its late completions find no device of theirs.
    void abandon_device();
    void set_volume(double value);
    void pull_pending();
    void post_control();

    PlayerPCM& owner;
    HWAVEOUT device { nullptr };
    std::array<WAVEHDR, kHeaders> headers {};
    std::array<std::vector<char>, kHeaders> buffers;
    int buffer_size { 0 };
    int channels { 0 };
    int bits { 0 };
    int rate { 0 };
    std::int64_t fetched { 0 }; // frames taken since the device opened
    PCMData pending;
    double volume { 1.0 };
    liba::Event ready;
    DWORD thread_id { 0 };
    int state { 0 }; // 0 idle, 1 playing, 2 draining
    bool play_requested { false };
    bool stopped { true };
    bool restart { false };
};

// lo when value < lo, hi when value > hi, else value.
double clamp(double value, double lo, double hi);

// Frames taken from the chain and not yet played, from the frames taken since the device
// opened and the device's count of frames played, which runs modulo 2^32 (27 hours at 44.1 kHz).
int unplayed_frames(std::int64_t fetched, DWORD played);

}
