// The active object behind a liba::Timer: it completes when its due time has come.
#pragma once

#include "base/CActive.h"
#include "base/Timer.h"

#include <cstdint>

namespace liba {

class Timer::Impl : public CActive {
public:
    explicit Impl(Timer& owner)
        : CActive(2)
        , m_owner(owner)
    {
    }

    void on_complete() override;
    void DoCancel() override;

    // Milliseconds on the tick count; compared as a signed 32-bit difference, so the wrap is harmless.
    std::int32_t due { 0 };

private:
    Timer& m_owner;
};

}
