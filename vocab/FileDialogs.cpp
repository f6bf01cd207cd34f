/*
 * Shows a file dialog and turns the chosen word file into an entry of the index and the word file
 * list. AddWordFileByDialog fills the dialog record, refuses a path that is already indexed, and
 * adds the list item after the index has accepted the file.
 */
#include "vocab/FileDialogs.h"

#include "vocab/Shell.h"
#include "vocab/WordFile.h"

#include "controls/Host.h"
#include "controls/MyMessageBox.h"

#include "platform/core/modules.h"
#include "platform/core/wtext.h"

#include <string>

namespace {

using TGetFile = BOOL (*)(int mode, OPENFILENAMEW* record);

}

int ShowFileDialog(int mode, OPENFILENAMEW* record)
{
    if (HMODULE library = LoadLibraryW(u"tgetfile.dll")) {
        int result = 0;
        // If the library loads but lacks this entry, the result stays 0 as for a cancelled dialog;
        // the system dialogs below are not tried.
        if (auto entry = reinterpret_cast<TGetFile>(GetProcAddressW(library, u"tGetFile")))
            result = entry(mode, record);
        FreeLibrary(library);
        return result;
    }
    if (mode == 0)
        return GetOpenFileNameW(record);
    if (mode == 1)
        return GetSaveFileNameW(record);
    return 0;
}

int OpenFileDialog(OPENFILENAMEW* record) { return ShowFileDialog(0, record); }

void AddWordFileByDialog()
{
    WCHAR file[MAX_PATH] {};
    WCHAR title[MAX_PATH] {};
    OPENFILENAMEW record {};
    record.lStructSize = 76;
    record.hwndOwner = GetMainWindow();
    record.lpstrFilter = u"Lexiphon XFZ file (*.xwf)\0*.xwf\0";
    record.lpstrFile = file;
    record.nMaxFile = MAX_PATH;
    record.lpstrFileTitle = title;
    record.nMaxFileTitle = MAX_PATH;
    record.lpstrInitialDir = kWordFileFolder;
    record.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    record.lpstrDefExt = u"xwf";
    if (!OpenFileDialog(&record))
        return;
    std::u16string name = title;
    // Drops the four units of the extension: "verbs.xwf" becomes "verbs". A title of four units or
    // fewer gives an empty name.
    name = name.size() > 4 ? name.substr(0, name.size() - 4) : std::u16string();
    for (int n = 0; n < GetWordFileCount(); ++n) {
        if (platform::wcompare(GetWordFilePath(n), file) == 0) {
            MyMessageBoxShow(GetMainWindow(), u"This Word File has already been loaded. Can't load duplicate files",
                kMessageBoxInfo, -1);
            return;
        }
    }
    if (AppendWordFileToIndex(file) == 0)
        AddWordFileItem(name.c_str(), 1);
}
