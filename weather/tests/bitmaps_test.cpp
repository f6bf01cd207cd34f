// The viewer's pictures: their sizes, see-through areas in the key colour, the
// arrows pointing where their compass codes say, and the whole set on one
// reviewed golden picture. After a reviewed change of drawing:
//   SV_UPDATE_GOLDEN=1 build/asan/weather/weather_tests --gtest_filter='Bitmaps*'
// then look at the changed PNG before committing it.
#include "WeatherTestSupport.h"

#include "platform/gdi/gdi.h"
#include "platform/imaging/resources.h"
#include "platform/mfc/CDC.h"
#include "platform/testkit/Golden.h"
#include "platform/testkit/UiTest.h"
#include "weather/Bitmaps.h"
#include "weather/Resources.h"
#include "weather/Units.h"

#include <cmath>

namespace {

constexpr COLORREF k_key = 0xFF99FF;

class BitmapsTest : public WeatherTest {
protected:
    void SetUp() override
    {
        WeatherTest::SetUp();
        RegisterResources();
    }
};

// A loaded bitmap in a memory context, for reading its pixels.
class Loaded {
public:
    explicit Loaded(UINT id)
    {
        m_ok = m_bitmap.LoadBitmap(id);
        m_dc.CreateCompatibleDC(nullptr);
        if (m_ok)
            m_old = m_dc.SelectObject(&m_bitmap);
    }
    ~Loaded()
    {
        if (m_ok)
            m_dc.SelectObject(m_old);
    }
    bool ok() const { return m_ok; }
    CSize size() const { return m_bitmap.GetSize(); }
    COLORREF at(int x, int y) const { return m_dc.GetPixel(x, y); }
    CDC* dc() { return &m_dc; }

private:
    bool m_ok;
    CBitmap m_bitmap;
    CDC m_dc;
    CBitmap* m_old { nullptr };
};

}

TEST_F(BitmapsTest, EveryPictureHasItsSize)
{
    struct {
        UINT id;
        int width, height;
    } cases[] = {
        { IDB_PROGRAM_ICON, 32, 32 }, { IDB_SERIES_TEMP, 32, 26 }, { IDB_SERIES_WIND, 32, 26 }, { IDB_SERIES_PRECIP, 32, 26 },
        { IDB_SYMBOL_WIND, 32, 26 }, { IDB_SYMBOL_TEMP, 32, 26 }, { IDB_SYMBOL_PRECIP, 32, 26 }, { IDB_WEATHER_ICONS, 49 * 28, 28 },
        { IDB_WIND_ARROWS, 16 * 16, 16 }, { IDB_UPDATE, 26, 26 }, { IDB_UPDATE_PRESSED, 26, 26 }, { IDB_DAILY, 32, 26 },
        { IDB_DAILY_PRESSED, 32, 26 }, { IDB_HOURLY, 32, 26 }, { IDB_HOURLY_PRESSED, 32, 26 }, { IDB_ABOUT_LOGO, 56, 44 },
        { IDB_ABOUT_PICTURE, 70, 32 },
    };
    for (const auto& c : cases) {
        Loaded b(c.id);
        ASSERT_TRUE(b.ok()) << c.id;
        EXPECT_EQ(b.size().cx, c.width) << c.id;
        EXPECT_EQ(b.size().cy, c.height) << c.id;
    }
    // Pressed faces differ from the plain ones.
    for (auto [plain, pressed] : { std::pair { IDB_UPDATE, IDB_UPDATE_PRESSED }, { IDB_DAILY, IDB_DAILY_PRESSED }, { IDB_HOURLY, IDB_HOURLY_PRESSED } }) {
        Loaded a(plain), b(pressed);
        int differ = 0;
        for (int y = 0; y < a.size().cy; ++y)
            for (int x = 0; x < a.size().cx; ++x)
                differ += a.at(x, y) != b.at(x, y);
        EXPECT_GT(differ, 50) << plain;
    }
}

TEST_F(BitmapsTest, IconsAreDrawnOnTheKeyColourEachInItsCell)
{
    Loaded icons(IDB_WEATHER_ICONS);
    ASSERT_TRUE(icons.ok());
    for (int n = 0; n < 49; ++n) {
        int left = n * 28;
        // The cell's corners are see-through, and something is drawn in it.
        EXPECT_EQ(icons.at(left, 0), k_key) << n;
        EXPECT_EQ(icons.at(left + 27, 27), k_key) << n;
        int ink = 0;
        for (int y = 0; y < 28; ++y)
            for (int x = 0; x < 28; ++x)
                ink += icons.at(left + x, y) != k_key;
        EXPECT_GT(ink, 60) << n;
        EXPECT_LT(ink, 28 * 28 - 100) << n;
    }
    // Day and night pictures of one kind differ.
    int differ = 0;
    for (int y = 0; y < 28; ++y)
        for (int x = 0; x < 28; ++x)
            differ += icons.at(x, y) != icons.at(24 * 28 + x, y);
    EXPECT_GT(differ, 20);
}

