/*
 * Stores the hovered cell and, when either part differs, notifies the host after both are stored.
 */
#include "skin/GridSelectionStrategyWithHighlight.h"

namespace skinner {

void GridSelectionStrategyWithHighlight::set_highlight(int column, int row)
{
    if (column == m_highlight_column && row == m_highlight_row)
        return;
    m_highlight_column = column;
    m_highlight_row = row;
    highlight_changed();
}

}
