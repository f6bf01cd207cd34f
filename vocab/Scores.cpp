/*
 * Keeps the scores and learning list of the open word file in g_state and mirrors them in a .sf
 * file. LoadScores must succeed first; until then count is -1, saving is refused and word numbers
 * count as out of range. The functions that change a score or the list save the whole file at
 * once. Dropping a word marks it complete, and AdvanceLearningList combines this with a refill to
 * keep the list at its length.
 */
#include "vocab/Scores.h"

#include "vocab/DebugOutput.h"
#include "vocab/Shell.h"

#include "controls/Host.h"
#include "controls/Library.h"
#include "controls/MyMessageBox.h"
#include "controls/ProgramFiles.h"
#include "platform/core/bytes.h"
#include "platform/core/files.h"
#include "platform/core/wformat.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct ScoreState {
    std::u16string path;
    // -1 means that no scores are loaded; 0 is a loaded file without words.
    int count { -1 };
    std::vector<WordScore> scores;
    // A stored count of its own, not derived from the scores, so the two may differ.
    int completed { 0 };
    // Holds word numbers within scores and without duplicates. CountToDo indexes scores with them
    // unchecked.
    std::vector<int> list;
};
ScoreState g_state;

// Writes the word count, 16 bytes a word, the completed count, the list's length and 4 bytes for
// each listed word. Two words with one listed make 4 + 32 + 4 + 4 + 4 = 48 bytes. Parse reads the
// same layout, so change both together.
std::string Serialise()
{
    std::string b;
    platform::append_le32(b, static_cast<uint32_t>(g_state.scores.size()));
    for (const WordScore& s : g_state.scores) {
        platform::append_le32(b, static_cast<uint32_t>(s.complete));
        for (int8_t c : s.counters)
            b.push_back(static_cast<char>(c));
        b.append(reinterpret_cast<const char*>(s.unused), sizeof s.unused);
    }
    platform::append_le32(b, static_cast<uint32_t>(g_state.completed));
    platform::append_le32(b, static_cast<uint32_t>(g_state.list.size()));
    for (int w : g_state.list)
        platform::append_le32(b, static_cast<uint32_t>(w));
    return b;
}

// The file's fields, checked against its size and the word file's count.
bool Parse(const std::string& b, uint32_t n, std::vector<WordScore>& scores, int& completed, std::vector<int>& list)
{
    // Divides the size instead of multiplying n, so a huge count cannot overflow the test.
    if (b.size() < 4 || platform::load_le32(b.data() + 0) != n || (b.size() - 4) / 16 < n)
        return false;
    size_t at = 4;
    scores.assign(n, WordScore {});
    for (uint32_t i = 0; i < n; ++i, at += 16) {
        scores[i].complete = static_cast<int32_t>(platform::load_le32(b.data() + at));
        std::memcpy(scores[i].counters, b.data() + at + 4, 4);
        std::memcpy(scores[i].unused, b.data() + at + 8, 8);
    }
    if (b.size() - at < 8)
        return false;
    completed = static_cast<int>(platform::load_le32(b.data() + at));
    uint32_t l = platform::load_le32(b.data() + at + 4);
    at += 8;
    // The rest must be exactly the list, so a file with bytes missing or left over is refused.
    if (l > n || completed < 0 || static_cast<uint32_t>(completed) > n || (b.size() - at) != 4ull * l)
        return false;
    list.clear();
    std::vector<bool> seen(n, false);
    for (uint32_t i = 0; i < l; ++i, at += 4) {
        uint32_t w = platform::load_le32(b.data() + at);
        // A repeated word is refused like one out of range, which keeps the list free of
        // duplicates.
        if (w >= n || seen[w])
            return false;
        seen[w] = true;
        list.push_back(static_cast<int>(w));
    }
    return true;
}

// Puts the first words of the file on the list, up to kNewLearningListLength or as many as there
// are.
void FreshScores(uint32_t n)
{
    g_state.count = static_cast<int>(n);
    g_state.scores.assign(n, WordScore {});
    g_state.completed = 0;
    g_state.list.clear();
    for (int i = 0; i < std::min<int>(static_cast<int>(n), kNewLearningListLength); ++i)
        g_state.list.push_back(i);
}

