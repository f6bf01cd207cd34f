// The ringtone maker's main window: four panels of which one is shown (choose
// a file, mark the start, mark the end, save), the position slider, the
// player and the chain it plays, the chosen language and the settings file.
// The form is its own listener: it routes its controls' clicks, commands,
// slider drags, menu openings, keys and timer ticks.
#pragma once

#include "ringtone/PanelFile.h"
#include "ringtone/PanelFinish.h"
#include "ringtone/PanelSave.h"
#include "ringtone/PanelStart.h"
#include "ringtone/ReaderUnits.h"

#include "audio/PlayChain.h"
#include "audio/PlayerPCM.h"
#include "skin/ControlMenuMain.h"
#include "skin/ControlProgress.h"
#include "skin/Form.h"

#include <memory>
#include <optional>
#include <string>

class FormMain : public skinner::Form {
public:
    // The language every start begins with and falls back to.
    static constexpr char16_t kDefaultLanguage[] = u"%app_path%/English.lng";
    static constexpr char16_t kSettingsFile[] = u"%app_path%/Settings.xml";
    static constexpr char16_t kDialogsSkin[] = u"%app_path%/skins/settings/dialogs.skin";
    static constexpr char16_t kRingToneKey[] = u"HKEY_CURRENT_USER\\ControlPanel\\Sounds\\RingTone0";
    // A piece must be longer than this many seconds; the marks count in the reader's
    // units, so the check does too (shortest_piece).
    static constexpr double kShortestPiece = 0.1;

    explicit FormMain(skinner::Properties* properties);
    ~FormMain() override;

    void on_click(skinner::Control* sender, const skinner::MouseEvent& event) override;
    void on_command(const std::u16string& command) override;
    void on_track(skinner::Control* sender, double ratio) override;
    void on_menu_init(skinner::MenuItem& item) override { build_menu(item); }
    bool on_key_down(skinner::KeyCode key) override { return on_key(key); }
    void on_timer(int timer_id) override;
    void bring_to_front(const std::u16string& command_line) override;

    void build_menu(skinner::MenuItem& item);
    bool on_key(skinner::KeyCode key);

    void show_panel(skinner::ControlPanel& panel);
    bool has_valid_piece() const;

    void load_language();
    void load_dialogs_skin(skinner::Properties& dialogs);

    bool play_file(const std::u16string& path, int start);
    void stop_playback();
    int get_play_position();

    void open_folder(const std::u16string& path);
    // The path of the ringtone made, or "" when nothing was made.
    std::u16string make_ringtone(bool assign);
    // Makes the file the device's ring tone; a refused write is reported and answers false.
    bool assign_ringtone(const std::u16string& path);
    // Whether the help link may be opened: a document inside the program folder.
    static bool is_safe_help_link(const std::u16string& link);

    void load_settings();
    void save_settings();

    // The folder title at the width available for it.
    std::u16string folder_title(const std::u16string& folder);

    PanelFile& panel_file() { return m_panel_file; }
    PanelStart& panel_start() { return m_panel_start; }
    PanelFinish& panel_finish() { return m_panel_finish; }
    PanelSave& panel_save() { return m_panel_save; }
    skinner::ControlProgress& slider() { return m_slider; }
    skinner::ControlPanel* visible_panel();
    const std::u16string& language_path() const { return m_language_path; }
    void set_language_path(const std::u16string& path) { m_language_path = path; }
    // kShortestPiece in the units of the file last chosen or played.
    int shortest_piece() const { return m_shortest_piece; }
    int start_mark() const { return m_start_mark; }
    int end_mark() const { return m_end_mark; }
    void set_marks(int start, int end) { m_start_mark = start; m_end_mark = end; }
    int position_timer() const { return m_position_timer; }
    int preview_timer() const { return m_preview_timer; }
    audio::PlayChain* current_chain() const { return m_chain.get(); }
    audio::PlayerPCM& player() { return *m_player; }
    // What the last second start handed over.
    const std::u16string& handed_over_command_line() const { return m_handed_over; }

private:
    void select_command();
    void seek_to(int target);
    void unlink_chain();
    std::u16string selected_path();

    skinner::ControlMenuMain m_menu_main;
    PanelFile m_panel_file;
    PanelStart m_panel_start;
    PanelFinish m_panel_finish;
    PanelSave m_panel_save;
    skinner::ControlProgress m_slider;
    // Runs while a chain exists (0 while none does).
    int m_position_timer { 0 };
    int m_preview_timer { 0 };
    std::u16string m_language_path;
    int m_start_mark { -1 };
    int m_end_mark { 0 };
    int m_shortest_piece { 0 };
    std::unique_ptr<audio::PlayChain> m_chain;
    // How the current chain's positions count; taken when it starts to play.
    std::optional<ReaderUnits> m_units;
    // Made after the controls and gone before them, so that its thread never outlives the form.
    std::unique_ptr<audio::PlayerPCM> m_player;
    std::u16string m_handed_over;
};
