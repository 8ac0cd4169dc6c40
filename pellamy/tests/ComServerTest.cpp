// The library as outside callers load it: the exports of lib/libZorbPellamy.so, its class
// factory, the interfaces of the object, IDispatch against direct calls, and its registration.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <optional>

#include "BuildPaths.h"
#include "pellamy/ZorbPellamyLib.h"
#include "pellamy/tests/PellamyTestSupport.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/ConnectionPoints.h"
#include "platform/com/ObjectCreation.h"
#include "platform/com/SupportErrorInfo.h"
#include "platform/com/testing/ServerLibraryTesting.h"

using namespace ImageFixtures;

namespace {

// Loads the built shared library once and drives it as a COM client would, through its class
// factory, its interfaces, IDispatch and the registry. The tests share that one library through
// Server(), so the count behind CanUnloadNow spans them and each test has to let go of its
// objects. Call packs first-to-last arguments into the form Invoke expects, with Pointer, Unsigned
// and Reference building the VARIANTs, and its answers are held against a CPellamy used directly.
// The Registration tests point the registry at a temporary folder before COM starts, then
// register, look up and unregister there.
constexpr const char* kServerPath = ZORB_BINARY_DIR "/lib/libZorbPellamy.so";

// The function-local static loads the library on the first call and keeps it until the process
// ends, so a failed load shows up as Loaded() being false rather than as a new attempt in the next
// test.
const comtest::ServerLibrary& Server() {
  static const comtest::ServerLibrary library(kServerPath);
  return library;
}

ComPtr<IPellamy> CreatePellamy() { return Server().Create<IPellamy>(CLSID_Pellamy); }

// An event sink that counts the calls it gets.
class CountingSink final : public ComClass<CountingSink, IDispatch> {
 public:
  // Answering zero type infos with S_OK tells a caller that the sink describes nothing, which fits
  // the E_NOTIMPL of the next two methods.
  HRESULT GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  // Accepts whatever DISPID arrives, so an event of any kind would raise the count instead of
  // being turned away unseen.
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    ++calls;
    return S_OK;
  }
  int calls = 0;
};

using comtest::AggregatingOuter;

TEST(ComServer, FactoryCreatesAnObjectAnsweringItsFiveInterfaces) {
  ASSERT_TRUE(Server().Loaded()) << dlerror();
  ComPtr<IPellamy> pellamy = CreatePellamy();
  ASSERT_TRUE(pellamy);
  // The five interfaces of the test's name, and IUnknown as the sixth entry.
  const IID answered[] = {IID_IPellamy, IID_IDispatch, IID_ISupportErrorInfo,
                          IID_IConnectionPointContainer, IID_IObjectWithSite, IID_IUnknown};
  for (const IID& iid : answered) {
    ComPtr<IUnknown> face;
    // Each interface starts with the three IUnknown slots, so a pointer to IUnknown can hold and
    // release whichever one was asked for.
    EXPECT_EQ(pellamy->QueryInterface(iid, reinterpret_cast<void**>(face.GetAddressOf())), S_OK);
  }
  ComPtr<IUnknown> none;
  EXPECT_EQ(pellamy->QueryInterface(IID_IClassFactory, reinterpret_cast<void**>(none.GetAddressOf())),
            E_NOINTERFACE);

  ComPtr<ISupportErrorInfo> errorInfo;
  ASSERT_EQ(pellamy->QueryInterface(errorInfo.GetAddressOf()), S_OK);
  EXPECT_EQ(errorInfo->InterfaceSupportsErrorInfo(IID_IPellamy), S_OK);
  // IDispatch is implemented too, yet it gets S_FALSE: rich error information is promised for
  // IPellamy alone.
  EXPECT_EQ(errorInfo->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);
}

