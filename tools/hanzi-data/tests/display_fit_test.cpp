// The character data the build makes, read by the trainer's own reader and
// put through the trainer's own scales: every point of every stroke lies
// inside each display that draws strokes, inside its bevel, and every meaning
// fits whole where the trainer shows it whole, measured in the faces the
// platform draws them with.
#include "hanzi/CharDatabase.h"
#include "hanzi/ReviewDrawing.h"
#include "hanzi/StrokeJudge.h"
#include "hanzi/StrokeOrderExercise.h"

#include "controls/Library.h"

#include "platform/core/files.h"
#include "platform/gdi/gdi.h"
#include "platform/testkit/HostFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace {

class CharacterData : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        InitProgramFolder();
        std::filesystem::path folder = platform::host_path(GetProgramFolder());
        std::filesystem::create_directories(folder);
        for (const char* name : { "chars.dat", "rref.dat", "clist.dat" })
            testkit::write_host_file((folder / name).string(), testkit::read_host_file(std::string(SV_HANZI_DATA_DIR) + "/" + name));
        LoadRadicals();
        LoadCharacterList();
    }
    static void TearDownTestSuite() { CloseCharDatabase(); }
};

// A display that draws stroke data: its size and how a stored point lands on it.
struct Display {
    const char* name;
    int size;
    std::function<POINT(POINT)> map;
};

// The bevel takes the outer two pixels of each display.
constexpr int kBevel = 2;

}

TEST_F(CharacterData, EveryStrokePointLiesInsideEveryDisplay)
{
    const Display displays[] = {
        { "stroke practice (130 x 130)", 130, [](POINT p) { return POINT { CanvasCoordinate(p.x), CanvasCoordinate(p.y) }; } },
        { "review (100 x 100)", 100, [](POINT p) { return MapReviewPoint(p); } },
        { "stroke order (150 x 150)", 150,
          [](POINT p) { return POINT { StrokeOrderCoordinate(static_cast<int>(p.x)), StrokeOrderCoordinate(static_cast<int>(p.y)) }; } },
    };
    const int count = GetAvailableCount();
    ASSERT_EQ(count, 1001);
    for (const Display& d : displays) {
        SCOPED_TRACE(d.name);
        int points = 0, outside = 0;
        int low = d.size, high = -1;
        for (int c = 1; c <= count; ++c) {
            ASSERT_NE(ReadStrokeBlock(c), nullptr);
            ASSERT_GT(GetStrokeCount(), 0) << c;
            for (int s = 0; s < GetStrokeCount(); ++s)
                for (int p = 0; p < GetStrokePointCount(s); ++p) {
                    POINT at = d.map(GetStrokePoint(s, p));
                    ++points;
                    low = std::min({ low, static_cast<int>(at.x), static_cast<int>(at.y) });
                    high = std::max({ high, static_cast<int>(at.x), static_cast<int>(at.y) });
                    bool inside = at.x >= kBevel && at.y >= kBevel && at.x < d.size - kBevel && at.y < d.size - kBevel;
                    if (!inside && ++outside <= 5)
                        ADD_FAILURE() << "character " << c << " stroke " << s + 1 << " point " << p << " at (" << at.x << ", "
                                      << at.y << ")";
                }
        }
        EXPECT_EQ(outside, 0) << " of " << points << " points";
        // How much room is left: the figures the data was made for.
        std::printf("%s: every point within pixels %d to %d, %d to spare before the bevel\n", d.name, low, high,
            std::min(low - kBevel, d.size - kBevel - 1 - high));
    }
}

namespace {

int WrappedHeight(HDC dc, const std::u16string& text, int width, int* widest)
{
    RECT r { 0, 0, width, 0 };
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_WORDBREAK | DT_CALCRECT);
    *widest = r.right - r.left;
    return r.bottom - r.top;
}

struct Fonts {
    HDC dc { CreateCompatibleDC(nullptr) };
    HFONT reviewMeaning { CreateLibraryFont(12, u"Arial", 1) };
    HFONT radicalMeaning { CreateLibraryFont(11, u"Arial", 0) };
    HFONT gridLarge { CreateLibraryFont(16, u"Tahoma", 0) };
    HFONT gridSmall { CreateLibraryFont(11, u"Tahoma", 0) };
    ~Fonts()
    {
        for (HFONT f : { reviewMeaning, radicalMeaning, gridLarge, gridSmall })
            DeleteObject(f);
        DeleteDC(dc);
    }
};

}

// The Review window's meaning box, (8,25)-(99,70) in Arial 12 bold word-wrapped,
// shows every line whole; the grid search's clue is one line of Tahoma 16 below
// 207 pixels, or of Tahoma 11 in (4,13)-(214,36); the Review window's radical
// meaning, Arial 11 from (10,234), 101 wide, ends inside its box at 268.
TEST_F(CharacterData, EveryMeaningFitsWhereItIsShownWhole)
{
    Fonts f;
    for (int c = 1; c <= GetAvailableCount(); ++c) {
        const CharRecord* r = ReadCharRecord(c);
        ASSERT_NE(r, nullptr);
        std::u16string meaning(r->meaning, std::min<int>(r->meaningLength, kMeaningUnits));
        SCOPED_TRACE(testing::Message() << "character " << c);
        ASSERT_FALSE(meaning.empty());
        int widest = 0;
        SelectObject(f.dc, f.reviewMeaning);
        EXPECT_LE(WrappedHeight(f.dc, meaning, 91, &widest), 45);
        EXPECT_LE(widest, 91);
        SelectObject(f.dc, f.gridLarge);
        if (TextWidth(f.dc, meaning.c_str(), static_cast<int>(meaning.size())) >= 207) {
            SelectObject(f.dc, f.gridSmall);
            EXPECT_LE(WrappedHeight(f.dc, meaning, 210, &widest), 23);
            EXPECT_LE(widest, 210);
        }
    }
    SelectObject(f.dc, f.radicalMeaning);
    for (int n = 1; n <= 214; ++n) {
        const RadicalRecord* r = GetRadicalRecord(n);
        std::u16string meaning(r->meaning);
        SCOPED_TRACE(testing::Message() << "radical " << n);
        ASSERT_FALSE(meaning.empty());
        int widest = 0;
        EXPECT_LE(234 + WrappedHeight(f.dc, meaning, 101, &widest), 268);
        EXPECT_LE(widest, 101);
    }
}
