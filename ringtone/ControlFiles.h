// The file list "lstFiles" of the main form: one folder of the device with a
// ".." entry, its sub-folders and its audio files in name order. Choosing a
// row sends the form "Select" (an audio file), "PickFolder" or "PickUp".
#pragma once

#include "base/Finder.h"
#include "skin/ControlGrid.h"
#include "skin/GridSelectionStrategySingleRow.h"
// The name-collecting finders come with the file list: its users list folders with them.
#include "ringtone/FileFinder.h"
#include "ringtone/LanguageFinder.h"

#include <string>
#include <vector>

// True when the extension, lower-cased, is mp3, wav, ogg or mpc.
bool is_audio_file(const std::u16string& path);

class ControlFiles : public skinner::ControlGrid, public skinner::GridSelectionStrategySingleRow, public os::Finder {
public:
    struct Item {
        enum Type : int { NONE = 0, PARENT = 1, FOLDER = 2, AUDIO_FILE = 4 };

        std::u16string path;         // full, without a trailing separator
        std::u16string display_name; // "..." for the parent entry
        int type { NONE };
    };

    // most_derived: C++ builds the virtual strategy base in the most-derived
    // class by itself, so the flag changes nothing; it is kept for callers.
    ControlFiles(skinner::Container* container, const std::u16string& id, int kind = NORMAL, bool most_derived = true);
    ~ControlFiles() override;

    void load_properties() override;

    // The folder when it exists, else the root "/"; then the list is rebuilt.
    void set_folder(const std::u16string& path);
    std::u16string current_folder() const { return m_current_folder; }
    // Lists the current folder again, keeping the selected path when it is still there.
    void refresh();
    bool is_at_root() const;
    // The empty item for an index outside the list.
    const Item& item_at(int index) const;
    const Item& selected_item() const { return item_at(selected_row); }
    // "" when no row of the list is selected.
    std::u16string selected_path() const;
    // Selects the row of exactly that path, else row 0.
    void select_path(const std::u16string& path);
    // Sends the row's command to the form; nothing for a row outside the list.
    void activate_item(int row);
    int item_count() const { return static_cast<int>(m_items.size()); }

    int row_count() const override { return item_count(); }
    int column_count() const override { return 3; }
    int column_width(int column) const override;
    void paint_cell(int column, int row, skinner::Canvas canvas, skinner::Point position, skinner::Point size,
                    bool selected, bool highlighted) override;
    using ControlGrid::on_item_click;
    void on_item_click(const skinner::GridEvent& event) override;
    bool on_key_down(skinner::KeyCode key) override;

    bool on_file(const std::u16string& path) override;
    bool on_folder(const std::u16string& path) override;

private:
    void load_files_properties();
    const skinner::Picture* icon_of(int type) const;

    std::u16string m_current_folder;
    std::vector<Item> m_items;
    Item m_empty_item;
    int m_icon_width { 1 };
    int m_indent_width { 0 };
    skinner::Picture m_icon_up;
    skinner::Picture m_icon_folder;
    skinner::Picture m_icon_audio;
};
