#include "platform/ole/XmlDocument.h"

#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "platform/core/handles.h"
#include "platform/core/wtext.h"
#include "platform/ole/TinyXmlFile.h"
#include "platform/ole/XmlTree.h"

namespace platform {

namespace {

bool is_name_start(char32_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || (c >= 0xC0 && c <= 0xD6)
        || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D)
        || (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F)
        || (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF)
        || (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool is_name_char(char32_t c)
{
    return is_name_start(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 || (c >= 0x300 && c <= 0x36F)
        || (c >= 0x203F && c <= 0x2040);
}

bool is_xml_char(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

// Code points of UTF-16 text; false at an unpaired surrogate.
template<class F>
bool each_code_point(const std::u16string& s, F f)
{
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            return false;
        }
        if (!f(c, i))
            return false;
    }
    return true;
}

// Well-formed UTF-8 of characters XML may hold (no overlong forms, no surrogates).
bool is_xml_utf8(const std::string& s)
{
    for (size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        int length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + length > s.size())
            return false;
        char32_t c = length == 1 ? b : b & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            auto t = static_cast<unsigned char>(s[i + k]);
            if ((t & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (t & 0x3F);
        }
        static constexpr char32_t k_least[] = { 0, 0, 0x80, 0x800, 0x10000 };
        if (c < k_least[length] || !is_xml_char(c))
            return false;
        i += length;
    }
    return true;
}

// TinyXML passes over references it does not know (dropping the '&'): every
// reference must be one of the five predefined ones or a character reference
// to a character XML may hold. Comments, CDATA sections and processing
// instructions are skipped.
bool references_are_sound(const std::string& s)
{
    static const char* const k_skipped[][2] = { { "<!--", "-->" }, { "<![CDATA[", "]]>" }, { "<?", "?>" } };
    for (size_t i = 0; i < s.size(); ++i) {
        bool skipped = false;
        for (auto& pair : k_skipped) {
            if (s.compare(i, std::char_traits<char>::length(pair[0]), pair[0]) == 0) {
                size_t end = s.find(pair[1], i + std::char_traits<char>::length(pair[0]));
                if (end == std::string::npos)
                    return false;
                i = end + std::char_traits<char>::length(pair[1]) - 1;
                skipped = true;
                break;
            }
        }
        if (skipped || s[i] != '&')
            continue;
        size_t semi = s.find(';', i);
        if (semi == std::string::npos || semi - i > 12)
            return false;
        std::string ref = s.substr(i + 1, semi - i - 1);
        if (ref == "amp" || ref == "lt" || ref == "gt" || ref == "quot" || ref == "apos") {
            i = semi;
            continue;
        }
        if (ref.size() < 2 || ref[0] != '#')
            return false;
        bool hex = ref[1] == 'x';
        std::string digits = ref.substr(hex ? 2 : 1);
        if (digits.empty() || digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") != std::string::npos)
            return false;
        unsigned long c = std::stoul(digits, nullptr, hex ? 16 : 10);
        if (!is_xml_char(static_cast<char32_t>(c)) || c > 0x10FFFF)
            return false;
        i = semi;
    }
    return true;
}

// Everything TinyXML kept must be XML again when written: refuses markup it
// let through (a DTD, other declarations) and characters XML cannot hold.
bool is_clean(const TiXmlNode* node, bool top)
{
    for (const TiXmlNode* n = node->FirstChild(); n; n = n->NextSibling()) {
        switch (n->Type()) {
        case TiXmlNode::TINYXML_UNKNOWN:
            if (n->ValueStr().empty() || n->ValueStr().front() != '?')
                return false;
            break;
        case TiXmlNode::TINYXML_TEXT:
            if (top)
                return false;
            break;
        case TiXmlNode::TINYXML_ELEMENT:
            for (const TiXmlAttribute* a = n->ToElement()->FirstAttribute(); a; a = a->Next()) {
                if (!is_xml_utf8(a->NameTStr()) || !is_xml_utf8(a->ValueStr()))
                    return false;
            }
            if (!is_clean(n, false))
                return false;
            break;
        default: break;
        }
        if (!is_xml_utf8(n->ValueStr()))
            return false;
    }
    return true;
}

void escape(std::string& out, const std::string& text, bool attribute)
{
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += attribute ? "&quot;" : "\""; break;
        case '\r': out += "&#13;"; break;
        // Readers fold these to blanks inside attribute values.
        case '\t': out += attribute ? "&#9;" : "\t"; break;
        case '\n': out += attribute ? "&#10;" : "\n"; break;
        default: out += c;
        }
    }
}

void write_node(std::string& out, const TiXmlNode* node, int depth, bool pretty);

void write_children(std::string& out, const TiXmlNode* node, int depth, bool pretty)
{
    for (const TiXmlNode* c = node->FirstChild(); c; c = c->NextSibling())
        write_node(out, c, depth, pretty);
}

void write_node(std::string& out, const TiXmlNode* node, int depth, bool pretty)
{
    if (pretty)
        out.append(static_cast<size_t>(depth), '\t');
    switch (node->Type()) {
    case TiXmlNode::TINYXML_ELEMENT: {
        const TiXmlElement* e = node->ToElement();
        out += '<';
        out += e->ValueStr();
        for (const TiXmlAttribute* a = e->FirstAttribute(); a; a = a->Next()) {
            out += ' ';
            out += a->NameTStr();
            out += "=\"";
            escape(out, a->ValueStr(), true);
            out += '"';
        }
        if (!e->FirstChild()) {
            out += "/>";
            break;
        }
        out += '>';
        // Mixed content is written as it is: added white space would change the text.
        bool has_text = false;
        for (const TiXmlNode* c = e->FirstChild(); c; c = c->NextSibling())
            has_text = has_text || c->Type() == TiXmlNode::TINYXML_TEXT;
        if (pretty && !has_text) {
            out += '\n';
            write_children(out, e, depth + 1, true);
            out.append(static_cast<size_t>(depth), '\t');
        } else {
            write_children(out, e, 0, false);
        }
        out += "</";
        out += e->ValueStr();
        out += '>';
        break;
    }
    case TiXmlNode::TINYXML_TEXT:
        if (node->ToText()->CDATA()) {
            std::string text = node->ValueStr();
            // "]]>" cannot stand inside a CDATA section: split it across two.
            for (size_t at = 0; (at = text.find("]]>", at)) != std::string::npos; at += 15)
                text.replace(at, 3, "]]]]><![CDATA[>");
            out += "<![CDATA[" + text + "]]>";
        } else {
            escape(out, node->ValueStr(), false);
        }
        break;
    case TiXmlNode::TINYXML_COMMENT: {
        std::string text = node->ValueStr();
        for (size_t at = 0; (at = text.find("--", at)) != std::string::npos;)
            text.insert(at + 1, " ");
        if (!text.empty() && text.back() == '-')
            text += ' ';
        out += "<!--" + text + "-->";
        break;
    }
    case TiXmlNode::TINYXML_UNKNOWN: out += "<" + node->ValueStr() + ">"; break;
    default: break;
    }
    if (pretty)
        out += '\n';
}


}

bool is_xml_name(const std::u16string& name)
{
    if (name.empty())
        return false;
    return each_code_point(name, [](char32_t c, size_t i) { return i == 0 ? is_name_start(c) : is_name_char(c); });
}

bool is_xml_text(const std::u16string& text)
{
    return each_code_point(text, [](char32_t c, size_t) { return is_xml_char(c); });
}

XmlDocument::XmlDocument(std::shared_ptr<XmlTree> tree)
    : XmlNode(std::move(tree), nullptr)
{
}

XmlDocument XmlDocument::create() { return XmlDocument(std::make_shared<XmlTree>()); }

HRESULT XmlDocument::set_async(bool) { return m_tree ? S_OK : E_POINTER; }

HRESULT XmlDocument::set_resolve_externals(bool on)
{
    if (!m_tree)
        return E_POINTER;
    return on ? E_NOTIMPL : S_OK;
}

HRESULT XmlDocument::set_validate_on_parse(bool on)
{
    if (!m_tree)
        return E_POINTER;
    return on ? E_NOTIMPL : S_OK;
}

bool XmlDocument::parse_utf8(const std::string& text)
{
    if (!m_tree)
        return false;
    auto fresh = std::make_unique<TiXmlDocument>();
    bool ok = parse_tinyxml(text, *fresh);
    m_tree->retired.push_back(std::move(m_tree->document));
    m_tree->document = std::move(fresh);
    return ok;
}

bool XmlDocument::load(const std::u16string& device_path)
{
    std::string bytes;
    if (!read_device_file(device_path, bytes)) {
        parse_utf8({});
        return false;
    }
    return parse_utf8(bytes);
}

bool XmlDocument::load_xml(const std::u16string& text) { return parse_utf8(to_host_utf8(text)); }

bool XmlDocument::save(const std::u16string& device_path) const
{
    // A document without an element would not load again: keep the old file instead.
    if (!document_element())
        return false;
    return write_file_atomically(device_path, xml_utf8());
}

XmlNode XmlDocument::create_element(const std::u16string& name) const
{
    if (!m_tree || !is_xml_name(name))
        return {};
    auto element = std::make_unique<TiXmlElement>(to_host_utf8(name));
    TiXmlNode* raw = element.get();
    m_tree->orphans.push_back(std::move(element));
    return XmlNode(m_tree, raw);
}

XmlNode XmlDocument::document_element() const
{
    TiXmlNode* n = resolved();
    return n ? wrap(n->FirstChildElement()) : XmlNode();
}

std::string XmlDocument::xml_utf8() const
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    const TiXmlNode* n = resolved();
    if (!n)
        return out;
    // The document's own declaration is replaced by the one above: the file is always UTF-8.
    for (const TiXmlNode* c = n->FirstChild(); c; c = c->NextSibling()) {
        if (c->Type() != TiXmlNode::TINYXML_DECLARATION)
            write_node(out, c, 0, true);
    }
    return out;
}

