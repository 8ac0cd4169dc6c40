// The in-process server ZorbDupliq3: its three classes, registration and the four exports.

#include "dupliq/DataLayout.h"
#include "dupliq/DiscCopyReader3.h"
#include "dupliq/DiscCopyWriter3.h"
#include "platform/com/ServerModule.h"

namespace {

// The module is a function-local static: built once, on the first call, and the same object on
// every later one. Each class is listed with its CLSID, a versioned ProgID ending in ".1" and one
// without a version. Both names must lead to the same CLSID, which ComServerTest checks.
ServerModule& ZorbDupliq3Module() {
  static ServerModule module(
      {.name = u"ZorbDupliq3", .appId = APPID_ZorbDupliq3, .typeLibrary = &ZorbDupliq3Lib()},
      {ServedClass<CDataLayout>(CLSID_DataLayout, u"DataLayout Class", u"ZorbDupliq3.DataLayout.1",
                                u"ZorbDupliq3.DataLayout"),
       ServedClass<CDiscCopyReader3>(CLSID_DiscCopyReader3, u"DiscCopyReader3 Class",
                                     u"ZorbDupliq3.DiscCopyReader3.1",
                                     u"ZorbDupliq3.DiscCopyReader3"),
       ServedClass<CDiscCopyWriter3>(CLSID_DiscCopyWriter3, u"DiscCopyWriter3 Class",
                                     u"ZorbDupliq3.DiscCopyWriter3.1",
                                     u"ZorbDupliq3.DiscCopyWriter3")});
  return module;
}

}  // namespace

ZORB_COM_SERVER_EXPORTS(ZorbDupliq3Module)
