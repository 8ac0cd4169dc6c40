#include "platform/com/Apartment.h"

namespace {

struct ThreadApartment {
  int entries = 0;
  bool singleThreaded = false;
};

thread_local ThreadApartment apartment;

}  // namespace

HRESULT CoInitializeEx(void*, DWORD flags) {
  const bool singleThreaded = (flags & COINIT_APARTMENTTHREADED) != 0;
  if (apartment.entries > 0) {
    if (apartment.singleThreaded != singleThreaded) return RPC_E_CHANGED_MODE;
    ++apartment.entries;
    return S_FALSE;
  }
  apartment.entries = 1;
  apartment.singleThreaded = singleThreaded;
  return S_OK;
}

HRESULT CoInitialize(void* reserved) { return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED); }
HRESULT OleInitialize(void* reserved) { return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED); }

void CoUninitialize() {
  if (apartment.entries > 0) --apartment.entries;
}

void OleUninitialize() { CoUninitialize(); }

bool ThreadHasApartment() { return apartment.entries > 0; }
bool ThreadIsSingleThreadedApartment() { return apartment.entries > 0 && apartment.singleThreaded; }
