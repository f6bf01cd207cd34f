#include "weather/Resources.h"

#include "platform/commctrl/progress.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/imaging/resources.h"
#include "platform/mfc/CWnd.h"
#include "platform/shell/menubar.h"
#include "platform/user/MessageBox.h"
#include "platform/user/edit.h"
#include "platform/user/controls/dialogs.h"
#include "platform/user/strings.h"
#include "weather/Bitmaps.h"
#include "weather/DlgDownload.h"

#include <mutex>

namespace {

constexpr DWORD k_child = WS_CHILD | WS_VISIBLE;

platform::DialogItem Item(const char16_t* klass, const char16_t* text, WORD id, short x, short y, short cx, short cy, DWORD style)
{
    platform::DialogItem item;
    item.class_name = klass;
    item.text = text;
    item.id = id;
    item.style = style;
    item.x = x;
    item.y = y;
    item.cx = cx;
    item.cy = cy;
    return item;
}

platform::DialogTemplate Dialog(short cx, short cy, DWORD style, const char16_t* title)
{
    platform::DialogTemplate d;
    d.style = style;
    d.cx = cx;
    d.cy = cy;
    d.title = title;
    return d;
}

platform::DialogTemplate DownloadDialog()
{
    auto d = Dialog(143, 94, WS_POPUP | WS_CAPTION | DS_CENTER | DS_MODALFRAME, u"Download");
    d.items = {
        Item(u"edit", u"", 1005, 6, 6, 132, 25, WS_CHILD | ES_MULTILINE | ES_READONLY),
        Item(u"static", u"", 1008, 6, 35, 132, 8, k_child | SS_LEFT),
        Item(PROGRESS_CLASSW, u"", 1039, 6, 48, 132, 14, k_child),
        Item(u"static", u"", 1009, 6, 64, 132, 8, k_child | SS_LEFT),
        Item(u"button", u"Cancel", 1059, 45, 74, 50, 14, k_child | WS_TABSTOP | BS_PUSHBUTTON),
    };
    return d;
}

platform::DialogTemplate HelpDialog()
{
    auto d = Dialog(134, 148, WS_POPUP | DS_MODALFRAME, u"");
    d.items = {
        Item(u"static", u"", 1009, 6, 12, 120, 132, k_child | SS_LEFT),
        Item(u"static", u"Help", 1005, 0, 2, 132, 8, k_child | SS_LEFT),
    };
    return d;
}

platform::DialogTemplate AboutDialog()
{
    auto d = Dialog(164, 163, WS_POPUP | WS_CAPTION | DS_MODALFRAME, u"About Nubaro");
    d.items = {
        Item(u"static", u"This is Nubaro 1.00", 1005, 5, 6, 153, 8, k_child | SS_LEFT),
        Item(u"static", u"#162", 1052, 90, 138, 70, 32, k_child | SS_BITMAP),
        Item(u"edit", u"", 1051, 5, 17, 154, 116, k_child | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL),
        Item(u"button", u"", 1053, 120, 138, 36, 24, k_child | BS_OWNERDRAW),
    };
    return d;
}

// A picture of the program's own: a sun behind a cloud on the sky's blue, with a caption.
HBITMAP DrawPicture(int width, int height, const char16_t* caption)
{
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap)
        return nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all { 0, 0, width, height };
    HBRUSH sky = CreateSolidBrush(RGB(90, 150, 220));
    FillRect(dc, &all, sky);
    DeleteObject(sky);
    HBRUSH sun = CreateSolidBrush(RGB(250, 200, 40));
    HGDIOBJ old_brush = SelectObject(dc, sun);
    HGDIOBJ old_pen = SelectObject(dc, GetStockObject(NULL_PEN));
    Ellipse(dc, width / 2, 2, width / 2 + height / 2, 2 + height / 2);
    HBRUSH cloud = CreateSolidBrush(RGB(245, 245, 245));
    SelectObject(dc, cloud);
    Ellipse(dc, width / 4, height / 4, width / 2 + width / 8, height / 2 + height / 8);
    Ellipse(dc, width / 3, height / 6, width * 3 / 4, height / 2 + height / 10);
    SelectObject(dc, old_brush);
    SelectObject(dc, old_pen);
    DeleteObject(sun);
    DeleteObject(cloud);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    RECT text { 0, height - 14, width, height };
    DrawTextW(dc, caption, -1, &text, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
    SelectObject(dc, old);
    DeleteDC(dc);
    return bitmap;
}

}

void RegisterResources()
{
    static std::once_flag once;
    std::call_once(once, [] {
        platform::register_dialog_resource(nullptr, IDD_DOWNLOAD, DownloadDialog());
        platform::register_dialog_resource(nullptr, 135, HelpDialog());
        platform::register_dialog_resource(nullptr, 138, AboutDialog());
        platform::register_menu_bar_resource(nullptr, IDR_MENUBAR_OK,
            { platform::MenuBarButton { I_IMAGENONE, IDOK, TBSTATE_ENABLED, TBSTYLE_BUTTON | TBSTYLE_AUTOSIZE, u"Ok" } });
        platform::register_menu_bar_resource(nullptr, IDR_MENUBAR_ABOUT,
            { platform::MenuBarButton { I_IMAGENONE, IDOK, TBSTATE_ENABLED, TBSTYLE_BUTTON | TBSTYLE_AUTOSIZE, u"Ok" },
                platform::MenuBarButton { I_IMAGENONE, IDCANCEL, TBSTATE_ENABLED, TBSTYLE_BUTTON | TBSTYLE_AUTOSIZE, u"Skyvane" } });
        platform::register_string_resource(nullptr, IDS_HELP_NEW_STATION,
            u"You can enter :\n\n- a Skyvane StationID (such as USNY0996 for New York, NY), or\n- a location name.\n\nIn the latter "
            u"case, an on-line search on Skyvane is required to obtain the StationID.");
        platform::register_string_resource(nullptr, IDS_HELP_STATIONS,
            u"Which stations would you like to get weather forecasts from ?\n\n- To add station to the list, tap on 'Add\".\n- To "
            u"remove a station, select it, then tap on 'Delete'.\n- To get details on a station, select it then tap on "
            u"'Details'.\n- When set, tap on 'Done'.\n\nThe list must hold at least one station.");
        platform::register_bitmap_resource(nullptr, IDB_ABOUT_LOGO, [] { return DrawPicture(56, 44, u"Skyvane"); });
        platform::register_bitmap_resource(nullptr, IDB_ABOUT_PICTURE, [] { return DrawPicture(70, 32, u"Nubaro"); });
        RegisterBitmaps();
    });
}

HWND CreateMenuBar(CWnd* dialog, UINT id)
{
    SHMENUBARINFO info {};
    info.cbSize = sizeof info;
    info.hwndParent = dialog->m_hWnd;
    info.nToolBarId = id;
    info.hInstRes = nullptr;
    if (!SHCreateMenuBar(&info))
        return nullptr;
    return info.hwndMB;
}
