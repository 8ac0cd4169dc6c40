#pragma once
// ComClass: the object template. A class lists the interfaces it answers, in the order its
// QueryInterface looks at them, and implements their members:
//
//   class CDataLayout : public ComClass<CDataLayout, DispatchImpl<IDataLayout>,
//                                       SupportErrorInfoImpl<IDataLayout::Iid>> {
//    public:
//     HRESULT FinalConstruct();  // optional: runs after construction, may fail the creation
//     void FinalRelease();       // optional: runs when the last reference goes
//     HRESULT get_sessionCount(LONG* value) override;
//   };
//
// Reference counts are thread-safe. Objects can be aggregated unless the class says
// `static constexpr bool kAggregatable = false;`. Each live object locks the module that
// created it.

#include <new>
#include <type_traits>

#include "platform/com/ComPtr.h"
#include "platform/com/Dispatch.h"
#include "platform/com/ModuleLock.h"

namespace zorb::com_detail {

// Answers `riid` when it names X's interface or one of its bases.
template <typename X, typename Self>
bool QueryEntry(Self* self, REFIID riid, void** object) {
  X* entry = static_cast<X*>(self);
  if (riid == X::Iid) {
    *object = static_cast<void*>(entry);
    return true;
  }
  if constexpr (std::is_base_of_v<IDispatch, X>) {
    if (riid == IID_IDispatch) {
      *object = static_cast<IDispatch*>(entry);
      return true;
    }
  }
  if constexpr (requires { typename X::BaseInterface; }) {
    using Base = typename X::BaseInterface;
    if (riid == Base::Iid) {
      *object = static_cast<Base*>(entry);
      return true;
    }
  }
  return false;
}

}  // namespace zorb::com_detail

template <typename Derived, typename First, typename... Rest>
class ComClass : public First, public Rest... {
 public:
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (outer_ != nullptr) return outer_->QueryInterface(riid, object);
    return InnerQueryInterface(riid, object);
  }
  template <typename Interface>
  HRESULT QueryInterface(Interface** object) {
    return QueryInterface(UuidOf<Interface>(), reinterpret_cast<void**>(object));
  }
  ULONG AddRef() override {
    if (outer_ != nullptr) return outer_->AddRef();
    return references_.Increment();
  }
  ULONG Release() override {
    if (outer_ != nullptr) return outer_->Release();
    return InnerRelease();
  }

  // Creates an object for a class factory: aggregated when `outer` is given (then `riid` must be
  // IID_IUnknown and the inner unknown is returned).
  static HRESULT Instantiate(IUnknown* outer, REFIID riid, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (outer != nullptr && (!Aggregatable() || riid != IID_IUnknown))
      return CLASS_E_NOAGGREGATION;
    Derived* created = new (std::nothrow) Derived();
    if (created == nullptr) return E_OUTOFMEMORY;
    created->module_ = &ModuleLocks();
    if (LocksModule()) ++*created->module_;
    created->inner_.self = created;
    created->references_.Increment();  // held while FinalConstruct runs
    HRESULT hr = created->FinalConstruct();
    created->constructed_ = SUCCEEDED(hr);
    if (SUCCEEDED(hr)) {
      created->outer_ = outer;
      hr = outer != nullptr ? created->inner_.QueryInterface(riid, object)
                            : created->InnerQueryInterface(riid, object);
    }
    created->InnerRelease();
    return hr;
  }

  // Creates an object for this module's own use.
  static HRESULT Create(ComPtr<Derived>& result) {
    result = nullptr;
    IUnknown* unknown = nullptr;
    const HRESULT hr = Instantiate(nullptr, IID_IUnknown, reinterpret_cast<void**>(&unknown));
    if (FAILED(hr)) return hr;
    result.Attach(static_cast<Derived*>(static_cast<First*>(unknown)));
    return S_OK;
  }

  HRESULT FinalConstruct() { return S_OK; }
  void FinalRelease() {}

  // The object's identity: the outer unknown when aggregated.
  IUnknown* ControllingUnknown() {
    return outer_ != nullptr ? outer_ : static_cast<IUnknown*>(static_cast<First*>(this));
  }

 protected:
  ComClass() = default;
  virtual ~ComClass() {
    if (LocksModule() && module_ != nullptr) --*module_;
  }

  // Adds or removes a lock on the module that created this object (IClassFactory::LockServer).
  void LockModule(bool lock) {
    if (lock)
      ++*module_;
    else
      --*module_;
  }

 private:
  // The non-delegating unknown that an aggregating outer object holds.
  struct InnerUnknown final : IUnknown {
    Derived* self = nullptr;
    HRESULT QueryInterface(REFIID riid, void** object) override {
      if (object == nullptr) return E_POINTER;
      if (riid == IID_IUnknown) {
        *object = static_cast<IUnknown*>(this);
        AddRef();
        return S_OK;
      }
      return self->InnerQueryInterface(riid, object);
    }
    ULONG AddRef() override { return self->references_.Increment(); }
    ULONG Release() override { return self->InnerRelease(); }
  };

  static constexpr bool Aggregatable() {
    if constexpr (requires { Derived::kAggregatable; })
      return Derived::kAggregatable;
    else
      return true;
  }
  static constexpr bool LocksModule() {
    if constexpr (requires { Derived::kLocksModule; })
      return Derived::kLocksModule;
    else
      return true;
  }

  HRESULT InnerQueryInterface(REFIID riid, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    Derived* self = static_cast<Derived*>(this);
    if (riid == IID_IUnknown) {
      *object = static_cast<IUnknown*>(static_cast<First*>(self));
    } else if (!(zorb::com_detail::QueryEntry<First>(self, riid, object) ||
                 (zorb::com_detail::QueryEntry<Rest>(self, riid, object) || ...))) {
      // A class may answer further interfaces by hand (tear-offs, inner objects) with
      // `HRESULT QueryOtherInterface(REFIID, void**)`, which adds its own reference.
      if constexpr (requires { self->QueryOtherInterface(riid, object); }) {
        const HRESULT hr = self->QueryOtherInterface(riid, object);
        return FAILED(hr) ? hr : S_OK;
      } else {
        return E_NOINTERFACE;
      }
    }
    AddRef();
    return S_OK;
  }

  ULONG InnerRelease() {
    const ULONG left = references_.Decrement();
    if (left == 0) {
      references_.Increment();  // calls made by FinalRelease must not free the object again
      if (constructed_) static_cast<Derived*>(this)->FinalRelease();
      delete static_cast<Derived*>(this);
    }
    return left;
  }

  RefCount references_;
  std::atomic<LONG>* module_ = nullptr;
  IUnknown* outer_ = nullptr;
  InnerUnknown inner_;
  bool constructed_ = false;
};
