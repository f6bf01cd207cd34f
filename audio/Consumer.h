// The consumer end of a link between two stages, with the lock that every
// operation on the stage takes.
#pragma once

#include "base/CriticalSection.h"
#include "base/ScopedLock.h"

#include <atomic>

namespace audio {

template<class T>
class Provider;

template<class T>
class Consumer {
public:
    // Called by the provider's push with the lock held.
    virtual void on_data(const T& block) { }
    // A call another thread is making on the object completes first. Does not unlink.
    virtual ~Consumer() { liba::ScopedLock hold(lock); }

    // The provider's next block, or an empty one when unlinked.
    T pull(int count)
    {
        Provider<T>* from = provider.load();
        return from ? from->get_data(count) : T {};
    }

    std::atomic<Provider<T>*> provider { nullptr };
    liba::CriticalSection lock;
};

}

// pull calls into the producer end.
#include "audio/Provider.h"
