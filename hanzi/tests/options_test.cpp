/*
 * Checks that the option table in memory and kvsc.opt stay in step, through a first start, a
 * change, a short file and an unreadable one. The file is a flat run of 4-byte values with slot n
 * at byte 4n, so the tests compare it as a byte string. Each test puts its file in place, if it
 * needs one, and then calls LoadOptions() before it reads a slot.
 */
#include "hanzi/OptionSlots.h"
#include "hanzi/tests/HanziTestSupport.h"

#include "controls/Library.h"
#include "controls/ProgramFiles.h"

#include "platform/user/user.h"

#include <gtest/gtest.h>

#include <filesystem>

using htest::HanziTest;
using htest::le32;

namespace {

class OptionsTest : public HanziTest {};

std::string FirstStartFile()
{
    std::string bytes;
    for (int slot = 0; slot < kOptionSlotCount; ++slot) {
        // The order of the three ifs matters, as later ones override earlier ones: slot 16 goes
        // from unset to 1, slot 22 from unset to 0, slot 3 stays unset and slot 40 stays 0.
        int v = 0;
        if (slot >= 1 && slot <= 33)
            v = kOptionUnset;
        if ((slot >= 15 && slot <= 20) || slot == 24 || slot == 27 || slot == 33)
            v = 1;
        if (slot >= 21 && slot <= 23)
            v = 0;
        bytes += le32({ v });
    }
    return bytes;
}

}

TEST_F(OptionsTest, FirstStartWritesTheDefaults)
{
    LoadOptions();
    std::string file = Get("kvsc.opt");
    // 69 slots of 4 bytes, numbered 0 to 68.
    ASSERT_EQ(file.size(), 276u);
    EXPECT_EQ(file, FirstStartFile());
    EXPECT_EQ(GetOption(16), 1);
    EXPECT_EQ(GetOption(3), -65000);
    EXPECT_EQ(GetOption(40), 0);
}

TEST_F(OptionsTest, SlotMinusOneIsMinusOne)
{
    LoadOptions();
    EXPECT_EQ(GetOption(-1), -1);
}

TEST_F(OptionsTest, SetOptionRewritesTheFileAtOnce)
{
    LoadOptions();
    SetOption(kOptionAskCopy, 1);
    std::string expected = FirstStartFile();
    expected.replace(31 * 4, 4, le32({ 1 }));
    EXPECT_EQ(Get("kvsc.opt"), expected);
    // Emptying the table makes the value read below come from the file.
    ClearOptionTable();
    LoadOptions();
    EXPECT_EQ(GetOption(kOptionAskCopy), 1);
}

TEST_F(OptionsTest, ShortFileLeavesTheOtherSlots)
{
    Put("kvsc.opt", le32({ 7, 8, 9 }));
    LoadOptions();
    EXPECT_EQ(GetOption(0), 7);
    EXPECT_EQ(GetOption(2), 9);
    // Slots past the 12 bytes read 0, not kOptionUnset: a short file gets no first-start defaults
    // and is not rewritten.
    EXPECT_EQ(GetOption(3), 0);
    EXPECT_EQ(GetOption(68), 0);
    EXPECT_EQ(Get("kvsc.opt"), le32({ 7, 8, 9 }));
}

TEST_F(OptionsTest, UnreadableFileIsKeptAsOldWithAMessageAndTheDefaultsTaken)
{
    ClearFailedSaves();
    // A directory in the file's place cannot be read as a file, and its entry x shows later that
    // it was moved whole.
    std::filesystem::create_directories(HostFile("kvsc.opt") + "/x");
    LoadOptions();
    EXPECT_TRUE(std::filesystem::is_directory(HostFile("kvsc.opt.old") + "/x")) << "kept as it was";
    EXPECT_EQ(Get("kvsc.opt"), FirstStartFile()) << "made anew";
    EXPECT_EQ(GetOption(16), 1);
    EXPECT_NE(HeldMessages().find(u"kvsc.opt could not be read. It was kept as kvsc.opt.old"), std::u16string::npos);
    ClearFailedSaves();
}

TEST_F(OptionsTest, WindowOffsetFromTheReference)
{
    LoadOptions();
    RegisterControlClass(GetAppInstance(), u"HanziOptionsTestWindow", DefWindowProcW);
    HWND main = CreateWindowExW(0, u"HanziOptionsTestWindow", u"", WS_POPUP, 5, 7, 100, 100, nullptr, nullptr,
        GetAppInstance(), nullptr);
    HWND review = CreateWindowExW(0, u"HanziOptionsTestWindow", u"", WS_POPUP, 15, 27, 50, 50, nullptr, nullptr,
        GetAppInstance(), nullptr);
    ASSERT_TRUE(main && review);
    // Left and top go into neighbouring slots as differences: 15 - 5 = 10 and 27 - 7 = 20.
    SaveWindowOffset(main, review, kOptionReviewLeft);
    EXPECT_EQ(GetOption(3), 10);
    EXPECT_EQ(GetOption(4), 20);
    DestroyWindow(review);
    DestroyWindow(main);
}