TEST(ComServer, TheEventPointTakesASinkAndFiresNothing) {
  ComPtr<IPellamy> pellamy = CreatePellamy();
  ComPtr<IConnectionPointContainer> container;
  ASSERT_EQ(pellamy->QueryInterface(container.GetAddressOf()), S_OK);
  ComPtr<IConnectionPoint> point;
  ASSERT_EQ(container->FindConnectionPoint(DIID__IPellamyEvents, point.GetAddressOf()), S_OK);
  ComPtr<CountingSink> sink;
  ASSERT_EQ(CountingSink::Create(sink), S_OK);
  DWORD cookie = 0;
  // The cookie names this connection and has to be kept for Unadvise, which ends it after the
  // calls below.
  EXPECT_EQ(point->Advise(sink->ControllingUnknown(), &cookie), S_OK);

  TempFolder folder;
  Bstr name(PathString(WriteFixture(folder.path(), MakeFixture("iso"))));
  HANDLE handle = nullptr;
  // The open and the close only give the object something to do while a sink is connected, so
  // their results are not checked here.
  pellamy->CreateFile(name.Get(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr, &handle);
  VARIANT_BOOL closed = VARIANT_FALSE;
  pellamy->CloseHandle(handle, &closed);
  EXPECT_EQ(sink->calls, 0);
  EXPECT_EQ(point->Unadvise(cookie), S_OK);
}

TEST(ComServer, AggregatedObjectKeepsTheOutersIdentity) {
  ComPtr<AggregatingOuter> outer;
  ASSERT_EQ(AggregatingOuter::Create(outer), S_OK);
  ComPtr<IClassFactory> factory = Server().Factory(CLSID_Pellamy);
  ComPtr<IPellamy> refused;
  // COM lets an outer object ask only for IUnknown at creation, because it needs the inner
  // object's own, non-delegating IUnknown to control its lifetime. Asking for IPellamy together
  // with an outer must therefore fail, and the same call with IID_IUnknown succeeds.
  EXPECT_EQ(factory->CreateInstance(outer->ControllingUnknown(), IID_IPellamy,
                                    reinterpret_cast<void**>(refused.GetAddressOf())),
            CLASS_E_NOAGGREGATION);
  ASSERT_EQ(factory->CreateInstance(outer->ControllingUnknown(), IID_IUnknown,
                                    reinterpret_cast<void**>(outer->inner.GetAddressOf())),
            S_OK);
  ComPtr<IPellamy> pellamy;
  // The outer is asked, not the inner, so this works only if the outer passes the request on to
  // the object it aggregates.
  ASSERT_EQ(outer->ControllingUnknown()->QueryInterface(pellamy.GetAddressOf()), S_OK);
  ComPtr<IUnknown> identity;
  ASSERT_EQ(pellamy->QueryInterface(identity.GetAddressOf()), S_OK);
  // Identity in COM is the IUnknown pointer: asked from the inner's IPellamy, it has to be the
  // outer's, or clients would see two objects.
  EXPECT_EQ(identity.Get(), outer->ControllingUnknown());
  LONG error = 0;
  EXPECT_EQ(pellamy->get_lastError(&error), S_OK);
  // 103 is what an object reports before it has opened an image.
  EXPECT_EQ(error, 103);
  // The pointers gained through the outer go first and the inner last, while the outer is still
  // alive to take their releases.
  pellamy = nullptr;
  identity = nullptr;
  outer->inner = nullptr;
}

TEST(ComServer, CanUnloadOnlyWhenNoObjectLives) {
  ComPtr<IPellamy> pellamy = CreatePellamy();
  // The live object holds the library. Dropping this one pointer must bring the count to zero, so
  // an object leaked by an earlier test in the same process would also make the second check fail.
  EXPECT_EQ(Server().CanUnloadNow(), S_FALSE);
  pellamy = nullptr;
  EXPECT_EQ(Server().CanUnloadNow(), S_OK);
}

TEST(ComServer, NamesGiveTheDispidsInSlotOrder) {
  ComPtr<IPellamy> pellamy = CreatePellamy();
  // Properties appear under their bare names, without get_ or put_, as IDispatch callers write
  // them. The order is that of the interface's slots, so moving a method there has to be matched
  // here.
  const char16_t* names[] = {u"CreateFile",     u"ReadFile",        u"SetFilePointer", u"CloseHandle",
                             u"GetFileSize",    u"GetSessionCount", u"IsEncrypted",    u"SetPassword",
                             u"IsDamagedImage", u"sessionCount",    u"imageType",      u"lastError",
                             u"logFileName",    u"SetAdditionalParam", u"GetAdditionalParam"};
  for (DISPID expected = 1; expected <= 15; ++expected) {
    // GetIDsOfNames takes an array of writable string pointers, so the literal is copied into a
    // string, and the address of its one pointer serves as an array of length 1.
    std::u16string name = names[expected - 1];
    LPOLESTR text = name.data();
    DISPID id = 0;
    EXPECT_EQ(pellamy->GetIDsOfNames(IID_NULL, &text, 1, 0x409, &id), S_OK);
    EXPECT_EQ(id, expected) << StringToUtf8(name);
  }
}

// Invoke with arguments given first to last.
HRESULT Call(IDispatch* object, DISPID id, std::vector<VARIANT> arguments, VARIANT* result,
             WORD flags = DISPATCH_METHOD) {
  // DISPPARAMS holds arguments last to first, so {file, high, low} travels as {low, high, file}.
  // The vectors are plain VARIANT copies and free no strings; the caller's Variants must outlive
  // the call.
  std::vector<VARIANT> reversed(arguments.rbegin(), arguments.rend());
  // A property put has to name its new value with DISPID_PROPERTYPUT, hence one named argument for
  // a put and none for a method or a get.
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{reversed.data(), flags == DISPATCH_PROPERTYPUT ? &named : nullptr,
                    static_cast<UINT>(reversed.size()), flags == DISPATCH_PROPERTYPUT ? 1u : 0u};
  UINT argError = 0;
  return object->Invoke(id, IID_NULL, 0x409, flags, &params, result, nullptr, &argError);
}

// A null pointer becomes a VT_UI8 of 0, which is how the tests pass the security attributes, the
// template file and the overlapped argument.
VARIANT Pointer(const void* pointer) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_UI8;
  v.ullVal = reinterpret_cast<std::uintptr_t>(pointer);
  return v;
}

