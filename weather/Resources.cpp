#include "weather/Resources.h"

#include "platform/commctrl/progress.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/mfc/CWnd.h"
#include "platform/mfc/DialogResource.h"
#include "platform/shell/menubar.h"
#include "platform/user/MessageBox.h"
#include "platform/user/edit.h"
#include "platform/user/strings.h"
#include "weather/DlgDownload.h"

#include <mutex>

namespace {

// Styles of the standard controls, by their values on the device.
constexpr DWORD k_child = WS_CHILD | WS_VISIBLE;
constexpr DWORD k_staticLeft = 0x0000;
constexpr DWORD k_staticBitmap = 0x000E;
constexpr DWORD k_buttonPush = 0x0000;
constexpr DWORD k_buttonOwnerDraw = 0x000B;
constexpr DWORD k_dialogCentre = 0x0800;
constexpr DWORD k_dialogModalFrame = 0x0080;

DialogResource DownloadDialog()
{
    DialogResource d;
    d.cx = 143;
    d.cy = 94;
    d.style = WS_POPUP | WS_CAPTION | k_dialogCentre | k_dialogModalFrame;
    d.caption = u"Download";
    d.items = {
        { u"edit", u"", 1005, 6, 6, 132, 25, WS_CHILD | ES_MULTILINE | ES_READONLY },
        { u"static", u"", 1008, 6, 35, 132, 8, k_child | k_staticLeft },
        { PROGRESS_CLASSW, u"", 1039, 6, 48, 132, 14, k_child },
        { u"static", u"", 1009, 6, 64, 132, 8, k_child | k_staticLeft },
        { u"button", u"Cancel", 1059, 45, 74, 50, 14, k_child | WS_TABSTOP | k_buttonPush },
    };
    return d;
}

DialogResource HelpDialog()
{
    DialogResource d;
    d.cx = 134;
    d.cy = 148;
    d.style = WS_POPUP | k_dialogModalFrame;
    d.items = {
        { u"static", u"", 1009, 6, 12, 120, 132, k_child | k_staticLeft },
        { u"static", u"Help", 1005, 0, 2, 132, 8, k_child | k_staticLeft },
    };
    return d;
}

DialogResource AboutDialog()
{
    DialogResource d;
    d.cx = 164;
    d.cy = 163;
    d.style = WS_POPUP | WS_CAPTION | k_dialogModalFrame;
    d.caption = u"About Nubaro";
    d.items = {
        { u"static", u"This is Nubaro 1.00", 1005, 5, 6, 153, 8, k_child | k_staticLeft },
        { u"static", u"#162", 1052, 90, 138, 70, 32, k_child | k_staticBitmap },
        { u"edit", u"", 1051, 5, 17, 154, 116, k_child | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL },
        { u"button", u"", 1053, 120, 138, 36, 24, k_child | k_buttonOwnerDraw },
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
        afx::register_dialog_resource(nullptr, IDD_DOWNLOAD, DownloadDialog());
        afx::register_dialog_resource(nullptr, 135, HelpDialog());
        afx::register_dialog_resource(nullptr, 138, AboutDialog());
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
        afx::register_bitmap_resource(nullptr, IDB_ABOUT_LOGO, [] { return DrawPicture(56, 44, u"Skyvane"); });
        afx::register_bitmap_resource(nullptr, IDB_ABOUT_PICTURE, [] { return DrawPicture(70, 32, u"Nubaro"); });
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
