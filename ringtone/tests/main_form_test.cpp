// The main form's commands and clicks, its panels, its menu, the help link
// and the ring-tone setting.
#include "ringtone/tests/AppTestSupport.h"
#include "ringtone/tests/ModalSteps.h"

#include "ringtone/FormConverting.h"
#include "ringtone/FormReport.h"
#include "ringtone/FormSave.h"
#include "ringtone/tests/RingtoneTestSupport.h"

#include "audio/FileReader.h"
#include "base/Paths.h"
#include "base/Registry.h"
#include "platform/core/files.h"
#include "platform/core/registry.h"
#include "platform/core/wtext.h"
#include "platform/host/DeviceProfile.h"
#include "platform/shell/launch.h"
#include "platform/testkit/DeviceState.h"
#include "platform/testkit/MessageBoxScript.h"
#include "platform/testkit/ui.h"
#include "platform/user/MessageBox.h"
#include "platform/user/windows.h"
#include "skin/ControlButtonBase.h"
#include "skin/MenuItem.h"
#include "platform/testkit/TestClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

namespace {

namespace fs = std::filesystem;
using rtest::MainFormTest;

// Drives the main form by command, key and click, then reads back the panel shown, the playback
// chain, the marks and the stored settings. Playback tests hold the clock, so a position moves
// only when a test seeks the reader; play_held therefore has to run before hear_at. Tests that
// open a modal form register their steps or answers first, because the command does not return
// until that form has closed. Two fixtures build on this one: one runs a table of help links, the
// other adds songs and folders for the file list.
class MainForm : public MainFormTest {
protected:
    // Plays the song with the clock held: nothing is heard, the player holds its buffers.
    void play_held(const std::string& song)
    {
        // A fatal assertion in this helper returns from the helper alone; the calling test carries
        // on with its next line.
        ASSERT_TRUE(m_form->play_file(rtest::put_song(song), 0));
        audio::FileReader& reader = *m_form->current_chain()->get_reader();
        // Waits for a full backlog: 6 * 8820 = 52920 samples, which at the song's 44100 a second
        // is 1.2 s of sound.
        ASSERT_TRUE(rtest::eventually([&] { return m_form->player().get_pending_samples() >= 6 * 8820; }));
        ASSERT_TRUE(testkit::wait_until_waiting());
        // Playback began at 0 and nothing has been heard, so the reader's whole position is its
        // lead over the ear. That is 211680 bytes for 52920 samples of 4 bytes.
        m_unheard_bytes = reader.get_position();
        ASSERT_EQ(m_form->get_play_position(), 0);
    }
    // The position now heard becomes exactly position (a WAV of 4-byte frames).
    void hear_at(int position) { m_form->current_chain()->get_reader()->seek(m_unheard_bytes + position); }

    // Replaces the skin's texts by the given lines, each a key, a space and the text. Keys not
    // written here have no text afterwards.
    void use_language_text(const std::string& text)
    {
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before load_language reads it.
        std::ofstream(platform::host_path(rtest::program_folder() + u"\\Test.lng")) << text;
        ASSERT_TRUE(m_skin->load_language(u"%app_path%/Test.lng"));
    }

    // Presses a button of a panel as the user would.
    static bool click(skinner::ControlPanel& panel, const std::u16string& id)
    {
        // A missing control and a control that is no button both end as null here, and click then
        // returns false instead of failing inside the cast.
        auto* button = dynamic_cast<skinner::ControlButtonBase*>(panel.inner_container()->find_control(id));
        return button && button->click();
    }

