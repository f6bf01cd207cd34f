/*
 * Reads and changes a TinyXML tree through handles that pair a shared XmlTree with a node pointer.
 * The public methods begin with resolved(), which turns a document handle into the tree's current
 * TiXmlDocument, and navigation passes TinyXML's answer back through wrap(), so each non-null
 * result shares ownership of the same tree. Names and values are converted between UTF-16 and
 * TinyXML's UTF-8 on the way. A new node waits in the tree's orphans list until append_child hands
 * it to a parent, which owns it from then on.
 */
#include "platform/ole/XmlNode.h"

#include "platform/core/wtext.h"
#include "platform/ole/XmlDocument.h"
#include "platform/ole/XmlTree.h"

#include <algorithm>

namespace platform {

namespace {

std::string utf8(const std::u16string& s) { return to_host_utf8(s); }
std::u16string utf16(const std::string& s) { return from_host_utf8(s); }

// A processing instruction is kept by TinyXML as "?target data?".
std::string instruction_body(const TiXmlNode* node)
{
    std::string v = node->ValueStr();
    if (!v.empty() && v.front() == '?')
        v.erase(0, 1);
    if (!v.empty() && v.back() == '?')
        v.pop_back();
    return v;
}

// For "?print copies=2?" the body is "print copies=2" and the target "print". Without white space
// find_first_of gives npos, and substr then returns the whole body.
std::string instruction_target(const TiXmlNode* node)
{
    std::string body = instruction_body(node);
    return body.substr(0, body.find_first_of(" \t\r\n"));
}

std::string instruction_data(const TiXmlNode* node)
{
    std::string body = instruction_body(node);
    size_t gap = body.find_first_of(" \t\r\n");
    if (gap == std::string::npos)
        return {};
    // Passes over the whole run of white space after the target; a body that ends in that run has
    // no data.
    size_t start = body.find_first_not_of(" \t\r\n", gap);
    return start == std::string::npos ? std::string() : body.substr(start);
}

// Rebuilds the text from the parsed parts in the order XML requires. The version is written even
// when empty; an empty encoding or standalone is left out.
std::string declaration_data(const TiXmlDeclaration* d)
{
    std::string out = "version=\"" + std::string(d->Version()) + "\"";
    if (*d->Encoding())
        out += " encoding=\"" + std::string(d->Encoding()) + "\"";
    if (*d->Standalone())
        out += " standalone=\"" + std::string(d->Standalone()) + "\"";
    return out;
}

}

XmlNode::XmlNode(std::shared_ptr<XmlTree> tree, TiXmlNode* node)
    : m_tree(std::move(tree))
    , m_node(node)
{
}

// Looks the document up at every call, so a document handle follows a load that replaces the tree,
// while a node handle keeps its raw pointer.
TiXmlNode* XmlNode::resolved() const
{
    if (!m_tree)
        return nullptr;
    return m_node ? m_node : m_tree->document.get();
}

XmlNode XmlNode::wrap(TiXmlNode* node) const
{
    if (!node)
        return {};
    if (node->Type() == TiXmlNode::TINYXML_DOCUMENT) {
        // Only the current tree has a document to stand for; retired trees end here.
        if (node != m_tree->document.get())
            return {};
        // The null m_node makes this a document handle, not one tied to the present TiXmlDocument.
        return XmlNode(m_tree, nullptr);
    }
    return XmlNode(m_tree, node);
}

XmlNodeType XmlNode::node_type() const
{
    const TiXmlNode* n = resolved();
    if (!n)
        return XmlNodeType::Null;
    switch (n->Type()) {
    case TiXmlNode::TINYXML_DOCUMENT: return XmlNodeType::Document;
    case TiXmlNode::TINYXML_ELEMENT: return XmlNodeType::Element;
    case TiXmlNode::TINYXML_COMMENT: return XmlNodeType::Comment;
    case TiXmlNode::TINYXML_TEXT: return n->ToText()->CDATA() ? XmlNodeType::CData : XmlNodeType::Text;
    // Declarations and TinyXML's unknown nodes both end here.
    default: return XmlNodeType::ProcessingInstruction;
    }
}

std::u16string XmlNode::node_name() const
{
    const TiXmlNode* n = resolved();
    if (!n)
        return {};
    switch (n->Type()) {
    case TiXmlNode::TINYXML_DOCUMENT: return u"#document";
    case TiXmlNode::TINYXML_ELEMENT: return utf16(n->ValueStr());
    case TiXmlNode::TINYXML_COMMENT: return u"#comment";
    case TiXmlNode::TINYXML_TEXT: return n->ToText()->CDATA() ? u"#cdata-section" : u"#text";
    case TiXmlNode::TINYXML_DECLARATION: return u"xml";
    default: return utf16(instruction_target(n));
    }
}

bool XmlNode::node_value(std::u16string& out) const
{
    const TiXmlNode* n = resolved();
    if (!n)
        return false;
    switch (n->Type()) {
    case TiXmlNode::TINYXML_COMMENT:
    case TiXmlNode::TINYXML_TEXT: out = utf16(n->ValueStr()); return true;
    case TiXmlNode::TINYXML_DECLARATION: out = utf16(declaration_data(n->ToDeclaration())); return true;
    case TiXmlNode::TINYXML_UNKNOWN: out = utf16(instruction_data(n)); return true;
    default: return false;
    }
}

XmlNode XmlNode::first_child() const
{
    TiXmlNode* n = resolved();
    return n ? wrap(n->FirstChild()) : XmlNode();
}

XmlNode XmlNode::next_sibling() const
{
    TiXmlNode* n = resolved();
    return n ? wrap(n->NextSibling()) : XmlNode();
}

XmlNode XmlNode::parent_node() const
{
    TiXmlNode* n = resolved();
    return n ? wrap(n->Parent()) : XmlNode();
}

XmlDocument XmlNode::owner_document() const
{
    const TiXmlNode* n = resolved();
    if (!n || n->Type() == TiXmlNode::TINYXML_DOCUMENT)
        return {};
    return XmlDocument(m_tree);
}

XmlDocument XmlNode::as_document() const
{
    const TiXmlNode* n = resolved();
    if (!n || n->Type() != TiXmlNode::TINYXML_DOCUMENT)
        return {};
    return XmlDocument(m_tree);
}

// All checks come before the first change, so a refused call leaves the tree and the orphans list
// as they were.
HRESULT XmlNode::append_child(const XmlNode& child) const
{
    TiXmlNode* parent = resolved();
    TiXmlNode* node = child.resolved();
    if (!parent || !node)
        return E_POINTER;
    if (child.m_tree != m_tree || node->Type() == TiXmlNode::TINYXML_DOCUMENT)
        return E_INVALIDARG;
    // The walk starts at the parent itself, so a node cannot be appended to itself either; both
    // cases would close a loop in the tree.
    for (const TiXmlNode* up = parent; up; up = up->Parent()) {
        if (up == node)
            return E_INVALIDARG;
    }
    int ptype = parent->Type();
    if (ptype != TiXmlNode::TINYXML_ELEMENT && ptype != TiXmlNode::TINYXML_DOCUMENT)
        return E_FAIL;
    // CDATA sections are TINYXML_TEXT too, so they are refused directly under the document along
    // with plain text.
    if (ptype == TiXmlNode::TINYXML_DOCUMENT) {
        if (node->Type() == TiXmlNode::TINYXML_TEXT)
            return E_FAIL;
        if (node->Type() == TiXmlNode::TINYXML_ELEMENT && parent->FirstChildElement())
            return E_FAIL;
    }
    // Nodes in a tree stay where they are: moving one would need TinyXML to let go of it.
    if (node->Parent())
        return E_FAIL;
    auto& orphans = m_tree->orphans;
    auto it = std::find_if(orphans.begin(), orphans.end(), [&](auto& o) { return o.get() == node; });
    if (it == orphans.end())
        return E_FAIL;
    // release() must come before erase(): erasing an owning pointer would delete the node that
    // LinkEndChild is about to take over.
    it->release();
    orphans.erase(it);
    parent->LinkEndChild(node);
    return S_OK;
}

bool XmlNode::get_attribute(const std::u16string& name, std::u16string& value) const
{
    const TiXmlNode* n = resolved();
    const TiXmlElement* element = n ? n->ToElement() : nullptr;
    if (!element)
        return false;
    // value is written only when the attribute exists, so a caller's default survives a false
    // return.
    const std::string* found = element->Attribute(utf8(name));
    if (!found)
        return false;
    value = utf16(*found);
    return true;
}

HRESULT XmlNode::set_attribute(const std::u16string& name, const std::u16string& value) const
{
    TiXmlNode* n = resolved();
    TiXmlElement* element = n ? n->ToElement() : nullptr;
    if (!element)
        return n ? E_FAIL : E_POINTER;
    if (!is_xml_name(name) || !is_xml_text(value))
        return E_INVALIDARG;
    // Replaces the value of an attribute that already has this name, otherwise adds one.
    element->SetAttribute(utf8(name), utf8(value));
    return S_OK;
}

}
