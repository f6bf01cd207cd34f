/*
 * Pairs a list ordered by last use with a hash index of iterators into it, so a lookup, a
 * promotion and an eviction need no scan. find moves its hit to the front; put inserts there and
 * evicts from the back. List, index and byte total must change together.
 */
#include "platform/gdi/GlyphCache.h"

#include "platform/gdi/FontEngine.h"

#include <functional>

namespace gdi {

GlyphCache::GlyphCache(std::size_t max_glyphs, std::size_t max_bytes)
    : m_max_glyphs(max_glyphs)
    , m_max_bytes(max_bytes)
{
}

std::size_t GlyphCache::KeyHash::operator()(const Key& k) const
{
    return std::hash<const void*>()(k.font) ^ (std::hash<char32_t>()(k.c) * 0x9E3779B97F4A7C15ull);
}

std::size_t GlyphCache::cost(const Glyph& glyph) { return sizeof(Glyph) + glyph.coverage.size(); }

std::shared_ptr<const Glyph> GlyphCache::find(const void* font, char32_t c)
{
    auto it = m_index.find({ font, c });
    if (it == m_index.end())
        return nullptr;
    // splice relinks the node without copying it, so the iterator held in m_index stays valid.
    m_order.splice(m_order.begin(), m_order, it->second);
    return it->second->glyph;
}

void GlyphCache::put(const void* font, char32_t c, std::shared_ptr<const Glyph> glyph)
{
    const Key key { font, c };
    auto known = m_index.find(key);
    // A replaced glyph leaves the byte total first, or its key would be counted twice.
    if (known != m_index.end()) {
        m_bytes -= known->second->bytes;
        m_order.erase(known->second);
        m_index.erase(known);
    }
    // Taken before the move below empties the pointer; glyph must not be null.
    const std::size_t bytes = cost(*glyph);
    m_order.push_front({ key, std::move(glyph), bytes });
    m_index.emplace(key, m_order.begin());
    m_bytes += bytes;
    // The glyph just put stays, even one larger than the byte bound on its own.
    while (m_order.size() > 1 && (m_order.size() > m_max_glyphs || m_bytes > m_max_bytes)) {
        const Entry& last = m_order.back();
        m_bytes -= last.bytes;
        m_index.erase(last.key);
        m_order.pop_back();
    }
}

}
