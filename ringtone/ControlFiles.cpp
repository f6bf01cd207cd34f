/*
 * Shows one folder as a grid with an icon, an indent and a name column. Choosing a folder leads to
 * refresh(), where the file search calls back on_folder() and on_file() on this same object to
 * fill m_items; the rows are then sorted and the selection restored. Clicks, Enter and Escape only
 * send a named command and leave the current folder as it is, so the list changes when
 * set_folder() or refresh() is called.
 */
#include "ringtone/ControlFiles.h"

#include "base/FileInfo.h"
#include "base/FileSystem.h"
#include "base/Paths.h"
#include "platform/core/files.h"

#include <algorithm>
#include <utility>

using namespace skinner;

bool is_audio_file(const std::u16string& path)
{
    const std::u16string extension = os::to_lower(os::get_extension(path));
    return extension == u"mp3" || extension == u"wav" || extension == u"ogg" || extension == u"mpc";
}

ControlFiles::ControlFiles(Container* container, const std::u16string& id, int kind, bool)
    : ControlGrid(container, id, kind)
{
    // While the base constructor runs, a virtual call cannot reach this class's load_properties(),
    // so its own widths and pictures are read here.
    load_files_properties();
    ControlGrid::refresh();
}

ControlFiles::~ControlFiles() = default;

void ControlFiles::load_properties()
{
    ControlGrid::load_properties();
    load_files_properties();
}

void ControlFiles::load_files_properties()
{
    m_icon_width = get_scaled_int(u"IconWidth", m_icon_width);
    m_indent_width = get_scaled_int(u"IndentWidth", m_indent_width);
    m_icon_up = get_picture(u"IconUp", Picture());
    m_icon_folder = get_picture(u"IconFolder", Picture());
    m_icon_audio = get_picture(u"IconAudioFile", Picture());
}

