// Inside the XML document object: what every node handle keeps alive.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <tinyxml.h>

namespace platform {

struct XmlTree {
    std::unique_ptr<TiXmlDocument> document { std::make_unique<TiXmlDocument>() };
    // Made by create_element and not yet appended: owned here until they are.
    std::vector<std::unique_ptr<TiXmlNode>> orphans;
    // Content replaced by a load, kept while handles may still point into it.
    std::vector<std::unique_ptr<TiXmlDocument>> retired;
};

// XML 1.0 names and character data, for what this side puts into a document.
bool is_xml_name(const std::u16string& name);
bool is_xml_text(const std::u16string& text);

}