// The result is ignored, since the folder usually exists already; a real failure shows when the
// file is saved.
void MakeDataFolder() { CreateDirectoryW((std::u16string(GetProgramFolder()) + u"data").c_str(), nullptr); }

bool InRange(int word) { return word >= 0 && word < static_cast<int>(g_state.scores.size()); }

bool Listed(int word) { return std::find(g_state.list.begin(), g_state.list.end(), word) != g_state.list.end(); }

bool AllCounters(const WordScore& s)
{
    return std::all_of(std::begin(s.counters), std::end(s.counters), [](int8_t c) { return c != 0; });
}

}

// Returns 0 when the scores are ready, -1 when a new file could not be saved and -2 when an
// existing file could not be used. Only a missing file leads to fresh scores.
int LoadScores(const WCHAR* score_name, uint32_t word_count)
{
    g_state.path = std::u16string(GetProgramFolder()) + score_name + u".sf";
    std::string bytes;
    // A score file is at most 12 + 20 bytes a word; anything bigger is not one.
    const FileRead read = ReadWholeFile(g_state.path, bytes, 12 + 20ull * word_count);
    if (read != FileRead::Missing) {
        // Parsed into locals, because Parse may fail after filling some of them.
        std::vector<WordScore> scores;
        std::vector<int> list;
        int completed = 0;
        if (read == FileRead::Ok && Parse(bytes, word_count, scores, completed, list)) {
            g_state.count = static_cast<int>(word_count);
            g_state.scores = std::move(scores);
            g_state.list = std::move(list);
            g_state.completed = completed;
            return 0;
        }
        DebugOutput(u"ERROR: LoadWordFileScores #1\n");
        // Keep the old scores for the user instead of ending the program.
        KeepAsOld(g_state.path);
        // The path stays set, but the count of -1 makes SaveScores refuse to write there.
        ClearScores();
        MyMessageBoxShow(GetMainWindow(),
            u"The score file of this Word File does not match its words. It was kept as a .sf.old file; the Word File was not opened.",
            kMessageBoxInfo, -1);
        return -2;
    }
    FreshScores(word_count);
    MakeDataFolder();
    if (SaveScores() != 0)
        return -1;
    return 0;
}

int SaveScores()
{
    if (g_state.path.empty() || g_state.count < 0)
        return -1;
    // A failure is told to the learner once; the scores in memory stay for the next save.
    return SaveWholeFile(g_state.path, Serialise()) ? 0 : -1;
}

// Starts again with fresh scores and a shuffled list. The whole state, path included, is put back
// if the new file cannot be saved.
int ResetScores(const WCHAR* display_name)
{
    if (g_state.count < 0)
        return -1;
    ScoreState saved = g_state;
    g_state.path = std::u16string(GetProgramFolder()) + u"data\\" + display_name + u".sf";
    FreshScores(static_cast<uint32_t>(g_state.count));
    int l = static_cast<int>(g_state.list.size());
    // With an empty list the loop does not run, so there is no remainder by zero.
    for (int k = 0; k < l; ++k) {
        int i = rand() % l;
        int j = rand() % l;
        std::swap(g_state.list[i], g_state.list[j]);
    }
    MakeDataFolder();
    if (SaveScores() != 0) {
        g_state = saved;
        return -1;
    }
    return 0;
}

void ClearScores()
{
    g_state.count = -1;
    g_state.scores.clear();
    g_state.list.clear();
    g_state.completed = 0;
}

int GetScoreWordCount() { return g_state.count; }
int GetLearningListCount() { return g_state.count < 0 ? -1 : static_cast<int>(g_state.list.size()); }
// The pointer holds only until the list next changes.
const int* GetLearningList() { return g_state.list.data(); }
int GetCompletedCount() { return g_state.completed; }
WordScore* GetWordScore(int word) { return InRange(word) ? &g_state.scores[word] : nullptr; }

void ScoreWrongAnswer(int word)
{
    if (!InRange(word))
        return;
    WordScore& s = g_state.scores[word];
    // Tested before the mark is cleared, so a word is taken off the count only if it was complete.
    // The floor of 0 covers a stored count that is too low.
    if (s.complete)
        g_state.completed = std::max(0, g_state.completed - 1);
    s.complete = 0;
    std::memset(s.counters, 0, sizeof s.counters);
    std::memset(s.unused, 0, 6);
    SaveScores();
}

