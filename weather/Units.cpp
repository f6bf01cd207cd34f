/*
 * Converts temperatures, wind speeds and wind directions with plain arithmetic and lookup tables.
 * Results in tenths hold ten times the unit, so one decimal survives in an int until TenthsToWhole
 * rounds it.
 */
#include "weather/Units.h"

#include <algorithm>
#include <climits>

namespace {

const int k_beaufort[] = { 1, 6, 12, 20, 29, 39, 50, 62, 75, 89, 103, 118 };
const int k_sector_bounds[] = { 12, 34, 57, 79, 102, 124, 147, 169, 192, 214, 237, 259, 282, 304, 327, 348 };
const int k_sector_codes[] = { 0, 8, 4, 12, 1, 9, 5, 13, 2, 10, 6, 14, 3, 11, 7, 15 };

}

double FahrenheitToCelsius(double fahrenheit) { return (fahrenheit - 32) * 5 * (1.0 / 9); }

// The factor 90 * 0.2 is 18, ten times 9/5: 25 degrees give 450 + 320 = 770, that is 77.0.
int CelsiusToTenthsFahrenheit(double celsius) { return static_cast<int>(celsius * 90 * 0.2 + 320); }

int MphToKmh(int mph)
{
    float product = static_cast<float>(mph) * 1.609f;
    // A speed beyond the int range (a broken answer's) stays at its end.
    return static_cast<int>(std::clamp(static_cast<double>(product) + 0.5, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

// The product is widened so that it cannot overflow an int. 100 km/h give 1000000 / 1852 = 539, or
// 53.9 knots.
int KmhToTenthsKnots(int kmh) { return static_cast<int>(static_cast<long long>(kmh) * 10000 / 1852); }
int KmhToTenthsMph(int kmh) { return static_cast<int>(static_cast<long long>(kmh) * 10000 / 1609); }
int KmhToTenthsMs(int kmh) { return static_cast<int>(static_cast<long long>(kmh) * 10000 / 3600); }

// Each table entry is the speed at which the next force begins. For 30 km/h the first larger entry
// is 39 at index 5, so the result is 50.
int KmhToTenthsBeaufort(int kmh)
{
    for (int i = 0; i < 12; ++i)
        if (k_beaufort[i] > kmh)
            return i * 10;
    return 120;
}

// The half turn changes where the wind comes from into where it goes: 270 becomes 90, the first
// larger bound is 102 at index 4, and its code is 1. From 348 up the code is 0, as it is below 12.
int WindDirectionCode(int degrees)
{
    int x = static_cast<int>((static_cast<long long>(degrees) + 180) % 360);
    for (int i = 0; i < 16; ++i)
        if (k_sector_bounds[i] > x)
            return k_sector_codes[i];
    return 0;
}

int TenthsToWhole(int tenths)
{
    long long t = tenths;
    return static_cast<int>(t >= 0 ? (t + 5) / 10 : (t - 5) / 10);
}
