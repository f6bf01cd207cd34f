// A value that several threads read and replace (an observer, a handler):
// readers take a copy, so a call through it runs without the lock.
#pragma once

#include <mutex>
#include <utility>

namespace platform {

template<class T>
class Guarded {
public:
    T get() const
    {
        std::lock_guard guard(m_lock);
        return m_value;
    }
    // Returns the value it replaces.
    T exchange(T value)
    {
        std::lock_guard guard(m_lock);
        std::swap(m_value, value);
        return value;
    }

private:
    mutable std::mutex m_lock;
    T m_value {};
};

}