VARIANT Unsigned(ULONG value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_UI4;
  v.ulVal = value;
  return v;
}

// Makes a by-reference VARIANT through which Invoke writes into the caller's variable. Nothing
// checks that type fits T, so the caller pairs them: VT_UI4 with DWORD, VT_I4 with LONG, VT_UI8
// with ULONGLONG. The target must live until Invoke returns.
template <typename T>
VARIANT Reference(VARTYPE type, T* target) {
  VARIANT v;
  VariantInit(&v);
  v.vt = static_cast<VARTYPE>(VT_BYREF | type);
  v.byref = target;
  return v;
}

TEST(ComServer, InvokeMatchesDirectCalls) {
  TempFolder folder;
  const auto path = WriteFixture(folder.path(), MakeFixture("bin-mode1"));
  ComPtr<IPellamy> pellamy = CreatePellamy();
  Bstr name(PathString(path));
  Variant fileName(PathString(path));

  Variant handle;
  // CreateFile has eight parameters but only seven are passed; the last, the HANDLE, comes back as
  // the result of Invoke.
  ASSERT_EQ(Call(pellamy.Get(), 1,
                 {fileName, Unsigned(GENERIC_READ), Unsigned(FILE_SHARE_READ), Pointer(nullptr),
                  Unsigned(OPEN_EXISTING), Unsigned(0), Pointer(nullptr)},
                 &handle),
            S_OK);
  ASSERT_EQ(handle.vt, VT_UI8);
  const auto file = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(handle.ullVal));

  // A second object opens the same file at the same time and supplies the expected values, so both
  // opens have to share reading.
  CPellamy direct;
  HANDLE directFile = nullptr;
  direct.CreateFile(name.Get(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr, &directFile);

  Variant type, error;
  Call(pellamy.Get(), 11, {}, &type, DISPATCH_PROPERTYGET);
  EXPECT_EQ(type.vt, VT_I4);
  EXPECT_EQ(type.lVal, 2);

  // The 99 exposes a call that never writes high, since directHigh starts at 0.
  DWORD high = 99, low = 0, directHigh = 0, directLow = 0;
  Variant none;
  // Here the size comes back through the third argument and not as the result, so none stays
  // unchecked.
  EXPECT_EQ(Call(pellamy.Get(), 5, {Pointer(file), Reference(VT_UI4, &high), Reference(VT_UI4, &low)}, &none),
            S_OK);
  direct.GetFileSize(directFile, &directHigh, &directLow);
  EXPECT_EQ(high, directHigh);
  EXPECT_EQ(low, directLow);

  LONG moveHigh = 0;
  Variant position;
  Call(pellamy.Get(), 3,
       {Pointer(file), Variant(LONG{4096 + 5}), Reference(VT_I4, &moveHigh), Unsigned(FILE_BEGIN)}, &position);
  EXPECT_EQ(position.vt, VT_UI4);
  // The position returned is the one in the file, not in the volume. Offset 4101 is 5 bytes into
  // sector 2; each raw sector takes 2352 bytes and has 16 before its data, so 16 + 4704 + 5 =
  // 4725.
  EXPECT_EQ(position.ulVal, 16u + 2 * 2352 + 5);

  Bytes buffer(3000);
  DWORD got = 0;
  Variant readResult;
  Call(pellamy.Get(), 2,
       {Pointer(file), Pointer(buffer.data()), Unsigned(3000), Reference(VT_UI4, &got), Pointer(nullptr)},
       &readResult);
  EXPECT_EQ(readResult.vt, VT_BOOL);
  EXPECT_EQ(readResult.boolVal, VARIANT_TRUE);
  EXPECT_EQ(got, 3000u);
  // The read starts 5 bytes into a 2048-byte sector, so 2043 bytes come from it and 957 from the
  // next. The match shows that the raw bytes between the two are left out.
  EXPECT_TRUE(buffer == Slice(IsoVolume(), 4096 + 5, 3000));

  Variant sessions, password, extra, sessionTable;
  Call(pellamy.Get(), 10, {}, &sessions, DISPATCH_PROPERTYGET);
  EXPECT_EQ(sessions.vt, VT_I4);
  EXPECT_EQ(sessions.lVal, 0);
  Call(pellamy.Get(), 8, {Variant(std::u16string_view(u"secret"))}, &password);
  EXPECT_EQ(password.vt, VT_BOOL);
  EXPECT_EQ(password.boolVal, VARIANT_FALSE);
  Call(pellamy.Get(), 15, {Variant(std::u16string_view(u"name"))}, &extra);
  EXPECT_EQ(extra.vt, VT_EMPTY);
  // Count and table start at 5 and 7, so the zeros below prove that the call wrote to both.
  LONG count = 5;
  ULONGLONG table = 7;
  Call(pellamy.Get(), 6, {Pointer(file), Reference(VT_I4, &count), Reference(VT_UI8, &table)}, &sessionTable);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(table, 0u);

  Call(pellamy.Get(), 12, {}, &error, DISPATCH_PROPERTYGET);
  // The refused password and the calls around it leave the error at the value a new object has.
  EXPECT_EQ(error.lVal, 103);
  Variant logResult;
  EXPECT_EQ(Call(pellamy.Get(), 13, {Variant(std::u16string_view(u""))}, &logResult, DISPATCH_PROPERTYPUT), S_OK);

  Variant closed;
  Call(pellamy.Get(), 4, {Pointer(file)}, &closed);
  EXPECT_EQ(closed.boolVal, VARIANT_TRUE);
  direct.CloseHandle(directFile, nullptr);
}

