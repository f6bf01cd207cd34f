/*
 * Wraps a system event: threads block in wait until some thread calls set; reset re-arms it.
 */
#include "base/Event.h"

#include "platform/core/sync.h"

namespace liba {

Event::Event()
    : m_handle(CreateEventW(nullptr, TRUE, FALSE, nullptr))
{
}

Event::~Event() = default;

void Event::set() { SetEvent(m_handle.get()); }

void Event::reset() { ResetEvent(m_handle.get()); }

void Event::wait() { WaitForSingleObject(m_handle.get(), INFINITE); }

}
