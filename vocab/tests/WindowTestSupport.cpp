/*
 * Puts up the window surroundings the trainer's exercises run in, and drives them from tests.
 * SetUp copies the control library's files into the fresh program folder, registers the controls
 * once per process and makes a new main window for each test. OpenWords then turns a word list
 * into a real word file by way of the Python writer, and ScoresInFile reads the saved scores back
 * through the Python reader. The remaining helpers find and click buttons, and answer message
 * boxes from a timer while the code under test is waiting in one.
 */
#include "vocab/tests/WindowTestSupport.h"

#include "vocab/GridSearch.h"
#include "vocab/MultipleChoice.h"
#include "vocab/Options.h"
#include "vocab/Review.h"
#include "vocab/ReviewOptions.h"
#include "vocab/WordFile.h"

#include "controls/Bfc.h"
#include "controls/Button.h"
#include "controls/CaptionBar.h"
#include "controls/CheckBox.h"
#include "controls/DropDownBox.h"
#include "controls/ExerciseCounter.h"
#include "controls/ListView.h"
#include "controls/ListView2.h"
#include "controls/MyEdit.h"
#include "controls/MyMessageBox.h"
#include "controls/RadioButton.h"
#include "controls/SpeakerButton.h"
#include "controls/UnicodeDisplay.h"

#include "platform/audio/AudioSink.h"
#include "platform/core/wtext.h"
#include "platform/host/Clock.h"
#include "platform/testkit/ui.h"

#include <algorithm>
#include <deque>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// BeginPaint and EndPaint mark the window as painted; without them WM_PAINT would keep coming and
// pumping messages might not come to an end.
LRESULT MainProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        PatBlt(dc, 0, 0, 1000, 1000, WHITENESS);
        EndPaint(window, &ps);
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

}

const std::vector<TestWord>& sample_words()
{
    // The texts are UTF-8 in hex escapes. Some literals are split before a letter that is also a
    // hex digit, as in "\xab" "di": joined, the escape would run on as \xabd and no longer fit a
    // char.
    static const std::vector<TestWord> words = {
        { "\xe4\xb9\xa6_\xe6\x9b\xb8", "sh\xc5\xab", "book" },
        { "\xe9\xa9\xac_\xe9\xa6\xac", "m\xc7\x8e", "horse" },
        { "\xe4\xb9\xa6\xe5\xba\x97_\xe6\x9b\xb8\xe5\xba\x97", "sh\xc5\xab" "di\xc3\xa0n", "bookshop" },
        { "\xe7\x94\xb5\xe8\xa7\x86_\xe9\x9b\xbb\xe8\xa6\x96", "di\xc3\xa0nsh\xc3\xac", "television" },
        { "\xe5\xad\xa6\xe7\x94\x9f_\xe5\xad\xb8\xe7\x94\x9f", "xu\xc3\xa9sheng", "student" },
        { "\xe8\x80\x81\xe5\xb8\x88_\xe8\x80\x81\xe5\xb8\xab", "l\xc7\x8eosh\xc4\xab", "teacher" },
        { "\xe6\xb0\xb4_\xe6\xb0\xb4", "shu\xc7\x90", "water" },
        { "\xe7\x81\xab\xe8\xbd\xa6_\xe7\x81\xab\xe8\xbb\x8a", "hu\xc7\x92" "ch\xc4\x93", "train (the railway kind, with carriages)" },
        { "\xe6\x9c\x8b\xe5\x8f\x8b_\xe6\x9c\x8b\xe5\x8f\x8b", "p\xc3\xa9ngyou", "friend", false },
        { "\xe5\x9b\xbd\xe5\xae\xb6_\xe5\x9c\x8b\xe5\xae\xb6", "gu\xc3\xb3ji\xc4\x81", "country", false },
        { "\xe5\x90\x83\xe9\xa5\xad_\xe5\x90\x83\xe9\xa3\xaf", "ch\xc4\xab" "f\xc3\xa0n", "to eat a meal" },
        { "\xe5\x8c\xbb\xe7\x94\x9f_\xe9\x86\xab\xe7\x94\x9f", "y\xc4\xab" "sh\xc4\x93ng", "doctor" },
    };
    return words;
}

