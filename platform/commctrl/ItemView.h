// What the list view and the tree view share: rows of one height under an
// optional header, scrolled by whole rows and sideways by pixels, the window
// scroll bars kept in step with the view (and driving it), the font and the
// redraw switch.
#pragma once

#include "platform/commctrl/Control.h"
#include "platform/user/paint.h"

#include <algorithm>

namespace commctrl {

class ItemView : public Control {
public:
    using Control::Control;

    LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam) final;

protected:
    // The messages of the control itself.
    virtual LRESULT handle_view(UINT message, WPARAM wparam, LPARAM lparam) = 0;
    virtual int row_count() const = 0;
    // How wide the rows' content is, scrolled to the start.
    virtual int content_width() const = 0;
    virtual int header_height() const { return 0; }
    virtual void draw(HDC dc) = 0;
    // The view is about to move.
    virtual void scrolling() { }

    HFONT font() const;
    int row_height() const;
    RECT client() const;
    int rows_per_page() const;
    int max_top() const { return std::max(0, row_count() - std::max(1, rows_per_page())); }
    int max_hscroll() const;
    void scroll_to(int top, int hscroll);
    // The first row shown at the top, or the last fully shown at the bottom.
    void show_row(int row);
    // After a change of the rows or the client area: positions held in range, bars updated.
    void rows_changed();
    void invalidate()
    {
        if (m_redraw)
            InvalidateRect(hwnd(), nullptr, FALSE);
    }
    bool redraw() const { return m_redraw; }
    int top() const { return m_top; }
    int hscroll() const { return m_hscroll; }

private:
    void set_bars();
    void paint();

    HFONT m_font { nullptr };
    bool m_redraw { true };
    bool m_setting_bars { false };
    int m_top { 0 };
    int m_hscroll { 0 };
};

}
