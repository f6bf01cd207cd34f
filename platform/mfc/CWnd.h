// The class library's window: a C++ object attached to a window handle, whose
// messages go through the object's message maps. Windows made by Create run
// the library's window procedure; other windows (controls of a dialog) are
// attached without taking over their procedure, so the object is a handle
// with helpers.
#pragma once

#include "platform/mfc/CRect.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/MessageMap.h"
#include "platform/user/controls/buttons.h"
#include "platform/user/windows.h"

class CDataExchange;
class CDC;
class CScrollBar;

class CCmdTarget {
public:
    CCmdTarget() = default;
    virtual ~CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;

    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;

    // The first entry of the maps, this class's first, that takes the message.
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT message, UINT code, UINT id) const;
};

class CWnd : public CCmdTarget {
public:
    CWnd() = default;
    ~CWnd() override;

    operator HWND() const { return m_hWnd; }
    HWND GetSafeHwnd() const { return m_hWnd; }

    // The object attached to the handle; for a handle without one, a wrapper
    // kept for this thread while the window lives. Null for null.
    static CWnd* FromHandle(HWND hwnd);
    static CWnd* FromHandlePermanent(HWND hwnd);
    bool Attach(HWND hwnd);
    HWND Detach();
    // Takes over the window's procedure, so its messages reach this object's maps.
    bool SubclassWindow(HWND hwnd);
    bool SubclassDlgItem(UINT id, CWnd* parent);

    // A class name of null uses the library's own class.
    virtual BOOL Create(LPCWSTR class_name, LPCWSTR window_name, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    BOOL CreateEx(DWORD ex_style, LPCWSTR class_name, LPCWSTR window_name, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    virtual BOOL DestroyWindow();

    void GetClientRect(LPRECT rect) const { ::GetClientRect(m_hWnd, rect); }
    void GetWindowRect(LPRECT rect) const { ::GetWindowRect(m_hWnd, rect); }
    void ScreenToClient(LPRECT rect) const;
    void ScreenToClient(LPPOINT point) const { ::ScreenToClient(m_hWnd, point); }
    void ClientToScreen(LPPOINT point) const { ::ClientToScreen(m_hWnd, point); }
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE) { ::MoveWindow(m_hWnd, x, y, width, height, repaint); }
    void MoveWindow(LPCRECT rect, BOOL repaint = TRUE);
    BOOL SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT flags);

    CWnd* GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
    int GetDlgCtrlID() const { return static_cast<int>(GetWindowLongW(m_hWnd, GWL_ID)); }
    void SetDlgItemText(int id, LPCWSTR text);
    int GetDlgItemText(int id, CString& text) const;
    void SetWindowText(LPCWSTR text) { ::SetWindowTextW(m_hWnd, text); }
    void GetWindowText(CString& text) const;
    int GetWindowTextLength() const;
    CWnd* GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
    DWORD GetStyle() const { return static_cast<DWORD>(GetWindowLongW(m_hWnd, GWL_STYLE)); }

    void Invalidate(BOOL erase = TRUE);
    void InvalidateRect(LPCRECT rect, BOOL erase = TRUE);
    void UpdateWindow();
    CWnd* SetFocus();
    static CWnd* GetFocus();
    BOOL EnableWindow(BOOL enable = TRUE) { return ::EnableWindow(m_hWnd, enable); }
    BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
    BOOL ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
    BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
    CWnd* SetCapture();
    LRESULT SendMessage(UINT message, WPARAM wparam = 0, LPARAM lparam = 0) const { return ::SendMessageW(m_hWnd, message, wparam, lparam); }
    BOOL PostMessage(UINT message, WPARAM wparam = 0, LPARAM lparam = 0) const { return ::PostMessageW(m_hWnd, message, wparam, lparam); }
    HICON SetIcon(HICON icon, BOOL big);

    // Data exchange between the members and the controls: true when it went through.
    BOOL UpdateData(BOOL save_and_validate = TRUE);

    // What the library's window procedure calls for every message.
    virtual LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result);
    virtual BOOL OnCommand(WPARAM wparam, LPARAM lparam);
    virtual BOOL OnNotify(WPARAM wparam, LPARAM lparam, LRESULT* result);
    // Before the message loop dispatches a message meant for this window or its children.
    virtual BOOL PreTranslateMessage(MSG* msg);
    virtual void DoDataExchange(CDataExchange* exchange) { }
    // The handling the message would have had without this object.
    LRESULT Default();
    virtual LRESULT DefWindowProc(UINT message, WPARAM wparam, LPARAM lparam);
    // After the last message (WM_NCDESTROY); the handle is detached already.
    virtual void PostNcDestroy() { }

    // The handlers ON_WM_... entries name; by default each does what Default does.
    void OnPaint() { Default(); }
    void OnSize(UINT type, int cx, int cy) { Default(); }
    void OnLButtonDown(UINT flags, CPoint point) { Default(); }
    void OnLButtonUp(UINT flags, CPoint point) { Default(); }
    void OnMouseMove(UINT flags, CPoint point) { Default(); }
    void OnKeyDown(UINT key, UINT repeat, UINT flags) { Default(); }
    void OnHScroll(UINT code, UINT position, CScrollBar* bar) { Default(); }
    void OnVScroll(UINT code, UINT position, CScrollBar* bar) { Default(); }
    void OnTimer(UINT_PTR id) { Default(); }
    void OnDestroy() { Default(); }
    int OnCreate(LPCREATESTRUCTW create) { return static_cast<int>(Default()); }
    BOOL OnEraseBkgnd(CDC* dc) { return static_cast<BOOL>(Default()); }
    void OnDrawItem(int id, LPDRAWITEMSTRUCT item) { Default(); }

    HWND m_hWnd { nullptr };

    static const AFX_MSGMAP* GetThisMessageMap();
    const AFX_MSGMAP* GetMessageMap() const override;

