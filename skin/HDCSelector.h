// A memory device context compatible with a reference context, holding one
// bitmap for as long as it lives. A bitmap that cannot be selected is fatal.
#pragma once

#include "base/Nocopy.h"
#include "platform/gdi/gdi.h"

namespace skinner {

class HDCSelector : public liba::Nocopy {
public:
    HDCSelector(HDC reference, HBITMAP bitmap);
    ~HDCSelector();

    HDC dc() const { return m_dc; }

private:
    HDC m_dc { nullptr };
    HGDIOBJ m_old { nullptr };
};

}
