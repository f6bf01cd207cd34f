// The error holder under every byte stream: good while `errors` is empty.
// Messages are only ever added.
#pragma once

#include <string>
#include <vector>

namespace liba {

class ErrorBase {
public:
    virtual void set_error(const std::u16string& message) { errors.push_back(message); }
    virtual ~ErrorBase() = default;

    bool good() const { return errors.empty(); }

    std::vector<std::u16string> errors;
};

}