void WindowTest::SetUp()
{
    // This must come first: it deletes the old program folder and sets m_folder, which the copies
    // below need.
    VocabTest::SetUp();
    // The library's files beside the program, as an installation has them.
    fs::path folder = HostPath(m_folder);
    fs::create_directories(folder / "res");
    fs::path files = SV_CONTROLS_FILES_DIR;
    std::error_code e;
    // Copy errors go into e and are not checked, so a missing file shows up only later, when
    // something needs it. A missing res folder does throw, from the directory iterator.
    fs::copy_file(files / "ag.dll", folder / "ag.dll", fs::copy_options::overwrite_existing, e);
    fs::copy_file(files / "picmain.dll", folder / "picmain.dll", fs::copy_options::overwrite_existing, e);
    for (auto& wav : fs::directory_iterator(files / "res"))
        fs::copy_file(wav.path(), folder / "res" / wav.path().filename(), fs::copy_options::overwrite_existing, e);

    static bool registered = false;
    // Window classes and loaded modules outlive a single test, so this block runs for the first
    // one only. The borrowed window exists just to be handed to the registrations and is destroyed
    // at once; the modules are not freed.
    if (!registered) {
        registered = true;
        platform::set_audio_sink(platform::AudioSinkKind::Virtual);
        RegisterControlClass(GetAppInstance(), u"VocabTestMain", MainProc);
        HWND borrowed = CreateWindowExW(0, u"VocabTestMain", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
            GetAppInstance(), nullptr);
        HMODULE ag = LoadLibraryW(u"ag.dll");
        LoadLibraryW(u"picmain.dll");
        RegisterLibraryControls(borrowed, ag);
        ReviewOptionsInit(borrowed, ag);
        DestroyWindow(borrowed);
    }
    ResetOptionSlots();
    ReviewOptionsLoad();
    // The trainer's main window lies between the title bar and the menu bar.
    m_main = CreateWindowExW(0, u"VocabTestMain", u"", WS_POPUP | WS_VISIBLE, 0, 26, 240, 268, nullptr, nullptr,
        GetAppInstance(), nullptr);
    g_testMainWindow = m_main;
    g_testAppMode = 1;
    // The same seed for each test makes rand() give the same sequence, whatever tests ran before.
    srand(1);
    testkit::pump();
}

void WindowTest::TearDown()
{
    // Each close is called whichever windows the test opened. They come before the main window is
    // destroyed, and the base TearDown, which deletes the files, comes last.
    ListeningMCClose();
    MeaningMCClose();
    WordMCClose();
    GridSearchClose();
    ReviewClose();
    ReviewOptionsClose();
    MyMessageBoxClose();
    if (m_main)
        DestroyWindow(m_main);
    // From here GetMainWindow() returns null again instead of the handle of a destroyed window.
    g_testMainWindow = nullptr;
    testkit::pump();
    VocabTest::TearDown();
}

void WindowTest::OpenWords(const std::vector<TestWord>& words, const std::u16string& name)
{
    // The fields are put into the JSON without escaping, so a test word must not contain a double
    // quote or a backslash.
    std::string json = "[";
    for (size_t i = 0; i < words.size(); ++i) {
        const TestWord& w = words[i];
        // A small sound file of its own for each word, so the played ones can be told apart.
        std::string sound;
        if (w.sound) {
            char hex[16];
            // The index makes the sounds differ: word 10 gets "000a" and so the sound
            // "52494646000a". A word without sound keeps an empty string.
            snprintf(hex, sizeof hex, "%04x", static_cast<unsigned>(i));
            sound = std::string("52494646") + hex;
        }
        json += std::string(i ? "," : "") + "[\"" + w.word + "\",\"" + w.pronunciation + "\",\"" + w.meaning
            + "\",\"\",\"" + sound + "\"]";
    }
    json += "]";
    const std::u16string device = std::u16string(kWordFileFolder) + u"\\" + name + u".xwf";
    fs::create_directories(fs::path(HostPath(device)).parent_path());
    int code = -1;
    std::string out = Python("words write '" + HostPath(device) + "'", json, &code);
    ASSERT_EQ(code, 0) << out;
    ASSERT_NE(OpenWordFile(device.c_str()), nullptr);
    // Cleared last, so that the test's log does not begin with calls made while opening the file.
    shell_log().clear();
}

std::string WindowTest::ScoresJson(const std::u16string& name)
{
    return Python("scores read '" + HostPath(m_folder + u"data\\" + name + u".sf") + "'");
}

