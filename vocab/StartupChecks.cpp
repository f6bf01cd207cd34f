// What the start looks at before the main window opens for use: the cabinet
// files of the program folder, the word-file index as it is on the storage,
// and the Chinese face of the chosen character set.
#include "vocab/MainWindow.h"

#include "vocab/Options.h"
#include "vocab/WordFile.h"

#include "controls/FontCheck.h"
#include "controls/Panes.h"
#include "controls/ProgramFiles.h"

#include "platform/core/bytes.h"
#include "platform/core/files.h"
#include "platform/core/handles.h"
#include "platform/core/registry.h"
#include "platform/core/sync.h"
#include "platform/core/wformat.h"
#include "platform/shell/launch.h"

#include <string>

namespace {

// A cabinet the shell does not finish with in this time no longer holds the start up.
constexpr DWORD kCabinetWaitMs = 60000;
constexpr const WCHAR* kCabinetKey = u"Software\\Lexiphon\\Cabinets";
constexpr const WCHAR* kIndexDamaged = u"The word-file index was damaged. It was kept as wfi.lxp.old; the word files "
                                       u"of \\My Documents\\LXPN are listed again.";

// The cabinet's identity as last handed to the shell: its size and time.
std::u16string CabinetStamp(const WIN32_FIND_DATAW& found)
{
    return platform::format(u"%u:%u:%u", found.nFileSizeLow, found.ftLastWriteTime.dwHighDateTime,
        found.ftLastWriteTime.dwLowDateTime);
}

bool CabinetHanded(HKEY key, const WCHAR* name, const std::u16string& stamp)
{
    WCHAR stored[64] {};
    DWORD size = sizeof stored - sizeof(WCHAR), type = 0;
    if (!key || RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(stored), &size) != ERROR_SUCCESS)
        return false;
    return type == REG_SZ && stamp == stored;
}

}

uint32_t CheckIndexBeforeReading()
{
    const std::u16string path = ProgramFile(u"wfi.lxp");
    constexpr uint32_t kEntryBytes = 2 * kIndexEntryUnits;
    std::string bytes;
    switch (ReadWholeFile(path, bytes, 4 + kEntryBytes * 100000u)) {
    case FileRead::Missing:
        return 0;
    case FileRead::Failed:
        // Nothing of it can be read: it goes aside whole, and a new index is made.
        KeepAsOld(path);
        HoldMessage(kIndexDamaged);
        return 0;
    case FileRead::Ok:
        break;
    }
    const uint32_t count = bytes.size() >= 4 ? platform::load_le32(bytes.data()) : 0;
    if (bytes.size() < 4 || bytes.size() != 4 + static_cast<uint64_t>(kEntryBytes) * count) {
        // Reading takes only its whole entries; the file as it was is kept beside it.
        if (!bytes.empty())
            SaveWholeFile(path + u".old", bytes);
        HoldMessage(kIndexDamaged);
        return 0;
    }
    return count;
}

// Each cabinet goes to the shell once: its stamp is kept in the registry and a
// cabinet is handed again only when it changed. The wait for the installer is bounded.
void InstallCabFiles()
{
    std::u16string folder = GetProgramFolder();
    WIN32_FIND_DATAW found {};
    HANDLE search = FindFirstFileW((folder + u"*.cab").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, kCabinetKey, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key, nullptr);
    do {
        std::u16string stamp = CabinetStamp(found);
        if (CabinetHanded(key, found.cFileName, stamp))
            continue;
        InstallCabFile((folder + found.cFileName).c_str());
        if (key)
            RegSetValueExW(key, found.cFileName, 0, REG_SZ, reinterpret_cast<const BYTE*>(stamp.c_str()),
                static_cast<DWORD>((stamp.size() + 1) * sizeof(WCHAR)));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    if (key)
        RegCloseKey(key);
}

void InstallCabFile(const WCHAR* path)
{
    SHELLEXECUTEINFO info {};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOCLOSEPROCESS;
    info.lpVerb = u"open";
    info.lpFile = path;
    info.lpParameters = u"";
    info.lpDirectory = u"";
    info.nShow = SW_SHOW;
    if (!ShellExecuteEx(&info) || !info.hProcess)
        return;
    platform::HandleGuard process(info.hProcess);
    WaitForSingleObject(process.get(), kCabinetWaitMs);
}

FontCheck CheckChineseFont(HWND owner, int set)
{
    const WCHAR* question = set == 1
        ? u"The Chinese Traditional font (MingLiU) required to display Traditional Chinese characters is currently "
          u"not installed on this device.\n\nClick 'Yes' to proceed anyway. Click 'No' for instructions for "
          u"installing the required fonts."
        : u"The Chinese Simplified font (MS Song) required to display Simplified Chinese characters is currently not "
          u"installed on this device.\n\nClick 'Yes' to proceed anyway. Click 'No' for instructions for installing "
          u"the required fonts.";
    return CheckChineseFace(owner, ChineseFace(set), question, set == 1 ? u"help\\mingliu_ppc.htm" : u"help\\mssong_ppc.htm");
}

void ShowHelp(HWND owner) { OpenProgramPage(owner, u"help\\help.htm"); }
