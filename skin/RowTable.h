// One start address per row of a bitmap's pixels, for top-down (stride >= 0)
// and bottom-up (stride < 0) memory alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace skinner {

class RowTable {
public:
    // A table of more rows than its capacity gets a new array of exactly that
    // many entries; a smaller one reuses the array.
    void build(std::uint8_t* base, int width, int height, std::ptrdiff_t stride);
    void clear();

    std::uint8_t* row(int y) const { return m_rows[y]; }
    std::uint32_t* pixels(int y) const { return reinterpret_cast<std::uint32_t*>(m_rows[y]); }
    int width() const { return m_width; }
    int height() const { return m_height; }
    std::ptrdiff_t stride() const { return m_stride; }
    int capacity() const { return m_capacity; }

private:
    std::uint8_t* m_base { nullptr };
    int m_width { 0 };
    int m_height { 0 };
    std::ptrdiff_t m_stride { 0 };
    std::unique_ptr<std::uint8_t*[]> m_rows;
    int m_capacity { 0 };
};

}
