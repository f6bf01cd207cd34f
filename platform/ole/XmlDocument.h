// An XML document object: the root node of its tree, able to make elements,
// to load and parse (synchronously; no DTD is read and nothing external is
// ever fetched) and to save (UTF-8, written whole to a temporary file and
// renamed over the old one).
#pragma once

#include "platform/ole/XmlNode.h"

namespace platform {

class XmlDocument : public XmlNode {
public:
    // A null document.
    XmlDocument() = default;
    // A new, empty document object.
    static XmlDocument create();

    // Loading is always synchronous; asking for asynchronous loading is accepted
    // and changes nothing. Turning external resolution or validation on is refused (E_NOTIMPL).
    HRESULT set_async(bool on);
    HRESULT set_resolve_externals(bool on);
    HRESULT set_validate_on_parse(bool on);

    // Elements nested deeper than this are refused: TinyXML's parser recurses for each level.
    static constexpr int max_depth = 256;
    // Elements with more attributes than this are refused: TinyXML compares each
    // new attribute with all before it, so that many would cost time quadratic in them.
    static constexpr int max_attributes = 256;

    // Replace the content. A document that is not well-formed, has a DTD, is
    // nested deeper than max_depth, has an element with more than
    // max_attributes attributes, or has no document element fails and
    // leaves the document empty.
    bool load(const std::u16string& device_path);
    bool load_xml(const std::u16string& text);
    bool save(const std::u16string& device_path) const;

    // An element of this document, not yet in the tree; null for a name that is no XML name.
    XmlNode create_element(const std::u16string& name) const;
    XmlNode document_element() const;
    // The document as it is saved.
    std::string xml_utf8() const;

private:
    friend class XmlNode;
    explicit XmlDocument(std::shared_ptr<XmlTree> tree);
    bool parse_utf8(const std::string& text);
};

}
