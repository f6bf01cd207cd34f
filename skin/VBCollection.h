// An ordered list of values with checked index access: a bad index is a
// programming error and ends the program rather than reading past the end.
#pragma once

#include "base/FatalError.h"

#include <vector>

namespace skinner {

template <typename T>
class VBCollection {
public:
    void add(const T& value) { m_items.push_back(value); }
    int count() const { return static_cast<int>(m_items.size()); }
    T& operator[](int pos) { return m_items[checked(pos)]; }
    const T& operator[](int pos) const { return m_items[checked(pos)]; }

private:
    size_t checked(int pos) const
    {
        if (pos < 0 || pos >= count())
            os::fatal_error(u"VBCollection::operator[]", u"pos is invalid");
        return static_cast<size_t>(pos);
    }

    std::vector<T> m_items;
};

}
