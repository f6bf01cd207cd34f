/*
 * Carries the drawing objects' calls to GDI and settles who deletes each handle. Pens, brushes,
 * fonts and bitmaps take their handle through Attach and delete it through Detach, so the member
 * is cleared before the handle goes. Handles owned elsewhere, such as the object a selection
 * replaces, are given out as wrappers kept in per-thread maps, and asking for a wrapper first
 * prunes those of dead handles. Paint and client contexts obtain their handle in the constructor
 * and return it with the matching call in the destructor.
 */
#include "platform/mfc/CDC.h"

#include "platform/core/modules.h"
#include "platform/imaging/resources.h"
#include "platform/mfc/CWnd.h"

#include <map>
#include <memory>

namespace {

// Wrappers of handles the library hands out without owning them, of each type.
template<class T>
class TemporaryObject : public T {
public:
    // Runs before ~CGdiObject, whose DeleteObject then finds no handle and leaves the real owner's
    // object alive.
    ~TemporaryObject() override { this->m_hObject = nullptr; }
};

// One map for each T and thread, so the same handle asked for as CPen and as CGdiObject has two
// separate wrappers.
template<class T>
std::map<HGDIOBJ, std::unique_ptr<TemporaryObject<T>>>& temporaries()
{
    thread_local std::map<HGDIOBJ, std::unique_ptr<TemporaryObject<T>>> objects;
    return objects;
}

class TemporaryDC : public CDC {
public:
    ~TemporaryDC() override { m_hDC = nullptr; }
};

thread_local std::map<HDC, std::unique_ptr<TemporaryDC>> t_dcs;

// The wrappers of handles deleted since go before another is made, as the
// window wrappers do: a program that makes and deletes objects all day keeps
// only those of live handles.
template<class Map>
void forget_deleted(Map& wrappers, const void* wanted)
{
    // The wanted handle is spared whatever its state, so a pointer already given out for it stays
    // good. Every call walks the whole map.
    for (auto it = wrappers.begin(); it != wrappers.end();) {
        if (it->first != wanted && GetObjectType(static_cast<HGDIOBJ>(it->first)) == 0)
            it = wrappers.erase(it);
        else
            ++it;
    }
}

}

bool CGdiObject::Attach(HGDIOBJ object)
{
    // On false the handle is not taken over and still belongs to the caller.
    if (m_hObject || !object)
        return false;
    m_hObject = object;
    return true;
}

HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ object = m_hObject;
    m_hObject = nullptr;
    return object;
}

bool CGdiObject::DeleteObject()
{
    if (!m_hObject)
        return false;
    // Detach comes first, so the object is empty afterwards even when the GDI call fails.
    bool ok = ::DeleteObject(Detach()) != FALSE;
    return ok;
}

// A GDI call that fails gives null, which Attach refuses, so the result is false.
bool CPen::CreatePen(int style, int width, COLORREF colour) { return Attach(::CreatePen(style, width, colour)); }
bool CBrush::CreateSolidBrush(COLORREF colour) { return Attach(::CreateSolidBrush(colour)); }
bool CFont::CreateFontIndirect(const LOGFONTW* font) { return Attach(::CreateFontIndirectW(font)); }

bool CBitmap::LoadBitmap(UINT id)
{
    return Attach(::LoadBitmapW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id)));
}

bool CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height)
{
    return Attach(::CreateCompatibleBitmap(dc ? dc->m_hDC : nullptr, width, height));
}

bool CBitmap::GetBitmap(BITMAP* info) const
{
    return m_hObject && ::GetObjectW(m_hObject, sizeof(BITMAP), info) != 0;
}

CSize CBitmap::GetSize() const
{
    BITMAP b {};
    return GetBitmap(&b) ? CSize(b.bmWidth, b.bmHeight) : CSize();
}

CDC::~CDC()
{
    // Contexts that were attached or wrapped are not owned and are left alone here.
    if (m_bOwned)
        DeleteDC();
}

