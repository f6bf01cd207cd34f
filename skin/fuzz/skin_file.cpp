// A skin file as the program loads it: the database found in the archive (or the
// file itself), checked, its pictures decoded from the archive and its fonts
// made; then every form variant the screen chooses, with each of its nodes and
// controls read through the typed readers and each picture painted.
#include "platform/fuzzkit/FuzzKit.h"
#include "platform/fuzzkit/PictureSize.h"
#include "skin/Canvas.h"
#include "skin/CanvasImpl.h"
#include "skin/Font.h"
#include "skin/Picture.h"
#include "skin/PropertiesImpl.h"

#include <cstdio>
#include <cstdlib>

namespace {

using skinner::format::NodeKind;

// A 32-bit memory surface to paint on.
class Surface {
public:
    // The negative height makes the bitmap top-down, 64 by 64 pixels. m_dc already exists here,
    // because member initializers run before the constructor's body.
    Surface()
    {
        BITMAPINFO bi {};
        bi.bmiHeader = { sizeof(BITMAPINFOHEADER), 64, -64, 1, 32, BI_RGB, 0, 0, 0, 0, 0 };
        void* bits = nullptr;
        m_bitmap = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        m_old = SelectObject(m_dc, m_bitmap);
    }
    // The old bitmap goes back first: GDI does not delete a bitmap that is still selected into a
    // device context.
    ~Surface()
    {
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    HDC dc() const { return m_dc; }

private:
    HDC m_dc { CreateCompatibleDC(nullptr) };
    HBITMAP m_bitmap { nullptr };
    HGDIOBJ m_old { nullptr };
};

// A node begins with a 16-bit reference to its name. If those two bytes would lie outside the
// blob, the name is empty.
std::u16string node_name(const skinner::SkinBlob& blob, uint32_t node)
{
    return node + 2 <= blob.size() ? blob.text(skinner::format::get_u16(&blob.bytes()[node])) : std::u16string();
}

uint32_t u32_at(const skinner::SkinBlob& blob, uint64_t at)
{
    return at + 4 <= blob.size() ? skinner::format::get_u32(&blob.bytes()[at]) : 0;
}

// Every node of the record through the reader of its kind.
void read_nodes(skinner::PropertiesImpl& skin, uint32_t record, skinner::Canvas canvas)
{
    // Walks the record's arrays kind by kind and takes each node's name from the raw bytes, then
    // asks the typed reader for that name. The offset walk and the name search must agree, so a
    // reader that finds nothing ends the run.
    const skinner::SkinBlob& blob = skin.blob();
    for (int k = 0; k < skinner::format::NodeKindCount; ++k) {
        auto kind = static_cast<NodeKind>(k);
        uint32_t begin = u32_at(blob, record + skinner::format::array_begin_offset(kind));
        uint32_t end = u32_at(blob, record + skinner::format::array_end_offset(kind));
        for (uint32_t node = begin; node < end; node += skinner::format::node_size(kind)) {
            std::u16string name = node_name(blob, node);
            int32_t integer = 0;
            skinner::Point point;
            // Outside the Colour case this keeps its default value, which is also what the Font
            // case draws its text with.
            skinner::Colour colour;
            std::u16string text;
            skinner::Picture picture;
            skinner::Font font;
            bool found = false;
            switch (kind) {
            case NodeKind::Integer: found = skin.read_integer(record, name, integer); break;
            case NodeKind::Point: found = skin.read_point(record, name, point); break;
            case NodeKind::String: found = skin.read_string(record, name, text); break;
            case NodeKind::Colour: found = skin.read_colour(record, name, colour); break;
            case NodeKind::Picture:
                found = skin.read_picture(record, name, picture);
                // The picture is used even before found is tested, so a failed read also exercises
                // these calls on a default picture. The point { 7, 9 } lies inside the painted
                // area, which starts at { 3, 5 } and is 40 by 30.
                picture.border_size();
                picture.paint(canvas, { 3, 5 }, { 40, 30 });
                picture.is_transparent({ 7, 9 }, { 3, 5 }, { 40, 30 });
                break;
            case NodeKind::Font:
                found = skin.read_font(record, name, font);
                // The line break makes the measured text two lines long.
                font.text_extent(u"Ab\nc");
                font.draw_text(canvas, colour, u"Ring", { 1, 1 }, { 60, 20 }, 1, 1);
                break;
            }
            if (!found) {
                std::fprintf(stderr, "skin: a node of the checked database is not found by its name\n");
                std::abort();
            }
        }
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Turned away before anything is stored or decoded, so that a small input cannot demand a huge
    // bitmap.
    if (fuzzkit::holds_picture_claiming_more_than(data, size, 1024))
        return 0;
    const std::u16string path = fuzzkit::put_file(u"\\Skins\\input.skin", data, size);
    {
        // The block around these objects ends their lives before the cache check below. They go in
        // reverse order: the canvas before the surface whose device context it paints on, and the
        // skin last.
        skinner::PropertiesImpl skin(path, { 240, 320 });
        if (!skin.is_valid())
            return 0;
        skin.check_skin(u"", { 240, 320 });
        Surface surface;
        skinner::CanvasImpl canvas(surface.dc(), { 0, 0 }, { 64, 64 });
        const skinner::SkinBlob& blob = skin.blob();
        for (uint32_t form : blob.preorder(blob.forms_root())) {
            std::u16string kind = blob.text(blob.record_name(form));
            // Zero means that no variant of this form kind was chosen for the screen; the kind is
            // then skipped without an error.
            uint32_t variant = skin.select_variant(kind);
            if (!variant)
                continue;
            read_nodes(skin, variant, skinner::Canvas(&canvas));
            for (uint32_t control : blob.preorder(blob.controls_root(variant))) {
                // The control's record supplies only its name here. The search starts from the
                // form kind, as the program's own does, and what it returns is read, even if that
                // is a different record from the one walked.
                uint32_t found = skin.find_control(kind, blob.text(blob.record_name(control)));
                if (found)
                    read_nodes(skin, found, skinner::Canvas(&canvas));
            }
        }
        for (uint32_t record : blob.preorder(blob.templates_root())) {
            if (uint32_t found = skin.find_template(blob.text(blob.record_name(record))))
                read_nodes(skin, found, skinner::Canvas(&canvas));
        }
    }
    // Both caches must be empty once the skin and all pictures and fonts read from it are gone; an
    // entry left over means that a reference was not released.
    if (skinner::Picture::cache_size() != 0 || skinner::Font::cache_size() != 0) {
        std::fprintf(stderr, "skin: pictures or fonts outlive the skin\n");
        std::abort();
    }
    return 0;
}
