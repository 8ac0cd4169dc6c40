#pragma once
// The COM runtime: GUID, HRESULT, IUnknown, ComPtr, BSTR, VARIANT, SAFEARRAY, IDispatch with
// type information, connection points, objects, class factories, in-process servers, apartments,
// object creation and the wrapper core.
//
// How a library declares a class and exports its server (a complete small example):
//
//   // The interface, as the type library would declare it.
//   struct IPellamy : IDispatch {
//     static constexpr IID Iid = MakeGuid("{...}");
//     static const InterfaceDescription& Description();
//     virtual HRESULT get_fileName(BSTR* value) = 0;
//     virtual HRESULT put_fileName(BSTR value) = 0;
//     virtual HRESULT Read(LONG sector, SAFEARRAY** data) = 0;  // data is [out, retval]
//   };
//
//   // Its description: DISPIDs, names and parameter names; types come from the signatures.
//   const InterfaceDescription& IPellamy::Description() {
//     static const InterfaceDescription d =
//         InterfaceBuilder<IPellamy>(IPellamy::Iid, u"IPellamy")
//             .Property(1, u"fileName", &IPellamy::get_fileName, &IPellamy::put_fileName)
//             .Method(2, u"Read", &IPellamy::Read, {u"sector", Param(u"data", VT_ARRAY | VT_UI1)})
//             .Build();
//     return d;
//   }
//
//   // The class: interfaces in QueryInterface order; events through a connection point.
//   class CPellamy : public ComClass<CPellamy, DispatchImpl<IPellamy>,
//                                    ConnectionPointContainerImpl<DIID__IPellamyEvents>,
//                                    SupportErrorInfoImpl<IPellamy::Iid>, ObjectWithSiteImpl> {
//    public:
//     HRESULT FinalConstruct();  // optional
//     void FinalRelease();       // optional
//     HRESULT get_fileName(BSTR* value) override;
//     ...
//     void FireChanged() { EventPoint().Fire(1, {Variant(LONG{5})}); }
//   };
//
//   // The module and its four exports (DllGetClassObject, DllCanUnloadNow, DllRegisterServer,
//   // DllUnregisterServer).
//   ServerModule& ZorbPellamyModule() {
//     static ServerModule module({.name = u"ZorbPellamy", .appId = kAppId, .typeLibrary = &Lib()},
//                                {ServedClass<CPellamy>(CLSID_Pellamy, u"Pellamy Class",
//                                                       u"ZorbPellamy.Pellamy.1",
//                                                       u"ZorbPellamy.Pellamy")});
//     return module;
//   }
//   ZORB_COM_SERVER_EXPORTS(ZorbPellamyModule)

#include "platform/com/Apartment.h"
#include "platform/com/Bstr.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/ComLocale.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ConnectionPoints.h"
#include "platform/com/Dispatch.h"
#include "platform/com/DispatchBinding.h"
#include "platform/com/DispatchImpl.h"
#include "platform/com/Guid.h"
#include "platform/com/HResult.h"
#include "platform/com/Marshal.h"
#include "platform/com/ObjectCreation.h"
#include "platform/com/ObjectWithSite.h"
#include "platform/com/OleServer.h"
#include "platform/com/RunningObjects.h"
#include "platform/com/SafeArray.h"
#include "platform/com/ServerLibraries.h"
#include "platform/com/ServerModule.h"
#include "platform/com/SupportErrorInfo.h"
#include "platform/com/TaskMemory.h"
#include "platform/com/TypeDescription.h"
#include "platform/com/TypeInfo.h"
#include "platform/com/Unknown.h"
#include "platform/com/Variant.h"
