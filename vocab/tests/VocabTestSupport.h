// What the trainer's tests share: the host services, a fresh program folder
// and device file helpers, and the Python reader of the trainer's files.
#pragma once

#include "platform/core/windef.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class VocabTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static void PutFile(const std::u16string& device_path, const std::string& bytes);
    static std::string GetFile(const std::u16string& device_path);
    static bool Exists(const std::u16string& device_path);
    static std::string HostPath(const std::u16string& device_path);
    // vocab/tests/vocab_files.py with the arguments and standard input; its
    // output, exit code in *code.
    static std::string Python(const std::string& arguments, const std::string& input = {}, int* code = nullptr);

    std::u16string m_folder;
};

// What the main window and the sound layer were asked, in order.
struct ShellLog {
    std::vector<std::string> calls;
    uint32_t soundMs { 1234 };
    std::string lastSound;
    void clear() { calls.clear(); lastSound.clear(); }
};
ShellLog& shell_log();
// The main window's stand-ins: its window (null: none) and its application mode.
extern HWND g_testMainWindow;
extern int g_testAppMode;
