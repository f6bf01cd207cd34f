/*
 * Takes the user from a chosen audio file to a marked piece and then to a saved or assigned
 * ringtone. Choosing a file clears the start mark, puts the end mark at the file's end and starts
 * a preview a second later. The marking clicks read the heard position from the playing chain, and
 * the position timer ends playback at the end mark. Playing links a chain to the player and
 * stop_playback drops that chain, so a position has to be read before stopping.
 */
#include "ringtone/FormMain.h"

#include "ringtone/FormAbout.h"
#include "ringtone/LanguageFinder.h"
#include "ringtone/MakeRingtone.h"
#include "ringtone/SettingsFile.h"

#include "audio/FileReader.h"
#include "base/FileInfo.h"
#include "base/FileSystem.h"
#include "base/Log.h"
#include "base/TextInserters.h"
#include "base/Paths.h"
#include "base/Registry.h"
#include "skin/MenuItem.h"
#include "skin/PlatformQueries.h"
#include "skin/Properties.h"


#include <algorithm>
#include <cstdint>

using liba::operator<<;

namespace {

// Language paths are kept with this prefix unexpanded, and build_menu compares them as plain
// strings to find the entry to check.
constexpr char16_t kAppFolderPrefix[] = u"%app_path%/";
constexpr char16_t kLanguageCommand[] = u"Language_";
// Has to match the length of kLanguageCommand (eight letters and the underscore), since on_command
// cuts the language path off at this index.
constexpr size_t kLanguageCommandLength = 9;
constexpr char16_t kProductText[] = u"ZORV Sarvello v1.15";
// Seconds between two looks at the play position.
constexpr double kPositionPeriod = 0.01;

}

FormMain::FormMain(skinner::Properties* properties)
    : skinner::Form(nullptr, properties, u"FormMain", nullptr)
    , m_menu_main(this, u"MenuMain", skinner::Control::NORMAL)
    , m_panel_file(this)
    , m_panel_start(this)
    , m_panel_finish(this)
    , m_panel_save(this)
    , m_slider(this, u"pbPosition", skinner::Control::NORMAL)
    , m_language_path(properties->language_file())
    , m_player(std::make_unique<audio::PlayerPCM>())
{
    show_panel(m_panel_file);
    m_panel_file.files().refresh();
    load_language();
}

FormMain::~FormMain()
{
    // Also resets the play box and the slider, so it runs while the controls and the player still
    // exist.
    stop_playback();
    stop_timer(m_position_timer);
    m_position_timer = 0;
    // The player's thread is stopped and joined before anything it could reach goes.
    m_player.reset();
    m_chain.reset();
}

skinner::ControlPanel* FormMain::visible_panel()
{
    for (skinner::ControlPanel* panel : { static_cast<skinner::ControlPanel*>(&m_panel_file),
                                          static_cast<skinner::ControlPanel*>(&m_panel_start),
                                          static_cast<skinner::ControlPanel*>(&m_panel_finish),
                                          static_cast<skinner::ControlPanel*>(&m_panel_save) })
        if (panel->is_visible())
            return panel;
    return nullptr;
}

// Panels are told apart by address, so exactly the one passed in ends up visible; a panel that is
// not one of these four would hide them all.
void FormMain::show_panel(skinner::ControlPanel& panel)
{
    m_panel_file.set_visible(&panel == &m_panel_file);
    m_panel_start.set_visible(&panel == &m_panel_start);
    m_panel_finish.set_visible(&panel == &m_panel_finish);
    m_panel_save.set_visible(&panel == &m_panel_save);
}

bool FormMain::has_valid_piece() const
{
    // A start mark of -1 means none was set. The comparison is strict: with a shortest piece of
    // 100, marks 200 and 300 are refused and 200 and 301 pass. The 64-bit subtraction cannot
    // overflow.
    return m_start_mark >= 0 && int64_t(m_end_mark) - m_start_mark > m_shortest_piece;
}

void FormMain::bring_to_front(const std::u16string& command_line)
{
    m_handed_over = command_line;
    skinner::Form::bring_to_front(command_line);
}

// Start-up's share of the form: the language and the dialogs skin.

void FormMain::load_language()
{
    if (properties()->load_language(m_language_path))
        return;
    // The fallback replaces the chosen path too, so a later save_settings stores the default and
    // not the file that failed to load.
    m_language_path = kDefaultLanguage;
    properties()->load_language(m_language_path);
}

void FormMain::load_dialogs_skin(skinner::Properties& dialogs)
{
    dialogs.load(kDialogsSkin, m_language_path, skinner::get_screen_size());
}

// Commands.

std::u16string FormMain::selected_path()
{
    return m_panel_file.files().selected_path();
}

