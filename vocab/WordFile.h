// Word files ("*.xwf") and the word-file index "wfi.lxp" in the program
// folder. Word files come from outside: every count, offset and length is
// checked against the file's size before use.
#pragma once

#include "platform/core/types.h"

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr uint32_t kWordFileHeaderBytes = 5652;
inline constexpr uint32_t kWordCountOffset = 5648;
inline constexpr int kWordFieldUnits = 256;
inline constexpr int kIndexEntryUnits = 260;
inline constexpr const WCHAR* kWordFileFolder = u"\\My Documents\\LXPN";

// The most words a word file can hold: its records start at 32-bit offsets,
// after the header and a 4-byte offset each, and take 14 bytes at the least.
inline constexpr uint32_t kMostWordsInAFile = (0xFFFFFFFFu - kWordFileHeaderBytes + 14) / 18;
static_assert(kMostWordsInAFile < 1000000000u, "nine digits at the most: what the counters show whole");

struct WordRecord {
    WCHAR fields[3][kWordFieldUnits];
};

int LoadWordFileIndex();
// 0, or -1 when the index could not be written: the file on disk is then
// untouched, the user told once, and the index in memory saved by the next change.
int SaveWordFileIndex();
// -1 for a path too long for an entry; otherwise the entry is added, also when
// the index cannot be saved.
int AppendWordFileToIndex(const WCHAR* path);
void AddWordFileIfNew(const WCHAR* path, const WCHAR* display_name);
void ScanWordFileFolder();
void DropWordFile(int n);
int GetWordFileCount();
const WCHAR* GetWordFilePath(int n);
int FileExists(const WCHAR* path);
// The header buffer, or null when the file cannot be opened or is damaged.
const uint8_t* OpenWordFile(const WCHAR* path);
// True when the word file of that path is open with its scores.
bool IsOpenWordFile(const WCHAR* path);
WordRecord* LoadWordRecord(int n, int play, uint32_t* duration);
WordRecord* PlayWord(int n);
const uint8_t* GetWordFileHeader();
int GetWordCount();
int CurrentWordHasSound();
// Back to no index and no open word file.
void ClearWordFiles();

// The name shown for an index entry: after the last "\", without the last four
// characters; empty when nothing is left.
std::u16string WordFileDisplayName(std::u16string_view path);
// The file's path in the word-file folder, made canonical, when the entry
// names a file right inside that folder; empty otherwise. Only such a file
// may be deleted.
std::u16string WordFolderFileToDelete(std::u16string_view path);
