// Loading skins through the handle: the round trip of every property of the
// test skin at scale 1 and 2 against the independent reader, the refusal of
// damaged skins with the fallback to another, translation and the reports.
#include "skin/PlatformQueries.h"
#include "skin/Properties.h"
#include "skin/PropertiesImpl.h"
#include "skin/tests/SkinTestSupport.h"
#include "tools/skin-compiler/SkinCompiler.h"

#include "base/Paths.h"
#include "base/Log.h"
#include "platform/core/files.h"
#include "platform/testkit/LogSwitch.h"
#include "platform/core/wtext.h"
#include "platform/host/DeviceProfile.h"
#include "platform/host/Screen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

using namespace skinner;

namespace {

using skintest::use_device;

// Bytes as a file of the device folder under \skins; its device path.
std::u16string device_file(const std::string& name, const std::vector<uint8_t>& bytes)
{
    // The name may hold backslash subfolders: "lost\\lost.skin" becomes \skins\lost\lost.skin.
    // Tests that need files beside a skin rely on this to give the skin a folder of its own.
    std::u16string path = u"\\skins\\" + platform::from_host_utf8(name);
    std::string host = platform::host_path(path);
    // The write that follows needs the folder to exist. create_directories makes every missing
    // level and accepts one that is already there, so several files can go into the same folder.
    std::filesystem::create_directories(std::filesystem::path(host).parent_path());
    skintest::write_bytes(host, bytes);
    return path;
}

// Copies a host file to the device and returns the device path, which is the form Properties
// takes. The name is free, so one source can appear under several names, as icon.bmp does when it
// plays ghost.bmp.
std::u16string on_device(const std::string& host_file, const std::string& name)
{
    return device_file(name, skintest::read_bytes(host_file));
}

// For decimal fields of the reader's dump. std::stoi throws when the text is no number or does not
// fit an int, so a malformed dump fails the test rather than comparing as zero.
int to_int(const std::u16string& s) { return std::stoi(platform::to_host_utf8(s)); }

// GoogleTest builds a new fixture for each test, so each one starts on a 240x320 Pocket PC with a
// fresh copy of the test skin and cannot inherit a changed copy.
class PropertiesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        use_device(host::DeviceKind::PocketPC, 240, 320);
        m_skin = on_device(skintest::test_skin_path(), "test\\test.skin");
    }
    // Test bodies switch the device to other sizes and kinds; putting it back keeps that choice
    // from reaching tests outside this fixture.
    void TearDown() override { use_device(host::DeviceKind::PocketPC, 240, 320); }

    // The log file lies in the program's folder.
    static void log_on()
    {
        // CreateDirectoryW makes one level per call, so the parent comes first. The results are
        // ignored because a folder left by an earlier test makes the call fail harmlessly.
        CreateDirectoryW(u"\\Program Files", nullptr);
        CreateDirectoryW(os::expand_path(u"%app_path%").c_str(), nullptr);
        // A failed ASSERT in a helper leaves the helper, not the test that called it; the test
        // goes on and then also fails where it looks for its log text.
        ASSERT_TRUE(testkit::set_log_switch(1));
        os::get_log();
    }
    // Switches the log off and gives what it holds.
    static std::u16string log_off()
    {
        // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
        // function that gives back a string.
        EXPECT_TRUE(testkit::set_log_switch(0));
        os::get_log();
        std::string bytes = testkit::read_host_file(platform::host_path(os::expand_path(u"%app_full_name%.txt")));
        // Drops the first two bytes, where a UTF-16LE file carries its byte order mark. A file of
        // two bytes or fewer, or none, gives an empty text, so a search in it simply finds
        // nothing.
        return testkit::from_utf16le(bytes.size() > 2 ? bytes.substr(2) : "");
    }

    std::u16string m_skin;
};

}

