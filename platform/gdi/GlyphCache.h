// The rendered glyphs of all realised fonts, bounded in count and in bytes:
// the least recently used go first, so that text in ever new characters (a
// pool drawn at random, a long file of them) does not hold memory for ever,
// while the glyphs of the screens a program shows stay. A glyph handed out
// stays valid for as long as its holder keeps it, evicted or not.
#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <unordered_map>

namespace gdi {

struct Glyph;

class GlyphCache {
public:
    GlyphCache(std::size_t max_glyphs, std::size_t max_bytes);

    // Null when not held; one found becomes the most recently used.
    std::shared_ptr<const Glyph> find(const void* font, char32_t c);
    // Held as the most recently used; the least recently used go while a bound is passed.
    void put(const void* font, char32_t c, std::shared_ptr<const Glyph> glyph);
    bool holds(const void* font, char32_t c) const { return m_index.count({ font, c }) != 0; }

    std::size_t size() const { return m_index.size(); }
    std::size_t bytes() const { return m_bytes; }
    std::size_t max_glyphs() const { return m_max_glyphs; }
    std::size_t max_bytes() const { return m_max_bytes; }

    // What one glyph counts against the byte bound.
    static std::size_t cost(const Glyph& glyph);

private:
    struct Key {
        const void* font;
        char32_t c;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    struct Entry {
        Key key;
        std::shared_ptr<const Glyph> glyph;
        std::size_t bytes;
    };

    std::list<Entry> m_order; // the most recently used first
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> m_index;
    std::size_t m_bytes { 0 };
    std::size_t m_max_glyphs;
    std::size_t m_max_bytes;
};

}
