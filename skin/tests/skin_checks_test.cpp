// Device, screen and scale checks and the variant search, as tables.
#include "skin/SkinChecks.h"

#include "tools/skin-compiler/SkinCompiler.h"

#include <gtest/gtest.h>

using namespace skinner;

namespace {

// A diagnostic only records a test failure and the blob is returned all the same, so a caller that
// depends on a well-formed result asserts is_valid() itself.
SkinBlob compile(const std::string& description)
{
    skincompiler::Diagnostics d;
    skincompiler::CompiledSkin skin = skincompiler::compile_text(description, "t", {}, d);
    EXPECT_TRUE(d.ok()) << (d.messages.empty() ? "" : d.messages[0]);
    return SkinBlob(skin.blob);
}

// A blob whose screen table holds exactly these entries, whatever they are.
SkinBlob with_table(std::vector<std::pair<int32_t, int32_t>> entries, const std::string& devices = "")
{
    // The entries are patched into the bytes of an already compiled blob, so a table can hold
    // values such as a zero height or INT32_MIN without the compiler having a say. The list must
    // fit the blob's screen table.
    skincompiler::Diagnostics d;
    std::vector<uint8_t> b = skincompiler::compile_text("devices \"" + devices + "\"", "t", {}, d).blob;
    for (size_t i = 0; i < entries.size(); ++i) {
        // Entries are 12 bytes apart, width first and height 4 bytes on; the last 4 bytes stay as
        // compiled. The cast keeps the bits of negative values: -7 is stored as 0xFFFFFFF9.
        format::put_u32(&b[format::ScreenTableOffset + 12 * i], uint32_t(entries[i].first));
        format::put_u32(&b[format::ScreenTableOffset + 12 * i + 4], uint32_t(entries[i].second));
    }
    return SkinBlob(b);
}

// Narrows each unit to one char, which is right for ASCII only. That is enough here, because the
// result goes only into failure messages.
std::string utf8(const std::u16string& s) { return std::string(s.begin(), s.end()); }

}

// No letters at all fit both devices. Otherwise a Smartphone needs an S and a Pocket PC a P, in
// any position and in upper case.
TEST(SkinChecksTest, DeviceLetters)
{
    struct Case {
        const char16_t* letters;
        bool smartphone;
        bool fits;
    };
    const Case cases[] { { u"", false, true }, { u"", true, true }, { u"P", false, true }, { u"P", true, false },
                         { u"S", false, false }, { u"S", true, true }, { u"PS", false, true }, { u"SP", true, true },
                         { u"p", false, false } };
    for (const Case& c : cases)
        EXPECT_EQ(device_letters_fit(c.letters, c.smartphone), c.fits) << utf8(c.letters) << " " << c.smartphone;
}

// Two answers from one table: check_skin accepts only a screen that is an exact multiple of an
// entry, while choose_scale settles for the best scale that fits. For 240x320 on 500x700 the check
// fails, but loading takes 2, since 480x640 leaves 20 units of width and scale 1 would leave 260.
TEST(SkinChecksTest, ScaleChoice)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int32_t, int32_t>> table;
        int32_t width;
        int32_t height;
        bool checks;
        int check_scale; // when it checks
        int load_scale;
    };
    // In the first row 480x640 equals the second entry once and the first entry twice. Trying
    // every entry at multiple 1 before going on to 2 gives 1; looping over entries first would
    // give 2.
    const Case cases[] {
        { "multiple is the outer loop", { { 240, 320 }, { 480, 640 } }, 480, 640, true, 1, 1 },
        { "exact", { { 240, 320 } }, 240, 320, true, 1, 1 },
        { "twice", { { 240, 320 } }, 480, 640, true, 2, 2 },
        { "four times", { { 240, 320 } }, 960, 1280, true, 4, 4 },
        { "five times is too many", { { 240, 320 } }, 1200, 1600, false, 0, 4 },
        { "best fit: less width left over wins", { { 240, 320 } }, 500, 700, false, 0, 2 },
        { "best fit: width first, then height", { { 240, 300 }, { 240, 320 } }, 250, 330, false, 0, 1 },
        { "best fit among entries", { { 176, 220 }, { 240, 320 } }, 360, 460, false, 0, 2 },
        { "nothing fits: scale 1", { { 240, 320 } }, 200, 300, false, 0, 1 },
        { "no table fits every screen", {}, 500, 700, true, 1, 1 },
        { "zero screen", { { 240, 320 } }, 0, 0, true, 1, 1 },
        { "first entry of zero height: no table for loading", { { 240, 0 }, { 240, 320 } }, 480, 640, true, 2, 1 },
        { "absurd entries do not overflow", { { INT32_MIN, INT32_MAX }, { INT32_MAX, -7 } }, 240, 320, false, 0, 1 },
        { "landscape", { { 240, 320 }, { 320, 240 } }, 640, 480, true, 2, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SkinBlob blob = with_table(c.table);
        // Even the rows with absurd sizes must pass here: validity does not depend on what the
        // screen table says.
        ASSERT_TRUE(blob.is_valid());
        int scale = 0;
        // The empty name and the empty device letters match anything, so only the table and the
        // screen decide the result.
        EXPECT_EQ(check_skin(blob, u"", c.width, c.height, false, scale), c.checks);
        // The value left in scale by a failed check is not pinned down; the 0 in those rows is a
        // filler.
        if (c.checks) {
            EXPECT_EQ(scale, c.check_scale);
        }
        EXPECT_EQ(choose_scale(blob, c.width, c.height, false), c.load_scale);
    }
}

