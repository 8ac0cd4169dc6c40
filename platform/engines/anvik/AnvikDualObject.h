/*
 * Gives a derived class its COM identity, lifetime and late-bound calls. QueryInterface hands out
 * one and the same pointer for the three identities it knows, each time with a new reference, and
 * the Release that brings the count to zero deletes the object. GetIDsOfNames and Invoke both go
 * to `table_`, so a name resolves and runs only once the derived class has put it there.
 */
#pragma once
// IUnknown and IDispatch of one engine COM object that implements the dual interface
// `Interface`; the object fills `table_` with its members for late-bound callers.

#include "platform/com/Com.h"
#include "platform/engines/anvik/AnvikDispatch.h"

namespace anvik {

template <typename Interface>
class DualObject : public Interface {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == Interface::Iid) {
      *object = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return refs_.Increment(); }
  ULONG Release() override {
    const auto count = refs_.Decrement();
    // The object is gone after this line, so the return uses the local `count` and must not touch
    // `refs_`.
    if (count == 0) delete this;
    return count;
  }

  HRESULT GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** typeInfo) override {
    if (typeInfo) *typeInfo = nullptr;
    return E_NOTIMPL;
  }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    return table_.GetIDsOfNames(names, count, ids);
  }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO*, UINT* argError) override {
    return table_.Invoke(id, flags, params, result, argError);
  }

 protected:
  DualObject() = default;
  // Virtual so that `delete this` in Release runs the derived destructor; protected so that
  // outside code cannot delete through this type past the count.
  virtual ~DualObject() = default;

  DispatchTable table_;

 private:
  RefCount refs_;
};

}  // namespace anvik
