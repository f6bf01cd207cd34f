#include "hanzi/LearningList.h"

#include "hanzi/CharDatabase.h"
#include "hanzi/DataFiles.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr const WCHAR* kListFile = u"llist.dat";
constexpr const WCHAR* kScoresFile = u"scores.dat";
// Characters 1 to kDefaultCharCount. The file holds records 0 to 1000 and no
// character 0, so the last character's record is stored in the file's record 0.
constexpr int kScoreTableRecords = kDefaultCharCount + 1;
static_assert(kScoreTableRecords == kScoreFileRecords + 1);
constexpr int kLastCharacter = kDefaultCharCount;

// The file record that holds character c's slots (1 to kDefaultCharCount).
int FileRecordOf(int c)
{
    return c == kLastCharacter ? 0 : c;
}

IntList g_list { nullptr, nullptr, 0 };
std::int32_t g_scores[kScoreTableRecords][kScoreSlots];
std::int32_t g_noScore[kScoreSlots];
ProgressionView g_view {};

bool AllExercisesPassed(const std::int32_t* record)
{
    for (int i = 0; i < kExerciseCount; ++i)
        if (record[i] == 0)
            return false;
    return true;
}

}

void SetProgressionView(const ProgressionView& view)
{
    g_view = view;
}

IntList* GetLearningList()
{
    return &g_list;
}

void LoadLearningList()
{
    IntListFree(&g_list);
    std::string bytes;
    // The list can name every character at most a few times over; more is damage.
    const std::size_t most = 4 + 4 * static_cast<std::size_t>(16 * kScoreTableRecords);
    FileRead read = ReadProgramFile(kListFile, bytes, most);
    if (read == FileRead::Ok && bytes.size() < 4)
        read = FileRead::Failed;
    if (read != FileRead::Ok) {
        if (read == FileRead::Failed)
            KeepUnreadableFile(ProgramFile(kListFile), u"The learning list",
                u"the learning list starts again with the first characters.");
        WriteDefaultLearningList();
        return;
    }
    std::int32_t count = GetLe32(bytes, 0);
    // Only the entries the file really holds.
    for (std::int32_t i = 0; i < count && 8 + 4 * static_cast<std::size_t>(i) <= bytes.size(); ++i) {
        std::int32_t c = GetLe32(bytes, 4 + 4 * static_cast<std::size_t>(i));
        if (c >= 1 && c <= GetAvailableCount())
            IntListAppend(&g_list, c);
    }
}

void SaveLearningList()
{
    // Written on every change of the list: made in place, not grown byte by byte.
    std::string bytes(4 + 4 * static_cast<std::size_t>(std::max(g_list.count, 0)), '\0');
    PutLe32Run(bytes, 0, &g_list.count, 1);
    std::size_t at = 4;
    for (IntListNode* n = g_list.first; n && at < bytes.size(); n = n->next, at += 4)
        PutLe32Run(bytes, at, &n->value, 1);
    WriteProgramFile(kListFile, bytes);
}

void WriteDefaultLearningList()
{
    // In memory as a read of the file gives it, so that a save that fails
    // leaves the new list in force for the next one.
    IntListFree(&g_list);
    std::string bytes;
    PutLe32(bytes, kDefaultListLength);
    for (int c = 1; c <= kDefaultListLength; ++c) {
        PutLe32(bytes, c);
        if (c <= GetAvailableCount())
            IntListAppend(&g_list, c);
    }
    WriteProgramFile(kListFile, bytes);
}

int GetLearningListCount()
{
    return g_list.count;
}

int GetLearningListAt(int position)
{
    if (position < 0)
        return position;
    return IntListGet(&g_list, position);
}

bool IsLearningListEmpty()
{
    return g_list.count == 0;
}

bool IsInLearningList(int character)
{
    return IntListFind(&g_list, character) != nullptr;
}

int AddToLearningList(int character)
{
    IntListAppend(&g_list, character);
    SaveLearningList();
    return 1;
}

void RemoveFromLearningListAt(int position)
{
    if (g_list.count == 0)
        return;
    IntListRemoveAt(&g_list, position);
    SaveLearningList();
}

