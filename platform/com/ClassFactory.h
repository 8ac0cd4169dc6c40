#pragma once
// IClassFactory, and the factory that creates objects of one ComClass.

#include "platform/com/ComObject.h"

struct IClassFactory : IUnknown {
  static constexpr IID Iid = MakeGuid("{00000001-0000-0000-C000-000000000046}");
  virtual HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) = 0;
  virtual HRESULT LockServer(BOOL lock) = 0;

 protected:
  ~IClassFactory() = default;
};
inline constexpr IID IID_IClassFactory = IClassFactory::Iid;

template <typename Class>
class ClassFactory final : public ComClass<ClassFactory<Class>, IClassFactory> {
 public:
  static constexpr bool kAggregatable = false;
  static constexpr bool kLocksModule = false;  // a factory alone does not keep its module loaded

  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
    return Class::Instantiate(outer, riid, object);
  }
  HRESULT LockServer(BOOL lock) override {
    this->LockModule(lock != FALSE);
    return S_OK;
  }
};
