#include "platform/desktop/commdlg.h"

#include "platform/core/errors.h"
#include "platform/core/wtext.h"

#include <cstdlib>
#include <mutex>

namespace platform::desktop {

namespace {

std::mutex g_lock;
OpenDialogScript* g_script;

std::vector<std::u16string> filters_of(LPCWSTR filter)
{
    std::vector<std::u16string> out;
    while (filter && *filter) {
        size_t n = platform::wlen(filter);
        out.emplace_back(filter, n);
        filter += n + 1;
    }
    return out;
}

}

OpenDialogScript::OpenDialogScript()
{
    std::lock_guard guard(g_lock);
    g_script = this;
}

OpenDialogScript::~OpenDialogScript()
{
    std::lock_guard guard(g_lock);
    if (g_script == this)
        g_script = nullptr;
}

OpenDialogScript& OpenDialogScript::choose(std::u16string device_path)
{
    m_answers.push_back({ true, std::move(device_path) });
    return *this;
}

OpenDialogScript& OpenDialogScript::cancel()
{
    m_answers.push_back({ false, { } });
    return *this;
}

bool OpenDialogScript::take(const Shown& shown, std::u16string& path, bool& chosen)
{
    m_shown.push_back(shown);
    if (m_answers.empty())
        return false;
    chosen = m_answers.front().chosen;
    path = m_answers.front().path;
    m_answers.pop_front();
    return true;
}

}

BOOL GetOpenFileNameW(OPENFILENAMEW* info)
{
    if (!info || !info->lpstrFile || info->nMaxFile == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    platform::desktop::OpenDialogScript::Shown shown;
    shown.filters = platform::desktop::filters_of(info->lpstrFilter);
    if (info->lpstrDefExt)
        shown.default_extension = info->lpstrDefExt;
    std::u16string path;
    bool chosen = false;
    bool answered = false;
    {
        std::lock_guard guard(platform::desktop::g_lock);
        if (platform::desktop::g_script)
            answered = platform::desktop::g_script->take(shown, path, chosen);
    }
    if (!answered) {
        if (const char* env = std::getenv("HANDHELD_OPEN_FILE"); env && *env) {
            path = platform::from_host_utf8(env);
            chosen = true;
        }
    }
    if (!chosen)
        return FALSE;
    size_t cut = path.find_last_of(u"\\/");
    std::u16string title = cut == std::u16string::npos ? path : path.substr(cut + 1);
    if (path.size() + 1 > info->nMaxFile || (info->lpstrFileTitle && title.size() + 1 > info->nMaxFileTitle))
        return FALSE;
    path.copy(info->lpstrFile, path.size());
    info->lpstrFile[path.size()] = 0;
    if (info->lpstrFileTitle) {
        title.copy(info->lpstrFileTitle, title.size());
        info->lpstrFileTitle[title.size()] = 0;
    }
    info->nFileOffset = static_cast<WORD>(cut == std::u16string::npos ? 0 : cut + 1);
    size_t dot = title.find_last_of(u'.');
    info->nFileExtension = static_cast<WORD>(dot == std::u16string::npos ? path.size() : info->nFileOffset + dot + 1);
    return TRUE;
}
