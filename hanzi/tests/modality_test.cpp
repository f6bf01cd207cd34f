// The program's message box in front of every window of the program and the
// only one that takes taps and keys while it waits.
#include "hanzi/tests/ProgramTestSupport.h"

#include "hanzi/CharDatabase.h"
#include "hanzi/DataFiles.h"
#include "hanzi/LearningList.h"
#include "hanzi/MainWindow.h"
#include "hanzi/ReviewWindow.h"

#include "controls/Button.h"
#include "controls/MyMessageBox.h"

#include "platform/testkit/MessageLog.h"
#include "platform/testkit/ui.h"

#include <gtest/gtest.h>

namespace htest {
namespace {

class Modality : public ProgramTest {
protected:
    // The stroke block of a character made unreadable (a length that is no multiple of 4).
    static void DamageStrokeBlock(int character)
    {
        std::string chars = Get("chars.dat");
        std::uint32_t record = static_cast<std::uint32_t>(GetLe32(chars, 4 * static_cast<std::size_t>(character)));
        chars.replace(record + kCharRecordSize, 4, le32({ 6 }));
        Put("chars.dat", chars);
    }
    // The middle of a library button of the window, on the screen.
    static POINT Middle(HWND parent, const std::u16string& caption)
    {
        HWND b = FindButton(parent, caption);
        EXPECT_TRUE(b);
        RECT r {};
        GetClientRect(b, &r);
        return testkit::client_to_screen(b, r.right / 2, r.bottom / 2);
    }
    static bool InBox(HWND box, POINT p)
    {
        HWND hit = WindowFromPoint(p);
        return hit && GetAncestor(hit, GA_ROOT) == box;
    }
};

TEST_F(Modality, ADamagedFileMessageOverReviewIsInFrontAndTakesTheInput)
{
    DamageStrokeBlock(2);
    // The program's own report of a damaged file.
    SetDataErrorHandler([](const WCHAR* text) { MyMessageBoxShow(GetMainWindow(), text, kMessageBoxInfo, -1); });
    ASSERT_TRUE(Start());
    Press(GetMainWindow(), u"Review List");
    HWND review = GetReviewWindow();
    ASSERT_TRUE(review);
    bool seen = false;
    BoxAnswers boxes;
    boxes.answer(u"", [&](HWND box) {
        seen = true;
        RECT r {};
        GetWindowRect(box, &r);
        EXPECT_TRUE(InBox(box, { (r.left + r.right) / 2, (r.top + r.bottom) / 2 })) << "the box is in front";
        EXPECT_TRUE(InBox(box, { r.left + 1, r.top + 1 }));
        EXPECT_TRUE(InBox(box, { r.right - 2, r.bottom - 2 }));
        // Taps on the Review window and the menu bar behind it change nothing.
        for (POINT p : { Middle(review, u"Close"), Middle(review, u"Previous"), MenuButton(u"Exit") }) {
            ASSERT_FALSE(InBox(box, p));
            testkit::tap(p.x, p.y);
        }
        EXPECT_EQ(GetReviewWindow(), review);
        EXPECT_TRUE(GetMainWindow());
        EXPECT_EQ(MyMessageBoxWindow(), box);
        // Keys go to the box: Enter is its OK, not a button behind it.
        HWND ok = FindButton(box, u" OK ");
        ASSERT_TRUE(ok);
        EXPECT_EQ(GetFocus(), ok);
        testkit::MessageLog log;
        log.watch("ok", ok);
        testkit::press_key(VK_RETURN);
        bool taken = false;
        for (const auto& m : log.messages())
            taken = taken || m.message == WM_KEYDOWN;
        if (!taken) {
            ADD_FAILURE() << "the box did not take Enter";
            SendMessageW(ok, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
            SendMessageW(ok, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
        }
    });
    Press(review, u"Next");
    EXPECT_TRUE(seen);
    EXPECT_EQ(MyMessageBoxWindow(), nullptr);
    EXPECT_EQ(GetReviewWindow(), review);
    EXPECT_TRUE(ButtonEnabled(review, u"Previous")) << "Next was taken once";
    // With the box gone, the Review window takes taps again.
    Press(review, u"Previous");
    EXPECT_FALSE(ButtonEnabled(review, u"Previous"));
}

}
}
