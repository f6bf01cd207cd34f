/*
 * Ties a bitmap's selection into a memory context to the lifetime of one object.
 */
#include "skin/HDCSelector.h"

#include "base/FatalError.h"

namespace skinner {

HDCSelector::HDCSelector(HDC reference, HBITMAP bitmap)
    : m_dc(CreateCompatibleDC(reference))
{
    m_old = m_dc ? SelectObject(m_dc, bitmap) : nullptr;
    if (!m_old)
        os::fatal_error(u"HDCSelector::HDCSelector", u"Failed to select bitmap into context");
}

HDCSelector::~HDCSelector()
{
    // The caller's bitmap must leave the context before it is deleted.
    if (m_old)
        SelectObject(m_dc, m_old);
    if (m_dc)
        DeleteDC(m_dc);
}

}