void ControlFiles::set_folder(const std::u16string& path)
{
    // A file where a folder was asked for (a stale setting) shows the root as well.
    const os::FileInfo info(os::remove_trailing_separator(path));
    const bool folder = info.exists() && (info.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // The path is stored as it was given; only the check above used the trimmed form.
    m_current_folder = folder ? path : u"/";
    refresh();
}

bool ControlFiles::is_at_root() const
{
    // An empty folder, as before the first set_folder(), counts as the root too.
    return m_current_folder.empty() || m_current_folder == u"/" || m_current_folder == u"\\";
}

void ControlFiles::refresh()
{
    // Read before the list is cleared, because the path is looked up in m_items.
    const std::u16string selected = selected_path();
    m_items.clear();
    if (!is_at_root())
        m_items.push_back(Item { os::remove_trailing_separator(os::get_parent_folder(m_current_folder)), u"...",
                                 Item::PARENT });
    os::find_files(*this, m_current_folder, u"*", u"*", false);

    // Sorted by the paths' comparison form, so the parent (a prefix of all) comes first.
    std::vector<std::pair<std::u16string, Item>> keyed;
    keyed.reserve(m_items.size());
    for (Item& item : m_items)
        keyed.emplace_back(os::normalize_path(item.path), std::move(item));
    // Only the paths are compared, so folders and audio files mix in one order, and rows with
    // equal keys stay as they were found.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    m_items.clear();
    for (auto& entry : keyed)
        m_items.push_back(std::move(entry.second));

    // Laid out first, so that the kept row is scrolled into view within the new row count.
    ControlGrid::refresh();
    select_path(selected);
}

bool ControlFiles::on_file(const std::u16string& path)
{
    if (is_audio_file(path))
        m_items.push_back(Item { path, os::get_file_name(path), Item::AUDIO_FILE });
    return true;
}

bool ControlFiles::on_folder(const std::u16string& path)
{
    m_items.push_back(Item { path, os::get_file_name(path), Item::FOLDER });
    return true;
}

const ControlFiles::Item& ControlFiles::item_at(int index) const
{
    // The reference returned points into m_items, so it must not be kept across a refresh().
    if (index < 0 || index >= item_count())
        return m_empty_item;
    return m_items[static_cast<size_t>(index)];
}

std::u16string ControlFiles::selected_path() const
{
    if (selected_row < 0 || selected_row >= item_count())
        return std::u16string();
    return m_items[static_cast<size_t>(selected_row)].path;
}

void ControlFiles::select_path(const std::u16string& path)
{
    int row = 0;
    if (!path.empty()) {
        // Row 0 is the fallback anyway and needs no test: with four items, rows 3, 2 and 1 are
        // compared.
        for (int i = item_count() - 1; i >= 1; --i) {
            if (m_items[static_cast<size_t>(i)].path == path) {
                row = i;
                break;
            }
        }
    }
    set_selected_row(row);
    // The row after it too, so that a chosen row is not the last one shown.
    ensure_row_visible(row + 1);
    // The chosen row comes last, so that it wins if the view cannot hold both.
    ensure_row_visible(row);
    invalidate();
}

void ControlFiles::activate_item(int row)
{
    if (row < 0 || row >= item_count())
        return;
    // The command is only a name and carries neither the row nor its path.
    switch (m_items[static_cast<size_t>(row)].type) {
    case Item::AUDIO_FILE: on_command(u"Select"); break;
    case Item::FOLDER: on_command(u"PickFolder"); break;
    case Item::PARENT: on_command(u"PickUp"); break;
    default: break;
    }
}

int ControlFiles::column_width(int column) const
{
    switch (column) {
    case 0: return m_icon_width;
    case 1: return m_indent_width;
    default: return -1;
    }
}

const Picture* ControlFiles::icon_of(int type) const
{
    switch (type) {
    case Item::PARENT: return &m_icon_up;
    case Item::FOLDER: return &m_icon_folder;
    case Item::AUDIO_FILE: return &m_icon_audio;
    default: return nullptr;
    }
}

void ControlFiles::paint_cell(int column, int row, Canvas canvas, Point position, Point size, bool selected,
                              bool highlighted)
{
    const Look& look = item_look(selected, highlighted);
    // Painted first and in every column, so the selected or highlighted look also covers the
    // indent cell, which gets nothing else.
    look.picture.paint(canvas, position, size);
    const Item& item = item_at(row);
    if (column == 0) {
        if (const Picture* icon = icon_of(item.type); icon && icon->data()) {
            const Point icon_size = icon->size();
            // Centres the icon in the cell: at x 10 with width 24, a 16 wide icon starts at 10 + 8
            // / 2 = 14. A larger icon sticks out on both sides.
            const Point at(position.x + (size.x - icon_size.x) / 2, position.y + (size.y - icon_size.y) / 2);
            icon->paint(canvas, at, icon_size);
        }
    } else if (column == 2) {
        look.font.draw_text_ellipsis(canvas, look.colour, item.display_name, position, size, 0, 1);
    }
}

void ControlFiles::on_item_click(const GridEvent& event)
{
    // A row outside the list yields the empty item here, goes on to activate_item() and is ignored
    // there.
    if (item_at(event.row).type == Item::AUDIO_FILE)
        on_command(u"Select");
    else
        activate_item(event.row);
}

bool ControlFiles::on_key_down(KeyCode key)
{
    // A key the grid took is handled: passing it on would let the container
    // move the focus away on the same Up or Down that moved the selection.
    if (ControlGrid::on_key_down(key))
        return true;
    // Enter counts as handled even when no row is selected and no command is sent.
    if (key == KEY_ENTER) {
        activate_item(selected_row);
        return true;
    }
    // At the root there is no parent to go to, so Escape is reported as not handled.
    if (key == KEY_ESCAPE && !is_at_root()) {
        on_command(u"PickUp");
        return true;
    }
    return false;
}
