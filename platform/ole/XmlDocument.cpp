#include "platform/ole/XmlDocument.h"

#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "platform/core/handles.h"
#include "platform/core/wtext.h"
#include "platform/ole/TinyXmlFile.h"
#include "platform/ole/XmlTree.h"

#include <algorithm>
#include <cctype>
#include <string_view>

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

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The code point at i of text already known to be well-formed UTF-8; i moves past it.
char32_t next_code_point(const std::string& s, size_t& i)
{
    auto b = static_cast<unsigned char>(s[i]);
    int length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : 4;
    char32_t c = length == 1 ? b : b & (0x7F >> length);
    for (int k = 1; k < length; ++k)
        c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += length;
    return c;
}

// What TinyXML would let through although XML does not allow it, found in the
// text itself before TinyXML sees it: the markup is walked once, without
// recursion, so that nesting too deep for TinyXML's recursive parser is
// refused here. Tag names are matched up by TinyXML afterwards.
class MarkupScan {
public:
    MarkupScan(const std::string& text, int max_depth)
        : m_s(text)
        , m_max_depth(max_depth)
    {
    }

    bool run()
    {
        if (starts_with("<?xml") && m_s.size() > 5 && is_space(m_s[5]) && !declaration())
            return false;
        while (m_at < m_s.size()) {
            if (m_s[m_at] != '<') {
                if (!char_data())
                    return false;
                continue;
            }
            bool ok = starts_with("<!--")      ? comment()
                : starts_with("<![CDATA[")     ? cdata()
                : starts_with("<?")            ? instruction()
                : starts_with("</")            ? end_tag()
                : starts_with("<!")            ? false // document types are not read
                                               : start_tag();
            if (!ok)
                return false;
        }
        return m_root_done && m_depth == 0;
    }

private:
    bool starts_with(const char* p) const { return m_s.compare(m_at, std::char_traits<char>::length(p), p) == 0; }
    bool at_end() const { return m_at >= m_s.size(); }
    char peek() const { return at_end() ? '\0' : m_s[m_at]; }

    bool skip_space()
    {
        size_t from = m_at;
        while (!at_end() && is_space(m_s[m_at]))
            ++m_at;
        return m_at != from;
    }

    bool name(std::string* out = nullptr)
    {
        size_t from = m_at;
        for (bool first = true; !at_end(); first = false) {
            size_t i = m_at;
            char32_t c = next_code_point(m_s, i);
            if (!(first ? is_name_start(c) : is_name_char(c)))
                break;
            m_at = i;
        }
        if (out)
            *out = m_s.substr(from, m_at - from);
        return m_at != from;
    }

    bool expect(char c)
    {
        if (peek() != c)
            return false;
        ++m_at;
        return true;
    }

    // S? '=' S?
    bool equals()
    {
        skip_space();
        if (!expect('='))
            return false;
        skip_space();
        return true;
    }

    // A quoted value; value receives what lies between the quotes.
    bool quoted(std::string& value)
    {
        char q = peek();
        if (q != '"' && q != '\'')
            return false;
        size_t end = m_s.find(q, m_at + 1);
        if (end == std::string::npos)
            return false;
        value = m_s.substr(m_at + 1, end - m_at - 1);
        m_at = end + 1;
        return true;
    }

