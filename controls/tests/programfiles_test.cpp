// The trainers' own files: read whole or by their fixed records, written whole,
// a damaged file moved aside, and a failed save told once and why.
#include "controls/MyMessageBox.h"
#include "controls/ProgramFiles.h"
#include "controls/tests/ControlsTestSupport.h"

#include "platform/core/files.h"
#include "platform/testkit/DeviceState.h"
#include "platform/testkit/HostFiles.h"
#include "platform/testkit/ui.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// Clears the same three names and the record of failed saves before and after each test, so
// neither files nor a failure already told carry over to the next one.
class ProgramFiles : public ctest::ControlsTest {
protected:
    void SetUp() override
    {
        ctest::ControlsTest::SetUp();
        // No main window unless a test shows one: a failure's message then waits for it.
        ctest::host().main_window = nullptr;
        // A failure still on record would keep the next one for the same file silent, and the
        // tests that expect a message would fail.
        ClearFailedSaves();
        // Some tests put a folder with something in it where the file belongs; remove_all takes
        // that away too, where remove would fail.
        for (const char16_t* name : { u"a.dat", u"a.dat.old", u"big.dat" })
            fs::remove_all(host(name));
    }
    void TearDown() override
    {
        for (const char16_t* name : { u"a.dat", u"a.dat.old", u"big.dat" })
            fs::remove_all(host(name));
        ClearFailedSaves();
        ctest::ControlsTest::TearDown();
    }
    // Turns a program file's path into the one the host's file system knows, so std::filesystem
    // can look at the same file.
    static std::string host(const char16_t* name) { return platform::host_path(ProgramFile(name)); }
    // ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper; the
    // calling test goes on.
    static void put(const char16_t* name, const std::string& bytes)
    {
        ASSERT_TRUE(platform::write_file_atomically(ProgramFile(name), bytes));
    }
};

TEST_F(ProgramFiles, ReadWholeTellsMissingFromUnreadable)
{
    // Filled beforehand, so the empty result shows that a missing file clears the caller's bytes.
    std::string bytes = "left over";
    EXPECT_EQ(ReadWholeFile(ProgramFile(u"a.dat"), bytes, 100), FileRead::Missing);
    EXPECT_TRUE(bytes.empty());
    put(u"a.dat", "12345678");
    EXPECT_EQ(ReadWholeFile(ProgramFile(u"a.dat"), bytes, 100), FileRead::Ok);
    EXPECT_EQ(bytes, "12345678");
    // More than the file can be is no file of ours.
    EXPECT_EQ(ReadWholeFile(ProgramFile(u"a.dat"), bytes, 7), FileRead::Failed);
    // Eight bytes against a limit of 7 give nothing at all, not the first seven.
    EXPECT_TRUE(bytes.empty());
    fs::remove(host(u"a.dat"));
    // Something is there under the name but cannot be read as a file, which has to come out as
    // Failed and not as Missing.
    fs::create_directory(host(u"a.dat"));
    EXPECT_EQ(ReadWholeFile(ProgramFile(u"a.dat"), bytes, 100), FileRead::Failed);
}

TEST_F(ProgramFiles, ReadingByRecordsTakesTheFirstBytes)
{
    put(u"a.dat", "abcdefgh");
    std::string bytes;
    // Here the number is how much to take, not a bound: 4 of the 8 bytes is a success, and so is
    // asking for 100.
    EXPECT_EQ(ReadProgramFile(u"a.dat", bytes, 4), FileRead::Ok);
    EXPECT_EQ(bytes, "abcd");
    EXPECT_EQ(ReadProgramFile(u"a.dat", bytes, 100), FileRead::Ok);
    EXPECT_EQ(bytes, "abcdefgh");
    EXPECT_EQ(ReadProgramFile(u"big.dat", bytes, 4), FileRead::Missing);
}

TEST_F(ProgramFiles, ADamagedFileIsKeptAsOld)
{
    // An older copy already holds the .old name, so the move has to replace it.
    put(u"a.dat.old", "older");
    put(u"a.dat", "damaged");
    EXPECT_TRUE(KeepAsOld(ProgramFile(u"a.dat")));
    EXPECT_FALSE(fs::exists(host(u"a.dat")));
    EXPECT_EQ(testkit::read_host_file(host(u"a.dat.old")), "damaged");
    EXPECT_FALSE(KeepAsOld(ProgramFile(u"a.dat"))) << "nothing to move";
}

