// The Add Word window's search: an index of every character's meaning, pinyin
// and radical, and the result list of the last search. Searching by meaning or
// pinyin moves the items holding the longest parts of the text to the top;
// searching by radical number keeps only that radical's characters.
#pragma once

#include "hanzi/CharDatabase.h"

#include <vector>

struct SearchItem {
    WCHAR meaning[kMeaningUnits + 1];
    int meaningLength;
    WCHAR pinyin[kPinyinUnits + 1];
    int radical;
    int index;
    int taken;
};

struct SearchIndex {
    std::vector<SearchItem> items; // item i for character i + 1
    std::vector<int> results;
    // 0 no search made (every item in order), -1 a search found nothing.
    int count { 0 };
    // 0 meaning, 1 pinyin, 2 radical number: the second column of the list.
    int lastMode { 0 };
};

void BuildSearchIndex(SearchIndex& index);
// Without text every item in order; mode 0 meaning, 1 pinyin, 2 radical number.
void SearchCharacters(SearchIndex& index, const WCHAR* text, int length, int mode);
int SearchResultCount(const SearchIndex& index);
// The item index of result k.
int SearchResultAt(const SearchIndex& index, int k);
