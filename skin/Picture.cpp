/*
 * Keeps loaded bitmaps in a cache shared by the pictures that show them, keyed by scale, base path
 * and name. A picture holds a counted reference to its entry plus slice rectangles of its own; the
 * last release() removes the entry and deletes its bitmaps. Each constructor counts the picture in
 * and the destructor counts it out, which frames the use of the cache.
 */
#include "skin/Picture.h"

#include "skin/picture_loading.h"

#include "skin/CacheLife.h"

#include <map>
#include <tuple>

namespace skinner {

using PictureKey = std::tuple<int, std::u16string, std::u16string>; // scale, base path, name

// The key is kept here as well as in the map, so that release() can find the map element from the
// entry alone.
struct Picture::Entry {
    int references { 0 };
    PictureKey key;
    PictureData data;
};

namespace {

using Key = PictureKey;
using Cache = std::map<Key, Picture::Entry*>;

CacheLife<Cache> g_life;

void count_in() { g_life.enter(); }
void count_out() { g_life.leave(); }

}

int Picture::live_count() { return g_life.live(); }
// The cache pointer can be null, which counts as empty.
int Picture::cache_size() { return g_life.cache() ? static_cast<int>(g_life.cache()->size()) : 0; }

Picture::Picture()
{
    count_in();
}

Picture::Picture(const std::u16string& archive, const std::u16string& name, bool stretch)
    : Picture(archive, name, stretch, 1)
{
}

Picture::Picture(const std::u16string& base_path, const std::u16string& name, bool stretch, int scale)
    : m_stretch(stretch)
{
    // Counting in comes first, because the cache is dereferenced below without a null test.
    count_in();
    Key key { scale, base_path, name };
    auto it = g_life.cache()->find(key);
    if (it == g_life.cache()->end()) {
        auto* e = new Entry;
        e->key = key;
        // A picture that was not found is cached too, as an entry without a colour bitmap, and is
        // not looked for again while a picture refers to it.
        e->data = load_picture_data(scale, base_path, name);
        it = g_life.cache()->emplace(key, e).first;
    }
    m_entry = it->second;
    ++m_entry->references;
    // Both top-left corners stay at (0, 0), so a new picture has no borders and is all centre
    // until its corners are set.
    m_inner_br = m_outer_br = Point(m_entry->data.width, m_entry->data.height);
}

Picture::Picture(const Picture& other)
    : m_entry(other.m_entry)
    , m_outer_tl(other.m_outer_tl)
    , m_inner_tl(other.m_inner_tl)
    , m_inner_br(other.m_inner_br)
    , m_outer_br(other.m_outer_br)
    , m_stretch(other.m_stretch)
{
    count_in();
    if (m_entry)
        ++m_entry->references;
}

Picture& Picture::operator=(const Picture& other)
{
    // Comparing entries covers self-assignment: releasing the only reference first would delete
    // the entry about to be shared. The rectangles are copied in either case, since two pictures
    // on one entry may show different parts.
    if (m_entry != other.m_entry) {
        release();
        m_entry = other.m_entry;
        if (m_entry)
            ++m_entry->references;
    }
    m_outer_tl = other.m_outer_tl;
    m_inner_tl = other.m_inner_tl;
    m_inner_br = other.m_inner_br;
    m_outer_br = other.m_outer_br;
    m_stretch = other.m_stretch;
    return *this;
}

Picture::~Picture()
{
    // release() may still erase from the cache, so it runs before the picture is counted out.
    release();
    count_out();
}

void Picture::release()
{
    if (!m_entry)
        return;
    if (--m_entry->references == 0) {
        // The key belongs to the entry, so the erase has to come before the delete.
        g_life.cache()->erase(m_entry->key);
        if (m_entry->data.colour)
            DeleteObject(m_entry->data.colour);
        if (m_entry->data.mask_or_alpha)
            DeleteObject(m_entry->data.mask_or_alpha);
        delete m_entry;
    }
    m_entry = nullptr;
}

bool Picture::cache_key(std::u16string& name, int& scale, std::u16string& base_path) const
{
    if (!m_entry)
        return false;
    scale = std::get<0>(m_entry->key);
    base_path = std::get<1>(m_entry->key);
    name = std::get<2>(m_entry->key);
    return true;
}

const PictureData* Picture::data() const
{
    return m_entry ? &m_entry->data : nullptr;
}

// With outer corners (0, 0) and (26, 23) and inner corners (4, 5) and (20, 20), this gives (4 + 6,
// 5 + 3) = (10, 8).
Point Picture::border_size() const
{
    Point tl = m_inner_tl - m_outer_tl, br = m_outer_br - m_inner_br;
    return tl + br;
}

}
