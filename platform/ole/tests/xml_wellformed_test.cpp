// What the XML document object accepts, against xmllint: nothing that xmllint
// refuses loads, and whatever loads is saved as a file that xmllint reads and
// that loads again to the same tree. Documents are made from a table of
// fragments, sound and broken, and by damaging sound ones a character at a time.
#include "platform/core/files.h"
#include "platform/core/wtext.h"
#include "platform/ole/XmlDocument.h"
#include "platform/testkit/HostFiles.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using platform::XmlDocument;
using platform::XmlNode;
using platform::XmlNodeType;

// The tree as text: kind, name, value and attributes of every node but the
// declaration, which the document writes anew.
void dump(const XmlNode& node, std::u16string& out, int depth)
{
    for (XmlNode n = node.first_child(); n; n = n.next_sibling()) {
        if (n.node_type() == XmlNodeType::ProcessingInstruction && n.node_name() == u"xml")
            continue;
        // The indent carries the nesting. Without it, a child and a following sibling would give
        // the same lines.
        out += std::u16string(static_cast<size_t>(depth), u' ');
        out += platform::from_host_utf8(std::to_string(static_cast<int>(n.node_type()))) + u" " + n.node_name();
        std::u16string value;
        // The brackets keep an empty value, written as [], apart from a node that has no value at
        // all.
        if (n.node_value(value))
            out += u" [" + value + u"]";
        out += u"\n";
        dump(n, out, depth + 1);
    }
}

std::u16string tree_of(const XmlDocument& doc)
{
    std::u16string out;
    dump(doc, out, 0);
    // Attributes are compared through the saved text of each element, which lists them in order.
    return out + platform::from_host_utf8(doc.xml_utf8());
}

// Documents from fragments. A sound document uses only sound fragments; a
// document with a broken one (broken, or beyond what this object reads) may
// fail to load.
class Maker {
public:
    // The same seed and the same order of calls give the same documents, so a failing case comes
    // back on the next run.
    explicit Maker(unsigned seed)
        : m_rng(seed)
    {
    }

    // Joins declaration, comments and instructions, one root element, more of those, and a tail,
    // in the order XML asks for. pick sets m_broken as soon as it has used a broken fragment.
    std::string document(bool sound)
    {
        m_sound = sound;
        m_broken = false;
        std::string doc = pick({ "", "<?xml version=\"1.0\"?>\n", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                                 "<?xml version='1.0' encoding='utf-8' standalone='yes'?>\n" },
            { " <?xml version=\"1.0\"?>", "<?xml version=\"1.0\">", "<?xml encoding=\"UTF-8\"?>",
              "<?xml version=\"1.0\" junk?>", "<?XML version=\"1.0\"?>", "<?xml version=\"1.0\"  standalone=\"maybe\"?>",
              "<?xml standalone=\"yes\" version=\"1.0\"?>" });
        doc += misc();
        doc += element(0);
        doc += misc();
        doc += pick({ "", "\n", "<!-- end -->" }, { "x", "<y/>", "<?p>x?>", "<![CDATA[x]]>", "&amp;", "</r>" });
        // A document meant to be broken may have drawn sound fragments throughout. A second root
        // element then breaks it for certain.
        if (!sound && !m_broken)
            doc += "<late/>";
        return doc;
    }

private:
    // One of good, or (only when the document is to be broken, now and then) one of bad.
    std::string pick(std::vector<std::string> good, std::vector<std::string> bad)
    {
        // For a sound document the first test already fails, so no number is drawn for the choice
        // and bad is never used. Both lists need at least one entry, because the draw is taken
        // modulo their size.
        if (!m_sound && (m_rng() % 6 == 0)) {
            m_broken = true;
            return bad[m_rng() % bad.size()];
        }
        return good[m_rng() % good.size()];
    }

    std::string misc()
    {
        std::string out;
        for (int i = int(m_rng() % 3); i > 0; --i)
            out += pick({ "\n", "<!-- note -->", "<!---->", "<?p?>", "<?target with data?>", "<?t a?b?>" },
                { "<!-- a -- b -->", "<!-- a --->", "<? p?>", "<?1p?>", "<?xml-sheet a?>", "text", "<!DOCTYPE r>" });
        return out;
    }

