#include "skin/Picture.h"

#include "skin/picture_loading.h"

#include <map>
#include <tuple>

namespace skinner {

struct Picture::Entry {
    int references { 0 };
    PictureData data;
};

namespace {

using Key = std::tuple<int, std::u16string, std::u16string>; // scale, base path, name
using Cache = std::map<Key, Picture::Entry*>;

int g_live = 0;
Cache* g_cache = nullptr;

void count_in()
{
    if (g_live++ == 0)
        g_cache = new Cache;
}

void count_out()
{
    if (--g_live == 0) {
        delete g_cache;
        g_cache = nullptr;
    }
}

}

int Picture::live_count() { return g_live; }
int Picture::cache_size() { return g_cache ? static_cast<int>(g_cache->size()) : 0; }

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
    count_in();
    Key key { scale, base_path, name };
    auto it = g_cache->find(key);
    if (it == g_cache->end()) {
        auto* e = new Entry;
        e->data = load_picture_data(scale, base_path, name);
        it = g_cache->emplace(key, e).first;
    }
    m_entry = it->second;
    ++m_entry->references;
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
    release();
    count_out();
}

void Picture::release()
{
    if (!m_entry)
        return;
    if (--m_entry->references == 0) {
        for (auto it = g_cache->begin(); it != g_cache->end(); ++it)
            if (it->second == m_entry) {
                g_cache->erase(it);
                break;
            }
        if (m_entry->data.colour)
            DeleteObject(m_entry->data.colour);
        if (m_entry->data.mask_or_alpha)
            DeleteObject(m_entry->data.mask_or_alpha);
        delete m_entry;
    }
    m_entry = nullptr;
}

const PictureData* Picture::data() const
{
    return m_entry ? &m_entry->data : nullptr;
}

Point Picture::border_size() const
{
    Point tl = m_inner_tl - m_outer_tl, br = m_outer_br - m_inner_br;
    return tl + br;
}

}
