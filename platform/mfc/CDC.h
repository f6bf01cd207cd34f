// The class library's drawing objects: a device context with the calls the
// weather viewer draws with, the paint and client contexts of a window, and
// the pen, brush, font and bitmap that own their handles.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/mfc/CRect.h"
#include "platform/mfc/CString.h"
#include "platform/user/paint.h"

class CWnd;

// Holds one GDI handle and deletes it at the end of its life. Copying is forbidden because two
// objects would then delete the same handle.
class CGdiObject {
public:
    CGdiObject() = default;
    virtual ~CGdiObject() { DeleteObject(); }
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    bool Attach(HGDIOBJ object);
    // Hands the handle to the caller, who must delete it from then on.
    HGDIOBJ Detach();
    bool DeleteObject();
    HGDIOBJ GetSafeHandle() const { return m_hObject; }

    // Public, and written directly by the temporary wrappers, which set and clear it without
    // Attach or Detach.
    HGDIOBJ m_hObject { nullptr };
};

class CPen : public CGdiObject {
public:
    CPen() = default;
    // The result of the creation is dropped here; after a failure GetSafeHandle gives null.
    CPen(int style, int width, COLORREF colour) { CreatePen(style, width, colour); }
    bool CreatePen(int style, int width, COLORREF colour);
    // Lends the handle to GDI calls; the pen still owns it and must outlive its use.
    operator HPEN() const { return static_cast<HPEN>(m_hObject); }
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF colour) { CreateSolidBrush(colour); }
    bool CreateSolidBrush(COLORREF colour);
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
};

class CFont : public CGdiObject {
public:
    bool CreateFontIndirect(const LOGFONTW* font);
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }
};

class CBitmap : public CGdiObject {
public:
    // From the program's bitmap resources.
    bool LoadBitmap(UINT id);
    // Written as "class CDC" because CDC is defined only further down.
    bool CreateCompatibleBitmap(class CDC* dc, int width, int height);
    // False for no bitmap.
    bool GetBitmap(BITMAP* info) const;
    // Gives a default CSize when there is no bitmap to ask.
    CSize GetSize() const;
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
};

// Wraps a device context and passes its calls on to GDI. It deletes the handle only if it made it
// with CreateCompatibleDC; in the other cases whoever supplied the handle keeps that duty.
class CDC {
public:
    CDC() = default;
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // The wrapper belongs to this thread's map: don't delete it or keep it past the life of the
    // handle, since a later call drops wrappers of dead handles.
    static CDC* FromHandle(HDC dc);
    bool Attach(HDC dc);
    HDC Detach();
    bool CreateCompatibleDC(CDC* dc);
    bool DeleteDC();
    operator HDC() const { return m_hDC; }
    HDC GetSafeHdc() const { return m_hDC; }

    // Each gives the object that was selected before: a wrapper of this thread
    // that does not own the handle.
    CGdiObject* SelectObject(CGdiObject* object) { return Temporary<CGdiObject>(Select(object)); }
    // Works on plain handles, so the previous object comes back without a wrapper.
    HGDIOBJ SelectObject(HGDIOBJ object) { return ::SelectObject(m_hDC, object); }
    // Keep the result and select it again before the new pen is destroyed, so that the context
    // does not hold a deleted pen.
    CPen* SelectObject(CPen* pen) { return Temporary<CPen>(Select(pen)); }
    CBrush* SelectObject(CBrush* brush) { return Temporary<CBrush>(Select(brush)); }
    CFont* SelectObject(CFont* font) { return Temporary<CFont>(Select(font)); }
    CBitmap* SelectObject(CBitmap* bitmap) { return Temporary<CBitmap>(Select(bitmap)); }

    COLORREF SetTextColor(COLORREF c) { return ::SetTextColor(m_hDC, c); }
    COLORREF SetBkColor(COLORREF c) { return ::SetBkColor(m_hDC, c); }
    int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
    CPoint SetViewportOrg(int x, int y);
    CPoint MoveTo(int x, int y);
    BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
    void FillSolidRect(LPCRECT rect, COLORREF colour);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF colour);
    // The brush is dereferenced for its handle, so it must not be null.
    void FillRect(LPCRECT rect, CBrush* brush) { ::FillRect(m_hDC, rect, *brush); }
    BOOL Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_hDC, l, t, r, b); }
    int DrawText(const CString& text, LPRECT rect, UINT format) { return ::DrawTextW(m_hDC, text, text.GetLength(), rect, format); }
    BOOL TextOut(int x, int y, const CString& text) { return ::TextOutW(m_hDC, x, y, text, text.GetLength()); }
    CSize GetTextExtent(const CString& text) const;
    BOOL BitBlt(int x, int y, int width, int height, CDC* src, int sx, int sy, DWORD rop)
    {
        // A null source is passed on as a null context, for raster operations that read no source,
        // such as PATBLT.
        return ::BitBlt(m_hDC, x, y, width, height, src ? src->m_hDC : nullptr, sx, sy, rop);
    }
    BOOL TransparentBlt(int x, int y, int width, int height, CDC* src, int sx, int sy, int swidth, int sheight, UINT transparent)
    {
        // Unlike BitBlt, this needs a source context: src must not be null.
        return ::TransparentBlt(m_hDC, x, y, width, height, src->m_hDC, sx, sy, swidth, sheight, transparent);
    }
    COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }

    HDC m_hDC { nullptr };

protected:
    // Stays false for attached, wrapped and window contexts, which keeps ~CDC from deleting them.
    bool m_bOwned { false }; // made by CreateCompatibleDC

private:
    // Gives the raw previous handle; Temporary then wraps it in the type asked for, or turns null
    // into a null pointer.
    HGDIOBJ Select(CGdiObject* object) { return ::SelectObject(m_hDC, object ? object->m_hObject : nullptr); }
    template<class T>
    static T* Temporary(HGDIOBJ handle);
};

// Lives for the length of one paint handler: the constructor begins the painting and the
// destructor ends it. The window must not be null.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC() override;

    // Public so that a handler can read the area to repaint from rcPaint.
    PAINTSTRUCT m_ps {};

private:
    // Holds the handle, not the CWnd, so the destructor does not depend on that object still being
    // there.
    HWND m_hWnd;
};

// Borrows a window's client context for a scope, for drawing outside a paint handler.
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* wnd);
    ~CClientDC() override;

private:
    // ReleaseDC needs the same window that GetDC was given.
    HWND m_hWnd;
};