// For each screen, the variant the engine must choose; every property of that
// variant, its controls and the templates reads back as the reader saw it,
// points scaled, integers raw and scaled.
TEST_F(PropertiesTest, RoundTripOfEveryPropertyAtScaleOneAndTwo)
{
    struct Case {
        host::DeviceKind device;
        int width;
        int height;
        int scale;
        const char16_t* variant;
        bool about; // the full-screen About form fits
    };
    // In each row the scale is the shorter side divided by 240: 240x320 and 320x240 give 1,
    // 480x640 and 640x480 give 2. The orientation picks between the two Pocket PC variants, so
    // each variant is read at both scales.
    const Case cases[] {
        { host::DeviceKind::PocketPC, 240, 320, 1, u"FormMain_portrait", true },
        { host::DeviceKind::PocketPC, 480, 640, 2, u"FormMain_portrait", true },
        { host::DeviceKind::PocketPC, 320, 240, 1, u"FormMain_landscape", false },
        { host::DeviceKind::PocketPC, 640, 480, 2, u"FormMain_landscape", false },
        { host::DeviceKind::Smartphone, 240, 320, 1, u"FormMain_smartphone", true },
        { host::DeviceKind::Smartphone, 480, 640, 2, u"FormMain_smartphone", true },
    };
    std::vector<skintest::DumpLine> dump = skintest::reader_dump(skintest::test_skin_path());
    ASSERT_FALSE(dump.empty());

    size_t total = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::to_host_utf8(c.variant) + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
        use_device(c.device, c.width, c.height);
        Point screen(c.width, c.height);
        Properties p(m_skin, screen);
        ASSERT_TRUE(p.is_valid());
        EXPECT_TRUE(p.check_version(u"Sarvello_1.00", screen));
        EXPECT_EQ(p.scale(), c.scale);

        // kind and id for the record a dump line belongs to; empty kind: not read here.
        std::u16string kind;
        // The dump is a flat list: a form, control or template line opens a record and the
        // property lines after it belong to that record. These three variables carry the open
        // record from line to line, in the terms the getters take: a kind and an id.
        std::u16string id;
        bool form_level = false;
        size_t checked = 0;
        std::map<int, const FontRep*> fonts;
        for (const skintest::DumpLine& line : dump) {
            const std::u16string& what = line[0];
            if (what == u"form") {
                // The getters are asked for the plain name FormMain and must find the variant
                // themselves, so the variant's lines are filed under that name. On 240x320,
                // FormMain_landscape gets an empty kind and all its lines are passed over;
                // otherwise its values would be compared with those of the portrait form.
                kind = (line[1] == c.variant) ? u"FormMain" : (line[1] == u"About" && c.about) ? u"About" : u"";
                id.clear();
                form_level = !kind.empty();
                continue;
            }
            if (what == u"control") {
                form_level = false;
                // A control of a skipped form gets an empty id, which the check below uses to skip
                // its properties as well.
                id = kind.empty() ? u"" : line[2];
                continue;
            }
            if (what == u"template") {
                form_level = false;
                // A template is addressed by an empty kind and its own name as id. It belongs to
                // no screen variant, so its properties are checked in all six cases.
                kind = u"";
                id = line[1];
                continue;
            }
            // Both conditions are needed: properties of a form itself have an empty id too, and
            // form_level tells them from those of a skipped record.
            if (id.empty() && !form_level)
                continue;
            // The branches differ in type, so the result is a temporary string; binding it to a
            // const reference keeps it alive to the end of this pass.
            const std::u16string& name = line.size() > 1 ? line[1] : u"";
            SCOPED_TRACE(platform::to_host_utf8(kind + u"/" + id + u" " + what + u" " + name));
            if (what == u"int") {
                int stored = to_int(line[2]);
                // The product is taken in 64 bits because it may leave the int range: a stored
                // 2000000000 at scale 2 is 4000000000, which the clamp brings to 2147483647. The
                // engine must stop at the limit in the same way instead of wrapping.
                int64_t scaled = std::clamp<int64_t>(int64_t(stored) * c.scale, INT32_MIN, INT32_MAX);
                if (form_level) {
                    // The odd default makes a property that was not found show up as 12345 instead
                    // of passing for a stored value. Integers of a form are compared raw, those of
                    // controls and templates raw and scaled.
                    EXPECT_EQ(p.get_form_int(kind, name, 12345), stored);
                } else {
                    EXPECT_EQ(p.get_int(kind, id, name, 12345), stored);
                    EXPECT_EQ(p.get_scaled_int(kind, id, name, 12345), scaled);
                }
                ++checked;
            } else if (what == u"point") {
                Point expected(to_int(line[2]) * c.scale, to_int(line[3]) * c.scale);
                Point got = form_level ? p.get_form_point(kind, name, Point(-1, -1)) : p.get_point(kind, id, name, Point(-1, -1));
                EXPECT_EQ(got, expected);
                ++checked;
            } else if (what == u"string" && !form_level) {
                // No language table has been loaded into this handle, so the stored text must come
                // back untouched.
                EXPECT_EQ(p.get_string(kind, id, name, u"(default)"), line[2]);
                ++checked;
            } else if (what == u"colour" && !form_level) {
                Colour expected { uint8_t(to_int(line[2])), uint8_t(to_int(line[3])), uint8_t(to_int(line[4])),
                                  uint8_t(to_int(line[5])) };
                EXPECT_EQ(p.get_colour(kind, id, name, Colour { 9, 9, 9, 9 }), expected);
                ++checked;
            } else if (what == u"picture") {
                Picture got = form_level ? p.get_form_picture(kind, name, Picture()) : p.get_picture(kind, id, name, Picture());
                size_t index = size_t(to_int(line[2]));
                // Reads two neighbouring fields as x and y. The corners start at fields 3, 5, 7
                // and 9, and field 11 is the stretch flag; the corners are scaled like any other
                // point.
                auto at = [&](size_t i) { return Point(to_int(line[i]) * c.scale, to_int(line[i + 1]) * c.scale); };
                EXPECT_EQ(got.outer_top_left(), at(3));
                EXPECT_EQ(got.inner_top_left(), at(5));
                EXPECT_EQ(got.inner_bottom_right(), at(7));
                EXPECT_EQ(got.outer_bottom_right(), at(9));
                EXPECT_EQ(got.stretch(), to_int(line[11]) != 0);
                // ASSERT, since the lines below read through this pointer.
                ASSERT_TRUE(got.data() && got.data()->has_bitmap());
                EXPECT_EQ(got.data()->scale, c.scale);
                // The picture files as drawn; the icon has its own file for scale 2.
                const Point sizes[] { { 24, 24 }, { 32, 16 }, { 16, 16 }, { 8, 8 } };
                // The bitmap keeps the size of its file while the rectangles scale: picture 0 is
                // 24x24 at both scales. Picture 3 is the exception, 8x8 at scale 1 and 16x16 at
                // scale 2. A picture added to the test skin needs an entry in sizes, or the index
                // runs past its end.
                Point found = (index == 3 && c.scale == 2) ? Point(16, 16) : sizes[index];
                EXPECT_EQ(Point(got.data()->width, got.data()->height), found);
                ++checked;
            } else if (what == u"font" && !form_level) {
                Font got = p.get_font(kind, id, name, Font());
                EXPECT_EQ(got.scale(), c.scale);
                ASSERT_NE(got.rep(), nullptr);
                // One shared font per entry of the font list.
                auto [it, fresh] = fonts.emplace(to_int(line[2]), got.rep());
                // emplace leaves an existing entry alone, so the first use of a font records its
                // object and each later use is compared with that one.
                EXPECT_EQ(it->second, got.rep());
                ++checked;
            }
        }
        // Guards against an empty success: if the names in the dump stopped matching, every line
        // would be skipped and no comparison would fail.
        EXPECT_GE(checked, 8u);
        total += checked;

        // Defaults: never scaled, never translated.
        EXPECT_EQ(p.get_scaled_int(u"FormMain", u"btnOk", u"Missing", 10), 10);
        // At scale 2 a default that was scaled by mistake would come back as (6, 8).
        EXPECT_EQ(p.get_point(u"FormMain", u"btnOk", u"Missing", Point(3, 4)), Point(3, 4));
        EXPECT_EQ(p.get_string(u"FormMain", u"btnOk", u"Missing", u"Menu_Ok"), u"Menu_Ok");
        EXPECT_EQ(p.get_int(u"", u"", u"Anything", 7), 7) << "empty kind and id: the default, no report";
        EXPECT_EQ(p.get_int(u"", u"tplEmpty", u"Height", 8), 8);
        bool portrait = std::u16string(c.variant) == u"FormMain_portrait";
        if (portrait) {
            EXPECT_EQ(p.get_cursor(u"FormMain", u"btnOk", u"Cursor", Cursor()).handle(), *parse_cursor_name(u"HAND"));
            Cursor wait;
            wait.set_from_text(u"WAIT");
            // AnchorX is asked for as a cursor although its value names none; the getter must then
            // hand back the default, just as it does for a property that is absent.
            EXPECT_EQ(p.get_cursor(u"FormMain", u"btnOk", u"AnchorX", wait).handle(), wait.handle()) << "names no cursor";
            EXPECT_EQ(p.get_cursor(u"FormMain", u"btnOk", u"Missing", wait).handle(), wait.handle());
        }
        // The map is keyed by font list entry, so this counts distinct fonts and not font
        // properties. A font added to a template changes both numbers.
        EXPECT_EQ(fonts.size(), portrait ? 3u : 1u) << "the template's font, and the portrait form's";
    }
    EXPECT_GT(total, 150u);
}

