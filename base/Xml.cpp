/*
 * Wraps the platform's XML object in free functions over handles. Both ways of reading make a
 * fresh document, set its options before any text reaches it, and hand it out only if parsing
 * succeeded. New elements are made by the document that owns the parent and then linked in.
 */
#include "base/Xml.h"

#include "base/Paths.h"

namespace os {

XmlDocumentPtr xml_create_document() { return platform::XmlDocument::create(); }

XmlDocumentPtr xml_load_document(const std::u16string& path)
{
    XmlDocumentPtr document = platform::XmlDocument::create();
    // Synchronous, so that the result of load already tells whether the whole file parsed.
    if (FAILED(document.set_async(false)) || FAILED(document.set_resolve_externals(false)))
        return {};
    return document.load(expand_path(path)) ? document : XmlDocumentPtr();
}

XmlDocumentPtr xml_parse_document(const std::u16string& text)
{
    size_t start = 0;
    // Any "<?" counts, but only at the very first character. Without a closing "?>" start stays 0
    // and the text is parsed whole.
    if (text.size() >= 5 && text.compare(0, 2, u"<?") == 0) {
        size_t end = text.find(u"?>");
        if (end != std::u16string::npos)
            start = end + 2;
    }
    XmlDocumentPtr document = platform::XmlDocument::create();
    if (FAILED(document.set_async(false)) || FAILED(document.set_resolve_externals(false))
        || FAILED(document.set_validate_on_parse(false)))
        return {};
    return document.load_xml(text.substr(start)) ? document : XmlDocumentPtr();
}

bool xml_save_document(const XmlDocumentPtr& document, const std::u16string& path)
{
    return document && document.save(expand_path(path));
}

XmlNodePtr xml_find_child(const XmlNodePtr& node, const std::u16string& name)
{
    for (XmlNodePtr child = node.first_child(); child; child = child.next_sibling()) {
        if (child.node_name() == name)
            return child;
    }
    return {};
}

XmlNodePtr xml_append_child(const XmlNodePtr& parent, const std::u16string& name)
{
    // A document node has no owner document, so the parent itself is tried as the document first.
    XmlDocumentPtr document = parent.as_document();
    if (!document)
        document = parent.owner_document();
    XmlNodePtr element = document.create_element(name);
    if (!element || FAILED(parent.append_child(element)))
        return {};
    return element;
}

void xml_set_attribute(const XmlNodePtr& element, const std::u16string& name, const std::u16string& value)
{
    element.set_attribute(name, value);
}

bool xml_get_attribute(const XmlNodePtr& node, const std::u16string& name, std::u16string& out)
{
    return node.get_attribute(name, out);
}

}
