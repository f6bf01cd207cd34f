/*
 * Builds the program's dialogs, menus, menu bars, texts and two drawn pictures in code and
 * registers them with the platform under their ids, so that later loads by id can find them. Each
 * dialog has a function that returns its template by value; RegisterResources passes these on,
 * once per process, partly through RegisterOwnResources, and finishes with RegisterBitmaps. It has
 * to run before the first dialog, menu bar or string is asked for. The functions after it serve
 * open dialogs: they attach a menu bar, fit a dialog to the screen and fetch a text.
 */
#include "weather/Resources.h"

#include "platform/commctrl/progress.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/imaging/resources.h"
#include "platform/mfc/CWnd.h"
#include "platform/shell/menubar.h"
#include "platform/shell/taskbar.h"
#include "platform/commctrl/treeview.h"
#include "platform/user/menus.h"
#include "platform/user/scroll.h"
#include "platform/user/MessageBox.h"
#include "platform/user/controls/edit.h"
#include "platform/user/controls/dialogs.h"
#include "platform/user/strings.h"
#include "weather/Bitmaps.h"
#include "weather/DlgDownload.h"

#include <mutex>

namespace {

constexpr DWORD k_child = WS_CHILD | WS_VISIBLE;

// Fields are set by name, so the arguments need not follow the order of the platform's structure,
// and a field not named here keeps its default.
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
    // The message box lacks WS_VISIBLE and so starts hidden until code shows it. The button has an
    // id of its own instead of IDCANCEL, so its click does not arrive as the dialog's cancel
    // command.
    d.items = {
        Item(u"edit", u"", IDC_MESSAGE, 6, 6, 132, 25, WS_CHILD | ES_MULTILINE | ES_READONLY),
        Item(u"static", u"", IDC_STATUS, 6, 35, 132, 8, k_child | SS_LEFT),
        Item(PROGRESS_CLASSW, u"", IDC_PROGRESS, 6, 48, 132, 14, k_child),
        Item(u"static", u"", IDC_INTERNET_STATUS, 6, 64, 132, 8, k_child | SS_LEFT),
        Item(u"button", u"Cancel", IDC_DOWNLOAD_CANCEL, 45, 74, 50, 14, k_child | WS_TABSTOP | BS_PUSHBUTTON),
    };
    return d;
}

platform::DialogTemplate HelpDialog()
{
    auto d = Dialog(134, 148, WS_POPUP | DS_MODALFRAME, u"");
    d.items = {
        Item(u"static", u"", IDC_HELP_TEXT, 6, 12, 120, 132, k_child | SS_LEFT),
        Item(u"static", u"Help", IDC_TITLE, 0, 2, 132, 8, k_child | SS_LEFT),
    };
    return d;
}

platform::DialogTemplate AboutDialog()
{
    auto d = Dialog(164, 163, WS_POPUP | WS_CAPTION | DS_MODALFRAME, u"About Nubaro");
    // A static control with SS_BITMAP takes its text as the name of a picture, and # before digits
    // means a numeric resource id, so the number has to match a registered bitmap. The logo is an
    // owner-drawn button, whose face the dialog must paint.
    d.items = {
        Item(u"static", u"This is Nubaro 1.00", IDC_TITLE, 5, 6, 153, 8, k_child | SS_LEFT),
        Item(u"static", u"#162", IDC_ABOUT_PICTURE, 90, 138, 70, 32, k_child | SS_BITMAP),
        Item(u"edit", u"", IDC_ABOUT_TERMS, 5, 17, 154, 116, k_child | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL),
        Item(u"button", u"", IDC_ABOUT_LOGO, 120, 138, 36, 24, k_child | BS_OWNERDRAW),
    };
    return d;
}

