// The COM face: early- and late-bound calls, VARIANT parameters and the MediaChange event
// through the wrapper component.

#include <thread>

#include "interfaces/ZorbTessel3Lib.h"
#include "platform/engines/tests/EngineClassTesting.h"
#include "platform/engines/tessel3/Tessel3Codes.h"
#include "platform/engines/tessel3/tests/Tessel3TestSupport.h"

namespace tessel3::test {
namespace {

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

HRESULT CallWith(IDispatch* object, const char16_t* name, std::vector<Variant> arguments) {
  DISPID id = 0;
  auto* text = const_cast<LPOLESTR>(name);
  if (HRESULT hr = object->GetIDsOfNames(IID_NULL, &text, 1, 0, &id); FAILED(hr)) return hr;
  std::vector<VARIANT> reversed(arguments.rbegin(), arguments.rend());
  DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
  return object->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
}

TEST(DataWriter3Com, LateBoundCallsReachTheWriter) {
  TempFolder temp;
  ComPtr<IDispatch> writer;
  ASSERT_EQ(CreateDataWriter3(IID_IDispatch, reinterpret_cast<void**>(writer.ReleaseAndGetAddressOf())),
            S_OK);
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

TEST(DataWriter3Com, WrapperRaisesMediaChangeOnce) {
  TempFolder temp;
  setenv("ZORB_DRIVES_DIR", temp.folder("drives").c_str(), 1);
  std::atomic<int> events{0};
  {
    TDataWriter3 writer;
    writer.OnMediaChange = [&](TDataWriter3* sender) {
      EXPECT_EQ(sender, &writer);
      ++events;
    };
    writer->DetectDrives();
    writer->StartReciveMediaChange();
    for (int i = 0; i < 10000 && events == 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    writer->StopReciveMediaChange();
    writer->StartReciveMediaChange();
    writer->StopReciveMediaChange();
  }
  EXPECT_EQ(events, 1);
}

TEST(DataWriter3Class, CreatedByClsidUntilItsRegistrationIsRemoved) {
  ExpectCreatedByClsidUntilRevoked(CLSID_DataWriter3, IDataWriter3::Iid, ZorbDataWriter3ClassCookie,
                                   &CreateDataWriter3);
}

}  // namespace
}  // namespace tessel3::test
