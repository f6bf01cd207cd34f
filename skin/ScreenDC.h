// The screen's device context for as long as the guard lives.
#pragma once

#include "base/Nocopy.h"
#include "platform/gdi/gdi.h"

namespace skinner {

class ScreenDC : public liba::Nocopy {
public:
    ScreenDC()
        : m_dc(GetDC(nullptr))
    {
    }
    ~ScreenDC() { ReleaseDC(nullptr, m_dc); }

    HDC dc() const { return m_dc; }

private:
    HDC m_dc { nullptr };
};

}