// A missing node gives the default as it is: a picture keeps its rectangles unscaled.
TEST_F(PropertiesTest, MissingPicturesAndFontsGiveTheDefault)
{
    // Scale 2 is chosen so that a scaled default would be visible: (7, 5) would turn into (14,
    // 10).
    use_device(host::DeviceKind::PocketPC, 480, 640);
    Properties p(m_skin, Point(480, 640));
    Picture fallback;
    fallback.set_outer_bottom_right(Point(7, 5));
    fallback.set_stretch(true);
    Picture got = p.get_picture(u"FormMain", u"btnOk", u"Missing", fallback);
    EXPECT_EQ(got.data(), nullptr);
    EXPECT_EQ(got.outer_bottom_right(), Point(7, 5));
    EXPECT_TRUE(got.stretch());
    EXPECT_EQ(p.get_form_picture(u"FormMain", u"Missing", fallback).outer_bottom_right(), Point(7, 5));
    // Scale 3 differs from the scale 2 of this skin, so the result can be told from a font the
    // skin made.
    Font font(3);
    EXPECT_EQ(p.get_font(u"FormMain", u"btnOk", u"Missing", font).scale(), 3);
    EXPECT_EQ(p.get_colour(u"FormMain", u"btnOk", u"Missing", Colour { 1, 2, 3, 4 }), (Colour { 1, 2, 3, 4 }));

    // Reading pictures loads nothing: the skin holds every picture already.
    int entries = Picture::cache_size();
    Picture a = p.get_picture(u"FormMain", u"btnOk", u"Normal", Picture());
    Picture b = p.get_picture(u"", u"tplButton", u"Normal", Picture());
    // The button and the template name the same picture, so comparing the pointers shows that they
    // share one bitmap and not two equal copies.
    EXPECT_EQ(a.data(), b.data());
    EXPECT_EQ(Picture::cache_size(), entries);
}

