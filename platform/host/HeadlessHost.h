// The host of tests and CI: the frame buffer stays in memory, input comes from the test kit.
#pragma once

#include "platform/host/Host.h"

namespace host {

class HeadlessHost final : public Host {
public:
    bool start() override { return true; }
    void stop() override { }
    const char* name() const override { return "headless"; }
};

}
