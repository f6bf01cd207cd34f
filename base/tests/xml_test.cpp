/*
 * Checks the XML functions against independent tools: documents saved here are read by xmllint,
 * and one written by Python is loaded here. The remaining tests cover input that must be refused,
 * null nodes, external entities and the way a save replaces its file. The fixture creates the
 * application folder on the emulated device and turns device paths into host paths, so that the
 * outside programs open the same file the library used. Several tests share the name Settings.xml,
 * so each writes the file before it reads it.
 */
#include "base/Paths.h"
#include "base/Xml.h"
#include "platform/core/files.h"
#include "platform/core/wtext.h"
#include "platform/testkit/HostFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class Xml : public ::testing::Test {
protected:
    void SetUp() override
    {
        // CreateDirectoryW makes only the last folder of a path, so the parent comes first. The
        // results are ignored because the folders may be there from an earlier test.
        CreateDirectoryW(u"\\Program Files", nullptr);
        CreateDirectoryW(os::expand_path(u"%app_path%").c_str(), nullptr);
    }

    // The macro is expanded first, as the host mapping needs a full device path.
    static std::string host(const std::u16string& path) { return platform::host_path(os::expand_path(path)); }

    static std::string xmllint(const std::string& args, int* code)
    {
        // Error output is merged into the returned text, so a failed check can show what xmllint
        // complained about.
        return testkit::run_program("xmllint " + args + " 2>&1", "", code);
    }
};

TEST_F(Xml, SavedDocumentIsReadByXmllint)
{
    // Holds the characters that need escaping in an attribute, an accented letter, a Chinese one,
    // and an emoji that takes two UTF-16 units.
    const std::u16string name = u"Caf\u00E9 & <\u4E2D> \"quoted\" 'single' \U0001F600";
    os::XmlDocumentPtr doc = os::xml_create_document();
    ASSERT_TRUE(doc);
    os::XmlNodePtr settings = os::xml_append_child(doc, u"Settings");
    ASSERT_TRUE(settings);
    EXPECT_EQ(doc.document_element(), settings) << "appending to the document makes the root";
    os::XmlNodePtr files = os::xml_append_child(settings, u"Files");
    // The second path is empty on purpose: its attribute must still be written, which the count of
    // File[2]/@Path below confirms with 1.
    for (const char16_t* path : { u"\\My Documents\\a.mp3", u"" })
        os::xml_set_attribute(os::xml_append_child(files, u"File"), u"Path", path);
    os::XmlNodePtr general = os::xml_append_child(settings, u"General");
    os::xml_set_attribute(general, u"Name", name);
    os::xml_set_attribute(general, u"Volume", u"80");
    // Sets the attribute a second time through a freshly found node. Reading back 75 shows that
    // the value was replaced and that the found node is part of the same document.
    os::xml_set_attribute(os::xml_find_child(settings, u"General"), u"Volume", u"75");
    ASSERT_TRUE(os::xml_save_document(doc, u"%app_path%/Settings.xml"));

    std::string file = host(u"%app_path%/Settings.xml");
    int code = -1;
    std::string out = xmllint("--noout '" + file + "'", &code);
    EXPECT_EQ(code, 0) << out;
    const struct {
        const char* xpath;
        std::u16string value;
    } cases[] = {
        { "string(/Settings/General/@Name)", name },
        { "string(/Settings/General/@Volume)", u"75" },
        { "string(/Settings/Files/File[1]/@Path)", u"\\My Documents\\a.mp3" },
        { "count(/Settings/Files/File)", u"2" },
        { "count(/Settings/Files/File[2]/@Path)", u"1" },
    };
    for (const auto& c : cases) {
        std::string value = xmllint("--xpath '" + std::string(c.xpath) + "' '" + file + "'", &code);
        EXPECT_EQ(code, 0) << c.xpath;
        // The tool ends its output with a line break that is not part of the value, so one is
        // taken off before comparing.
        if (!value.empty() && value.back() == '\n')
            value.pop_back();
        EXPECT_EQ(platform::from_host_utf8(value), c.value) << c.xpath;
    }
}

