// Dialogs made from templates: a template is a table of this layer
// (platform::DialogTemplate) in dialog units of the fixed dialog font; the
// by-id forms find it among the program's dialog resources. A dialog's window
// procedure is DefDlgProcW, which gives each message to the program's dialog
// procedure first. IsDialogMessageW gives the keyboard its dialog meaning.
#pragma once

#include "platform/core/windef.h"
#include "platform/user/controls/buttons.h"
#include "platform/user/MessageBox.h"
#include "platform/user/controls/listbox.h"
#include "platform/user/messages.h"
#include "platform/user/windows.h"

#include <functional>
#include <string>
#include <vector>

#define DS_ABSALIGN 0x0001u
#define DS_SETFONT 0x0040u
#define DS_MODALFRAME 0x0080u
#define DS_SETFOREGROUND 0x0200u
#define DS_CONTROL 0x0400u
#define DS_CENTER 0x0800u

#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
#define DC_HASDEFID 0x534B

#define WM_NEXTDLGCTL 0x0028

// The class name of dialogs and the extra window bytes a class of its own needs.
#define WC_DIALOG u"#32770"
#define DLGWINDOWEXTRA 16

namespace platform {

// One control of a template; the rectangle is in dialog units.
struct DialogItem {
    std::u16string class_name;
    // A static with SS_BITMAP names its bitmap resource as "#<id>".
    std::u16string text;
    WORD id { 0 };
    DWORD style { 0 };
    DWORD ex_style { 0 };
    short x { 0 }, y { 0 }, cx { 0 }, cy { 0 };
};

// A dialog: its window's style (WS_CHILD is the default's opposite: a pop-up
// unless asked), the client rectangle in dialog units relative to the owner's
// client area, or to the work area without an owner (or centred with DS_CENTER), the caption and the controls in
// Tab order.
struct DialogTemplate {
    DWORD style { WS_POPUP | WS_VISIBLE };
    DWORD ex_style { 0 };
    short x { 0 }, y { 0 }, cx { 0 }, cy { 0 };
    std::u16string title;
    std::vector<DialogItem> items;
};

// Dialog resources are the layer's own tables, as menus are: a null module
// stands for the running program. Registering an id again replaces it.
void register_dialog_resource(HINSTANCE module, UINT id, DialogTemplate dialog);
const DialogTemplate* find_dialog_resource(HINSTANCE module, UINT id);

// Called once for every modal dialog, from inside its loop, when the dialog
// is up and the queue has nothing more to do (for one ended before that, as
// its loop ends, the dialog still there). Returns the previous observer.
std::function<void(HWND dialog)> set_dialog_observer(std::function<void(HWND dialog)> observer);

// Each message of a modal dialog's loop goes here before the dialog's own
// keyboard handling; true takes it (the class library's PreTranslateMessage).
// Returns the previous filter.
std::function<bool(MSG* msg)> set_dialog_message_filter(std::function<bool(MSG* msg)> filter);

// The width and height of the dialog font's base units in pixels.
SIZE dialog_base_units();

}

using DLGTEMPLATE = platform::DialogTemplate;
using LPCDLGTEMPLATEW = const DLGTEMPLATE*;
using DLGPROC = INT_PTR (*)(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// Null when a control cannot be made; the dialog is then destroyed.
HWND CreateDialogIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialog, HWND parent, DLGPROC proc, LPARAM init);
HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR name, HWND parent, DLGPROC proc, LPARAM init);
inline HWND CreateDialogW(HINSTANCE instance, LPCWSTR name, HWND parent, DLGPROC proc)
{
    return CreateDialogParamW(instance, name, parent, proc, 0);
}
// Disables the owner's top-level window while the dialog runs in a nested
// loop; returns EndDialog's result, or -1 when the dialog could not be made.
// A quit message ends the loop early: the result is then 0 and the quit is
// posted again for the loop outside.
INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialog, HWND parent, DLGPROC proc, LPARAM init);
INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR name, HWND parent, DLGPROC proc, LPARAM init);
inline INT_PTR DialogBoxW(HINSTANCE instance, LPCWSTR name, HWND parent, DLGPROC proc)
{
    return DialogBoxParamW(instance, name, parent, proc, 0);
}
// From any thread: another thread's call is posted to the dialog's own.
BOOL EndDialog(HWND dialog, INT_PTR result);
LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
BOOL IsDialogMessageW(HWND dialog, LPMSG msg);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
BOOL MapDialogRect(HWND dialog, LPRECT rect);
LONG GetDialogBaseUnits();

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam);
BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text);
UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int capacity);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL is_signed);
// translated (may be null) tells whether the text was a number that fits.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL is_signed);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
// Checks the button check and clears the others whose ids lie from first to last.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check);
