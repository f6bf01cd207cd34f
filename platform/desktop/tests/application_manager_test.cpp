// The application manager: how it reads installation descriptions, which
// program folder names it refuses, what it copies of a folder with links
// (compared with cmp), and what it tells the user.
#include "platform/desktop/ApplicationManager.h"

#include "platform/core/files.h"
#include "platform/core/wtext.h"
#include "platform/desktop/Connection.h"
#include "platform/testkit/HostFiles.h"
#include "platform/testkit/MessageBoxScript.h"
#include "platform/testkit/UiTest.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using platform::desktop::application_manager_main;
using platform::desktop::read_installation_description;
using platform::desktop::run_application_manager;

// Builds the bytes of a UTF-16 file by hand, mark first, so both byte orders can be tried on any
// host. 'S' (0x0053) becomes 53 00 when little is true and 00 53 when it is false.
std::string utf16(const std::string& utf8, bool little)
{
    std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
    for (char16_t u : platform::from_host_utf8(utf8)) {
        char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
        // The braces build a two-character string, so the zero high byte of an ASCII letter is
        // kept and not taken as an end of text.
        bytes += little ? std::string { lo, hi } : std::string { hi, lo };
    }
    return bytes;
}

TEST(InstallationDescription, EncodingsAndTheSectionsCase)
{
    // One text holds several layout traps: a comment line, both kinds of line end, spaces around a
    // name, a blank line, and a name under another section that must not be taken as a program.
    const std::string text = "; the suite\r\n[Programs]\r\nSarvello\r\n  Lexiphon  \n\n[Other]\nNot This\n";
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        { "UTF-8", text },
        { "UTF-8 with its byte-order mark", "\xEF\xBB\xBF" + text },
        { "a lower-case section", "[programs]\nSarvello\nLexiphon\n" },
        { "an upper-case section", "[PROGRAMS]\nSarvello\nLexiphon" },
        { "UTF-16LE with its mark", utf16(text, true) },
        { "UTF-16BE with its mark", utf16(text, false) },
    };
    for (const auto& c : cases) {
        std::vector<std::string> programs, report;
        EXPECT_TRUE(read_installation_description(c.bytes, programs, report)) << c.name;
        EXPECT_EQ(programs, (std::vector<std::string> { "Sarvello", "Lexiphon" })) << c.name;
        // A description that reads well must leave the report empty, since callers show its lines
        // to the user.
        EXPECT_TRUE(report.empty()) << c.name;
    }
}

TEST(InstallationDescription, NamesThatLeadElsewhereAndTextsThatAreNotTextAreRefused)
{
    struct Case {
        const char* name;
        // Texts holding a NUL are built with their length, because a bare literal would stop at
        // the first NUL. For the first case that is 11 for the section line, 5 for "Good" and 10
        // for the bad name, 26 in all.
        std::string bytes;
        const char* said;
    } cases[] = {
        { "a NUL in a name", std::string("[Programs]\nGood\nProg\0evil\n", 26), "line 3: not a program folder name: Prog\\0evil" },
        { "a NUL alone", std::string("[Programs]\n\0\n", 13), "not a program folder name" },
        { "a slash", "[Programs]\nSarvello/res\n", "not a program folder name" },
        { "a backslash", "[Programs]\nSarvello\\res\n", "not a program folder name" },
        { "a drive", "[Programs]\nC:Sarvello\n", "not a program folder name" },
        { "the folder above", "[Programs]\n..\n", "not a program folder name" },
        { "dots inside", "[Programs]\nSar..vello\n", "not a program folder name" },
        { "the folder itself", "[Programs]\n.\n", "not a program folder name" },
        { "no section", "Sarvello\n", "names no program" },
        { "an empty section", "[Programs]\n; none\n", "names no program" },
        { "nothing at all", "", "names no program" },
        { "UTF-16 cut in a character", std::string("\xFF\xFE[\0P", 5), "cannot be read" },
        { "bytes that are not UTF-8", "[Programs]\n\xC0\xAF\xFF\n", "cannot be read" },
    };
    for (const auto& c : cases) {
        std::vector<std::string> programs, report;
        EXPECT_FALSE(read_installation_description(c.bytes, programs, report)) << c.name;
        EXPECT_TRUE(programs.empty()) << c.name << ": nothing to install";
        // Exactly one line is expected for each refusal; the assertion also guards the report[0]
        // that follows.
        ASSERT_EQ(report.size(), 1u) << c.name;
        EXPECT_NE(report[0].find(c.said), std::string::npos) << c.name << ": " << report[0];
    }
}