TEST_F(Xml, DocumentWrittenByPythonIsReadBack)
{
    std::string file = host(u"%app_path%/Settings.xml");
    const std::string script = R"(
import sys
import xml.etree.ElementTree as ET
root = ET.Element("Settings")
root.append(ET.Comment(" written elsewhere "))
general = ET.SubElement(root, "General", Volume="80", Name="\u00dcn\u00efc\u00f8d\u00e9 & <x> \"q\" \U0001f600")
general.text = "some text"
files = ET.SubElement(root, "Files")
ET.SubElement(files, "File", Path="\\Storage Card\\b.mp3", Empty="")
ET.ElementTree(root).write(sys.argv[1], encoding="UTF-8", xml_declaration=True)
)";
    int code = -1;
    // The dash makes Python read the script from standard input, and the file path becomes
    // sys.argv[1].
    std::string out = testkit::run_program("python3 - '" + file + "' 2>&1", script, &code);
    ASSERT_EQ(code, 0) << out;

    os::XmlDocumentPtr doc = os::xml_load_document(u"%app_path%/Settings.xml");
    ASSERT_TRUE(doc);
    os::XmlNodePtr settings = os::xml_find_child(doc, u"Settings");
    ASSERT_TRUE(settings);
    EXPECT_FALSE(os::xml_find_child(doc, u"settings")) << "names match exactly";
    // The comment is the first child of the root, so the search for General below has to pass over
    // it.
    EXPECT_TRUE(os::xml_find_child(settings, u"#comment"));
    os::XmlNodePtr general = os::xml_find_child(settings, u"General");
    ASSERT_TRUE(general);
    std::u16string text;
    // Element text is a child node of its own, found under the name #text, and its value is read
    // from that node.
    ASSERT_TRUE(os::xml_find_child(general, u"#text").node_value(text));
    EXPECT_EQ(text, u"some text");

    std::u16string value;
    EXPECT_TRUE(os::xml_get_attribute(general, u"Name", value));
    EXPECT_EQ(value, u"\u00DCn\u00EFc\u00F8d\u00E9 & <x> \"q\" \U0001F600");
    EXPECT_TRUE(os::xml_get_attribute(general, u"Volume", value));
    EXPECT_EQ(value, u"80");
    os::XmlNodePtr file_node = os::xml_find_child(os::xml_find_child(settings, u"Files"), u"File");
    EXPECT_TRUE(os::xml_get_attribute(file_node, u"Path", value));
    EXPECT_EQ(value, u"\\Storage Card\\b.mp3");
    EXPECT_TRUE(os::xml_get_attribute(file_node, u"Empty", value));
    EXPECT_EQ(value, u"") << "an empty value is there";
    // Filled beforehand to show that a failed lookup leaves the caller's value alone, which lets
    // callers put their default there first.
    value = u"default";
    EXPECT_FALSE(os::xml_get_attribute(file_node, u"Missing", value));
    EXPECT_EQ(value, u"default") << "untouched";
}