bool parse_tinyxml(std::string bytes, TiXmlDocument& document)
{
    // The byte-order mark of UTF-8 is not part of the document.
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        bytes.erase(0, 3);
    // TinyXML stops at a NUL, which XML does not allow anyway.
    bool ok = bytes.find('\0') == std::string::npos && is_xml_utf8(bytes) && references_are_sound(bytes);
    if (ok) {
        document.Clear();
        document.ClearError();
        document.Parse(bytes.c_str(), nullptr, TIXML_ENCODING_UTF8);
        ok = !document.Error() && document.RootElement() && !document.RootElement()->NextSiblingElement()
            && is_clean(&document, true);
    }
    if (!ok) {
        document.Clear();
        document.ClearError();
    }
    return ok;
}

bool read_device_file(const std::u16string& path, std::string& bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size {};
    bool ok = GetFileSizeEx(file, &size) && size.QuadPart <= k_max_xml_file_bytes;
    if (ok) {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        DWORD got = 0;
        ok = bytes.empty() || (ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) && got == bytes.size());
    }
    CloseHandle(file);
    return ok;
}

bool load_tinyxml(const std::u16string& device_path, TiXmlDocument& document)
{
    std::string bytes;
    if (!read_device_file(device_path, bytes)) {
        document.Clear();
        return false;
    }
    return parse_tinyxml(std::move(bytes), document);
}

bool save_tinyxml(const TiXmlDocument& document, const std::u16string& device_path)
{
    TiXmlPrinter printer;
    document.Accept(&printer);
    return write_file_atomically(device_path, printer.Str());
}

}
