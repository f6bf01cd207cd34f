/*
 * Loads a skin file and answers lookups on it. The constructor reads the blob, from an archive
 * entry or the plain file, chooses the scale and builds one picture and one font per listed name;
 * only a load that gets through all of this sets m_valid. A property is then read in two steps: a
 * find function turns names into a record offset, and a typed reader looks for a node in that
 * record. The last variant, control and template found are cached, so repeated reads on one
 * control skip the tree searches.
 */
#include "skin/PropertiesImpl.h"

#include "base/FatalError.h"
#include "base/File.h"
#include "base/Log.h"
#include "base/Paths.h"
#include "base/TextInserters.h"
#include "base/ZipFile.h"
#include "skin/PictureArchive.h"
#include "skin/PlatformQueries.h"
#include "skin/SkinChecks.h"

namespace skinner {

using format::NodeKind;
using liba::operator<<;

namespace {

// Skins are tens of kilobytes; anything near this is no skin, and reading it
// whole could exhaust the device's memory.
constexpr int MaxBlobSize = 64 * 1024 * 1024;

}

PropertiesImpl::PropertiesImpl()
{
    log_node_sizes();
}

// The device kind and the work area must be set before load(), because choose_scale takes
// m_smartphone. The work area comes from the device's own screen size, not from the screen_size
// argument.
PropertiesImpl::PropertiesImpl(const std::u16string& skin_file, Point screen_size)
    : m_skin_file(skin_file)
    , m_screen_size(screen_size)
{
    m_smartphone = static_capability_is_smartphone();
    m_work_area = work_area_for(get_screen_size(), m_smartphone).size;
    log_node_sizes();
    load();
}

PropertiesImpl::~PropertiesImpl() = default;

void PropertiesImpl::log_node_sizes() const
{
    auto& log = os::get_log();
    log << u"sizeof(IntegerNode)=" << int(sizeof(format::IntegerNode)) << u"\n";
    log << u"IntegerNode::Size=" << int(format::IntegerNode::Size) << u"\n";
    log << u"sizeof(PointNode)=" << int(sizeof(format::PointNode)) << u"\n";
    log << u"PointNode::Size=" << int(format::PointNode::Size) << u"\n";
    log << u"sizeof(ColorNode)=" << int(sizeof(format::ColorNode)) << u"\n";
    log << u"ColorNode::Size=" << int(format::ColorNode::Size) << u"\n";
    log << u"sizeof(StringNode)=" << int(sizeof(format::StringNode)) << u"\n";
    log << u"StringNode::Size=" << int(format::StringNode::Size) << u"\n";
    log << u"sizeof(PictureNode)=" << int(sizeof(format::PictureNode)) << u"\n";
    log << u"PictureNode::Size=" << int(format::PictureNode::Size) << u"\n";
}

// The whole of a reader (an archive entry or a file) as the blob; a short
// read makes no skin.
bool PropertiesImpl::read_whole(liba::ResourceReader& reader, const char16_t* failure)
{
    int size = reader.size();
    // Checked before the allocation: a negative size cast to size_t would ask for an enormous
    // vector.
    if (size < 0 || size > MaxBlobSize) {
        os::get_log() << u"Error: skin [" << m_skin_file << u"] is too large\n";
        return false;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (reader.read(bytes.data(), size) != size) {
        // The failure text begins with the bracket that closes the file name.
        os::get_log() << u"Error: skin [" << m_skin_file << failure;
        return false;
    }
    // The SkinBlob constructor does the checking, so true here means only that the bytes were
    // read; load() asks the blob whether it is valid.
    m_blob = SkinBlob(std::move(bytes));
    return true;
}

// The blob is the first entry of the archive whose extension is "skin", else
// the whole file.
bool PropertiesImpl::read_blob()
{
    {
        // The inner scope closes the archive before the same path is opened again as a plain file.
        liba::ZipFile zip(m_skin_file);
        for (std::u16string name = zip.next_entry(); !name.empty(); name = zip.next_entry()) {
            // The first matching entry decides: if reading it fails, neither a later entry nor the
            // whole file is tried.
            if (os::same_path(os::get_extension(name), u"skin"))
                return read_whole(zip, u"] failed to load from archive\n");
        }
    }
    os::File file(m_skin_file, 0);
    return file.good() && read_whole(file, u"] failed to load\n");
}

void PropertiesImpl::load()
{
    if (!read_blob())
        return;
    if (!m_blob.is_valid()) {
        // A wrong header leaves the problem text empty, so a file that is no skin at all is not
        // logged as damaged.
        if (!m_blob.problem().empty())
            os::get_log() << u"Error: skin [" << m_skin_file << u"] is damaged: " << m_blob.problem().c_str() << u"\n";
        return;
    }
    // The scale must be known before the loops below, which hand it to each picture and font.
    m_scale = choose_scale(m_blob, m_screen_size.x, m_screen_size.y, m_smartphone);

    // The pictures in list order; the first one found nowhere makes the skin invalid.
    PictureArchiveSession archives;
    // A picture's position in this vector is the index that picture nodes store, so the order must
    // stay that of the blob's list. The same holds for m_fonts.
    m_pictures.reserve(m_blob.picture_count());
    for (size_t i = 0; i < m_blob.picture_count(); ++i) {
        std::u16string name = m_blob.picture_name(i);
        m_pictures.emplace_back(m_skin_file, name, false, m_scale);
        const PictureData* data = m_pictures.back().data();
        if (!data || !data->has_bitmap()) {
            os::get_log() << u"PropertiesImpl::PropertiesImpl picture failed to load {" << name << u"}\n";
            return;
        }
    }
    // A font text that does not parse gives a font without a typeface, no failure.
    m_fonts.reserve(m_blob.font_count());
    for (size_t i = 0; i < m_blob.font_count(); ++i) {
        m_fonts.emplace_back(m_scale);
        m_fonts.back().set_spec(m_blob.font_text(i));
    }
    // Set last, so that each early return above leaves the skin invalid, even with some pictures
    // already loaded.
    m_valid = true;
}

// The scale found goes into a local, so asking about another screen leaves m_scale, and the
// pictures loaded for it, as they are.
bool PropertiesImpl::check_skin(const std::u16string& name, Point screen_size) const
{
    int scale = 1;
    return m_valid && skinner::check_skin(m_blob, name, screen_size.x, screen_size.y, m_smartphone, scale);
}

void PropertiesImpl::reset_counters()
{
    m_compare_counter = 0;
    m_property_counter = 0;
    m_found_property_counter = 0;
}

// Returns the form record that fits this device and screen, or 0. Only a hit is cached; a miss is
// searched again on the next call, which also gives report_no_form the log of that search.
uint32_t PropertiesImpl::select_variant(const std::u16string& kind)
{
    if (kind == m_variant_kind)
        return m_variant_record;
    m_variant_kind.clear();
    m_variant_record = 0;
    // Control ids are unique only within a variant: two forms may both have a control "ok", so the
    // cached control must go with its form.
    m_control_id.clear();
    m_control_record = 0;
    if (kind.empty())
        return 0;
    VariantArea area { m_work_area.x, m_work_area.y, m_screen_size.x, m_screen_size.y, m_scale, m_smartphone };
    uint32_t record = search_variant(m_blob, kind, area, m_variant_log, m_compare_counter);
    if (record) {
        m_variant_kind = kind;
        m_variant_record = record;
    }
    return record;
}

// select_variant has to come first, since it drops the cached control when the kind changes.
uint32_t PropertiesImpl::find_control(const std::u16string& kind, const std::u16string& id)
{
    uint32_t variant = select_variant(kind);
    if (!variant)
        return 0;
    // The record is tested too, because an empty id would otherwise match the empty cache and give
    // 0 without a search.
    if (id == m_control_id && m_control_record)
        return m_control_record;
    m_control_id.clear();
    m_control_record = 0;
    uint32_t record = m_blob.find_record(m_blob.controls_root(variant), id, m_compare_counter);
    if (record) {
        m_control_id = id;
        m_control_record = record;
    }
    return record;
}

// Templates belong to no form, so this cache survives a change of variant.
uint32_t PropertiesImpl::find_template(const std::u16string& name)
{
    if (name == m_template_name)
        return m_template_record;
    m_template_name.clear();
    m_template_record = 0;
    uint32_t record = m_blob.find_record(m_blob.templates_root(), name, m_compare_counter);
    if (record) {
        m_template_name = name;
        m_template_record = record;
    }
    return record;
}

// A non-empty kind must lead to a control and a non-empty id alone to a template, or the program
// ends. When both are empty and nothing is found the result is 0, which the readers treat as a
// record without nodes.
uint32_t PropertiesImpl::find_control_record(const std::u16string& kind, const std::u16string& id)
{
    ++m_property_counter;
    if (!m_valid)
        report_no_skin();
    if (!kind.empty()) {
        uint32_t record = find_control(kind, id);
        if (!record)
            report_no_control(kind, id);
        return record;
    }
    uint32_t record = find_template(id);
    if (!record && !id.empty())
        report_no_kind(id);
    return record;
}

uint32_t PropertiesImpl::find_form_record(const std::u16string& kind)
{
    ++m_property_counter;
    return find_auto_control_form(kind);
}

uint32_t PropertiesImpl::find_auto_control_form(const std::u16string& kind)
{
    if (!m_valid)
        report_no_skin();
    uint32_t record = select_variant(kind);
    if (!record)
        report_no_form(kind);
    return record;
}

// Record 0 gives node 0, so callers may pass on a failed lookup unchecked.
uint32_t PropertiesImpl::node(uint32_t record, NodeKind kind, const std::u16string& name)
{
    if (!record)
        return 0;
    uint32_t n = m_blob.find_node(record, kind, name, m_compare_counter);
    if (n)
        ++m_found_property_counter;
    return n;
}

// On a miss the value is left untouched, here and in the other readers. Integers come back
// unscaled, unlike points.
bool PropertiesImpl::read_integer(uint32_t record, const std::u16string& name, int32_t& value)
{
    uint32_t n = node(record, NodeKind::Integer, name);
    if (n)
        value = m_blob.node_integer(n);
    return n != 0;
}

bool PropertiesImpl::read_point(uint32_t record, const std::u16string& name, Point& value)
{
    uint32_t n = node(record, NodeKind::Point, name);
    // At scale 2 a stored point (10, 20) becomes (20, 40).
    if (n)
        value = Point(m_blob.node_x(n) * m_scale, m_blob.node_y(n) * m_scale);
    return n != 0;
}

bool PropertiesImpl::read_colour(uint32_t record, const std::u16string& name, Colour& value)
{
    uint32_t n = node(record, NodeKind::Colour, name);
    if (n) {
        value.red = m_blob.node_colour_byte(n, 0);
        value.green = m_blob.node_colour_byte(n, 1);
        value.blue = m_blob.node_colour_byte(n, 2);
        value.extra = m_blob.node_colour_byte(n, 3);
    }
    return n != 0;
}

bool PropertiesImpl::read_string(uint32_t record, const std::u16string& name, std::u16string& value)
{
    uint32_t n = node(record, NodeKind::String, name);
    if (n)
        value = m_blob.text(m_blob.node_string(n));
    return n != 0;
}

// A copy of the skin's picture (sharing its cache entry) with the node's
// rectangles at the skin scale and its stretch flag.
bool PropertiesImpl::read_picture(uint32_t record, const std::u16string& name, Picture& value)
{
    uint32_t n = node(record, NodeKind::Picture, name);
    if (!n)
        return false;
    // Coordinates are stored as x, y pairs, so i is the index of an x: point(2) takes coordinates
    // 2 and 3.
    auto point = [&](int i) {
        return Point(int(m_blob.node_picture_coord(n, i)) * m_scale, int(m_blob.node_picture_coord(n, i + 1)) * m_scale);
    };
    // The assignment replaces the whole picture, so it must precede the setters. The index is in
    // range because the blob's check compared it with the number of picture names.
    value = m_pictures.at(m_blob.node_picture_index(n));
    value.set_outer_top_left(point(0));
    value.set_inner_top_left(point(2));
    value.set_inner_bottom_right(point(4));
    value.set_outer_bottom_right(point(6));
    value.set_stretch(m_blob.node_picture_stretch(n));
    return true;
}

bool PropertiesImpl::read_font(uint32_t record, const std::u16string& name, Font& value)
{
    uint32_t n = node(record, NodeKind::Font, name);
    if (n)
        value = m_fonts.at(m_blob.node_font_index(n));
    return n != 0;
}

void PropertiesImpl::report_no_skin() const
{
    std::u16string m;
    m << u"Skin file {" << m_skin_file << u"} was invalid, but no check_version performed";
    os::fatal_error(u"report_no_skin", m);
}

void PropertiesImpl::report_no_kind(const std::u16string& id) const
{
    std::u16string m;
    m << u"Skin file {" << m_skin_file << u"} has no kind {" << id << u"}";
    os::fatal_error(u"report_no_form", m);
}

void PropertiesImpl::report_no_control(const std::u16string& kind, const std::u16string& id) const
{
    std::u16string m;
    m << u"Skin file {" << m_skin_file << u"} form {" << kind << u"} has no control {" << id << u"}";
    os::fatal_error(u"report_no_control", m);
}

// Adds the work area and the variant log, since a form can exist in the skin and still have no
// variant that fits this screen.
void PropertiesImpl::report_no_form(const std::u16string& kind) const
{
    std::u16string m;
    m << u"Skin file {" << m_skin_file << u"} has no form {" << kind << u"} for workarea_size=" << m_work_area.x << u" "
      << m_work_area.y << u". list of all forms:\n"
      << m_variant_log;
    os::fatal_error(u"report_no_form", m);
}

}