// A registry of its own in a temporary folder, and an apartment.
class Registration : public testing::Test {
 protected:
  // The folder member is built before this body runs, so its path is ready, and the variable is
  // set before COM is started.
  Registration() {
    setenv("ZORB_REGISTRY_DIR", folder_.path().c_str(), 1);
    CoInitialize(nullptr);
  }
  // Undoes the constructor in reverse. The folder is deleted after this body, so the registry's
  // files last until COM has shut down.
  ~Registration() override {
    CoUninitialize();
    unsetenv("ZORB_REGISTRY_DIR");
  }

  TempFolder folder_;
};

// The text value `name` (the default value when empty) of HKEY_CLASSES_ROOT\key.
std::optional<String> ClassesText(const String& key, const String& name) {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS)
    return std::nullopt;
  // The zeroed buffer and a size one character short keep the text terminated even if the stored
  // value has no terminator. A value that does not fit in 1023 characters makes the query fail,
  // and the result is nullopt.
  WCHAR text[1024] = {};
  DWORD size = sizeof text - sizeof(WCHAR);
  DWORD type = REG_NONE;
  const LSTATUS status = RegQueryValueExW(opened, name.empty() ? nullptr : name.c_str(), nullptr,
                                          &type, reinterpret_cast<BYTE*>(text), &size);
  RegCloseKey(opened);
  // A value of another type counts as absent, so a text stored under the wrong type fails the
  // comparison.
  if (status != ERROR_SUCCESS || type != REG_SZ) return std::nullopt;
  return String(text);
}

// A key that cannot be opened for whatever reason counts as absent.
bool ClassesKeyExists(const String& key) {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
    return false;
  RegCloseKey(opened);
  return true;
}

