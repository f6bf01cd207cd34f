// Windows of other programs on the same device. Every process with a top-level
// window listens on a Unix socket in the device's private runtime folder; other
// processes list its top-level windows through it (EnumWindows, FindWindowW)
// and send them WM_COPYDATA, the one message that crosses processes. The
// listener takes only peers of its own user and data no larger than it can
// check: a sender gives the size first, and the bytes must match it.
#pragma once

#include "platform/core/windef.h"

#include <cstdint>
#include <string>

#include <sys/types.h>

namespace platform::remote {

// The most data one WM_COPYDATA may carry between processes.
constexpr DWORD kMaxCopyData = 1u << 20;
// How long a sender waits for the other program to take the message up and answer.
constexpr int kAnswerTimeoutMs = 15000;

// Whether a connecting process may talk to this one.
bool peer_allowed(uid_t peer, uid_t self);

// This process's socket, empty while it has none.
std::string endpoint_path();

enum class SendResult { Delivered, Refused, NoWindow, NotAnswered };
// WM_COPYDATA to window target (its value in the other process) through a socket.
SendResult send_copydata(const std::string& socket_path, std::uint64_t target, ULONG_PTR tag, const void* data,
    DWORD size, LRESULT* result);

}
