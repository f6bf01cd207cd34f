/*
 * Ties window handles to CWnd objects and routes window messages to their handlers. AfxWndProc
 * looks up the object for a handle and calls Dispatch, which goes through WindowProc and OnWndMsg
 * to the message maps; what no handler takes goes to DefWindowProc. Attached objects are in
 * g_permanent, shared by all threads under g_lock, while other handles get wrappers kept per
 * thread. CreateEx attaches an object during creation and SubclassWindow attaches it to an
 * existing window; WM_NCDESTROY undoes either.
 */
#include "platform/mfc/CWnd.h"

#include "platform/core/modules.h"
#include "platform/mfc/DataExchange.h"
#include "platform/user/input.h"
#include "platform/user/paint.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// Objects attached to handles, for every thread (a worker reaches the dialog's controls too).
std::mutex g_lock;
// The map does not own these objects: Detach, also called by the destructor, takes an object out
// before it is gone.
std::map<HWND, CWnd*> g_permanent;

// Wrappers of handles without an object, per thread; dropped once their window is gone.
thread_local std::map<HWND, std::unique_ptr<CWnd>> t_temporary;

// The object whose window this thread is creating. AfxWndProc claims it at the first message for a
// handle it does not know.
thread_local CWnd* t_creating = nullptr;

// The message being handled, for Default().
struct Current {
    UINT message { 0 };
    WPARAM wparam { 0 };
    LPARAM lparam { 0 };
};
// Dispatch saves and restores this around each message, because a handler can cause further
// messages before it returns.
thread_local Current t_current;

void register_library_class()
{
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASSW wc {};
        wc.lpfnWndProc = AfxWndProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = k_afxWndClass;
        RegisterClassW(&wc);
    });
}

}

namespace afx {

void hook_window_create(CWnd* wnd) { t_creating = wnd; }
void unhook_window_create() { t_creating = nullptr; }

}

// This map ends every chain: it has no base, and its single entry has a null pfn, which marks the
// end of a table.
const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY entries[] = { { 0, 0, 0, 0, nullptr } };
    static const AFX_MSGMAP map = { nullptr, entries };
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

// Walks from the most derived map to its bases and returns the first match, so a derived class's
// entry hides a base's. Commands and notifications must match the code and fall in the ID range,
// both ends included: an entry for 100 to 105 takes 103. Other messages match by number alone.
const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT message, UINT code, UINT id) const
{
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
            if (e->nMessage != message)
                continue;
            if (message == WM_COMMAND || message == WM_NOTIFY) {
                if (e->nCode == code && id >= e->nID && id <= e->nLastID)
                    return e;
            } else {
                return e;
            }
        }
    }
    return nullptr;
}

const AFX_MSGMAP* CWnd::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY entries[] = { { 0, 0, 0, 0, nullptr } };
    static const AFX_MSGMAP map = { &CCmdTarget::GetThisMessageMap, entries };
    return &map;
}

const AFX_MSGMAP* CWnd::GetMessageMap() const { return GetThisMessageMap(); }

CWnd::~CWnd()
{
    if (m_hWnd) {
        HWND hwnd = m_hWnd;
        // Worked out before Detach, while the handle is still known. A window with a previous
        // procedure in m_pfnSuper does not count as own and is not destroyed here.
        bool own = m_pfnSuper == nullptr && GetWindowLongW(hwnd, GWL_WNDPROC) == reinterpret_cast<LONG_PTR>(&AfxWndProc);
        // Detaching first means messages sent while the window is destroyed no longer reach this
        // half-destroyed object; AfxWndProc passes them to DefWindowProcW.
        Detach();
        // A window of the library's class cannot outlive its object: its messages would find nobody.
        if (own && IsWindow(hwnd))
            ::DestroyWindow(hwnd);
    }
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd)
{
    std::lock_guard guard(g_lock);
    auto it = g_permanent.find(hwnd);
    return it == g_permanent.end() ? nullptr : it->second;
}

