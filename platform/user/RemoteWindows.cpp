#include "platform/user/layer.h"

namespace platform {

bool is_remote_window(HWND) { return false; }
LRESULT send_to_remote_window(HWND, UINT, WPARAM, LPARAM) { return 0; }
void append_remote_top_level_windows(std::vector<HWND>&) { }
bool remote_window_info(HWND, std::u16string*, std::u16string*, HWND*) { return false; }
void ensure_remote_endpoint() { }

}