// The customary id for controls that code does not look up. Several labels in one dialog share it,
// so GetDlgItem cannot tell them apart; a label whose text changes needs another id.
constexpr WORD IDC_STATIC = 0xFFFF;
constexpr DWORD k_button = k_child | WS_TABSTOP | BS_PUSHBUTTON;
// Looks like a push button but acts as a radio button: checking one releases the others in its
// group. A group runs from an item with WS_GROUP up to the next item that has it, in the order of
// the list.
constexpr DWORD k_pushRadio = k_child | WS_TABSTOP | BS_AUTORADIOBUTTON | BS_PUSHLIKE;
constexpr DWORD k_check = k_child | WS_TABSTOP | BS_AUTOCHECKBOX;
constexpr DWORD k_label = k_child | SS_LEFT;
// The station dialogs and the settings dialogs cover the screen and lay themselves out.
constexpr DWORD k_fullScreen = WS_POPUP | WS_VISIBLE;

platform::DialogTemplate PreferencesDialog()
{
    auto d = Dialog(113, 130, k_fullScreen, u"Preferences");
    // The five wind units form one radio group and the two temperature units another, each closed
    // by the WS_GROUP of the check box after it. A new item must keep these borders, or choosing a
    // temperature unit could release the wind unit.
    d.items = {
        Item(u"static", u"Preferences", IDC_TITLE, 4, 3, 105, 8, k_label),
        Item(u"static", u"Wind speed", IDC_STATIC, 4, 16, 105, 8, k_label),
        Item(u"static", u"Unit : ", IDC_STATIC, 4, 29, 24, 8, k_label),
        Item(u"button", u"km/h", IDC_WIND_KMH, 28, 27, 24, 12, k_pushRadio | WS_GROUP),
        Item(u"button", u"Mph", IDC_WIND_MPH, 53, 27, 20, 12, k_pushRadio),
        Item(u"button", u"m/s", IDC_WIND_MS, 74, 27, 18, 12, k_pushRadio),
        Item(u"button", u"knots", IDC_WIND_KNOTS, 28, 41, 26, 12, k_pushRadio),
        Item(u"button", u"bf", IDC_WIND_BEAUFORT, 55, 41, 18, 12, k_pushRadio),
        Item(u"button", u"show 0 on Y-scale", IDC_SHOW_ZERO, 4, 56, 105, 10, k_check | WS_GROUP),
        Item(u"static", u"Temperatures in", IDC_STATIC, 4, 72, 62, 8, k_label),
        Item(u"button", u"\u00b0C", IDC_CELSIUS, 68, 70, 18, 12, k_pushRadio | WS_GROUP),
        Item(u"button", u"\u00b0F", IDC_FAHRENHEIT, 87, 70, 18, 12, k_pushRadio),
        Item(u"button", u"Disconnect after update", IDC_DISCONNECT, 4, 88, 105, 10, k_check | WS_GROUP),
    };
    return d;
}

platform::DialogTemplate CustomViewsDialog()
{
    auto d = Dialog(113, 130, k_fullScreen, u"Custom views");
    d.items = {
        Item(u"static", u"Custom views", IDC_TITLE, 4, 3, 105, 8, k_label),
        Item(u"static", u"Select custom view :", IDC_STATIC, 4, 17, 68, 8, k_label),
        Item(u"button", u"1", IDC_VIEW_1, 73, 15, 12, 12, k_pushRadio | WS_GROUP),
        Item(u"button", u"2", IDC_VIEW_2, 86, 15, 12, 12, k_pushRadio),
        Item(u"button", u"3", IDC_VIEW_3, 99, 15, 12, 12, k_pushRadio),
        Item(u"static", u"Scale on", IDC_STATIC, 34, 31, 40, 8, k_label),
    };
    // Three rows at y 41, 63 and 85. Row r uses a base id plus r for each of its controls, so
    // every base needs three consecutive ids; IDC_SERIES_LEFT + 2 is the left button of the last
    // row.
    for (int row = 0; row < 3; ++row) {
        const short y = static_cast<short>(41 + row * 22);
        const WORD r = static_cast<WORD>(row);
        d.items.push_back(Item(u"button", u"", static_cast<WORD>(IDC_SERIES_DISPLAY + r), 4, static_cast<short>(y + 2), 10, 10, k_check | WS_GROUP));
        d.items.push_back(Item(u"static", u"", static_cast<WORD>(IDC_SERIES_PICTURE + r), 15, y, 16, 13, k_child | SS_BITMAP));
        // WS_GROUP starts a new pair in each row, so that left or right is chosen for every series
        // separately; the check box added last in the row ends the pair.
        d.items.push_back(Item(u"button", u"left", static_cast<WORD>(IDC_SERIES_LEFT + r), 34, y, 19, 13, k_pushRadio | WS_GROUP));
        d.items.push_back(Item(u"button", u"right", static_cast<WORD>(IDC_SERIES_RIGHT + r), 54, y, 21, 13, k_pushRadio));
        d.items.push_back(Item(u"button", u"Displayed first", static_cast<WORD>(IDC_SERIES_FIRST + r), 4, static_cast<short>(y + 13), 105, 8,
            k_check | WS_GROUP));
    }
    return d;
}

