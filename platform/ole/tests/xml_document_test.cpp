/*
 * Drives the XML document object, the TinyXML file helpers and the per-thread COM counter through
 * their public calls. Most tests build or parse a tree and then compare node kinds, values, result
 * codes or the exact UTF-8 output. The round-trip tests save to a device path, load into a second
 * document and compare the two, so a fault in writing cannot hide behind state kept in the first
 * one. Where a test needs the bytes on disk, or hands the file to xmllint, host_path turns the
 * device path into a host path. There is no shared fixture: a test that expects a file to load has
 * written it first.
 */
#include "platform/core/files.h"
#include "platform/core/wtext.h"
#include "platform/ole/TinyXmlFile.h"
#include "platform/ole/XmlDocument.h"
#include "platform/ole/com.h"
#include "platform/testkit/HostFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

namespace {

using platform::XmlDocument;
using platform::XmlNode;
using platform::XmlNodeType;

// Binary mode keeps line ends as they are on disk, so callers can compare exact bytes. A file that
// cannot be opened gives an empty string.
std::string read_host(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// ASSERT_TRUE needs a function that returns void. A failed write ends this helper but not the test
// that called it, which goes on with the file missing.
void write_device(const std::u16string& path, const std::string& bytes)
{
    ASSERT_TRUE(platform::write_file_atomically(path, bytes));
}

TEST(XmlDocument, NodeNamesAndValuesOfEveryKind)
{
    XmlDocument doc = XmlDocument::create();
    ASSERT_TRUE(doc.load_xml(u"<?xml version=\"1.0\"?><!--head--><r a=\"1\">x<![CDATA[<y>]]><!--c--><e/><?pi data here?></r>"));
    struct Expect {
        XmlNodeType type;
        const char16_t* name;
        const char16_t* value; // null: the value is null
    };
    EXPECT_EQ(doc.node_name(), u"#document");
    EXPECT_EQ(doc.node_type(), XmlNodeType::Document);

    // The XML declaration appears as an ordinary processing instruction, so the document element
    // is the third child here and not the first.
    const Expect top[] = {
        { XmlNodeType::ProcessingInstruction, u"xml", u"version=\"1.0\"" },
        { XmlNodeType::Comment, u"#comment", u"head" },
        { XmlNodeType::Element, u"r", nullptr },
    };
    const Expect inner[] = {
        { XmlNodeType::Text, u"#text", u"x" },
        { XmlNodeType::CData, u"#cdata-section", u"<y>" },
        { XmlNodeType::Comment, u"#comment", u"c" },
        { XmlNodeType::Element, u"e", nullptr },
        { XmlNodeType::ProcessingInstruction, u"pi", u"data here" },
    };
    // Walks the siblings in step with the table. n is passed by value, so the caller's handle does
    // not move. A missing node ends the lambda at the ASSERT, before anything is read through a
    // null handle; a surplus node is caught after the loop.
    auto check = [](XmlNode n, const Expect* expected, size_t count) {
        for (size_t i = 0; i < count; ++i, n = n.next_sibling()) {
            ASSERT_TRUE(n) << i;
            EXPECT_EQ(n.node_type(), expected[i].type) << i;
            EXPECT_EQ(n.node_name(), expected[i].name) << i;
            // A marker text: when node_value returns false, as for the elements, it must leave the
            // caller's string as it was.
            std::u16string value = u"untouched";
            EXPECT_EQ(n.node_value(value), expected[i].value != nullptr) << i;
            EXPECT_EQ(value, expected[i].value ? expected[i].value : u"untouched") << i;
        }
        EXPECT_FALSE(n) << "no more siblings";
    };
    check(doc.first_child(), top, std::size(top));
    XmlNode r = doc.document_element();
    check(r.first_child(), inner, std::size(inner));
    EXPECT_EQ(r.parent_node(), doc);
    EXPECT_EQ(r.owner_document(), doc);
    EXPECT_FALSE(doc.owner_document()) << "a document has no owner";
    EXPECT_FALSE(doc.parent_node());
}

TEST(XmlDocument, NodesKeepTheirDocumentAlive)
{
    // Declared outside the block so that it outlives doc and root, whose handles end with the
    // block.
    XmlNode leaf;
    {
        XmlDocument doc = XmlDocument::create();
        XmlNode root = doc.create_element(u"Settings");
        ASSERT_EQ(doc.append_child(root), S_OK);
        leaf = doc.create_element(u"Leaf");
        ASSERT_EQ(root.append_child(leaf), S_OK);
        ASSERT_EQ(leaf.set_attribute(u"k", u"v"), S_OK);
    }
    // Every handle but this one is gone; the tree must still be there.
    std::u16string v;
    EXPECT_TRUE(leaf.get_attribute(u"k", v));
    EXPECT_EQ(v, u"v");
    XmlDocument owner = leaf.owner_document();
    ASSERT_TRUE(owner);
    EXPECT_EQ(owner.document_element().node_name(), u"Settings");
    // Once leaf and owner are reset below, this is the last handle to the document, and the
    // element it names hangs in no tree.
    XmlNode orphan = owner.create_element(u"Never_appended");
    leaf = XmlNode();
    owner = XmlDocument();
    EXPECT_EQ(orphan.node_name(), u"Never_appended") << "an element not yet in the tree keeps the document too";
}

TEST(XmlDocument, AppendFollowsTheRulesOfTheTree)
{
    XmlDocument doc = XmlDocument::create();
    XmlDocument other = XmlDocument::create();
    XmlNode a = doc.create_element(u"a");
    XmlNode b = doc.create_element(u"b");
    XmlNode foreign = other.create_element(u"f");
    EXPECT_EQ(doc.append_child(a), S_OK);
    // The refused b stays unattached, which the successful a.append_child(b) further down depends
    // on.
    EXPECT_EQ(doc.append_child(b), E_FAIL) << "one document element";
    EXPECT_EQ(a.append_child(foreign), E_INVALIDARG) << "another document's node";
    EXPECT_EQ(a.append_child(doc), E_INVALIDARG);
    EXPECT_EQ(a.append_child(a), E_INVALIDARG);
    EXPECT_EQ(a.append_child(b), S_OK);
    // By now a is both in the tree and the parent of b. E_INVALIDARG, and not the E_FAIL of a node
    // already placed, shows that the ancestor rule is the one that answers.
    EXPECT_EQ(b.append_child(a), E_INVALIDARG) << "an ancestor";
    EXPECT_EQ(a.append_child(b), E_FAIL) << "already in the tree";
    // Neither c nor d is attached to the document yet, so the ancestor test has to follow parents
    // in a loose subtree as well.
    XmlNode c = doc.create_element(u"c");
    XmlNode d = doc.create_element(u"d");
    EXPECT_EQ(c.append_child(d), S_OK);
    EXPECT_EQ(d.append_child(c), E_INVALIDARG) << "an ancestor outside the tree";
    EXPECT_EQ(a.append_child(XmlNode()), E_POINTER);
    EXPECT_EQ(XmlNode().append_child(a), E_POINTER);
    // The load replaces the whole tree, but c and its child d were never in it and can still be
    // appended to the new root.
    ASSERT_TRUE(doc.load_xml(u"<r>text</r>"));
    EXPECT_EQ(doc.document_element().first_child().append_child(c), E_FAIL) << "text has no children";
    EXPECT_EQ(doc.document_element().append_child(c), S_OK) << "elements made before a load still belong";
    // The element holds text, so the writer adds no line ends or tabs inside it: they would become
    // part of the content.
    EXPECT_EQ(doc.xml_utf8(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r>text<c><d/></c></r>\n");
}

TEST(XmlDocument, NamesAndTextThatXmlCannotHoldAreRefused)
{
    XmlDocument doc = XmlDocument::create();
    // The rows are an empty name, a leading digit, a blank, markup, a leading hyphen and an
    // unpaired surrogate. create_element reports a refusal by returning a null node.
    for (const char16_t* bad : { u"", u"1a", u"a b", u"a<", u"-x", u"\xD800" })
        EXPECT_FALSE(doc.create_element(bad)) << platform::to_host_utf8(bad);
    // A digit, a dot, a hyphen and a colon are fine once the name has begun, and letters outside
    // ASCII may begin it.
    for (const char16_t* good : { u"a", u"_x.y-z:1", u"\u00E9t\u00E9", u"\u4E2D" })
        EXPECT_TRUE(doc.create_element(good));
    XmlNode e = doc.create_element(u"e");
    EXPECT_EQ(e.set_attribute(u"a b", u"v"), E_INVALIDARG);
    // XML 1.0 has no way to write U+0001, not even as a character reference, so the value is
    // refused when it is set and not later at save.
    EXPECT_EQ(e.set_attribute(u"v", std::u16string(1, u'\x01')), E_INVALIDARG);
    EXPECT_EQ(e.set_attribute(u"v", std::u16string(1, u'\xDC00')), E_INVALIDARG) << "a lone surrogate";
    EXPECT_EQ(e.set_attribute(u"v", u"ok \U0001F600"), S_OK);
    EXPECT_EQ(doc.set_attribute(u"v", u"x"), E_FAIL) << "only elements take attributes";
    std::u16string out = u"kept";
    EXPECT_FALSE(doc.get_attribute(u"v", out));
    EXPECT_EQ(out, u"kept");
}

TEST(XmlDocument, AttributeTextSurvivesSaveAndLoad)
{
    // Under XML's rules a raw tab or line end in an attribute is read as a blank, so these have to
    // be written as references. The &#x41; here is six literal characters and must come back as
    // those six, not as A.
    const std::u16string tricky = u"a&b<c>d\"e'f\tg\nh\ri &#x41; ]]> \u00E9\U0001F600  two  blanks";
    XmlDocument doc = XmlDocument::create();
    XmlNode root = doc.create_element(u"r");
    doc.append_child(root);
    ASSERT_EQ(root.set_attribute(u"v", tricky), S_OK);
    ASSERT_TRUE(doc.save(u"\\attr.xml"));
    XmlDocument back = XmlDocument::create();
    ASSERT_TRUE(back.load(u"\\attr.xml"));
    std::u16string v;
    ASSERT_TRUE(back.document_element().get_attribute(u"v", v));
    EXPECT_EQ(v, tricky);
}

// The parser folds white space in text (drops it at either end, makes a run of
// it one blank) but keeps what character references give: a text that holds
// such white space is written so that it loads again as it is, and xmllint
// reads the same text from the saved file.
TEST(XmlDocument, TextSurvivesSaveAndLoad)
{
    // Raw white space folds, references do not. In "a &#32; b" each raw blank is a run of its own
    // beside the reference, so three blanks remain, while the line end and two blanks before
    // "three" become one.
    const struct {
        const char16_t* xml;
        const char16_t* text; // of the document element, all its text children in turn
    } cases[] = {
        { u"<a>&gt;&#10;</a>", u">\n" },
        { u"<a>x&#9;y</a>", u"x\ty" },
        { u"<a>&#32;x</a>", u" x" },
        { u"<a>x&#32;</a>", u"x " },
        { u"<a>a&#32;&#32;b</a>", u"a  b" },
        { u"<a>a &#32; b</a>", u"a   b" },
        { u"<a>&#13;&#10;x&#10;&#10;</a>", u"\r\nx\n\n" },
        { u"<a>one two\n  three</a>", u"one two three" },
        { u"<a>&#32;x<b/>y&#9;</a>", u" xy\t" },
        { u"<a>\"it's\"</a>", u"\"it's\"" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::to_host_utf8(c.xml));
        // Joins just the direct text children: for the row with b in the middle, " x" and "y\t"
        // give " xy\t".
        auto text_of = [](const XmlDocument& doc) {
            std::u16string all;
            for (XmlNode n = doc.document_element().first_child(); n; n = n.next_sibling()) {
                std::u16string value;
                if (n.node_type() == XmlNodeType::Text && n.node_value(value))
                    all += value;
            }
            return all;
        };
        XmlDocument doc = XmlDocument::create();
        ASSERT_TRUE(doc.load_xml(c.xml));
        // The first parse is checked on its own, because a text already wrong here could still
        // match itself after the reload.
        ASSERT_EQ(platform::to_host_utf8(text_of(doc)), platform::to_host_utf8(c.text));
        ASSERT_TRUE(doc.save(u"\\text.xml"));
        XmlDocument back = XmlDocument::create();
        ASSERT_TRUE(back.load(u"\\text.xml"));
        EXPECT_EQ(platform::to_host_utf8(text_of(back)), platform::to_host_utf8(c.text)) << doc.xml_utf8();
        // Equal output after a reload means that saving settles at once: a second save adds no
        // blanks and no further escapes.
        EXPECT_EQ(back.xml_utf8(), doc.xml_utf8());
        // xmllint keeps all white space of a text: what it reads is the text itself (and its line end).
        int code = 0;
        // string(/a) joins the text of all descendants. The one child element in the table is
        // empty, so this equals what text_of collects. The single quotes keep the shell from
        // reading the brackets.
        std::string lint = testkit::run_program(
            "xmllint --xpath 'string(/a)' '" + platform::host_path(u"\\text.xml") + "'", "", &code);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(lint, platform::to_host_utf8(c.text) + "\n");
    }
}

// The programs that use TinyXML directly save through the same writer: texts
// and values, white space and "&#x" written literally among them, load again as
// they were saved.
TEST(TinyXmlFile, TextsAndValuesSurviveSaveAndLoad)
{
    // Each text is used both as an attribute value and as element text. "&#x41;" stands for itself
    // here, so its ampersand has to be escaped on the way out.
    const std::string texts[] = { " x", "x ", "a  b", "\tx\n", "&#x41;", "&#65;", "<&>\"'", "\xC3\xA9t\xC3\xA9" };
    TiXmlDocument doc;
    // LinkEndChild hands a node over to its parent, which deletes it, so the elements made with
    // new are not freed here.
    auto* root = new TiXmlElement("stations");
    doc.LinkEndChild(root);
    for (const std::string& t : texts) {
        auto* e = new TiXmlElement("station");
        e->SetAttribute("id", t.c_str());
        e->LinkEndChild(new TiXmlText(t.c_str()));
        root->LinkEndChild(e);
    }
    ASSERT_TRUE(platform::save_tinyxml(doc, u"\\stations.xml"));
    TiXmlDocument back;
    ASSERT_TRUE(platform::load_tinyxml(u"\\stations.xml", back));
    // A file without a root gives a null e, which the ASSERT in the loop reports instead of a
    // crash.
    const TiXmlElement* e = back.RootElement() ? back.RootElement()->FirstChildElement("station") : nullptr;
    for (const std::string& t : texts) {
        ASSERT_TRUE(e);
        EXPECT_EQ(std::string(e->Attribute("id")), t);
        // GetText returns null when there is no text child; the empty string takes its place so
        // that the comparison fails cleanly.
        EXPECT_EQ(std::string(e->GetText() ? e->GetText() : ""), t);
        e = e->NextSiblingElement("station");
    }
    EXPECT_FALSE(e);
}

TEST(XmlDocument, ElementsOfTooManyAttributesAreRefused)
{
    // Gives each attribute a name of its own, as in <r a0='1' a1='1'/> for 2, since a repeated
    // name would be refused for another reason.
    auto element = [](int attributes) {
        std::u16string e = u"<r";
        for (int i = 0; i < attributes; ++i)
            e += u" a" + platform::from_host_utf8(std::to_string(i)) + u"='1'";
        return e + u"/>";
    };
    XmlDocument doc = XmlDocument::create();
    EXPECT_TRUE(doc.load_xml(element(XmlDocument::max_attributes)));
    EXPECT_FALSE(doc.load_xml(element(XmlDocument::max_attributes + 1)));
    // The document held the element of the previous, successful load; the refused one must have
    // emptied it.
    EXPECT_FALSE(doc.first_child());
}

TEST(XmlDocument, MalformedDocumentsFailAndLeaveTheDocumentEmpty)
{
    // The rows cover missing, unclosed and doubled roots, text outside the root, a reference to a
    // character XML forbids, and document type declarations, refused even when they define
    // nothing.
    const char16_t* bad[] = {
        u"",
        u"   ",
        u"not xml",
        u"<a>",
        u"<a><b></a>",
        u"<a/><b/>",
        u"text<a/>",
        u"<a>&#1;</a>",
        u"<!DOCTYPE a><a/>",
        u"<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>",
    };
    for (const char16_t* text : bad) {
        XmlDocument doc = XmlDocument::create();
        // A tree is loaded first, so that the empty document below is the work of the failed load
        // and not just its initial state.
        ASSERT_TRUE(doc.load_xml(u"<ok/>"));
        EXPECT_FALSE(doc.load_xml(text)) << platform::to_host_utf8(text);
        EXPECT_FALSE(doc.first_child());
    }
}

TEST(XmlDocument, ExternalEntitiesAreNeverResolved)
{
    // The entity points at a file that really exists, so a parser that followed it would have the
    // text to show.
    write_device(u"\\secret.txt", "TOP SECRET");
    std::string host = platform::host_path(u"\\secret.txt");
    std::string xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY x SYSTEM \"file://" + host + "\">]>\n<r>&x;</r>\n";
    write_device(u"\\xxe.xml", xml);
    XmlDocument doc = XmlDocument::create();
    // Asking for externals or validation is refused with E_NOTIMPL, while switching externals off
    // succeeds, since that is how the object works anyway.
    EXPECT_EQ(doc.set_resolve_externals(true), E_NOTIMPL);
    EXPECT_EQ(doc.set_validate_on_parse(true), E_NOTIMPL);
    EXPECT_EQ(doc.set_resolve_externals(false), S_OK);
    EXPECT_FALSE(doc.load(u"\\xxe.xml"));
    EXPECT_EQ(doc.xml_utf8().find("SECRET"), std::string::npos);
    EXPECT_FALSE(doc.load_xml(u"<r>&x;</r>")) << "an entity no DTD defines";
}

TEST(XmlDocument, ReferencesAreDecodedOrRefused)
{
    // &#x1F600; lies beyond 16 bits and comes back as a surrogate pair. 0x110000 is one past the
    // last code point, and D800 is half of a pair. In CDATA and comments an ampersand is plain
    // text, so those rows load.
    const struct {
        const char16_t* xml;
        const char16_t* first_child; // its value; null: the text is refused
    } cases[] = {
        { u"<r>&amp;&lt;&gt;&quot;&apos;</r>", u"&<>\"'" },
        { u"<r>&#65;&#x42;&#xe9;</r>", u"AB\u00E9" },
        { u"<r>&#x1F600;</r>", u"\U0001F600" },
        { u"<r><![CDATA[&x; <y>]]></r>", u"&x; <y>" },
        { u"<r><!-- &x; --></r>", u" &x; " },
        { u"<r>a & b</r>", nullptr },
        { u"<r>&x;</r>", nullptr },
        { u"<r>&#x0;</r>", nullptr },
        { u"<r>&#xD800;</r>", nullptr },
        { u"<r>&#12a;</r>", nullptr },
        { u"<r>&#x110000;</r>", nullptr },
        { u"<r>&amp</r>", nullptr },
        { u"<r a='&x;'/>", nullptr },
    };
    for (const auto& c : cases) {
        XmlDocument doc = XmlDocument::create();
        bool loaded = doc.load_xml(c.xml);
        EXPECT_EQ(loaded, c.first_child != nullptr) << platform::to_host_utf8(c.xml);
        if (!loaded || !c.first_child)
            continue;
        std::u16string value;
        ASSERT_TRUE(doc.document_element().first_child().node_value(value));
        EXPECT_EQ(value, c.first_child) << platform::to_host_utf8(c.xml);
    }
}

TEST(XmlDocument, LoadReadsUtf8WithOrWithoutMark)
{
    // EF BB BF is the UTF-8 mark and C3 A9 is U+00E9. In the second file E9 stands alone: UTF-8
    // takes it as the start of a three-byte sequence, and the quote after it cannot continue one.
    write_device(u"\\marked.xml", "\xEF\xBB\xBF<r v=\"\xC3\xA9\"/>");
    write_device(u"\\latin.xml", "<r v=\"\xE9\"/>");
    XmlDocument doc = XmlDocument::create();
    ASSERT_TRUE(doc.load(u"/MARKED.xml")) << "device paths: either separator, any case";
    std::u16string v;
    ASSERT_TRUE(doc.document_element().get_attribute(u"v", v));
    EXPECT_EQ(v, u"\u00E9");
    EXPECT_FALSE(doc.load(u"\\latin.xml")) << "bytes that are not UTF-8";
    EXPECT_FALSE(doc.load(u"\\missing.xml"));
}

TEST(XmlDocument, SaveReplacesWholeOrKeepsTheOldFile)
{
    XmlDocument doc = XmlDocument::create();
    XmlNode root = doc.create_element(u"Settings");
    doc.append_child(root);
    XmlNode item = doc.create_element(u"Item");
    root.append_child(item);
    item.set_attribute(u"name", u"x");
    ASSERT_TRUE(doc.save(u"\\s.xml"));
    std::string host = platform::host_path(u"\\s.xml");
    // Without text in the tree the writer indents by one tab for each level and ends the file with
    // a line end.
    EXPECT_EQ(read_host(host), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Settings>\n\t<Item name=\"x\"/>\n</Settings>\n");

    // Both saves below must fail without touching s.xml. The first one aims at that very path, so
    // the refusal has to come before the file is replaced.
    XmlDocument empty = XmlDocument::create();
    EXPECT_FALSE(empty.save(u"\\s.xml")) << "a document without an element would not load again";
    EXPECT_FALSE(doc.save(u"\\no such folder\\s.xml"));
    EXPECT_NE(read_host(host).find("<Item name=\"x\"/>"), std::string::npos) << "the old file stays";
}

TEST(Com, CountsPerThreadAndModel)
{
    // The count belongs to the thread that runs the tests, so this relies on earlier tests leaving
    // it balanced.
    EXPECT_EQ(platform::com_init_count(), 0);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE);
    // S_FALSE still counts as an initialisation, a refused change of model does not: three calls
    // so far leave a count of 2.
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), RPC_E_CHANGED_MODE);
    EXPECT_EQ(platform::com_init_count(), 2);
    // Starts at -1 so that the 0 checked below must have come from the thread. join finishes
    // before the value is read.
    int other = -1;
    std::thread([&] { other = platform::com_init_count(); }).join();
    EXPECT_EQ(other, 0) << "each thread has its own count";
    CoUninitialize();
    CoUninitialize();
    CoUninitialize(); // one too many changes nothing
    EXPECT_EQ(platform::com_init_count(), 0);
    // With the count back at zero the thread may choose its model anew: the same request that was
    // refused above now succeeds.
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    CoUninitialize();
}

}
