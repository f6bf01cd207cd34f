// A stage that turns blocks of T into blocks of U, pushed or pulled.
#pragma once

#include "audio/Consumer.h"
#include "audio/Provider.h"

namespace audio {

// Pushed and pulled blocks take the same way through process, under this stage's own lock. A pull
// passes its count upstream unchanged, and process also receives the empty block that ends a
// stream. The seek serial comes from upstream, or is 0 when unlinked.
template<class T, class U>
class Processor : public Consumer<T>, public Provider<U> {
public:
    void on_data(const T& block) override
    {
        liba::ScopedLock hold(this->lock);
        U result = process(block);
        this->push(result);
    }
    ~Processor() override = default;
    virtual U process(const T& block) = 0;

    U get_data(int count) override
    {
        liba::ScopedLock hold(this->lock);
        T block = this->pull(count);
        return process(block);
    }

    int get_seek_serial() override
    {
        liba::ScopedLock hold(this->lock);
        Provider<T>* from = this->provider.load();
        return from ? from->get_seek_serial() : 0;
    }
};

}
