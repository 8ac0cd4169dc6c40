// The library as the host loads it: the exports of lib/libZorbCantel3.so, its class factory, the
// interfaces of the object it makes, and its registration.

#include <gtest/gtest.h>

#include "BuildPaths.h"
#include "cantel/tests/CantelTestSupport.h"
#include "platform/com/testing/ServerLibraryTesting.h"

namespace canteltest {
namespace {

using comtest::AggregatingOuter;

// The library is loaded on first use and the same instance serves all the tests here, so an object
// left alive by one test would show in the next one's CanUnloadNow.
const comtest::ServerLibrary& Server() {
  static const comtest::ServerLibrary library(ZORB_BINARY_DIR "/lib/libZorbCantel3.so");
  return library;
}

using ComServerTest = CantelTest;

TEST_F(ComServerTest, TheFactoryMakesAnObjectWithItsInterfaces) {
  ASSERT_TRUE(Server().Loaded()) << dlerror();
  ComPtr<IClassFactory> factory = Server().Factory(CLSID_Cantel3);
  ASSERT_TRUE(factory);
  ComPtr<ICantel3> cantel;
  // Going through the library's own factory bypasses the Cantel3 class that SetUp registered in
  // this process.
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
  // The same starting phase that the linked-in class gives in InterfaceTest.
  EXPECT_EQ(phase, 99);

  // Live references keep the library in use. Those taken above are all dropped, the connection
  // point and its container included, before the second question can be answered with S_OK.
  EXPECT_EQ(Server().CanUnloadNow(), S_FALSE);
  point = nullptr;
  container = nullptr;
  cantel = nullptr;
  factory = nullptr;
  EXPECT_EQ(Server().CanUnloadNow(), S_OK);
}

TEST_F(ComServerTest, TheObjectCanBeAggregated) {
  ComPtr<IClassFactory> factory = Server().Factory(CLSID_Cantel3);
  ComPtr<AggregatingOuter> outer;
  ASSERT_EQ(AggregatingOuter::Create(outer), S_OK);
  // COM lets an aggregated object be created only with IID_IUnknown. The pointer returned is the
  // inner object's own IUnknown, which the outer keeps to forward QueryInterface calls.
  ASSERT_EQ(factory->CreateInstance(outer->ControllingUnknown(), IID_IUnknown,
                                    reinterpret_cast<void**>(outer->inner.GetAddressOf())),
            S_OK);
  ComPtr<ICantel3> cantel;
  ASSERT_EQ(outer->ControllingUnknown()->QueryInterface(cantel.GetAddressOf()), S_OK);
  ComPtr<IUnknown> identity;
  cantel->QueryInterface(identity.GetAddressOf());
  // COM identity: asked for IUnknown through any of its interfaces, the aggregate has to answer
  // with the outer's pointer and not the inner one.
  EXPECT_EQ(identity.Get(), outer->ControllingUnknown());
  // Interfaces of an aggregated object count their references on the outer, so they are let go
  // before the inner object they belong to.
  cantel = nullptr;
  identity = nullptr;
  outer->inner = nullptr;
}

// Registration as regsvr32 does it, into the test's own registry; nothing registers Cantel3 in
// the process, so the runtime finds the class through the keys.
TEST_F(ComServerTest, RegistrationWritesTheKeysAndTheProgIdCreatesFromTheLibrary) {
  ASSERT_TRUE(Server().Loaded()) << dlerror();
  const std::string path = Server().ResolvedPath();
  // Reads the registry anew at each call, since it is compared once after registering and once
  // after unregistering.
  const auto hive = [&] { return comtest::ClassesHive(Path("registry"), path); };
  RevokeCantelClass();
  ASSERT_EQ(RegisterServerLibrary(Utf8ToString(path)), S_OK);
  EXPECT_EQ(hive(), comtest::ReadFileText(ZORB_SOURCE_DIR "/cantel/tests/data/registered.reg"));

  // The plain and the versioned ProgID have to lead to the same class. The object made in each
  // pass is released at the end of that pass, so none is left when the library is unregistered.
  for (const char16_t* progId : {u"ZorbCantel3.Cantel3", u"ZorbCantel3.Cantel3.1"}) {
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(progId, &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_Cantel3);
    ComPtr<ICantel3> cantel;
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_ICantel3,
                               reinterpret_cast<void**>(cantel.GetAddressOf())),
              S_OK);
    EXPECT_EQ(Server().CanUnloadNow(), S_FALSE);  // the library made it
  }

  ASSERT_EQ(UnregisterServerLibrary(Utf8ToString(path)), S_OK);
  EXPECT_EQ(hive(), comtest::ReadFileText(ZORB_SOURCE_DIR "/cantel/tests/data/unregistered.reg"));
  CLSID clsid{};
  // With the keys gone the ProgID no longer resolves, which the runtime reports as
  // CO_E_CLASSSTRING.
  EXPECT_EQ(CLSIDFromProgID(u"ZorbCantel3.Cantel3", &clsid), CO_E_CLASSSTRING);
}

}  // namespace
}  // namespace canteltest
