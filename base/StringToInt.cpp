/*
 * Passes the whole text to parse_int and turns its end pointer into true or false.
 */
#include "base/StringToInt.h"

#include "base/TextConversion.h"

bool string_to_int(const std::u16string& text, int& value)
{
    return liba::parse_int(text.data(), text.data() + text.size(), value) != nullptr;
}