// A picture found nowhere makes the skin invalid; the fonts after it are not made.
TEST_F(PropertiesTest, AMissingPictureMakesTheSkinInvalid)
{
    skincompiler::Diagnostics d;
    std::vector<uint8_t> blob = skincompiler::compile_text("name Sarvello_1.00\npictures { frame ghost }\n"
                                                           "fonts { f \"9 0 0 0 Face\" }\nform F { }\n",
                                                           "t", { SV_TEST_PICTURES_DIR }, d)
                                    .blob;
    // Exactly one message, and it names the picture: the font and the form in the text must not
    // cause complaints of their own.
    ASSERT_TRUE(d.messages.size() == 1 && d.messages[0].find("ghost") != std::string::npos) << "the compiler refuses it";
    d.messages.clear();
    // What the compiler refuses, a skin from elsewhere may still hold: make it with ghost present, then remove it.
    skintest::write_bytes(platform::host_path(u"\\ghost.bmp"), skintest::read_bytes(std::string(SV_TEST_PICTURES_DIR) + "/icon.bmp"));
    // The second folder is the device root, where ghost.bmp was just written, so the same text now
    // compiles.
    blob = skincompiler::compile_text("name Sarvello_1.00\npictures { frame ghost }\nfonts { f \"9 0 0 0 Face\" }\nform F { }\n",
                                      "t", { SV_TEST_PICTURES_DIR, platform::host_path(u"\\") }, d)
               .blob;
    ASSERT_TRUE(d.ok());
    std::u16string skin = device_file("lost\\lost.skin", blob);
    // Only frame.bmp goes beside the skin. That leaves ghost as the one picture that cannot be
    // found, and the log line checked below can name no other.
    on_device(std::string(SV_TEST_PICTURES_DIR) + "/frame.bmp", "lost\\frame.bmp");

    log_on();
    {
        // Taken before the load and compared while p is still alive; after its destruction the
        // fonts would be gone anyway and the comparison would prove nothing.
        int fonts = Font::live_count();
        Properties p(skin, Point(240, 320));
        EXPECT_FALSE(p.is_valid());
        EXPECT_FALSE(p.check_version(u"Sarvello_1.00", Point(240, 320)));
        EXPECT_EQ(Font::live_count(), fonts);
    }
    EXPECT_NE(log_off().find(u"PropertiesImpl::PropertiesImpl picture failed to load {ghost}\n"), std::u16string::npos);

    // With the picture beside it, the same file is a good skin.
    on_device(std::string(SV_TEST_PICTURES_DIR) + "/icon.bmp", "lost\\ghost.bmp");
    // The skin's bytes are unchanged since the failed load. The added file alone makes the
    // difference, so the earlier refusal came from the missing picture.
    EXPECT_TRUE(Properties(skin, Point(240, 320)).check_version(u"Sarvello_1.00", Point(240, 320)));
}

