// The skin database checks and the in-place lookups, against the compiled
// test skin and the independent Python reader.
#include "skin/SkinBlob.h"
#include "skin/tests/SkinTestSupport.h"

#include "platform/core/wtext.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

using namespace skinner;
using skinner::format::NodeKind;

namespace {

std::vector<uint8_t> test_blob() { return skintest::read_bytes(skintest::test_blob_path()); }

// A header that passes every check, with empty trees and name list.
std::vector<uint8_t> minimal_blob(size_t size = format::HeaderSize)
{
    std::vector<uint8_t> b(size, 0);
    for (size_t i = 0; i < 4; ++i)
        format::put_u16(&b[2 * i], format::Magic[i]);
    return b;
}

int to_int(const std::u16string& s) { return std::stoi(platform::to_host_utf8(s)); }

NodeKind kind_of(const std::u16string& word)
{
    static const std::map<std::u16string, NodeKind> kinds { { u"int", NodeKind::Integer }, { u"point", NodeKind::Point },
                                                            { u"string", NodeKind::String }, { u"picture", NodeKind::Picture },
                                                            { u"colour", NodeKind::Colour }, { u"font", NodeKind::Font } };
    return kinds.at(word);
}

}

TEST(SkinBlobTest, HeaderRules)
{
    EXPECT_TRUE(SkinBlob(minimal_blob()).is_valid());
    EXPECT_FALSE(SkinBlob(std::vector<uint8_t>(format::HeaderSize - 1, 0)).is_valid()) << "539 bytes";
    std::vector<uint8_t> short_one = minimal_blob();
    short_one.pop_back();
    EXPECT_FALSE(SkinBlob(short_one).is_valid()) << "539 bytes of a good header";
    EXPECT_FALSE(SkinBlob(std::vector<uint8_t>()).is_valid());

    struct Case {
        const char* what;
        size_t offset;
        uint16_t unit;
        bool valid;
    };
    const Case cases[] {
        { "name of 31 units", format::SkinNameOffset + 2 * 30, 'x', true },
        { "name of 32 units, no terminator", format::SkinNameOffset + 2 * 31, 'x', false },
        { "letters of 31 units", format::DeviceLettersOffset + 2 * 30, 'P', true },
        { "letters of 32 units, no terminator", format::DeviceLettersOffset + 2 * 31, 'P', false },
        { "magic", 6, 0x043E, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> b = minimal_blob();
        size_t first = c.offset >= format::DeviceLettersOffset ? format::DeviceLettersOffset : format::SkinNameOffset;
        if (c.offset != 6) {
            for (size_t o = first; o <= c.offset; o += 2)
                format::put_u16(&b[o], c.unit);
        } else {
            format::put_u16(&b[c.offset], c.unit);
        }
        EXPECT_EQ(SkinBlob(b).is_valid(), c.valid);
    }
    // A unit after the terminator.
    std::vector<uint8_t> b = minimal_blob();
    format::put_u16(&b[format::SkinNameOffset], 'a');
    format::put_u16(&b[format::SkinNameOffset + 4], 'b');
    EXPECT_FALSE(SkinBlob(b).is_valid());
}

TEST(SkinBlobTest, TestSkinIsValidAndReadsItsHeader)
{
    SkinBlob blob(test_blob());
    ASSERT_TRUE(blob.is_valid()) << blob.problem();
    EXPECT_EQ(blob.skin_name(), u"Sarvello_1.00");
    EXPECT_EQ(blob.device_letters(), u"PS");
    EXPECT_EQ(blob.screen_width(0), 240);
    EXPECT_EQ(blob.screen_height(0), 320);
    EXPECT_EQ(blob.screen_width(1), 320);
    EXPECT_EQ(blob.screen_width(2), 0);
    ASSERT_EQ(blob.picture_count(), 4u);
    EXPECT_EQ(blob.picture_name(3), u"icon");
    ASSERT_EQ(blob.font_count(), 3u);
    EXPECT_EQ(blob.font_text(1), u"10 0 1 0 DejaVu Sans");
}

// Every record and property the Python reader finds, the lookups find too,
// with the same value.
TEST(SkinBlobTest, LookupsAgreeWithTheIndependentReader)
{
    SkinBlob blob(test_blob());
    ASSERT_TRUE(blob.is_valid());
    std::vector<skintest::DumpLine> dump = skintest::reader_dump(skintest::test_blob_path());
    ASSERT_GT(dump.size(), 50u);

    uint32_t comparisons = 0;
    uint32_t record = 0;
    uint32_t form = 0;
    size_t properties = 0;
    size_t records = 0;
    for (const skintest::DumpLine& line : dump) {
        const std::u16string& what = line[0];
        if (what == u"form") {
            form = record = blob.find_record(blob.forms_root(), line[1], comparisons);
            ASSERT_NE(record, 0u) << platform::to_host_utf8(line[1]);
            ++records;
        } else if (what == u"control") {
            record = blob.find_record(blob.controls_root(form), line[2], comparisons);
            ASSERT_NE(record, 0u) << platform::to_host_utf8(line[2]);
            ++records;
        } else if (what == u"template") {
            record = blob.find_record(blob.templates_root(), line[1], comparisons);
            ASSERT_NE(record, 0u);
            ++records;
        } else if (what == u"auto") {
            auto [cls, id] = blob.auto_entry(form, uint32_t(to_int(line[1])));
            EXPECT_EQ(cls, line[2]);
            EXPECT_EQ(id, line[3]);
        } else if (what == u"int" || what == u"point" || what == u"string" || what == u"picture" || what == u"colour"
                   || what == u"font") {
            SCOPED_TRACE(platform::to_host_utf8(what + u" " + line[1]));
            uint32_t node = blob.find_node(record, kind_of(what), line[1], comparisons);
            ASSERT_NE(node, 0u);
            ++properties;
            if (what == u"int") {
                EXPECT_EQ(blob.node_integer(node), to_int(line[2]));
            } else if (what == u"point") {
                EXPECT_EQ(blob.node_x(node), to_int(line[2]));
                EXPECT_EQ(blob.node_y(node), to_int(line[3]));
            } else if (what == u"string") {
                EXPECT_EQ(blob.text(blob.node_string(node)), line[2]);
            } else if (what == u"colour") {
                for (int i = 0; i < 4; ++i)
                    EXPECT_EQ(blob.node_colour_byte(node, i), to_int(line[2 + size_t(i)]));
            } else if (what == u"picture") {
                EXPECT_EQ(blob.node_picture_index(node), to_int(line[2]));
                for (int i = 0; i < 8; ++i)
                    EXPECT_EQ(blob.node_picture_coord(node, i), to_int(line[3 + size_t(i)]));
                EXPECT_EQ(blob.node_picture_stretch(node), to_int(line[11]) != 0);
            } else {
                EXPECT_EQ(blob.node_font_index(node), uint32_t(to_int(line[2])));
            }
        }
    }
    EXPECT_EQ(records, 26u);
    EXPECT_GT(properties, 60u);
    EXPECT_GT(comparisons, 0u);

    // And what is not there is not found.
    EXPECT_EQ(blob.find_record(blob.forms_root(), u"FormMain", comparisons), 0u);
    uint32_t about = blob.find_record(blob.forms_root(), u"About", comparisons);
    EXPECT_EQ(blob.find_node(about, NodeKind::Integer, u"Size", comparisons), 0u);
    EXPECT_EQ(blob.find_node(about, NodeKind::Integer, u"", comparisons), 0u);
    EXPECT_EQ(blob.find_node(about, NodeKind::Integer, std::u16string(u"Fullscreen\0x", 12), comparisons), 0u);
    EXPECT_EQ(blob.auto_entry(about, 0), (std::pair<std::u16string, std::u16string>()));
}

TEST(SkinBlobTest, PreorderVisitsRecordThenLeftThenRight)
{
    SkinBlob blob(test_blob());
    std::vector<std::u16string> names;
    for (uint32_t r : blob.preorder(blob.forms_root()))
        names.push_back(blob.text(blob.record_name(r)));
    // Six records, balanced: the fourth in order is the root, the second and the sixth root its halves.
    EXPECT_EQ(names, (std::vector<std::u16string> { u"FormMain_portrait", u"Dialog", u"About", u"FormMain_landscape",
                                                    u"Zero", u"FormMain_smartphone" }));
}

// Every offset, count and index of the test skin pushed out of range in turn,
// and every shortened copy: each refused, none read out of range (the
// sanitizers watch), and the intact skin still valid.
TEST(SkinBlobTest, CorruptBlobsAreRefused)
{
    const std::vector<uint8_t> good = test_blob();
    ASSERT_TRUE(SkinBlob(good).is_valid());
    std::string out;
    ASSERT_EQ(skintest::run("python3 " + skintest::reader_path() + " fields " + skintest::test_blob_path(), out), 0) << out;
    const uint32_t size = uint32_t(good.size());
    const uint32_t forms_root = format::get_u32(&good[format::FormsRootOffset]);
    ASSERT_LT(size, 0xFFFFu);

    std::istringstream in(out);
    uint32_t offset = 0;
    int width = 0;
    std::string kind;
    size_t fields = 0;
    size_t mutants = 0;
    std::map<std::string, size_t> by_kind;
    while (in >> offset >> width >> kind) {
        ++fields;
        ++by_kind[kind];
        std::vector<uint32_t> values;
        const uint32_t current = width == 4 ? format::get_u32(&good[offset]) : width == 2 ? format::get_u16(&good[offset]) : good[offset];
        if (kind == "record") {
            values = { size, size - 4, 0xFFFFFFFFu };
            if (offset != format::FormsRootOffset)
                values.push_back(forms_root); // a record reached twice: a cycle or a shared subtree
        } else if (kind == "offset") {
            values = { size, size - 1, 0xFFFFFFFFu };
        } else if (kind == "count") {
            values = { 0xFFFFFFFFu, 0x3FFFFFFFu, size };
        } else if (kind == "array-begin") {
            values = { current + 1, size + 8, 0xFFFFFFFFu };
        } else if (kind == "array-end") {
            values = { current - 1, size + 8, 0xFFFFFFFFu };
        } else if (kind == "short-text") {
            values = { size, 0xFFFF, size - 1 };
        } else if (kind == "picture-index") {
            values = { 4, 255 };
        } else if (kind == "font-index") {
            values = { 3, 0xFFFFFFFFu };
        } else {
            ADD_FAILURE() << "unknown field kind " << kind;
        }
        for (uint32_t v : values) {
            std::vector<uint8_t> b = good;
            if (width == 4)
                format::put_u32(&b[offset], v);
            else if (width == 2)
                format::put_u16(&b[offset], uint16_t(v));
            else
                b[offset] = uint8_t(v);
            SkinBlob blob(b);
            EXPECT_FALSE(blob.is_valid()) << kind << " at " << offset << " = " << v;
            EXPECT_FALSE(blob.problem().empty()) << "refused by the structure checks";
            ++mutants;
        }
    }
    EXPECT_GT(fields, 300u);
    for (const char* k : { "record", "offset", "count", "array-begin", "array-end", "short-text", "picture-index", "font-index" })
        EXPECT_GT(by_kind[k], 0u) << k;

    // The name list is the tail: every shortened copy loses a terminator or more.
    for (size_t n = 0; n < good.size(); ++n)
        EXPECT_FALSE(SkinBlob(std::vector<uint8_t>(good.begin(), good.begin() + long(n))).is_valid()) << n;
    EXPECT_GT(mutants, 1000u);
}

TEST(SkinBlobTest, NamesOutOfOrderAreRefused)
{
    std::vector<uint8_t> good = test_blob();
    SkinBlob blob(good);
    uint32_t comparisons = 0;
    uint32_t portrait = blob.find_record(blob.forms_root(), u"FormMain_portrait", comparisons);
    uint32_t ok = blob.find_record(blob.controls_root(portrait), u"btnOk", comparisons);

    // Two neighbours of the integer array swapped.
    std::vector<uint8_t> b = good;
    uint32_t begin = format::get_u32(&b[ok + format::array_begin_offset(NodeKind::Integer)]);
    std::swap_ranges(b.begin() + begin, b.begin() + begin + 2, b.begin() + begin + 8);
    EXPECT_FALSE(SkinBlob(b).is_valid());

    // The forms tree's children swapped: no longer a search tree.
    b = good;
    uint32_t root = blob.forms_root();
    std::swap_ranges(b.begin() + root, b.begin() + root + 4, b.begin() + root + 4);
    EXPECT_FALSE(SkinBlob(b).is_valid());
}

// The skin the build made: every entry stored, the database first, readable by Python's zipfile.
TEST(SkinBlobTest, TestSkinArchiveIsStored)
{
    std::string out;
    ASSERT_EQ(skintest::run("zipinfo " + skintest::test_skin_path(), out), 0) << out;
    EXPECT_NE(out.find("number of entries: 8"), std::string::npos) << out;
    size_t entries = 0;
    for (size_t at = 0; (at = out.find(" stor ", at)) != std::string::npos; ++at)
        ++entries;
    EXPECT_EQ(entries, 8u) << out;
    ASSERT_EQ(skintest::run("python3 -c \"import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); assert z.testzip() is None; "
                            "i = z.infolist(); assert i[0].filename == 'test.skin', i[0].filename; "
                            "assert all(e.compress_type == zipfile.ZIP_STORED and not e.flag_bits & 8 for e in i); "
                            "assert z.read('test.skin') == open(sys.argv[2], 'rb').read()\" "
                                + skintest::test_skin_path() + " " + skintest::test_blob_path(),
                            out),
              0)
        << out;
}

namespace {

// Texts that overlap: one run of n units of c, so that the text at unit i is
// the run's suffix of n - i units. Returns where the run starts.
size_t add_run(std::vector<uint8_t>& b, size_t n, char16_t c)
{
    size_t at = b.size();
    b.resize(at + 2 * n + 2, 0);
    for (size_t i = 0; i < n; ++i)
        format::put_u16(&b[at + 2 * i], c);
    return at;
}

size_t suffix(size_t run, size_t n, size_t length) { return run + 2 * (n - length); }

// n template records in a right-leaning chain named by ever longer suffixes of
// one run (each record's name is greater than its parent's, and shares all of
// the shorter one's units); each record's integer array starts one node later
// in one array of nodes named likewise.
std::vector<uint8_t> crafted_blob(size_t n)
{
    std::vector<uint8_t> b = minimal_blob();
    // Node names are 16-bit offsets: their run lies in the first 64 KiB.
    const size_t nodes = std::min<size_t>(n, 20000);
    size_t node_run = add_run(b, nodes, u'B');
    size_t record_run = add_run(b, n, u'A');
    size_t array = b.size();
    b.resize(array + nodes * format::IntegerNode::Size, 0);
    for (size_t j = 0; j < nodes; ++j)
        format::put_u16(&b[array + j * format::IntegerNode::Size], uint16_t(suffix(node_run, nodes, j + 1)));
    size_t first = b.size();
    b.resize(first + n * format::RecordSize, 0);
    format::put_u32(&b[format::TemplatesRootOffset], uint32_t(first));
    for (size_t i = 0; i < n; ++i) {
        uint8_t* r = &b[first + i * format::RecordSize];
        format::put_u32(r + format::RecordRightOffset, i + 1 < n ? uint32_t(first + (i + 1) * format::RecordSize) : 0);
        format::put_u32(r + format::RecordNameOffset, uint32_t(suffix(record_run, n, i + 1)));
        size_t from = i % nodes;
        format::put_u32(r + format::array_begin_offset(NodeKind::Integer), uint32_t(array + from * format::IntegerNode::Size));
        format::put_u32(r + format::array_end_offset(NodeKind::Integer), uint32_t(array + nodes * format::IntegerNode::Size));
    }
    return b;
}

}

// Every record's name and nodes share long starts with the others': a check
// that compared or scanned them unit by unit would take records times text
// length (seconds for a few MB). The work must grow with the size.
TEST(SkinBlobTest, TheStructureCheckCostsWorkInProportionToTheSize)
{
    std::vector<std::pair<size_t, uint64_t>> runs;
    for (size_t n : { 5000, 10000, 40000 }) {
        SkinBlob blob(crafted_blob(n));
        ASSERT_TRUE(blob.is_valid()) << blob.problem();
        runs.emplace_back(blob.size(), blob.check_work());
    }
    for (auto [size, work] : runs)
        EXPECT_LT(work, 8 * size) << size;
    EXPECT_LT(double(runs[2].second) / double(runs[1].second), 1.5 * double(runs[2].first) / double(runs[1].first));

    // One unsorted pair in the shared array is still found.
    std::vector<uint8_t> b = crafted_blob(5000);
    SkinBlob good(b);
    uint32_t comparisons = 0;
    uint32_t first = good.find_record(good.templates_root(), u"A", comparisons);
    ASSERT_EQ(first, good.templates_root());
    uint32_t array = format::get_u32(&b[first + format::array_begin_offset(NodeKind::Integer)]);
    std::swap_ranges(b.begin() + array, b.begin() + array + 2, b.begin() + array + format::IntegerNode::Size);
    SkinBlob broken(b);
    EXPECT_FALSE(broken.is_valid());
    EXPECT_NE(broken.problem().find("not sorted"), std::string::npos) << broken.problem();
}
