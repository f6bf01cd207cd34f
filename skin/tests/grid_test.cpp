// The grid and its selection policies: column edges as numbers and as pixels
// of flat-colour pictures, the cell geometry, the press and release zones,
// taps and keys through the window, the long press on the test clock, and the
// single-row policy's keys and row insertions against a recording host.
#include "skin/ControlGrid.h"
#include "skin/GridSelectionStrategySingleRow.h"
#include "skin/tests/FormTestSupport.h"
#include "skin/Properties.h"
#include "skin/tests/SkinTestSupport.h"

#include "base/Application.h"
#include "platform/host/Screen.h"
#include "platform/testkit/TestClock.h"
#include "platform/testkit/UiTest.h"
#include "platform/testkit/ui.h"
#include "platform/user/input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace skinner;

namespace {

using Lines = std::vector<std::string>;

// Drives one skinned grid inside a form and compares what it computes, paints and reports with
// literal values. The fixture builds application, skin properties and form in that order, and
// lay_out gives the grid new rows, widths and size before a case reads edges, bars or cells.
// Points go either straight to the grid's painter or through the window, and the grid answers by
// calling the form, which turns the calls into strings and counters. The tests at the end need no
// window: they call the selection policy on a host that only records. Most tests walk a table, and
// in several of them a row starts from the state the previous row left.
constexpr std::uint32_t PAPER = 0xFFFFFF, FRAME = 0x000000, FRAMEHI = 0xFF00FF, SEL = 0xFFFF00, HIGH = 0x00FFFF,
                        COL0 = 0xFF0000, COL1 = 0x00FF00, COL2 = 0x0000FF;

std::string str(Point p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

// Columns of the widths given, rows of the count given; unselected cells show
// their column's picture, selected or hovered ones the grid's item look.
class TestGrid : public ControlGrid, public GridSelectionStrategySingleRow {
public:
    TestGrid(Container* container, const std::u16string& id)
        : ControlGrid(container, id)
    {
        // Pictures Column0 to Column2 are looked up by name, with an empty picture as the fallback
        // argument.
        for (int i = 0; i < 3; ++i)
            m_columns[i] = get_picture(u"Column" + std::u16string(1, char16_t(u'0' + i)), Picture());
        // The overrides below are reachable only now: while the ControlGrid constructor ran,
        // virtual calls could not get to this class, and rows and widths were not yet initialised.
        refresh();
    }

    int row_count() const override { return rows; }
    int column_count() const override { return static_cast<int>(widths.size()); }
    int column_width(int column) const override { return widths[column]; }
    int header_height() const override { return header; }
    // A pointer and not a number, so that 0 and negative heights can be forced too; null means the
    // height the grid works out itself.
    int item_height(int row) const override { return item ? *item : ControlGrid::item_height(row); }
    void paint_cell(int column, int, Canvas canvas, Point position, Point size, bool selected,
                    bool highlighted) override
    {
        // Selection and highlight take the picture from the grid's item look, so the column's
        // colour is gone from the whole cell. The modulo lets a fourth column reuse the first
        // picture.
        const Picture& picture =
            selected || highlighted ? item_look(selected, highlighted).picture : m_columns[column % 3];
        picture.paint(canvas, position, size);
    }

    int rows { 3 };
    // A positive width is in pixels, a negative one is a share of what the fixed columns leave: in
    // a view of 200, the -1 here gets 200 - 40 - 30 = 130.
    std::vector<int> widths { 40, -1, 30 };
    int header { 0 };
    // Borrowed: whoever sets it must clear it before the number it points to goes out of scope, as
    // each height query reads through it.
    const int* item { nullptr };

private:
    Picture m_columns[3];
};

// The form "Grid" of the grid skin; every grid event goes into events.
class GridForm : public Form {
public:
    explicit GridForm(Properties* properties)
        : Form(nullptr, properties, u"Grid", nullptr)
    {
        grid = std::make_unique<TestGrid>(this, u"grdMain");
        bare = std::make_unique<TestGrid>(this, u"grdBare");
    }
    // Members are destroyed in reverse order of declaration, so without this body the events and
    // counters would go before the grids. Resetting the grids here keeps them alive for anything a
    // grid reports while it is torn down.
    ~GridForm() override
    {
        bare.reset();
        grid.reset();
    }

    void on_item_click(Control*, const GridEvent& e) override { note("click", e); }
    void on_item_context(Control*, const GridEvent& e) override { note("context", e); }
    void on_header_click(Control*, const GridHeaderEvent& e) override { note("header click", e); }
    void on_header_context(Control*, const GridHeaderEvent& e) override { note("header context", e); }
    void on_item_edit_end(Control*, const GridEditEvent& e) override
    {
        events.push_back("edit end " + std::to_string(e.column) + "," + std::to_string(e.row) + " " +
                         (e.accepted ? "accepted" : "dropped"));
    }
    void on_selection_changed(Control*) override { ++selection_changes; }
    void on_highlight_changed(Control*) override { ++highlight_changes; }

    std::unique_ptr<TestGrid> grid, bare;
    Lines events;
    int selection_changes { 0 };
    int highlight_changes { 0 };

private:
    // Gives "click 1,0 in 9,4 at 60,25": column and row, the point within the cell, then the point
    // in the form's coordinates. The expected strings in the tests depend on this exact layout.
    void note(const char* what, const GridEvent& e)
    {
        events.push_back(std::string(what) + " " + std::to_string(e.column) + "," + std::to_string(e.row) + " in " +
                         str(e.point_in_cell) + " at " + str(e.point));
    }
    // A header has no row, so the text carries the column alone.
    void note(const char* what, const GridHeaderEvent& e)
    {
        events.push_back(std::string(what) + " " + std::to_string(e.column) + " in " + str(e.point_in_cell) +
                         " at " + str(e.point));
    }
};

class GridTest : public testkit::UiTest {
protected:
    void SetUp() override
    {
        testkit::UiTest::SetUp();
        m_app = std::make_unique<os::Application>(nullptr, u"GridTest");
        m_properties = skintest::load_skin("grid");
        m_form = std::make_unique<GridForm>(m_properties.get());
    }
    // The reverse of SetUp: the form was built on a raw pointer to the properties and must go
    // first. The pump then handles what is still queued while the application exists.
    void TearDown() override
    {
        m_form.reset();
        m_properties.reset();
        testkit::pump();
        m_app.reset();
        testkit::UiTest::TearDown();
    }

    TestGrid& grid() { return *m_form->grid; }
    // Changing rows and widths alone does nothing to the layout; set_rect makes the grid compute
    // it again. Several tests pass the same size twice with other columns, so they rely on this
    // happening even for an unchanged rectangle.
    void lay_out(int rows, std::vector<int> widths, Point size = Point(202, 102))
    {
        grid().rows = rows;
        grid().widths = std::move(widths);
        grid().set_rect(grid().position(), size);
    }

    // Declared first, so it is in place before SetUp creates the application and is destroyed
    // after the other members.
    testkit::TestClock m_clock;
    std::unique_ptr<os::Application> m_app;
    std::unique_ptr<Properties> m_properties;
    std::unique_ptr<GridForm> m_form;
};

}

// The grid at (10, 10), 202 x 102 with a frame of 1: a view of 200 x 100, five
// rows of 20; a bar takes 10 of the view.
TEST_F(GridTest, ColumnEdgesShareTheFreeWidth)
{
    struct Case {
        int rows;
        std::vector<int> widths;
        Point size;
        // One entry more than there are columns: the left edge of each, then the right end of the
        // last. With -1, -1 in 101 pixels the edges are 0, 50, 101, so the odd pixel goes to the
        // last column; -1, -2, -1 in 200 splits 50, 100, 50.
        std::vector<int> edges;
        // What is left after the frame and the bars. Eight rows need 160 of 100 pixels, so the
        // vertical bar shows, the width drops from 200 to 190, and the -1 column shrinks to 190 -
        // 70 = 120.
        Point view;
        bool vertical, horizontal;
    } cases[] = {
        { 3, { 40, -1, 30 }, Point(202, 102), { 0, 40, 170, 200 }, Point(200, 100), false, false },
        { 3, { -1, -1 }, Point(103, 102), { 0, 50, 101 }, Point(101, 100), false, false },
        { 3, { -1, -2, -1 }, Point(202, 102), { 0, 50, 150, 200 }, Point(200, 100), false, false },
        // Fixed columns wider than the view: the middle one gets nothing, the bar shows.
        { 3, { 40, -1, 30 }, Point(62, 102), { 0, 40, 40, 70 }, Point(60, 90), false, true },
        { 8, { 40, -1, 30 }, Point(202, 102), { 0, 40, 160, 190 }, Point(190, 100), true, false },
        { 3, { 50, 50 }, Point(202, 102), { 0, 50, 100 }, Point(200, 100), false, false },
        { 0, {}, Point(202, 102), { 0 }, Point(200, 100), false, false },
    };
    for (const Case& c : cases) {
        lay_out(c.rows, c.widths, c.size);
        const std::string what = std::to_string(c.widths.size()) + " columns in " + str(c.size);
        EXPECT_EQ(grid().column_edges(), c.edges) << what;
        EXPECT_EQ(grid().view_size(), c.view) << what;
        EXPECT_EQ(grid().painter().size(), c.view) << what;
        EXPECT_EQ(grid().vertical_bar().is_visible(), c.vertical) << what;
        EXPECT_EQ(grid().horizontal_bar().is_visible(), c.horizontal) << what;
        // The range is the full width of the columns and not the overflow: 70 for the view of 60.
        // Without columns the single edge makes it 0.
        EXPECT_EQ(grid().horizontal_bar().maximum(), c.edges.back()) << what;
        EXPECT_EQ(grid().vertical_bar().maximum(), c.rows) << what;
        // Whole rows only: a view 90 high holds 90 / 20 = 4, cut to 3 when there are just three
        // rows, and to 0 when there are none.
        EXPECT_EQ(grid().vertical_bar().page(), std::min(c.view.y / 20, c.rows)) << "no longer than the range: " << what;
    }
}

TEST_F(GridTest, DefaultsWithoutSkinProperties)
{
    // This grid is laid out by the same form but answers with the built-in values: rows of 40 and
    // no item pictures. The main grid beside it shows what the skin changes.
    TestGrid& bare = *m_form->bare;
    EXPECT_EQ(bare.item_height(0), 40);
    EXPECT_EQ(bare.selected_row, -1);
    EXPECT_EQ(bare.highlight_row(), -1);
    EXPECT_EQ(bare.item_look(true, true).picture.data(), nullptr);
    EXPECT_FALSE(bare.painter().gestures(Point(20, 140)));
    EXPECT_TRUE(grid().painter().gestures(Point(20, 20))) << "copied from the grid's Gestures";
    EXPECT_EQ(grid().item_height(0), 20);
    // Compares the picture data itself, so a skin that gave both states one shared picture would
    // fail here.
    EXPECT_NE(grid().item_look(false, false).picture.data(), grid().item_look(true, false).picture.data());
}

// Columns 40, -1, 30 over the view at (11, 11): edges at x = 51 and 181.
TEST_F(GridTest, CellsOnTheScreen)
{
    host::Screen::instance().resize(240, 320);
    m_form->set_active(true);
    grid().set_selected_row(1);
    // The highlight names column 0, yet the pixels at x = 100, which lie in column 1, are expected
    // in the highlight colour too: the policy marks the row and ignores the column.
    grid().set_highlight(0, 2);
    // Takes the focus away from the main grid, so its frame is first checked in the unfocused
    // colour; the last check gives the focus back and expects the other one.
    m_form->bare->set_focus();
    testkit::pump();
    ASSERT_TRUE(skintest::save_screen_png("grid.png"));
    // Row r covers y from 11 + 20r to 30 + 20r, so row 1 is 31 to 50 and row 2 ends at 70. The
    // frame's far corner is 10 + 202 - 1 = 211 across and 10 + 102 - 1 = 111 down.
    skintest::expect_screen_pixels(*m_form, {
        { 5, 5, PAPER, "form" },
        { 10, 10, FRAME, "frame" },
        { 11, 11, COL0, "row 0 column 0" },
        { 50, 30, COL0, "column 0's last pixel" },
        { 51, 11, COL1, "column 1's first pixel" },
        { 180, 11, COL1, "column 1's last pixel" },
        { 181, 11, COL2, "column 2" },
        { 210, 30, COL2, "column 2's last pixel" },
        { 11, 31, SEL, "row 1 selected" },
        { 210, 50, SEL, "the whole row" },
        { 11, 51, HIGH, "row 2 hovered" },
        { 100, 70, HIGH, "row 2's last line" },
        { 100, 71, FRAME, "below the last row" },
        { 211, 111, FRAME, "the frame's corner" },
    });
    grid().set_focus();
    testkit::pump();
    skintest::expect_screen_pixels(*m_form, { { 10, 10, FRAMEHI, "focused frame" } });
}

TEST_F(GridTest, PaintingAfterAColumnWentWithoutRefreshIsFatal)
{
    m_form->set_active(true);
    // Paints once with all three columns, so the repaint inside the death test is the first to
    // meet the changed count.
    testkit::pump();
    grid().widths.pop_back();
    // The block runs in a child process, which has to end with exit code 3 and this message; the
    // process running the tests goes on.
    EXPECT_EXIT(
        {
            grid().invalidate();
            testkit::pump();
        },
        testing::ExitedWithCode(3), "Number of items in grid grdMain had changed, but no refresh was called");
}

// Ten rows scrolled to row 2 (page 5), columns 40, -1, 30 in a view of 190.
TEST_F(GridTest, CellGeometry)
{
    lay_out(10, { 40, -1, 30 });
    // Ten rows in a view of 100 show five, so rows 2 to 6 are visible, and the bar leaves the
    // columns at 0, 40, 160, 190.
    grid().vertical_bar().set_position(2);
    const ControlGrid::Painter& painter = grid().painter();
    struct Case {
        Point p;
        int column, row, zone;
        Point in_cell;
    } cases[] = {
        { Point(11, 11), 0, 2, 1, Point(0, 0) },
        { Point(55, 35), 1, 3, 1, Point(4, 4) },
        { Point(171, 110), 2, 6, 1, Point(0, 19) },      // the last visible row
        { Point(205, 60), -1, 4, 1, Point(-9, 9) },      // right of the columns: x untouched
        { Point(5, 20), -1, 2, 1, Point(-9, 9) },        // left of the view
        { Point(20, 5), 0, 2, 2, Point(9, 14) },         // above the view: the first visible row
        { Point(20, 130), 0, 6, 2, Point(9, 39) },       // below: capped at the last visible row
    };
    for (const Case& c : cases) {
        // Start values no cell can yield, so a coordinate the painter left alone stands out from a
        // computed 0.
        Point in_cell(-9, -9);
        EXPECT_EQ(painter.column_at(c.p, in_cell), c.column) << str(c.p);
        EXPECT_EQ(painter.row_at(c.p, in_cell), c.row) << str(c.p);
        EXPECT_EQ(painter.zone_at(c.p), c.zone) << str(c.p);
        // The two halves are compared separately: x only where a column was hit, y only in zone 1,
        // the band of the items.
        if (c.column >= 0) {
            EXPECT_EQ(in_cell.x, c.in_cell.x) << str(c.p);
        }
        if (c.zone == 1) {
            EXPECT_EQ(in_cell.y, c.in_cell.y) << str(c.p);
        }
    }
    Point at, size;
    // Row 3 is one below the first visible row, so y = 11 + (3 - 2) * 20 = 31, and x = 11 + 40 =
    // 51 with the column's width of 120.
    painter.cell_rect(1, 3, at, size);
    EXPECT_EQ(str(at) + " " + str(size), "51,31 120,20");
    // Column -1 stands for a row without a column: the rectangle starts at the view's left edge
    // and has no width, but keeps the row's height.
    painter.cell_rect(-1, 2, at, size);
    EXPECT_EQ(str(at) + " " + str(size), "11,11 0,20");

    lay_out(2, { 40, -1, 30 });
    Point in_cell(-9, -9);
    // 80 is 69 into the view, which would be row 3 of two. The result is the row count and not -1,
    // so callers have to test for both ends.
    EXPECT_EQ(painter.row_at(Point(20, 80), in_cell), 2) << "below the last row: the row count";
    EXPECT_EQ(in_cell.y, -9);
}

// A skin may give rows no height: no row is under any point and nothing is
// divided by it; the bars keep their ranges.
TEST_F(GridTest, RowsWithoutHeight)
{
    m_form->set_active(true);
    lay_out(10, { -1 });
    // Taken while the rows still have a height, as the values that must survive the loop.
    const int range = grid().vertical_bar().maximum(), page = grid().vertical_bar().page();
    for (int height : { 0, -20 }) {
        // The loop variable lives for one pass only, which is why item goes back to null right
        // after the loop.
        grid().item = &height;
        grid().refresh();
        EXPECT_EQ(grid().vertical_bar().maximum(), range);
        EXPECT_EQ(grid().vertical_bar().page(), page);
        Point in_cell;
        EXPECT_EQ(grid().painter().row_at(Point(20, 40), in_cell), 10) << height;
        // A press asks for the row under the point and gets 10, the row count, so it must neither
        // select nor click.
        grid().painter().on_left_down(Point(20, 40), 0);
        grid().painter().on_left_up(Point(20, 40), 0);
        // Painting has to cope with the missing height as well, not just the hit test.
        grid().invalidate();
        testkit::pump();
    }
    grid().item = nullptr;
    EXPECT_EQ(grid().selected_row, -1);
    EXPECT_TRUE(m_form->events.empty());
}

// Presses and releases in the header (a concrete header of 10) and over the
// items, with either button: which event, if any, the pair makes.
TEST_F(GridTest, PressAndReleaseZones)
{
    // The header takes y = 11 to 20 and the first row starts at 21, so both 15 and 25 lie 4 into
    // their part. The point at 100 is 79 below the header, past the 60 of three rows.
    grid().header = 10;
    lay_out(3, { 40, -1, 30 });
    const Point header(60, 15), item(60, 25), below(60, 100), outside(60, 150);
    struct Case {
        bool right;
        Point down, up;
        const char* event;
    } cases[] = {
        { false, header, header, "header click 1 in 9,4 at 60,15" },
        { false, header, item, "" },
        { false, item, header, "" },
        { false, item, item, "click 1,0 in 9,4 at 60,25" },
        { false, item, outside, "" },
        { false, below, below, "" }, // below the last row: no cell, no click
        { true, item, item, "context 1,0 in 9,4 at 60,25" },
        { true, item, header, "header context 1 in 9,4 at 60,15" },
        { true, header, item, "" },
        { true, header, header, "" },
        { true, below, below, "" },
    };
    ControlGrid::Painter& painter = grid().painter();
    for (const Case& c : cases) {
        m_form->events.clear();
        if (c.right) {
            painter.on_right_down(c.down, 0);
            painter.on_right_up(c.up, 0);
        } else {
            painter.on_left_down(c.down, 0);
            painter.on_left_up(c.up, 0);
        }
        // Each pair must leave nothing armed for the next one, including pairs that made no event;
        // 2 is also what zone_at returns above or below the view.
        EXPECT_EQ(painter.press_zone(), 2);
        EXPECT_FALSE(painter.context_armed());
        const std::string what = std::string(c.right ? "right " : "left ") + str(c.down) + " to " + str(c.up);
        // An empty string in the table means no event at all, not an event with an empty text.
        EXPECT_EQ(m_form->events, c.event[0] ? Lines { c.event } : Lines {}) << what;
    }
    grid().header = 0;
    lay_out(3, { 40, -1, 30 });
    m_form->events.clear();
    // Without a header, y = 11 is the first line of row 0, so the point in the cell is 60 - 51 = 9
    // and 0.
    painter.on_left_down(Point(60, 11), 0);
    painter.on_left_up(Point(60, 11), 0);
    EXPECT_EQ(m_form->events, (Lines { "click 1,0 in 9,0 at 60,11" })) << "no header: the items start at the top";
}

// Taps through the window select and click rows; the hover highlight follows
// the pointer and leaves with it.
TEST_F(GridTest, TapsSelectAndClickRows)
{
    m_form->set_active(true);
    testkit::pump();
    // (100, 35) is 89, 24 into the view, which is column 1 at 49 and row 1 at 4, as the click text
    // below says.
    testkit::tap_window(m_form->hwnd(), 100, 35);
    EXPECT_EQ(grid().selected_row, 1);
    EXPECT_TRUE(grid().has_focus());
    testkit::advance(2000);
    testkit::tap_window(m_form->hwnd(), 100, 95); // below the 3 rows
    EXPECT_EQ(grid().selected_row, 1);
    EXPECT_EQ(m_form->events, (Lines { "click 1,1 in 49,4 at 100,35" }));
    EXPECT_EQ(m_form->selection_changes, 1);
    testkit::advance(2000);
    testkit::drag(POINT { 100, 15 }, POINT { 100, 55 });
    // The release at y = 55 is 44 into the view, which is row 2.
    EXPECT_EQ(grid().selected_row, 2) << "a drag selects the rows it passes";

    grid().painter().on_mouse_move(Point(100, 35));
    EXPECT_EQ(grid().highlight_row(), 1);
    EXPECT_EQ(grid().highlight_column(), 1);
    grid().painter().on_mouse_leave();
    EXPECT_EQ(grid().highlight_row(), -1);
}

// Enter held for half a second: the context event of the selected row, one
// fifth into the view and at the row's middle; released earlier: nothing.
TEST_F(GridTest, LongPressOfEnter)
{
    grid().set_selected_row(2);
    struct Case {
        std::uint64_t held_ms;
        Lines events;
    } cases[] = {
        { 499, {} },
        { 500, { "context -1,2 in 0,10 at 51,61" } },
        { 800, { "context -1,2 in 0,10 at 51,61" } },
    };
    for (const Case& c : cases) {
        m_form->events.clear();
        EXPECT_FALSE(grid().on_key_down(KEY_ENTER)) << "Enter stays the container's";
        EXPECT_TRUE(grid().is_long_press_running());
        // Half the time, rounded down; the rest follows below, so 499 is really held for 249 +
        // 250. If the repeat restarted the count, the case of 500 would reach only 250 and make no
        // event.
        testkit::advance(c.held_ms / 2);
        EXPECT_FALSE(grid().on_key_down(KEY_ENTER)) << "a repeat keeps the first start";
        testkit::advance(c.held_ms - c.held_ms / 2);
        EXPECT_FALSE(grid().on_key_up(KEY_ENTER));
        EXPECT_FALSE(grid().is_long_press_running());
        // Waits past the limit after the release: a press let go too early must not fire late, and
        // one that fired must not fire again.
        testkit::advance(1000);
        EXPECT_EQ(m_form->events, c.events) << c.held_ms;
    }
}

TEST_F(GridTest, AppsKeyRaisesTheContextOfTheFocusCell)
{
    // The key counts as handled even though there is nothing to show.
    EXPECT_TRUE(grid().on_key_down(KEY_APPS));
    EXPECT_TRUE(m_form->events.empty()) << "no selection: no cell to show a menu for";
    grid().set_selected_row(1);
    EXPECT_TRUE(grid().on_key_down(KEY_APPS));
    EXPECT_EQ(m_form->events, (Lines { "context -1,1 in 0,10 at 51,41" }));
}

// Keys through the grid: the policy moves the selection, the grid scrolls the
// row into view; keys it does not take are left to the container.
TEST_F(GridTest, KeysMoveTheSelectionAndScroll)
{
    lay_out(10, { -1 });
    struct Case {
        KeyCode key;
        bool handled;
        int selected, position;
    } cases[] = {
        { KEY_UP, true, 0, 0 },        { KEY_UP, false, 0, 0 },      { KEY_END, true, 9, 5 },
        { KEY_DOWN, false, 9, 5 },     { KEY_PAGE_UP, true, 8, 5 },  { KEY_HOME, true, 0, 0 },
        { KEY_PAGE_DOWN, true, 1, 0 }, { KEY_LEFT, false, 1, 0 },    { KEY_ESCAPE, false, 1, 0 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(grid().on_key_down(c.key), c.handled) << int(c.key);
        EXPECT_EQ(grid().selected_row, c.selected) << int(c.key);
        EXPECT_EQ(grid().vertical_bar().position(), c.position) << int(c.key);
    }
    grid().vertical_bar().set_position(5);
    // A row above the view becomes the first visible one, a row below it the last: 8 - 5 + 1 = 4.
    grid().ensure_row_visible(2);
    EXPECT_EQ(grid().vertical_bar().position(), 2);
    grid().ensure_row_visible(8);
    EXPECT_EQ(grid().vertical_bar().position(), 4) << "row 8 becomes the last visible one";
    lay_out(10, { -1 }, Point(202, 17)); // a view of 15, lower than a row: a page of 0
    ASSERT_EQ(grid().vertical_bar().page(), 0);
    // With a page of 0 the rule for a row below the view would give 6 - 0 + 1 = 7 and hide the
    // row, so the grid has to stop at 6.
    grid().ensure_row_visible(6);
    EXPECT_EQ(grid().vertical_bar().position(), 6) << "the row at the top, not scrolled past";
}

// Columns 100, 100, 100 (or 300, 50) in a view 200 wide: the horizontal
// position that shows a column, from a given position.
TEST_F(GridTest, EnsureColumnVisible)
{
    struct Case {
        std::vector<int> widths;
        int from, column, position;
    } cases[] = {
        { { 100, 100, 100 }, 0, 2, 100 },  { { 100, 100, 100 }, 100, 0, 0 }, { { 100, 100, 100 }, 0, 1, 0 },
        { { 100, 100, 100 }, 100, 1, 100 }, { { 100, 100, 100 }, 50, -1, 50 }, { { 100, 100, 100 }, 50, 3, 50 },
        { { 300, 50 }, 100, 0, 0 },          { { 300, 50 }, 150, 1, 150 },     { { 300, 50 }, 0, 1, 150 },
    };
    for (const Case& c : cases) {
        lay_out(3, c.widths);
        ASSERT_EQ(grid().view_size().x, 200);
        grid().horizontal_bar().set_position(c.from);
        grid().ensure_column_visible(c.column);
        EXPECT_EQ(grid().horizontal_bar().position(), c.position) << c.column << " from " << c.from;
    }
}

// The wheel scrolls three rows a step and hovers the row then under the pointer.
TEST_F(GridTest, WheelScrollsThreeRowsAStep)
{
    lay_out(10, { 40, -1, 30 });
    ControlGrid::Painter& painter = grid().painter();
    struct Case {
        int steps, position, hovered;
    } cases[] = { { -1, 3, 4 }, { -1, 5, 6 }, { 1, 2, 3 }, { 5, 0, 1 } };
    for (const Case& c : cases) {
        painter.on_mouse_wheel(Point(60, 35), c.steps);
        EXPECT_EQ(grid().vertical_bar().position(), c.position) << c.steps;
        EXPECT_EQ(grid().highlight_row(), c.hovered) << c.steps;
    }
    EXPECT_EQ(grid().selected_row, -1) << "scrolling selects nothing";
}

// An editor over row 7 of ten (page 5) and column 1: the grid scrolls the row
// into view and keeps the editor over the cell; each way of ending the edit.
TEST_F(GridTest, InPlaceEditor)
{
    lay_out(10, { 40, -1, 30 });
    Control editor(grid().inner_container(), u"", Control::NO_SKIN);
    editor.set_z_order(1);
    grid().inner_container()->sort_children();
    struct Case {
        const char* how;
        // The lambdas capture nothing, so they convert to a plain function pointer and get the
        // grid as an argument.
        void (*end)(TestGrid&);
        Lines events;
    } cases[] = {
        { "Escape", [](TestGrid& g) { EXPECT_TRUE(g.on_key_down(KEY_ESCAPE)); }, { "edit end 1,7 dropped" } },
        { "Enter", [](TestGrid& g) { EXPECT_TRUE(g.on_key_down(KEY_ENTER)); }, { "edit end 1,7 accepted" } },
        { "focus lost", [](TestGrid& g) { g.on_focus_lost(); }, { "edit end 1,7 accepted" } },
        { "disabled",
          [](TestGrid& g) {
              g.set_enabled(false);
              g.set_enabled(true);
          },
          { "edit end 1,7 dropped" } },
        { "press outside",
          [](TestGrid& g) {
              g.on_left_down(Point(20, 20), 0);
              g.on_left_up(Point(20, 20), 0);
          },
          { "edit end 1,7 accepted", "click 0,3 in 9,9 at 20,20" } },
        { "press on the editor",
          [](TestGrid& g) {
              g.on_left_down(Point(60, 95), 0);
              g.on_left_up(Point(60, 95), 0);
          },
          {} },
    };
    for (const Case& c : cases) {
        m_form->events.clear();
        // Back to the top, so begin_edit has to scroll every time: row 7 becomes the last of five
        // at position 7 - 5 + 1 = 3, and lies at y = 11 + 4 * 20 = 91.
        grid().vertical_bar().set_position(0);
        grid().begin_edit(&editor, 1, 7);
        EXPECT_EQ(grid().vertical_bar().position(), 3) << c.how;
        EXPECT_EQ(str(editor.position()) + " " + str(editor.size()), "51,91 120,20") << c.how;
        EXPECT_TRUE(editor.is_visible()) << c.how;
        c.end(grid());
        EXPECT_EQ(m_form->events, c.events) << c.how;
        // No event means the edit is still running, so the editor must still be attached and
        // visible.
        EXPECT_EQ(grid().editor(), c.events.empty() ? &editor : nullptr) << c.how;
        EXPECT_EQ(editor.is_visible(), c.events.empty()) << c.how;
        // Closes the edit the last case leaves open, so the checks after the loop find no cell; an
        // event it makes comes after the comparison.
        grid().end_edit(true);
    }
    EXPECT_EQ(grid().edit_row(), -1);
    EXPECT_EQ(grid().edit_column(), -1);
}

TEST_F(GridTest, HitTestByTheFramePicture)
{
    EXPECT_TRUE(grid().hit_test(Point(10, 10))) << "the frame";
    EXPECT_TRUE(grid().hit_test(Point(100, 100))) << "the view";
    EXPECT_FALSE(grid().hit_test(Point(5, 5)));
    // The grid spans x = 10 to 211, so 213 is just past its right side.
    EXPECT_FALSE(grid().hit_test(Point(213, 50)));
}

// At twice the base screen the skin's item height doubles; the default does not.
TEST_F(GridTest, ItemHeightAtSkinScaleTwo)
{
    // The fixture's form and its properties go before the device changes, form first as in
    // TearDown.
    m_form.reset();
    m_properties.reset();
    skintest::use_device(host::DeviceKind::PocketPC, 480, 640);
    auto properties = std::make_unique<Properties>(u"\\skins\\grid\\grid.skin", Point(480, 640));
    // Declared after the properties, so the form is destroyed first even on an early exit. The
    // skin's 20 becomes 40, the same number as the default, which stays 40.
    auto form = std::make_unique<GridForm>(properties.get());
    EXPECT_EQ(form->grid->item_height(0), 40);
    EXPECT_EQ(form->bare->item_height(0), 40);
    form.reset();
    // Puts the base screen back for the tests that follow; the form is gone by then.
    skintest::use_device(host::DeviceKind::PocketPC, 240, 320);
}

// The single-row policy against a host that counts what it is told.
namespace {

class Host : public GridSelectionStrategySingleRow {
public:
    int row_count() const override { return rows; }
    int column_count() const override { return 2; }
    void selection_changed() override { ++selections; }
    void highlight_changed() override { ++highlights; }
    // Nothing is recorded, as the tests here look only at rows.
    void ensure_column_visible(int) override { }
    void ensure_row_visible(int row) override { shown.push_back(row); }

    int rows { 3 };
    int selections { 0 };
    int highlights { 0 };
    std::vector<int> shown;
};

}

TEST(GridSelectionStrategy, KeysOfTheSingleRowPolicy)
{
    struct Case {
        int rows, selected;
        KeyCode key;
        bool handled;
        int after;
    } cases[] = {
        { 3, -1, KEY_DOWN, true, 0 },     { 3, -1, KEY_UP, true, 0 },      { 3, -1, KEY_END, true, 2 },
        { 3, -1, KEY_PAGE_DOWN, true, 0 }, { 3, 1, KEY_PAGE_UP, true, 0 }, { 3, 1, KEY_HOME, true, 0 },
        { 3, 0, KEY_UP, false, 0 },       { 3, 2, KEY_DOWN, false, 2 },    { 3, 2, KEY_PAGE_DOWN, false, 2 },
        { 0, -1, KEY_HOME, false, -1 },   { 0, -1, KEY_DOWN, false, -1 },  { 3, 1, KEY_LEFT, false, 1 },
        { 3, 1, KEY_ENTER, false, 1 },    { 3, 5, KEY_DOWN, false, 5 },    { 3, 5, KEY_UP, true, 4 },
        { 3, 0, KEY_HOME, true, 0 },
    };
    for (const Case& c : cases) {
        Host host;
        host.rows = c.rows;
        host.selected_row = c.selected;
        host.set_highlight(1, 1);
        // Setting the highlight has already counted once; from here on the counter shows only what
        // the key does.
        host.highlights = 0;
        const std::string what = std::to_string(int(c.key)) + " from " + std::to_string(c.selected);
        EXPECT_EQ(host.on_key(c.key), c.handled) << what;
        EXPECT_EQ(host.selected_row, c.after) << what;
        EXPECT_EQ(host.selections, c.after != c.selected ? 1 : 0) << what;
        // A handled key takes the hover highlight away, so that the pointer's old row does not
        // compete with the new selection; a refused key leaves it on row 1.
        EXPECT_EQ(host.highlight_row(), c.handled ? -1 : 1) << what;
        EXPECT_EQ(host.highlights, c.handled ? 1 : 0) << what;
        if (c.handled) {
            // Holds also when the selection did not move: Home on row 0 still asks for row 0 to be
            // shown, in case it was scrolled away.
            EXPECT_EQ(host.shown.back(), c.after) << what;
        } else {
            EXPECT_TRUE(host.shown.empty()) << what;
        }
        EXPECT_EQ(host.focus_cell(), (GridSelectionStrategy::Cell { -1, c.after })) << what;
    }
}

TEST(GridSelectionStrategy, RowsInsertedAndRemoved)
{
    struct Case {
        bool inserted;
        int index, count, selected, after;
    } cases[] = {
        { true, 2, 3, 2, 2 },   { true, 2, 3, 4, 7 },   { true, 2, 3, -1, -1 }, { true, -1, 2, 0, 2 },
        { false, 2, 3, 5, -1 }, { false, 2, 3, 6, 3 },  { false, 2, 3, 2, 2 },  { false, 2, 3, 3, -1 },
        { false, 2, 3, 1, 1 },
    };
    for (const Case& c : cases) {
        Host host;
        host.rows = 20;
        host.selected_row = c.selected;
        if (c.inserted)
            host.on_rows_inserted(c.index, c.count);
        else
            host.on_rows_removed(c.index, c.count);
        const std::string what = std::string(c.inserted ? "inserted " : "removed ") + std::to_string(c.index) + "+" +
                                 std::to_string(c.count) + " at " + std::to_string(c.selected);
        EXPECT_EQ(host.selected_row, c.after) << what;
        // A shifted selection is reported like a new one, because its row number changed.
        EXPECT_EQ(host.selections, c.after != c.selected ? 1 : 0) << what;
    }
}

TEST(GridSelectionStrategy, SelectionAndHighlightReportEachChangeOnce)
{
    Host host;
    host.set_highlight(1, 4);
    host.set_highlight(1, 4);
    EXPECT_EQ(host.highlights, 1);
    // Only the column differs, yet it counts as a change, although is_highlighted looks at the row
    // alone.
    host.set_highlight(2, 4);
    EXPECT_EQ(host.highlights, 2) << "the column changed";
    EXPECT_TRUE(host.is_highlighted(0, 4)) << "a whole row";
    host.on_cell_down(0, 3, Point(), Point(), nullptr); // the row count: below the rows
    EXPECT_EQ(host.selected_row, -1);
    // Press, drag and right press on the same row make one change between them, so the row is also
    // shown only once.
    host.on_cell_down(1, 2, Point(), Point(), nullptr);
    host.on_cell_drag(0, 2, Point(), Point(), nullptr);
    host.on_cell_right_down(0, 2, nullptr);
    EXPECT_EQ(host.selected_row, 2);
    EXPECT_EQ(host.selections, 1);
    EXPECT_TRUE(host.is_selected(1, 2));
    EXPECT_EQ(host.shown, (std::vector<int> { 2 }));
    // Row 7 of three is stored and reported but not scrolled to, and clearing to -1 is the third
    // change, so the list of shown rows still holds only 2.
    host.set_selected_row(7); // any value may be stored, but only rows are shown
    host.set_selected_row(-1);
    EXPECT_EQ(host.selections, 3);
    EXPECT_EQ(host.shown, (std::vector<int> { 2 }));
}
