// The XML helpers of the settings file: documents and nodes of the platform's
// XML document object, held as handles that keep their document alive (a
// null handle is the failure result). Paths may begin with a path macro.
// Files are UTF-8; a save goes to a temporary file renamed over the old one;
// nothing external (DTDs, entities) is ever read.
#pragma once

#include "platform/ole/XmlDocument.h"

#include <string>

namespace os {

using XmlDocumentPtr = platform::XmlDocument;
using XmlNodePtr = platform::XmlNode;

XmlDocumentPtr xml_create_document();
// Null for a missing or damaged file.
XmlDocumentPtr xml_load_document(const std::u16string& path);
// A leading XML declaration ("<?...?>") is dropped before parsing.
XmlDocumentPtr xml_parse_document(const std::u16string& text);
bool xml_save_document(const XmlDocumentPtr& document, const std::u16string& path);

// The first child of any kind whose node name is exactly name ("#text" and
// "#comment" name text and comments).
XmlNodePtr xml_find_child(const XmlNodePtr& node, const std::u16string& name);
// A new element appended as the parent's last child (the document's root element
// when parent is the document).
XmlNodePtr xml_append_child(const XmlNodePtr& parent, const std::u16string& name);
// Failures are not reported (a non-element, a name or text XML cannot hold).
void xml_set_attribute(const XmlNodePtr& element, const std::u16string& name, const std::u16string& value);
// False, out untouched, when there is no such attribute.
bool xml_get_attribute(const XmlNodePtr& node, const std::u16string& name, std::u16string& out);

}