    // The reader's lead in bytes, set by play_held. The form takes the same backlog off the
    // reader's position, so with a lead of 211680, hear_at(17640) seeks to 229320 and 17640 counts
    // as heard.
    int m_unheard_bytes { 0 };
};

TEST_F(MainForm, StartsOnTheFilePanelWithoutTimersAndNoPiece)
{
    EXPECT_EQ(m_form->visible_panel(), &m_form->panel_file());
    EXPECT_EQ(m_form->position_timer(), 0) << "the position timer rests while nothing plays";
    EXPECT_EQ(m_form->preview_timer(), 0);
    // -1 stands for no start mark; 0 could not, since a piece may begin at the first byte.
    EXPECT_EQ(m_form->start_mark(), -1);
    EXPECT_EQ(m_form->end_mark(), 0);
    EXPECT_FALSE(m_form->has_valid_piece());
    EXPECT_EQ(m_form->language_path(), u"%app_path%/English.lng");
}

TEST_F(MainForm, CancelStopsAndGoesBackToTheFiles)
{
    // A running chain and a panel other than the file panel give Cancel something to undo, so each
    // check after it can fail.
    play_held("Tone.wav");
    m_form->show_panel(m_form->panel_finish());
    EXPECT_TRUE(m_form->panel_save().play().is_checked()) << "playback ticks the box";
    m_form->on_command(u"Cancel");
    EXPECT_EQ(m_form->current_chain(), nullptr);
    EXPECT_EQ(m_form->visible_panel(), &m_form->panel_file());
    EXPECT_FALSE(m_form->panel_save().play().is_checked());
}

TEST_F(MainForm, EscapeIsCancel)
{
    play_held("Tone.wav");
    m_form->show_panel(m_form->panel_start());
    // True means the form took the key itself.
    EXPECT_TRUE(m_form->on_key(skinner::KEY_ESCAPE));
    EXPECT_EQ(m_form->current_chain(), nullptr);
    EXPECT_EQ(m_form->visible_panel(), &m_form->panel_file());
}

// Start and Finish press their buttons; a piece of a tenth of a second or less (17640
// bytes of this WAV) is no piece.
TEST_F(MainForm, StartThenFinishMarksThePiece)
{
    struct Case {
        int start, end;
        bool saved;
    };
    // The piece must be longer than 17640 bytes, not equal to it: 0..17640 is refused and
    // 0..17644, one 4-byte frame more, is saved. The pair from 40000 shows that the difference
    // counts and not the end mark; 8000..4000 has a negative length.
    for (Case c : { Case { 0, 17640, false }, Case { 0, 17644, true }, Case { 40000, 57640, false },
                    Case { 40000, 57644, true }, Case { 8000, 4000, false } }) {
        // Finish dropped the chain of the round before, so each round plays anew and measures the
        // reader's lead again.
        play_held("Tone.wav");
        // A tenth of the 176400 bytes that make one second of this WAV.
        EXPECT_EQ(m_form->shortest_piece(), 17640);
        m_form->show_panel(m_form->panel_start());
        hear_at(c.start);
        m_form->on_command(u"Start");
        EXPECT_EQ(m_form->start_mark(), c.start);
        EXPECT_EQ(m_form->visible_panel(), &m_form->panel_finish());
        EXPECT_NE(m_form->current_chain(), nullptr) << "playback goes on";
        hear_at(c.end);
        m_form->on_command(u"Finish");
        // The end mark is set even when the piece turns out too short; only the panel that follows
        // differs.
        EXPECT_EQ(m_form->end_mark(), c.end);
        // The cast gives the conditional one operand of the base type, to which the other panel's
        // pointer then converts.
        EXPECT_EQ(m_form->visible_panel(), c.saved ? static_cast<skinner::ControlPanel*>(&m_form->panel_save())
                                                   : &m_form->panel_file())
            << c.start << ".." << c.end;
        EXPECT_EQ(m_form->current_chain(), nullptr) << "Finish stops playback";
    }
}

TEST_F(MainForm, UnknownCommandsAndClicksDoNothing)
{
    // Near misses of real commands: one letter more than Select, nothing at all, and one letter
    // short of Language. A match by prefix alone would let the first one through.
    m_form->on_command(u"Selects");
    m_form->on_command(u"");
    m_form->on_command(u"Languag");
    m_form->on_click(&m_form->slider(), skinner::MouseEvent {});
    // A click may come without a sender, and the form has to bear the null.
    m_form->on_click(nullptr, skinner::MouseEvent {});
    EXPECT_EQ(m_form->visible_panel(), &m_form->panel_file());
    EXPECT_EQ(m_form->language_path(), u"%app_path%/English.lng");
}

TEST_F(MainForm, ExitAndTheExitButtonEndTheModalRun)
{
    for (bool by_button : { false, true }) {
        rtest::ModalSteps steps;
        bool closed_by_step = false;
        // Runs inside do_modal, once the form is up; registered beforehand because do_modal blocks
        // until the form closes.
        steps.on<FormMain>([&](FormMain&) {
            if (by_button) {
                m_form->show_panel(m_form->panel_save());
                EXPECT_TRUE(click(m_form->panel_save(), u"btnExit"));
            } else {
                m_form->on_command(u"Exit");
            }
            closed_by_step = true;
        });
        m_form->do_modal();
        // Without this check, a modal run that ended by itself would pass as closed by the
        // command.
        EXPECT_TRUE(closed_by_step);
        EXPECT_FALSE(IsWindowVisible(m_form->hwnd()));
        // The closed form is replaced for the next round. The new form is built before the old one
        // is destroyed, so for a moment both use the same skin.
        m_form = std::make_unique<FormMain>(m_skin.get());
    }
}

// Assign without a chosen file makes nothing: back to the save panel, the program goes on.
// Nothing selected: the name form comes, the conversion has nothing to read, the report
// says so, and the save panel stays.
TEST_F(MainForm, AnAssignThatMadeNothingStaysOnTheSavePanel)
{
    m_form->show_panel(m_form->panel_save());
    // The case rests on an empty selection; with a song selected the conversion would have
    // something to read.
    ASSERT_EQ(m_form->panel_file().files().selected_path(), u"");
    rtest::ModalSteps steps;
    std::u16string report;
    steps.on<FormSave>([](FormSave& form) { rtest::ModalSteps::click(form, u"btnOk"); });
    // The conversion runs beside the form, so the step first waits for it to stop and only then
    // moves the held clock on.
    steps.on<FormConverting>([](FormConverting& form) {
        ASSERT_TRUE(rtest::eventually([&] { return !form.is_running(); }));
        testkit::advance(100);
    });
    steps.on<FormReport>([&](FormReport& form) {
        report = form.message();
        rtest::ModalSteps::click(form, u"btnOk");
    });
    m_form->on_command(u"Assign");
    // Also fails when the report never came, since the text would still be empty.
    EXPECT_EQ(report, m_skin->translate(u"Can't_make_ringtone"));
    EXPECT_EQ(m_form->visible_panel(), &m_form->panel_save());
    EXPECT_TRUE(IsWindow(m_form->hwnd()));
}

TEST_F(MainForm, TheRingToneSettingIsWrittenAndARefusalIsReported)
{
    // The mixed separators are those of a proposed ringtone name, which joins folder and file with
    // a slash. The setting must hold the path exactly as given.
    const std::u16string path = u"\\Windows\\Rings/Song_001.mp3";
    EXPECT_TRUE(m_form->assign_ringtone(path));
    std::u16string stored;
    EXPECT_TRUE(os::read_registry_string(FormMain::kRingToneKey, u"Sound", stored));
    EXPECT_EQ(stored, path);

    // A registry that cannot be read or written: the user is told, nothing is closed.
    {
        std::ofstream(platform::host_path(u"\\Windows\\registry.dat")) << "this is no registry\n";
        // The file was spoilt directly on the host, so the registry has to be read again before
        // the damage takes effect.
        platform::reload_registry();
        testkit::MessageBoxScript boxes;
        const std::u16string text = m_skin->translate(u"Can't_assign_ringtone");
        // A key without a text comes back as itself, and the box below would then be matched
        // against the bare key.
        EXPECT_NE(text, u"Can't_assign_ringtone") << "the language files carry the text";
        // The answer must be waiting before assign_ringtone opens the box, which blocks until it
        // is answered.
        boxes.answer(IDOK, text);
        EXPECT_FALSE(m_form->assign_ringtone(u"\\Windows\\Rings/Song_002.mp3"));
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].caption, m_skin->translate(u"Warning"));
    }
    // Puts a usable registry back in place of the spoilt one.
    testkit::reset_registry();
}

