// Fixture for tests of windows: starts each test with an empty queue and, at
// the end, destroys the windows the test left and drops what it left queued.
#pragma once

#include <gtest/gtest.h>

namespace testkit {

class UiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

}
