/*
 * Picks wrong answers for a multiple-choice item by drawing random word numbers and testing each
 * word against the answer's text. ChooseDistractorsFrom draws first from the caller's list, then
 * from the whole word file, and last walks the file in order; one Search carries the answer and
 * the words accepted so far through these steps. The tests loosen as rejections add up, so a close
 * match is preferred but not required. OrderChoiceRows then mixes the result with the answer.
 */
#include "vocab/Distractors.h"

#include "vocab/Options.h"
#include "vocab/Scores.h"

#include "platform/core/wtext.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

int Below(int n) { return n > 0 ? rand() % n : 0; }

struct Candidate {
    WordRecord record {};
    size_t length { 0 };
    bool read { false };
    bool hasMeaning { false };
};

// out and found belong together: Chosen looks at the first found entries of the caller's array, so
// an accepted word must be stored and found raised before the next draw is tested.
struct Search {
    int exercise;
    int answer;
    const WCHAR* answerText;
    size_t answerLength;
    CandidateReader reader;
    void* context;
    int* out;
    int found { 0 };

    bool Chosen(int w) const { return std::find(out, out + found, w) != out + found; }
    bool Read(int w, Candidate& c)
    {
        if (!reader(w, c.record, context))
            return false;
        // Must come before the length is taken: length and likeness compare the form
        // KeepChosenForm leaves, for the answer as for the candidates.
        KeepChosenForm(c.record.fields[0]);
        c.length = platform::wlen(c.record.fields[0]);
        c.hasMeaning = c.record.fields[2][0] != 0;
        c.read = true;
        return true;
    }
    int Likeness(const Candidate& c) const { return TextSimilarityPercent(answerText, c.record.fields[0]); }
};

// One candidate of phase 1; true when accepted. Every rejection raises t.
bool PhaseOneCheck(Search& s, int w, int& t, int& threshold)
{
    bool marked = false;
    if (w == s.answer) {
        ++t;
        if (s.exercise != kExerciseWordMC)
            return false;
        marked = true;
    }
    // A repeated draw costs one count here and a second one if a test below rejects it too.
    if (s.Chosen(w)) {
        marked = true;
        ++t;
    }
    Candidate c;
    if (!s.Read(w, c)) {
        ++t;
        return false;
    }
    switch (s.exercise) {
    case kExerciseListeningMC:
        if (t < 15 && c.length != s.answerLength)
            return ++t, false;
        // threshold is the caller's variable: once lowered it stays at 50 for the rest of this
        // slot, and the next slot starts at 75 again.
        if (t > 5)
            threshold = 50;
        if (s.Likeness(c) < threshold)
            return ++t, false;
        if (!c.hasMeaning)
            return ++t, false;
        return !marked;
    case kExerciseMeaningMC:
        if (!c.hasMeaning)
            return ++t, false;
        if (t < 20 && c.length != s.answerLength)
            return ++t, false;
        if (t > 20)
            threshold = 50;
        if (s.Likeness(c) < threshold)
            return ++t, false;
        return !marked;
    default:
        if (!c.hasMeaning)
            return ++t, false;
        return !marked;
    }
}

// One candidate of phase 2; true when accepted.
bool PhaseTwoCheck(Search& s, int w, int& u)
{
    if (w == s.answer)
        return false;
    const bool marked = s.Chosen(w);
    Candidate c;
    if (!s.Read(w, c))
        return false;
    int length_bound = 30, likeness_bound = 40, lower_above = 25;
    if (s.exercise == kExerciseMeaningMC)
        length_bound = 50, likeness_bound = 60, lower_above = 30;
    if (s.exercise == kExerciseWordMC)
        return c.hasMeaning && !marked;
    if (s.exercise == kExerciseMeaningMC && !c.hasMeaning)
        return false;
    // u counts rejections for length and likeness alone. For the listening exercise the length
    // must match until u reaches 30 and likeness counts until u reaches 40; after that a word with
    // a meaning that is not chosen yet passes.
    if (u < length_bound && c.length != s.answerLength)
        return ++u, false;
    if (!c.hasMeaning)
        return false;
    int threshold = u > lower_above ? 50 : 75;
    if (u < likeness_bound && s.Likeness(c) < threshold)
        return ++u, false;
    return !marked;
}

bool ReadFromWordFile(int word, WordRecord& record, void*)
{
    WordRecord* r = LoadWordRecord(word, 0, nullptr);
    if (!r)
        return false;
    record = *r;
    return true;
}

}