void FormMain::select_command()
{
    // A copy: opening a folder rebuilds the list.
    ControlFiles::Item item = m_panel_file.files().selected_item();
    if (item.type != ControlFiles::Item::AUDIO_FILE) {
        open_folder(item.path);
        return;
    }
    // With no start mark, a preview that plays to its end returns to the file panel instead of
    // offering a piece to save.
    m_start_mark = -1;
    std::unique_ptr<audio::PlayChain> chain = audio::PlayChain::create(item.path);
    if (!chain)
        return;
    // The whole length stands as the end until Finish is pressed. If a start was marked and
    // playback simply runs out, the piece reaches to the end of the file.
    m_end_mark = chain->get_reader()->get_length();
    m_shortest_piece = ReaderUnits(*chain).of_seconds(kShortestPiece);
    show_panel(m_panel_start);
    // A preview already waiting would otherwise go on firing.
    stop_timer(m_preview_timer);
    // Works as a one-shot delay: on its first tick on_timer calls play_file, which stops it.
    m_preview_timer = start_timer(1.0);
}

void FormMain::on_command(const std::u16string& command)
{
    if (command == u"Select") {
        select_command();
    } else if (command == u"Cancel") {
        // This also cancels a preview that is still waiting, which would otherwise begin to play
        // behind the file panel.
        stop_playback();
        show_panel(m_panel_file);
    } else if (command == u"Start") {
        m_panel_start.button().click();
    } else if (command == u"Finish") {
        m_panel_finish.button().click();
    } else if (command == u"Assign") {
        std::u16string path = make_ringtone(true);
        if (!path.empty() && assign_ringtone(path))
            close();
        else
            show_panel(m_panel_save);
    } else if (command == u"PickUp") {
        if (!m_panel_file.files().is_at_root())
            open_folder(m_panel_file.files().item_at(0).path);
    } else if (command == u"PickFolder") {
        open_folder(selected_path());
    } else if (command == u"Help") {
        std::u16string link = properties()->translate(u"Help_link");
        // A language file without the key gives the key back: there is no help to open.
        if (link == u"Help_link")
            return;
        if (!is_safe_help_link(link)) {
            os::get_log() << u"Help link refused: " << link << u"\n";
            return;
        }
        os::execute_file(kAppFolderPrefix + link, u"");
    } else if (command == u"About") {
        // Declared before the form that is given a pointer to it, so that it outlives that form.
        skinner::Properties dialogs;
        load_dialogs_skin(dialogs);
        auto about = std::make_unique<dialogs::FormAbout>(this, &dialogs, u"About", kProductText);
        about->do_modal();
        about.reset();
    } else if (command == u"Exit") {
        close();
    } else if (command.compare(0, kLanguageCommandLength, kLanguageCommand) == 0) {
        // For "Language_%app_path%/English.lng" the part from index 9 is "%app_path%/English.lng",
        // the form in which the settings keep it.
        m_language_path = command.substr(kLanguageCommandLength);
        load_language();
        // Saved after loading, so what is written is the language really in use, including a
        // fallback to the default.
        save_settings();
    } else if (command == u"#ScreenResolution#") {
        // Loads the same skin file again, now for the current screen size.
        properties()->load_skin(properties()->skin_file(), skinner::get_screen_size());
    }
}

void FormMain::on_click(skinner::Control* sender, const skinner::MouseEvent&)
{
    if (!sender)
        return;
    const std::u16string& id = sender->id();
    if (id == u"btnStart") {
        m_start_mark = get_play_position();
        show_panel(m_panel_finish);
    } else if (id == u"btnFinish") {
        // Read before stop_playback below, which drops the chain; without a chain
        // get_play_position answers 0.
        m_end_mark = get_play_position();
        show_panel(has_valid_piece() ? static_cast<skinner::ControlPanel&>(m_panel_save) : m_panel_file);
        stop_playback();
    } else if (id == u"chkPlay") {
        if (m_panel_save.play().is_checked()) {
            if (!play_file(selected_path(), m_start_mark))
                stop_playback();
        } else {
            stop_playback();
        }
    } else if (id == u"btnReedit") {
        // Runs the selection again, which clears the marks and starts a new preview of the same
        // file.
        on_command(u"Select");
    } else if (id == u"btnSave") {
        make_ringtone(false);
        show_panel(m_panel_save);
    } else if (id == u"btnAssign") {
        on_command(u"Assign");
    } else if (id == u"btnExit") {
        on_command(u"Exit");
    }
}

bool FormMain::is_safe_help_link(const std::u16string& link)
{
    // Relative, inside the program folder: every part a plain file name, none
    // empty (no leading or doubled separator), no "..", no drive or stream colon.
    size_t begin = 0;
    // Checks one part per turn. "help/index.html" gives "help", then "index.html", and ends there.
    // "help/" gives "help" and then an empty part, because begin may equal the size, where substr
    // is still valid.
    for (;;) {
        size_t end = begin;
        while (end < link.size() && !os::is_separator(link[end]))
            ++end;
        if (!os::is_plain_file_name(link.substr(begin, end - begin)))
            return false;
        if (end == link.size())
            return true;
        begin = end + 1;
    }
}

