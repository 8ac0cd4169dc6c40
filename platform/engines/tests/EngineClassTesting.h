#pragma once
// The engines' shared check of creation by CLSID and by ProgID: the class comes from
// CoCreateInstance, and its ProgIDs (versioned and version-independent, as late-bound callers
// name it) lead to it, while its registration stands; once it is removed, REGDB_E_CLASSNOTREG
// (what a caller's "not installed" path sees) and ProgIDs that name nothing.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/com/Com.h"
#include "platform/win/WinStrings.h"

// `registered` is the cookie of the engine's own registration, `progId` its version-independent
// ProgID ("<progId>.1" the versioned one); `create` registers the class again afterwards, so
// later tests of the process still find it by CLSID.
inline void ExpectCreatedByClsidUntilRevoked(const CLSID& clsid, const IID& iid, DWORD registered,
                                             const std::u16string& progId,
                                             std::function<HRESULT(REFIID, void**)> create) {
  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  ComPtr<IUnknown> object;
  EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid,
                             reinterpret_cast<void**>(object.GetAddressOf())),
            S_OK);
  EXPECT_NE(object.Get(), nullptr);
  object = nullptr;
  for (const std::u16string& name : {progId, progId + u".1"}) {
    CLSID named = CLSID_NULL;
    EXPECT_EQ(CLSIDFromProgID(name.c_str(), &named), S_OK) << StringToUtf8(name);
    EXPECT_TRUE(named == clsid) << StringToUtf8(name);
    EXPECT_EQ(CoCreateInstance(named, nullptr, CLSCTX_INPROC_SERVER, iid,
                               reinterpret_cast<void**>(object.ReleaseAndGetAddressOf())),
              S_OK);
    EXPECT_NE(object.Get(), nullptr);
  }
  object = nullptr;
  ASSERT_EQ(CoRevokeClassObject(registered), S_OK);
  CLSID unnamed = CLSID_NULL;
  EXPECT_EQ(CLSIDFromProgID(progId.c_str(), &unnamed), CO_E_CLASSSTRING);
  EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid,
                             reinterpret_cast<void**>(object.GetAddressOf())),
            REGDB_E_CLASSNOTREG);
  EXPECT_EQ(object.Get(), nullptr);
  EXPECT_EQ(RegisterProcessClass(clsid, std::move(create)), S_OK);
  CoUninitialize();
}
