// The COM face: early- and late-bound calls, VARIANT parameters and the MediaChange event
// through the wrapper component.

#include <functional>
#include <thread>

#include "interfaces/ZorbTessel3Lib.h"
#include "platform/engines/tests/EngineClassTesting.h"
#include "platform/engines/tessel3/Tessel3Codes.h"
#include "platform/engines/tessel3/tests/Tessel3TestSupport.h"
#include "platform/win/Messages.h"

namespace tessel3::test {
namespace {

// Reads a property as a script would: the name becomes a DISPID, then a property get. The result
// is coerced to VT_I4, so callers need not know the property's own type. A failure is recorded,
// but the test goes on.
LONG ReadLong(IDispatch* object, const char16_t* name) {
  DISPID id = 0;
  auto* text = const_cast<LPOLESTR>(name);
  EXPECT_EQ(object->GetIDsOfNames(IID_NULL, &text, 1, 0, &id), S_OK) << U(name);
  DISPPARAMS none{};
  Variant result;
  EXPECT_EQ(object->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr,
                           nullptr),
            S_OK);
  Variant asLong;
  VariantChangeType(&asLong, &result, 0, VT_I4);
  return asLong.lVal;
}

// Takes the arguments in call order and returns the first failing HRESULT; an unknown name never
// reaches Invoke.
HRESULT CallWith(IDispatch* object, const char16_t* name, std::vector<Variant> arguments) {
  DISPID id = 0;
  auto* text = const_cast<LPOLESTR>(name);
  if (HRESULT hr = object->GetIDsOfNames(IID_NULL, &text, 1, 0, &id); FAILED(hr)) return hr;
  // DISPPARAMS wants the last argument first. These are shallow copies: `arguments` still owns the
  // strings and must outlive the Invoke.
  std::vector<VARIANT> reversed(arguments.rbegin(), arguments.rend());
  DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
  return object->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
}

TEST(DataWriter3Com, LateBoundCallsReachTheWriter) {
  TempFolder temp;
  ComPtr<IDispatch> writer;
  ASSERT_EQ(CreateDataWriter3(IID_IDispatch, reinterpret_cast<void**>(writer.ReleaseAndGetAddressOf())),
            S_OK);
  // The odd case of the name shows that lookup ignores case. With no items the call itself still
  // returns S_OK; the failure shows only in operationLastError.
  EXPECT_EQ(CallWith(writer.Get(), u"itemmovetochild", {}), S_OK);
  EXPECT_EQ(ReadLong(writer.Get(), u"operationLastError"), kNoChild);
  const std::string file = temp.write("a.txt", "abc");
  EXPECT_EQ(CallWith(writer.Get(), u"ItemAdd", {Variant(std::u16string_view(S(file)))}), S_OK);
  EXPECT_EQ(ReadLong(writer.Get(), u"operationLastError"), 0);
  EXPECT_EQ(CallWith(writer.Get(), u"ItemMoveToChild", {}), S_OK);
  EXPECT_EQ(ReadLong(writer.Get(), u"itemSize"), 3);
  EXPECT_EQ(ReadLong(writer.Get(), u"ItemID"), 1);
  // Named parameters arrive as VARIANTs of the callers' types.
  EXPECT_EQ(CallWith(writer.Get(), u"SetAdditionalParam",
                     {Variant(std::u16string_view(u"CD File Replace Mode")), Variant(LONG{9266})}),
            S_OK);
  // The typed interface comes from the same object, so it sees the state that the late-bound calls
  // left.
  ComPtr<IDataWriter3> typed;
  ASSERT_EQ(writer->QueryInterface(IDataWriter3::Iid,
                                   reinterpret_cast<void**>(typed.ReleaseAndGetAddressOf())),
            S_OK);
  Variant joliet;
  Bstr name(u"Support Joliet");
  EXPECT_EQ(typed->GetAdditionalParam(name.Get(), &joliet), S_OK);
  EXPECT_EQ(joliet.vt, VT_I4);
  EXPECT_EQ(joliet.lVal, 0);
  Bstr label(u"Late Bound");
  typed->put_volumeLabel(label.Get());
  Bstr back;
  typed->get_volumeLabel(back.ReleaseAndGetAddressOf());
  EXPECT_EQ(std::u16string(back.Get(), back.Length()), u"Late Bound");
}

// Serves the thread's message queue until `done` holds; the bound only stops a hang.
void PumpMessagesUntil(const std::function<bool()>& done, int boundMs = 10000) {
  // A steady clock keeps the bound right when the system time changes. Reaching it is no failure
  // here; the caller's next check reports that.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
  while (!done() && std::chrono::steady_clock::now() < giveUp) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

TEST(DataWriter3Com, WrapperRaisesMediaChangeOnItsOwnThread) {
  TempFolder temp;
  // Must be set before DetectDrives, so that the drives are looked for in this test's own folder.
  setenv("ZORB_DRIVES_DIR", temp.folder("drives").c_str(), 1);
  // The inner block ends before CoUninitialize, so the wrapper is destroyed while COM is still
  // initialised on this thread.
  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  {
    int events = 0;
    TDataWriter3 writer;
    const auto owner = std::this_thread::get_id();
    writer.OnMediaChange = [&](TDataWriter3* sender) {
      EXPECT_EQ(sender, &writer);
      // The handler must run on the thread that made the wrapper, which is why `events` can be a
      // plain int. It is reached only while this thread pumps messages.
      EXPECT_EQ(std::this_thread::get_id(), owner);
      ++events;
    };
    writer->DetectDrives();
    writer->StartReciveMediaChange();
    PumpMessagesUntil([&] { return events > 0; });
    EXPECT_EQ(events, 1);
    writer->StopReciveMediaChange();
    writer->StartReciveMediaChange();
    // The condition never holds, so this pumps for the full 1.5 seconds and gives an unwanted
    // event time to arrive.
    PumpMessagesUntil([] { return false; }, 1500);
    EXPECT_EQ(events, 1);  // a restart announces nothing
    Bstr letter;
    writer->get_driveLetter(letter.ReleaseAndGetAddressOf());
    // The disc is changed from outside the wrapper while it is listening, so the second event can
    // only come from the watch on the drive.
    Shell(std::string(ZORB_DRIVE_TOOL) + " insert " + U(String(letter.View())) + " --blank DVD+R");
    PumpMessagesUntil([&] { return events > 1; });
    EXPECT_EQ(events, 2);
    writer->StopReciveMediaChange();
  }
  CoUninitialize();
}

TEST(DataWriter3Class, CreatedByClsidAndProgIdUntilItsRegistrationIsRemoved) {
  ExpectCreatedByClsidUntilRevoked(CLSID_DataWriter3, IDataWriter3::Iid, ZorbDataWriter3ClassCookie,
                                   u"ZorbTessel3Lib.DataWriter3",
                                   &CreateDataWriter3);
}

}  // namespace
}  // namespace tessel3::test
