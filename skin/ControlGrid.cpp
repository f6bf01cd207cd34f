/*
 * Lays out a scrolling grid and turns pointer and key input into cell events. set_rect computes
 * m_column_edges, the running x positions of the column borders; painting, hit testing and editor
 * placement read them, so a changed column count or width needs a refresh first. The vertical bar
 * counts rows, the horizontal one pixels. Pointer input over the view goes to the Painter, which
 * resolves it to a cell and calls the grid's hooks. Keys go to the in-place editor while one is
 * open, otherwise mostly to the selection policy's on_key.
 */
#include "skin/ControlGrid.h"

#include "base/FatalError.h"
#include "skin/ClipGuard.h"
#include "skin/Container.h"
#include "skin/LookSet.h"

#include <algorithm>

namespace skinner {

namespace {

// How long ACTION_KEY must stay down before on_timer raises the context event.
constexpr double LONG_PRESS_SECONDS = 0.5;
// Rows a wheel step scrolls.
constexpr int WHEEL_ROWS = 3;

}

ControlGrid::ControlGrid(Container* container, const std::u16string& id, int kind)
    : ControlPanelAutoScroll(container, id, kind)
    , m_long_press(this)
    , m_painter(*this)
{
    // The non-virtual part alone: the base constructors have already run, and a virtual call here
    // would not reach a concrete grid's override.
    load_grid_properties();
}

// The members go painter, looks, timer, edges, pictures; then the panel with its bars.
ControlGrid::~ControlGrid() = default;

void ControlGrid::load_properties()
{
    ControlPanelAutoScroll::load_properties();
    load_grid_properties();
}

// Order matters, because looks and pictures loaded earlier are the defaults of later ones: without
// its own entry, ItemSelectionHighlight becomes m_item_selection, which may itself have fallen
// back to m_item_normal. A missing ItemHeight keeps the height the grid has now.
void ControlGrid::load_grid_properties()
{
    m_item_height = get_scaled_int(u"ItemHeight", m_item_height);
    m_item_normal = load_look(*this, u"ItemNormal", Look {});
    m_item_selection = load_look(*this, u"ItemSelection", m_item_normal);
    m_item_highlight = load_look(*this, u"ItemHighlight", m_item_normal);
    m_item_selection_highlight = load_look(*this, u"ItemSelectionHighlight", m_item_selection);
    m_header_normal = load_look(*this, u"HeaderNormal", m_item_normal);
    m_normal = get_picture(u"Normal", Picture());
    m_highlighted = get_picture(u"Highlighted", m_normal);
    m_disabled = get_picture(u"Disabled", m_normal);
    // The qualified call reads the grid's own setting; the ControlPanel override would ask the
    // inner container instead.
    m_painter.copy_gestures(Control::gestures(Point()));
}

const Look& ControlGrid::item_look(bool selected, bool highlighted) const
{
    if (selected)
        return highlighted ? m_item_selection_highlight : m_item_selection;
    return highlighted ? m_item_highlight : m_item_normal;
}

// The one-argument hooks are what the painter and the keys call. Each adds the grid as sender and
// passes the event to the two-argument operation, so a concrete grid that overrides one must call
// it to keep the report going.
void ControlGrid::on_item_click(const GridEvent& event) { on_item_click(this, event); }

void ControlGrid::on_item_context(const GridEvent& event) { on_item_context(this, event); }

void ControlGrid::on_header_click(const GridHeaderEvent& event) { on_header_click(this, event); }

void ControlGrid::on_header_context(const GridHeaderEvent& event) { on_header_context(this, event); }

void ControlGrid::on_item_edit_end(const GridEditEvent& event) { on_item_edit_end(this, event); }

void ControlGrid::on_scroll(Control* sender)
{
    if (sender == &vertical_bar() || sender == &horizontal_bar())
        invalidate();
    ControlPanelAutoScroll::on_scroll(sender);
}

// Losing the focus accepts an open edit, whereas disabling the grid rejects it.
void ControlGrid::on_focus_lost()
{
    ControlPanelAutoScroll::on_focus_lost();
    end_edit(true);
}

void ControlGrid::on_enable_changed(bool enabled)
{
    ControlPanelAutoScroll::on_enable_changed(enabled);
    if (!enabled)
        end_edit(false);
}

const Picture& ControlGrid::frame_picture() const
{
    if (!is_enabled())
        return m_disabled;
    return container()->is_focused(this) ? m_highlighted : m_normal;
}

void ControlGrid::paint(Canvas canvas, Point clip_position, Point clip_size)
{
    frame_picture().paint(canvas, position(), size());
    ControlPanelAutoScroll::paint(canvas, clip_position, clip_size);
}

// The frame picture adds its opaque pixels to what the panel already claims; without picture data
// the panel decides alone.
bool ControlGrid::hit_test(Point p) const
{
    if (ControlPanelAutoScroll::hit_test(p))
        return true;
    const Picture& frame = frame_picture();
    return frame.data() && !frame.is_transparent(p, position(), size());
}

void ControlGrid::on_left_down(Point p, int double_click)
{
    ControlPanelAutoScroll::on_left_down(p, double_click);
    // Tested after the panel has handled the press, so it concerns the editor that is open by
    // then. A press inside it leaves the edit running, one elsewhere accepts it.
    if (m_editor && !m_editor->hit_test(p))
        end_edit(true);
}

void ControlGrid::on_right_down(Point p, int double_click)
{
    ControlPanelAutoScroll::on_right_down(p, double_click);
    if (m_editor && !m_editor->hit_test(p))
        end_edit(true);
}

void ControlGrid::on_middle_down(Point p, int double_click)
{
    ControlPanelAutoScroll::on_middle_down(p, double_click);
    if (m_editor && !m_editor->hit_test(p))
        end_edit(true);
}

bool ControlGrid::on_key_down(KeyCode key)
{
    // An open editor gets the keys before the grid: Enter accepts, Escape rejects, and the rest go
    // through the inner container, so navigation keys do not move the selection during an edit.
    if (m_editor) {
        if (key == KEY_ESCAPE || key == KEY_ENTER) {
            end_edit(key == KEY_ENTER);
            return true;
        }
        return inner_container()->on_key_down(key);
    }
    // A repeated key-down while the timer runs does not restart it, so a held key still reaches
    // the half second.
    if (key == ACTION_KEY) {
        // Not taken: the container, the form or the concrete grid still act on it.
        if (!m_long_press.is_active())
            m_long_press.start(LONG_PRESS_SECONDS);
        return false;
    }
    if (key == KEY_APPS) {
        raise_focus_context();
        return true;
    }
    if (!on_key(key))
        return false;
    relayout();
    invalidate();
    return true;
}

bool ControlGrid::on_key_up(KeyCode key)
{
    // Stopped before the editor is asked, so a release ends the long press even if an edit began
    // while the key was down.
    if (key == ACTION_KEY)
        m_long_press.stop();
    if (m_editor)
        return inner_container()->on_key_up(key);
    return false;
}

void ControlGrid::on_timer(liba::Timer&) { raise_focus_context(); }

// Asks for the counts anew. The misses of the painter's lookups, column -1 and a row equal to the
// row count, both fail here.
bool ControlGrid::is_item(int column, int row) const
{
    return row >= 0 && row < row_count() && column >= 0 && column < column_count();
}

void ControlGrid::raise_focus_context()
{
    const Cell cell = focus_cell();
    // Column -1 names the whole row; a cell outside the grid has nothing to show a menu for.
    if (cell.row < 0 || cell.row >= row_count() || cell.column < -1 || cell.column >= column_count())
        return;
    Point at, extent;
    m_painter.cell_rect(cell.column, cell.row, at, extent);
    const Point view = view_position(), view_extent = view_size();
    // A whole row has no cell to point at, so the event sits a fifth into the view: with the view
    // at x 100 and 500 wide, x is 200. cell_rect gives column -1 no width, so half.x adds nothing.
    const int x = cell.column == -1 ? view.x + view_extent.x / 5 : at.x;
    const int y = cell.row == -1 ? view.y + view_extent.y / 5 : at.y;
    const Point half(extent.x / 2, extent.y / 2);
    on_item_context(GridEvent { cell.column, cell.row, half, Point(x + half.x, y + half.y), 0 });
}

void ControlGrid::refresh()
{
    relayout();
    invalidate();
}

// Calls ControlPanel's version, not that of ControlPanelAutoScroll, and lays out the view itself.
// The order is fixed: the sum of the fixed widths sizes the content, the resulting view gives the
// space to share, and the finished edges give the bar ranges and the editor's place.
void ControlGrid::set_rect(Point position, Point size)
{
    ControlPanel::set_rect(position, size);
    const int rows = row_count(), columns = std::max(0, column_count());
    const int ih = item_height(0), hh = header_height();
    int negative_sum = 0, fixed_sum = 0, last_proportional = -1;
    for (int c = 0; c < columns; ++c) {
        const int w = column_width(c);
        if (w < 0) {
            negative_sum += w;
            last_proportional = c;
        } else {
            fixed_sum += w;
        }
    }
    // Proportional columns add nothing to the content width: they take what is left and never call
    // for scrolling by themselves.
    layout_view(&m_painter, Point(fixed_sum, hh + ih * rows));
    const Point view = view_size();

    m_column_edges.assign(columns + 1, 0);
    // Zero when the fixed columns already fill the view; the proportional ones then get no width.
    const int free = std::max(0, view.x - fixed_sum);
    int remaining = free, x = 0;
    for (int c = 0; c < columns; ++c) {
        const int w = column_width(c);
        if (w < 0) {
            // Weight and sum are both negative, so the share is not. The last proportional column
            // takes the remainder, so that integer division loses no pixels: weights of -1, -1, -1
            // over 100 pixels give 33, 33 and 34.
            const int share = c == last_proportional ? remaining : w * free / negative_sum;
            remaining -= share;
            x += share;
        } else {
            x += w;
        }
        m_column_edges[c + 1] = x;
    }

    // Rows without height would divide by zero in the page size, which counts whole rows: a view
    // of 230 with a header of 20 and rows of 40 gives 5.
    if (ih > 0) {
        vertical_bar().set_range(0, rows);
        vertical_bar().set_page((view.y - hh) / ih);
        horizontal_bar().set_range(0, m_column_edges[columns]);
        horizontal_bar().set_page(view.x);
    }
    place_scroll_bars();

    if (m_editor) {
        // Scrolls first, because the editor's position below is worked out from the bars'
        // positions.
        ensure_column_visible(m_edit_column);
        ensure_row_visible(m_edit_row);
        const bool known = m_edit_column >= 0 && m_edit_column < columns;
        const int ex = known ? m_column_edges[m_edit_column] - horizontal_bar().position() : 0;
        const int ey = (m_edit_row - vertical_bar().position()) * ih + hh;
        // A column that no longer exists gives -1 here and so an editor of no width.
        const int column_w = known ? m_column_edges[m_edit_column + 1] - m_column_edges[m_edit_column] : -1;
        const int ew = column_w < 0 ? 0 : std::min(column_w, view.x - ex);
        const int eh = ih < 0 ? 0 : std::min(ih, view.y - ey);
        m_editor->set_rect(view_position() + Point(ex, ey), Point(ew, eh));
        m_editor->set_visible(true);
    }
}

void ControlGrid::selection_changed()
{
    on_selection_changed(this);
    invalidate();
}

void ControlGrid::highlight_changed()
{
    on_highlight_changed(this);
    invalidate();
}

void ControlGrid::ensure_row_visible(int row)
{
    ControlScrollBar& bar = vertical_bar();
    // A view lower than one row has a page of 0, yet it shows the row at its top.
    const int page = std::max(1, bar.page());
    // A row above moves to the top, a row below to the bottom: with position 3 and page 5, row 9
    // gives 9 - 5 + 1 = 5, showing rows 5 to 9.
    if (row < bar.position())
        bar.set_position(row);
    else if (row >= bar.position() + page)
        bar.set_position(row - page + 1);
}

void ControlGrid::ensure_column_visible(int column)
{
    // The edges may be older than the column count, so both are checked before indexing.
    if (column < 0 || column >= column_count() || column + 1 >= static_cast<int>(m_column_edges.size()))
        return;
    ControlScrollBar& bar = horizontal_bar();
    const int width = view_size().x;
    // Right edge first, left edge last, so a column wider than the view ends up showing its start:
    // edges 300 and 900 in a view of 400 scroll to 500, then back to 300.
    if (m_column_edges[column + 1] - bar.position() > width)
        bar.set_position(m_column_edges[column + 1] - width);
    if (m_column_edges[column] - bar.position() < 0)
        bar.set_position(m_column_edges[column]);
}

void ControlGrid::begin_edit(Control* editor, int column, int row)
{
    // An edit still open is accepted before its cell is overwritten. A null editor therefore just
    // closes the current one.
    end_edit(true);
    if (!editor)
        return;
    // The cell must be recorded before the layout, since set_rect places the editor from these
    // fields and makes it visible.
    m_editor = editor;
    m_edit_column = column;
    m_edit_row = row;
    inner_container()->set_focused_child(editor);
    relayout();
    invalidate();
}

void ControlGrid::end_edit(bool accepted)
{
    if (!m_editor)
        return;
    m_editor->set_visible(false);
    inner_container()->set_focused_child(nullptr);
    // The cell is copied and the fields cleared before the report, so a handler finds no open
    // editor: it can begin another edit, and a nested end_edit returns at once.
    const GridEditEvent event { m_edit_column, m_edit_row, accepted };
    m_editor = nullptr;
    m_edit_column = -1;
    m_edit_row = -1;
    on_item_edit_end(event);
    invalidate();
}

// The painter.

ControlGrid::Painter::Painter(ControlGrid& grid)
    : Control(grid.inner_container(), u"", NO_SKIN)
    , m_grid(grid)
{
}

void ControlGrid::Painter::paint(Canvas canvas, Point, Point)
{
    // Scrolled columns and the last row can reach beyond the view; the clip cuts them off.
    canvas.push_clip(position(), size());
    ClipGuard guard(canvas);
    const int rows = m_grid.row_count(), columns = m_grid.column_count();
    const int hh = m_grid.header_height(), ih = m_grid.item_height(0);
    const std::vector<int>& edges = m_grid.m_column_edges;
    // The loops index edges up to the column count, so a count changed without a refresh would
    // read past the end.
    if (columns < 0 || edges.size() != static_cast<size_t>(columns) + 1)
        os::fatal_error(u"ControlGrid::Painter::paint",
                        u"Number of items in grid " + m_grid.id() + u" had changed, but no refresh was called");
    const Point view = position(), extent = size();
    const int hpos = m_grid.horizontal_bar().position();
    for (int j = 0; j < columns; ++j)
        m_grid.paint_header(j, canvas, Point(view.x + edges[j] - hpos, view.y), Point(edges[j + 1] - edges[j], hh));
    // Rows of no height would all be painted at one place.
    if (ih <= 0)
        return;
    // Starts at the first scrolled row and goes on while a row's top is inside the view, so a
    // partly visible last row is painted too. With a height of 200, a header of 20 and rows of 50,
    // the tops are 20, 70, 120 and 170.
    for (int r = m_grid.vertical_bar().position(), y = hh; r < rows && y < extent.y; ++r, y += ih)
        for (int j = 0; j < columns; ++j)
            m_grid.paint_cell(j, r, canvas, Point(view.x + edges[j] - hpos, view.y + y),
                              Point(edges[j + 1] - edges[j], ih), m_grid.is_selected(j, r),
                              m_grid.is_highlighted(j, r));
}

int ControlGrid::Painter::column_at(Point p, Point& point_in_cell) const
{
    int x = p.x - position().x;
    if (x < 0)
        return -1;
    x += m_grid.horizontal_bar().position();
    const std::vector<int>& edges = m_grid.m_column_edges;
    for (size_t i = 0; i + 1 < edges.size(); ++i) {
        // Half-open ranges give a shared border to the right-hand column and skip columns of no
        // width: with edges 0, 100, 100, 300, x 100 is column 2.
        if (edges[i] <= x && x < edges[i + 1]) {
            point_in_cell.x = x - edges[i];
            return static_cast<int>(i);
        }
    }
    return -1;
}

int ControlGrid::Painter::row_at(Point p, Point& point_in_cell) const
{
    const int rows = m_grid.row_count(), hh = m_grid.header_height(), ih = m_grid.item_height(0);
    // A skin may give rows no height: then no point is over a row.
    if (ih <= 0)
        return rows;
    const int y = p.y - position().y, vpos = m_grid.vertical_bar().position();
    // Points over the header count as the first visible row. With a header of 20, rows of 40,
    // first row 5 and y 130, r is 5 + 110 / 40 = 7, and the point lies 130 - 80 - 20 = 30 into it.
    int r = y < hh ? vpos : vpos + (y - hh) / ih;
    // Points below the view count as its last row, so a drag past the bottom stays within the
    // view: a height of 180 caps the row above at 5 + 159 / 40 = 8.
    r = std::min(r, std::max(0, vpos + (size().y - hh - 1) / ih));
    if (r >= rows)
        return rows;
    point_in_cell.y = y - (r - vpos) * ih - hh;
    return r;
}

// Judges by y alone; a point beside the columns shows up as column -1 instead.
int ControlGrid::Painter::zone_at(Point p) const
{
    const int y = p.y - position().y;
    if (y < 0)
        return OUTSIDE;
    if (y < m_grid.header_height())
        return HEADER;
    if (y >= size().y)
        return OUTSIDE;
    return ITEMS;
}

void ControlGrid::Painter::cell_rect(int column, int row, Point& at, Point& extent) const
{
    const int hh = m_grid.header_height(), ih = m_grid.item_height(0);
    const int columns = m_grid.column_count();
    const std::vector<int>& edges = m_grid.m_column_edges;
    const Point view = size();
    extent = Point(0, ih);
    int y = (row - m_grid.vertical_bar().position()) * ih + hh;
    int x = 0;
    const bool known = column >= 0 && column < columns && column + 1 < static_cast<int>(edges.size());
    if (column > columns)
        x = view.x;
    else if (column >= 0 && column < static_cast<int>(edges.size()))
        x = edges[column] - m_grid.horizontal_bar().position();
    if (known)
        extent.x = edges[column + 1] - edges[column];
    x = std::clamp(x, 0, std::max(0, view.x));
    if (y < hh)
        y = hh;
    else if (y > view.y - hh)
        y = view.y - hh;
    // Trims the cell at the view's right border: in a view of 400, a cell at 350 that is 100 wide
    // reports 50.
    extent.x = std::min(extent.x, view.x - x);
    at = position() + Point(x, y);
}

ControlGrid::Painter::Hit ControlGrid::Painter::hit_at(Point p) const
{
    Hit hit { -1, -1, Point(), zone_at(p) };
    hit.column = column_at(p, hit.point_in_cell);
    hit.row = row_at(p, hit.point_in_cell);
    // A header's point is relative to the header, not to the first row below it.
    if (hit.zone == HEADER)
        hit.point_in_cell.y = p.y - position().y;
    return hit;
}

bool ControlGrid::Painter::over_cell_button(const Hit& hit) const
{
    return hit.column == 0 && hit.zone == ITEMS && m_grid.is_item(hit.column, hit.row) &&
           hit.point_in_cell.x < m_grid.cell_button_width(hit.row);
}

void ControlGrid::Painter::on_mouse_move(Point p)
{
    const Hit hit = hit_at(p);
    if (hit.zone == ITEMS)
        m_grid.set_highlight(hit.column, hit.row);
    else
        m_grid.set_highlight(-1, -1);
    // Depends on where the press began, not on where the pointer is, so a drag keeps reporting
    // after it leaves the items.
    if (m_press_zone == ITEMS)
        m_grid.on_cell_drag(hit.column, hit.row, hit.point_in_cell, p, this);
}

void ControlGrid::Painter::on_mouse_leave() { m_grid.set_highlight(-1, -1); }

void ControlGrid::Painter::on_left_down(Point p, int double_click)
{
    const Hit hit = hit_at(p);
    // A press on the cell button leaves m_press_zone alone, so it starts no drag and its release
    // makes no item click.
    if (over_cell_button(hit)) {
        m_grid.on_cell_button_down(
            GridEvent { 0, hit.row, hit.point_in_cell, p, static_cast<std::uint8_t>(double_click) });
        return;
    }
    m_press_zone = hit.zone;
    if (hit.zone == ITEMS)
        m_grid.on_cell_down(hit.column, hit.row, hit.point_in_cell, p, this);
}

void ControlGrid::Painter::on_left_up(Point p, int double_click)
{
    const Hit hit = hit_at(p);
    const int old = m_press_zone;
    // Reset before the hooks run, so they already see the press as finished.
    m_press_zone = OUTSIDE;
    const auto flag = static_cast<std::uint8_t>(double_click);
    if (old == HEADER && hit.zone == HEADER) {
        if (hit.column >= 0 && hit.column < m_grid.column_count())
            m_grid.on_header_click(GridHeaderEvent { hit.column, hit.point_in_cell, p, flag });
    } else if (old == ITEMS) {
        // Every press begun on the items gets its on_cell_up, wherever it is released. The click
        // also needs a real cell under the release, checked afterwards because the hook may change
        // the counts.
        m_grid.on_cell_up(hit.column, hit.row, hit.point_in_cell, p, this);
        if (hit.zone == ITEMS && m_grid.is_item(hit.column, hit.row))
            m_grid.on_item_click(GridEvent { hit.column, hit.row, hit.point_in_cell, p, flag });
    }
}

void ControlGrid::Painter::on_right_down(Point p, int)
{
    const Hit hit = hit_at(p);
    if (over_cell_button(hit) || hit.zone != ITEMS)
        return;
    m_context_armed = true;
    m_grid.on_cell_right_down(hit.column, hit.row, this);
}

void ControlGrid::Painter::on_right_up(Point p, int double_click)
{
    if (!m_context_armed)
        return;
    // Disarmed before the hooks, so one press serves one release.
    m_context_armed = false;
    const Hit hit = hit_at(p);
    const auto flag = static_cast<std::uint8_t>(double_click);
    m_grid.on_cell_right_up(hit.column, hit.row, this);
    if (hit.zone == HEADER) {
        if (hit.column >= 0 && hit.column < m_grid.column_count())
            m_grid.on_header_context(GridHeaderEvent { hit.column, hit.point_in_cell, p, flag });
    } else if (hit.zone == ITEMS && m_grid.is_item(hit.column, hit.row)) {
        m_grid.on_item_context(GridEvent { hit.column, hit.row, hit.point_in_cell, p, flag });
    }
}

void ControlGrid::Painter::on_mouse_wheel(Point p, int steps)
{
    ControlScrollBar& bar = m_grid.vertical_bar();
    // Positive steps scroll towards the top: from row 10, one step leads to row 7. The hit is
    // taken afterwards, since another row now lies under the resting pointer.
    bar.set_position(bar.position() - WHEEL_ROWS * steps);
    const Hit hit = hit_at(p);
    if (hit.zone == ITEMS)
        m_grid.set_highlight(hit.column, hit.row);
    else
        m_grid.set_highlight(-1, -1);
}

}
