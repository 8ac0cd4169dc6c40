/*
 * Keeps the sinks advised for one event interface and calls them when an event is fired. Advise
 * stores a sink under a cookie, Unadvise takes it out by that cookie, and Fire copies the list and
 * then calls Invoke on the copies. The lock covers the list alone, so sinks are called outside it.
 * References are counted on the container, which Bind has to set first.
 */
#include "platform/com/ConnectionPoints.h"

#include <algorithm>

HRESULT ConnectionPoint::QueryInterface(REFIID riid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (riid != IID_IUnknown && riid != IID_IConnectionPoint) {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  *object = static_cast<IConnectionPoint*>(this);
  AddRef();
  return S_OK;
}

// Counting on the container keeps the whole object alive while a caller holds just this point,
// which is a member of it and can't be freed alone.
ULONG ConnectionPoint::AddRef() { return container_->AddRef(); }
ULONG ConnectionPoint::Release() { return container_->Release(); }

HRESULT ConnectionPoint::GetConnectionInterface(IID* iid) {
  if (iid == nullptr) return E_POINTER;
  *iid = events_;
  return S_OK;
}

HRESULT ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** container) {
  if (container == nullptr) return E_POINTER;
  container_->AddRef();
  *container = container_;
  return S_OK;
}

HRESULT ConnectionPoint::Advise(IUnknown* sink, DWORD* cookie) {
  if (cookie == nullptr) return E_POINTER;
  *cookie = 0;
  if (sink == nullptr) return E_POINTER;
  ComPtr<IDispatch> dispatch;
  // The event interface is stored as an IDispatch pointer, so events_ must name an interface
  // derived from it or a dispinterface. Both queries run before the lock is taken, so the sink may
  // call back in here.
  if (FAILED(sink->QueryInterface(events_, reinterpret_cast<void**>(dispatch.GetAddressOf()))) &&
      FAILED(sink->QueryInterface(dispatch.ReleaseAndGetAddressOf())))
    return CONNECT_E_CANNOTCONNECT;
  std::lock_guard guard(lock_);
  *cookie = nextCookie_++;
  sinks_.push_back({*cookie, std::move(dispatch)});
  return S_OK;
}

HRESULT ConnectionPoint::Unadvise(DWORD cookie) {
  ComPtr<IDispatch> released;  // released after the lock is left: its Release may call back
  std::lock_guard guard(lock_);
  const auto found = std::find_if(sinks_.begin(), sinks_.end(),
                                  [cookie](const Sink& s) { return s.cookie == cookie; });
  if (found == sinks_.end()) return CONNECT_E_NOCONNECTION;
  // Moving the reference out first leaves erase nothing to release under the lock.
  released = std::move(found->dispatch);
  sinks_.erase(found);
  return S_OK;
}

HRESULT ConnectionPoint::EnumConnections(void** enumerator) {
  if (enumerator != nullptr) *enumerator = nullptr;
  return E_NOTIMPL;
}

HRESULT ConnectionPoint::Fire(DISPID dispId, std::initializer_list<VARIANT> arguments,
                              FireMode mode) {
  return Fire(dispId, std::vector<VARIANT>(arguments), mode);
}

HRESULT ConnectionPoint::Fire(DISPID dispId, const std::vector<VARIANT>& arguments,
                              FireMode mode) {
  std::vector<ComPtr<IDispatch>> snapshot;
  {
    // A sink advised during the firing waits for the next one; a sink unadvised meanwhile is still
    // called from the snapshot.
    std::lock_guard guard(lock_);
    for (const Sink& s : sinks_) snapshot.push_back(s.dispatch);
  }
  for (const ComPtr<IDispatch>& sink : snapshot) {
    // Each sink gets its own reversed copy: a sink may change the arguments it was given.
    std::vector<VARIANT> reversed(arguments.rbegin(), arguments.rend());
    DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), nullptr,
                      static_cast<UINT>(reversed.size()), 0};
    const HRESULT hr = sink->Invoke(dispId, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD,
                                    &params, nullptr, nullptr, nullptr);
    if (FAILED(hr) && mode == FireMode::StopAtFirstFailure) return hr;
  }
  // With IgnoreResults this is S_OK even if every sink failed.
  return S_OK;
}

std::size_t ConnectionPoint::SinkCount() const {
  std::lock_guard guard(lock_);
  return sinks_.size();
}