    std::string name()
    {
        // C3 97 is U+00D7, the multiplication sign, which XML leaves out of its name characters
        // although letters stand on both sides of it.
        return pick({ "r", "a", "b_c", "x.y", "n-1", "\xC3\xA9t\xC3\xA9", "\xE4\xB8\xAD", "_" },
            { "1a", "a\xC3\x97", "-x", "a b" });
    }

    std::string attributes()
    {
        std::string out;
        // A repeated attribute name would spoil a sound document, so a name drawn twice is skipped
        // and the element gets fewer attributes.
        std::set<std::string> used;
        for (int i = int(m_rng() % 3); i > 0; --i) {
            // The broken entry repeats k by itself: with its value it becomes k="1" k="two", which
            // the set cannot notice.
            std::string n = pick({ "k", "v", "id", "x-y" }, { "k=\"1\" k" });
            if (!used.insert(n).second)
                continue;
            std::string v = pick({ "\"\"", "\"1\"", "'two'", "\"a&amp;b\"", "\"&#65;&#x263A;\"", "\"x>y\"", "\"it's\"",
                                   "'\"q\"'", "\"]]>\"", "\"tab\tx\"", "\"\xE2\x82\xAC\"" },
                { "1", "\"<\"", "\"&x;\"", "\"a&b\"", "\"open", "'mixed\"" });
            // An empty separator glues the attribute to what stands before it; the other broken
            // one leaves a stray equals sign.
            out += pick({ " " }, { "", "  =" }) + n + pick({ "=", " = " }, { " " }) + v;
        }
        return out;
    }

    std::string content(int depth)
    {
        std::string out;
        for (int i = int(m_rng() % 4); i > 0; --i) {
            switch (m_rng() % 5) {
            case 0:
                // Bounds the recursion: elements nest down to depth 4, and there this case falls
                // through and writes text instead.
                if (depth < 4) {
                    out += element(depth + 1);
                    break;
                }
                [[fallthrough]];
            case 1:
                // "]]" is sound because no sound fragment that can follow it begins with '>',
                // which would make the forbidden "]]>". A new sound fragment has to keep to that.
                out += pick({ "x", " spaced  text ", "a&amp;b", "&lt;tag&gt;", "&#x1F600;", "1 > 0", "]]", "\n\t", "\xC3\xA9",
                              "&gt;&#10;", "x&#9;y", "&#32;x", "a&#32;&#32;b&#32;", "&#13;&#10;" },
                    { "a]]>b", "a & b", "&nope;", "&#0;", "&#xD800;", "<", "&#12a;" });
                break;
            case 2: out += pick({ "<![CDATA[<y> & ]]>", "<![CDATA[]]>" }, { "<![CDATA[x]>", "<![cdata[x]]>" }); break;
            case 3: out += pick({ "<!-- c -->", "<!---->" }, { "<!-- -- -->", "<!--->" }); break;
            default: out += pick({ "<?pi data?>", "<?q?>" }, { "<?pi>x?>", "<?xml version=\"1.0\"?>" }); break;
            }
        }
        return out;
    }

    std::string element(int depth)
    {
        // The name is drawn once and used in both tags; two separate draws would seldom agree.
        std::string n = name();
        std::string out = "<" + n + attributes();
        if (m_rng() % 3 == 0)
            return out + pick({ "/>" }, { "/ >", " / >" });
        out += ">" + content(depth);
        return out + pick({ "</" + n + ">", "</" + n + " >" }, { "</" + n + "x>", "", "</ " + n + ">" });
    }

    std::mt19937 m_rng;
    bool m_sound { true };
    bool m_broken { false };
};