TEST_F(Xml, LoadAndParseFailures)
{
    EXPECT_FALSE(os::xml_load_document(u"%app_path%/missing.xml"));
    // The end tag of Settings comes while General is still open, so the file exists but is not
    // well formed.
    ASSERT_TRUE(platform::write_file_atomically(os::expand_path(u"%app_path%/broken.xml"), "<Settings><General></Settings>"));
    EXPECT_FALSE(os::xml_load_document(u"%app_path%/broken.xml"));

    // The first text declares UTF-16 and arrives as 16-bit units, the second has a line break
    // after its declaration. Both must give a document that starts at its root. The two
    // declarations that never close, the open element and the empty text must give none.
    const struct {
        const char16_t* text;
        const char16_t* root; // null: no document
    } cases[] = {
        { u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><a/>", u"a" },
        { u"<?xml version=\"1.0\"?>\n<Settings/>", u"Settings" },
        { u"<a/>", u"a" },
        { u"<?x", nullptr },
        { u"<?xml version=\"1.0\"", nullptr },
        { u"<a>", nullptr },
        { u"", nullptr },
    };
    for (const auto& c : cases) {
        os::XmlDocumentPtr doc = os::xml_parse_document(c.text);
        EXPECT_EQ(static_cast<bool>(doc), c.root != nullptr) << platform::to_host_utf8(c.text);
        // Both sides are tested so that a wrong result is reported above without a null root being
        // compared here.
        if (doc && c.root) {
            EXPECT_EQ(doc.document_element().node_name(), c.root);
            EXPECT_EQ(doc.first_child(), doc.document_element()) << "the declaration was dropped";
        }
    }

    // A null node may be passed on without a check: lookups and appends give null, reading fails
    // and leaves the output alone, and setting an attribute does nothing the test could see. This
    // is what allows nested calls such as a find inside a find.
    os::XmlNodePtr none;
    EXPECT_FALSE(os::xml_find_child(none, u"a"));
    EXPECT_FALSE(os::xml_append_child(none, u"a"));
    std::u16string out = u"kept";
    EXPECT_FALSE(os::xml_get_attribute(none, u"a", out));
    os::xml_set_attribute(none, u"a", u"b");
    EXPECT_FALSE(os::xml_save_document(os::XmlDocumentPtr(), u"%app_path%/none.xml"));
    // Spaces are not allowed in an element name, so nothing is appended.
    EXPECT_FALSE(os::xml_append_child(os::xml_create_document(), u"not a name"));
}

TEST_F(Xml, ExternalEntitiesAreNotRead)
{
    // The file really exists, so the refusal below cannot come from a missing target.
    ASSERT_TRUE(platform::write_file_atomically(u"\\secret.txt", "TOP SECRET"));
    std::string xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE Settings [<!ENTITY x SYSTEM \"file://" + platform::host_path(u"\\secret.txt")
        + "\">]>\n<Settings v=\"a\">&x;</Settings>\n";
    ASSERT_TRUE(platform::write_file_atomically(os::expand_path(u"%app_path%/xxe.xml"), xml));
    EXPECT_FALSE(os::xml_load_document(u"%app_path%/xxe.xml"));
    // The same text goes through the in-memory parser too, since loading a file and parsing a
    // string are separate entry points.
    EXPECT_FALSE(os::xml_parse_document(platform::from_host_utf8(xml)));
}

TEST_F(Xml, SaveReplacesTheFileInOneStep)
{
    os::XmlDocumentPtr doc = os::xml_create_document();
    os::xml_set_attribute(os::xml_append_child(doc, u"Settings"), u"v", u"1");
    ASSERT_TRUE(os::xml_save_document(doc, u"%app_path%/Settings.xml"));
    std::string file = host(u"%app_path%/Settings.xml");
    std::string first = testkit::read_host_file(file);

    // A second name for the old file: a save that rewrote it in place would change it too.
    std::string link = file + ".old";
    // A link left by an earlier run would make create_hard_link throw.
    std::filesystem::remove(link);
    std::filesystem::create_hard_link(file, link);
    os::xml_set_attribute(doc.document_element(), u"v", u"2");
    ASSERT_TRUE(os::xml_save_document(doc, u"%app_path%/Settings.xml"));
    // The link still names the old file's data. It keeps v="1" only if the save put a new file
    // under the name and did not write into the old one.
    EXPECT_EQ(testkit::read_host_file(link), first);
    EXPECT_NE(testkit::read_host_file(file).find("v=\"2\""), std::string::npos);
    // Removed before the count below, because its name contains Settings too and would make the
    // count 2.
    std::filesystem::remove(link);

    size_t entries = 0;
    for (auto& e : std::filesystem::directory_iterator(std::filesystem::path(file).parent_path()))
        entries += e.path().filename().string().find("Settings") != std::string::npos;
    EXPECT_EQ(entries, 1u) << "no temporary file is left behind";

    // A document without a root is refused, and the refusal must come before the existing file is
    // touched.
    EXPECT_FALSE(os::xml_save_document(os::xml_create_document(), u"%app_path%/Settings.xml")) << "an empty document";
    EXPECT_NE(testkit::read_host_file(file).find("v=\"2\""), std::string::npos) << "the old settings stay";
}

}
