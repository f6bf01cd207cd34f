// What a grid and its selection policy ask of each other. A concrete grid
// derives from ControlGrid and from one policy; both derive virtually from
// this interface, so the grid's calls reach the policy and the concrete grid,
// and the policy's calls of the host operations reach the grid.
#pragma once

#include "skin/KeyCode.h"
#include "skin/Point.h"

namespace skinner {

class Control;

class GridSelectionStrategy {
public:
    // The cell keyboard context events refer to; -1 in either part: none or a whole line.
    struct Cell {
        int column { -1 };
        int row { -1 };
        bool operator==(const Cell&) const = default;
    };

    virtual ~GridSelectionStrategy() = default;

    // The concrete grid.
    virtual int row_count() const = 0;
    virtual int column_count() const = 0;

    // The policy. The row may equal row_count (below the last row), the column may be -1.
    virtual bool is_selected(int column, int row) const = 0;
    virtual void on_cell_down(int column, int row, Point point_in_cell, Point point, Control* painter) = 0;
    virtual void on_cell_drag(int column, int row, Point point_in_cell, Point point, Control* painter) = 0;
    virtual void on_cell_up(int column, int row, Point point_in_cell, Point point, Control* painter) = 0;
    virtual void on_cell_right_down(int column, int row, Control* painter) = 0;
    virtual void on_cell_right_up(int column, int row, Control* painter) = 0;
    // The rows index + 1 to index + count came or went.
    virtual void on_rows_inserted(int /*index*/, int /*count*/) { }
    virtual void on_rows_removed(int /*index*/, int /*count*/) { }
    virtual void set_highlight(int column, int row) = 0;
    virtual bool is_highlighted(int column, int row) const = 0;
    virtual int highlight_column() const = 0;
    virtual int highlight_row() const = 0;
    virtual Cell focus_cell() const = 0;
    virtual bool on_key(KeyCode key) = 0;

    // The host (the grid).
    virtual void selection_changed() = 0;
    virtual void highlight_changed() = 0;
    virtual void ensure_column_visible(int column) = 0;
    virtual void ensure_row_visible(int row) = 0;
};

}
