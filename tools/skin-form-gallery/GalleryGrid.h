// The gallery's list: one column of names, one selected row.
#pragma once

#include "skin/ControlGrid.h"
#include "skin/GridSelectionStrategySingleRow.h"

#include <string>
#include <vector>

// The rows are the elements of m_names, so a row number is directly an index into it. The
// selection behaviour comes from the second base class.
class GalleryGrid : public skinner::ControlGrid, public skinner::GridSelectionStrategySingleRow {
public:
    GalleryGrid(skinner::Container* container, const std::u16string& id, std::vector<std::u16string> names);

    int row_count() const override { return int(m_names.size()); }
    int column_count() const override { return 1; }
    void paint_cell(int column, int row, skinner::Canvas canvas, skinner::Point position, skinner::Point size,
                    bool selected, bool highlighted) override;

    // Does no range check: row must be from 0 to row_count() - 1.
    const std::u16string& name(int row) const { return m_names[size_t(row)]; }

private:
    std::vector<std::u16string> m_names;
};
