/*
 * Supplies the contents of a one-column text list: the names are moved in once, and each cell is
 * painted in the look for its selected and highlighted state.
 */
#include "tools/skin-form-gallery/GalleryGrid.h"

#include "skin/ButtonTables.h"

using namespace skinner;

GalleryGrid::GalleryGrid(Container* container, const std::u16string& id, std::vector<std::u16string> names)
    : ControlGrid(container, id)
    , m_names(std::move(names))
{
    // Runs in the body, when m_names is already filled.
    refresh();
}

void GalleryGrid::paint_cell(int, int row, Canvas canvas, Point position, Point size, bool selected, bool highlighted)
{
    const Look& look = item_look(selected, highlighted);
    look.picture.paint(canvas, position, size);
    look.font.draw_text(canvas, look.colour, m_names[size_t(row)], position + Point(4, 0), size - Point(4, 0), H_LEFT,
                        V_VCENTER);
}