// Once the folder of the description itself, copied into itself without end.
TEST(ApplicationManager, ANameHoldingANulIsRefusedAndNothingIsCopied)
{
    testkit::HostTempFolder device;
    // The device root is shared by the whole process, so the earlier value is kept and put back at
    // the end.
    const std::string before = platform::desktop::connected_device_root();
    platform::desktop::set_connected_device_root(device.path());
    // host_path() gives the desktop's side, where the description and program folders lie; the
    // temporary folder above is the device the programs are copied to.
    fs::path setup = platform::host_path(u"\\Setup");
    fs::create_directories(setup / "Sarvello");
    testkit::write_host_file((setup / "Sarvello" / "Sarvello.exe").string(), "program");
    // The good description comes first to show that this setup can install at all, so the two
    // refusals can only come from the names. The lengths count the NUL: 11 + 3 = 14 and 11 + 10 =
    // 21.
    const struct {
        std::string description;
        int code;
    } cases[] = {
        { "[Programs]\nSarvello\n", 0 },
        // Once the folder of the description itself, copied into itself without end.
        { std::string("[Programs]\n\0x\n", 14), 1 },
        { std::string("[Programs]\nSar\0vello\n", 21), 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        std::error_code e;
        // Without this, the copy made by the first case would still be there and the later cases
        // would seem to have installed something. The error_code form does not throw on failure.
        fs::remove_all(fs::path(device.path()) / "Program Files", e);
        testkit::write_host_file((setup / "install.ini").string(), c.description);
        std::vector<std::string> report;
        EXPECT_EQ(platform::desktop::run_application_manager({ u"\\Setup\\install.ini" }, report), c.code);
        // Checks both directions at once: the program must be on the device exactly when the
        // expected code is 0.
        EXPECT_EQ(fs::exists(fs::path(device.path()) / "Program Files" / "Sarvello" / "Sarvello.exe"), c.code == 0);
        if (c.code != 0) {
            ASSERT_FALSE(report.empty());
            EXPECT_NE(report[0].find("not a program folder name"), std::string::npos) << report[0];
        }
    }
    platform::desktop::set_connected_device_root(before);
}


// A desktop with the description beside its program folders, and a device.
class ApplicationManagerTest : public testkit::UiTest {
protected:
    // Gives each test a fresh device and an empty \Setup folder. The base class is set up first
    // and, in TearDown, taken down last.
    void SetUp() override
    {
        testkit::UiTest::SetUp();
        m_device = std::make_unique<testkit::HostTempFolder>();
        m_outside = std::make_unique<testkit::HostTempFolder>();
        platform::desktop::set_connected_device_root(m_device->path());
        m_setup = platform::host_path(u"\\Setup");
        // Clears whatever an earlier run left behind; a folder that does not exist is no error
        // here.
        fs::remove_all(m_setup);
        fs::create_directories(m_setup);
    }
    void TearDown() override
    {
        fs::remove_all(m_setup);
        testkit::UiTest::TearDown();
    }
    // Writes a file below \Setup, making the folders on the way, so "Prog/res/1.wav" needs no
    // preparation. The bytes may hold NULs.
    void put(const std::string& relative, const std::string& bytes)
    {
        fs::create_directories(fs::path(m_setup + "/" + relative).parent_path());
        testkit::write_host_file(m_setup + "/" + relative, bytes);
    }
    // Only spells the host path where an installed file should be, "Prog/Prog.exe" being
    // <device>/Program Files/Prog/Prog.exe; it does not check that the file exists.
    std::string installed(const std::string& relative) const { return m_device->path() + "/Program Files/" + relative; }
    // cmp exits with 0 only for identical files, and with another code when one is missing, so a
    // true result also shows that the copy exists. The quotes are needed for the space in "Program
    // Files".
    bool same(const std::string& a, const std::string& b)
    {
        int code = -1;
        testkit::run_program("cmp '" + a + "' '" + b + "'", "", &code);
        return code == 0;
    }

    // m_outside is a host folder that belongs neither to the desktop's \Setup nor to the device;
    // links that lead out point into it.
    std::unique_ptr<testkit::HostTempFolder> m_device, m_outside;
    std::string m_setup;
};

// Links are followed where they lead inside the program folder; one leading
// out of it, one back up into a folder being copied, a broken one and a
// named pipe are left out, and the user is told of each.
TEST_F(ApplicationManagerTest, LinksLeadingOutOrBackUpAreLeftOut)
{
    put("install.ini", "[Programs]\nProg\n");
    put("Prog/Prog.exe", std::string(5000, 'p'));
    put("Prog/res/1.wav", "sound");
    testkit::write_host_file(m_outside->file("secret.txt"), "a host file outside the desktop folder");
    // A relative target counts from the folder that holds the link, so this one resolves to
    // Prog/res/1.wav, inside the program folder.
    fs::create_symlink("res/1.wav", m_setup + "/Prog/sound-link.wav");
    fs::create_directory_symlink("res", m_setup + "/Prog/res-link");
    fs::create_symlink(m_outside->file("secret.txt"), m_setup + "/Prog/secret.txt");
    fs::create_directory_symlink(m_outside->path(), m_setup + "/Prog/outside");
    // From Prog/res, ".." is Prog itself: inside the program folder, but following it would copy
    // Prog into itself endlessly. The next link goes one level higher, to \Setup, and so counts as
    // leading out.
    fs::create_directory_symlink("..", m_setup + "/Prog/res/up");
    fs::create_directory_symlink("../..", m_setup + "/Prog/res/above");
    fs::create_symlink("nowhere", m_setup + "/Prog/broken");
    int code = -1;
    // Opening a named pipe for reading waits for a writer, so a copy that tried to read this one
    // would hang.
    testkit::run_program("mkfifo '" + m_setup + "/Prog/pipe'", "", &code);
    ASSERT_EQ(code, 0);

    testkit::MessageBoxScript boxes;
    boxes.answer(1, u"left out");
    // Entries left out do not make the installation fail: the result is still 0 and the user is
    // only told.
    EXPECT_EQ(application_manager_main(u"\\Setup\\install.ini"), 0);
    EXPECT_TRUE(same(m_setup + "/Prog/Prog.exe", installed("Prog/Prog.exe")));
    EXPECT_TRUE(same(m_setup + "/Prog/res/1.wav", installed("Prog/res/1.wav")));
    EXPECT_TRUE(same(m_setup + "/Prog/res/1.wav", installed("Prog/sound-link.wav"))) << "a link inside is followed";
    EXPECT_TRUE(same(m_setup + "/Prog/res/1.wav", installed("Prog/res-link/1.wav")));
    // cmp reads through links, so the comparisons above cannot tell a copied file from a copied
    // link; this can.
    EXPECT_FALSE(fs::is_symlink(installed("Prog/sound-link.wav")));
    // symlink_status looks at the link itself; a plain exists() would follow a copied broken link
    // and report it as absent. Prog/res-link/up is listed because res is copied a second time
    // through res-link and meets the same link again.
    for (const char* gone : { "Prog/secret.txt", "Prog/outside", "Prog/res/up", "Prog/res/above", "Prog/res-link/up", "Prog/broken", "Prog/pipe" })
        EXPECT_FALSE(fs::exists(fs::symlink_status(installed(gone)))) << gone;
    EXPECT_FALSE(fs::exists(installed("Prog.new")));
    // Everything left out is told in a single box, not one box for each entry.
    ASSERT_EQ(boxes.shown().size(), 1u);
    const std::u16string& said = boxes.shown()[0].text;
    for (const char16_t* part : { u"Prog/secret.txt: a link that leads out", u"Prog/outside: a link that leads out",
             u"Prog/res/up: a link back up", u"Prog/res/above: a link that leads out", u"Prog/broken: a link that leads nowhere",
             u"Prog/pipe: neither a file nor a folder" })
        EXPECT_NE(said.find(part), std::u16string::npos) << platform::to_host_utf8(part) << " in " << platform::to_host_utf8(said);
}

// What went wrong is shown to the user, and nothing is installed.
TEST_F(ApplicationManagerTest, AFailedInstallationIsShownToTheUser)
{
    // The program folder really exists, so a name cut at its NUL, "Prog" from "Prog\0evil", would
    // install it and be caught by the last check of the loop.
    put("Prog/Prog.exe", "p");
    struct Case {
        const char* name;
        // When false, install.ini is not written at all and the description is unused.
        bool present;
        std::string description;
        const char16_t* said;
    } cases[] = {
        { "no description", false, "", u"cannot read the installation description \\Setup\\install.ini" },
        { "a NUL in the name", true, std::string("[Programs]\nProg\0evil\n", 21), u"not a program folder name" },
        { "no such folder", true, "[Programs]\nMissing\n", u"Missing: no such program folder" },
        { "no program named", true, "[Install]\nProg\n", u"names no program" },
    };
    for (const auto& c : cases) {
        fs::remove(m_setup + "/install.ini");
        if (c.present)
            put("install.ini", c.description);
        testkit::MessageBoxScript boxes;
        boxes.answer(1, c.said);
        // The path is passed in quotes here and bare in the other tests; the first case expects it
        // back in the message without them.
        EXPECT_NE(application_manager_main(u"\"\\Setup\\install.ini\""), 0) << c.name;
        ASSERT_EQ(boxes.shown().size(), 1u) << c.name;
        EXPECT_EQ(boxes.shown()[0].caption, u"Application Manager") << c.name;
        // rfind with position 0 can match only at the start, so this means "begins with".
        EXPECT_EQ(boxes.shown()[0].text.rfind(u"Nothing was installed:", 0), 0u) << c.name;
        EXPECT_FALSE(fs::exists(installed("Prog"))) << c.name;
    }
}

// Installing again brings the new files and keeps what the program wrote.
TEST_F(ApplicationManagerTest, AnInstallationOverAnInstalledProgramKeepsWhatTheProgramWrote)
{
    put("install.ini", "[Programs]\nProg\n");
    put("Prog/Prog.exe", "new program");
    put("Prog/res/1.wav", "new sound");
    // The earlier installation is written straight into the device folder, without the manager.
    fs::create_directories(installed("Prog/res"));
    // Old and new contents are both 11 bytes long, so a copy skipped because the sizes agree would
    // be noticed.
    testkit::write_host_file(installed("Prog/Prog.exe"), "old program");
    testkit::write_host_file(installed("Prog/scores.dat"), "the user's scores");
    // This file lies in a folder that the new program also brings, so replacing res as a whole
    // would lose it.
    testkit::write_host_file(installed("Prog/res/mine.wav"), "recorded");
    testkit::MessageBoxScript boxes;
    EXPECT_EQ(application_manager_main(u"\\Setup\\install.ini"), 0);
    EXPECT_TRUE(same(m_setup + "/Prog/Prog.exe", installed("Prog/Prog.exe")));
    EXPECT_TRUE(same(m_setup + "/Prog/res/1.wav", installed("Prog/res/1.wav")));
    EXPECT_EQ(testkit::read_host_file(installed("Prog/scores.dat")), "the user's scores");
    EXPECT_EQ(testkit::read_host_file(installed("Prog/res/mine.wav")), "recorded");
    EXPECT_FALSE(fs::exists(installed("Prog.new")));
}

// Takes a byte-order mark, a lower-case section and CRLF line ends through the whole installation,
// and expects no box at all.
TEST_F(ApplicationManagerTest, AWholeInstallationSaysNothing)
{
    put("install.ini", "\xEF\xBB\xBF[programs]\r\nProg\r\n");
    put("Prog/Prog.exe", std::string(30000, 'x'));
    testkit::MessageBoxScript boxes;
    EXPECT_EQ(application_manager_main(u"\\Setup\\install.ini"), 0);
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_TRUE(same(m_setup + "/Prog/Prog.exe", installed("Prog/Prog.exe")));
    std::vector<std::string> report;
    // Wrong arguments give 2, distinct from the 1 of a refused description.
    EXPECT_EQ(run_application_manager({ u"\\Setup\\install.ini", u"x" }, report), 2) << "one argument only";
}

}
