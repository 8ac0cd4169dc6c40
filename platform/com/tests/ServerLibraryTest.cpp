/*
 * Loads a test server library with dlopen and checks it as an in-process COM server: its exported
 * entries, lock count and type library, and object creation through registration. Library() holds
 * one handle for the process and Export() looks functions up in it. DllCanUnloadNow reflects the
 * objects still alive in the library, so a view left over from one test would turn the S_OK
 * another expects into S_FALSE; views are therefore released before a test ends. The last test
 * follows the loader's calls through an environment variable.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "platform/com/tests/TestView.h"
#include "platform/win/WinStrings.h"

namespace {

inline constexpr CLSID kTestViewClass = MakeGuid("{18CF6121-90DA-4B96-8A50-31BD1487BEDB}");

using GetClassObjectFunction = HRESULT (*)(REFCLSID, REFIID, void**);
using CanUnloadFunction = HRESULT (*)();

// The test server library, loaded once for all tests (libraries are kept, as COM keeps them).
void* Library() {
  // RTLD_NOW makes an unresolved symbol fail at this call and not at first use. RTLD_LOCAL keeps
  // the library's symbols out of the global lookup, so they are reached through this handle. A
  // failed load stays null for later calls too.
  static void* library = dlopen(ZORB_TEST_SERVER, RTLD_NOW | RTLD_LOCAL);
  return library;
}

template <typename Function>
Function Export(const char* name) {
  return reinterpret_cast<Function>(dlsym(Library(), name));
}

TEST(ServerLibrary, ExportsTheFourEntriesAndKeepsItsOwnLockCount) {
  ASSERT_NE(Library(), nullptr) << dlerror();
  for (const char* name :
       {"DllGetClassObject", "DllCanUnloadNow", "DllRegisterServer", "DllUnregisterServer"})
    EXPECT_NE(dlsym(Library(), name), nullptr) << name;
  EXPECT_EQ(dlsym(Library(), "_Z15ModuleLockCountv"), nullptr);  // module-local

  auto getClassObject = Export<GetClassObjectFunction>("DllGetClassObject");
  auto canUnload = Export<CanUnloadFunction>("DllCanUnloadNow");
  ASSERT_EQ(canUnload(), S_OK);
  ComPtr<IClassFactory> factory;
  ASSERT_EQ(getClassObject(kTestViewClass, IID_IClassFactory,
                           reinterpret_cast<void**>(factory.GetAddressOf())),
            S_OK);
  EXPECT_EQ(canUnload(), S_OK);  // a factory alone does not lock
  ComPtr<ITestView> view;
  ASSERT_EQ(factory->CreateInstance(nullptr, ITestView::Iid,
                                    reinterpret_cast<void**>(view.GetAddressOf())),
            S_OK);
  // Taken while the view is alive, so the comparison shows that asking the library about its locks
  // leaves the program's own count alone.
  const LONG ownLocks = ModuleLockCount();
  EXPECT_EQ(canUnload(), S_FALSE);
  EXPECT_EQ(ModuleLockCount(), ownLocks);  // the program's count is its own
  view = nullptr;
  EXPECT_EQ(canUnload(), S_OK);
  // LockServer holds the library without any object, and each TRUE needs a matching FALSE.
  factory->LockServer(TRUE);
  EXPECT_EQ(canUnload(), S_FALSE);
  factory->LockServer(FALSE);
  EXPECT_EQ(canUnload(), S_OK);
}

TEST(ServerLibrary, ItsTypeLibraryLoadsByItsPath) {
  ASSERT_NE(Library(), nullptr) << dlerror();
  ComPtr<IClassFactory> factory;
  Export<GetClassObjectFunction>("DllGetClassObject")(
      kTestViewClass, IID_IClassFactory, reinterpret_cast<void**>(factory.GetAddressOf()));
  char resolved[4096];
  ASSERT_NE(realpath(ZORB_TEST_SERVER, resolved), nullptr);
  ComPtr<ITypeLib> library;
  ASSERT_EQ(LoadTypeLib(Utf8ToString(resolved).c_str(), library.GetAddressOf()), S_OK);
  Bstr name;
  // Index -1 asks for the documentation of the library itself and not of one of its types.
  library->GetDocumentation(-1, name.ReleaseAndGetAddressOf(), nullptr, nullptr, nullptr);
  EXPECT_EQ(name.View(), u"ZorbTestLib");
}

}  // namespace

namespace {

TEST(ServerLibrary, RegisteredModuleServesCoCreateInstance) {
  CoInitialize(nullptr);
  ComPtr<ITestView> view;
  EXPECT_EQ(RegisterServerModule(u"libzorb_com_test_server.so"), CO_E_DLLNOTFOUND);  // relative
  EXPECT_EQ(RegisterServerModule(u"/nonexistent/libNothing.so"), CO_E_DLLNOTFOUND);
  char resolved[4096];
  ASSERT_NE(realpath(ZORB_TEST_SERVER, resolved), nullptr);
  ASSERT_EQ(RegisterServerModule(Utf8ToString(resolved)), S_OK);
  ASSERT_EQ(CoCreateInstance(kTestViewClass, nullptr, CLSCTX_INPROC_SERVER, ITestView::Iid,
                             reinterpret_cast<void**>(view.GetAddressOf())),
            S_OK);
  EXPECT_EQ(view->ZoomIn(), S_OK);
  // The object came through CoCreateInstance, yet the handle from Library() sees its lock: both
  // paths reach the same loaded module.
  EXPECT_EQ(Export<CanUnloadFunction>("DllCanUnloadNow")(), S_FALSE);
  view = nullptr;
  // An interface ID serves here as a class ID that no server has registered.
  EXPECT_EQ(CoCreateInstance(IID_IDispatch, nullptr, CLSCTX_INPROC_SERVER, ITestView::Iid,
                             reinterpret_cast<void**>(view.GetAddressOf())),
            REGDB_E_CLASSNOTREG);
  CoUninitialize();
}

TEST(ServerLibrary, ServedClassesRegisterInTheProcess) {
  CoInitialize(nullptr);
  constexpr CLSID kLocalClass = MakeGuid("{0BD8B7AC-0000-42EF-A34E-6DBBC0B1F573}");
  DWORD cookie = 0;
  ASSERT_EQ(RegisterServedClass(ServedClass<CTestView>(kLocalClass, u"Local", u"Z.Local.1", u"Z.Local"),
                                &cookie),
            S_OK);
  ComPtr<ITestView> view;
  EXPECT_EQ(CoCreateInstance(kLocalClass, nullptr, CLSCTX_ALL, ITestView::Iid,
                             reinterpret_cast<void**>(view.GetAddressOf())),
            S_OK);
  // Revoking stops new creations through this registration; the view made before it is still held
  // and is released afterwards.
  EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
  view = nullptr;
  CoUninitialize();
}

}  // namespace

namespace {

// The variable is visible to the whole process and gains a letter per call: "A" after a load, "D"
// at an unload. An unset variable reads as empty text.
std::string SetUpCalls() {
  const char* calls = getenv("ZORB_TEST_SERVER_SETUP");
  return calls != nullptr ? calls : "";
}

TEST(ServerLibrary, TheLoaderCallsDllMainOnceAfterLoadingAndBeforeUnloading) {
  CoInitialize(nullptr);
  char resolved[4096];
  ASSERT_NE(realpath(ZORB_TEST_SERVER, resolved), nullptr);
  const String path = Utf8ToString(resolved);
  ASSERT_EQ(LoadServerLibrary(path), S_OK);
  // Loading the same path again succeeds without another call, so the record below is "A" and not
  // "AA".
  ASSERT_EQ(LoadServerLibrary(path), S_OK);
  ComPtr<IClassFactory> factory;
  ASSERT_EQ(GetServerLibraryClassObject(path, kTestViewClass, IID_IClassFactory,
                                        reinterpret_cast<void**>(factory.GetAddressOf())),
            S_OK);
  EXPECT_EQ(SetUpCalls(), "A");
  // The factory's code lives in the library, so the reference has to go before the library can be
  // unloaded.
  factory = nullptr;
  CoFreeUnusedLibraries();
  EXPECT_EQ(SetUpCalls(), "AD");
  ASSERT_EQ(LoadServerLibrary(path), S_OK);
  EXPECT_EQ(SetUpCalls(), "ADA");
  CoUninitialize();
}

}  // namespace