TEST(SkinChecksTest, NameDeviceAndValidity)
{
    SkinBlob blob = compile("name Sarvello_1.00\ndevices P\nscreen 240 320\n");
    int scale = 0;
    EXPECT_TRUE(check_skin(blob, u"Sarvello_1.00", 240, 320, false, scale));
    EXPECT_TRUE(check_skin(blob, u"", 480, 640, false, scale));
    EXPECT_EQ(scale, 2);
    EXPECT_FALSE(check_skin(blob, u"Sarvello_1.01", 240, 320, false, scale));
    EXPECT_FALSE(check_skin(blob, u"Sarvello_1.00", 240, 320, true, scale)) << "a Pocket PC skin on a Smartphone";
    // ... which still loads at its scale.
    EXPECT_EQ(choose_scale(blob, 480, 640, true), 2);
    // An empty name and a zero screen pass with a valid blob, so this refusal comes from the blob
    // alone.
    EXPECT_FALSE(check_skin(SkinBlob(), u"", 0, 0, false, scale));
}

namespace {

struct Variant {
    const char* variant;
    int width;
    int height;
    const char* devices; // nullptr: no Devices property
    int fullscreen;
};

// The row { "C", 200, 268, "P", 0 } becomes: form K C { point Size 200 268 string Devices "P" }.
// Its record is then named KC, the kind and the variant joined.
std::string describe(const std::vector<Variant>& variants)
{
    std::string d;
    for (const Variant& v : variants) {
        d += std::string("form K ") + v.variant + " { point Size " + std::to_string(v.width) + " " + std::to_string(v.height);
        if (v.devices)
            d += std::string(" string Devices \"") + v.devices + "\"";
        // Zero leaves the property out, so these rows test a missing Fullscreen and not one set to
        // 0.
        if (v.fullscreen)
            d += " int Fullscreen " + std::to_string(v.fullscreen);
        d += " }\n";
    }
    return d;
}

// Offset 0 means that no record was chosen and is turned into "(none)", so a table row can expect
// a failed search like any other name.
std::u16string chosen(const SkinBlob& blob, std::u16string_view kind, const VariantArea& area, std::u16string* log = nullptr)
{
    std::u16string l;
    uint32_t comparisons = 0;
    uint32_t r = search_variant(blob, kind, area, l, comparisons);
    if (log)
        *log = l;
    return r ? blob.text(blob.record_name(r)) : u"(none)";
}

}