// One character removed, doubled or replaced by one that markup turns on.
std::string damaged(const std::string& doc, std::mt19937& rng)
{
    static const char k_markup[] = "<>&\"'/=]?!-;";
    std::string out = doc;
    // The position may be one past the end. Inserting works there, while removing and replacing
    // then leave the text as it was, so a damaged document can still be well-formed.
    size_t at = rng() % (out.size() + 1);
    switch (rng() % 3) {
    case 0:
        if (at < out.size())
            out.erase(at, 1);
        break;
    // sizeof counts the closing null character, so one is taken off to keep it from being
    // inserted.
    case 1: out.insert(at, 1, k_markup[rng() % (sizeof k_markup - 1)]); break;
    default:
        if (at < out.size())
            out[at] = k_markup[rng() % (sizeof k_markup - 1)];
        break;
    }
    return out;
}

TEST(XmlWellFormed, NothingXmllintRefusesLoadsAndWhatLoadsSavesToTheSameTree)
{
    struct Case {
        std::string text;
        bool sound; // made of sound fragments only: must load
    };
    std::vector<Case> cases;
    // Two generators, so that the draws for the damage do not shift the documents that the maker
    // produces.
    Maker maker(2024);
    std::mt19937 rng(7);
    // Three cases a round make 450 in all: one sound, one with broken fragments, and the sound one
    // damaged. The index of a case also names its input and output files.
    for (int i = 0; i < 150; ++i) {
        std::string good = maker.document(true);
        cases.push_back({ good, true });
        cases.push_back({ maker.document(false), false });
        cases.push_back({ damaged(good, rng), false });
    }

    testkit::HostTempFolder folder;
    std::string files;
    for (size_t i = 0; i < cases.size(); ++i) {
        testkit::write_host_file(folder.file("in" + std::to_string(i) + ".xml"), cases[i].text);
        files += " '" + folder.file("in" + std::to_string(i) + ".xml") + "'";
    }
    // Every message of xmllint begins with the file it is about.
    int code = 0;
    // One run over all the files spares a process for each. The error stream is merged in because
    // the messages are written there, and the exit code is not looked at, since many of these
    // files are meant to fail.
    std::string report = testkit::run_program("xmllint --noout" + files + " 2>&1", "", &code);
    // The number and ".xml:" together keep files apart: "in1.xml:" does not occur in "in11.xml:".
    auto refused = [&report](const std::string& file) { return report.find(file + ":") != std::string::npos; };

    int loaded = 0;
    std::string saved;
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.text);
        std::string in = folder.file("in" + std::to_string(i) + ".xml");
        bool lint_ok = !refused(in);
        XmlDocument doc = XmlDocument::create();
        bool ours = doc.load_xml(platform::from_host_utf8(c.text));
        // Only sound cases must load. For the others the check runs one way: the object may refuse
        // what xmllint takes, as it does with a DOCTYPE, but must not load what xmllint refuses.
        if (c.sound) {
            EXPECT_TRUE(lint_ok) << "the table's sound fragments are well-formed";
            EXPECT_TRUE(ours);
        }
        if (!ours)
            continue;
        ++loaded;
        EXPECT_TRUE(lint_ok) << "loaded what xmllint refuses";

        // Every loaded case is saved under its own name, so that the files can all be checked in
        // one run after the loop.
        std::u16string device = u"\\out" + platform::from_host_utf8(std::to_string(i)) + u".xml";
        ASSERT_TRUE(doc.save(device));
        saved += " '" + platform::host_path(device) + "'";
        XmlDocument again = XmlDocument::create();
        ASSERT_TRUE(again.load(device)) << doc.xml_utf8();
        EXPECT_EQ(platform::to_host_utf8(tree_of(again)), platform::to_host_utf8(tree_of(doc)));
    }
    // The sound documents account for 150, so a larger number proves that some broken or damaged
    // ones loaded too and went through the save and reload above.
    EXPECT_GT(loaded, 150) << "the sound documents and some of the others load";
    std::string saved_report = testkit::run_program("xmllint --noout" + saved + " 2>&1", "", &code);
    EXPECT_EQ(code, 0) << "every saved file is well-formed\n" << saved_report;
}

