// The in-process server ZorbPellamy: its one class, registration and the four exports.

#include "pellamy/Pellamy.h"
#include "platform/com/ServerModule.h"

namespace {

ServerModule& ZorbPellamyModule() {
  static ServerModule module({.name = u"ZorbPellamy", .appId = APPID_ZorbPellamy,
                              .typeLibrary = &ZorbPellamyLib(), .initialise = {}},
                             {ServedClass<CPellamy>(CLSID_Pellamy, u"Pellamy Class",
                                                    u"ZorbPellamy.Pellamy.1", u"ZorbPellamy.Pellamy")});
  return module;
}

}  // namespace

ZORB_COM_SERVER_EXPORTS(ZorbPellamyModule)
