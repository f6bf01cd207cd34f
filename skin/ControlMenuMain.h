// An invisible control whose presence on a form switches its native menu on.
#pragma once

#include "skin/Control.h"

namespace skinner {

class ControlMenuMain : public Control {
public:
    ControlMenuMain(Container* container, const std::u16string& id, int kind);
    ~ControlMenuMain() override;

    void paint(Canvas, Point, Point) override { }
};

}
