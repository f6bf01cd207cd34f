// The handle through which forms and the program reach a loaded skin and its
// language table. Forms keep a pointer to the handle, so the skin or the
// language can be replaced under them.
#pragma once

#include "base/Nocopy.h"
#include "base/StringTranslator.h"
#include "skin/Colour.h"
#include "skin/Cursor.h"
#include "skin/Font.h"
#include "skin/Picture.h"
#include "skin/Point.h"

#include <memory>
#include <string>
#include <utility>

namespace skinner {

class PropertiesImpl;

class Properties : public liba::Nocopy {
public:
    // An empty skin (not valid, scale 1) and an empty language table.
    Properties();
    // Loads the skin for that screen; is_valid tells whether it loaded.
    Properties(const std::u16string& skin_file, Point screen_size);
    ~Properties();

    // Replaces the skin and refreshes the forms on this handle. A valid skin
    // is replaced only by a valid one: when the new skin is invalid and the
    // old one valid, the old one stays and the result is false.
    bool load_skin(const std::u16string& skin_file, Point screen_size);
    // The language table from the file (empty when it cannot be read), then the skin.
    bool load(const std::u16string& skin_file, const std::u16string& language_file, Point screen_size);
    // False, and the old table kept, when the file cannot be read.
    bool load_language(const std::u16string& language_file);

    bool is_valid() const;
    // The skin fits the device, carries the name (empty: any) and is drawn
    // for a whole multiple of this screen; changes nothing.
    bool check_version(const std::u16string& name, Point screen_size) const;
    std::u16string skin_file() const;
    std::u16string language_file() const;
    int scale() const;

    // The text of the key in the language table, else the key, or the default.
    std::u16string translate(const std::u16string& key) const;
    std::u16string translate(const std::u16string& key, const std::u16string& default_text) const;

    // After a skin or language replacement: the forms on this handle reload.
    void refresh_skin();

    // Properties of a control (form kind and id) or of a template (empty form
    // kind and the template's name); the default when the record has no such node.
    Colour get_colour(const std::u16string& kind, const std::u16string& id, const std::u16string& name, Colour default_value);
    std::u16string get_string(const std::u16string& kind, const std::u16string& id, const std::u16string& name,
                              const std::u16string& default_value);
    int get_scaled_int(const std::u16string& kind, const std::u16string& id, const std::u16string& name, int default_value);
    int get_int(const std::u16string& kind, const std::u16string& id, const std::u16string& name, int default_value);
    Point get_point(const std::u16string& kind, const std::u16string& id, const std::u16string& name, Point default_value);
    // The cursor the string property names; the default when it names none.
    Cursor get_cursor(const std::u16string& kind, const std::u16string& id, const std::u16string& name,
                      const Cursor& default_value);
    Picture get_picture(const std::u16string& kind, const std::u16string& id, const std::u16string& name,
                        const Picture& default_value);
    Font get_font(const std::u16string& kind, const std::u16string& id, const std::u16string& name, const Font& default_value);

    // Properties of the form variant itself.
    int get_form_int(const std::u16string& kind, const std::u16string& name, int default_value);
    Point get_form_point(const std::u16string& kind, const std::u16string& name, Point default_value);
    Picture get_form_picture(const std::u16string& kind, const std::u16string& name, const Picture& default_value);

    // The controls the form's container makes itself: (class name, control id).
    int auto_control_count(const std::u16string& kind);
    std::pair<std::u16string, std::u16string> auto_control(const std::u16string& kind, int index);

    PropertiesImpl& impl() { return *m_impl; }

    // How the forms on a handle reload their properties (the forms install it).
    using FormReloader = void (*)(Properties& properties);
    static void set_form_reloader(FormReloader reloader);

private:
    std::unique_ptr<PropertiesImpl> m_impl;
    std::unique_ptr<liba::StringTranslator> m_language;
};

}