int TextSimilarityPercent(const WCHAR* a, const WCHAR* b)
{
    const int la = static_cast<int>(platform::wlen(a));
    const int lb = static_cast<int>(platform::wlen(b));
    if (la == lb && std::memcmp(a, b, la * sizeof(WCHAR)) == 0)
        return 100;
    if (la == 0)
        return 0;
    const WCHAR* longer = la <= lb ? b : a;
    const WCHAR* shorter = la <= lb ? a : b;
    const int ls = std::min(la, lb);
    const int d = std::abs(la - lb);
    int best = 0;
    for (int o = 0; o <= d; ++o) {
        int count = 0;
        for (int i = 0; i < ls; ++i)
            count += longer[o + i] == shorter[i];
        best = std::max(best, count);
    }
    // Halving caps texts of unequal length at 50, so a threshold of 75 also demands equal length.
    // The divisor is the first text's length, so the order of the arguments matters: two
    // characters found whole within four give 1 * 100 / 2 = 50, four against those two give 1 *
    // 100 / 4 = 25.
    if (la != lb)
        best /= 2;
    return best * 100 / la;
}

int ChooseDistractorsFrom(int exercise, int answer, const int* list, int list_count, int learning_count, int word_count,
    CandidateReader reader, void* context, int out[kDistractorCount])
{
    Search s { exercise, answer, nullptr, 0, reader, context, out };
    Candidate answer_word;
    s.Read(answer, answer_word);
    // Points into answer_word, which therefore has to live as long as the search does.
    s.answerText = answer_word.record.fields[0];
    s.answerLength = answer_word.length;

    const int tries = exercise == kExerciseListeningMC ? 20 : exercise == kExerciseMeaningMC ? 30 : 10;
    const int target = list_count >= 3 ? 2 : learning_count - 1;
    int t = 0;
    // Without a list to draw from there is nothing for phase 1.
    for (int slot = 0; slot < target && list_count > 0; ++slot) {
        ++t;
        int threshold = 75;
        bool ended = false;
        for (;;) {
            int w = list[Below(list_count)];
            if (PhaseOneCheck(s, w, t, threshold)) {
                out[s.found++] = w;
                break;
            }
            // Rejections raise t, so this loop ends even if nothing in the list fits. t runs on
            // from slot to slot, so the slots share one allowance of tries.
            if (t >= tries) {
                ended = true;
                break;
            }
        }
        if (ended || t >= 5 || s.found == kDistractorCount)
            break;
    }

    // Phase 2 takes any word with a meaning once its counters run out; the
    // draw limit and the sweep after it end the search in a file that cannot
    // supply four.
    int u = 0;
    long draws = 0;
    // With 500 words this allows 1000 + 20 * 500 = 11000 draws.
    const long draw_limit = 1000 + 20L * word_count;
    while (s.found < kDistractorCount && word_count > 0 && draws < draw_limit) {
        ++draws;
        int w = Below(word_count);
        if (PhaseTwoCheck(s, w, u)) {
            out[s.found++] = w;
            // In this exercise the search for each further distractor starts with the strict tests
            // again; in the others u keeps its value.
            if (exercise == kExerciseMeaningMC)
                u = 0;
        }
    }
    for (int w = 0; w < word_count && s.found < kDistractorCount; ++w) {
        Candidate c;
        if (w != answer && !s.Chosen(w) && s.Read(w, c) && c.hasMeaning)
            out[s.found++] = w;
    }
    return s.found;
}

int ChooseDistractors(int exercise, int answer, const int* list, int list_count, int learning_count, int word_count,
    int out[kDistractorCount])
{
    return ChooseDistractorsFrom(exercise, answer, list, list_count, learning_count, word_count, ReadFromWordFile, nullptr, out);
}

int OrderChoiceRows(int answer, int distractors[kDistractorCount], int count, int rows[kChoiceRows])
{
    count = std::clamp(count, 0, kDistractorCount);
    for (int pass = 0; pass < 12 && count > 1; ++pass) {
        int i = Below(count);
        int j = Below(count);
        std::swap(distractors[i], distractors[j]);
    }
    // p runs from 0 to count, so the answer can also come last. With count 2 and p 0 the rows are
    // the answer, both distractors, -1, -1.
    const int p = Below(count + 1);
    for (int r = 0; r < kChoiceRows; ++r)
        rows[r] = r < p ? distractors[r] : r == p ? answer : r - 1 < count ? distractors[r - 1] : -1;
    return p;
}
