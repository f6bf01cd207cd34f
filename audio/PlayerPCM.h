// Plays the PCM of the chain linked to it through the wave output, pulling on
// a thread of its own whenever a device buffer is free. The application links a
// chain's PCM producer to it, calls play, and polls is_stopped and
// get_pending_samples.
#pragma once

#include "audio/Consumer.h"
#include "audio/PCMData.h"
#include "base/Nocopy.h"

#include <memory>

namespace audio {

class PlayerPCMImpl;

class PlayerPCM : public Consumer<PCMData>, public liba::Nocopy {
public:
    // Starts the player's thread.
    PlayerPCM();
    // The player is only ever pulled from: a push is a fatal error.
    void on_data(const PCMData& block) override;
    // Stops the thread and gives the device back.
    ~PlayerPCM() override;

    // True when the request reached the player's thread. Playing goes on at once;
    // a play after a stop does not wait for the old buffers to drain.
    bool play();
    // The thread stops using the chain when it handles the request, soon after.
    bool stop();
    // After a stop, at the end of the data, and when no device could be opened.
    bool is_stopped();
    // Frames taken from the chain and not heard yet; 0 without a device.
    int get_pending_samples();

private:
    std::unique_ptr<PlayerPCMImpl> impl;
};

}
