/*
 * Owns a heap-allocated system critical section, initialised before the first lock and deleted
 * before its memory is freed.
 */
#include "base/CriticalSection.h"

#include "platform/core/sync.h"

namespace liba {

CriticalSection::CriticalSection()
    : m_section(new CRITICAL_SECTION)
{
    InitializeCriticalSection(m_section);
}

CriticalSection::~CriticalSection()
{
    DeleteCriticalSection(m_section);
    delete m_section;
}

void CriticalSection::lock() { EnterCriticalSection(m_section); }

void CriticalSection::unlock() { LeaveCriticalSection(m_section); }

}
