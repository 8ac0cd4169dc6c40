#pragma once
// The engines' shared check of creation by CLSID: the class comes from CoCreateInstance while
// its registration stands, and REGDB_E_CLASSNOTREG (what a caller's "not installed" path sees)
// once it is removed.

#include <gtest/gtest.h>

#include <functional>

#include "platform/com/Com.h"

// `registered` is the cookie of the engine's own registration; `create` registers the class
// again afterwards, so later tests of the process still find it.
inline void ExpectCreatedByClsidUntilRevoked(const CLSID& clsid, const IID& iid, DWORD registered,
                                             std::function<HRESULT(REFIID, void**)> create) {
  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  ComPtr<IUnknown> object;
  EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid,
                             reinterpret_cast<void**>(object.GetAddressOf())),
            S_OK);
  EXPECT_NE(object.Get(), nullptr);
  object = nullptr;
  ASSERT_EQ(CoRevokeClassObject(registered), S_OK);
  EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid,
                             reinterpret_cast<void**>(object.GetAddressOf())),
            REGDB_E_CLASSNOTREG);
  EXPECT_EQ(object.Get(), nullptr);
  EXPECT_EQ(RegisterProcessClass(clsid, std::move(create)), S_OK);
  CoUninitialize();
}
