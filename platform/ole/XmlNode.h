// A node of an XML document object (the device's DOM, here over TinyXML).
// A node is a handle: copies refer to the same node, and every handle holds a
// reference on its document, so a document lives while any of its nodes is
// held. A const handle still changes its node, as a const pointer would.
// Text is UTF-16 on this side (UTF-8 in files). A default-made node is null.
#pragma once

#include "platform/core/types.h"

#include <memory>
#include <string>

class TiXmlNode;

namespace platform {

class XmlDocument;
struct XmlTree;

// The DOM's node type numbers.
enum class XmlNodeType {
    Null = 0,
    Element = 1,
    Text = 3,
    CData = 4,
    ProcessingInstruction = 7,
    Comment = 8,
    Document = 9,
};

class XmlNode {
public:
    XmlNode() = default;

    explicit operator bool() const { return resolved() != nullptr; }
    bool operator==(const XmlNode& other) const { return resolved() == other.resolved(); }

    XmlNodeType node_type() const;
    // The tag of an element; "#text", "#cdata-section", "#comment", "#document";
    // the target of a processing instruction ("xml" for the declaration).
    std::u16string node_name() const;
    // The text of text, comment and processing-instruction nodes; false (out
    // untouched) for elements and documents, whose value is null.
    bool node_value(std::u16string& out) const;

    XmlNode first_child() const;
    XmlNode next_sibling() const;
    XmlNode parent_node() const;
    // The document the node belongs to; null for the document itself.
    XmlDocument owner_document() const;
    // This node as a document; null unless it is one.
    XmlDocument as_document() const;

    // Appends a node made by this node's document that has no parent yet.
    // E_INVALIDARG for a node of another document, the document itself, or an
    // ancestor of this node; E_FAIL where the DOM allows no such child (a second
    // document element, children of text).
    HRESULT append_child(const XmlNode& child) const;

    // Attributes of elements. set_attribute gives E_INVALIDARG for a name that
    // is no XML name or text that XML cannot hold, E_FAIL for other nodes.
    bool get_attribute(const std::u16string& name, std::u16string& value) const;
    HRESULT set_attribute(const std::u16string& name, const std::u16string& value) const;

protected:
    XmlNode(std::shared_ptr<XmlTree> tree, TiXmlNode* node);
    // The TinyXML node; for a document handle, the document's current tree.
    TiXmlNode* resolved() const;
    XmlNode wrap(TiXmlNode* node) const;

    std::shared_ptr<XmlTree> m_tree;
    // Null in a document handle: it stands for whatever tree the document holds now.
    TiXmlNode* m_node { nullptr };

    friend class XmlDocument;
};

}