platform::DialogTemplate FindStationDialog()
{
    auto d = Dialog(113, 163, k_fullScreen, u"Find a station");
    // LBS_NOTIFY lets the dialog hear of selections and double clicks, and LBS_NOINTEGRALHEIGHT
    // keeps the list exactly as high as asked instead of cutting it to whole rows. ES_AUTOHSCROLL
    // lets a typed location run past the width of the edit box.
    d.items = {
        Item(u"static", u"Location to search :", IDC_LOCATION_LABEL, 4, 14, 70, 8, k_label),
        Item(u"edit", u"", IDC_EDIT, 4, 24, 70, 12, k_child | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL),
        Item(u"button", u"Clear", IDC_CLEAR, 78, 14, 30, 12, k_button),
        Item(u"button", u"Search", IDC_SEARCH, 78, 28, 30, 12, k_button),
        Item(u"listbox", u"", IDC_LIST, 4, 52, 105, 108, k_child | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT),
        Item(u"static", u"New Station", IDC_TITLE, 4, 3, 105, 8, k_label),
        Item(u"static", u"", IDC_STATUS, 4, 41, 105, 8, k_label),
    };
    return d;
}

platform::DialogTemplate NewStationDialog()
{
    auto d = Dialog(113, 50, k_fullScreen, u"New Station");
    d.items = {
        Item(u"static", u"Station :", IDC_STATIC, 4, 18, 30, 8, k_label),
        Item(u"edit", u"", IDC_EDIT, 36, 16, 70, 12, k_child | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL),
        Item(u"static", u"New Station", IDC_TITLE, 0, 3, 90, 8, k_label),
        Item(u"button", u"?", IDC_HELP_BUTTON, 98, 0, 14, 13, k_button),
    };
    return d;
}

platform::DialogTemplate StationsDialog()
{
    auto d = Dialog(114, 118, k_fullScreen, u"Weather Stations");
    // Without LBS_SORT the rows stay in the order they are added, so a row number can stand for a
    // place in an array.
    d.items = {
        Item(u"listbox", u"", IDC_LIST, 4, 16, 106, 98, k_child | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT),
        Item(u"static", u"Weather Stations", IDC_TITLE, 0, 3, 90, 8, k_label),
        Item(u"button", u"?", IDC_HELP_BUTTON, 98, 1, 14, 13, k_button),
    };
    return d;
}

platform::DialogTemplate SelectStationDialog()
{
    auto d = Dialog(152, 116, k_fullScreen, u"Update station(s)...");
    // IDC_LIST is a tree view here, not a list box as in StationsDialog, so it takes tree view
    // messages. Its window class comes from the common controls, which must be initialized first.
    // The two kinds of forecast are independent check boxes, so both may be chosen.
    d.items = {
        Item(u"button", u"daily", IDC_DAILY, 6, 88, 60, 10, k_check),
        Item(u"button", u"hour-by-hour", IDC_HOURLY, 6, 100, 70, 10, k_check),
        Item(u"static", u"Update station(s)...", IDC_TITLE, 3, 3, 146, 8, k_label),
        Item(WC_TREEVIEWW, u"", IDC_LIST, 3, 30, 146, 55, k_child | WS_TABSTOP | WS_BORDER | TVS_CHECKBOXES),
        Item(u"button", u"Current", IDC_CURRENT, 3, 16, 30, 12, k_button),
        Item(u"button", u"Last", IDC_LAST, 39, 16, 30, 12, k_button),
        Item(u"button", u"All", IDC_ALL, 75, 16, 30, 12, k_button),
        Item(u"button", u"Clear", IDC_CLEAR_ALL, 111, 16, 30, 12, k_button),
    };
    return d;
}

