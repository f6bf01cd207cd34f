/*
 * Copies the searchable fields of the character records into memory and answers searches from that
 * copy. BuildSearchIndex has to run first; SearchCharacters then rewrites the results and the
 * count, which SearchResultCount and SearchResultAt interpret for the caller. Results are item
 * indexes from 0, one less than the character's number.
 */
#include "hanzi/AddWordSearch.h"

#include <climits>
#include <cstring>

namespace {

// The text's code units cut to their low bytes, read as a decimal number as
// the C library reads one: blanks, a sign, digits up to the first other one.
int ReadRadicalNumber(const WCHAR* text, int length)
{
    int i = 0;
    auto at = [&](int k) { return static_cast<char>(text[k] & 0xff); };
    while (i < length && (at(i) == ' ' || (at(i) >= '\t' && at(i) <= '\r')))
        ++i;
    bool negative = false;
    if (i < length && (at(i) == '+' || at(i) == '-'))
        negative = at(i++) == '-';
    long long value = 0;
    // Digits past the limit are read but no longer added. The value is below INT_MAX before each
    // step, so the product fits a long long; it is cut to INT_MAX afterwards.
    for (; i < length && at(i) >= '0' && at(i) <= '9'; ++i)
        if (value < INT_MAX)
            value = value * 10 + (at(i) - '0');
    if (value > INT_MAX)
        value = INT_MAX;
    return static_cast<int>(negative ? -value : value);
}

WCHAR Lower(WCHAR c) { return c >= u'A' && c <= u'Z' ? static_cast<WCHAR>(c + 32) : c; }

bool Holds(const WCHAR* field, int field_length, const WCHAR* key, int length)
{
    // A key longer than the field gives no round of the loop, hence false.
    for (int p = 0; p + length <= field_length; ++p)
        if (std::memcmp(field + p, key, sizeof(WCHAR) * static_cast<size_t>(length)) == 0)
            return true;
    return false;
}

int PinyinLength(const SearchItem& item)
{
    int n = 0;
    while (n < kPinyinUnits && item.pinyin[n])
        ++n;
    return n;
}

}

void BuildSearchIndex(SearchIndex& index)
{
    int count = GetAvailableCount();
    index = {};
    index.items.resize(static_cast<size_t>(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i) {
        SearchItem& item = index.items[static_cast<size_t>(i)];
        item = {};
        item.index = i;
        const CharRecord* r = ReadCharRecord(i + 1);
        // An unreadable record leaves a blank item in place, so item i still belongs to character
        // i + 1.
        if (!r)
            continue;
        int m = r->meaningLength < kMeaningUnits ? r->meaningLength : kMeaningUnits;
        std::memcpy(item.meaning, r->meaning, sizeof(WCHAR) * static_cast<size_t>(m));
        item.meaningLength = m;
        // The pinyin's length is not kept: the zeroed item has one unit more than is copied, and
        // PinyinLength counts up to that zero.
        int p = r->pinyinLength < kPinyinUnits ? r->pinyinLength : kPinyinUnits;
        std::memcpy(item.pinyin, r->pinyin, sizeof(WCHAR) * static_cast<size_t>(p));
        item.radical = r->radical;
    }
}

void SearchCharacters(SearchIndex& index, const WCHAR* text, int length, int mode)
{
    index.results.clear();
    if (mode == 2 && text && length > 0) {
        int r = ReadRadicalNumber(text, length);
        index.lastMode = mode;
        for (const SearchItem& item : index.items)
            if (item.radical == r)
                index.results.push_back(item.index);
        // An empty result is stored as -1, because 0 would make the readers list every item.
        index.count = index.results.empty() ? -1 : static_cast<int>(index.results.size());
        return;
    }
    index.lastMode = mode;
    // Mode 2 without text also ends here and lists everything.
    if (!text || length <= 0) {
        for (const SearchItem& item : index.items)
            index.results.push_back(item.index);
        index.count = static_cast<int>(index.results.size());
        return;
    }
    std::vector<WCHAR> key(text, text + length);
    for (WCHAR& c : key)
        c = Lower(c);
    for (SearchItem& item : index.items)
        item.taken = 0;
    // Tries the longest parts first, and those of equal length from left to right: "ma3" gives
    // "ma3", then "ma", "a3", then "m", "a", "3". An item ranks by the first part it holds, and
    // taken keeps it from being listed twice.
    for (int drop = 0; drop < length; ++drop) {
        int part = length - drop;
        for (int start = 0; start <= drop; ++start) {
            for (SearchItem& item : index.items) {
                if (item.taken)
                    continue;
                bool found = mode == 0 ? Holds(item.meaning, item.meaningLength, key.data() + start, part)
                                       : Holds(item.pinyin, PinyinLength(item), key.data() + start, part);
                if (found) {
                    index.results.push_back(item.index);
                    item.taken = 1;
                }
            }
        }
    }
    // Items without a match follow in their own order, so a text search reorders the list but
    // drops nothing.
    for (const SearchItem& item : index.items)
        if (!item.taken)
            index.results.push_back(item.index);
    index.count = static_cast<int>(index.results.size());
}

int SearchResultCount(const SearchIndex& index)
{
    if (index.count == 0)
        return static_cast<int>(index.items.size());
    if (index.count < 0)
        return 0;
    return index.count;
}

// k must lie from 0 to below SearchResultCount; it is not checked here.
int SearchResultAt(const SearchIndex& index, int k)
{
    if (index.count == 0)
        return k;
    return index.results[static_cast<size_t>(k)];
}
