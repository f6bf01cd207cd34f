// The device connected to the desktop, as the remote API sees it: which host
// folder is its file system, and how the link behaves. Tests set the link's
// faults here; people choose the folder with HANDHELD_CONNECTED_DEVICE_DIR
// (else the handheld programs' own device folder) and may start without a
// device with HANDHELD_CONNECTION=none.
#pragma once

#include <cstdint>
#include <string>

namespace platform::desktop {

enum class Link {
    Connected,    // the init event is signalled at once
    NoDevice,     // the init call fails with E_FAIL
    NeverAnswers, // the init event is never signalled
};

struct ConnectionSettings {
    Link link { Link::Connected };
    // The link drops once this many bytes have been written in the session:
    // every call fails from then on. -1 never.
    std::int64_t disconnect_after_bytes { -1 };
    // The device's storage is full once this many bytes are written (the
    // connection stays up). -1 never.
    std::int64_t storage_full_after_bytes { -1 };
};

void set_connection(const ConnectionSettings& settings);
ConnectionSettings connection();
// Host folder of the connected device's file system, created on first use.
std::string connected_device_root();
void set_connected_device_root(const std::string& host_folder);
// Makes "rapi.dll" present or absent (the desktop without the connection software).
void set_remote_api_installed(bool installed);
// "rapi.dll" as the desktop has it: present unless HANDHELD_REMOTE_API=missing.
void install_remote_api();

}
