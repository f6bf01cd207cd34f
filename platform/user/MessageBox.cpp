#include "platform/user/MessageBox.h"

#include "platform/core/wtext.h"

#include <cstdio>
#include <mutex>

namespace platform {

namespace {

std::mutex g_lock;
MessageBoxHandler g_handler;

int default_box(HWND, const std::u16string& text, const std::u16string& caption, UINT type)
{
    std::fprintf(stderr, "[%s] %s\n", to_host_utf8(caption).c_str(), to_host_utf8(text).c_str());
    switch (type & 0x0F) {
    case MB_YESNO:
    case MB_YESNOCANCEL: return IDYES;
    case MB_RETRYCANCEL: return IDRETRY;
    case MB_ABORTRETRYIGNORE: return IDABORT;
    default: return IDOK;
    }
}

}

MessageBoxHandler set_message_box_handler(MessageBoxHandler handler)
{
    std::lock_guard guard(g_lock);
    MessageBoxHandler old = std::move(g_handler);
    g_handler = std::move(handler);
    return old;
}

}

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type)
{
    platform::MessageBoxHandler handler;
    {
        std::lock_guard guard(platform::g_lock);
        handler = platform::g_handler;
    }
    std::u16string t = text ? std::u16string(text) : std::u16string();
    std::u16string c = caption ? std::u16string(caption) : std::u16string(u"Error");
    return handler ? handler(owner, t, c, type) : platform::default_box(owner, t, c, type);
}
