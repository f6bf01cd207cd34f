// Registration of the common control classes and the notifications they share.
#include "platform/commctrl/Control.h"

#include "platform/core/errors.h"
#include "platform/user/messages.h"

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init)
{
    // The size stands for the version of the structure; a null pointer or another size registers
    // nothing.
    if (!init || init->dwSize != sizeof(INITCOMMONCONTROLSEX)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (init->dwICC & ICC_LISTVIEW_CLASSES)
        commctrl::register_list_view_class();
    if (init->dwICC & ICC_TREEVIEW_CLASSES)
        commctrl::register_tree_view_class();
    if (init->dwICC & ICC_PROGRESS_CLASS)
        commctrl::register_progress_class();
    // The list and tree flags bring in the tool tip class as well, as do the bar and tab flags.
    if (init->dwICC & (ICC_BAR_CLASSES | ICC_TAB_CLASSES | ICC_TREEVIEW_CLASSES | ICC_LISTVIEW_CLASSES))
        commctrl::register_tool_tip_class();
    return TRUE;
}

void InitCommonControls()
{
    INITCOMMONCONTROLSEX init { sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES };
    InitCommonControlsEx(&init);
}

namespace commctrl {

LRESULT Control::notify(NMHDR& head, UINT code) const
{
    head.hwndFrom = m_hwnd;
    head.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(m_hwnd));
    head.code = code;
    HWND parent = GetParent(m_hwnd);
    if (!parent)
        return 0;
    // The send returns only after the parent has answered, so head may live on the caller's stack.
    // With head as first member of a larger structure, the parent can also write its answers
    // there.
    return SendMessageW(parent, WM_NOTIFY, head.idFrom, reinterpret_cast<LPARAM>(&head));
}

LRESULT Control::notify(UINT code) const
{
    NMHDR head {};
    return notify(head, code);
}

}
