#include "ringtone/XmlAttributes.h"

#include "base/StringToInt.h"

bool to_string(const std::u16string& value, std::u16string& out)
{
    out = value;
    return true;
}

bool to_string(int value, std::u16string& out)
{
    std::string digits = std::to_string(value);
    out.assign(digits.begin(), digits.end());
    return true;
}

bool from_string(const std::u16string& text, std::u16string& value)
{
    value = text;
    return true;
}

bool from_string(const std::u16string& text, int& value) { return string_to_int(text, value); }