    // version, then optional encoding and standalone, in that order.
    bool declaration()
    {
        m_at = 5;
        std::string key, value;
        skip_space();
        if (!name(&key) || key != "version" || !equals() || !quoted(value) || value.size() < 3 || value.compare(0, 2, "1.") != 0
            || value.find_first_not_of("0123456789", 2) != std::string::npos)
            return false;
        bool spaced = skip_space();
        size_t mark = m_at;
        if (spaced && name(&key) && key == "encoding") {
            if (!equals() || !quoted(value) || value.empty() || !std::isalpha(static_cast<unsigned char>(value[0]))
                || value.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._-") != std::string::npos)
                return false;
            spaced = skip_space();
            mark = m_at;
        } else {
            m_at = mark;
        }
        if (spaced && name(&key) && key == "standalone") {
            if (!equals() || !quoted(value) || (value != "yes" && value != "no"))
                return false;
            skip_space();
        } else {
            m_at = mark;
        }
        if (!starts_with("?>"))
            return false;
        m_at += 2;
        return true;
    }

    // TinyXML passes over references it does not know (dropping the '&'):
    // every reference must be one of the five predefined ones or a character
    // reference to a character XML may hold. Only the range is searched, so
    // that the check of a whole document is linear in its size.
    static bool references_are_sound(std::string_view s)
    {
        for (size_t i = s.find('&'); i != std::string_view::npos; i = s.find('&', i + 1)) {
            size_t semi = s.substr(i, 13).find(';');
            if (semi == std::string_view::npos)
                return false;
            std::string_view ref = s.substr(i + 1, semi - 1);
            if (ref == "amp" || ref == "lt" || ref == "gt" || ref == "quot" || ref == "apos")
                continue;
            if (ref.size() < 2 || ref[0] != '#')
                return false;
            bool hex = ref[1] == 'x';
            std::string_view digits = ref.substr(hex ? 2 : 1);
            if (digits.empty() || digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") != std::string_view::npos)
                return false;
            unsigned long c = std::stoul(std::string(digits), nullptr, hex ? 16 : 10);
            if (c > 0x10FFFF || !is_xml_char(static_cast<char32_t>(c)))
                return false;
        }
        return true;
    }

    // Outside the document element only white space; inside it no "]]>".
    bool char_data()
    {
        size_t end = std::min(m_s.find('<', m_at), m_s.size());
        std::string_view run = std::string_view(m_s).substr(m_at, end - m_at);
        bool ok = true;
        if (m_depth == 0) {
            for (size_t i = 0; i < run.size() && ok; ++i)
                ok = is_space(run[i]);
        } else {
            ok = run.find("]]>") == std::string_view::npos && references_are_sound(run);
        }
        m_at = end;
        return ok;
    }

    // No "--" inside, and no '-' before the closing "-->".
    bool comment()
    {
        size_t end = m_s.find("-->", m_at + 4);
        if (end == std::string::npos)
            return false;
        size_t doubled = m_s.find("--", m_at + 4);
        if (doubled < end || (end > m_at + 4 && m_s[end - 1] == '-'))
            return false;
        m_at = end + 3;
        return true;
    }

    bool cdata()
    {
        size_t end = m_s.find("]]>", m_at + 9);
        if (end == std::string::npos || m_depth == 0)
            return false;
        m_at = end + 3;
        return true;
    }

    // A target that is a name not starting with "xml" in any case; data after white
    // space. TinyXML ends the instruction at its first '>', so data holding one
    // cannot be kept and is refused.
    bool instruction()
    {
        m_at += 2;
        std::string target;
        if (!name(&target))
            return false;
        std::string lower = target;
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // TinyXML takes every target starting with "xml" for a declaration.
        if (lower.compare(0, 3, "xml") == 0)
            return false;
        size_t end = m_s.find("?>", m_at);
        if (end == std::string::npos)
            return false;
        if (end != m_at && !is_space(m_s[m_at]))
            return false;
        if (m_s.find('>', m_at) < end + 1)
            return false;
        m_at = end + 2;
        return true;
    }

    bool end_tag()
    {
        m_at += 2;
        if (!name())
            return false;
        skip_space();
        if (!expect('>') || --m_depth < 0)
            return false;
        m_root_done = m_depth == 0;
        return true;
    }

    // Attributes quoted and apart, no '<' in their values, not too many.
    bool start_tag()
    {
        ++m_at;
        if (m_root_done || !name())
            return false;
        for (int attributes = 0;; ++attributes) {
            bool spaced = skip_space();
            if (expect('>')) {
                if (++m_depth > m_max_depth)
                    return false;
                return true;
            }
            if (starts_with("/>")) {
                m_at += 2;
                m_root_done = m_depth == 0;
                return true;
            }
            std::string value;
            if (attributes == XmlDocument::max_attributes || !spaced || !name() || !equals() || !quoted(value)
                || value.find('<') != std::string::npos || !references_are_sound(value))
                return false;
        }
    }

    const std::string& m_s;
    int m_max_depth;
    size_t m_at { 0 };
    int m_depth { 0 };
    bool m_root_done { false };
};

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
        case TiXmlNode::TINYXML_DECLARATION:
            if (!top || n != node->FirstChild())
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

void escape(std::string& out, char c)
{
    switch (c) {
    case '&': out += "&amp;"; break;
    case '<': out += "&lt;"; break;
    case '>': out += "&gt;"; break;
    case '"': out += "&quot;"; break;
    case '\t': out += "&#9;"; break;
    case '\n': out += "&#10;"; break;
    case '\r': out += "&#13;"; break;
    case ' ': out += "&#32;"; break;
    default: out += c;
    }
}

// Readers fold tabs and line ends in attribute values to blanks.
void escape_attribute(std::string& out, const std::string& text)
{
    for (char c : text) {
        if (c == ' ' || c == '\'')
            out += c;
        else
            escape(out, c);
    }
}

// The parser drops white space at either end of a text and folds a run of it
// into one blank; what a character reference gives is kept. So every white
// space character is written as one, except a lone blank between others.
void escape_text(std::string& out, const std::string& text)
{
    bool blank_before = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool lone_blank = c == ' ' && i > 0 && i + 1 < text.size() && !blank_before;
        blank_before = lone_blank;
        if (lone_blank || c == '"' || c == '\'')
            out += c;
        else
            escape(out, c);
    }
}

void write_node(std::string& out, const TiXmlNode* node, int depth, bool pretty);

// The whole document as the file holds it. A declaration, when there is one,
// says UTF-8, whatever the document's own said: the file is always UTF-8.
std::string document_text(const TiXmlNode* document, bool declared)
{
    std::string out;
    for (const TiXmlNode* c = document ? document->FirstChild() : nullptr; c && !declared; c = c->NextSibling())
        declared = c->Type() == TiXmlNode::TINYXML_DECLARATION;
    if (declared)
        out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    for (const TiXmlNode* c = document ? document->FirstChild() : nullptr; c; c = c->NextSibling()) {
        if (c->Type() != TiXmlNode::TINYXML_DECLARATION)
            write_node(out, c, 0, true);
    }
    return out;
}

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
            escape_attribute(out, a->ValueStr());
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
            escape_text(out, node->ValueStr());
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

std::string XmlDocument::xml_utf8() const { return document_text(resolved(), true); }

bool parse_tinyxml(std::string bytes, TiXmlDocument& document)
{
    // The byte-order mark of UTF-8 is not part of the document.
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        bytes.erase(0, 3);
    // TinyXML stops at a NUL, which XML does not allow anyway.
    bool ok = bytes.find('\0') == std::string::npos && is_xml_utf8(bytes) && MarkupScan(bytes, XmlDocument::max_depth).run();
    if (ok) {
        document.Clear();
        document.ClearError();
        // TinyXML stops quietly where it cannot go on: all of the text must have
        // been read (a null result without an error is the end of the text).
        const char* rest = document.Parse(bytes.c_str(), nullptr, TIXML_ENCODING_UTF8);
        ok = !document.Error() && (!rest || *rest == '\0') && document.RootElement()
            && !document.RootElement()->NextSiblingElement() && is_clean(&document, true);
    }
    if (!ok) {
        document.Clear();
        document.ClearError();
    }
    return ok;
}

bool read_device_file(const std::u16string& path, std::string& bytes)
{
    return platform::read_file_whole(path, bytes, k_max_xml_file_bytes);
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
    // Not TinyXML's printer: it writes white space of texts raw, for the parser
    // to fold, and passes "&#x" in a text or value through unescaped. Only a
    // document that has a declaration is written with one.
    return write_file_atomically(device_path, document_text(&document, false));
}

}
