// The viewer's growable arrays: room for 32 entries at first, twice as much
// whenever a full array grows, new room zero-filled; an index outside the
// entries in use reads as a zero entry (a null pointer, 0, 0.0).
#pragma once

#include <algorithm>
#include <memory>

template<class E>
class CGrowVector {
public:
    CGrowVector() : m_pItems(std::make_unique<E[]>(32)) { }
    CGrowVector(const CGrowVector&) = delete;
    CGrowVector& operator=(const CGrowVector&) = delete;

    int GetCount() const { return m_nCount; }
    int GetCapacity() const { return m_nCapacity; }
    E GetAt(int index) const { return index >= 0 && index < m_nCount ? m_pItems[static_cast<size_t>(index)] : E {}; }

    void Add(E entry)
    {
        if (m_nCount == m_nCapacity) {
            auto grown = std::make_unique<E[]>(static_cast<size_t>(m_nCapacity) * 2);
            std::copy(m_pItems.get(), m_pItems.get() + m_nCount, grown.get());
            m_pItems = std::move(grown);
            m_nCapacity *= 2;
        }
        m_pItems[static_cast<size_t>(m_nCount++)] = entry;
    }
    // The entries after it move down; the index must be in use.
    E RemoveAt(int index)
    {
        if (index < 0 || index >= m_nCount)
            return E {};
        E entry = m_pItems[static_cast<size_t>(index)];
        std::copy(m_pItems.get() + index + 1, m_pItems.get() + m_nCount, m_pItems.get() + index);
        m_pItems[static_cast<size_t>(--m_nCount)] = E {};
        return entry;
    }
    void RemoveAll()
    {
        std::fill(m_pItems.get(), m_pItems.get() + m_nCount, E {});
        m_nCount = 0;
    }
    void Swap(CGrowVector& other)
    {
        std::swap(m_nCount, other.m_nCount);
        std::swap(m_nCapacity, other.m_nCapacity);
        std::swap(m_pItems, other.m_pItems);
    }

protected:
    int m_nCount { 0 };
    int m_nCapacity { 32 };
    std::unique_ptr<E[]> m_pItems;
};

// Records owned by the array: removing or clearing deletes them.
template<class T>
class CPtrVector : public CGrowVector<T*> {
public:
    CPtrVector() = default;
    ~CPtrVector() { DeleteAll(); }

    void Add(std::unique_ptr<T> record) { CGrowVector<T*>::Add(record.release()); }
    void DeleteAt(int index) { delete CGrowVector<T*>::RemoveAt(index); }
    void DeleteAll()
    {
        for (int i = 0; i < this->m_nCount; ++i)
            delete this->m_pItems[static_cast<size_t>(i)];
        CGrowVector<T*>::RemoveAll();
    }

private:
    using CGrowVector<T*>::RemoveAt;
    using CGrowVector<T*>::RemoveAll;
};

// Date-times as automation dates.
using CDateVector = CGrowVector<double>;