TEST_F(PropertiesTest, ScaledIntegersStopAtTheLimits)
{
    use_device(host::DeviceKind::PocketPC, 480, 640);
    Properties p(m_skin, Point(480, 640));
    ASSERT_EQ(p.scale(), 2);
    // Big and Small are stored so near the limits that doubling would overflow; the result stays
    // at the limit. Hex and Height show the ordinary case beside them: 127 gives 254 and 16 gives
    // 32.
    EXPECT_EQ(p.get_scaled_int(u"FormMain", u"btnOk", u"Big", 0), INT32_MAX);
    EXPECT_EQ(p.get_scaled_int(u"FormMain", u"btnOk", u"Small", 0), INT32_MIN);
    EXPECT_EQ(p.get_scaled_int(u"FormMain", u"btnOk", u"Hex", 0), 254);
    EXPECT_EQ(p.get_scaled_int(u"", u"tplButton", u"Height", 0), 32);
}

TEST_F(PropertiesTest, StringsGoThroughTheLanguageTable)
{
    std::string language = host::device_root() + "/English.lng";
    // One entry per line: the key, a space, the translation, a newline. These bytes say that
    // Menu_Ok becomes OK!.
    skintest::write_bytes(language, std::vector<uint8_t>({ 'M', 'e', 'n', 'u', '_', 'O', 'k', ' ', 'O', 'K', '!', '\n' }));
    Properties p(m_skin, Point(240, 320));
    // Normal is read as a string here, as a picture and as an integer (-7) in other tests. A
    // property is therefore found by name and type together, and each type may hold its own value
    // under the same name.
    EXPECT_EQ(p.get_string(u"FormMain", u"btnOk", u"Normal", u""), u"Menu_Ok");
    ASSERT_TRUE(p.load_language(u"\\English.lng"));
    EXPECT_EQ(p.language_file(), u"\\English.lng");
    // The same handle gives the translated text without a reload of the skin: the table is applied
    // when a string is read.
    EXPECT_EQ(p.get_string(u"FormMain", u"btnOk", u"Normal", u""), u"OK!");
    EXPECT_EQ(p.get_string(u"", u"tplButton", u"Text", u""), u"OK!");
    EXPECT_EQ(p.get_string(u"FormMain", u"btnOk", u"Missing", u"Menu_Ok"), u"Menu_Ok") << "the default is not translated";
    EXPECT_EQ(p.translate(u"Menu_Ok"), u"OK!");
    EXPECT_EQ(p.translate(u"Other"), u"Other");
    // With one argument an unknown key comes back itself; with two, the second argument comes back
    // instead.
    EXPECT_EQ(p.translate(u"Other", u"fallback"), u"fallback");

    EXPECT_FALSE(p.load_language(u"\\Missing.lng"));
    EXPECT_EQ(p.translate(u"Menu_Ok"), u"OK!") << "the old table stays";
}

TEST_F(PropertiesTest, AutoControls)
{
    Properties p(m_skin, Point(240, 320));
    ASSERT_EQ(p.auto_control_count(u"FormMain"), 3);
    EXPECT_EQ(p.auto_control(u"FormMain", 0), (std::pair<std::u16string, std::u16string>(u"Auto.Button", u"btnOk")));
    EXPECT_EQ(p.auto_control(u"FormMain", 2), (std::pair<std::u16string, std::u16string>(u"Auto.Picture", u"picLogo")));
    // Indexes run from 0 to count - 1. One past the end and a negative one both give a pair of
    // empty strings and do not end the program.
    EXPECT_EQ(p.auto_control(u"FormMain", 3), (std::pair<std::u16string, std::u16string>()));
    EXPECT_EQ(p.auto_control(u"FormMain", -1), (std::pair<std::u16string, std::u16string>()));
    EXPECT_EQ(p.auto_control_count(u"About"), 0);
}

