// The library as containers load it: its exports, registration as an embeddable control,
// objects through the COM runtime, the interfaces they answer, type information and version.

#include <gtest/gtest.h>

#include "BuildPaths.h"
#include "interfaces/ZorbLucernLib.h"
#include "platform/com/OleControls.h"
#include "platform/com/Persist.h"
#include "platform/com/ProvideClassInfo.h"
#include "platform/com/testing/ServerLibraryTesting.h"
#include "platform/win/VersionInfo.h"
#include "platform/win/WinStrings.h"
#include "platform/win/tests/TempFolder.h"

namespace {

const char kLibrary[] = ZORB_BINARY_DIR "/lib/libZorbLucern2.so";

// The library is loaded on first use and shared by the tests in this process. Its count of living
// objects is shared too, so an object kept by one test would upset the CanUnloadNow answers in
// another.
const comtest::ServerLibrary& Server() {
  static const comtest::ServerLibrary library(kLibrary);
  return library;
}

class LucernServer : public ::testing::Test {
 protected:
  // The registry folder is set before COM starts, so that registration goes to the test's own
  // temporary folder and not to a registry others use.
  void SetUp() override {
    ::setenv("ZORB_REGISTRY_DIR", folder_.Native("registry").c_str(), 1);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  }
  // Balances the initialisation in SetUp. The tests hold their interfaces in local pointers, which
  // are released before this runs.
  void TearDown() override { CoUninitialize(); }

  // The classes part of the test registry as text, ready to be compared with the stored .reg
  // files.
  std::string Hive() const {
    return comtest::ClassesHive(folder_.Native("registry"), Server().ResolvedPath());
  }

