// Every create function with a window that cannot be made (a parent that is
// no window), and every destroy with a null record, a zeroed record and a
// record whose window failed: nothing crashes and nothing leaks.
#include "controls/Bfc.h"
#include "controls/Button.h"
#include "controls/CheckBox.h"
#include "controls/DropDownBox.h"
#include "controls/ExerciseCounter.h"
#include "controls/FrameWindow.h"
#include "controls/ListView.h"
#include "controls/ListView2.h"
#include "controls/MyEdit.h"
#include "controls/RadioButton.h"
#include "controls/SpeakerButton.h"
#include "controls/UnicodeDisplay.h"
#include "controls/tests/ControlsTestSupport.h"

#include <gtest/gtest.h>

namespace {

class Robustness : public ctest::ControlsTest { };

// Not null, so a check for null alone does not catch it. The number is widened to pointer size
// before it is cast to a handle.
const HWND kNoWindow = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x7777));

// Record appears in no parameter, so the caller names it, while the three callables are deduced.
// The steps run from a null record to a zeroed one, then to one whose create failed.
template<class Record, class Create, class Use, class Destroy>
void exercise(Create create, Use use, Destroy destroy)
{
    destroy(static_cast<Record*>(nullptr));
    // The braces set every member to zero or to its default, so destroy sees a record that was
    // never created.
    Record zeroed {};
    destroy(&zeroed);
    // No braces here: members without a default of their own hold indeterminate values. Create
    // must therefore set whatever use and destroy read, even when its window fails.
    Record failed;
    create(&failed);
    use(&failed);
    destroy(&failed);
    // The first destroy must leave the record fit for a second one, so anything it frees has to be
    // cleared as well.
    destroy(&failed);
}

// The callbacks do nothing, since no window exists to call them; they differ only in the signature
// each control asks for.
void nothing() { }
void nothing_ii(int, int) { }
void nothing_it(int, WCHAR*) { }
// Its one use lies in the part built without CONTROLS_DESKTOP, so the attribute keeps the other
// build free of an unused warning. The void casts in the test do the same for two others.
[[maybe_unused]] void nothing_len(std::int32_t*) { }

// Takes the controls one after another; which ones are built depends on the CONTROLS_ switches.
TEST_F(Robustness, CreateWithoutAWindowAndDestroyWhatever)
{
    exercise<Button>(
        [](Button* b) {
#if CONTROLS_DESKTOP
            ButtonCreate(b, kNoWindow, 0, 0, u"x", 11, nothing, nothing, u"why", 0);
#else
            ButtonCreate(b, kNoWindow, 0, 0, u"x", 11, nothing, nothing, u"why", 0, 1);
#endif
            // A failed create has to leave a null window, which is how later calls can tell that
            // there is nothing to act on.
            EXPECT_EQ(b->window, nullptr);
        },
        [](Button* b) {
            // Changing and repainting a button normally reach its window, so both have to cope
            // without one.
            ButtonEnable(b, 0);
            ButtonRepaint(b);
        },
        [](Button* b) { ButtonDestroy(b); });
    exercise<Bfc>([](Bfc* b) { BfcCreate(b, kNoWindow, 0, 0, 50, 40, u"t"); }, [](Bfc*) {},
        [](Bfc* b) { BfcDestroy(b); });
    (void)nothing_ii;
    (void)nothing_it;
#if !CONTROLS_DESKTOP
    exercise<CheckBox>([](CheckBox* c) { CheckBoxCreate(c, kNoWindow, nullptr, u"c", 0, 0, -1, 0, 1, nothing_ii, 0); },
        [](CheckBox*) {}, [](CheckBox* c) { CheckBoxDestroy(c); });
    exercise<FrameWindow>(
        [](FrameWindow* f) { FrameWindowCreate(f, kNoWindow, 0, 0, 40, 40, nullptr, nullptr, nullptr); },
        [](FrameWindow* f) { FrameWindowSetActive(f, 0); }, [](FrameWindow* f) { FrameWindowDestroy(f); });
    exercise<ExerciseCounter>([](ExerciseCounter* c) { ExerciseCounterCreate(c, kNoWindow, 0, 0, 100, 40, 5, 0); },
        [](ExerciseCounter* c) { ExerciseCounterSetCurrent(c, 3); },
        [](ExerciseCounter* c) { ExerciseCounterDestroy(c); });
    exercise<ListView2>([](ListView2* l) { ListView2Create(l, kNoWindow, 0, 0, 100, 60, nothing_it); },
        [](ListView2* l) {
            // One row is added and row 0 deleted, so index 5 is out of range whether or not the
            // add took effect without a window.
            ListView2AddRow(l, u"a", u"b", 0);
            ListView2DeleteRow(l, 0);
            ListView2DeleteRow(l, 5);
        },
        [](ListView2* l) { ListView2Destroy(l); });
    exercise<DropDownBox>([](DropDownBox* d) { DropDownBoxCreate(d, kNoWindow, 0, 0, 60, 18, nothing_ii, 0, 0); },
        [](DropDownBox* d) {
            // The item's text may be stored although no window was made; the double destroy that
            // follows then has to release it just once.
            DropDownBoxAddItem(d, u"x");
            DropDownBoxEnable(d, 0);
        },
        [](DropDownBox* d) { DropDownBoxDestroy(d); });
    exercise<MyEdit>([](MyEdit* e) { MyEditCreate(e, kNoWindow, 0, 0, 60, 0, 12, 0, 0, nothing_len); },
        [](MyEdit*) {}, [](MyEdit* e) { MyEditDestroy(e); });
    exercise<UnicodeDisplay>(
        [](UnicodeDisplay* u) { UnicodeDisplayCreate(u, kNoWindow, 0, 0, 40, 40, u"x", 0, 0, 0); },
        [](UnicodeDisplay* u) { UnicodeDisplaySetText(u, u"y"); }, [](UnicodeDisplay* u) { UnicodeDisplayDestroy(u); });
#endif
#if CONTROLS_HANZI
    exercise<RadioButton>(
        [](RadioButton* r) { RadioButtonCreate(r, kNoWindow, nullptr, u"r", 0, 0, -1, 0, 1, nothing_ii, 0); },
        [](RadioButton* r) { RadioButtonSetChecked(r, 1); }, [](RadioButton* r) { RadioButtonDestroy(r); });
    exercise<ListView>([](ListView* l) { ListViewCreate(l, kNoWindow, 0, 0, 100, 60, nothing_it); },
        [](ListView* l) {
            // The one item is added and deleted again, so the clear that follows meets a list with
            // nothing left in it.
            ListViewAddItem(l, u"a", 0);
            ListViewDeleteItem(l, 0);
            ListViewClear(l);
        },
        [](ListView* l) { ListViewDestroy(l); });
#endif
#if CONTROLS_VOCAB
    // The callbacks are the same empty function twice, and the use step switches off a button that
    // has no window.
    exercise<SpeakerButton>([](SpeakerButton* s) { SpeakerButtonCreate(s, kNoWindow, 0, 0, nothing, nothing); },
        [](SpeakerButton* s) { SpeakerButtonEnable(s, 0); }, [](SpeakerButton* s) { SpeakerButtonDestroy(s); });
#endif
}

}
