// The engine's list control: an abstract grid of rows and columns scrolling in
// a panel with automatic bars. The concrete grid gives the counts, the column
// widths and the painting of a cell; its selection policy (a second base) the
// selection, hover and navigation keys; the grid lays out columns, scrolls,
// turns pointer input into cell events and reports them through the Listener.
#pragma once

#include "base/Timer.h"
#include "skin/ControlPanelAutoScroll.h"
#include "skin/GridEditEvent.h"
#include "skin/GridEvent.h"
#include "skin/GridHeaderEvent.h"
#include "skin/GridSelectionStrategy.h"
#include "skin/Look.h"

#include <string>
#include <vector>

namespace skinner {

class ControlGrid : public ControlPanelAutoScroll, public virtual GridSelectionStrategy, public liba::Timer::Listener {
public:
    // Paints the visible cells and takes the pointer over them: the grid's view.
    class Painter : public Control {
    public:
        enum Zone : int { HEADER = 0, ITEMS = 1, OUTSIDE = 2 };

        explicit Painter(ControlGrid& grid);

        void paint(Canvas canvas, Point clip_position, Point clip_size) override;
        void on_mouse_move(Point p) override;
        void on_mouse_leave() override;
        void on_left_down(Point p, int double_click) override;
        void on_left_up(Point p, int double_click) override;
        void on_right_down(Point p, int double_click) override;
        void on_right_up(Point p, int double_click) override;
        void on_mouse_wheel(Point p, int steps) override;

        // The column under a form point or -1; writes the x of the point in cell.
        int column_at(Point p, Point& point_in_cell) const;
        // The row under a form point, or the row count; writes the y of the point in cell.
        int row_at(Point p, Point& point_in_cell) const;
        int zone_at(Point p) const;
        // The cell's rectangle in form coordinates, kept inside the view.
        void cell_rect(int column, int row, Point& position, Point& size) const;

        int press_zone() const { return m_press_zone; }
        bool context_armed() const { return m_context_armed; }
        void copy_gestures(bool gestures) { set_gestures(gestures); }

    private:
        struct Hit {
            int column;
            int row;
            Point point_in_cell;
            int zone;
        };
        Hit hit_at(Point p) const;
        // Over the pressable part at the start of a cell of the first column.
        bool over_cell_button(const Hit& hit) const;

        ControlGrid& m_grid;
        int m_press_zone { OUTSIDE };
        bool m_context_armed { false };
    };

    // Reads the grid's properties but lays out no rows: the concrete grid calls refresh.
    ControlGrid(Container* container, const std::u16string& id, int kind = NORMAL);
    ~ControlGrid() override;

    // The grid's hooks; the Listener's operations of the same names stay reachable.
    using ControlPanelAutoScroll::on_header_click;
    using ControlPanelAutoScroll::on_header_context;
    using ControlPanelAutoScroll::on_item_click;
    using ControlPanelAutoScroll::on_item_context;
    using ControlPanelAutoScroll::on_item_edit_end;
    using ControlPanelAutoScroll::on_timer;

    // All rows are as high as row 0.
    virtual int item_height(int /*row*/) const { return m_item_height; }
    virtual int header_height() const { return 0; }
    // Zero or more: pixels; negative: a proportional column of that weight.
    virtual int column_width(int /*column*/) const { return -1; }
    virtual void paint_cell(int column, int row, Canvas canvas, Point position, Point size, bool selected,
                            bool highlighted) = 0;
    virtual void paint_header(int /*column*/, Canvas, Point /*position*/, Point /*size*/) { }
    virtual void on_item_click(const GridEvent& event);
    virtual void on_item_context(const GridEvent& event);
    virtual void on_header_click(const GridHeaderEvent& event);
    virtual void on_header_context(const GridHeaderEvent& event);
    virtual void on_item_edit_end(const GridEditEvent& event);
    virtual void on_cell_button_down(const GridEvent&) { }
    virtual int cell_button_width(int /*row*/) const { return 0; }
    virtual const Look& item_look(bool selected, bool highlighted) const;

    void on_scroll(Control* sender) override;
    void on_focus_lost() override;
    void on_enable_changed(bool enabled) override;
    void paint(Canvas canvas, Point clip_position, Point clip_size) override;
    bool hit_test(Point p) const override;
    void on_left_down(Point p, int double_click) override;
    void on_right_down(Point p, int double_click) override;
    void on_middle_down(Point p, int double_click) override;
    bool on_key_down(KeyCode key) override;
    bool on_key_up(KeyCode key) override;
    void set_rect(Point position, Point size) override;
    void load_properties() override;

    void selection_changed() override;
    void highlight_changed() override;
    void ensure_column_visible(int column) override;
    void ensure_row_visible(int row) override;

    void on_timer(liba::Timer& timer) override;

    // After every change of the row count, the column count or the column widths.
    void refresh();
    // Opens the in-place editor over the cell; it stays there through layouts until end_edit.
    void begin_edit(Control* editor, int column, int row);
    void end_edit(bool accepted);

    Control* editor() const { return m_editor; }
    int edit_column() const { return m_edit_column; }
    int edit_row() const { return m_edit_row; }
    const std::vector<int>& column_edges() const { return m_column_edges; }
    Painter& painter() { return m_painter; }
    const Painter& painter() const { return m_painter; }
    bool is_long_press_running() const { return m_long_press.is_active(); }

private:
    void load_grid_properties();
    const Picture& frame_picture() const;
    // The Apps key and the long press: the context event of the policy's focus cell.
    void raise_focus_context();
    bool is_item(int column, int row) const;

    Picture m_normal;
    Picture m_highlighted;
    Picture m_disabled;
    int m_item_height { 40 };
    Control* m_editor { nullptr };
    std::vector<int> m_column_edges;
    int m_edit_row { -1 };
    int m_edit_column { -1 };
    liba::Timer m_long_press;
    Look m_item_normal;
    Look m_item_selection;
    Look m_item_highlight;
    Look m_item_selection_highlight;
    Look m_header_normal;
    Painter m_painter;
};

}
