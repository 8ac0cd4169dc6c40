/*
 * Hands an interface pointer to another thread in two steps: the sender parks a reference in a
 * stream object, and the receiver trades that stream for a pointer it may use. The stream carries
 * no bytes, just an apartment key or a plain reference. A receiver on the owner thread, or one
 * given a plain reference, queries the object itself. Any other receiver gets a proxy with a
 * second key of its own, so the stream can go away without affecting the proxy.
 */
#include "platform/com/Marshal.h"

#include <cstdint>
#include <utility>

#include "platform/com/Apartment.h"
#include "platform/com/ComObject.h"
#include "platform/com/Dispatch.h"
#include "platform/com/StaApartment.h"

namespace {

// A marshalled interface: held by its single-threaded apartment, or (from the multithreaded
// apartment) a plain reference.
class MarshalStream final : public ComClass<MarshalStream, IStream> {
 public:
  static constexpr bool kAggregatable = false;
  static constexpr bool kLocksModule = false;
  ApartmentRef apartment;
  std::uint64_t key = 0;       // what the apartment holds for us
  IUnknown* object = nullptr;  // our reference, without an apartment

  // Gives back whichever reference the stream holds; a stream whose creation was cut short may
  // hold neither.
  void FinalRelease() {
    if (apartment && key != 0) apartment->Drop(key);
    if (object != nullptr) object->Release();
  }
  HRESULT Read(void*, ULONG, ULONG* read) override {
    if (read != nullptr) *read = 0;
    return E_NOTIMPL;
  }
  HRESULT Write(const void*, ULONG, ULONG* written) override {
    if (written != nullptr) *written = 0;
    return E_NOTIMPL;
  }
  HRESULT Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_NOTIMPL; }
};

// Stands for an object of another single-threaded apartment: every call runs on its thread.
class DispatchProxy final : public ComClass<DispatchProxy, IDispatch> {
 public:
  static constexpr bool kAggregatable = false;
  static constexpr bool kLocksModule = false;
  ApartmentRef apartment;
  std::uint64_t key = 0;  // the apartment holds the target's IDispatch under this key

  // Uses `apartment` without a test, so both fields must be set before a proxy's last release.
  void FinalRelease() { apartment->Drop(key); }

  HRESULT GetTypeInfoCount(UINT* count) override {
    return Forward([&](IDispatch* target) { return target->GetTypeInfoCount(count); });
  }
  HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** typeInfo) override {
    return Forward([&](IDispatch* target) { return target->GetTypeInfo(index, locale, typeInfo); });
  }
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID locale,
                        DISPID* dispIds) override {
    return Forward([&](IDispatch* target) {
      return target->GetIDsOfNames(riid, names, count, locale, dispIds);
    });
  }
  HRESULT Invoke(DISPID dispId, REFIID riid, LCID locale, WORD flags, DISPPARAMS* params,
                 VARIANT* result, EXCEPINFO* exception, UINT* argError) override {
    return Forward([&](IDispatch* target) {
      return target->Invoke(dispId, riid, locale, flags, params, result, exception, argError);
    });
  }

 private:
  // Runs `call` through the apartment and returns its result. The caller's pointers are passed on
  // as they are, not copied, so they must stay valid until the call has finished.
  template <typename Call>
  HRESULT Forward(const Call& call) {
    return apartment->Call([&] {
      // The cast from IUnknown is right only because HoldDispatch stored an IDispatch pointer
      // under this key. The lookup happens inside the call, so a target that is gone is noticed
      // there.
      auto* target = static_cast<IDispatch*>(apartment->Held(key));
      return target != nullptr ? call(target) : RPC_E_DISCONNECTED;
    });
  }
};

// On the owner thread: a proxy's own reference to the object's IDispatch, held by the apartment.
HRESULT HoldDispatch(StaApartment& apartment, std::uint64_t streamKey, std::uint64_t* key) {
  IUnknown* object = apartment.Held(streamKey);
  if (object == nullptr) return RPC_E_DISCONNECTED;
  IDispatch* dispatch = nullptr;
  const HRESULT hr = object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
  // The reference from QueryInterface passes to the apartment, so it is not released here. `*key`
  // is written only on success.
  if (SUCCEEDED(hr)) *key = apartment.Hold(dispatch);
  return hr;
}

}  // namespace

HRESULT CoMarshalInterThreadInterfaceInStream(REFIID riid, IUnknown* object, LPSTREAM* stream) {
  if (stream == nullptr) return E_INVALIDARG;
  *stream = nullptr;
  if (object == nullptr) return E_INVALIDARG;
  if (!ThreadHasApartment()) return CO_E_NOTINITIALIZED;
  IUnknown* marshalled = nullptr;
  // Queried on the sending thread, so a missing interface is reported here and not at the
  // receiver.
  HRESULT hr = object->QueryInterface(riid, reinterpret_cast<void**>(&marshalled));
  if (FAILED(hr)) return hr;
  ComPtr<MarshalStream> made;
  hr = MarshalStream::Create(made);
  if (FAILED(hr)) {
    marshalled->Release();
    return hr;
  }
  // Empty on a thread of the multithreaded apartment. The reference in `marshalled` moves into
  // exactly one of the two places, and FinalRelease later gives it back from there.
  made->apartment = CurrentApartment();
  if (made->apartment)
    made->key = made->apartment->Hold(marshalled);
  else
    made->object = marshalled;
  *stream = made.Detach();
  return S_OK;
}

HRESULT CoGetInterfaceAndReleaseStream(LPSTREAM stream, REFIID riid, void** object) {
  ComPtr<IStream> owned;
  // Takes over the caller's reference, so every return below releases the stream, the argument
  // errors included.
  owned.Attach(stream);
  if (object == nullptr || stream == nullptr) return E_INVALIDARG;
  *object = nullptr;
  // Only streams made by CoMarshalInterThreadInterfaceInStream are accepted; another IStream is
  // still released.
  auto* marshalled = dynamic_cast<MarshalStream*>(stream);
  if (marshalled == nullptr) return E_INVALIDARG;
  if (!ThreadHasApartment()) return CO_E_NOTINITIALIZED;
  const ApartmentRef apartment = marshalled->apartment;
  if (!apartment) {
    if (marshalled->object == nullptr) return E_UNEXPECTED;  // unmarshalled before
    return marshalled->object->QueryInterface(riid, object);
  }
  // The receiver gets its own reference to the real object, and the stream's release then drops
  // the held one.
  if (apartment->IsOwnerThread()) {
    IUnknown* held = apartment->Held(marshalled->key);
    return held != nullptr ? held->QueryInterface(riid, object) : RPC_E_DISCONNECTED;
  }
  // Refused before anything is held for a proxy, so there is nothing to undo.
  if (riid != IID_IUnknown && riid != IID_IDispatch) return E_NOINTERFACE;
  std::uint64_t key = 0;
  // The object may be queried only on its own thread. `key` is captured by reference and read
  // right after, which relies on Call waiting for the result.
  const HRESULT hr = apartment->Call(
      [&, streamKey = marshalled->key] { return HoldDispatch(*apartment, streamKey, &key); });
  if (FAILED(hr)) return hr;
  ComPtr<DispatchProxy> proxy;
  if (FAILED(DispatchProxy::Create(proxy))) {
    // No proxy exists to drop the new key, so it is dropped here.
    apartment->Drop(key);
    return E_OUTOFMEMORY;
  }
  proxy->apartment = apartment;
  proxy->key = key;
  // Adds the caller's reference before `proxy` lets go of its own. If the query fails, that
  // release is the last one and drops the key.
  return proxy->QueryInterface(riid, object);
}