TEST(SkinChecksTest, VariantChoice)
{
    // A fits the work area, B is twice A, C is narrower than A and for Pocket PCs only.
    const std::vector<Variant> abc { { "A", 240, 268, nullptr, 0 }, { "B", 480, 536, nullptr, 0 }, { "C", 200, 268, "P", 0 } };
    struct Case {
        const char* what;
        std::vector<Variant> variants;
        // In order: work area width and height, screen width and height, scale, and whether the
        // device is a Smartphone.
        VariantArea area;
        const char16_t* kind;
        const char16_t* expected;
    };
    // Among variants that fit, the wider wins, then the taller, then the one visited later. Three
    // equal records are visited as Kb, Ka, Kc, so Kc is expected. With scale 2, A measures 480x536
    // and just fits, while B at 960x1072 does not.
    const Case cases[] {
        { "the widest that fits", abc, { 240, 268, 240, 320, 1, false }, u"K", u"KA" },
        { "on a Smartphone C does not fit the device", abc, { 240, 268, 240, 320, 1, true }, u"K", u"KA" },
        { "all fit: B", abc, { 480, 536, 480, 640, 1, false }, u"K", u"KB" },
        { "sizes are scaled", abc, { 480, 536, 480, 640, 2, false }, u"K", u"KA" },
        { "only C fits", abc, { 220, 268, 220, 320, 1, false }, u"K", u"KC" },
        { "only C fits, but not a Smartphone", abc, { 220, 268, 220, 320, 1, true }, u"K", u"(none)" },
        { "nothing fits", abc, { 100, 100, 100, 100, 1, false }, u"K", u"(none)" },
        { "equal sizes: the later in pre-order", { { "a", 100, 100, nullptr, 0 }, { "b", 100, 100, nullptr, 0 }, { "c", 100, 100, nullptr, 0 } },
          { 240, 268, 240, 320, 1, false }, u"K", u"Kc" },
        { "equal width: the taller", { { "a", 100, 120, nullptr, 0 }, { "b", 100, 100, nullptr, 0 }, { "c", 100, 110, nullptr, 0 } },
          { 240, 268, 240, 320, 1, false }, u"K", u"Ka" },
        { "full screen is measured against the screen", { { "w", 240, 268, nullptr, 0 }, { "f", 240, 320, nullptr, 1 } },
          { 240, 268, 240, 320, 1, false }, u"K", u"Kf" },
        { "without Fullscreen the screen is too tall", { { "w", 240, 200, nullptr, 0 }, { "f", 240, 320, nullptr, 0 } },
          { 240, 268, 240, 320, 1, false }, u"K", u"Kw" },
        { "a Smartphone variant on a Pocket PC is never chosen", { { "s", 240, 266, "S", 0 } }, { 240, 268, 240, 320, 1, false },
          u"K", u"(none)" },
        { "size 0 fits any area", { { "z", 0, 0, nullptr, 0 } }, { 1, 1, 1, 1, 1, false }, u"K", u"Kz" },
        { "kind followed by more letters is a candidate", { { "Longer", 10, 10, nullptr, 0 } }, { 240, 268, 240, 320, 1, false },
          u"KLong", u"KLonger" },
        { "a record that is only a prefix of the kind is not", { { "L", 10, 10, nullptr, 0 } }, { 240, 268, 240, 320, 1, false },
          u"KLong", u"(none)" },
        { "an empty kind takes every record", { { "x", 10, 10, nullptr, 0 } }, { 240, 268, 240, 320, 1, false }, u"", u"Kx" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SkinBlob blob = compile(describe(c.variants));
        ASSERT_TRUE(blob.is_valid());
        EXPECT_EQ(chosen(blob, c.kind, c.area), c.expected);
    }
}

TEST(SkinChecksTest, VariantSearchLog)
{
    SkinBlob blob = compile("form K A { point Size 240 268 }\nform K B { point Size 480 536 string Devices S }\n"
                            "form Other { }\n");
    std::u16string log;
    // Neither form can win: KB is for Smartphones only, and KA suits the device but at scale 2
    // needs 480x536 in a work area of 240x268. The log shows the scaled sizes, and marks names
    // that do not start with the kind with a minus.
    EXPECT_EQ(chosen(blob, u"K", { 240, 268, 240, 320, 2, false }, &log), u"(none)");
    // Pre-order of [KA, KB, Other]: KB, KA, Other.
    EXPECT_EQ(log, u"+KB Size=960 1072 Devices=S\n"
                   u"+KA Size=480 536 Devices= good_for_device\n"
                   u"-Other\n");
}

TEST(SkinChecksTest, TheLogCutsLongNamesSoItCostsNoMoreThanTheRecords)
{
    // Records of a crafted skin can all name one long text: the log keeps 64 units of each.
    const std::string long_name = "Other" + std::string(300, 'x');
    SkinBlob blob = compile("form K A { point Size 240 268 }\nform " + long_name + " { }\n");
    std::u16string log;
    chosen(blob, u"K", { 240, 268, 240, 320, 1, false }, &log);
    std::u16string cut(long_name.begin(), long_name.begin() + 64);
    // The newline straight after the 64th unit is what proves the cut. Without it the search would
    // also succeed on a log holding all 305 units of the name.
    EXPECT_NE(log.find(u"-" + cut + u"\n"), std::u16string::npos) << utf8(log);
}
