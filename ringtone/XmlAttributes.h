// Typed attributes of the settings file: the text of an attribute converted to
// and from the value's type. Both directions accept a null node (nothing read,
// nothing set).
#pragma once

#include "base/Xml.h"

#include <string>

// Wide strings are copied as they are; always true.
bool to_string(const std::u16string& value, std::u16string& out);
bool to_string(int value, std::u16string& out);
// The other direction, text to value: false, value untouched, when the text does not convert.
bool from_string(const std::u16string& text, std::u16string& value);
bool from_string(const std::u16string& text, int& value);

// True when the attribute was there and converted; value untouched otherwise.
template<class T>
bool xml_read_attribute(const os::XmlNodePtr& node, const std::u16string& name, T& value)
{
    std::u16string text;
    if (!os::xml_get_attribute(node, name, text))
        return false;
    return from_string(text, value);
}

// True when the value converted and the node was there to take it.
template<class T>
bool xml_write_attribute(const os::XmlNodePtr& node, const std::u16string& name, const T& value)
{
    std::u16string text;
    if (!to_string(value, text) || !node)
        return false;
    os::xml_set_attribute(node, name, text);
    return true;
}
