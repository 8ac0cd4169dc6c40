// ICantel3 as callers see it before any drive work: DISPIDs, initial values and stored settings.

#include <gtest/gtest.h>

#include "cantel/tests/CantelTestSupport.h"

namespace canteltest {
namespace {

using InterfaceTest = CantelTest;

// Clients that bind late or have the numbers compiled in depend on both columns. The names are
// therefore matched exactly as the interface spells them.
TEST_F(InterfaceTest, EveryNameHasItsDispid) {
  ComPtr<ICantel3> cantel = Create();
  ASSERT_TRUE(cantel);
  const std::pair<const char16_t*, DISPID> table[] = {
      {u"DetectDrives", 1}, {u"ReleaseDrives", 2}, {u"_OnTimer", 3},
      {u"StartReciveMediaChange", 5}, {u"StopReciveMediaChange", 6}, {u"Eject", 10},
      {u"Refresh", 11}, {u"TrayClose", 20}, {u"TrayLock", 21}, {u"TrayUnlock", 22},
      {u"WriteStart", 30}, {u"WriteCancel", 31}, {u"EraseStart", 32}, {u"ItemAdd", 40},
      {u"ItemDelete", 41}, {u"ItemDeleteAll", 42}, {u"ItemMoveToFirst", 50},
      {u"ItemMoveToNext", 51}, {u"ItemMoveToPrevious", 52}, {u"ItemMoveToLast", 53},
      {u"ItemMoveItemUp", 60}, {u"ItemMoveItemDown", 61}, {u"DetectWriteSpeedsSet", 65},
      {u"SaveLayout", 68}, {u"LoadLayout", 69}, {u"driveCount", 70}, {u"driveNum", 71},
      {u"driveVendor", 72}, {u"driveModel", 73}, {u"driveFirmwareVersion", 74},
      {u"driveLetter", 75}, {u"driveSAOEnabled", 76}, {u"operation", 80},
      {u"operationLastError", 81}, {u"operationTimeout", 82}, {u"operationSynchEnabled", 83},
      {u"writeSpeedCount", 85}, {u"writeSpeedNum", 86}, {u"writeSpeedValue", 87},
      {u"discType", 90}, {u"cdState", 100}, {u"cdATIPEnabled", 101},
      {u"cdATIPVolumeMaxSizeBytes", 102}, {u"cdUsedSpaceBytes", 103}, {u"cdWriteType", 104},
      {u"cdWriteClosed", 105}, {u"sectorsEsitmated", 110}, {u"sectorsWritten", 111},
      {u"sectorSizeBytes", 112}, {u"itemCount", 120}, {u"itemNum", 121}, {u"itemSource", 122},
      {u"itemDurationSectors", 123}, {u"itemDurationMs", 124},
      {u"itemSAOPauseDurationSectors", 125}, {u"writeBufferSizeTotal", 130},
      {u"writeBufferSizeUsed", 131}, {u"writePhase", 132}, {u"GetIAnvikDriveInterface", 150},
      {u"GetIAudioFile3Interface", 151}, {u"GetIAudioCompress3CEInterface", 152},
      {u"logFileEnabled", 255}, {u"logFileName", 256}, {u"SetAdditionalParam", 300},
      {u"GetAdditionalParam", 301}};
  for (const auto& [name, expected] : table) {
    // GetIDsOfNames takes pointers to non-const characters, so each name is copied into a string
    // of its own. 0x409 is the US English locale.
    std::u16string text = name;
    LPOLESTR names = text.data();
    // No expected DISPID is 0, so a call that left this untouched would fail the comparison.
    DISPID id = 0;
    EXPECT_EQ(cantel->GetIDsOfNames(IID_NULL, &names, 1, 0x409, &id), S_OK) << StringToUtf8(text);
    EXPECT_EQ(id, expected) << StringToUtf8(text);
  }
}

// No component is registered and no detection is run, so these values come from the object alone
// and must be readable without an engine.
TEST_F(InterfaceTest, BeforeDetectDrivesMembersGiveTheirDefaults) {
  ComPtr<ICantel3> cantel = Create();
  ASSERT_TRUE(cantel);
  // The getters with a LONG result share one signature and can be checked in a loop; the other
  // types follow one by one. The buffer size of 31457280 is 30 * 1024 * 1024 bytes, and a pause of
  // 75 sectors is one second of CD audio.
  const std::pair<HRESULT (ICantel3::*)(LONG*), LONG> values[] = {
      {&ICantel3::get_discType, 99},
      {&ICantel3::get_cdState, 4},
      {&ICantel3::get_cdATIPEnabled, 3},
      {&ICantel3::get_cdATIPVolumeMaxSizeBytes, 0},
      {&ICantel3::get_cdUsedSpaceBytes, 0},
      {&ICantel3::get_cdWriteClosed, 3},
      {&ICantel3::get_writePhase, 99},
      {&ICantel3::get_operation, 0},
      {&ICantel3::get_operationLastError, 0},
      {&ICantel3::get_operationTimeout, 600000},
      {&ICantel3::get_sectorSizeBytes, 2048},
      {&ICantel3::get_driveSAOEnabled, 0},
      {&ICantel3::get_writeBufferSizeTotal, 31457280},
      {&ICantel3::get_writeBufferSizeUsed, 0},
      {&ICantel3::get_itemSAOPauseDurationSectors, 75},
      {&ICantel3::get_writeSpeedValue, 0},
      {&ICantel3::get_sectorsEsitmated, 0},
  };
  for (const auto& [getter, expected] : values) EXPECT_EQ(Get(cantel.Get(), getter), expected);
  ComPtr<IUnknown> drive;
  // Having no drive engine yet is not an error: the call succeeds and hands out a null pointer, so
  // callers have to test the pointer and not only the result.
  EXPECT_EQ(cantel->GetIAnvikDriveInterface(drive.GetAddressOf()), S_OK);
  EXPECT_FALSE(drive);
  ComPtr<IUnknown> reader;
  cantel->GetIAudioFile3Interface(reader.GetAddressOf());
  EXPECT_FALSE(reader);
  EXPECT_EQ(Text(cantel.Get(), &ICantel3::get_logFileName), u"anvik.log");
  VARIANT_BOOL logging = VARIANT_FALSE;
  cantel->get_logFileEnabled(&logging);
  EXPECT_EQ(logging, VARIANT_TRUE);
  // Starts at 7 so that the 0 below has to come from the getter.
  SHORT speeds = 7;
  cantel->get_writeSpeedCount(&speeds);
  EXPECT_EQ(speeds, 0);
  Variant temp;
  Bstr name(u"Temp folder");
  cantel->GetAdditionalParam(name.Get(), &temp);
  ASSERT_EQ(temp.vt, VT_BSTR);
  // The folder is handed out with its closing slash, so a file name can be appended directly.
  EXPECT_EQ(BstrView(temp.bstrVal).back(), u'/');
}

TEST_F(InterfaceTest, StoredSettingsKeepTheirRules) {
  ComPtr<ICantel3> cantel = Create();
  // 200 is refused without an error and the former value stays, while 201 is taken: the value has
  // to be greater than 200.
  cantel->put_operationTimeout(200);
  EXPECT_EQ(Get(cantel.Get(), &ICantel3::get_operationTimeout), 600000);
  cantel->put_operationTimeout(201);
  EXPECT_EQ(Get(cantel.Get(), &ICantel3::get_operationTimeout), 201);

  // 5 is neither VARIANT_TRUE nor VARIANT_FALSE, so the getter has to write the value compared
  // below.
  auto synch = static_cast<VARIANT_BOOL>(5);
  // VARIANT_TRUE is -1, and a plain 1 does not count as true here: it reads back as VARIANT_FALSE.
  cantel->put_operationSynchEnabled(static_cast<VARIANT_BOOL>(1));
  cantel->get_operationSynchEnabled(&synch);
  EXPECT_EQ(synch, VARIANT_FALSE);
  cantel->put_operationSynchEnabled(VARIANT_TRUE);
  cantel->get_operationSynchEnabled(&synch);
  EXPECT_EQ(synch, VARIANT_TRUE);

  // This setting and the item number are stored as given, with no range check: a negative pause is
  // kept, and so is item 42 although the list is empty.
  cantel->put_itemSAOPauseDurationSectors(-3);
  EXPECT_EQ(Get(cantel.Get(), &ICantel3::get_itemSAOPauseDurationSectors), -3);
  cantel->put_itemNum(42);
  EXPECT_EQ(Get(cantel.Get(), &ICantel3::get_itemNum), 42);
  // Without an engine the buffer size is not taken.
  cantel->put_writeBufferSizeTotal(1000);
  EXPECT_EQ(Get(cantel.Get(), &ICantel3::get_writeBufferSizeTotal), 31457280);
  Call(cantel.Get(), &ICantel3::put_logFileName, u"other.log");
  EXPECT_EQ(Text(cantel.Get(), &ICantel3::get_logFileName), u"other.log");
}

TEST_F(InterfaceTest, WriteCancelWhileIdleOnlyClearsTheError) {
  ComPtr<ICantel3> cantel = Create();
  // An empty file name makes the save fail, which leaves an error to clear without any component
  // or worker operation.
  Call(cantel.Get(), &ICantel3::SaveLayout, u"");  // 262
  EXPECT_EQ(Get(cantel.Get(), &ICantel3::get_operationLastError), 262);
  cantel->WriteCancel();
  // The code goes back to the initial 0, not to the 257 that a successful operation leaves.
  EXPECT_EQ(Get(cantel.Get(), &ICantel3::get_operationLastError), 0);
  EXPECT_EQ(Get(cantel.Get(), &ICantel3::get_writePhase), 99);
}

// Calls through IDispatch with numbers only, as a script host would: 82 is operationTimeout and 32
// is EraseStart in the table above.
TEST_F(InterfaceTest, InvokeReachesTheMembers) {
  ComPtr<ICantel3> cantel = Create();
  VARIANT argument = Variant(LONG{12345});
  // Automation passes the new value of a property as an argument named DISPID_PROPERTYPUT, so the
  // put carries one argument and one name. The value 12345 is above the 200 limit and is therefore
  // taken.
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS put{&argument, &named, 1, 1};
  EXPECT_EQ(cantel->Invoke(82, IID_NULL, 0x409, DISPATCH_PROPERTYPUT, &put, nullptr, nullptr, nullptr), S_OK);
  Variant result;
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  EXPECT_EQ(cantel->Invoke(82, IID_NULL, 0x409, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr), S_OK);
  // The result has to keep its LONG type as well as its value, or lVal would be the wrong member
  // to read.
  EXPECT_EQ(result.vt, VT_I4);
  EXPECT_EQ(result.lVal, 12345);
  // EraseStart's type may be left out.
  EXPECT_EQ(cantel->Invoke(32, IID_NULL, 0x409, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), S_OK);
}

}  // namespace
}  // namespace canteltest