// One language file and what the Help command may open with it.
struct HelpCase {
    const char* language_text;
    // The document asked for; null when nothing may be opened.
    const char16_t* opened;
};

class HelpLink : public MainForm, public ::testing::WithParamInterface<HelpCase> { };

TEST_P(HelpLink, OpensOnlyADocumentOfTheProgramFolder)
{
    platform::set_launching(false);
    // The requests are counted below, so those left from earlier have to go first.
    platform::clear_launch_requests();
    use_language_text(GetParam().language_text);
    m_form->on_command(u"Help");
    std::vector<platform::LaunchRequest> requests = platform::launch_requests();
    if (!GetParam().opened) {
        // The streamed text is evaluated only when the expectation fails, that is when the list is
        // not empty, so index 0 exists there.
        EXPECT_TRUE(requests.empty()) << platform::to_host_utf8(requests[0].file);
        return;
    }
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].file, GetParam().opened);
    EXPECT_EQ(requests[0].parameters, u"");
    EXPECT_EQ(requests[0].verb, u"open");
}

// The first three links open, with slashes turned into backslashes behind the program folder; two
// dots inside a name, as in Help..htm, are harmless. The other ten open nothing: no link text, a
// text equal to its own key, a step up by "..", a rooted path, an empty part, a folder without a
// file, a drive letter, and a part made of dots and a space.
INSTANTIATE_TEST_SUITE_P(
    Links, HelpLink,
    ::testing::Values(HelpCase { "Help_link Help_English.htm\n", u"\\Program Files\\Sarvello\\Help_English.htm" },
                      HelpCase { "Help_link help/Hilfe & mehr.htm\n", u"\\Program Files\\Sarvello\\help\\Hilfe & mehr.htm" },
                      HelpCase { "Help_link Help..htm\n", u"\\Program Files\\Sarvello\\Help..htm" },
                      HelpCase { "Menu_Help Help\n", nullptr },
                      HelpCase { "Help_link Help_link\n", nullptr },
                      HelpCase { "Help_link ../../Windows/cmd.exe\n", nullptr },
                      HelpCase { "Help_link help/../../x.htm\n", nullptr },
                      HelpCase { "Help_link \\Windows\\x.htm\n", nullptr },
                      HelpCase { "Help_link /x.htm\n", nullptr },
                      HelpCase { "Help_link help//x.htm\n", nullptr },
                      HelpCase { "Help_link help/\n", nullptr },
                      HelpCase { "Help_link C:x.htm\n", nullptr },
                      HelpCase { "Help_link . ./x.htm\n", nullptr }));

