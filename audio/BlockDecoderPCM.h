// A stage that decodes compressed blocks to PCM: pushed, each block goes on
// decoded; pulled, decoded samples are handed out `count` frames at a time.
#pragma once

#include "audio/Consumer.h"
#include "audio/PCMData.h"
#include "audio/PCMFrames.h"
#include "audio/Provider.h"
#include "base/Nocopy.h"


namespace audio {

template<class T>
class BlockDecoderPCM : public Provider<PCMData>, public Consumer<T>, public liba::Nocopy {
public:
    ~BlockDecoderPCM() override = default;

    // At most count frames: what is pending, else the next block that decodes.
    PCMData get_data(int count) override
    {
        liba::ScopedLock hold(this->lock);
        if (Provider<T>* from = this->provider.load())
            follow_seeks(from->get_seek_serial());
        while (pending.data.size() == 0) {
            T block = this->pull(units_to_request(count));
            if (block.data.size() == 0)
                break;
            follow_seeks(block.seek_serial);
            pending = decode(block);
        }
        return take_frames(pending, count);
    }

    // Frames decoded and not yet handed on; none when a seek upstream has made them stale.
    int get_pending_frames()
    {
        liba::ScopedLock hold(this->lock);
        if (Provider<T>* from = this->provider.load(); from && from->get_seek_serial() != serial)
            return 0;
        return pending.get_samples();
    }

    // Decodes one block into a fresh PCM block; an empty block when it cannot.
    virtual PCMData decode(const T& block) = 0;
    // Units of T to ask upstream for when count frames are wanted.
    virtual int units_to_request(int count) = 0;

    void on_data(const T& block) override
    {
        liba::ScopedLock hold(this->lock);
        follow_seeks(block.seek_serial);
        PCMData result = decode(block);
        Provider<PCMData>::push(result);
    }

    int get_seek_serial() override
    {
        liba::ScopedLock hold(this->lock);
        Provider<T>* from = this->provider.load();
        return from ? from->get_seek_serial() : serial;
    }

protected:
    // Forgets what earlier blocks left in the decoder's own state.
    virtual void reset() { }

    PCMData pending;

private:
    // After a seek upstream, samples decoded before it are dropped and the
    // decoder starts as on a fresh stream.
    void follow_seeks(int upstream)
    {
        if (upstream == serial)
            return;
        serial = upstream;
        pending = PCMData {};
        reset();
    }

    int serial { 0 };
};

}
