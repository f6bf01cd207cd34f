#include "base/Event.h"

#include "platform/core/sync.h"

namespace liba {

Event::Event()
    : m_handle(CreateEventW(nullptr, TRUE, FALSE, nullptr))
{
}

Event::~Event() { CloseHandle(m_handle); }

void Event::set() { SetEvent(m_handle); }

void Event::reset() { ResetEvent(m_handle); }

void Event::wait() { WaitForSingleObject(m_handle, INFINITE); }

}
