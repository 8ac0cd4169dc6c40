#pragma once
// The channel between instances of a program of one user: the running instance listens under
// a name, and a later start asks it to come forward instead of starting again. The channel is
// a local socket in $XDG_RUNTIME_DIR (else in a folder of the user's own, mode 0700, under the
// temporary folder); each side believes only a peer of the same user, and a socket that nobody
// listens on any more counts as no instance.

#include "platform/win/Handles.h"
#include "platform/win/WinTypes.h"

// Listens under `name`: each request of another instance posts `message` to `window`. CloseHandle
// stops listening. Null with ERROR_ALREADY_EXISTS while another instance listens under the name.
HANDLE CreateInstanceChannel(LPCWSTR name, HWND window, UINT message);
// Asks the instance listening under `name` to come forward; TRUE once it has taken the request,
// FALSE when none listens.
BOOL SignalInstanceChannel(LPCWSTR name);
