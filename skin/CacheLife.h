// A cache that exists from the first live handle to the last: the picture and
// font caches count every handle and are made and destroyed with the count.
#pragma once

namespace skinner {

template<class Cache>
class CacheLife {
public:
    void enter()
    {
        if (m_live++ == 0)
            m_cache = new Cache;
    }
    void leave()
    {
        if (--m_live == 0) {
            delete m_cache;
            m_cache = nullptr;
        }
    }
    Cache* cache() const { return m_cache; }
    int live() const { return m_live; }

private:
    int m_live { 0 };
    Cache* m_cache { nullptr };
};

}
