// One input as the Grid Search's character pool "chardat.dat": the exercise,
// opened once on a small word file, reads the pool again and gives its word a
// new grid in the character set the input's size picks, filled from the pool
// and painted. Every grid holds the word's characters as often as the word
// does, and no distractor twice.
#include "vocab/GridSearch.h"
#include "vocab/Options.h"
#include "vocab/ReviewOptions.h"
#include "vocab/Shell.h"
#include "vocab/WordFile.h"
#include "vocab/WordSound.h"

#include "controls/Bfc.h"
#include "controls/Button.h"
#include "controls/CaptionBar.h"
#include "controls/CheckBox.h"
#include "controls/DropDownBox.h"
#include "controls/ExerciseCounter.h"
#include "controls/Host.h"
#include "controls/Library.h"
#include "controls/ListView.h"
#include "controls/ListView2.h"
#include "controls/MyEdit.h"
#include "controls/RadioButton.h"
#include "controls/SpeakerButton.h"
#include "controls/UnicodeDisplay.h"

#include "platform/audio/AudioSink.h"
#include "platform/core/crt.h"
#include "platform/core/files.h"
#include "platform/core/modules.h"
#include "platform/core/wtext.h"
#include "platform/fuzzkit/FuzzKit.h"
#include "platform/user/user.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace {

// The trainer's shell is linked as it is: its main window stays unmade, so
// that message boxes return at once; this one stands under the exercise.
HWND g_main = nullptr;

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "Grid Search: %s\n", what);
    std::abort();
}

void put_u16(std::string& b, unsigned v)
{
    b += static_cast<char>(v & 0xFF);
    b += static_cast<char>((v >> 8) & 0xFF);
}

void put_u32(std::string& b, std::uint32_t v)
{
    put_u16(b, v & 0xFFFF);
    put_u16(b, v >> 16);
}

// A word file as the trainer reads it: the header, the offset table, then each
// word's four texts (word, pronunciation, meaning, note) and no sound.
std::string word_file()
{
    const std::u16string words[][3] = {
        { u"\u4e66_\u66f8", u"sh\u016b", u"book" },     { u"\u9a6c_\u99ac", u"m\u01ce", u"horse" },
        { u"\u8c22\u8c22_\u8b1d\u8b1d", u"xi\u00e8xie", u"thank you" }, { u"\u6c34_\u6c34", u"shu\u01d0", u"water" },
        { u"\u706b\u8f66_\u706b\u8eca", u"hu\u01d2ch\u0113", u"train" },
    };
    const std::uint32_t count = sizeof words / sizeof words[0];
    std::string records;
    std::vector<std::uint32_t> offsets;
    const std::uint32_t first = kWordFileHeaderBytes + 4 * count;
    for (const auto& w : words) {
        offsets.push_back(first + static_cast<std::uint32_t>(records.size()));
        put_u16(records, 0);
        for (const std::u16string& text : { w[0], w[1], w[2], std::u16string() }) {
            put_u16(records, static_cast<unsigned>(2 * text.size()));
            for (char16_t c : text)
                put_u16(records, c);
        }
        put_u32(records, 0);
    }
    std::string file(kWordCountOffset, '\0');
    put_u32(file, count);
    for (std::uint32_t o : offsets)
        put_u32(file, o);
    return file + records;
}

void set_up()
{
    fuzzkit::set_up(u"Lexiphon");
    InitProgramFolder();
    namespace fs = std::filesystem;
    const fs::path folder = fuzzkit::host_path(GetProgramFolder());
    fs::create_directories(folder);
    std::error_code e;
    for (const char* module : { "ag.dll", "picmain.dll" })
        fs::copy_file(fs::path(SV_CONTROLS_FILES_DIR) / module, folder / module, fs::copy_options::overwrite_existing, e);
    platform::set_audio_sink(platform::AudioSinkKind::Virtual);
    RegisterControlClass(GetAppInstance(), u"FuzzMain", DefWindowProcW);
    g_main = CreateWindowExW(0, u"FuzzMain", u"", WS_POPUP | WS_VISIBLE, 0, 26, 240, 268, nullptr, nullptr, GetAppInstance(), nullptr);
    HMODULE ag = LoadLibraryW(u"ag.dll");
    LoadLibraryW(u"picmain.dll");
    MyEditRegister(GetAppInstance());
    ButtonRegister(g_main, ag);
    ListViewRegister(g_main, ag);
    ListView2Register(g_main, ag);
    RadioButtonRegister(g_main, ag);
    CheckBoxRegister(g_main, ag);
    BfcRegister(GetAppInstance(), g_main, ag);
    LoadBevelCornerBitmaps(g_main, ag);
    CaptionBarInit(g_main, ag);
    DropDownBoxRegister(g_main, ag);
    UnicodeDisplayRegister();
    ExerciseCounterRegister();
    ReviewOptionsInit(g_main, ag);
    SpeakerButtonRegister(g_main, ag);
    ResetOptionSlots();
    ReviewOptionsLoad();
    const std::string words = word_file();
    const std::u16string path = std::u16string(kWordFileFolder) + u"\\fuzz.xwf";
    fuzzkit::put_file(path, reinterpret_cast<const std::uint8_t*>(words.data()), words.size());
    // Listed and chosen as the user chooses one, which opens it.
    if (AppendWordFileToIndex(path.c_str()) != 0)
        std::abort();
    AddWordFileItem(u"fuzz", 1);
    if (GetWordCount() == 0)
        std::abort();
    // Its windows are made once: an input changes only the pool and the set.
    if (GridSearchOpen() != 1)
        fail("the exercise does not open");
    fuzzkit::pump();
}

void check(const GridSearchView& v)
{
    std::map<char32_t, int> in_word, in_grid;
    for (char32_t c : GridCharacters(v.answer))
        ++in_word[c];
    for (char32_t c : v.cells)
        if (c)
            ++in_grid[c];
    for (auto [c, n] : in_word)
        if (in_grid[c] != n)
            fail("a character of the word not as often in the grid as in the word");
    for (auto [c, n] : in_grid)
        if (!in_word.count(c) && n != 1)
            fail("a distractor twice");
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static bool ready = (set_up(), true);
    (void)ready;
    fuzzkit::put_file(std::u16string(GetProgramFolder()) + u"chardat.dat", data, size);
    srand(static_cast<unsigned>(size));
    SetCharacterSet(static_cast<int>(size % 2));
    GridSearchNewGrid();
    fuzzkit::pump();
    GridSearchView v {};
    if (!GetGridSearchView(&v))
        fail("the open exercise shows nothing");
    check(v);
    return 0;
}
