// The in-process server ZorbCantel3: its one class, registration and the four exports.

#include "cantel/Cantel3.h"
#include "platform/com/ServerModule.h"

// The DOM, the drive engine and the audio engines are libraries that register their classes when
// they load; naming their registrations keeps them linked (and loaded with this library) under
// --as-needed, which ignores --undefined.
extern "C" const HRESULT ZorbDomDocumentClass;
extern "C" const DWORD ZorbAnvikDriveClassCookie;
extern "C" const DWORD ZorbAudioFile3ClassCookie;
extern "C" const DWORD ZorbAudioCompress3CEClassCookie;
[[gnu::used]] static const void* const kLinkedEngines[] = {
    &ZorbDomDocumentClass, &ZorbAnvikDriveClassCookie, &ZorbAudioFile3ClassCookie,
    &ZorbAudioCompress3CEClassCookie};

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
