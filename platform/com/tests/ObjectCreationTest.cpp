/*
 * Checks apartment counting, creation of objects by CLSID, the table of running objects and CLSID
 * text conversion. CreateView is the factory function that gets registered for the process, so
 * creation runs from CoCreateInstance through it to CTestView. Apartment state belongs to a
 * thread, so the tests that enter an apartment do so on a thread of their own and join it before
 * they end.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/com/tests/TestView.h"

namespace {

inline constexpr CLSID kViewClass = MakeGuid("{7D0D9279-0000-420B-8DE4-CFB20BE55D0F}");

// The local reference goes away on return, so the one handed out by QueryInterface is what keeps
// the object alive. If riid is refused, the new object dies here.
HRESULT CreateView(REFIID riid, void** object) {
  ComPtr<CTestView> view;
  const HRESULT hr = CTestView::Create(view);
  return FAILED(hr) ? hr : view->QueryInterface(riid, object);
}

TEST(Apartments, CountedPerThreadWithOneKind) {
  std::thread([] {
    EXPECT_FALSE(ThreadHasApartment());
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    // A repeat of the same kind counts up and returns S_FALSE. The refused change of kind below is
    // not counted, so two CoUninitialize calls balance the two entries.
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
    EXPECT_TRUE(ThreadIsSingleThreadedApartment());
    CoUninitialize();
    EXPECT_TRUE(ThreadHasApartment());
    CoUninitialize();
    EXPECT_FALSE(ThreadHasApartment());
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);  // a new kind once left
    EXPECT_FALSE(ThreadIsSingleThreadedApartment());
    CoUninitialize();
  }).join();
}

TEST(ObjectCreation, ProcessClassesComeFirst) {
  std::thread([] {
    ComPtr<ITestView> view;
    // The missing apartment is reported ahead of the missing class: the same call gives
    // REGDB_E_CLASSNOTREG once the thread has entered one.
    EXPECT_EQ(CoCreateInstance(kViewClass, nullptr, CLSCTX_ALL, ITestView::Iid,
                               reinterpret_cast<void**>(view.GetAddressOf())),
              CO_E_NOTINITIALIZED);
    CoInitialize(nullptr);
    EXPECT_EQ(CoCreateInstance(kViewClass, nullptr, CLSCTX_ALL, ITestView::Iid,
                               reinterpret_cast<void**>(view.GetAddressOf())),
              REGDB_E_CLASSNOTREG);
    DWORD cookie = 0;
    ASSERT_EQ(RegisterProcessClass(kViewClass, &CreateView, &cookie), S_OK);
    // Local servers are served in-process.
    ASSERT_EQ(CoCreateInstance(kViewClass, nullptr, CLSCTX_LOCAL_SERVER, ITestView::Iid,
                               reinterpret_cast<void**>(view.GetAddressOf())),
              S_OK);
    EXPECT_EQ(view->ZoomIn(), S_OK);
    ComPtr<CTestView> outer;
    CTestView::Create(outer);
    void* aggregated = nullptr;
    // CreateView has no parameter for an outer object, so a request with one is refused even
    // though it asks for IID_IUnknown.
    EXPECT_EQ(CoCreateInstance(kViewClass, outer->ControllingUnknown(), CLSCTX_ALL, IID_IUnknown,
                               &aggregated),
              CLASS_E_NOAGGREGATION);
    EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
    // A cookie is good for one revocation.
    EXPECT_EQ(CoRevokeClassObject(cookie), E_INVALIDARG);
    // Taking the address this way first releases the view obtained above.
    EXPECT_EQ(CoCreateInstance(kViewClass, nullptr, CLSCTX_ALL, ITestView::Iid,
                               reinterpret_cast<void**>(view.ReleaseAndGetAddressOf())),
              REGDB_E_CLASSNOTREG);
    CoUninitialize();
  }).join();
}

TEST(ObjectCreation, RunningObjectsByClass) {
  ComPtr<CTestView> view;
  CTestView::Create(view);
  ComPtr<IUnknown> found;
  EXPECT_EQ(GetActiveObject(kViewClass, nullptr, found.GetAddressOf()), MK_E_UNAVAILABLE);
  DWORD cookie;
  ASSERT_EQ(RegisterActiveObject(view->ControllingUnknown(), kViewClass, ACTIVEOBJECT_STRONG,
                                 &cookie),
            S_OK);
  ASSERT_EQ(GetActiveObject(kViewClass, nullptr, found.GetAddressOf()), S_OK);
  // COM identity: the table hands back the very IUnknown that was registered.
  EXPECT_EQ(found.Get(), view->ControllingUnknown());
  EXPECT_EQ(OleRun(found.Get()), S_OK);
  EXPECT_EQ(RevokeActiveObject(cookie, nullptr), S_OK);
  EXPECT_EQ(GetActiveObject(kViewClass, nullptr, found.ReleaseAndGetAddressOf()), MK_E_UNAVAILABLE);
}

TEST(ObjectCreation, ClassStrings) {
  CLSID clsid;
  ASSERT_EQ(CLSIDFromString(u"{7D0D9279-0000-420B-8DE4-CFB20BE55D0F}", &clsid), S_OK);
  EXPECT_EQ(clsid, kViewClass);
  LPOLESTR text = nullptr;
  ASSERT_EQ(StringFromCLSID(kViewClass, &text), S_OK);
  EXPECT_EQ(String(text), GuidToString(kViewClass));
  // StringFromCLSID allocates the text with the task allocator and leaves it to the caller to
  // free.
  CoTaskMemFree(text);
}

}  // namespace
