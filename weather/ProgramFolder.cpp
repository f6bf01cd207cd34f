/*
 * Reduces the running module's path to its folder: \Apps\Viewer\viewer.exe becomes \Apps\Viewer.
 */
#include "weather/ProgramFolder.h"

#include "platform/core/files.h"

CString GetProgramFolder()
{
    WCHAR path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    CString folder(path);
    int cut = folder.ReverseFind(u'\\');
    return cut < 0 ? CString() : folder.Left(cut);
}