// Gives the attached object if there is one, otherwise this thread's wrapper, made on first use.
// The map owns the wrapper, so callers must neither delete it nor keep it beyond the window's
// life.
CWnd* CWnd::FromHandle(HWND hwnd)
{
    if (!hwnd)
        return nullptr;
    if (CWnd* wnd = FromHandlePermanent(hwnd))
        return wnd;
    // Each lookup that gets this far also drops wrappers of windows that no longer exist. The
    // requested handle is left out, so its own wrapper stays.
    for (auto it = t_temporary.begin(); it != t_temporary.end();) {
        if (it->first != hwnd && !IsWindow(it->first))
            it = t_temporary.erase(it);
        else
            ++it;
    }
    auto& slot = t_temporary[hwnd];
    if (!slot) {
        slot = std::make_unique<CWnd>();
        // The handle is set directly rather than by Attach, so the wrapper stays out of
        // g_permanent and gets no messages.
        slot->m_hWnd = hwnd;
    }
    return slot.get();
}

// Keeps the relation one to one: it fails for a null handle, for an object that already has a
// window and for a handle that already has an object.
bool CWnd::Attach(HWND hwnd)
{
    if (!hwnd || m_hWnd)
        return false;
    std::lock_guard guard(g_lock);
    if (g_permanent.count(hwnd))
        return false;
    g_permanent[hwnd] = this;
    m_hWnd = hwnd;
    return true;
}

HWND CWnd::Detach()
{
    HWND hwnd = m_hWnd;
    if (hwnd) {
        std::lock_guard guard(g_lock);
        auto it = g_permanent.find(hwnd);
        // A wrapper may hold a handle that belongs to another object here, so the entry is removed
        // only if it is this object's.
        if (it != g_permanent.end() && it->second == this)
            g_permanent.erase(it);
    }
    m_hWnd = nullptr;
    return hwnd;
}