TEST(XmlWellFormed, MarkupTinyXmlWouldTakeIsRefused)
{
    // An instruction's name must be followed by white space or "?>", the name xml is kept for a
    // declaration at the very first character, and a comment may neither hold "--" nor end in a
    // hyphen.
    const char16_t* bad[] = {
        u"<r/><?p>x?>",
        u"<r/>x<y/>",
        u"<r/>&amp;",
        u"<r/><![CDATA[x]]>",
        u"<r><?p>x?></r>",
        u"<r><?xml version=\"1.0\"?></r>",
        u"<r/><?xml version=\"1.0\"?>",
        u"<?xml version=\"1.0\">\n<r/>",
        u"<?xml version=\"1.0\" junk?><r/>",
        u" <?xml version=\"1.0\"?><r/>",
        u"<r a=1/>",
        u"<r a=\"1\"b=\"2\"/>",
        u"<r a=\"<\"/>",
        u"<r>a]]>b</r>",
        u"<r><!-- a -- b --></r>",
        u"<r><!-- a ---></r>",
        u"<r>\u00D7</r\u00D7>",
        u"<a\u00D7/>",
    };
    for (const char16_t* text : bad) {
        XmlDocument doc = XmlDocument::create();
        EXPECT_FALSE(doc.load_xml(text)) << platform::to_host_utf8(text);
        EXPECT_FALSE(doc.first_child()) << platform::to_host_utf8(text);
    }
    // These come close to the refused rows: a quote inside the other kind of quotes, '>' in a
    // value, a blank before the end of a closing tag, and "]]" without '>' after it.
    const char16_t* good[] = {
        u"<r/>\n<!-- after --><?p after?>\n",
        u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?><r a='\"' b=\"x>y\"></r >",
        u"<r>a]]b &gt; c</r>",
    };
    for (const char16_t* text : good) {
        XmlDocument doc = XmlDocument::create();
        EXPECT_TRUE(doc.load_xml(text)) << platform::to_host_utf8(text);
    }
}

TEST(XmlWellFormed, NestingDeeperThanTheBoundIsRefusedWithoutReachingTheParser)
{
    // nested(2) gives <a><a></a></a>, so the root counts as the first level.
    auto nested = [](int depth) {
        std::string s;
        for (int i = 0; i < depth; ++i)
            s += "<a>";
        for (int i = 0; i < depth; ++i)
            s += "</a>";
        return s;
    };
    // A settings file of this depth overflowed the stack in the recursive parser.
    ASSERT_TRUE(platform::write_file_atomically(u"\\deep.xml", nested(200000)));
    XmlDocument doc = XmlDocument::create();
    // Gives the document a tree, so that the check after the failed load shows it was emptied.
    ASSERT_TRUE(doc.load_xml(u"<kept/>"));
    EXPECT_FALSE(doc.load(u"\\deep.xml"));
    EXPECT_FALSE(doc.first_child()) << "refused like any malformed document";

    // Exactly max_depth elements are open at the innermost point, and this still loads; one more,
    // tested below, does not.
    EXPECT_TRUE(doc.load_xml(platform::from_host_utf8(nested(XmlDocument::max_depth))));
    ASSERT_TRUE(doc.save(u"\\limit.xml"));
    EXPECT_TRUE(XmlDocument::create().load(u"\\limit.xml")) << "the deepest document that loads saves to one that loads";
    EXPECT_FALSE(doc.load_xml(platform::from_host_utf8(nested(XmlDocument::max_depth + 1))));
    // Empty elements and markup in attribute values do not nest.
    std::string flat = "<r>";
    for (int i = 0; i < 1000; ++i)
        flat += "<e v=\"<>\"/><e v='/>'/>";
    // This fails because of the '<' in a value and says nothing about depth. The next text leaves
    // that out.
    EXPECT_FALSE(doc.load_xml(platform::from_host_utf8(flat + "</r>"))) << "'<' in a value";
    flat = "<r>";
    for (int i = 0; i < 1000; ++i)
        flat += "<e/><e v='/>'></e>";
    // Two thousand siblings never go deeper than two levels. A depth count that took the "/>" in
    // the value for the end of a tag would go wrong here.
    EXPECT_TRUE(doc.load_xml(platform::from_host_utf8(flat + "</r>")));
}

}
