// The skin compiler: what it refuses, the layout it writes (checked by the
// independent Python reader), and the archive (checked by zipinfo and Python's zipfile).
#include "tools/skin-compiler/SkinCompiler.h"
#include "tools/skin-compiler/StoredZipWriter.h"
#include "platform/testkit/HostFiles.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using namespace skincompiler;

namespace {

const std::string Reader = std::string(SV_SOURCE_DIR) + "/skin/tests/skinblob.py";

using testkit::HostTempFolder;

void write_text(const std::string& path, const std::string& text) { testkit::write_host_file(path, text); }
std::vector<uint8_t> read_bytes(const std::string& path)
{
    std::string s = testkit::read_host_file(path);
    return { s.begin(), s.end() };
}

// A bottom-up 24-bit BMP of one colour.
void write_bmp(const std::string& path, int w, int h, int top_down = 1)
{
    // BMP rows are padded to a multiple of 4 bytes: 10 pixels take 30 bytes and are stored as 32,
    // while 20 pixels take exactly 60.
    int stride = (w * 3 + 3) / 4 * 4;
    // 54 bytes of headers (14 for the file, 40 for the bitmap info) come before the pixels. The
    // 0x80 fill makes the pixels mid-grey.
    std::vector<uint8_t> b(54 + size_t(stride) * size_t(h), 0x80);
    auto p32 = [&](size_t o, uint32_t v) { skinner::format::put_u32(&b[o], v); };
    b[0] = 'B';
    b[1] = 'M';
    p32(2, uint32_t(b.size()));
    p32(10, 54);
    p32(14, 40);
    p32(18, uint32_t(w));
    // The sign of the height gives the row order. The default factor 1 keeps it positive, which
    // means bottom-up; passing -1 stores a negative height, which marks a top-down picture.
    p32(22, uint32_t(h * top_down));
    skinner::format::put_u16(&b[26], 1);
    skinner::format::put_u16(&b[28], 24);
    p32(30, 0);
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete when the function returns.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// Error output is merged into the captured text, so a Python traceback shows up in the failure
// message. The status starts at -1 so that it cannot pass for success unless it is set.
int run(const std::string& command, std::string& output)
{
    int status = -1;
    output = testkit::run_program(command + " 2>&1", "", &status);
    return status;
}

// Joins the messages so that a test can search them for one fragment and print them together when
// it fails.
std::string all_messages(const Diagnostics& d)
{
    std::string s;
    for (const std::string& m : d.messages)
        s += m + "\n";
    return s;
}

}

// Each description breaks one rule; the message says which.
TEST(SkinCompilerTest, RefusesWhatTheEngineCouldNotRead)
{
    // The pictures serve the cases below. pic is a plain 20x10 picture, masked has a mask of half
    // its width, big has a double-size version 15 pixels wide instead of 16, twice exists under
    // two extensions, and updown is stored top-down.
    HostTempFolder pics;
    write_bmp(pics.file("pic.bmp"), 20, 10);
    write_bmp(pics.file("masked.bmp"), 20, 10);
    write_bmp(pics.file("masked_1.bmp"), 10, 10);
    write_bmp(pics.file("big.bmp"), 8, 8);
    write_bmp(pics.file("big_x2.bmp"), 15, 16);
    write_bmp(pics.file("twice.bmp"), 8, 8);
    write_bmp(pics.file("twice.gif"), 8, 8);
    write_bmp(pics.file("updown.bmp"), 8, 8, -1);

    // A null message marks a description that must compile; otherwise the text is a fragment that
    // must turn up in the errors.
    struct Case {
        const char* description;
        const char* message;
    };
    // The limits are tested just past their edge where numbers matter. For the 20x10 picture, a
    // rect ending at x 21 is too wide, borders of 11 left and 11 right need 22 pixels, and an
    // inner area from x 5 to x 4 runs backwards. The second row is the accepted one: int, point
    // and string properties may share the name A, because a name has to be unique only within its
    // kind.
    const Case cases[] {
        { "form F { int A 1 int A 2 }", "int property A is given twice in F" },
        { "form F { int A 1 point A 1 2 string A x }", nullptr },
        { "form Form { } form FormMain { }", "form kind Form is a prefix of form kind FormMain" },
        { "form F _a { } form F _a { }", "form F_a is defined twice" },
        { "form F { control c { } control c { } }", "control c is defined twice in form F" },
        { "template t { } template t { }", "template t is defined twice" },
        { "pictures { missing }", "picture missing is listed but no file" },
        { "pictures { pic pic }", "picture pic is listed twice" },
        { "pictures { pic PIC }", "picture PIC is listed twice" },
        { "pictures { \"a b\" }", "must be letters, digits" },
        { "form F { picture P nothing }", "picture nothing is not in the picture list" },
        { "form F { font F nothing }", "font nothing is not in the font list" },
        { "fonts { f \"14 1 0 Tahoma\" }", "needs four numbers" },
        { "fonts { f \"14 1 0 0 A face name that is much too long\" }", "longer than 31" },
        { "fonts { f \"14 1 0 0\" f \"12 0 0 0\" }", "font f is listed twice" },
        { "form F { auto Auto.Knob k control k { } }", "unknown auto-control class Auto.Knob" },
        { "form F { auto Auto.Button k }", "auto-control k has no control block" },
        { "form F { auto Auto.Button k auto Auto.Frame k control k { } }", "auto-control k is listed twice" },
        { "name \"0123456789012345678901234567890123\"", "longer than 31 characters" },
        { "devices \"X\"", "may hold only S" },
        { "form F { int Size 3 }", "form property Size is read as point" },
        { "form F { point Fullscreen 1 1 }", "form property Fullscreen is read as int" },
        { "form F { string Devices Q }", "Devices 'Q' may hold only S" },
        { "pictures { pic } form F { picture P pic rect 0 0 21 10 }", "do not lie inside" },
        { "pictures { pic } form F { picture P pic border 11 0 11 0 }", "do not lie inside" },
        { "pictures { pic } form F { picture P pic inner 5 5 4 6 }", "do not lie inside" },
        { "pictures { pic } form F { picture P pic border 1 1 1 1 inner 1 1 2 2 }", "either 'border' or 'inner'" },
        { "pictures { masked }", "masked_1.bmp is 10x10 but its colour picture is 20x10" },
        { "pictures { big }", "must be exactly 2 times the size" },
        { "pictures { twice }", "exists in more than one format" },
        { "pictures { updown }", "top-down BMP" },
        { "form F { string S \"a\\u0000b\" }", "must not hold the character U+0000" },
        { "form F { int I 2147483648 }", "outside -2147483648 to 2147483647" },
        { "form F { point P 32768 0 }", "outside -32768 to 32767" },
        { "form F { colour C 1 2 256 }", "outside 0 to 255" },
        { "form F { colour C 1 2 }", "expected a number for the colour byte" },
        { "form F { size S 1 }", "unknown property kind 'size'" },
        { "skin { }", "unknown statement 'skin'" },
        { "form F { string S \"open }", "text not closed on its line" },
        { "form F { string S \"\\q\" }", "unknown escape \\q" },
        { "form F { int I 1", "expected '}'" },
        { "form F \"\" { control \"\" { } }", "a record name must not be empty" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        // Fresh for each case, so an error from one description cannot satisfy the next.
        Diagnostics d;
        CompiledSkin skin = compile_text(c.description, "t.skinsrc", { pics.path() }, d);
        if (!c.message) {
            EXPECT_TRUE(d.ok()) << all_messages(d);
            EXPECT_FALSE(skin.blob.empty());
            continue;
        }
        // A refused description must leave no blob behind. The message is looked up as a fragment,
        // so its position prefix and any further errors do not matter.
        EXPECT_TRUE(skin.blob.empty());
        EXPECT_NE(all_messages(d).find(c.message), std::string::npos) << all_messages(d);
    }
}

TEST(SkinCompilerTest, ThirtyThreeScreensAreTooMany)
{
    std::string text;
    // One more than the 32 allowed. The sizes run from 1x1 to 33x33 and all differ, so the count
    // is what is tested and not a repeated size.
    for (int i = 1; i <= 33; ++i)
        text += "screen " + std::to_string(i) + " " + std::to_string(i) + "\n";
    Diagnostics d;
    compile_text(text, "t", {}, d);
    EXPECT_NE(all_messages(d).find("at most 32 screen sizes"), std::string::npos);
}

TEST(SkinCompilerTest, ErrorsNameTheirPlace)
{
    Diagnostics d;
    compile_text("form F {\n  int A 1\n  int A 2\n}\n", "main.skinsrc", {}, d);
    // Stops the test here if the count is wrong, since the next line reads the first message.
    ASSERT_EQ(d.messages.size(), 1u);
    // Lines and columns count from 1, and the position is that of the second int keyword, after
    // two spaces on the third line.
    EXPECT_EQ(d.messages[0], "main.skinsrc:3:3: error: int property A is given twice in F");
}

// The texts that nodes name must stay in reach of their 16-bit offsets.
TEST(SkinCompilerTest, TextsBeyondSixtyFourKibibytesAreRefused)
{
    // Each text is 200 letters plus its own number. The number keeps the texts distinct, so
    // sharing equal texts could not shrink the total.
    auto description = [](int strings) {
        std::string t = "form F {\n";
        for (int i = 0; i < strings; ++i)
            t += "string S" + std::to_string(i) + " \"" + std::string(200, char('a' + i % 26)) + std::to_string(i) + "\"\n";
        return t + "}\n";
    };
    Diagnostics fits;
    // 150 texts come to 30340 characters, or 60680 bytes at two bytes each, which leaves room for
    // the names below 65536. The 170 texts further down come to 34400 characters, or 68800 bytes,
    // and go over.
    CompiledSkin skin = compile_text(description(150), "t", {}, fits);
    EXPECT_TRUE(fits.ok()) << all_messages(fits);
    Diagnostics too_many;
    compile_text(description(170), "t", {}, too_many);
    EXPECT_NE(all_messages(too_many).find("more than the 64 KiB"), std::string::npos) << all_messages(too_many);
}

// A larger skin in odd orders and odd characters: the Python reader finds
// every array sorted, every tree balanced and in order, every field aligned,
// and reads back the values written.
TEST(SkinCompilerTest, LayoutPassesTheIndependentReader)
{
    HostTempFolder folder;
    write_bmp(folder.file("pic.bmp"), 30, 20);
    std::ostringstream t;
    t << "name Layout\npictures { pic }\nfonts { f \"9 0 0 0 Face\" }\n";
    // Names whose UTF-16 order differs from their code-point order.
    const char* odd[] { "\\uFF21", "\\uD83D\\uDE00", "B", "a", "ab", "A", "\\u00E9" };
    for (int form = 0; form < 13; ++form) {
        t << "form K" << (char)('A' + (form * 7) % 13) << " _v" << form << " {\n  point Size " << form << " 1\n";
        // Forms get from 2 to 38 controls, so trees of many sizes are built. The factor 37 modulo
        // 101 scatters the numbers without repeating one: 0, 37, 74, 10.
        for (int c = 0; c < 2 + form * 3; ++c) {
            t << "  control \"c" << (c * 37) % 101 << odd[c % 7] << "\" {\n";
            for (int p = 0; p < 7; ++p) {
                // The digit p keeps the seven names apart within a kind, while the six kinds below
                // reuse the same name on purpose.
                std::string name = std::string("\"") + odd[(p + c) % 7] + std::to_string(p) + "\"";
                t << "    int " << name << " " << (c * 1000 + p) << "\n";
                t << "    point " << name << " " << -p << " " << c << "\n";
                t << "    string " << name << " \"v" << odd[p] << "\"\n";
                t << "    colour " << name << " 1 2 3 " << p << "\n";
                t << "    picture " << name << " pic border 1 2 3 4" << (p % 2 ? " stretch" : "") << "\n";
                t << "    font " << name << " f\n";
            }
            t << "  }\n";
            // Every third control also becomes an auto-control. The id has to be built exactly as
            // the control name above, because an auto-control without a control block is refused.
            if (c % 3 == 0)
                t << "  auto Auto.Button \"c" << (c * 37) % 101 << odd[c % 7] << "\"\n";
        }
        t << "}\n";
    }
    // 11 and 20 share no factor, so the names tpl0 to tpl19 each occur once, out of order.
    for (int i = 0; i < 20; ++i)
        t << "template tpl" << (i * 11) % 20 << " { int X " << i << " }\n";
    write_text(folder.file("layout.skinsrc"), t.str());

    CompileOptions options;
    options.description = folder.file("layout.skinsrc");
    options.output = folder.file("layout.skin");
    Diagnostics d;
    ASSERT_TRUE(compile_skin(options, d)) << all_messages(d);

    std::string out;
    // The check command judges the structure of the file, and the dump that follows gives the
    // values back as text for the searches below.
    EXPECT_EQ(run("python3 " + Reader + " check " + options.output, out), 0) << out;
    ASSERT_EQ(run("python3 " + Reader + " dump " + options.output, out), 0) << out;
    EXPECT_NE(out.find("form\tKA_v0\n"), std::string::npos);
    // Form 12 gets the letter G because 12 * 7 % 13 is 6, and its control 0 combines the number 0
    // with the first odd name. The dump is UTF-8, where U+FF21 is the bytes EF BC A1.
    EXPECT_NE(out.find("control\tKG_v12\tc0\xEF\xBC\xA1\n"), std::string::npos) << "c0 + U+FF21";
    // Control 1 with p 0 has the value 1 * 1000 + 0. The literal is split because a hex escape
    // takes as many hex digits as follow, so an unsplit \x800 would swallow the name's own 0.
    EXPECT_NE(out.find("int\t\xF0\x9F\x98\x80" "0\t1000\n"), std::string::npos);
    // The border 1 2 3 4 turns into an inner area from 1 2 to 27 16, as 30 - 3 is 27 and 20 - 4 is
    // 16. The outer area ends at 30 20, the size of the picture.
    EXPECT_NE(out.find("picture\ta3\t0\t0\t0\t1\t2\t27\t16\t30\t20\t1\n"), std::string::npos);
    // tpl19 comes from i 9, since 9 * 11 % 20 is 19, so its X must be 9.
    EXPECT_NE(out.find("template\ttpl19\nint\tX\t9\n"), std::string::npos);
}

TEST(SkinCompilerTest, ArchiveIsStoredBlobFirstWithSizesInTheLocalHeaders)
{
    HostTempFolder folder;
    write_bmp(folder.file("a.bmp"), 4, 4);
    write_bmp(folder.file("a_1.bmp"), 4, 4);
    write_bmp(folder.file("a_x2.bmp"), 8, 8);
    write_bmp(folder.file("b.bmp"), 2, 2);
    // A PNG picture: the engine reads those from the skin's folder only.
    const unsigned char png[] { 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 0, 3, 0, 0, 0, 5, 8, 2, 0, 0, 0 };
    // Just the signature and the start of the IHDR chunk, giving a size of 3x5. There is no image
    // data, so the compile must get by with the header.
    std::ofstream(folder.file("c.png"), std::ios::binary).write(reinterpret_cast<const char*>(png), sizeof png);
    write_text(folder.file("s.skinsrc"), "pictures { a b c }\nform F { picture P c }\n");
    // The output goes to its own folder, so finding c.png there later proves that it was copied
    // and is not the source file.
    fs::create_directories(folder.file("out"));

    CompileOptions options;
    options.description = folder.file("s.skinsrc");
    options.output = folder.file("out/mine.skin");
    options.blob_output = folder.file("out/mine.blob");
    options.depfile = folder.file("out/mine.d");
    Diagnostics d;
    ASSERT_TRUE(compile_skin(options, d)) << all_messages(d);
    EXPECT_TRUE(fs::exists(folder.file("out/c.png")));

    std::string out;
    ASSERT_EQ(run("zipinfo -v " + options.output, out), 0) << out;
    size_t stored = 0;
    // Each entry has one such line in the listing. Stepping at forward by one keeps the search
    // from finding the same line again.
    for (size_t at = 0; (at = out.find("compression method:", at)) != std::string::npos; ++at) {
        size_t eol = out.find('\n', at);
        EXPECT_NE(out.substr(at, eol - at).find("none (stored)"), std::string::npos) << out.substr(at, eol - at);
        ++stored;
    }
    // The blob, a with its mask and its double-size version, b and c.
    EXPECT_EQ(stored, 6u);
    // An extended local header is how zipinfo reports a data descriptor, which would put the sizes
    // after the data instead of in the local header.
    EXPECT_EQ(out.find("extended local header: yes"), std::string::npos);

    // Checks the archive through zipfile and also reads the raw local headers, since zipfile takes
    // its sizes from the central directory. The unpack format skips the version, reads the flags,
    // then skips method, time, date and CRC to reach the two sizes at bytes 18 and 22. Flag bit 8
    // would announce a data descriptor. The blob must come first, under the name of the output
    // file, and equal the separately written blob byte for byte.
    std::string script = "import sys, zipfile, struct\n"
                         "z = zipfile.ZipFile(sys.argv[1])\n"
                         "assert z.testzip() is None\n"
                         "names = [i.filename for i in z.infolist()]\n"
                         "assert names == ['mine.skin', 'a.bmp', 'a_1.bmp', 'a_x2.bmp', 'b.bmp', 'c.png'], names\n"
                         "raw = open(sys.argv[1], 'rb').read()\n"
                         "for i in z.infolist():\n"
                         "    assert i.compress_type == zipfile.ZIP_STORED and not i.flag_bits & 8\n"
                         "    sig, flags, csize, usize = struct.unpack_from('<I2xH10xII', raw, i.header_offset)\n"
                         "    assert sig == 0x04034B50 and csize == usize == i.file_size, i.filename\n"
                         "assert z.read('mine.skin') == open(sys.argv[2], 'rb').read()\n"
                         "print('ok')\n";
    write_text(folder.file("check.py"), script);
    EXPECT_EQ(run("python3 " + folder.file("check.py") + " " + options.output + " " + options.blob_output, out), 0) << out;
    EXPECT_EQ(out, "ok\n");

    std::vector<uint8_t> dep_bytes = read_bytes(options.depfile);
    std::string dep(dep_bytes.begin(), dep_bytes.end());
    // The rule must start with the output path as it was given, while the files it depends on are
    // looked up by absolute path.
    EXPECT_EQ(dep.rfind(options.output + ":", 0), 0u) << dep;
    for (const char* f : { "s.skinsrc", "a.bmp", "a_1.bmp", "a_x2.bmp", "b.bmp", "c.png" })
        EXPECT_NE(dep.find(fs::absolute(folder.file(f)).string()), std::string::npos) << f;
}

TEST(SkinCompilerTest, SameSourcesGiveTheSameBytes)
{
    std::string text = std::string("name Same\nform F _b { int X 1 }\nform F _a { control z { } control y { } }\n");
    Diagnostics d1, d2;
    // Two full compiles with separate diagnostics, compared in memory. The forms and controls are
    // listed out of alphabetical order, so the sorting is covered too.
    std::vector<uint8_t> a = make_archive(compile_text(text, "t", {}, d1), "x.skin", d1);
    std::vector<uint8_t> b = make_archive(compile_text(text, "t", {}, d2), "x.skin", d2);
    ASSERT_TRUE(d1.ok() && d2.ok());
    EXPECT_EQ(a, b);
}

TEST(SkinCompilerTest, FailedCompileLeavesTheOldSkinAlone)
{
    HostTempFolder folder;
    write_text(folder.file("bad.skinsrc"), "form F { int A 1 int A 1 }\n");
    // Stands in for the result of an earlier successful compile.
    write_text(folder.file("bad.skin"), "old skin");
    CompileOptions options;
    options.description = folder.file("bad.skinsrc");
    options.output = folder.file("bad.skin");
    Diagnostics d;
    EXPECT_FALSE(compile_skin(options, d));
    EXPECT_EQ(read_bytes(options.output), std::vector<uint8_t>({ 'o', 'l', 'd', ' ', 's', 'k', 'i', 'n' }));
    // The description and the old skin are the two entries; a third would be a temporary file or
    // partial output left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 2);
}

TEST(SkinCompilerTest, Crc32MatchesTheKnownCheckValue)
{
    const char* text = "123456789";
    // CBF43926 is the standard check value of CRC-32 for the digits 1 to 9, so a wrong polynomial,
    // bit order or inversion shows up here.
    EXPECT_EQ(crc32(reinterpret_cast<const uint8_t*>(text), 9), 0xCBF43926u);
}
