// The tests' host program: host services, an emptied program folder for
// every test, and the data files the build made.
#pragma once

#include "platform/core/windef.h"
#include "platform/testkit/UiTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace htest {

class HanziTest : public testkit::UiTest {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Files of the program folder by name.
    static void Put(const std::string& name, const std::string& bytes);
    static std::string Get(const std::string& name);
    static bool Exists(const std::string& name);
    static std::string HostFile(const std::string& name);
    // Copies the generated chars.dat, rref.dat and clist.dat into the program folder.
    static void InstallData();
    static std::string GeneratedFile(const std::string& name);
};

// The window GetMainWindow gives (none unless a window test made one).
HWND& main_window_for_tests();
// The data error messages shown since the test began.
std::vector<std::u16string>& messages();
std::string le32(std::initializer_list<int> values);

}
