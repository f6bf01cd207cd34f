// A loaded skin: its database read in place, its pictures and fonts, the
// scale and screen it was loaded for, and the caches of the lookups.
#pragma once

#include "base/ResourceReader.h"
#include "base/StringTranslator.h"
#include "skin/Colour.h"
#include "skin/Font.h"
#include "skin/Picture.h"
#include "skin/Point.h"
#include "skin/SkinBlob.h"

#include <cstdint>
#include <string>
#include <vector>

namespace skinner {

class PropertiesImpl : public liba::StringTranslator {
public:
    // An empty skin: no database, not valid, scale 1.
    PropertiesImpl();
    PropertiesImpl(const std::u16string& skin_file, Point screen_size);
    ~PropertiesImpl() override;

    bool is_valid() const { return m_valid; }
    // The skin fits the device, has the name (empty: any) and is drawn for the screen.
    bool check_skin(const std::u16string& name, Point screen_size) const;

    const std::u16string& skin_file() const { return m_skin_file; }
    int scale() const { return m_scale; }
    Point screen_size() const { return m_screen_size; }
    Point work_area() const { return m_work_area; }
    const SkinBlob& blob() const { return m_blob; }

    // Records of the database (0 is none). The lookups that must find their
    // record end the program with a report naming what is missing.
    uint32_t find_control_record(const std::u16string& kind, const std::u16string& id);
    uint32_t find_form_record(const std::u16string& kind);
    // The form record for the auto-control operations: the same checks, not counted.
    uint32_t find_auto_control_form(const std::u16string& kind);
    uint32_t select_variant(const std::u16string& kind);
    uint32_t find_control(const std::u16string& kind, const std::u16string& id);
    uint32_t find_template(const std::u16string& name);

    // Typed readers on one record: false when it has no node of that name and kind.
    bool read_integer(uint32_t record, const std::u16string& name, int32_t& value);
    bool read_point(uint32_t record, const std::u16string& name, Point& value); // scaled
    bool read_colour(uint32_t record, const std::u16string& name, Colour& value);
    bool read_string(uint32_t record, const std::u16string& name, std::u16string& value); // as stored
    bool read_picture(uint32_t record, const std::u16string& name, Picture& value);          // rectangles scaled
    bool read_font(uint32_t record, const std::u16string& name, Font& value);

    // The lines of the last variant search.
    const std::u16string& variant_log() const { return m_variant_log; }
    uint32_t compare_counter() const { return m_compare_counter; }
    uint32_t property_counter() const { return m_property_counter; }
    uint32_t found_property_counter() const { return m_found_property_counter; }
    void reset_counters();

private:
    void log_node_sizes() const;
    void load();
    bool read_blob();
    bool read_whole(liba::ResourceReader& reader, const char16_t* failure);
    uint32_t node(uint32_t record, format::NodeKind kind, const std::u16string& name);

    [[noreturn]] void report_no_skin() const;
    [[noreturn]] void report_no_kind(const std::u16string& id) const;
    [[noreturn]] void report_no_control(const std::u16string& kind, const std::u16string& id) const;
    [[noreturn]] void report_no_form(const std::u16string& kind) const;

    SkinBlob m_blob;
    bool m_valid { false };
    std::vector<Picture> m_pictures;
    std::vector<Font> m_fonts;
    std::u16string m_skin_file;
    int m_scale { 1 };
    bool m_smartphone { false };
    Point m_work_area;
    Point m_screen_size;

    std::u16string m_variant_kind;
    uint32_t m_variant_record { 0 };
    std::u16string m_control_id;
    uint32_t m_control_record { 0 };
    std::u16string m_template_name;
    uint32_t m_template_record { 0 };
    std::u16string m_variant_log;
    uint32_t m_compare_counter { 0 };
    uint32_t m_property_counter { 0 };
    uint32_t m_found_property_counter { 0 };
};

}
