// The part of a selection policy that keeps the hovered cell.
#pragma once

#include "skin/GridSelectionStrategy.h"

namespace skinner {

class GridSelectionStrategyWithHighlight : public virtual GridSelectionStrategy {
public:
    // Tells the host once when either part changed.
    void set_highlight(int column, int row) override;
    int highlight_column() const override { return m_highlight_column; }
    int highlight_row() const override { return m_highlight_row; }

protected:
    int m_highlight_row { -1 };
    int m_highlight_column { -1 };
};

}
