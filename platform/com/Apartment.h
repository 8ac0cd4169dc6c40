#pragma once
// Apartments: each thread that uses COM enters one counted apartment, single-threaded (STA) or
// multithreaded (MTA).

#include "platform/com/HResult.h"

enum COINIT : DWORD {
  COINIT_MULTITHREADED = 0x0,
  COINIT_APARTMENTTHREADED = 0x2,
  COINIT_DISABLE_OLE1DDE = 0x4,
  COINIT_SPEED_OVER_MEMORY = 0x8,
};

// S_FALSE when repeated on a thread, RPC_E_CHANGED_MODE when asking for the other kind.
HRESULT CoInitializeEx(void* reserved, DWORD flags);
HRESULT CoInitialize(void* reserved);
HRESULT OleInitialize(void* reserved);
void CoUninitialize();
void OleUninitialize();
// Whether the calling thread is in an apartment, and whether it is single-threaded.
bool ThreadHasApartment();
bool ThreadIsSingleThreadedApartment();
