// Playback on the main form: the position now heard (what the player holds
// unheard taken off the reader's position, in bytes, frames or blocks), the Left and
// Right jumps, the slider's drag, the end of playback seen by the position
// timer, and a form destroyed while it plays. Sound goes to the virtual device,
// paced by the test clock.
#include "ringtone/tests/AppTestSupport.h"

#include "audio/FileReader.h"
#include "platform/host/Clock.h"
#include "platform/user/timers.h"
#include "platform/testkit/ui.h"
#include "platform/testkit/TestClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using rtest::MainFormTest;

class Playback : public MainFormTest {
protected:
    audio::FileReader& reader() { return *m_form->current_chain()->get_reader(); }

    // The player and the device have done what the clock allows: both wait on it.
    void settle() { ASSERT_TRUE(testkit::wait_until_waiting()); }

    // Plays on for ms of the clock, in steps far shorter than the player's
    // 1.2 s of buffers, so that the device never runs dry.
    void play_for(int ms)
    {
        for (int t = 0; t < ms; t += 100) {
            host::advance_clock(std::min(100, ms - t));
            settle();
        }
    }

    void start(const std::string& song)
    {
        ASSERT_TRUE(m_form->play_file(rtest::put_song(song), 0));
        ASSERT_NE(m_form->current_chain(), nullptr);
        // As "Select" leaves them: no start mark, the end at the length.
        m_form->set_marks(-1, reader().get_length());
        settle();
    }
};

struct BacklogCase {
    const char* song;
    // Reader units in one second of sound, and how far the decoder's own lead may reach.
    double units_per_second;
    int tolerance;
};

class Backlog : public Playback, public ::testing::WithParamInterface<BacklogCase> { };

// Start pressed early in the preview: the mark is what has been heard, never
// the reader's lead and never negative.
TEST_P(Backlog, TheMarkIsWhatHasBeenHeard)
{
    const BacklogCase& c = GetParam();
    start(c.song);
    EXPECT_NEAR(m_form->shortest_piece(), c.units_per_second / 10, 1) << "a tenth of a second";
    ASSERT_GT(m_form->player().get_pending_samples(), reader().get_sample_rate() / 2)
        << "the player holds more than half a second";
    ASSERT_GT(reader().get_position(), c.units_per_second / 2);
    int heard = m_form->get_play_position();
    EXPECT_GE(heard, 0);
    EXPECT_LE(heard, c.tolerance) << "nothing heard yet";

    play_for(1000);
    EXPECT_NEAR(m_form->get_play_position(), c.units_per_second, c.tolerance) << "one second heard";

    m_form->show_panel(m_form->panel_start());
    ASSERT_TRUE(m_form->panel_start().button().click());
    EXPECT_NEAR(m_form->start_mark(), c.units_per_second, c.tolerance);
    EXPECT_EQ(m_form->visible_panel(), &m_form->panel_finish());
    EXPECT_NE(m_form->current_chain(), nullptr) << "playback goes on";
}

INSTANTIATE_TEST_SUITE_P(Formats, Backlog,
                         ::testing::Values(BacklogCase { "Tone.wav", 176400, 16 },
                                           // MS ADPCM and GSM count whole blocks (2036, 1012 and 320 frames);
                                           // the decoder holds up to one block decoded
                                           BacklogCase { "ToneADPCM.wav", 44100.0 / 2036, 2 },
                                           BacklogCase { "ToneADPCMMono.wav", 22050.0 / 1012, 2 },
                                           BacklogCase { "ToneGSM.wav", 8000.0 / 320, 2 },
                                           // MPEG audio at 192 kbit/s: bytes; a frame is 627 bytes
                                           BacklogCase { "Tone.mp3", 24000, 2 * 627 },
                                           BacklogCase { "Tone.ogg", 44100, 2048 },
                                           BacklogCase { "Tone.mpc", 44100, 2 * 1152 }),
                         [](const auto& info) {
                             std::string name = info.param.song;
                             name[name.find('.')] = '_';
                             return name;
                         });

TEST_F(Playback, LeftAtTheStartReplaysFromZeroAndRightStepsATwentieth)
{
    start("Tone.wav");
    const int length = reader().get_length();
    ASSERT_EQ(length, 3 * 176400);

    EXPECT_TRUE(m_form->on_key(skinner::KEY_LEFT));
    EXPECT_EQ(reader().get_position(), 0) << "no start mark: back to 0, not below";
    settle();

    EXPECT_TRUE(m_form->on_key(skinner::KEY_RIGHT));
    EXPECT_EQ(reader().get_position(), length / 20) << "from position 0 (nothing heard)";
}