TEST_F(Registration, ServerWritesItsKeysAndRemovesThem) {
  ASSERT_TRUE(Server().Loaded()) << dlerror();
  // The server has to register the path it was really loaded from, so the expected text is taken
  // from the loaded library.
  const String module = Utf8ToString(Server().ResolvedPath());
  // The identifiers are written out as text rather than derived from the header, so a change of a
  // GUID there shows up here.
  const String appId = u"{64E12C55-91D2-4B77-998C-E89A83DC8918}";
  const String libId = u"{B92D31E7-F90C-44AC-B31B-349412DFD236}";
  const String classId = u"{DB6AC4DA-C6A5-41A6-BF1C-AB826B2C3B17}";
  const String classKey = u"CLSID\\" + classId;
  struct Value {
    String key;
    String name;  // empty: the default value
    String text;
  };
  const Value written[] = {
      {u"AppID\\" + appId, u"", u"ZorbPellamy"},
      {u"AppID\\ZorbPellamy.DLL", u"AppID", appId},
      {u"ZorbPellamy.Pellamy.1", u"", u"Pellamy Class"},
      {u"ZorbPellamy.Pellamy.1\\CLSID", u"", classId},
      {u"ZorbPellamy.Pellamy", u"", u"Pellamy Class"},
      {u"ZorbPellamy.Pellamy\\CLSID", u"", classId},
      {u"ZorbPellamy.Pellamy\\CurVer", u"", u"ZorbPellamy.Pellamy.1"},
      {classKey, u"", u"Pellamy Class"},
      {classKey, u"AppID", appId},
      {classKey + u"\\ProgID", u"", u"ZorbPellamy.Pellamy.1"},
      {classKey + u"\\VersionIndependentProgID", u"", u"ZorbPellamy.Pellamy"},
      {classKey + u"\\InprocServer32", u"", module},
      {classKey + u"\\InprocServer32", u"ThreadingModel", u"Apartment"},
      {classKey + u"\\TypeLib", u"", libId},
      {u"TypeLib\\" + libId + u"\\1.0", u"", u"ZorbPellamy 1.0 Type Library"},
      {u"TypeLib\\" + libId + u"\\1.0\\0\\win64", u"", module},
      {u"Interface\\{4E197346-1B6D-4884-9B00-A28C1ADC1C27}", u"", u"IPellamy"},
      {u"Interface\\{4E197346-1B6D-4884-9B00-A28C1ADC1C27}\\TypeLib", u"", libId},
  };

  ASSERT_EQ(Server().Export<HRESULT()>("DllRegisterServer")(), S_OK);
  for (const Value& value : written)
    EXPECT_EQ(ClassesText(value.key, value.name), value.text)
        << StringToUtf8(value.key) << " " << StringToUtf8(value.name);
  // This key is checked for existence alone, as the table lists no value for it.
  EXPECT_TRUE(ClassesKeyExists(classKey + u"\\Programmable"));

  // Unregistering removes every key it wrote and keeps the parents.
  ASSERT_EQ(Server().Export<HRESULT()>("DllUnregisterServer")(), S_OK);
  for (const Value& value : written)
    EXPECT_FALSE(ClassesKeyExists(value.key)) << StringToUtf8(value.key);
  // The table reaches down only to the version key under TypeLib, so the library's own key above
  // it needs this check.
  EXPECT_FALSE(ClassesKeyExists(u"TypeLib\\" + libId));
  for (const char16_t* parent : {u"AppID", u"CLSID"}) EXPECT_TRUE(ClassesKeyExists(parent));
}

TEST_F(Registration, ProgIdsCreateTheObjectThroughTheRegistry) {
  ASSERT_TRUE(Server().Loaded()) << dlerror();
  CLSID clsid;
  // Both lookups must fail before registering, which shows that the temporary registry starts
  // without this class.
  EXPECT_EQ(CLSIDFromProgID(u"ZorbPellamy.Pellamy", &clsid), CO_E_CLASSSTRING);
  ComPtr<IPellamy> pellamy;
  EXPECT_EQ(CoCreateInstance(CLSID_Pellamy, nullptr, CLSCTX_INPROC_SERVER, IID_IPellamy,
                             reinterpret_cast<void**>(pellamy.GetAddressOf())),
            REGDB_E_CLASSNOTREG);

  ASSERT_EQ(Server().Export<HRESULT()>("DllRegisterServer")(), S_OK);
  for (const char16_t* progId : {u"ZorbPellamy.Pellamy", u"ZorbPellamy.Pellamy.1"}) {
    ASSERT_EQ(CLSIDFromProgID(progId, &clsid), S_OK) << StringToUtf8(progId);
    EXPECT_EQ(clsid, CLSID_Pellamy);
    // COM finds and loads the library through the registered path here, not through Server().
    // ReleaseAndGetAddressOf drops the object of the previous pass before the pointer is filled
    // again.
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IPellamy,
                               reinterpret_cast<void**>(pellamy.ReleaseAndGetAddressOf())),
              S_OK);
    LONG error = 0;
    EXPECT_EQ(pellamy->get_lastError(&error), S_OK);
    EXPECT_EQ(error, 103);
  }
  pellamy = nullptr;
  EXPECT_EQ(Server().Export<HRESULT()>("DllUnregisterServer")(), S_OK);
}

}  // namespace
