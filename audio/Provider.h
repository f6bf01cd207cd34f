// The producer end of a link between two stages. A block of size 0 ends a
// pulled stream.
#pragma once

#include "audio/Consumer.h"
#include "base/ScopedLock.h"

#include <atomic>

namespace audio {

template<class T>
class Provider {
public:
    // Does not unlink.
    virtual ~Provider() = default;

    // The next block of at most count units; an empty block when there is no more.
    virtual T get_data(int count) = 0;
    // How many times the producer has been moved to another position. Stages that
    // keep state from block to block start afresh when it changes.
    virtual int get_seek_serial() { return 0; }

    // Unlinks the current consumer (under its lock), then links the new one (under
    // its lock). A producer the new consumer was linked to lets go of it too, so
    // that no producer is left pointing at a consumer that is not its own.
    void connect(Consumer<T>* next)
    {
        if (Consumer<T>* old = consumer.load()) {
            liba::ScopedLock hold(old->lock);
            old->provider.store(nullptr);
            consumer.store(nullptr);
        }
        if (next) {
            liba::ScopedLock hold(next->lock);
            Provider<T>* previous = next->provider.load();
            if (previous && previous != this && previous->consumer.load() == next)
                previous->consumer.store(nullptr);
            next->provider.store(this);
            consumer.store(next);
        }
    }

    // Hands a block to the linked consumer, under the consumer's lock.
    void push(const T& block)
    {
        Consumer<T>* target = consumer.load();
        if (!target)
            return;
        liba::ScopedLock hold(target->lock);
        if (consumer.load() == target)
            target->on_data(block);
    }

    std::atomic<Consumer<T>*> consumer { nullptr };
};

}