std::vector<std::vector<int>> WindowTest::ScoresInFile(const std::u16string& name)
{
    std::string json = ScoresJson(name);
    std::vector<std::vector<int>> rows;
    size_t at = json.find("\"scores\": [");
    if (at == std::string::npos) {
        ADD_FAILURE() << json;
        return rows;
    }
    // The searched text is 11 characters long, so this steps just past the bracket that opens the
    // outer list.
    at += 11;
    // Each round skips a comma or space, or reads one row. From "[0, 1], [2, 3]]" it makes the
    // rows {0, 1} and {2, 3}, then stops at the outer closing bracket. Other characters between
    // rows, such as a line break, would end it early.
    while (json[at] == '[' || json[at] == ',' || json[at] == ' ') {
        if (json[at] != '[') {
            ++at;
            continue;
        }
        size_t end = json.find(']', at);
        std::vector<int> row;
        for (size_t p = at + 1; p < end;) {
            row.push_back(std::stoi(json.substr(p)));
            // stoi skips the leading space and stops at the comma by itself, so p only has to find
            // the next separator. At the row's own bracket p becomes end and the loop finishes; an
            // empty row never enters it.
            p = json.find_first_of(",]", p);
            p = p < end ? p + 1 : end;
        }
        rows.push_back(row);
        at = end + 1;
    }
    return rows;
}

namespace {

struct BoxScript {
    std::deque<int> answers;
    int shown { 0 };
};
// A timer callback gets no pointer of ours, so the script is global and only one BoxAnswers can be
// in use at a time.
BoxScript g_boxes;

HWND NthButton(HWND box, int n)
{
    std::vector<HWND> found;
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        WCHAR cls[64];
        GetClassNameW(c, cls, 64);
        if (std::u16string(cls) == u"ButtonClassWndClass")
            found.push_back(c);
    }
    // Child windows come in stacking order, so the buttons are sorted by left edge: n = 0 is the
    // leftmost. An n past the last button gives null.
    std::sort(found.begin(), found.end(), [](HWND a, HWND b) {
        RECT ra {}, rb {};
        GetWindowRect(a, &ra);
        GetWindowRect(b, &rb);
        return ra.left < rb.left;
    });
    return n < static_cast<int>(found.size()) ? found[n] : nullptr;
}

void AnswerTimer(HWND, UINT, UINT_PTR, DWORD)
{
    // With no box open the answer stays queued and the next tick tries again.
    HWND box = MyMessageBoxWindow();
    if (!box || g_boxes.answers.empty())
        return;
    int answer = g_boxes.answers.front();
    // Taken off the queue before the click, because click_button pumps messages and this timer
    // could fire again inside it and use the same answer twice. Answers count from 1, the leftmost
    // button.
    g_boxes.answers.pop_front();
    ++g_boxes.shown;
    if (HWND b = NthButton(box, answer - 1))
        click_button(b);
}

}

BoxAnswers::BoxAnswers(std::vector<int> answers)
{
    // The box waits by sleeping, which only the real clock ends.
    m_wasManual = host::clock_is_manual();
    host::set_manual_clock(false);
    g_boxes = BoxScript {};
    g_boxes.answers.assign(answers.begin(), answers.end());
    // An invisible window to carry the timer. Its class is registered in WindowTest::SetUp, so a
    // BoxAnswers works only after that has run.
    m_window = CreateWindowExW(0, u"VocabTestMain", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, GetAppInstance(),
        nullptr);
    SetTimer(m_window, 1, 20, AnswerTimer);
}

BoxAnswers::~BoxAnswers()
{
    // Answers left over mean that fewer boxes opened than the test expected, and that fails the
    // test.
    EXPECT_TRUE(g_boxes.answers.empty()) << g_boxes.answers.size() << " message box answers left";
    KillTimer(m_window, 1);
    DestroyWindow(m_window);
    host::set_manual_clock(m_wasManual);
}

int BoxAnswers::shown() const { return g_boxes.shown; }

HWND find_button(HWND parent, const std::u16string& caption)
{
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        WCHAR cls[64];
        GetClassNameW(c, cls, 64);
        if (std::u16string(cls) == u"ButtonClassWndClass") {
            auto* b = RecordFromId<Button>(c);
            if (b && b->caption && caption == b->caption)
                return c;
        }
        // Searches depth first, also inside a button whose caption did not match; the first match
        // wins.
        if (HWND inner = find_button(c, caption))
            return inner;
    }
    return nullptr;
}

void click_button(HWND button)
{
    RECT r {};
    GetClientRect(button, &r);
    // Presses and releases in the middle of the client area: a 60 by 20 button is clicked at 30,
    // 10. Both messages are handled before SendMessageW returns; the pump then runs whatever they
    // posted.
    SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, point_lparam(r.right / 2, r.bottom / 2));
    SendMessageW(button, WM_LBUTTONUP, 0, point_lparam(r.right / 2, r.bottom / 2));
    testkit::pump();
}

bool button_enabled(HWND button)
{
    auto* b = RecordFromId<Button>(button);
    return b && b->enabled;
}
