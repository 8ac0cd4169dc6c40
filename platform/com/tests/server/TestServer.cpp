// A small in-process server for the tests: the test view class with a type library and ProgIDs.

#include <stdlib.h>

#include <string>

#include "platform/com/tests/TestView.h"

namespace {

// The same id goes into the coclass description and the served class below, so the type library
// and the class registration name one class. Changing it in only one place would split them.
inline constexpr CLSID kTestViewClass = MakeGuid("{18CF6121-90DA-4B96-8A50-31BD1487BEDB}");
inline constexpr GUID kAppId = MakeGuid("{86B83740-279C-4BD0-842A-37FAC9A77395}");

// Built on the first call and kept as a function-local static, so TestLibrary can take its address
// without depending on the order of static initialisers.
const CoclassDescription& TestViewClass() {
  static const CoclassDescription coclass{
      kTestViewClass,
      u"TestView",
      u"TestView Class",
      {{&ITestView::Description(), IMPLTYPEFLAG_FDEFAULT},
       {&TestViewEvents(), IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE}}};
  return coclass;
}

const TypeLibraryDescription& TestLibrary() {
  static const TypeLibraryDescription library{MakeGuid("{965BEE35-1EE3-46AB-B386-06C937F04CB8}"),
                                              u"ZorbTestLib",
                                              u"ZorbTest 1.0 Type Library",
                                              1,
                                              0,
                                              0x409,
                                              {&ITestView::Description(), &TestViewEvents()},
                                              {&TestViewClass()}};
  return library;
}

// The module keeps the address of the type library description. That static is completed while the
// module's own initialiser runs, so it is also destroyed after the module.
ServerModule& ZorbTestModule() {
  static ServerModule module({.name = u"ZorbTest", .appId = kAppId, .typeLibrary = &TestLibrary()},
                             {ServedClass<CTestView>(kTestViewClass, u"TestView Class",
                                                     u"ZorbTest.TestView.1", u"ZorbTest.TestView")});
  return module;
}

}  // namespace

ZORB_COM_SERVER_EXPORTS(ZorbTestModule)

// Notes each call in ZORB_TEST_SERVER_SETUP ("A" attach, "D" detach), which the test process reads.
ZORB_COM_EXPORT BOOL DllMain(HINSTANCE instance, DWORD reason, void*) {
  if (instance == nullptr) return FALSE;
  const char* before = getenv("ZORB_TEST_SERVER_SETUP");
  // An unset variable counts as an empty history. The text is copied because setenv may invalidate
  // the pointer that getenv returned.
  std::string calls = before != nullptr ? before : "";
  // A load followed by an unload turns "" into "A" and then "AD"; a thread notification would add
  // "?".
  calls += reason == DLL_PROCESS_ATTACH ? "A" : reason == DLL_PROCESS_DETACH ? "D" : "?";
  setenv("ZORB_TEST_SERVER_SETUP", calls.c_str(), 1);
  return TRUE;
}