  // GoogleTest builds a new fixture for each test, so each one starts with a folder of its own and
  // sees no keys from another.
  TempFolder folder_;
};

TEST_F(LucernServer, ExportsCountTheObjectsAndSetUpAnswers) {
  ASSERT_TRUE(Server().Loaded());
  using DllMainFunction = BOOL(HINSTANCE, DWORD, void*);
  // Looked up by name, as a loader would, which also shows that the symbol is exported. Reason 1
  // is the attach to a process.
  auto* dllMain = Server().Export<DllMainFunction>("DllMain");
  ASSERT_NE(dllMain, nullptr);
  EXPECT_TRUE(dllMain(reinterpret_cast<HINSTANCE>(1), 1, nullptr));
  ComPtr<ILucern2> control = Server().Create<ILucern2>(CLSID_Lucern2);
  ASSERT_TRUE(control);
  // S_FALSE means that the library is still in use, here by the one control. Releasing it must
  // bring the count back to zero and the answer to S_OK.
  EXPECT_EQ(Server().CanUnloadNow(), S_FALSE);
  control = nullptr;
  EXPECT_EQ(Server().CanUnloadNow(), S_OK);
}

TEST_F(LucernServer, RegistrationWritesTheControlKeysAndUnregistrationKeepsTheAppId) {
  const std::string path = Server().ResolvedPath();
  ASSERT_EQ(RegisterServerLibrary(Utf8ToString(path)), S_OK);
  EXPECT_EQ(Hive(), comtest::ReadFileText(ZORB_SOURCE_DIR "/lucern/tests/data/registered.reg"));

  // Both the name without a version and the one with it must lead to the same class.
  for (const char16_t* name : {u"ZorbLucern.Lucern2", u"ZorbLucern.Lucern2.1"}) {
    SCOPED_TRACE(StringToUtf8(name));
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(name, &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_Lucern2);
  }
  ComPtr<ILucern2> control;
  // Unlike Server().Create, this goes through the COM runtime, which has to find the library by
  // the keys just written.
  ASSERT_EQ(CoCreateInstance(CLSID_Lucern2, nullptr, CLSCTX_INPROC_SERVER, IID_ILucern2,
                             reinterpret_cast<void**>(control.GetAddressOf())),
            S_OK);
  EXPECT_EQ(Server().CanUnloadNow(), S_FALSE);
  // Released before unregistering, so no object is alive when the keys go.
  control = nullptr;

  ASSERT_EQ(UnregisterServerLibrary(Utf8ToString(path)), S_OK);
  EXPECT_EQ(Hive(), comtest::ReadFileText(ZORB_SOURCE_DIR "/lucern/tests/data/unregistered.reg"));
}

TEST_F(LucernServer, TheControlAnswersItsInterfacesAndDescribesItself) {
  ComPtr<IUnknown> control = Server().Create<IUnknown>(CLSID_Lucern2);
  ASSERT_TRUE(control);
  // The interface map in its order; every answer has the object's identity.
  const struct {
    const char* name;
    IID iid;
    // False for the two interfaces that belong to the other side: the event interface, which the
    // control calls, and the client site, which its container provides.
    bool answered;
  } interfaces[] = {
      {"IProvideClassInfo2", IID_IProvideClassInfo2, true},
      {"IProvideClassInfo", IID_IProvideClassInfo, true},
      {"ILucern2", IID_ILucern2, true},
      {"IDispatch", IID_IDispatch, true},
      {"IPersistStreamInit", IID_IPersistStreamInit, true},
      {"IPersist", IID_IPersist, true},
      {"IOleControl", IID_IOleControl, true},
      {"IOleObject", IID_IOleObject, true},
      {"IOleInPlaceActiveObject", IID_IOleInPlaceActiveObject, true},
      {"IOleWindow", IID_IOleWindow, true},
      {"IViewObjectEx", IID_IViewObjectEx, true},
      {"IViewObject2", IID_IViewObject2, true},
      {"IViewObject", IID_IViewObject, true},
      {"IOleInPlaceObjectWindowless", IID_IOleInPlaceObjectWindowless, true},
      {"IOleInPlaceObject", IID_IOleInPlaceObject, true},
      {"IPersistStorage", IID_IPersistStorage, true},
      {"ISpecifyPropertyPages", IID_ISpecifyPropertyPages, true},
      {"IQuickActivate", IID_IQuickActivate, true},
      {"IDataObject", IID_IDataObject, true},
      {"IConnectionPointContainer", IID_IConnectionPointContainer, true},
      {"ISupportErrorInfo", IID_ISupportErrorInfo, true},
      {"_ILucern2Events", DIID__ILucern2Events, false},
      {"IOleClientSite", IID_IOleClientSite, false},
  };
  for (const auto& i : interfaces) {
    ComPtr<IUnknown> answer;
    // Just success or failure is compared, so the exact error code of a refused interface is not
    // fixed by this table.
    EXPECT_EQ(SUCCEEDED(control->QueryInterface(i.iid, reinterpret_cast<void**>(
                                                           answer.GetAddressOf()))),
              i.answered)
        << i.name;
    // A refused interface leaves the pointer null, and there is no identity to ask for.
    if (!answer) continue;
    ComPtr<IUnknown> identity;
    answer->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(identity.GetAddressOf()));
    // COM requires that asking any interface of an object for IUnknown gives the same pointer. An
    // interface served by a separate inner object with its own identity would fail here.
    EXPECT_EQ(identity.Get(), control.Get()) << i.name;
  }

