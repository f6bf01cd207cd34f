// What the tests of the trainer's windows share: the control library's files
// and registrations, a stand-in main window at the trainer's place on the
// screen, a sample word file. Buttons and message boxes are the test kit's
// (controls/testkit).
#pragma once

#include "vocab/tests/VocabTestSupport.h"

#include "controls/testkit/Controls.h"

#include "platform/core/windef.h"
#include "platform/testkit/TestClock.h"

#include <string>
#include <vector>

struct TestWord {
    std::string word; // "Simplified_Traditional", UTF-8
    std::string pronunciation;
    std::string meaning;
    bool sound { true };
};

// The sample words: twelve, the ninth and tenth without sound.
const std::vector<TestWord>& sample_words();

class WindowTest : public VocabTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the words as "\My Documents\LXPN\<name>.xwf" (by the Python
    // writer) and opens it with fresh scores.
    void OpenWords(const std::vector<TestWord>& words, const std::u16string& name = u"sample");
    // The score file of the open word file, read by the Python reader.
    std::string ScoresJson(const std::u16string& name = u"sample");
    // Its scores, one row a word: complete, then the four counters.
    std::vector<std::vector<int>> ScoresInFile(const std::u16string& name = u"sample");

    HWND main() const { return m_main; }

private:
    testkit::TestClock m_clock;
    HWND m_main { nullptr };
};