CDC* CDC::FromHandle(HDC dc)
{
    if (!dc)
        return nullptr;
    forget_deleted(t_dcs, dc);
    auto& slot = t_dcs[dc];
    if (!slot) {
        slot = std::make_unique<TemporaryDC>();
        slot->m_hDC = dc;
    }
    return slot.get();
}

bool CDC::Attach(HDC dc)
{
    if (m_hDC || !dc)
        return false;
    m_hDC = dc;
    return true;
}

HDC CDC::Detach()
{
    HDC dc = m_hDC;
    m_hDC = nullptr;
    // The caller is now responsible for the context, and this object may take another.
    m_bOwned = false;
    return dc;
}

bool CDC::CreateCompatibleDC(CDC* dc)
{
    if (m_hDC)
        return false;
    m_hDC = ::CreateCompatibleDC(dc ? dc->m_hDC : nullptr);
    m_bOwned = m_hDC != nullptr;
    return m_bOwned;
}

bool CDC::DeleteDC()
{
    // Refuses a context that CreateCompatibleDC did not make, so a window's context cannot be
    // deleted through here.
    if (!m_hDC || !m_bOwned)
        return false;
    bool ok = ::DeleteDC(Detach()) != FALSE;
    return ok;
}

template<class T>
T* CDC::Temporary(HGDIOBJ handle)
{
    if (!handle)
        return nullptr;
    forget_deleted(temporaries<T>(), handle);
    auto& slot = temporaries<T>()[handle];
    if (!slot) {
        slot = std::make_unique<TemporaryObject<T>>();
        slot->m_hObject = handle;
    }
    return slot.get();
}

// The template's body is in this file while the inline SelectObject overloads in the header use it
// elsewhere. A new wrapped type needs its own line here, or those callers will not link.
template CGdiObject* CDC::Temporary<CGdiObject>(HGDIOBJ);
template CPen* CDC::Temporary<CPen>(HGDIOBJ);
template CBrush* CDC::Temporary<CBrush>(HGDIOBJ);
template CFont* CDC::Temporary<CFont>(HGDIOBJ);
template CBitmap* CDC::Temporary<CBitmap>(HGDIOBJ);

CPoint CDC::SetViewportOrg(int x, int y)
{
    POINT old {};
    ::SetViewportOrgEx(m_hDC, x, y, &old);
    return CPoint(old);
}

CPoint CDC::MoveTo(int x, int y)
{
    POINT old {};
    ::MoveToEx(m_hDC, x, y, &old);
    return CPoint(old);
}

void CDC::FillSolidRect(LPCRECT rect, COLORREF colour)
{
    // Opaque text output with no characters fills the rectangle with the background colour and
    // needs no brush. The old colour is put back for later text.
    COLORREF old = ::SetBkColor(m_hDC, colour);
    ::ExtTextOutW(m_hDC, 0, 0, ETO_OPAQUE, rect, nullptr, 0, nullptr);
    ::SetBkColor(m_hDC, old);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF colour)
{
    // Size to corners: (10, 20, 30, 40) becomes right 40, bottom 60.
    RECT r { x, y, x + cx, y + cy };
    FillSolidRect(&r, colour);
}

CSize CDC::GetTextExtent(const CString& text) const
{
    SIZE s {};
    ::GetTextExtentPoint32W(m_hDC, text, text.GetLength(), &s);
    return CSize(s);
}

CPaintDC::CPaintDC(CWnd* wnd)
    : m_hWnd(wnd->m_hWnd)
{
    // BeginPaint fills m_ps, which EndPaint needs back unchanged in the destructor.
    m_hDC = ::BeginPaint(m_hWnd, &m_ps);
}

CPaintDC::~CPaintDC()
{
    ::EndPaint(m_hWnd, &m_ps);
    m_hDC = nullptr;
}

CClientDC::CClientDC(CWnd* wnd)
    : m_hWnd(wnd->m_hWnd)
{
    m_hDC = ::GetDC(m_hWnd);
}

CClientDC::~CClientDC()
{
    ::ReleaseDC(m_hWnd, m_hDC);
    // The handle has been given back, so the base destructor must not see it.
    m_hDC = nullptr;
}