  ComPtr<IProvideClassInfo2> classInfo;
  ASSERT_EQ(control->QueryInterface(IID_IProvideClassInfo2,
                                    reinterpret_cast<void**>(classInfo.GetAddressOf())),
            S_OK);
  GUID events{};
  EXPECT_EQ(classInfo->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &events), S_OK);
  EXPECT_EQ(events, DIID__ILucern2Events);
  // The default source interface is the one kind of GUID defined for this call, so another kind is
  // an invalid argument.
  EXPECT_EQ(classInfo->GetGUID(2, &events), E_INVALIDARG);
  ComPtr<ITypeInfo> coclass;
  ASSERT_EQ(classInfo->GetClassInfo(coclass.GetAddressOf()), S_OK);
  // The type information owns this structure. Each successful GetTypeAttr needs a ReleaseTypeAttr
  // on the same object, and the pointer must not be used after that.
  TYPEATTR* attributes = nullptr;
  ASSERT_EQ(coclass->GetTypeAttr(&attributes), S_OK);
  EXPECT_EQ(attributes->guid, CLSID_Lucern2);
  coclass->ReleaseTypeAttr(attributes);

  ComPtr<ISupportErrorInfo> errors;
  ASSERT_EQ(control->QueryInterface(IID_ISupportErrorInfo,
                                    reinterpret_cast<void**>(errors.GetAddressOf())),
            S_OK);
  // Rich error information is promised for the control's own interface. For others the answer is
  // S_FALSE, which is a success code, so callers must compare the value and not test for failure.
  EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IID_ILucern2), S_OK);
  EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);
  EXPECT_EQ(errors->InterfaceSupportsErrorInfo(DIID__ILucern2Events), S_FALSE);

  ComPtr<IDispatch> dispatch;
  ASSERT_EQ(control->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(dispatch.GetAddressOf())),
            S_OK);
  UINT count = 0;
  EXPECT_EQ(dispatch->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 1u);
  ComPtr<ITypeInfo> info;
  ASSERT_EQ(dispatch->GetTypeInfo(0, 0, info.GetAddressOf()), S_OK);
  ASSERT_EQ(info->GetTypeAttr(&attributes), S_OK);
  EXPECT_EQ(attributes->guid, IID_ILucern2);
  // A property counts twice, once for get and once for put: 8 + 2 * 14 + 14 = 50. Adding a method
  // or property changes this number.
  EXPECT_EQ(attributes->cFuncs, 50);  // 8 methods, 14 properties got and put, 14 more methods
  info->ReleaseTypeAttr(attributes);
  // A sample of the dispatch ids, taken from several ranges. Compiled callers store these numbers
  // instead of the names, so a changed id would break them without any error at build time.
  const struct {
    std::u16string name;
    MEMBERID id;
  } members[] = {{u"SetImage", 102}, {u"Zoom", 203}, {u"MaskColor", 305},
                 {u"BeginTrackSector", 510}, {u"GetAdditionalParam", 1002}};
  for (const auto& m : members) {
    // GetIDsOfNames takes pointers to writable characters, so each name is copied out of the
    // constant table first.
    std::u16string name = m.name;
    LPOLESTR names[] = {name.data()};
    MEMBERID id = 0;
    EXPECT_EQ(info->GetIDsOfNames(names, 1, &id), S_OK) << StringToUtf8(m.name);
    EXPECT_EQ(id, m.id) << StringToUtf8(m.name);
  }
}

TEST_F(LucernServer, TheVersionRecordNamesTheControl) {
  const String path = Utf8ToString(Server().ResolvedPath());
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), nullptr);
  // A size of zero means that the file has no version record, and the calls below would have
  // nothing to read.
  ASSERT_GT(size, 0u);
  // VerQueryValueW returns pointers into this block and copies nothing, so it has to live as long
  // as `value` is used.
  std::string block(size, '\0');
  ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, block.data()));
  LPVOID value = nullptr;
  UINT length = 0;
  // The eight digits in the path select the string table by language and code page. The query
  // fails if the record was built with another pair.
  ASSERT_TRUE(VerQueryValueW(block.data(), u"\\StringFileInfo\\040904E4\\FileVersion", &value,
                             &length));
  EXPECT_EQ(String(static_cast<LPCWSTR>(value)), u"2.1.1.5");
  ASSERT_TRUE(VerQueryValueW(block.data(), u"\\StringFileInfo\\040904E4\\FileDescription", &value,
                             &length));
  EXPECT_EQ(String(static_cast<LPCWSTR>(value)), u"ZorbLucern ActiveX DLL");
}

}  // namespace