TEST_F(BitmapsTest, ArrowsPointWhereTheWindGoes)
{
    Loaded arrows(IDB_WIND_ARROWS);
    ASSERT_TRUE(arrows.ok());
    // A wind from the north (0 degrees) goes south: its arrow's tip is at the bottom.
    struct {
        int from_degrees;
        double tip_dx, tip_dy; // unit vector, screen y down
    } cases[] = {
        { 0, 0, 1 }, { 180, 0, -1 }, { 270, 1, 0 }, { 90, -1, 0 }, { 45, -0.7071, 0.7071 }, { 200, 0.342, -0.94 }, { 315, 0.7071, 0.7071 },
    };
    for (const auto& c : cases) {
        int code = WindDirectionCode(c.from_degrees);
        // Across the head (a triangle) the arrow is wide; across the tail (a line) narrow.
        int head = 0, tail = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                if (arrows.at(code * 16 + x, y) != k_key) {
                    double along = (x - 7.5) * c.tip_dx + (y - 7.5) * c.tip_dy;
                    head += std::abs(along - 1) < 1;
                    tail += std::abs(along + 4) < 1;
                }
        EXPECT_GT(2 * head, 3 * tail) << c.from_degrees;
        EXPECT_GT(tail, 2) << c.from_degrees;
        EXPECT_EQ(arrows.at(code * 16, 0) == k_key || arrows.at(code * 16 + 15, 15) == k_key, true) << c.from_degrees;
    }
}

class BitmapsGolden : public testkit::UiTest {
protected:
    void SetUp() override
    {
        testkit::UiTest::SetUp();
        RegisterResources();
    }
};

TEST_F(BitmapsGolden, TheWholeSetOnOneSheet)
{
    HDC screen = GetDC(nullptr);
    RECT all { 0, 0, 240, 320 };
    HBRUSH white = CreateSolidBrush(0xFFFFFF);
    FillRect(screen, &all, white);
    DeleteObject(white);
    CDC* dc = CDC::FromHandle(screen);
    // Weather icons 8 to a row, drawn see-through on white; the first row also on grey.
    {
        Loaded icons(IDB_WEATHER_ICONS);
        for (int n = 0; n < 49; ++n)
            dc->TransparentBlt(4 + (n % 8) * 29, 2 + (n / 8) * 29, 28, 28, icons.dc(), n * 28, 0, 28, 28, k_key);
        RECT grey { 0, 206, 240, 236 };
        HBRUSH b = CreateSolidBrush(0xCCCCCC);
        FillRect(screen, &grey, b);
        DeleteObject(b);
        for (int n = 0; n < 8; ++n)
            dc->TransparentBlt(4 + n * 29, 207, 28, 28, icons.dc(), (24 + n) * 28, 0, 28, 28, k_key);
    }
    {
        Loaded arrows(IDB_WIND_ARROWS);
        for (int n = 0; n < 16; ++n)
            dc->TransparentBlt(n * 15, 240, 16, 16, arrows.dc(), n * 16, 0, 16, 16, k_key);
    }
    struct {
        UINT id;
        int x, y;
        bool see_through;
    } pictures[] = {
        { IDB_SERIES_TEMP, 4, 260, false }, { IDB_SERIES_PRECIP, 38, 260, false }, { IDB_SERIES_WIND, 72, 260, false },
        { IDB_PROGRAM_ICON, 110, 260, true }, { IDB_UPDATE, 146, 262, false }, { IDB_UPDATE_PRESSED, 176, 262, false },
        { IDB_HOURLY, 4, 294, false }, { IDB_HOURLY_PRESSED, 40, 294, false }, { IDB_DAILY, 76, 294, false },
        { IDB_DAILY_PRESSED, 112, 294, false },
    };
    for (const auto& p : pictures) {
        Loaded b(p.id);
        if (p.see_through)
            dc->TransparentBlt(p.x, p.y, b.size().cx, b.size().cy, b.dc(), 0, 0, b.size().cx, b.size().cy, k_key);
        else
            dc->BitBlt(p.x, p.y, b.size().cx, b.size().cy, b.dc(), 0, 0, SRCCOPY);
    }
    ReleaseDC(nullptr, screen);
    EXPECT_TRUE(testkit::screen_matches_golden(std::string(SV_WEATHER_TESTS_DIR) + "/golden/bitmaps.png"));
}
