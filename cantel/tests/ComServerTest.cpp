// The library as the host loads it: the exports of lib/libZorbCantel3.so, its class factory, the
// interfaces of the object it makes, and its registration.

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>

#include "cantel/tests/CantelTestSupport.h"
#include "platform/com/ObjectWithSite.h"

namespace canteltest {
namespace {

// Loaded once and kept, as the COM runtime keeps the libraries it loads: its type library stays
// registered in the process.
constexpr char kLibrary[] = ZORB_BINARY_DIR "/lib/libZorbCantel3.so";

class ServerLibrary {
 public:
  ServerLibrary() : module_(dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL)) {}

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

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// Registration as regsvr32 does it, into the test's own registry; nothing registers Cantel3 in
// the process, so the runtime finds the class through the keys.
TEST_F(ComServerTest, RegistrationWritesTheKeysAndTheProgIdCreatesFromTheLibrary) {
  ASSERT_TRUE(Server().Loaded()) << dlerror();
  char resolved[PATH_MAX];
  ASSERT_NE(realpath(kLibrary, resolved), nullptr);
  const std::string path = resolved;
  // The classes hive, with the library's path and folder written as %MODULE% and %FOLDER%.
  const auto hive = [&] {
    std::string text = ReadAll(Path("registry") / "HKEY_CLASSES_ROOT.reg");
    ReplaceAll(text, path, "%MODULE%");
    ReplaceAll(text, path.substr(0, path.rfind('/')), "%FOLDER%");
    return text;
  };
  RevokeCantelClass();
  ASSERT_EQ(RegisterServerLibrary(Utf8ToString(path)), S_OK);
  EXPECT_EQ(hive(), ReadAll(ZORB_SOURCE_DIR "/cantel/tests/data/registered.reg"));

  const auto canUnload = Server().Export<HRESULT()>("DllCanUnloadNow");
  for (const char16_t* progId : {u"ZorbCantel3.Cantel3", u"ZorbCantel3.Cantel3.1"}) {
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(progId, &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_Cantel3);
    ComPtr<ICantel3> cantel;
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_ICantel3,
                               reinterpret_cast<void**>(cantel.GetAddressOf())),
              S_OK);
    EXPECT_EQ(canUnload(), S_FALSE);  // the library made it
  }

  ASSERT_EQ(UnregisterServerLibrary(Utf8ToString(path)), S_OK);
  EXPECT_EQ(hive(), ReadAll(ZORB_SOURCE_DIR "/cantel/tests/data/unregistered.reg"));
  CLSID clsid{};
  EXPECT_EQ(CLSIDFromProgID(u"ZorbCantel3.Cantel3", &clsid), CO_E_CLASSSTRING);
}

}  // namespace
}  // namespace canteltest