void ProgressLearningList()
{
    // Everything changes in memory as it goes, and each file is stored once at
    // the end, not once for every character that moves.
    bool scored = false;
    int removed = 0;
    int completed = 0;
    IntListNode* node = g_list.last;
    for (int p = g_list.count - 1; p >= 0 && node; --p) {
        IntListNode* previous = node->previous;
        std::int32_t* record = GetScoreRecord(node->value);
        if (AllExercisesPassed(record)) {
            if (g_view.deleteRow)
                g_view.deleteRow(p);
            // A character standing twice is completed once.
            if (record[kScoreCompleted] != 1) {
                ++completed;
                record[kScoreCompleted] = 1;
                scored = true;
            }
            // The entry at this position, the one whose row went.
            IntListRemoveNode(&g_list, node);
            ++removed;
        }
        node = previous;
    }
    if (completed)
        AddCompleted(completed);
    const int count = GetAvailableCount();
    std::vector<bool> listed(static_cast<std::size_t>(std::max(count, 0)) + 1, false);
    for (IntListNode* n = g_list.first; n; n = n->next)
        if (n->value >= 0 && n->value <= count)
            listed[static_cast<std::size_t>(n->value)] = true;
    int added = 0;
    for (int k = 1; k <= count && added < removed; ++k) {
        int c = GetOrderAt(k) + 1;
        if (c < 1 || c > count)
            break;
        std::int32_t* record = GetScoreRecord(c);
        if (!AllExercisesPassed(record)) {
            if (record[kScoreCompleted] != 1 && !listed[static_cast<std::size_t>(c)]) {
                IntListAppend(&g_list, c);
                listed[static_cast<std::size_t>(c)] = true;
                if (g_view.addCharacter)
                    g_view.addCharacter(c);
                ++added;
            }
        } else if (record[kScoreCompleted] != 1) {
            record[kScoreCompleted] = 1;
            scored = true;
        }
    }
    if (scored)
        SaveScores();
    SaveLearningList();
    if (g_view.refreshPanels)
        g_view.refreshPanels();
}

void LoadScores()
{
    std::string bytes;
    FileRead read = ReadProgramFile(kScoresFile, bytes, kScoreFileSize);
    std::memset(g_scores, 0, sizeof g_scores);
    if (read != FileRead::Ok) {
        if (read == FileRead::Failed)
            KeepUnreadableFile(ProgramFile(kScoresFile), u"The score file", u"the scores start again from zero.");
        SaveScores();
        return;
    }
    // Records 1 to kLastCharacter - 1 lie in the file as in the table, one run;
    // record 0 holds the last character. A short file ends where it ends.
    const std::size_t words = bytes.size() / 4;
    const std::size_t slots = kScoreSlots;
    if (words > slots)
        GetLe32Run(bytes.data() + 4 * slots, &g_scores[1][0], std::min(words - slots, (kLastCharacter - 1) * slots));
    GetLe32Run(bytes.data() + 4 * static_cast<std::size_t>(FileRecordOf(kLastCharacter)) * slots, &g_scores[kLastCharacter][0],
               std::min(words, slots));
}

void SaveScores()
{
    // Written on every change of a score: made whole, not grown value by value.
    // Record 0 of the file holds the last character; records 1 on lie as in the table.
    std::string bytes(kScoreFileSize, '\0');
    const std::size_t slots = kScoreSlots;
    PutLe32Run(bytes, 0, &g_scores[kLastCharacter][0], slots);
    PutLe32Run(bytes, 4 * slots, &g_scores[1][0], (kScoreFileRecords - 1) * slots);
    WriteProgramFile(kScoresFile, bytes);
}

std::int32_t* GetScoreRecord(int character)
{
    // No character 0: its place in the table is not a record anybody keeps.
    if (character < 1 || character >= kScoreTableRecords) {
        std::memset(g_noScore, 0, sizeof g_noScore);
        return g_noScore;
    }
    return g_scores[character];
}

void SetScore(int character, int slot, int value)
{
    if (slot < 0 || slot >= kScoreSlots)
        return;
    GetScoreRecord(character)[slot] = value;
    SaveScores();
}

void ClearScoreRecord(int character)
{
    std::memset(GetScoreRecord(character), 0, sizeof(std::int32_t) * kScoreSlots);
    SaveScores();
}

void ClearAllScores()
{
    std::memset(g_scores, 0, sizeof g_scores);
    SaveScores();
}
