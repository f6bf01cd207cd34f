/*
 * Reads and writes whole files and tells the user when that goes wrong. A save that fails passes
 * from SaveWholeFile to ReportFailedSave and on to TellUser, which opens a box or, while the main
 * window is not visible, adds the text to the held messages. The list of failing paths and the
 * held text are shared by these functions without a lock.
 */
#include "controls/ProgramFiles.h"

#include "controls/MyMessageBox.h"

#include "platform/core/files.h"
#include "platform/core/wformat.h"

#include <algorithm>
#include <vector>

namespace {

// More than any file of the trainers holds: a larger one is not theirs.
constexpr std::size_t kLargestProgramFile = 1u << 20;

// The files whose last save failed; the user was told when the first of them failed.
std::vector<std::u16string> g_failing;
// The waiting texts in one string, with a blank line between them.
std::u16string g_held;

int ShowInformation(HWND owner, const WCHAR* text)
{
#if CONTROLS_DESKTOP
    return MyMessageBoxShow(owner, text, kMessageBoxInfo);
#else
    return MyMessageBoxShow(owner, text, kMessageBoxInfo, -1);
#endif
}

const WCHAR* Reason(DWORD error)
{
    switch (error) {
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        return u"the folder or the file is read-only";
    case ERROR_DISK_FULL:
    case ERROR_FILE_TOO_LARGE:
        return u"the storage is full";
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return u"its folder is missing";
    case ERROR_INVALID_NAME:
        return u"its name is too long";
    default:
        // Null makes ReportFailedSave show the bare code, such as "error 5" for a code 5 not
        // listed above.
        return nullptr;
    }
}

// The file as the user knows it: inside the program folder, its name there.
std::u16string Shown(const std::u16string& path)
{
    const std::u16string folder = GetProgramFolder();
    // Only a path longer than the folder is cut, so the name shown is never empty.
    if (!folder.empty() && path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0)
        return path.substr(folder.size());
    return path;
}

bool Failing(const std::u16string& path) { return std::find(g_failing.begin(), g_failing.end(), path) != g_failing.end(); }

}

// Nothing is put between the two, so the folder has to end in its own separator.
std::u16string ProgramFile(const WCHAR* name) { return std::u16string(GetProgramFolder()) + name; }

FileRead ReadWholeFile(const std::u16string& path, std::string& bytes, std::size_t max_bytes)
{
    bytes.clear();
    if (platform::read_file_whole(path, bytes, max_bytes))
        return FileRead::Ok;
    bytes.clear();
    // Decides what the caller does next: a Missing file is made anew, a Failed one is set aside
    // first.
    return GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES ? FileRead::Missing : FileRead::Failed;
}

FileRead ReadProgramFile(const WCHAR* name, std::string& bytes, std::size_t max_bytes)
{
    // Read with the general limit, not the caller's, so that a longer file is cut instead of
    // refused: with max_bytes 100, a file of 140 bytes answers Ok with 100. A shorter one also
    // answers Ok, so the caller checks the size.
    FileRead read = ReadWholeFile(ProgramFile(name), bytes, kLargestProgramFile);
    if (bytes.size() > max_bytes)
        bytes.resize(max_bytes);
    return read;
}

bool SaveWholeFile(const std::u16string& path, const std::string& bytes)
{
    if (!platform::write_file_atomically(path, bytes)) {
        ReportFailedSave(path, GetLastError());
        return false;
    }
    g_failing.erase(std::remove(g_failing.begin(), g_failing.end(), path), g_failing.end());
    return true;
}

bool WriteProgramFile(const WCHAR* name, const std::string& bytes) { return SaveWholeFile(ProgramFile(name), bytes); }

void ReportFailedSave(const std::u16string& path, DWORD error)
{
    // Taken before the path is added, which would make the list non-empty. If A fails it is told;
    // if B then fails it is only listed, and nothing more is told until the list is empty again.
    // The path is added before the box opens, so a save failing meanwhile stays silent.
    const bool told = !g_failing.empty();
    if (!Failing(path))
        g_failing.push_back(path);
    if (told)
        return;
    const WCHAR* reason = Reason(error);
    const std::u16string why = reason ? std::u16string(reason) : platform::format(u"error %u", static_cast<unsigned>(error));
    const std::u16string text = platform::format(u"Your progress could not be saved in %s: %s.\n\nWhat you have done is "
                                                 u"kept while the program runs, and the next change tries to save it again.",
        Shown(path).c_str(), why.c_str());
    // Refused (another box is up): the next failure tries to tell it again.
    if (!TellUser(text))
        g_failing.erase(std::remove(g_failing.begin(), g_failing.end(), path), g_failing.end());
}

void ClearFailedSaves()
{
    g_failing.clear();
    g_held.clear();
}

bool KeepAsOld(const std::u16string& path)
{
    return MoveFileExW(path.c_str(), (path + u".old").c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
}

void KeepUnreadableFile(const std::u16string& path, const WCHAR* kind, const WCHAR* then)
{
    KeepAsOld(path);
    const std::u16string name = Shown(path);
    TellUser(platform::format(u"%s %s could not be read. It was kept as %s.old; %s", kind, name.c_str(), name.c_str(), then));
}

bool TellUser(const std::u16string& text)
{
    HWND owner = GetMainWindow();
    if (!owner || !IsWindowVisible(owner)) {
        HoldMessage(text);
        // Holding a message counts as telling it.
        return true;
    }
    return ShowInformation(owner, text.c_str()) != kAnswerRefused;
}

void HoldMessage(const std::u16string& text)
{
    // Searches the whole held text, so a message already contained in a longer one is dropped as
    // well.
    if (g_held.find(text) != std::u16string::npos)
        return;
    if (!g_held.empty())
        g_held += u"\n\n";
    g_held += text;
}

void ShowHeldMessages(HWND owner)
{
    if (g_held.empty())
        return;
    // Copied and cleared before the box opens: a message held while it is up then starts a new
    // text and is not cleared with the old.
    const std::u16string text = g_held;
    g_held.clear();
    ShowInformation(owner, text.c_str());
}

const std::u16string& HeldMessages() { return g_held; }