void FormMain::build_menu(skinner::MenuItem& item)
{
    if (item.command != u"Menu")
        return;
    skinner::Properties& skin = *properties();
    LanguageFinder finder;
    os::find_files(finder, os::expand_path(u"%app_path%"), u"*.lng", u"*", false);
    if (!finder.paths.empty()) {
        skinner::MenuItem languages(u"Language", skin.translate(u"Menu_Language"));
        for (const std::u16string& path : finder.paths) {
            // Built just as the settings store it, so the comparison below marks the current
            // language and the command carries a path that load_language can take.
            std::u16string stored = kAppFolderPrefix + os::get_file_name(path);
            skinner::MenuItem entry(kLanguageCommand + stored, os::get_file_title(path));
            entry.checked = stored == m_language_path;
            languages.add(entry);
        }
        item.add(languages);
    }
    item.add_separator();
    item.add(skinner::MenuItem(u"Help", skin.translate(u"Menu_Help")));
    item.add(skinner::MenuItem(u"About", skin.translate(u"Menu_About")));
    item.add(skinner::MenuItem(u"Exit", skin.translate(u"Menu_Exit")));
}

// Playback.

bool FormMain::play_file(const std::u16string& path, int start)
{
    // Any start of playback uses up the pending preview, so its timer cannot restart the file from
    // the beginning.
    stop_timer(m_preview_timer);
    m_preview_timer = 0;
    std::unique_ptr<audio::PlayChain> chain = audio::PlayChain::create(path);
    if (!chain) {
        stop_playback();
        return false;
    }
    // The player is stopped and the old chain unlinked before the new chain takes its place, so
    // the player is not left connected to a destroyed provider.
    m_player->stop();
    unlink_chain();
    m_chain = std::move(chain);
    // The position is followed while a chain exists; at rest the timer does not wake the program.
    if (!m_position_timer)
        m_position_timer = start_timer(kPositionPeriod);
    m_units.emplace(*m_chain);
    m_shortest_piece = m_units->of_seconds(kShortestPiece);
    m_chain->get_pcm_provider()->connect(m_player.get());
    // A start of 0 or the unset mark -1 needs no seek and plays from the beginning.
    if (start > 0)
        m_chain->get_reader()->seek(start);
    if (!m_player->play()) {
        stop_playback();
        return false;
    }
    m_panel_save.play().set_checked(true);
    m_slider.set_value(0.0);
    return true;
}

// Disconnects the player before destroying the chain. The units go with it, as they describe only
// that chain's positions.
void FormMain::unlink_chain()
{
    if (!m_chain)
        return;
    // Under the player's lock: once this returns the player thread no longer reaches the chain.
    m_chain->get_pcm_provider()->connect(nullptr);
    m_chain.reset();
    m_units.reset();
}

// Brings playback to rest from any state: both timer ids become 0, the chain is gone, the play box
// is cleared and the slider is back at 0. It may be called when nothing plays, and play_file uses
// it to clean up after a failure.
void FormMain::stop_playback()
{
    stop_timer(m_preview_timer);
    m_preview_timer = 0;
    if (m_player)
        m_player->stop();
    unlink_chain();
    stop_timer(m_position_timer);
    m_position_timer = 0;
    m_panel_save.play().set_checked(false);
    m_slider.set_value(0.0);
}

// The reader runs ahead of the ear, so the backlog is taken off: a reader at 50000 with 4000 units
// unheard gives 46000. Just after a start the backlog can exceed the position, and the result is
// held at 0.
int FormMain::get_play_position()
{
    if (!m_chain || !m_units)
        return 0;
    // What the chain's decoder and the player hold unheard, in the reader's units.
    const int64_t unheard = int64_t(m_player->get_pending_samples()) + m_chain->get_pending_frames();
    const int64_t backlog = m_units->of_frames(unheard);
    const int64_t position = int64_t(m_chain->get_reader()->get_position()) - backlog;
    return position > 0 ? int(position) : 0;
}

void FormMain::on_timer(int timer_id)
{
    if (timer_id == m_position_timer && m_chain) {
        audio::FileReader* reader = m_chain->get_reader();
        int position = get_play_position();
        // Playback ends when the player stops or the end mark is reached, so playing a marked
        // piece from the save panel stops at its end.
        if (!m_player->is_stopped() && position < m_end_mark) {
            m_slider.set_value_in_range(0.0, double(reader->get_length()), double(position));
        } else {
            show_panel(has_valid_piece() ? static_cast<skinner::ControlPanel&>(m_panel_save) : m_panel_file);
            stop_playback();
        }
    } else if (timer_id != 0 && timer_id == m_preview_timer) {
        // The preview plays whatever is selected now; if it cannot be played, the user returns to
        // the list.
        if (!play_file(selected_path(), 0))
            show_panel(m_panel_file);
    }
    skinner::Form::on_timer(timer_id);
}

