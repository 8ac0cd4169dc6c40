// The library as the host loads it: the exports of lib/libZorbCantel3.so, its class factory and
// the interfaces of the object it makes.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include "cantel/tests/CantelTestSupport.h"
#include "platform/com/ObjectWithSite.h"

namespace canteltest {
namespace {

// Loaded once and kept, as the COM runtime keeps the libraries it loads: its type library stays
// registered in the process.
class ServerLibrary {
 public:
  ServerLibrary() : module_(dlopen(ZORB_BINARY_DIR "/lib/libZorbCantel3.so", RTLD_NOW | RTLD_LOCAL)) {}

  template <typename F>
  F* Export(const char* name) const {
    return reinterpret_cast<F*>(dlsym(module_, name));
  }
  bool Loaded() const { return module_ != nullptr; }
  ComPtr<IClassFactory> Factory() const {
    ComPtr<IClassFactory> factory;
    Export<HRESULT(REFCLSID, REFIID, void**)>("DllGetClassObject")(
        CLSID_Cantel3, IID_IClassFactory, reinterpret_cast<void**>(factory.GetAddressOf()));
    return factory;
  }

 private:
  void* module_;
};

const ServerLibrary& Server() {
  static const ServerLibrary library;
  return library;
}

using ComServerTest = CantelTest;

TEST_F(ComServerTest, TheFactoryMakesAnObjectWithItsInterfaces) {
  ASSERT_TRUE(Server().Loaded()) << dlerror();
  ComPtr<IClassFactory> factory = Server().Factory();
  ASSERT_TRUE(factory);
  ComPtr<ICantel3> cantel;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_ICantel3, reinterpret_cast<void**>(cantel.GetAddressOf())),
            S_OK);
  for (const IID& iid : {IID_ICantel3, IID_IDispatch, IID_IConnectionPointContainer, IID_IUnknown}) {
    ComPtr<IUnknown> face;
    EXPECT_EQ(cantel->QueryInterface(iid, reinterpret_cast<void**>(face.GetAddressOf())), S_OK);
  }
  ComPtr<IConnectionPointContainer> container;
  cantel->QueryInterface(container.GetAddressOf());
  ComPtr<IConnectionPoint> point;
  EXPECT_EQ(container->FindConnectionPoint(DIID__ICantel3Events, point.GetAddressOf()), S_OK);
  LONG phase = 0;
  cantel->get_writePhase(&phase);
  EXPECT_EQ(phase, 99);

  const auto canUnload = Server().Export<HRESULT()>("DllCanUnloadNow");
  EXPECT_EQ(canUnload(), S_FALSE);
  point = nullptr;
  container = nullptr;
  cantel = nullptr;
  factory = nullptr;
  EXPECT_EQ(canUnload(), S_OK);
}

// An outer object that aggregates a Cantel3 and hands out its interfaces as its own.
class Outer final : public ComClass<Outer, IObjectWithSite> {
 public:
  HRESULT SetSite(IUnknown*) override { return S_OK; }
  HRESULT GetSite(REFIID, void**) override { return E_NOTIMPL; }
  HRESULT QueryOtherInterface(REFIID riid, void** object) {
    return inner ? inner->QueryInterface(riid, object) : E_NOINTERFACE;
  }
  ComPtr<IUnknown> inner;
};

TEST_F(ComServerTest, TheObjectCanBeAggregated) {
  ComPtr<IClassFactory> factory = Server().Factory();
  ComPtr<Outer> outer;
  ASSERT_EQ(Outer::Create(outer), S_OK);
  ASSERT_EQ(factory->CreateInstance(outer->ControllingUnknown(), IID_IUnknown,
                                    reinterpret_cast<void**>(outer->inner.GetAddressOf())),
            S_OK);
  ComPtr<ICantel3> cantel;
  ASSERT_EQ(outer->ControllingUnknown()->QueryInterface(cantel.GetAddressOf()), S_OK);
  ComPtr<IUnknown> identity;
  cantel->QueryInterface(identity.GetAddressOf());
  EXPECT_EQ(identity.Get(), outer->ControllingUnknown());
  cantel = nullptr;
  identity = nullptr;
  outer->inner = nullptr;
}

}  // namespace
}  // namespace canteltest
