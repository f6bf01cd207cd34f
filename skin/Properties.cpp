/*
 * Gives access to the properties of the loaded skin and to the language table that translates its
 * texts. Lookups find a control or form record in the skin and read a named property from it,
 * falling back to the caller's default. Loading replaces the skin or the language as a whole and
 * then calls refresh_skin(), which runs the registered form reloader. Both objects exist from
 * construction on, so the methods use them without a null test.
 */
#include "skin/Properties.h"

#include "base/Log.h"
#include "base/StopWatch.h"
#include "base/TextInserters.h"
#include "skin/PropertiesImpl.h"

#include <algorithm>
#include <climits>

namespace skinner {

using liba::operator<<;

namespace {

// Shared by all Properties objects; while it is null, a refresh only resets and logs the counters.
Properties::FormReloader g_form_reloader = nullptr;

}

Properties::Properties()
    : m_impl(std::make_unique<PropertiesImpl>())
    , m_language(std::make_unique<liba::StringTranslator>())
{
}

// Construction does not go through refresh_skin(), so no form is reloaded here.
Properties::Properties(const std::u16string& skin_file, Point screen_size)
    : m_impl(std::make_unique<PropertiesImpl>(skin_file, screen_size))
    , m_language(std::make_unique<liba::StringTranslator>())
{
}

// The language table goes first, then the skin.
Properties::~Properties()
{
    m_language.reset();
    m_impl.reset();
}

void Properties::set_form_reloader(FormReloader reloader) { g_form_reloader = reloader; }

// The new skin is built beside the current one, and an invalid one is dropped if the current skin
// is valid. If neither is valid, the new one still takes over and forms are refreshed, but the
// result is false.
bool Properties::load_skin(const std::u16string& skin_file, Point screen_size)
{
    auto fresh = std::make_unique<PropertiesImpl>(skin_file, screen_size);
    if (!fresh->is_valid() && m_impl->is_valid()) {
        os::get_log() << u"Properties::load_skin() skin [" << skin_file << u"] is invalid; the skin [" << m_impl->skin_file()
                      << u"] stays\n";
        return false;
    }
    m_impl = std::move(fresh);
    refresh_skin();
    return m_impl->is_valid();
}

bool Properties::load(const std::u16string& skin_file, const std::u16string& language_file, Point screen_size)
{
    // The language is replaced before the skin, so that the single refresh in load_skin() already
    // translates with the new table.
    m_language = std::make_unique<liba::StringTranslator>(language_file);
    return load_skin(skin_file, screen_size);
}

bool Properties::load_language(const std::u16string& language_file)
{
    // Loaded into a fresh table, so a file that fails to load leaves the current language in place
    // and causes no refresh.
    auto fresh = std::make_unique<liba::StringTranslator>();
    if (!fresh->load(language_file))
        return false;
    m_language = std::move(fresh);
    refresh_skin();
    return true;
}

bool Properties::is_valid() const { return m_impl->is_valid(); }

bool Properties::check_version(const std::u16string& name, Point screen_size) const
{
    return m_impl->check_skin(name, screen_size);
}

std::u16string Properties::skin_file() const { return m_impl->skin_file(); }

std::u16string Properties::language_file() const { return m_language->path(); }

int Properties::scale() const { return m_impl->scale(); }

// The key doubles as the default, so a text without a translation shows as itself.
std::u16string Properties::translate(const std::u16string& key) const { return m_language->translate(key, key); }

std::u16string Properties::translate(const std::u16string& key, const std::u16string& default_text) const
{
    return m_language->translate(key, default_text);
}

void Properties::refresh_skin()
{
    liba::StopWatch watch;
    os::get_log() << u"Properties::refresh_skin() " << m_impl->skin_file() << u"\n";
    // Reset just before the reload, so that the counts logged below belong to this refresh alone.
    m_impl->reset_counters();
    if (g_form_reloader)
        g_form_reloader(*this);
    auto& log = os::get_log();
    log << u"elapsed=" << watch.elapsed() << u"\n";
    log << u"CompareCounter=" << m_impl->compare_counter() << u"\n";
    log << u"PropertyCounter=" << m_impl->property_counter() << u"\n";
    log << u"FoundPropertyCounter=" << m_impl->found_property_counter() << u"\n";
}

Colour Properties::get_colour(const std::u16string& kind, const std::u16string& id, const std::u16string& name, Colour default_value)
{
    // The by-value default also receives the result, so it is returned as it came unless
    // read_colour() writes to it.
    m_impl->read_colour(m_impl->find_control_record(kind, id), name, default_value);
    return default_value;
}

std::u16string Properties::get_string(const std::u16string& kind, const std::u16string& id, const std::u16string& name,
                                      const std::u16string& default_value)
{
    std::u16string stored;
    if (!m_impl->read_string(m_impl->find_control_record(kind, id), name, stored))
        return default_value;
    // The text stored in the skin is itself the key into the language table and is shown as it
    // stands if it has no translation. The caller's default above is returned untranslated.
    return m_language->translate(stored, stored);
}

// Only a value found in the skin is multiplied by the scale. The default comes back as given, so
// the caller must pass it already scaled.
int Properties::get_scaled_int(const std::u16string& kind, const std::u16string& id, const std::u16string& name, int default_value)
{
    int32_t value = 0;
    if (!m_impl->read_integer(m_impl->find_control_record(kind, id), name, value))
        return default_value;
    // A value near the limits would overflow when scaled: it stops at the limit.
    int64_t scaled = int64_t(value) * m_impl->scale();
    // At scale 2 a stored 2000000000 becomes 4000000000, which the 64-bit product still holds, and
    // is returned as 2147483647.
    return int(std::clamp<int64_t>(scaled, INT_MIN, INT_MAX));
}

// Returns the stored number without scaling, unlike get_scaled_int().
int Properties::get_int(const std::u16string& kind, const std::u16string& id, const std::u16string& name, int default_value)
{
    int32_t value = default_value;
    m_impl->read_integer(m_impl->find_control_record(kind, id), name, value);
    return value;
}

Point Properties::get_point(const std::u16string& kind, const std::u16string& id, const std::u16string& name, Point default_value)
{
    m_impl->read_point(m_impl->find_control_record(kind, id), name, default_value);
    return default_value;
}

Cursor Properties::get_cursor(const std::u16string& kind, const std::u16string& id, const std::u16string& name,
                              const Cursor& default_value)
{
    std::u16string text;
    Cursor cursor = default_value;
    // The text is applied to a copy of the default cursor, and only if the property was read.
    if (m_impl->read_string(m_impl->find_control_record(kind, id), name, text))
        cursor.set_from_text(text);
    return cursor;
}

Picture Properties::get_picture(const std::u16string& kind, const std::u16string& id, const std::u16string& name,
                                const Picture& default_value)
{
    // Copying the default only adds a reference to its cache entry; no bitmap is duplicated.
    Picture value = default_value;
    m_impl->read_picture(m_impl->find_control_record(kind, id), name, value);
    return value;
}

Font Properties::get_font(const std::u16string& kind, const std::u16string& id, const std::u16string& name, const Font& default_value)
{
    Font value = default_value;
    m_impl->read_font(m_impl->find_control_record(kind, id), name, value);
    return value;
}

int Properties::get_form_int(const std::u16string& kind, const std::u16string& name, int default_value)
{
    int32_t value = default_value;
    // Form properties are found by kind alone, without the id that control records need.
    m_impl->read_integer(m_impl->find_form_record(kind), name, value);
    return value;
}

Point Properties::get_form_point(const std::u16string& kind, const std::u16string& name, Point default_value)
{
    m_impl->read_point(m_impl->find_form_record(kind), name, default_value);
    return default_value;
}

Picture Properties::get_form_picture(const std::u16string& kind, const std::u16string& name, const Picture& default_value)
{
    Picture value = default_value;
    m_impl->read_picture(m_impl->find_form_record(kind), name, value);
    return value;
}

int Properties::auto_control_count(const std::u16string& kind)
{
    uint32_t form = m_impl->find_auto_control_form(kind);
    // The unsigned count is capped before the conversion, since a larger one would come out
    // negative.
    return int(std::min<uint32_t>(m_impl->blob().auto_count(form), INT_MAX));
}

std::pair<std::u16string, std::u16string> Properties::auto_control(const std::u16string& kind, int index)
{
    uint32_t form = m_impl->find_auto_control_form(kind);
    // A negative index would turn into a huge unsigned one in the cast below, so it gives a pair
    // of empty strings. An index past the end is passed on to auto_entry().
    if (index < 0)
        return {};
    return m_impl->blob().auto_entry(form, uint32_t(index));
}

}
