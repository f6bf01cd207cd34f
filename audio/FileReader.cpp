/*
 * Checks a double for NaN and the int limits before casting, because casting such values is
 * undefined.
 */
#include "audio/FileReader.h"

#include <climits>
#include <cmath>

namespace audio {

int FileReader::trunc_to_int(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}

}