// The file panel's menu: languages (the current one ticked), a separator, then Help, About and Exit.
TEST_F(MainForm, TheMenuListsTheLanguagesThenHelpAboutAndExit)
{
    skinner::MenuItem menu(u"Menu", u"");
    m_form->build_menu(menu);
    // One entry for all languages together, plus Help, About and Exit.
    ASSERT_EQ(menu.sub_items.count(), 4);
    const skinner::MenuItem& languages = menu.sub_items[0];
    EXPECT_EQ(languages.command, u"Language");
    EXPECT_EQ(languages.text, m_skin->translate(u"Menu_Language"));
    EXPECT_NE(languages.text, u"Menu_Language");
    EXPECT_TRUE(languages.separator_after);
    // Keyed by command, so the order in which the language files are found does not matter.
    std::map<std::u16string, std::pair<std::u16string, bool>> entries;
    for (int i = 0; i < languages.sub_items.count(); ++i)
        entries[languages.sub_items[i].command] = { languages.sub_items[i].text, languages.sub_items[i].checked };
    using Entry = std::pair<std::u16string, bool>;
    // The command carries the path of the file to load behind the prefix Language_; sending it
    // back to the form chooses that language.
    EXPECT_EQ(entries, (std::map<std::u16string, Entry> { { u"Language_%app_path%/English.lng", { u"English", true } },
                                                          { u"Language_%app_path%/Deutsch.lng", { u"Deutsch", false } } }));
    struct Expected {
        const char16_t* command;
        const char16_t* key;
    };
    // Entry 0 is the language entry checked above.
    int i = 1;
    for (Expected e : { Expected { u"Help", u"Menu_Help" }, Expected { u"About", u"Menu_About" },
                        Expected { u"Exit", u"Menu_Exit" } }) {
        EXPECT_EQ(menu.sub_items[i].command, e.command);
        EXPECT_EQ(menu.sub_items[i].text, m_skin->translate(e.key));
        EXPECT_FALSE(menu.sub_items[i].separator_after);
        ++i;
    }

    skinner::MenuItem other(u"Language", u"");
    m_form->build_menu(other);
    EXPECT_EQ(other.sub_items.count(), 0) << "only the Menu soft key is filled";
}