bool CWnd::SubclassWindow(HWND hwnd)
{
    if (!Attach(hwnd))
        return false;
    // Attached before the swap, so AfxWndProc finds the object from the first message on. The
    // procedure returned is kept, as DefWindowProc forwards unhandled messages to it.
    m_pfnSuper = reinterpret_cast<WNDPROC>(SetWindowLongW(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    return true;
}

bool CWnd::SubclassDlgItem(UINT id, CWnd* parent)
{
    HWND control = ::GetDlgItem(parent->m_hWnd, static_cast<int>(id));
    return control && SubclassWindow(control);
}

BOOL CWnd::Create(LPCWSTR class_name, LPCWSTR window_name, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateEx(0, class_name, window_name, style, rect, parent, id);
}

BOOL CWnd::CreateEx(DWORD ex_style, LPCWSTR class_name, LPCWSTR window_name, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    if (m_hWnd)
        return FALSE;
    register_library_class();
    // For the library's class, AfxWndProc attaches this object at the first message inside
    // CreateWindowExW, so handlers already see creation messages. The hook is cleared afterwards
    // in case nobody claimed it.
    afx::hook_window_create(this);
    HWND hwnd = CreateWindowExW(ex_style, class_name ? class_name : k_afxWndClass, window_name, style, rect.left, rect.top,
        rect.right - rect.left, rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    afx::unhook_window_create();
    if (hwnd && !m_hWnd)
        SubclassWindow(hwnd); // a class of someone else's: take its messages over now
    return hwnd != nullptr;
}

BOOL CWnd::DestroyWindow()
{
    return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE;
}

void CWnd::ScreenToClient(LPRECT rect) const
{
    POINT a { rect->left, rect->top }, b { rect->right, rect->bottom };
    ::ScreenToClient(m_hWnd, &a);
    ::ScreenToClient(m_hWnd, &b);
    *rect = RECT { a.x, a.y, b.x, b.y };
}

void CWnd::MoveWindow(LPCRECT rect, BOOL repaint)
{
    ::MoveWindow(m_hWnd, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

BOOL CWnd::SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT flags)
{
    // A null window is HWND_TOP to the platform, so without SWP_NOZORDER in the flags the window
    // moves to the top.
    return ::SetWindowPos(m_hWnd, after ? after->m_hWnd : nullptr, x, y, cx, cy, flags);
}

void CWnd::SetDlgItemText(int id, LPCWSTR text) { ::SetWindowTextW(::GetDlgItem(m_hWnd, id), text); }

int CWnd::GetDlgItemText(int id, CString& text) const
{
    CWnd* item = GetDlgItem(id);
    if (!item) {
        text.Empty();
        return 0;
    }
    item->GetWindowText(text);
    return text.GetLength();
}

void CWnd::GetWindowText(CString& text) const
{
    int length = ::GetWindowTextLengthW(m_hWnd);
    // One more unit than the length, for the closing NUL; the buffer is then cut to the number of
    // units really copied.
    std::u16string buffer(static_cast<size_t>(length) + 1, u'\0');
    int got = ::GetWindowTextW(m_hWnd, buffer.data(), length + 1);
    buffer.resize(static_cast<size_t>(got < 0 ? 0 : got));
    text = CString(std::move(buffer));
}

int CWnd::GetWindowTextLength() const { return ::GetWindowTextLengthW(m_hWnd); }

void CWnd::Invalidate(BOOL erase) { ::InvalidateRect(m_hWnd, nullptr, erase); }
void CWnd::InvalidateRect(LPCRECT rect, BOOL erase) { ::InvalidateRect(m_hWnd, rect, erase); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }

HICON CWnd::SetIcon(HICON icon, BOOL big)
{
    return reinterpret_cast<HICON>(SendMessage(WM_SETICON, big ? 1 : 0, reinterpret_cast<LPARAM>(icon)));
}

BOOL CWnd::UpdateData(BOOL save_and_validate)
{
    // The same DoDataExchange serves both directions: TRUE reads the controls into the members,
    // FALSE fills the controls from them. The exchange object carries the direction and the
    // failure flag.
    CDataExchange exchange(this, save_and_validate);
    DoDataExchange(&exchange);
    return exchange.m_bFailed ? FALSE : TRUE;
}

// Repeats the message as it arrived, so changes a handler made to its own copies of the arguments
// have no effect here.
LRESULT CWnd::Default() { return DefWindowProc(t_current.message, t_current.wparam, t_current.lparam); }

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wparam, LPARAM lparam)
{
    // A subclassed window's original procedure gets the message, so a control keeps its built-in
    // behaviour.
    if (m_pfnSuper)
        return CallWindowProcW(m_pfnSuper, m_hWnd, message, wparam, lparam);
    return DefWindowProcW(m_hWnd, message, wparam, lparam);
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

BOOL CWnd::OnCommand(WPARAM wparam, LPARAM lparam)
{
    // The high word is the notification code and the low word the control or menu ID. The
    // handler's result is dropped; OnWndMsg reports 0.
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(WM_COMMAND, HIWORD(wparam), LOWORD(wparam));
    if (!e)
        return FALSE;
    e->pfn(this, wparam, lparam);
    return TRUE;
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lparam, LRESULT* result)
{
    auto* header = reinterpret_cast<NMHDR*>(lparam);
    if (!header)
        return FALSE;
    // The code and ID are taken from the header that lparam points to, not from wparam.
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(WM_NOTIFY, header->code, static_cast<UINT>(header->idFrom));
    if (!e)
        return FALSE;
    *result = e->pfn(this, 0, lparam);
    return TRUE;
}

// FALSE means that no handler was found, and WindowProc then passes the message to DefWindowProc.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result)
{
    if (message == WM_COMMAND) {
        if (!OnCommand(wparam, lparam))
            return FALSE;
        *result = 0;
        return TRUE;
    }
    if (message == WM_NOTIFY)
        return OnNotify(wparam, lparam, result);
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(message, 0, 0);
    if (!e)
        return FALSE;
    *result = e->pfn(this, wparam, lparam);
    return TRUE;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wparam, LPARAM lparam)
{
    LRESULT result = 0;
    if (!OnWndMsg(message, wparam, lparam, &result))
        result = DefWindowProc(message, wparam, lparam);
    return result;
}

LRESULT CWnd::Dispatch(UINT message, WPARAM wparam, LPARAM lparam)
{
    Current saved = t_current;
    t_current = Current { message, wparam, lparam };
    LRESULT result = WindowProc(message, wparam, lparam);
    t_current = saved;
    // WM_NCDESTROY is the last message a window gets, so the object lets go of the handle here and
    // puts back the procedure it replaced. PostNcDestroy comes last because an override may delete
    // the object; after it only the local result is used.
    if (message == WM_NCDESTROY) {
        WNDPROC super = m_pfnSuper;
        HWND hwnd = Detach();
        m_pfnSuper = nullptr;
        if (super && IsWindow(hwnd))
            SetWindowLongW(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(super));
        PostNcDestroy();
    }
    return result;
}

LRESULT AfxWndProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
    if (!wnd && t_creating) {
        wnd = t_creating;
        // Cleared before anything else runs, so a window created by a handler of this first
        // message cannot claim the same object.
        t_creating = nullptr;
        wnd->Attach(hwnd);
    }
    if (!wnd)
        return DefWindowProcW(hwnd, message, wparam, lparam);
    return wnd->Dispatch(message, wparam, lparam);
}
