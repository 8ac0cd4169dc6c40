/*
 * Keeps a per-thread count of COM initializations and, for a single-threaded thread, the apartment
 * object that its first successful call creates. Matching uninitialize calls bring the count down,
 * and the last one ends that object. The call and post functions hand work to an apartment through
 * a reference, whichever thread holds it.
 */
#include "platform/com/Apartment.h"

#include "platform/com/StaApartment.h"

namespace {

struct ThreadApartment {
  int entries = 0;
  bool singleThreaded = false;
  ApartmentRef sta;

  // A thread that ends inside its apartment ends the apartment too. Its message queue may be
  // gone already, and waiting callers are answered when it goes.
  ~ThreadApartment() {
    if (sta) sta->End(false);
  }
};

thread_local ThreadApartment apartment;

}  // namespace

HRESULT CoInitializeEx(void*, DWORD flags) {
  const bool singleThreaded = (flags & COINIT_APARTMENTTHREADED) != 0;
  if (apartment.entries > 0) {
    // A refused call leaves the count alone, so it needs no matching CoUninitialize; an S_FALSE
    // one does.
    if (apartment.singleThreaded != singleThreaded) return RPC_E_CHANGED_MODE;
    ++apartment.entries;
    return S_FALSE;
  }
  if (singleThreaded) {
    apartment.sta = StaApartment::Create();
    // The count is still 0 here, so a later call on this thread can try again.
    if (!apartment.sta) return E_OUTOFMEMORY;
  }
  apartment.entries = 1;
  apartment.singleThreaded = singleThreaded;
  return S_OK;
}

HRESULT CoInitialize(void* reserved) { return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED); }
HRESULT OleInitialize(void* reserved) { return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED); }

void CoUninitialize() {
  if (apartment.entries == 0) return;
  // After two initializations the first call only takes entries from 2 to 1; the second ends the
  // apartment.
  if (apartment.entries == 1 && apartment.sta) {
    apartment.sta->End(true);  // objects released here still see their apartment
    apartment.sta.reset();
  }
  --apartment.entries;
}

void OleUninitialize() { CoUninitialize(); }

bool ThreadHasApartment() { return apartment.entries > 0; }
bool ThreadIsSingleThreadedApartment() { return apartment.entries > 0 && apartment.singleThreaded; }

ApartmentRef CurrentApartment() { return apartment.sta; }

HRESULT CallInApartment(const ApartmentRef& target, const std::function<HRESULT()>& work) {
  if (!target) return work();
  return target->Call(work);
}

bool PostToApartment(const ApartmentRef& target, std::function<void()> work) {
  if (!target) return false;
  return target->Post(std::move(work));
}
