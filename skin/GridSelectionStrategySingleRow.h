// One selected row (or none), chosen by pressing a row or by the navigation
// keys; the hovered row is highlighted. The file list uses it.
#pragma once

#include "skin/GridSelectionStrategyWithHighlight.h"

namespace skinner {

class GridSelectionStrategySingleRow : public GridSelectionStrategyWithHighlight {
public:
    bool is_selected(int column, int row) const override;
    bool is_highlighted(int column, int row) const override;
    void on_cell_down(int column, int row, Point point_in_cell, Point point, Control* painter) override;
    void on_cell_drag(int column, int row, Point point_in_cell, Point point, Control* painter) override;
    void on_cell_up(int, int, Point, Point, Control*) override { }
    void on_cell_right_down(int column, int row, Control* painter) override;
    void on_cell_right_up(int, int, Control*) override { }
    void on_rows_inserted(int index, int count) override;
    void on_rows_removed(int index, int count) override;
    // The whole selected row.
    Cell focus_cell() const override { return Cell { -1, selected_row }; }
    // Up/PageUp and Down/PageDown move one row, Home and End to the ends.
    bool on_key(KeyCode key) override;

    // Selects the row when it is one of the grid's; other rows change nothing.
    void select_cell(int row);
    // Any value, -1 clears; a change is reported once and a row of the grid scrolled into view.
    void set_selected_row(int row);

    // Read directly by concrete grids; changed only through set_selected_row.
    int selected_row { -1 };
};

}
