// The one launcher: everything that would leave the process on the device (a
// document, a web page, a program) goes through platform::launch. Every request
// is recorded for tests to read; when launching is on (the default, unless
// HANDHELD_LAUNCH=record), documents and http(s) addresses are handed to the
// opener program (HANDHELD_OPENER, else xdg-open) as one argument, by argument
// vector, never through a command shell; programs of the layer itself (such
// as the desktop's application manager) start with their argument vector.
// Device paths become host paths.
#pragma once

#include "platform/core/types.h"

#include <string>
#include <vector>

#define SEE_MASK_NOCLOSEPROCESS 0x00000040u
#define SEE_MASK_FLAG_NO_UI 0x00000400u

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOW 5

#define SE_ERR_FNF 2
#define SE_ERR_NOASSOC 31

struct SHELLEXECUTEINFO {
    DWORD cbSize;
    ULONG fMask;
    HWND hwnd;
    LPCWSTR lpVerb;
    LPCWSTR lpFile;
    LPCWSTR lpParameters;
    LPCWSTR lpDirectory;
    int nShow;
    HINSTANCE hInstApp;
    LPVOID lpIDList;
    LPCWSTR lpClass;
    HKEY hkeyClass;
    DWORD dwHotKey;
    HANDLE hIcon;
    HANDLE hProcess;
};
using LPSHELLEXECUTEINFO = SHELLEXECUTEINFO*;

// TRUE when the request was carried out (or, while recording, could be).
// hInstApp gets a value above 32 on success, SE_ERR_* otherwise; hProcess is never set.
BOOL ShellExecuteEx(LPSHELLEXECUTEINFO info);

namespace platform {

struct LaunchRequest {
    std::u16string verb;
    std::u16string file;
    std::u16string parameters;
    std::u16string directory;
    int show { SW_SHOWNORMAL };
    // For a program of the layer: its arguments, each one whole (no command
    // line is joined or split).
    std::vector<std::u16string> arguments;
    // Only a program of the layer may start: a document or an address is
    // refused (ERROR_BAD_EXE_FORMAT), never handed to the opener.
    bool program_only { false };
    // The host command the request leads to; empty when it leads nowhere.
    std::vector<std::string> command;
};

// Records the request and, when launching is on, starts its command without
// waiting for it. False (last error set) when it leads nowhere or cannot start.
bool launch(LaunchRequest request);

std::vector<LaunchRequest> launch_requests();
void clear_launch_requests();
void set_launching(bool run);
// A program of the layer at a device path (matched case-blind): a request for
// that file starts the host command with the request's arguments after it.
void register_program(const std::u16string& device_path, std::vector<std::string> host_command);
// The program (and leading arguments) that opens documents and addresses.
void set_opener(std::vector<std::string> opener);

}
