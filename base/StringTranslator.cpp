/*
 * Turns language-file text into a map from key to text and looks keys up in it. load() reads the
 * whole file and hands it to add_entries(), which walks the text with one pointer, taking a word
 * as the key and the rest of the line as its text. Loads add up: earlier entries stay unless a
 * later one has the same key.
 */
#include "base/StringTranslator.h"

#include "base/File.h"
#include "base/TextConversion.h"

namespace liba {

namespace {

bool is_line_end(char16_t c) { return c == u'\r' || c == u'\n'; }

const char16_t* line_end(const char16_t* p, const char16_t* last)
{
    while (p < last && !is_line_end(*p))
        ++p;
    return p;
}

}

StringTranslator::StringTranslator(const std::u16string& path)
    : m_path(path)
{
    load(path);
}

bool StringTranslator::load(const std::u16string& path)
{
    os::File file(path, 0);
    if (!file.good())
        return false;
    add_entries(read_wide_text(file, file.size()));
    m_path = path;
    return true;
}

void StringTranslator::add_entries(const std::u16string& text)
{
    const char16_t* p = text.data();
    const char16_t* last = p + text.size();
    std::u16string key;
    while (p < last) {
        p = skip_spaces(p, last);
        p = read_word(key, p, last);
        if (key.compare(0, 2, u"//") == 0) {
            p = line_end(p, last);
            continue;
        }
        const char16_t* value = p;
        // With the '=' form nothing is skipped, so "Menu_Exit= Exit" stores " Exit" with its
        // blank.
        if (!key.empty() && key.back() == u'=')
            key.pop_back();
        else
            value = skip_spaces(p, last);
        p = line_end(value, last);
        // The key is empty after a lone "=" or after blanks at the end of the text; neither makes
        // an entry.
        if (!key.empty())
            m_table[key].assign(value, p);
    }
}

std::u16string StringTranslator::translate(const std::u16string& key, const std::u16string& default_text) const
{
    const std::u16string* found = find(key);
    return found ? *found : default_text;
}

const std::u16string* StringTranslator::find(const std::u16string& key) const
{
    auto it = m_table.find(key);
    return it == m_table.end() ? nullptr : &it->second;
}

}
