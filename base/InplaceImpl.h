// Holds an object's platform record in place (inside the object, no allocation),
// so that the public class names only the record type.
#pragma once

namespace liba {

template<class Impl>
class InplaceImpl {
protected:
    InplaceImpl() = default;
    ~InplaceImpl() = default;

    Impl& impl() { return m_impl; }
    const Impl& impl() const { return m_impl; }

private:
    Impl m_impl {};
};

}
