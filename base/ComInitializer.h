// Starts COM for the calling thread (multithreaded model) for the holder's lifetime.
#pragma once

namespace os {

class ComInitializer {
public:
    ComInitializer();
    ~ComInitializer();

    ComInitializer(const ComInitializer&) = delete;
    ComInitializer& operator=(const ComInitializer&) = delete;
};

}