platform::DialogTemplate UpdateStationDialog()
{
    auto d = Dialog(164, 122, k_fullScreen, u"Update forecast...");
    d.items = {
        Item(u"static", u"ID :", IDC_STATIC, 4, 18, 24, 8, k_label),
        Item(u"static", u"Update forecast...", IDC_TITLE, 4, 3, 150, 8, k_label),
        Item(u"static", u"Station :", IDC_STATIC, 4, 30, 30, 8, k_label),
        Item(u"static", u"", IDC_STATION_ID, 36, 18, 95, 8, k_label),
        Item(u"static", u"", IDC_STATION_NAME, 36, 30, 95, 8, k_label),
        Item(u"button", u"daily", IDC_DAILY, 8, 46, 60, 10, k_check),
        Item(u"button", u"hour-by-hour", IDC_HOURLY, 8, 58, 70, 10, k_check),
        Item(u"button", u"Other stations", IDC_OTHER_STATIONS, 42, 76, 60, 13, k_button),
    };
    return d;
}

platform::DialogTemplate MainDialog()
{
    auto d = Dialog(160, 164, k_fullScreen, u"Nubaro");
    // The caption's text is replaced at the first data exchange. WS_GROUP on the mode button ends
    // the radio group, so DDX_Radio counts just the three views. The combo box's height of 82
    // takes in its dropped list. The graph is no item here: OnInitDialog creates its window.
    d.items = {
        Item(u"static", u"Hourly (99m old)", IDC_CAPTION, 2, 4, 64, 8, k_label),
        Item(u"button", u"1", IDC_VIEW_1, 66, 0, 14, 13, k_pushRadio | WS_GROUP),
        Item(u"button", u"2", IDC_VIEW_2, 81, 0, 14, 13, k_pushRadio),
        Item(u"button", u"3", IDC_VIEW_3, 96, 0, 14, 13, k_pushRadio),
        Item(u"button", u"", IDC_VIEW_MODE, 112, 0, 20, 13, k_child | BS_OWNERDRAW | WS_GROUP),
        Item(u"button", u"", IDC_UPDATE, 136, 0, 16, 13, k_child | BS_OWNERDRAW),
        Item(u"combobox", u"", IDC_STATION_COMBO, 0, 152, 160, 82, k_child | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST),
        Item(u"scrollbar", u"", IDC_SCROLL, 18, 144, 126, 8, k_child | SBS_HORZ),
    };
    return d;
}

// popup is the position of a top-level entry in the menu registered under the same id as the bar.
// With one, the whole key opens that menu; -1 leaves a plain key that sends its command.
platform::MenuBarButton SoftKey(UINT command, const char16_t* text, int popup = -1)
{
    platform::MenuBarButton b { I_IMAGENONE, command, TBSTATE_ENABLED, TBSTYLE_BUTTON | TBSTYLE_AUTOSIZE, text };
    b.popup = popup;
    if (popup >= 0)
        b.style = TBSTYLE_DROPDOWN | BTNS_WHOLEDROPDOWN | TBSTYLE_AUTOSIZE;
    return b;
}

platform::MenuTemplateItem Command(const char16_t* text, UINT id) { return platform::MenuTemplateItem { text, id, 0, {} }; }
platform::MenuTemplateItem Separator() { return platform::MenuTemplateItem { u"", 0, MF_SEPARATOR, {} }; }

