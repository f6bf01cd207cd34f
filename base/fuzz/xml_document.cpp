// An XML document through the settings file's helpers: loaded from a file (and
// parsed from text), every node walked and its name, value and attributes read;
// then saved and loaded again, which must give the same document.
#include "base/Xml.h"
#include "platform/core/wtext.h"
#include "platform/fuzzkit/FuzzKit.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void fail(const char* what)
{
    std::fprintf(stderr, "XML: %s\n", what);
    std::abort();
}

// Without recursion: the depth is the document's to choose.
void walk(const os::XmlNodePtr& document)
{
    std::vector<os::XmlNodePtr> pending { document };
    while (!pending.empty()) {
        os::XmlNodePtr node = pending.back();
        pending.pop_back();
        std::u16string name = node.node_name();
        std::u16string text;
        node.node_value(text);
        node.node_type();
        os::xml_get_attribute(node, u"Language", text);
        if (os::xml_find_child(node, name) == node)
            fail("a node is its own child");
        for (os::XmlNodePtr child = node.first_child(); child; child = child.next_sibling()) {
            if (!(child.parent_node() == node))
                fail("a child names another parent");
            pending.push_back(child);
        }
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    os::XmlDocumentPtr document = os::xml_load_document(fuzzkit::put_file(u"\\input.xml", data, size));
    const std::u16string text = platform::from_host_utf8(std::string(reinterpret_cast<const char*>(data), size));
    if (os::XmlDocumentPtr parsed = os::xml_parse_document(text))
        walk(parsed);
    if (!document)
        return 0;
    walk(document);
    const std::string first = document.xml_utf8();
    if (!os::xml_save_document(document, u"\\saved.xml"))
        fail("a loaded document cannot be saved");
    os::XmlDocumentPtr again = os::xml_load_document(u"\\saved.xml");
    if (!again)
        fail("a saved document does not load");
    if (again.xml_utf8() != first)
        fail("a saved document loads as another");
    return 0;
}
