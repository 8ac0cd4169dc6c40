#pragma once
// Apartments: each thread that uses COM enters one counted apartment, single-threaded (STA) or
// multithreaded (MTA). A single-threaded apartment has a hidden window on the thread's
// platform/win message queue; calls from other threads reach its objects through it and run
// when the thread pumps messages.

#include <functional>
#include <memory>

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
// The last call ends the apartment: objects held for other apartments are released, and calls
// into it answer RPC_E_DISCONNECTED from then on.
void CoUninitialize();
void OleUninitialize();
// Whether the calling thread is in an apartment, and whether it is single-threaded.
bool ThreadHasApartment();
bool ThreadIsSingleThreadedApartment();

// A single-threaded apartment, for work that must run on its thread (events fired from a worker
// thread, say).
class StaApartment;
using ApartmentRef = std::shared_ptr<StaApartment>;
// The calling thread's single-threaded apartment; null in the MTA or outside COM.
ApartmentRef CurrentApartment();
// Runs `work` on the apartment's thread when that thread pumps messages, and waits, serving
// messages sent to the calling thread meanwhile. RPC_E_DISCONNECTED once the apartment has
// ended; a null apartment, or the apartment's own thread, runs the work at once.
HRESULT CallInApartment(const ApartmentRef& apartment, const std::function<HRESULT()>& work);
// Queues `work` for the apartment's thread and returns at once; false for a null apartment or
// once it has ended (the work is then dropped). Work still queued when it ends is dropped too.
bool PostToApartment(const ApartmentRef& apartment, std::function<void()> work);
