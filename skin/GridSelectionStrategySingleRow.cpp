/*
 * Keeps one selected row index, with -1 for none, and moves it on presses, drags, keys and row
 * changes. Changes here go through set_selected_row, which reports to the grid and scrolls.
 * Presses and drags pass select_cell first, which drops rows outside the grid.
 */
#include "skin/GridSelectionStrategySingleRow.h"

namespace skinner {

bool GridSelectionStrategySingleRow::is_selected(int, int row) const { return row == selected_row; }

bool GridSelectionStrategySingleRow::is_highlighted(int, int row) const { return row == m_highlight_row; }

void GridSelectionStrategySingleRow::on_cell_down(int, int row, Point, Point, Control*) { select_cell(row); }

void GridSelectionStrategySingleRow::on_cell_drag(int, int row, Point, Point, Control*) { select_cell(row); }

void GridSelectionStrategySingleRow::on_cell_right_down(int, int row, Control*) { select_cell(row); }

void GridSelectionStrategySingleRow::on_rows_inserted(int index, int count)
{
    // Inserting 2 rows at index 3 moves a selected row 5 to 7, while a selected row 3 stays.
    if (selected_row > index)
        set_selected_row(selected_row + count);
}

void GridSelectionStrategySingleRow::on_rows_removed(int index, int count)
{
    // Removing 2 rows at index 3 takes rows 4 and 5: a selected 6 becomes 4, a selected 5 is
    // cleared.
    if (selected_row > index + count)
        set_selected_row(selected_row - count);
    else if (selected_row > index)
        set_selected_row(-1);
}

void GridSelectionStrategySingleRow::select_cell(int row)
{
    if (row >= 0 && row < row_count())
        set_selected_row(row);
}

void GridSelectionStrategySingleRow::set_selected_row(int row)
{
    if (row == selected_row)
        return;
    selected_row = row;
    selection_changed();
    if (row >= 0 && row < row_count())
        ensure_row_visible(row);
}

bool GridSelectionStrategySingleRow::on_key(KeyCode key)
{
    const int n = row_count(), s = selected_row;
    if (n == 0)
        return false;
    int row = 0;
    switch (key) {
    case KEY_UP:
    case KEY_PAGE_UP:
        if (s == 0)
            return false;
        // With nothing selected, either direction starts at row 0.
        row = s == -1 ? 0 : s - 1;
        break;
    case KEY_DOWN:
    case KEY_PAGE_DOWN:
        if (s >= n - 1)
            return false;
        row = s == -1 ? 0 : s + 1;
        break;
    case KEY_HOME: row = 0; break;
    case KEY_END: row = n - 1; break;
    default: return false;
    }
    set_selected_row(row);
    set_highlight(0, -1);
    // Still scrolls when the row did not change, where set_selected_row returns early.
    ensure_row_visible(selected_row);
    return true;
}

}