void RegisterOwnResources()
{
    platform::register_dialog_resource(nullptr, IDD_NUBARO_DIALOG, MainDialog());
    platform::register_dialog_resource(nullptr, IDD_UPDATE_STATION, UpdateStationDialog());
    platform::register_dialog_resource(nullptr, IDD_STATIONS, StationsDialog());
    platform::register_dialog_resource(nullptr, IDD_SELECT_STATION, SelectStationDialog());
    platform::register_dialog_resource(nullptr, IDD_PREFERENCES, PreferencesDialog());
    platform::register_dialog_resource(nullptr, IDD_NEW_STATION, NewStationDialog());
    platform::register_dialog_resource(nullptr, IDD_FIND_STATION, FindStationDialog());
    platform::register_dialog_resource(nullptr, IDD_CUSTOM_VIEWS, CustomViewsDialog());

    // The order of the two popups is tied to the soft keys registered next, which name them by
    // position: 0 opens Stations, 1 opens Preferences. The ids of the entries are those in the
    // main dialog's message map.
    platform::register_menu_resource(nullptr, IDR_MENUBAR_MAIN,
        { { u"Stations", 0, MF_POPUP, { Command(u"Select...", ID_SELECT), Command(u"Update...", ID_UPDATE), Command(u"New...", ID_NEW) } },
            { u"Preferences", 0, MF_POPUP,
                { Command(u"Custom views...", ID_CUSTOM_VIEWS), Command(u"Preferences...", ID_PREFERENCES), Separator(),
                    Command(u"Change Display Orientation", ID_ORIENTATION), Separator(), Command(u"About", ID_ABOUT), Separator(),
                    Command(u"Quit", ID_QUIT) } } });
    platform::register_menu_bar_resource(nullptr, IDR_MENUBAR_MAIN, { SoftKey(ID_MENU_STATIONS, u"Stations", 0), SoftKey(ID_MENU_PREFERENCES, u"Preferences", 1) });
    platform::register_menu_resource(nullptr, IDR_MENUBAR_STATIONS,
        { { u"Stations", 0, MF_POPUP, { Command(u"Add...", ID_STATION_ADD), Command(u"Delete...", ID_STATION_DELETE), Command(u"Details...", ID_STATION_DETAILS) } } });
    platform::register_menu_bar_resource(nullptr, IDR_MENUBAR_STATIONS, { SoftKey(IDOK, u"Done"), SoftKey(ID_MENU_STATION_LIST, u"Stations", 0) });
    // This bar and the next two differ only in the first key's text; they send IDOK and IDCANCEL,
    // so a dialog can handle them alike.
    platform::register_menu_bar_resource(nullptr, IDR_MENUBAR_DONE_CANCEL, { SoftKey(IDOK, u"Done"), SoftKey(IDCANCEL, u"Cancel") });
    platform::register_menu_bar_resource(nullptr, IDR_MENUBAR_OK_CANCEL, { SoftKey(IDOK, u"Ok"), SoftKey(IDCANCEL, u"Cancel") });
    platform::register_menu_bar_resource(nullptr, IDR_MENUBAR_UPDATE, { SoftKey(IDOK, u"Update !"), SoftKey(IDCANCEL, u"Cancel") });

    // Texts with %s are format strings whose arguments go in by position: IDS_STATION_DETAILS
    // takes the name first and then the id. A changed text must keep the number and order of its
    // placeholders.
    const std::pair<UINT, const char16_t*> strings[] = {
        { IDS_DELETE_STATION, u"Delete station %s (%s) ?" },
        { IDS_ADD_ONE_STATION, u"-- please add at least 1 station --" },
        { IDS_STATION_DETAILS, u"Station name is '%s'.\nStation ID is '%s'." },
        { IDS_NO_SELECTION, u"You select a station in the list to perform this command.\nTo select a station, please tap on its name in the list." },
        { IDS_SEARCH_ONLINE, u"Connect on Skyvane to search this location ?" },
        { IDS_SELECT_STATION, u"Please select a station." },
        { IDS_NO_STATION_FOUND, u"No station found. You may try again with another location name." },
        { IDS_STATION_ADDED, u"'%s' (%s) has been added to the stations list." },
        { IDS_SELECT_KIND, u"Please select at least one kind of forecast." },
        { IDS_SELECT_LOCATION, u"Please select a location in the list." },
        { IDS_CHECK_ONE_KIND,
            u"Please check at least one the checkboxes to indicate which kind of forecast you would like to retrieve." },
    };
    for (const auto& [id, text] : strings)
        platform::register_string_resource(nullptr, id, text);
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
    // The null pen leaves the shapes without an outline. For a picture of 56 by 44 the sun is a
    // circle from (28, 2) to (50, 24).
    Ellipse(dc, width / 2, 2, width / 2 + height / 2, 2 + height / 2);
    HBRUSH cloud = CreateSolidBrush(RGB(245, 245, 245));
    SelectObject(dc, cloud);
    // Drawn after the sun, so the cloud's two ellipses cover part of it: at 56 by 44 they span
    // (14, 11) to (35, 27) and (18, 7) to (42, 26).
    Ellipse(dc, width / 4, height / 4, width / 2 + width / 8, height / 2 + height / 8);
    Ellipse(dc, width / 3, height / 6, width * 3 / 4, height / 2 + height / 10);
    // The first brush and pen go back in before the deletes, because an object still selected into
    // a context must not be deleted.
    SelectObject(dc, old_brush);
    SelectObject(dc, old_pen);
    DeleteObject(sun);
    DeleteObject(cloud);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    RECT text { 0, height - 14, width, height };
    DrawTextW(dc, caption, -1, &text, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
    // Taken out of the context so that the bitmap outlives it and can be selected elsewhere; the
    // receiver of the handle then owns it.
    SelectObject(dc, old);
    DeleteDC(dc);
    return bitmap;
}

}