protected:
    WNDPROC m_pfnSuper { nullptr };

private:
    friend LRESULT AfxWndProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
    friend class CDialog;
    LRESULT Dispatch(UINT message, WPARAM wparam, LPARAM lparam);
};

// The library's window procedure, for windows of its class and subclassed ones.
LRESULT AfxWndProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
// The class the library registers for Create without a class name.
inline constexpr const char16_t* k_afxWndClass = u"AfxWnd";

namespace afx {

// Makes the next window created on this thread belong to the object (CWnd::Create, CDialog).
void hook_window_create(CWnd* wnd);
void unhook_window_create();

struct DecodeVoid {
    template<class C, class F>
    static LRESULT call(C* c, F f, WPARAM, LPARAM) { (c->*f)(); return 0; }
};
struct DecodeSize {
    template<class C, class F>
    static LRESULT call(C* c, F f, WPARAM w, LPARAM l)
    {
        (c->*f)(static_cast<UINT>(w), static_cast<short>(LOWORD(l)), static_cast<short>(HIWORD(l)));
        return 0;
    }
};
struct DecodeMouse {
    template<class C, class F>
    static LRESULT call(C* c, F f, WPARAM w, LPARAM l)
    {
        (c->*f)(static_cast<UINT>(w), CPoint(static_cast<short>(LOWORD(l)), static_cast<short>(HIWORD(l))));
        return 0;
    }
};
struct DecodeKey {
    template<class C, class F>
    static LRESULT call(C* c, F f, WPARAM w, LPARAM l)
    {
        (c->*f)(static_cast<UINT>(w), LOWORD(l), HIWORD(l));
        return 0;
    }
};
struct DecodeScroll {
    template<class C, class F>
    static LRESULT call(C* c, F f, WPARAM w, LPARAM l)
    {
        (c->*f)(LOWORD(w), static_cast<UINT>(static_cast<short>(HIWORD(w))),
            reinterpret_cast<CScrollBar*>(CWnd::FromHandle(reinterpret_cast<HWND>(l))));
        return 0;
    }
};
struct DecodeTimer {
    template<class C, class F>
    static LRESULT call(C* c, F f, WPARAM w, LPARAM) { (c->*f)(static_cast<UINT_PTR>(w)); return 0; }
};
struct DecodeCreate {
    template<class C, class F>
    static LRESULT call(C* c, F f, WPARAM, LPARAM l) { return (c->*f)(reinterpret_cast<LPCREATESTRUCTW>(l)); }
};
struct DecodeDrawItem {
    template<class C, class F>
    static LRESULT call(C* c, F f, WPARAM w, LPARAM l)
    {
        (c->*f)(static_cast<int>(w), reinterpret_cast<LPDRAWITEMSTRUCT>(l));
        return TRUE;
    }
};
struct DecodeNotify {
    template<class C, class F>
    static LRESULT call(C* c, F f, WPARAM, LPARAM l)
    {
        LRESULT result = 0;
        (c->*f)(reinterpret_cast<NMHDR*>(l), &result);
        return result;
    }
};

}

#define AFX_DECODED(message, member, decoder) afx::command((message), 0, 0, 0, &afx::call_decoded<member, decoder>),
#define ON_WM_PAINT() AFX_DECODED(WM_PAINT, &ThisClass::OnPaint, afx::DecodeVoid)
#define ON_WM_SIZE() AFX_DECODED(WM_SIZE, &ThisClass::OnSize, afx::DecodeSize)
#define ON_WM_LBUTTONDOWN() AFX_DECODED(WM_LBUTTONDOWN, &ThisClass::OnLButtonDown, afx::DecodeMouse)
#define ON_WM_LBUTTONUP() AFX_DECODED(WM_LBUTTONUP, &ThisClass::OnLButtonUp, afx::DecodeMouse)
#define ON_WM_MOUSEMOVE() AFX_DECODED(WM_MOUSEMOVE, &ThisClass::OnMouseMove, afx::DecodeMouse)
#define ON_WM_KEYDOWN() AFX_DECODED(WM_KEYDOWN, &ThisClass::OnKeyDown, afx::DecodeKey)
#define ON_WM_HSCROLL() AFX_DECODED(WM_HSCROLL, &ThisClass::OnHScroll, afx::DecodeScroll)
#define ON_WM_VSCROLL() AFX_DECODED(WM_VSCROLL, &ThisClass::OnVScroll, afx::DecodeScroll)
#define ON_WM_TIMER() AFX_DECODED(WM_TIMER, &ThisClass::OnTimer, afx::DecodeTimer)
#define ON_WM_DESTROY() AFX_DECODED(WM_DESTROY, &ThisClass::OnDestroy, afx::DecodeVoid)
#define ON_WM_CREATE() AFX_DECODED(WM_CREATE, &ThisClass::OnCreate, afx::DecodeCreate)
#define ON_WM_DRAWITEM() AFX_DECODED(WM_DRAWITEM, &ThisClass::OnDrawItem, afx::DecodeDrawItem)
// void memberFxn(NMHDR*, LRESULT*)
#define ON_NOTIFY(code, id, memberFxn) afx::command(WM_NOTIFY, (code), (id), (id), &afx::call_decoded<memberFxn, afx::DecodeNotify>),
