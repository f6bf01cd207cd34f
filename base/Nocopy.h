// Base of objects that own a system resource and must not be copied.
#pragma once

namespace liba {

class Nocopy {
public:
    Nocopy(const Nocopy&) = delete;
    Nocopy& operator=(const Nocopy&) = delete;

protected:
    Nocopy() = default;
    ~Nocopy() = default;
};

}