void FormMain::seek_to(int target)
{
    if (m_chain)
        m_chain->get_reader()->seek(target);
}

void FormMain::on_track(skinner::Control* sender, double ratio)
{
    if (sender != &m_slider || !m_chain)
        return;
    int target = int(double(m_chain->get_reader()->get_length()) * ratio);
    // A drag cannot go before the start mark: with length 1000 and mark 400, a ratio of 0.25 gives
    // 250 and seeks to 400. An unset mark of -1 changes nothing.
    seek_to(std::max(target, m_start_mark));
}

bool FormMain::on_key(skinner::KeyCode key)
{
    // The base version is named explicitly, because this form's own on_key_down calls on_key and
    // would recurse without end.
    if (skinner::Form::on_key_down(key))
        return true;
    switch (key) {
    case skinner::KEY_LEFT:
    case skinner::KEY_RIGHT: {
        if (!m_chain)
            return true;
        int length = m_chain->get_reader()->get_length();
        // One press moves a twentieth of the file. With length 2000 the step is 100: right from
        // 1950 stops at 2000, and left from 50 stops at 0 or at the start mark if that is later.
        int step = length / 20;
        int position = get_play_position();
        if (key == skinner::KEY_RIGHT)
            seek_to(std::min(position + step, length));
        else
            seek_to(std::max({ position - step, m_start_mark, 0 }));
        return true;
    }
    case skinner::KEY_ESCAPE: on_command(u"Cancel"); return true;
    default: return false;
    }
}

// Saving and assigning.

std::u16string FormMain::make_ringtone(bool assign)
{
    // Releases the playing chain before the source file is handed on for conversion. The marks are
    // untouched by this.
    stop_playback();
    std::u16string source = selected_path();
    return make_ringtone_file(*this, *properties(), source, m_start_mark, m_end_mark, assign);
}

bool FormMain::assign_ringtone(const std::u16string& path)
{
    if (os::write_registry_string(kRingToneKey, u"Sound", path))
        return true;
    os::get_log() << u"The ring tone setting was refused: " << path << u"\n";
    message_box(this, properties()->translate(u"Warning"), properties()->translate(u"Can't_assign_ringtone"));
    return false;
}

// The folder list and its title.

std::u16string FormMain::folder_title(const std::u16string& folder)
{
    skinner::ControlFrame& frame = m_panel_file.folder_title();
    skinner::Point border_min = frame.get_point(u"BorderMin", skinner::Point());
    // Without a BorderMax in the skin, the right margin equals the left one.
    skinner::Point border_max = frame.get_point(u"BorderMax", border_min);
    int available = frame.size().x - border_min.x - border_max.x;
    skinner::Font font = frame.get_font(u"Normal", skinner::Font());
    if (font.text_extent(folder).x < available)
        return folder;
    // Cuts from the front so that the innermost folder names stay readable. The dots are measured
    // with the rest, and if nothing fits the title is just "...".
    std::u16string rest = folder;
    do
        rest.erase(0, 1);
    while (!rest.empty() && font.text_extent(u"..." + rest).x >= available);
    return u"..." + rest;
}

void FormMain::open_folder(const std::u16string& path)
{
    ControlFiles& files = m_panel_file.files();
    std::u16string old_folder = os::remove_trailing_separator(files.current_folder());
    files.set_folder(os::remove_trailing_separator(path));
    // After going up, the folder just left is selected: from "/Music/Rock" to "/Music" the
    // selection is "/Music/Rock". Its path therefore has to be taken before set_folder.
    files.select_path(old_folder);
    std::u16string title = files.is_at_root() ? properties()->translate(u"My_device") : folder_title(files.current_folder());
    m_panel_file.folder_title().set_text(title);
}

// The settings file.

void FormMain::load_settings()
{
    SettingsFile settings { kDefaultLanguage, {}, {} };
    settings.read(kSettingsFile);
    m_language_path = settings.language;
    // The language comes before the folder, because at the root open_folder sets a translated
    // title.
    load_language();
    open_folder(settings.current_folder);
    // Comes after open_folder, which makes a selection of its own and would override this one.
    m_panel_file.files().select_path(settings.selected_path);
}

void FormMain::save_settings()
{
    ControlFiles& files = m_panel_file.files();
    SettingsFile settings { m_language_path, files.current_folder(), files.selected_path() };
    if (!settings.write(kSettingsFile))
        os::get_log() << u"Settings were not saved\n";
}