void RegisterResources()
{
    static std::once_flag once;
    // Later calls return without registering again, and a call from another thread waits for the
    // first to finish. If the work throws, the flag stays unset and the next call tries again.
    std::call_once(once, [] {
        platform::register_dialog_resource(nullptr, IDD_DOWNLOAD, DownloadDialog());
        platform::register_dialog_resource(nullptr, IDD_HELP, HelpDialog());
        platform::register_dialog_resource(nullptr, IDD_ABOUT, AboutDialog());
        platform::register_menu_bar_resource(nullptr, IDR_MENUBAR_OK,
            { platform::MenuBarButton { I_IMAGENONE, IDOK, TBSTATE_ENABLED, TBSTYLE_BUTTON | TBSTYLE_AUTOSIZE, u"Ok" } });
        // The second key sends IDCANCEL under a different label, so the about dialog receives it
        // as a cancel command.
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
        RegisterOwnResources();
        RegisterBitmaps();
    });
}

HWND CreateMenuBar(CWnd* dialog, UINT id)
{
    // The null instance matches the one given at registration, and the dialog must already have
    // its window. A failure gives a null handle, at which the main dialog stops its setup.
    SHMENUBARINFO info {};
    info.cbSize = sizeof info;
    info.hwndParent = dialog->m_hWnd;
    info.nToolBarId = id;
    info.hInstRes = nullptr;
    if (!SHCreateMenuBar(&info))
        return nullptr;
    return info.hwndMB;
}

void SizeDialogFullScreen(CWnd* dialog)
{
    SHINITDLGINFO info {};
    // The mask tells SHInitDialog that dwFlags is valid; SHIDIF_SIZEDLG then fits the dialog to
    // the screen's usable area. The main dialog calls this again after the screen has turned.
    info.dwMask = SHIDIM_FLAGS;
    info.hDlg = dialog->m_hWnd;
    info.dwFlags = SHIDIF_SIZEDLG;
    SHInitDialog(&info);
}

CString LoadResourceString(UINT id)
{
    CString text;
    // The result is not examined: an id without a string leaves text as it began, empty.
    text.LoadString(id);
    return text;
}
