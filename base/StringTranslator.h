// The text table of one language, read from a language file ("*.lng"): one
// entry a line, a key without blanks, then the text to the end of the line.
//   Menu_Exit Exit          blanks after the key are skipped
//   Menu_Exit= Exit         after "key=" the text starts right there
//   // a comment            a line whose first word begins with "//"
// A key alone on its line takes the next text, on a following line if need be.
#pragma once

#include <map>
#include <string>

namespace liba {

class StringTranslator {
public:
    StringTranslator() = default;
    // Loads the file; a missing file leaves an empty table (the path is kept).
    explicit StringTranslator(const std::u16string& path);
    virtual ~StringTranslator() = default;

    // Adds the file's entries (a key present already takes the new text).
    // False, and nothing changed, when the file cannot be opened.
    bool load(const std::u16string& path);
    // Adds the entries of language-file text.
    void add_entries(const std::u16string& text);

    // The stored text of the key (exact match), else the default. A copy: a
    // reference could outlive a temporary default.
    std::u16string translate(const std::u16string& key, const std::u16string& default_text) const;
    // The stored text of the key, or null.
    const std::u16string* find(const std::u16string& key) const;

    const std::u16string& path() const { return m_path; }
    size_t size() const { return m_table.size(); }
    // The whole table, ordered by key (to compare the key sets of two languages).
    const std::map<std::u16string, std::u16string>& entries() const { return m_table; }

private:
    std::map<std::u16string, std::u16string> m_table;
    std::u16string m_path;
};

}