// Nearly all heard: Right stops at the length, and the next ticks end playback.
TEST_F(Playback, RightNearTheEndGoesToTheLengthAndPlaybackEnds)
{
    start("Tone.wav");
    const int length = reader().get_length();
    play_for(2900);
    const int heard = m_form->get_play_position();
    EXPECT_NEAR(heard, 2900 * 1764 / 10, 16);
    EXPECT_TRUE(m_form->on_key(skinner::KEY_RIGHT));
    EXPECT_EQ(reader().get_position(), length) << "heard " << heard;
    EXPECT_TRUE(rtest::advance_until([&] { return m_form->current_chain() == nullptr; }));
    EXPECT_EQ(m_form->visible_panel(), &m_form->panel_file()) << "no piece marked";
    EXPECT_FALSE(m_form->panel_save().play().is_checked());
}

TEST_F(Playback, LeftStopsAtTheStartMark)
{
    start("Tone.wav");
    const int length = reader().get_length();
    m_form->set_marks(length / 2, length);
    play_for(200);
    EXPECT_TRUE(m_form->on_key(skinner::KEY_LEFT));
    EXPECT_EQ(reader().get_position(), length / 2);
}

TEST_F(Playback, KeysWithoutAChainAreTakenAndDoNothing)
{
    EXPECT_TRUE(m_form->on_key(skinner::KEY_LEFT));
    EXPECT_TRUE(m_form->on_key(skinner::KEY_RIGHT));
    EXPECT_EQ(m_form->get_play_position(), 0);
    EXPECT_FALSE(m_form->on_key(skinner::KEY_A));
}

TEST_F(Playback, TheSliderSeeksButNotBeforeTheStartMark)
{
    start("Tone.wav");
    const int length = reader().get_length();
    const int mark = 200000;
    m_form->set_marks(mark, length);
    struct Drag {
        double ratio;
        int position;
    };
    for (Drag d : { Drag { 0.1, mark }, Drag { 0.0, mark }, Drag { 0.75, length * 3 / 4 }, Drag { 1.0, length } }) {
        m_form->on_track(&m_form->slider(), d.ratio);
        EXPECT_EQ(reader().get_position(), d.position) << d.ratio;
    }
    m_form->on_track(&m_form->panel_save().play(), 0.0);
    EXPECT_EQ(reader().get_position(), length) << "only the slider seeks";
}

TEST_F(Playback, TheEndMarkEndsPlaybackWithThePieceKept)
{
    start("Tone.wav");
    m_form->set_marks(0, 44100);
    m_form->show_panel(m_form->panel_finish());
    EXPECT_TRUE(rtest::advance_until([&] {
        if (m_form->current_chain())
            settle();
        return m_form->current_chain() == nullptr;
    }));
    EXPECT_EQ(m_form->visible_panel(), &m_form->panel_save());
    EXPECT_EQ(m_form->slider().value(), 0.0);
}

TEST_F(Playback, TheSliderFollowsThePosition)
{
    start("Tone.wav");
    play_for(1500);
    testkit::advance(10);
    EXPECT_NEAR(m_form->slider().value(), 0.5, 0.02);
}

// Nothing wakes the program while no chain exists; while one does, the
// position is looked at every 10 ms.
TEST_F(Playback, ThePositionTimerRunsWhileAChainExists)
{
    EXPECT_EQ(m_form->position_timer(), 0);
    EXPECT_EQ(platform::next_timer_due(), std::nullopt) << "no timer at rest";
    start("Tone.wav");
    ASSERT_NE(m_form->position_timer(), 0);
    auto due = platform::next_timer_due();
    ASSERT_TRUE(due);
    EXPECT_LE(*due, host::clock_ms() + 10);
    // Each tick of the clock's 10 ms moves the slider with what was heard.
    double last = m_form->slider().value();
    for (int tick = 0; tick < 5; ++tick) {
        host::advance_clock(10);
        settle();
        testkit::pump();
        EXPECT_GT(m_form->slider().value(), last) << "tick " << tick;
        last = m_form->slider().value();
    }
    // Another file: the same timer goes on.
    const int timer = m_form->position_timer();
    start("Tone.mp3");
    EXPECT_EQ(m_form->position_timer(), timer);
    m_form->stop_playback();
    EXPECT_EQ(m_form->position_timer(), 0);
    EXPECT_EQ(platform::next_timer_due(), std::nullopt) << "at rest again";
}

TEST_F(Playback, AFileNoReaderTakesIsRefused)
{
    std::u16string path = rtest::put_song("Tone.wav");
    ASSERT_TRUE(m_form->play_file(path, 0));
    EXPECT_FALSE(m_form->play_file(u"\\My Documents\\missing.mp3", 0));
    EXPECT_EQ(m_form->current_chain(), nullptr) << "the old chain went with the failed start";
    EXPECT_FALSE(m_form->panel_save().play().is_checked());
}

// The player's thread is pulling when the form goes: it is stopped and joined first.
TEST_F(Playback, AFormDestroyedWhilePlaying)
{
    for (const char* song : { "Tone.mp3", "Tone.ogg" }) {
        start(song);
        host::advance_clock(300);
        m_form.reset();
        m_form = std::make_unique<FormMain>(m_skin.get());
    }
}

}
