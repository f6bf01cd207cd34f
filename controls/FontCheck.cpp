/*
 * Looks a font face up by name among the installed families and, when it is missing, turns the
 * user's answer into a result or opens a help page through the shell.
 */
#include "controls/FontCheck.h"

#if !CONTROLS_DESKTOP

#include "controls/MyMessageBox.h"

#include "platform/core/wtext.h"
#include "platform/shell/launch.h"

#include <string>

namespace {

int FoundFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM wanted)
{
    // Faces match whatever their case, as the platform's fonts do.
    return platform::equal_nocase(font->lfFaceName, reinterpret_cast<const WCHAR*>(wanted)) ? 0 : 1;
}

}

bool FaceInstalled(const WCHAR* face)
{
    HDC screen = GetDC(nullptr);
    // FoundFace returns 0 on a match, which stops the enumeration, and that last return value
    // comes back here; 1 means no family matched.
    const int went_on = EnumFontFamiliesW(screen, nullptr, FoundFace, reinterpret_cast<LPARAM>(face));
    ReleaseDC(nullptr, screen);
    return went_on == 0;
}

FontCheck CheckChineseFace(HWND owner, const WCHAR* face, const WCHAR* question, const WCHAR* help_page)
{
    if (FaceInstalled(face))
        return FontCheck::Installed;
    if (AnswerOf(MyMessageBoxShow(owner, question, kMessageBoxQuestion, -1)) != kAnswerNo)
        return FontCheck::GoOn;
    OpenProgramPage(owner, help_page);
    return FontCheck::End;
}

void OpenProgramPage(HWND owner, const WCHAR* page)
{
    // Kept in a named variable because lpFile points into it until ShellExecuteEx returns.
    std::u16string file = std::u16string(GetProgramFolder()) + page;
    SHELLEXECUTEINFO info {};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_FLAG_NO_UI;
    info.hwnd = owner;
    info.lpVerb = u"open";
    info.lpFile = file.c_str();
    info.nShow = SW_SHOWNORMAL;
    ShellExecuteEx(&info);
}

#endif
