// Holds a CriticalSection locked for its own lifetime.
#pragma once

#include "base/CriticalSection.h"

namespace liba {

class ScopedLock {
public:
    explicit ScopedLock(CriticalSection& section)
        : m_section(&section)
    {
        m_section->lock();
    }
    ~ScopedLock() { m_section->unlock(); }

    // A copy would unlock the same section a second time, so a lock can be neither copied nor
    // assigned.
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

private:
    // Not owned: the section must outlive this object.
    CriticalSection* m_section { nullptr };
};

}