TEST_F(MainForm, WithoutLanguageFilesTheMenuHasNoLanguageEntry)
{
    // Only the files go; the skin keeps the texts it has already loaded.
    for (const auto& entry : fs::directory_iterator(platform::host_path(rtest::program_folder())))
        if (entry.path().extension() == ".lng")
            fs::remove(entry.path());
    skinner::MenuItem menu(u"Menu", u"");
    m_form->build_menu(menu);
    ASSERT_EQ(menu.sub_items.count(), 3);
    EXPECT_EQ(menu.sub_items[0].command, u"Help");
    EXPECT_FALSE(menu.sub_items[0].separator_after) << "no separator in front of nothing";
}

TEST_F(MainForm, ChoosingALanguageLoadsItAndAnUnreadableOneFallsBack)
{
    m_form->on_command(u"Language_%app_path%/Deutsch.lng");
    EXPECT_EQ(m_form->language_path(), u"%app_path%/Deutsch.lng");
    EXPECT_EQ(m_skin->language_file(), u"%app_path%/Deutsch.lng");
    // The fallback is English, not the German file that was in use until now.
    m_form->on_command(u"Language_%app_path%/Gone.lng");
    EXPECT_EQ(m_form->language_path(), u"%app_path%/English.lng");
    EXPECT_EQ(m_skin->language_file(), u"%app_path%/English.lng");
    // Read from the settings file itself: the fallback is what gets stored, not the name that
    // failed.
    EXPECT_EQ(rtest::xpath(rtest::settings_host_path(), "string(/Settings/General/@Language)"), "%app_path%/English.lng");
}

}

