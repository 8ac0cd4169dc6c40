// The in-process server ZorbLucern2: the control class, its registration as an embeddable
// control, the four exports and DllMain.

#include "lucern/Lucern2.h"
#include "platform/com/ServerLibraries.h"

namespace {

// OLEMISC_RECOMPOSEONRESIZE | OLEMISC_CANTLINKINSIDE | OLEMISC_INSIDEOUT |
// OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_SETCLIENTSITEFIRST
constexpr char16_t kMiscStatus[] = u"131473";

ServerClass Lucern2Class() {
  ServerClass served = ServedClass<CLucern2>(CLSID_Lucern2, u"Lucern2 Object",
                                             u"ZorbLucern.Lucern2.1", u"ZorbLucern.Lucern2",
                                             u"apartment");
  served.control = ControlRegistration{u", 1", kMiscStatus, u"1.0"};
  return served;
}

ServerModule& ZorbLucernModule() {
  static ServerModule module({.name = u"ZorbLucern",
                              .appId = APPID_ZorbLucern,
                              .typeLibrary = &ZorbLucernLib(),
                              .keepAppIdKeys = true},
                             {Lucern2Class()});
  return module;
}

}  // namespace

ZORB_COM_SERVER_EXPORTS(ZorbLucernModule)

// Nothing the control does depends on this having run: libraries linked directly and test loaders
// never call it.
ZORB_COM_EXPORT BOOL DllMain(HINSTANCE instance, DWORD, void*) { return instance != nullptr; }
