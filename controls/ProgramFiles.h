// The trainers' own files: read whole, rewritten whole through a temporary
// file and a rename, a failed save told to the user once, and the messages
// that wait for the main window.
#pragma once

#include "controls/Library.h"

#include <cstddef>
#include <string>

enum class FileRead { Ok, Missing, Failed };

// The program folder followed by the name.
std::u16string ProgramFile(const WCHAR* name);

// The whole file; Failed when it exists but cannot be read or holds more than
// max_bytes (then it is not one of ours).
FileRead ReadWholeFile(const std::u16string& path, std::string& bytes, std::size_t max_bytes);
// The first max_bytes of a program file: the records are fixed, and what a
// longer file holds past them is not read.
FileRead ReadProgramFile(const WCHAR* name, std::string& bytes, std::size_t max_bytes);

// The file rewritten whole. A failure is told to the user (ReportFailedSave)
// and answers false; the caller keeps what it holds for the next save.
bool SaveWholeFile(const std::u16string& path, const std::string& bytes);
bool WriteProgramFile(const WCHAR* name, const std::string& bytes);

// The user told, once, that a save failed and why (GetLastError's code): a
// file that keeps failing is not told again, and only after it was saved once
// more is a new failure told. Before the main window is up the message waits
// for ShowHeldMessages.
void ReportFailedSave(const std::u16string& path, DWORD error);
// Forgets the failures told so far (a new start in tests).
void ClearFailedSaves();

// A damaged file moved aside as "<path>.old" (over an older one), so that
// nothing writes over it; false when it could not be moved.
bool KeepAsOld(const std::u16string& path);

// The one rule of the files a trainer reads at its start (settings, scores,
// lists, the word-file index): only a missing file is made anew. One that
// exists but cannot be read, or whose reader refuses what it holds, comes
// here: it is kept as "<path>.old" and the user is told
// "<kind> <name> could not be read. It was kept as <name>.old; <then>"
// (held until the main window is up). The caller then goes on as with a
// missing file.
void KeepUnreadableFile(const std::u16string& path, const WCHAR* kind, const WCHAR* then);

// A message for the user that cannot be shown yet (during start-up): the
// messages held are shown together, in one box, by ShowHeldMessages.
void HoldMessage(const std::u16string& text);
// Shown now when the main window is up, else held; false when another box
// was up and refused it.
bool TellUser(const std::u16string& text);
void ShowHeldMessages(HWND owner);
// What is held, for tests.
const std::u16string& HeldMessages();
