#include "base/OpenUrl.h"

#include "platform/shell/launch.h"

namespace os {

void open_url(const std::u16string& url)
{
    SHELLEXECUTEINFO info {};
    info.cbSize = sizeof info;
    info.lpVerb = u"open";
    info.lpFile = u"iexplore.exe";
    // The whole address is the one parameter.
    info.lpParameters = url.c_str();
    info.nShow = SW_SHOWNORMAL;
    ShellExecuteEx(&info);
}

}
