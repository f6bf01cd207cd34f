// Remote-access (dial-up) connections: listing and hanging up. The stand-in has
// no modem: the connections are those a test says are open, and every hang-up
// is recorded.
#pragma once

#include "platform/core/types.h"

#include <string>
#include <vector>

using HRASCONN = struct HRASCONN__*;

#define RAS_MaxEntryName 20
#define ERROR_BUFFER_TOO_SMALL 603L
#define ERROR_INVALID_SIZE 632L

// dwSize must be sizeof(RASCONN); the handle is pointer-sized here, so the record is larger than the device's 52 bytes.
struct RASCONN {
    DWORD dwSize;
    HRASCONN hrasconn;
    WCHAR szEntryName[RAS_MaxEntryName + 1];
};
using LPRASCONN = RASCONN*;

// size: bytes of the buffer on entry; on ERROR_BUFFER_TOO_SMALL, the bytes needed. count: the records written.
DWORD RasEnumConnections(LPRASCONN connections, LPDWORD size, LPDWORD count);
DWORD RasHangUp(HRASCONN connection);

namespace platform {

// The entry names of the connections that are open from now on.
void set_ras_connections(const std::vector<std::u16string>& entry_names);
// The entry names hung up so far, in order; taking them empties the record.
std::vector<std::u16string> take_ras_hang_ups();

}