void ScoreRightAnswer(int word, int exercise)
{
    if (!InRange(word) || exercise < 0 || exercise >= kExerciseCount)
        return;
    int8_t& c = g_state.scores[word].counters[exercise];
    // Stops at 127, the largest int8_t; one more would turn the counter negative.
    if (c < 127)
        ++c;
    SaveScores();
}

void MarkWordComplete(int word)
{
    if (!InRange(word))
        return;
    WordScore& s = g_state.scores[word];
    s.complete = 1;
    // Sets each counter to 1, so that ListCompletedWords, which goes by the counters and not by
    // the mark, finds the word. The completed count is left to the caller.
    std::fill(std::begin(s.counters), std::end(s.counters), int8_t { 1 });
    SaveScores();
}

int CountToDo(int exercise)
{
    if (exercise < 0 || exercise >= kExerciseCount)
        return 0;
    int n = 0;
    for (int w : g_state.list)
        if (g_state.scores[w].counters[exercise] == 0)
            ++n;
    return n;
}

int ListCompletedWords(int* destination, int capacity)
{
    int n = 0;
    for (int w = 0; w < static_cast<int>(g_state.scores.size()) && n < capacity; ++w)
        if (AllCounters(g_state.scores[w]))
            destination[n++] = w;
    return n;
}

// Returns -1 when the word is out of range or already listed, and 0 when it was added.
int AddToLearningList(int word)
{
    if (!InRange(word) || Listed(word))
        return -1;
    g_state.list.push_back(word);
    SaveScores();
    return 0;
}

void RemoveFromLearningList(int word)
{
    auto at = std::find(g_state.list.begin(), g_state.list.end(), word);
    if (at == g_state.list.end())
        return;
    g_state.list.erase(at);
    // Raised before MarkWordComplete, whose save then includes it. The cap matters because Parse
    // refuses a count above the number of words.
    g_state.completed = std::min(g_state.completed + 1, static_cast<int>(g_state.scores.size()));
    MarkWordComplete(word);
    RefreshSelectedWordFile();
}

// Adds words in file order, leaving out completed and listed ones, until the list reaches target
// or the words run out. With 8 listed and a target of 10, the two lowest free word numbers join.
void RefillLearningList(int target)
{
    for (int w = 0; w < static_cast<int>(g_state.scores.size()) && static_cast<int>(g_state.list.size()) < target; ++w)
        if (!g_state.scores[w].complete && !Listed(w))
            AddToLearningList(w);
    SaveScores();
    RefreshSelectedWordFile();
    ExercisesToDoRefresh();
}

void AdvanceLearningList()
{
    int n = static_cast<int>(g_state.list.size());
    // Collected first, because RemoveFromLearningList erases from the list that this loop walks.
    std::vector<int> done;
    for (int w : g_state.list)
        if (AllCounters(g_state.scores[w]))
            done.push_back(w);
    for (int w : done) {
        g_state.scores[w].complete = 1;
        RemoveFromLearningList(w);
    }
    // The length from before the removals is the target: 20 words with 3 done drop to 17 and are
    // filled up to 20. The 3 are marked complete, so they do not come back.
    RefillLearningList(n);
    RefreshStatsFromScores();
    ExercisesToDoRefresh();
}

void DumpScores()
{
    WCHAR line[128];
    DebugOutput(u"\n------------------- PrintAllScores ----------------------\n");
    wsprintfW(line, u"nScores_NumOfWords = %d\n\n", g_state.count);
    DebugOutput(line);
    for (size_t i = 0; i < g_state.scores.size(); ++i) {
        wsprintfW(line, u"i = %d\n", static_cast<int>(i));
        DebugOutput(line);
        for (int k = 0; k < kExerciseCount; ++k) {
            wsprintfW(line, u"Score %d = %d\n", k, static_cast<int>(g_state.scores[i].counters[k]));
            DebugOutput(line);
        }
        wsprintfW(line, u"bolComplete = %d\n", g_state.scores[i].complete);
        DebugOutput(line);
        DebugOutput(u"............................\n");
    }
    DebugOutput(u"------------------------------------------------------\n\n");
}
