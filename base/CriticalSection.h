// A re-entrant lock local to the process: the holder may lock it again and
// then unlocks it as often.
#pragma once

#include "base/Nocopy.h"

struct CRITICAL_SECTION;

namespace liba {

class CriticalSection : public Nocopy {
public:
    CriticalSection();
    // Must not be held at this point.
    ~CriticalSection();

    void lock();
    void unlock();

private:
    CRITICAL_SECTION* m_section { nullptr };
};

}
