// The in-process server ZorbCantel3: its one class, registration and the four exports.

#include "cantel/Cantel3.h"
#include "platform/com/ServerModule.h"

namespace {

ServerModule& ZorbCantel3Module() {
  static ServerModule module({.name = u"ZorbCantel3", .appId = APPID_ZorbCantel3,
                              .typeLibrary = &ZorbCantel3Lib(), .initialise = {}},
                             {ServedClass<CCantel3>(CLSID_Cantel3, u"Cantel3 Class",
                                                    u"ZorbCantel3.Cantel3.1", u"ZorbCantel3.Cantel3")});
  return module;
}

}  // namespace

ZORB_COM_SERVER_EXPORTS(ZorbCantel3Module)