// Damaged copies of the test skin, as archives and as bare databases: each
// is refused, and the program's fallback to another skin works.
TEST_F(PropertiesTest, DamagedSkinsAreRefusedAndTheDefaultIsUsed)
{
    std::vector<uint8_t> blob = skintest::read_bytes(skintest::test_blob_path());
    std::vector<uint8_t> archive = skintest::read_bytes(skintest::test_skin_path());
    std::vector<uint8_t> far = blob;
    // Overwrites the stored offset of the forms root in the copy and leaves the rest intact, so
    // the refusal has to come from checking that offset.
    format::put_u32(&far[format::FormsRootOffset], 0x7FFFFFF0u);
    // One byte less is the smallest possible cut: the loader must check up to the very last byte.
    std::vector<uint8_t> cut(blob.begin(), blob.end() - 1);
    // Keeps 39 bytes plus half the database: with a database of 1000 bytes, 539 bytes of the
    // archive remain.
    std::vector<uint8_t> cut_archive(archive.begin(), archive.begin() + 30 + 9 + long(blob.size()) / 2);

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const std::vector<Case> cases {
        { "forms root out of range", far },
        { "last terminator cut off", cut },
        { "archive cut inside the database", cut_archive },
        { "empty file", {} },
        { "a text file", { 'h', 'e', 'l', 'l', 'o' } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case overwrites the same file, so a handle must read it anew and must not answer
        // from an earlier load under that path.
        std::u16string bad = device_file("bad.skin", c.bytes);
        Properties p(bad, Point(240, 320));
        EXPECT_FALSE(p.is_valid());
        EXPECT_FALSE(p.check_version(u"Sarvello_1.00", Point(240, 320)));
        // What the program does then: the default skin into the same handle.
        p.load_skin(m_skin, Point(240, 320));
        EXPECT_TRUE(p.check_version(u"Sarvello_1.00", Point(240, 320)));
        // Reads a real value as well, since a handle could report itself valid while still holding
        // parts of the refused skin.
        EXPECT_EQ(p.get_int(u"FormMain", u"btnOk", u"Normal", 0), -7);
    }
    EXPECT_FALSE(Properties(u"\\skins\\none.skin", Point(240, 320)).is_valid());
}

// A file that is no archive is the database itself; its pictures lie beside it.
TEST_F(PropertiesTest, BareDatabaseLoadsWhole)
{
    std::u16string bare = on_device(skintest::test_blob_path(), "bare\\bare.skin");
    // The database holds the names of its pictures but not their bytes; without these copies the
    // load would fail as it does for the missing ghost picture.
    for (const auto& entry : std::filesystem::directory_iterator(SV_TEST_PICTURES_DIR))
        on_device(entry.path().string(), "bare\\" + entry.path().filename().string());
    Properties p(bare, Point(240, 320));
    ASSERT_TRUE(p.is_valid());
    EXPECT_EQ(p.get_int(u"FormMain", u"btnOk", u"Normal", 0), -7);
}

// A reload that fails (the skin file was damaged meanwhile, say on a screen
// change) keeps the skin in use.
TEST_F(PropertiesTest, FailedReloadKeepsTheOldSkin)
{
    Properties p(m_skin, Point(240, 320));
    ASSERT_TRUE(p.is_valid());
    std::u16string bad = device_file("bad.skin", { 1, 2, 3 });
    // The screen differs too, but the refused call must not leave half its arguments behind: file,
    // validity and values are all checked to be the old ones.
    EXPECT_FALSE(p.load_skin(bad, Point(320, 240)));
    EXPECT_TRUE(p.is_valid());
    EXPECT_EQ(p.skin_file(), m_skin);
    EXPECT_EQ(p.get_int(u"FormMain", u"btnOk", u"Normal", 0), -7);
    EXPECT_TRUE(p.load_skin(m_skin, Point(240, 320)));

    // An empty handle takes whatever it is given, valid or not.
    Properties empty;
    EXPECT_FALSE(empty.is_valid());
    EXPECT_FALSE(empty.load_skin(bad, Point(240, 320)));
    // The path is kept even though the load failed, unlike above, where a good skin was there to
    // protect. A later report can then name the file that was refused.
    EXPECT_EQ(empty.skin_file(), bad);
}

namespace {
// The reloader belongs to the class and not to one handle, and the lambda given to it captures
// nothing, so its calls are recorded here.
std::vector<Properties*> g_reloaded;
}

// Replacing the skin or the language has the forms on the handle reload; a
// refused skin changes nothing and reloads nothing.
TEST_F(PropertiesTest, ReplacementsReloadTheForms)
{
    // Set before the handle is constructed; otherwise the check that construction triggers no
    // reload would pass without testing anything.
    Properties::set_form_reloader([](Properties& p) { g_reloaded.push_back(&p); });
    Properties p(m_skin, Point(240, 320));
    EXPECT_TRUE(g_reloaded.empty()) << "construction is no replacement";
    EXPECT_TRUE(p.load_skin(m_skin, Point(480, 640)));
    EXPECT_EQ(g_reloaded, std::vector<Properties*> { &p });
    EXPECT_FALSE(p.load_skin(u"\\skins\\none.skin", Point(240, 320)));
    EXPECT_EQ(g_reloaded.size(), 1u);
    skintest::write_bytes(platform::host_path(u"\\Other.lng"), std::vector<uint8_t>({ 'a', ' ', 'b', '\n' }));
    EXPECT_TRUE(p.load_language(u"\\Other.lng"));
    EXPECT_EQ(g_reloaded.size(), 2u);
    // load replaces skin and language together, yet the forms reload once: the count goes from 2
    // to 3, not to 4. The missing language file does not make it fail.
    EXPECT_TRUE(p.load(m_skin, u"\\Missing.lng", Point(240, 320)));
    EXPECT_EQ(g_reloaded.size(), 3u);
    EXPECT_EQ(p.translate(u"a"), u"a") << "load reads the language table anew, empty when the file is missing";
    // The hook outlives this test's handle, so it is removed; otherwise skins replaced in later
    // tests would go on adding to the list.
    Properties::set_form_reloader(nullptr);
}

TEST_F(PropertiesTest, CachesChangeTheCostNotTheAnswer)
{
    Properties p(m_skin, Point(240, 320));
    PropertiesImpl& impl = p.impl();
    // Sets the counters back to zero, so the counts below cover nothing but the reads made here.
    // The reference taken above is used on afterwards, so a refresh must keep the same
    // implementation object.
    p.refresh_skin();
    EXPECT_EQ(impl.compare_counter(), 0u);
    EXPECT_EQ(p.get_int(u"FormMain", u"btnOk", u"Normal", 0), -7);
    uint32_t first = impl.compare_counter();
    EXPECT_EQ(p.get_int(u"FormMain", u"btnOk", u"TabOrder", 0), 1);
    // The counter keeps running, so the first reading is subtracted to get the cost of the second
    // lookup alone.
    uint32_t second = impl.compare_counter() - first;
    EXPECT_LT(second, first) << "the variant and the control come from the caches";
    EXPECT_EQ(impl.property_counter(), 2u);
    EXPECT_EQ(impl.found_property_counter(), 2u);
    // Another kind and back: the same answers.
    EXPECT_EQ(p.get_int(u"About", u"btnCaption", u"Missing", 5), 5);
    // The read from About in between moved the lookup to another form. Cached positions that were
    // not dropped with it would give a wrong value here.
    EXPECT_EQ(p.get_int(u"FormMain", u"btnOk", u"Normal", 0), -7);
    EXPECT_EQ(p.get_int(u"", u"tplButton", u"Height", 0), 16);
    // The repeat may be answered from what the first read left behind and must agree with it.
    EXPECT_EQ(p.get_int(u"", u"tplButton", u"Height", 0), 16);
}

TEST_F(PropertiesTest, ReportsEndTheProgramNamingWhatIsMissing)
{
    Properties p(m_skin, Point(240, 320));
    // EXPECT_EXIT runs the call in a child process, so the exit does not end the test run and p
    // stays usable for the next check. The pattern is matched against the child's error output.
    EXPECT_EXIT(p.get_int(u"FormMain", u"btnNone", u"X", 0), ::testing::ExitedWithCode(3),
                "\\[report_no_control\\] Skin file \\{.*test.skin\\} form \\{FormMain\\} has no control \\{btnNone\\}");
    // With a control id given, an unknown form is reported as a missing control; the missing form
    // report comes from reads of a template or of the form itself.
    EXPECT_EXIT(p.get_int(u"NoSuchForm", u"btnOk", u"X", 0), ::testing::ExitedWithCode(3),
                "\\[report_no_control\\].*form \\{NoSuchForm\\} has no control \\{btnOk\\}");
    EXPECT_EXIT(p.get_int(u"", u"tplNone", u"X", 0), ::testing::ExitedWithCode(3),
                "\\[report_no_form\\].*has no kind \\{tplNone\\}");
    // The size in the report is the work area and not the screen: 240x320 leaves 240x268, as in
    // the work area table further down. The list holds every variant, including those for other
    // screens.
    EXPECT_EXIT(p.get_form_int(u"NoSuchForm", u"X", 0), ::testing::ExitedWithCode(3),
                "\\[report_no_form\\].*has no form \\{NoSuchForm\\} for workarea_size=240 268\\. list of all forms:\n"
                "-FormMain_portrait\n-Dialog\n-About\n-FormMain_landscape\n-Zero\n-FormMain_smartphone");
    Properties invalid(u"\\skins\\none.skin", Point(240, 320));
    EXPECT_EXIT(invalid.get_int(u"FormMain", u"btnOk", u"X", 0), ::testing::ExitedWithCode(3),
                "\\[report_no_skin\\] Skin file \\{\\\\skins\\\\none.skin\\} was invalid, but no check_version performed");
}

TEST_F(PropertiesTest, ScreenSizeAndDeviceKindComeFromThePlatform)
{
    // SetUp has already chosen a 240x320 Pocket PC, so a value remembered from the first query
    // would fail here.
    use_device(host::DeviceKind::Smartphone, 176, 220);
    EXPECT_EQ(get_screen_size(), Point(176, 220));
    EXPECT_TRUE(static_capability_is_smartphone());
    use_device(host::DeviceKind::PocketPC, 480, 640);
    EXPECT_EQ(get_screen_size(), Point(480, 640));
    EXPECT_FALSE(static_capability_is_smartphone());
}

TEST(PlatformQueriesTest, WorkAreaWithoutInputPanel)
{
    struct Case {
        bool smartphone;
        Point screen;
        Point origin;
        Point size;
    };
    // In each row the height is the screen's minus twice the top offset: 320 - 2 * 26 = 268, and
    // 220 - 2 * 20 = 180. At double size the Pocket PC offset doubles as well, 640 - 2 * 52 = 536.
    // The landscape smartphone has offset 0 and keeps its whole screen.
    const Case cases[] {
        { false, { 240, 320 }, { 0, 26 }, { 240, 268 } }, { false, { 480, 640 }, { 0, 52 }, { 480, 536 } },
        { false, { 640, 480 }, { 0, 52 }, { 640, 376 } }, { false, { 320, 240 }, { 0, 26 }, { 320, 188 } },
        { true, { 240, 320 }, { 0, 27 }, { 240, 266 } },  { true, { 176, 220 }, { 0, 20 }, { 176, 180 } },
        { true, { 352, 416 }, { 0, 40 }, { 352, 336 } },  { true, { 480, 640 }, { 0, 54 }, { 480, 532 } },
        { true, { 320, 240 }, { 0, 0 }, { 320, 240 } },
    };
    for (const Case& c : cases) {
        // Size and kind are passed in, so this runs without the fixture and without switching the
        // device.
        WorkArea area = work_area_for(c.screen, c.smartphone);
        EXPECT_EQ(area.origin, c.origin) << c.screen.x << "x" << c.screen.y << " " << c.smartphone;
        EXPECT_EQ(area.size, c.size) << c.screen.x << "x" << c.screen.y << " " << c.smartphone;
    }
}

TEST_F(PropertiesTest, LoadingAndRefreshingAreLogged)
{
    log_on();
    {
        Properties p(m_skin, Point(240, 320));
        p.get_int(u"FormMain", u"btnOk", u"Normal", 0);
        p.refresh_skin();
    }
    // Read after the handle is gone, so lines written up to its destruction are included.
    std::u16string log = log_off();
    // Each text may stand anywhere in the log; their order is not checked. A leading newline ties
    // a text to the start of a line, and the three counters in one text must follow each other
    // directly.
    for (const char16_t* line : { u"sizeof(IntegerNode)=8\n", u"IntegerNode::Size=8\n", u"sizeof(PointNode)=6\n",
                                  u"sizeof(ColorNode)=6\n", u"StringNode::Size=4\n", u"PictureNode::Size=20\n",
                                  u"Properties::refresh_skin() \\skins\\test\\test.skin\n", u"\nelapsed=",
                                  u"\nCompareCounter=0\nPropertyCounter=0\nFoundPropertyCounter=0\n",
                                  u"static_capability_is_smartphone=PocketPC\n" })
        EXPECT_NE(log.find(line), std::u16string::npos) << platform::to_host_utf8(line);
}