namespace {

// The commands of the file list: folders opened and left, a song chosen.
class FileCommands : public MainForm {
protected:
    // Lays out the Music folder before a test opens it: two playable songs, a file that is an mp3
    // by name only, and a subfolder.
    void SetUp() override
    {
        MainForm::SetUp();
        rtest::put_song("Tone.wav", u"\\Storage Card\\Music");
        rtest::put_song("Tone.mp3", u"\\Storage Card\\Music");
        // An output stream creates no folders, so Music has to exist by this line.
        std::ofstream(platform::host_path(u"\\Storage Card\\Music\\broken.mp3")) << "no sound in here";
        fs::create_directories(platform::host_path(u"\\Storage Card\\Music\\Live"));
    }
    ControlFiles& files() { return m_form->panel_file().files(); }
    std::u16string title() { return m_form->panel_file().folder_title().text(); }
};

TEST_F(FileCommands, FoldersAreOpenedAndLeftByCommand)
{
    m_form->open_folder(u"/");
    EXPECT_TRUE(files().is_at_root());
    EXPECT_EQ(title(), m_skin->translate(u"My_device"));
    m_form->on_command(u"PickUp");
    EXPECT_TRUE(files().is_at_root()) << "nothing above the root";

    // The pick commands act on the selected entry, so each is preceded by a selection.
    files().select_path(u"\\Storage Card");
    m_form->on_command(u"PickFolder");
    // normalize_path lowers the case, hence the lower-case names expected here and below.
    EXPECT_EQ(os::normalize_path(files().current_folder()), u"\\storage card");
    files().select_path(u"\\Storage Card\\Music");
    m_form->on_command(u"Select");
    EXPECT_EQ(os::normalize_path(files().current_folder()), u"\\storage card\\music") << "Select on a folder opens it";
    EXPECT_EQ(m_form->preview_timer(), 0);
    EXPECT_EQ(m_form->visible_panel(), &m_form->panel_file());

    m_form->on_command(u"PickUp");
    EXPECT_EQ(os::normalize_path(files().current_folder()), u"\\storage card");
    EXPECT_EQ(os::normalize_path(files().selected_path()), u"\\storage card\\music") << "the folder just left";
    // Below the root, the first entry leads to the parent folder; from Storage Card that is the
    // root.
    files().select_path(files().item_at(0).path);
    m_form->on_command(u"Select");
    EXPECT_TRUE(files().is_at_root()) << "Select on the parent entry";
}

TEST_F(FileCommands, SelectOnASongShowsTheStartPanelAndPreviewsItASecondLater)
{
    m_form->open_folder(u"\\Storage Card\\Music");
    files().select_path(u"\\Storage Card\\Music\\Tone.wav");
    m_form->on_command(u"Select");
    EXPECT_EQ(m_form->visible_panel(), &m_form->panel_start());
    EXPECT_EQ(m_form->start_mark(), -1);
    // Three seconds of 176400 bytes, 529200 in all.
    EXPECT_EQ(m_form->end_mark(), 3 * 176400) << "the whole song, in bytes";
    EXPECT_NE(m_form->preview_timer(), 0);
    EXPECT_EQ(m_form->current_chain(), nullptr) << "the chain that measured it never plays";

    // 990 ms is just short of the second and 20 more make 1010, so the preview is pinned between
    // the two.
    testkit::advance(990);
    EXPECT_EQ(m_form->current_chain(), nullptr);
    testkit::advance(20);
    ASSERT_NE(m_form->current_chain(), nullptr) << "the preview starts";
    EXPECT_EQ(m_form->preview_timer(), 0) << "once";
    EXPECT_TRUE(m_form->panel_save().play().is_checked());

    // Choosing again while the first preview waits: one preview, not two.
    m_form->on_command(u"Cancel");
    // No new selection is needed: the list keeps its song through Cancel.
    m_form->on_command(u"Select");
    m_form->on_command(u"Select");
    testkit::advance(1010);
    audio::PlayChain* chain = m_form->current_chain();
    ASSERT_NE(chain, nullptr);
    // At most about two of the song's three seconds have played by now, so the chain has not ended
    // by itself, and a different one could only come from another preview.
    testkit::advance(1010);
    EXPECT_EQ(m_form->current_chain(), chain) << "no second preview restarted it";
}

TEST_F(FileCommands, ASongNoReaderTakesLeavesTheFilePanel)
{
    m_form->open_folder(u"\\Storage Card\\Music");
    files().select_path(u"\\Storage Card\\Music\\broken.mp3");
    m_form->on_command(u"Select");
    EXPECT_EQ(m_form->visible_panel(), &m_form->panel_file());
    EXPECT_EQ(m_form->preview_timer(), 0);
}

TEST_F(FileCommands, SelectInAnEmptyRootListsTheRootAgain)
{
    // Empties the whole device, so the root has no entries, and having no parent entry either, it
    // leaves Select nothing to act on.
    for (const auto& entry : fs::directory_iterator(host::device_root()))
        fs::remove_all(entry.path());
    m_form->open_folder(u"/");
    ASSERT_EQ(files().item_count(), 0);
    m_form->on_command(u"Select");
    EXPECT_TRUE(files().is_at_root());
    EXPECT_EQ(m_form->visible_panel(), &m_form->panel_file());
}

TEST_F(FileCommands, ReeditChoosesTheSongAgain)
{
    m_form->open_folder(u"\\Storage Card\\Music");
    files().select_path(u"\\Storage Card\\Music\\Tone.mp3");
    m_form->show_panel(m_form->panel_save());
    // Marks set on purpose, so that the -1 below shows they were cleared.
    m_form->set_marks(1000, 9000);
    EXPECT_TRUE(click(m_form->panel_save(), u"btnReedit"));
    EXPECT_EQ(m_form->visible_panel(), &m_form->panel_start());
    EXPECT_EQ(m_form->start_mark(), -1);
    EXPECT_NE(m_form->preview_timer(), 0);
}

TEST_F(FileCommands, ThePlayBoxPlaysThePieceFromItsStart)
{
    m_form->open_folder(u"\\Storage Card\\Music");
    files().select_path(u"\\Storage Card\\Music\\Tone.wav");
    m_form->show_panel(m_form->panel_save());
    m_form->set_marks(100000, 200000);
    ASSERT_TRUE(click(m_form->panel_save(), u"chkPlay"));
    ASSERT_NE(m_form->current_chain(), nullptr);
    EXPECT_TRUE(m_form->panel_save().play().is_checked());
    // Only a lower bound can be checked: the reader starts at the mark and runs ahead as the
    // player fills its buffers.
    EXPECT_GE(m_form->current_chain()->get_reader()->get_position(), 100000);
    ASSERT_TRUE(click(m_form->panel_save(), u"chkPlay"));
    EXPECT_EQ(m_form->current_chain(), nullptr);
    EXPECT_FALSE(m_form->panel_save().play().is_checked());
}

// A name erased on the name form: nothing made, nothing assigned, the save panel again.
TEST_F(FileCommands, AnAssignWhoseNameWasErasedStaysOnTheSavePanel)
{
    m_form->open_folder(u"\\Storage Card\\Music");
    files().select_path(u"\\Storage Card\\Music\\Tone.wav");
    // Long enough to be a valid piece, so the missing name is the one reason why nothing is made.
    m_form->set_marks(0, 100000);
    m_form->show_panel(m_form->panel_save());
    rtest::ModalSteps steps;
    steps.on<FormSave>([](FormSave& form) { rtest::ModalSteps::click(form, u"btnCancel"); });
    m_form->on_command(u"Assign");
    EXPECT_EQ(m_form->visible_panel(), &m_form->panel_save());
    EXPECT_TRUE(IsWindowVisible(m_form->hwnd())) << "the program goes on";
    std::u16string stored;
    // The result is ignored because a missing value is the expected case; stored then stays empty.
    os::read_registry_string(FormMain::kRingToneKey, u"Sound", stored);
    EXPECT_EQ(stored, u"") << "nothing assigned";
}

// A folder title wider than its frame keeps the end of the path behind "...".
TEST_F(FileCommands, ALongFolderTitleKeepsItsEnd)
{
    std::u16string deep = u"\\Storage Card\\Music";
    // Each level adds 28 characters to the 19 of the Music path, 187 in all, too wide for the
    // title's frame.
    for (int i = 0; i < 6; ++i)
        deep += u"\\A rather long folder name " + std::u16string(1, char16_t(u'0' + i));
    fs::create_directories(platform::host_path(deep));
    m_form->open_folder(deep);
    std::u16string shown = title();
    // Fatal, because the next line subtracts 3 from the length, which would wrap round for a
    // shorter title.
    ASSERT_EQ(shown.substr(0, 3), u"...");
    // Compares the tails: a title of 40 characters shows 37 of the path, which must equal the path
    // from character 187 - 37 = 150 on.
    EXPECT_EQ(deep.substr(deep.size() - (shown.size() - 3)), shown.substr(3));
    skinner::ControlFrame& frame = m_form->panel_file().folder_title();
    // The text is measured in the frame's own font, dots included.
    EXPECT_LT(frame.get_font(u"Normal", skinner::Font()).text_extent(shown).x, frame.size().x);

    m_form->open_folder(u"\\Storage Card");
    EXPECT_EQ(os::normalize_path(title()), u"\\storage card") << "a short path is shown whole";
}

}

// The form fills the work area: the window was made at that size already, so no
// resize is reported, and the form still takes the whole client area for its
// controls (none of the window's fill shows under them).
TEST_F(MainFormTest, TheFormFillsTheWorkArea)
{
    // Delivers the messages still queued, so the sizes are read after the form has handled them.
    testkit::pump();
    RECT window {}, client {};
    ASSERT_TRUE(GetWindowRect(m_form->hwnd(), &window));
    ASSERT_TRUE(GetClientRect(m_form->hwnd(), &client));
    EXPECT_EQ(window.top, 26);
    // The window runs from 26 to 294, leaving the same 26 free above and below on a screen 320
    // high.
    EXPECT_EQ(window.bottom, 320 - 26);
    // A client rectangle starts at 0,0, so its right and bottom are its width and height.
    EXPECT_EQ(m_form->size(), skinner::Point(client.right, client.bottom));
}