TEST_F(ProgramFiles, AFailedSaveIsToldOnceWithItsReasonUntilASaveSucceeds)
{
    EXPECT_TRUE(WriteProgramFile(u"a.dat", "first"));
    EXPECT_TRUE(HeldMessages().empty());
    // A folder in the file's place: the rename over it fails, even for root.
    fs::remove(host(u"a.dat"));
    fs::create_directories(host(u"a.dat") + "/x");
    EXPECT_FALSE(WriteProgramFile(u"a.dat", "second"));
    // Copied before ShowHeldMessages, which empties the held text; the last check compares against
    // this copy.
    const std::u16string told = HeldMessages();
    EXPECT_NE(told.find(u"Your progress could not be saved in a.dat: the folder or the file is read-only."),
        std::u16string::npos);
    // Showing the message empties what is held but does not forget the failure, so the next two
    // saves fail without a word.
    ShowHeldMessages(nullptr);
    EXPECT_TRUE(HeldMessages().empty());
    EXPECT_FALSE(WriteProgramFile(u"a.dat", "third"));
    // The other save function fails on the same path and is silent too: both go by one record for
    // the file.
    EXPECT_FALSE(SaveWholeFile(ProgramFile(u"a.dat"), "fourth"));
    EXPECT_TRUE(HeldMessages().empty()) << "the same failure is not told again";
    // Saved again, then failing again: told again.
    fs::remove_all(host(u"a.dat"));
    // A save that succeeds ends the silence, so the sixth write is told in the same words as the
    // second.
    EXPECT_TRUE(WriteProgramFile(u"a.dat", "fifth"));
    EXPECT_EQ(testkit::read_host_file(host(u"a.dat")), "fifth");
    fs::remove(host(u"a.dat"));
    fs::create_directories(host(u"a.dat") + "/x");
    EXPECT_FALSE(WriteProgramFile(u"a.dat", "sixth"));
    EXPECT_EQ(HeldMessages(), told);
}

TEST_F(ProgramFiles, AFullStorageIsNamedAndTheOldFileStays)
{
    put(u"a.dat", "kept");
    // Starts as true, so the check below also fails if the lambda is never run.
    bool saved = true;
    // The 64 bytes cannot fit under the limit of 16, so the write breaks off partway. The four
    // bytes already in the file must survive that.
    testkit::with_file_size_limit(16, [&] { saved = WriteProgramFile(u"a.dat", std::string(64, 'x')); });
    EXPECT_FALSE(saved);
    EXPECT_EQ(testkit::read_host_file(host(u"a.dat")), "kept");
    EXPECT_NE(HeldMessages().find(u"a.dat: the storage is full."), std::u16string::npos);
}

#if !CONTROLS_DESKTOP
// Answers each box that comes up, from a timer that fires while the box waits.
int g_boxes;
// The timer fires every 5 ms and may find the same box still up. Remembering its handle keeps one
// box from being counted and answered twice.
HWND g_lastBox;
// Runs from inside the failing save: the box's message loop delivers the timer message to this
// window, which then answers the box.
LRESULT AnswerProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message != WM_TIMER)
        return DefWindowProcW(window, message, wparam, lparam);
    if (HWND box = MyMessageBoxWindow(); box && box != g_lastBox) {
        g_lastBox = box;
        ++g_boxes;
        MyMessageBoxOnYes();
    }
    return 0;
}

TEST_F(ProgramFiles, WithTheMainWindowUpTheFailureIsABoxShownOnce)
{
    // With a main window set, a failure comes up as a box at once and is not held for later.
    ctest::host().main_window = window();
    RegisterControlClass(GetAppInstance(), u"ProgramFilesAnswer", AnswerProc);
    HWND answer = CreateWindowExW(0, u"ProgramFilesAnswer", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
        GetAppInstance(), nullptr);
    g_boxes = 0;
    g_lastBox = nullptr;
    // The timer has to run before the first save, which does not return until its box is answered.
    SetTimer(answer, 1, 5, nullptr);
    fs::create_directories(host(u"a.dat") + "/x");
    EXPECT_FALSE(WriteProgramFile(u"a.dat", "one"));
    EXPECT_FALSE(WriteProgramFile(u"a.dat", "two"));
    // A different file fails for the first time here, and the count must still be one box.
    EXPECT_FALSE(WriteProgramFile(u"missing\\b.dat", "three")) << "another file failing meanwhile";
    // Destroying the window ends its timer as well, so no tick can change the count during the
    // checks.
    DestroyWindow(answer);
    EXPECT_EQ(g_boxes, 1);
    EXPECT_TRUE(HeldMessages().empty());
}
#endif

}
