/*
 * Drives the drive, reader and writer COM interfaces as an automation client would: a call starts
 * an action, and its result is taken once Finish has seen get_operation return 0. The fixture gets
 * all three interfaces from one drive object, so an action started on the reader or the writer is
 * waited for through the drive. Sector bytes travel as VARIANTs holding SAFEARRAYs, packed by
 * ByteArray and unpacked by BytesOf. The last two tests reach the class by other ways: the wrapper
 * component, and the CLSID and ProgID.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/engines/anvik/AnvikComObjects.h"
#include "platform/engines/anvik/AnvikErrors.h"
#include "platform/engines/tests/EngineClassTesting.h"
#include "platform/engines/anvik/tests/AnvikTestSupport.h"

namespace anvik::testing {
namespace {

// Waits for the COM object's action; returns `lastError`.
LONG Finish(IAnvikDrive* drive) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  LONG operation = 1;
  // A failing get_operation ends the wait as well; lastError is then still asked for.
  while (drive->get_operation(&operation) == S_OK && operation != 0) {
    if (std::chrono::steady_clock::now() > limit) {
      ADD_FAILURE() << "action did not finish";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Starts at -1 so that a getter that stores nothing cannot pass for success, which is 0.
  LONG error = -1;
  drive->get_lastError(&error);
  return error;
}

// Copies the bytes into a new array with lower bound 0. The caller owns the returned VARIANT and
// has to release it with VariantClear.
VARIANT ByteArray(const std::vector<std::uint8_t>& bytes) {
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_ARRAY | VT_UI1;
  value.parray = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
  void* data = nullptr;
  SafeArrayAccessData(value.parray, &data);
  std::memcpy(data, bytes.data(), bytes.size());
  SafeArrayUnaccessData(value.parray);
  return value;
}

// Copies the bytes out and leaves the array with `value`. The upper bound is the last index, so
// the size is upper + 1: 20 sectors of 2048 bytes give upper 40959 and 40960 bytes.
std::vector<std::uint8_t> BytesOf(VARIANT& value) {
  EXPECT_EQ(value.vt, VT_ARRAY | VT_UI1);
  LONG upper = -1;
  SafeArrayGetUBound(value.parray, 1, &upper);
  void* data = nullptr;
  SafeArrayAccessData(value.parray, &data);
  std::vector<std::uint8_t> bytes(static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + upper + 1);
  SafeArrayUnaccessData(value.parray);
  return bytes;
}

class ComTest : public DrivesDirTest {
 protected:
  void SetUp() override {
    // Has to come first: it points ZORB_DRIVES_DIR at a temporary folder, and the detection below
    // creates its drive there.
    DrivesDirTest::SetUp();
    ASSERT_EQ(CreateAnvikDrive(IAnvikDrive::Iid, reinterpret_cast<void**>(drive_.GetAddressOf())), S_OK);
    ASSERT_EQ(drive_->get_ICDReader(reader_.GetAddressOf()), S_OK);  // taken before DetectDrives
    ASSERT_EQ(drive_->get_ICDWriter(writer_.GetAddressOf()), S_OK);
    drive_->DetectDrives();
    ASSERT_EQ(Finish(drive_.Get()), 0);
  }

  ComPtr<IAnvikDrive> drive_;
  ComPtr<IAnvikReaderCD> reader_;
  ComPtr<IAnvikWriterCD> writer_;
};

TEST_F(ComTest, FirstRunThroughTheInterfaces) {
  SHORT count = 0;
  drive_->get_driveCount(&count);
  EXPECT_EQ(count, 1);
  Bstr letter, vendor;
  drive_->get_driveLetter(letter.ReleaseAndGetAddressOf());
  drive_->get_driveVendor(vendor.ReleaseAndGetAddressOf());
  EXPECT_EQ(BstrView(letter.Get()), u"V");
  EXPECT_EQ(BstrView(vendor.Get()), u"ZORB");
  LONG type = 0, state = -1, capacity = 0;
  drive_->get_discType(&type);
  reader_->get_cdState(&state);
  writer_->get_cdATIPVolumeMaxSize(&capacity);
  EXPECT_EQ(type, kCdRw);
  EXPECT_EQ(state, kBlank);
  EXPECT_EQ(capacity, 359849);
  // The reader is a separate interface of the drive object, not reachable by QueryInterface from
  // it; clients have to go through get_ICDReader.
  ComPtr<IUnknown> unknown;
  EXPECT_EQ(drive_.As(&unknown), S_OK);
  ComPtr<IAnvikReaderCD> notThere;
  EXPECT_EQ(drive_.As(&notThere), E_NOINTERFACE);
}

TEST_F(ComTest, WriteAndReadByteArrays) {
  writer_->SessionOpen(0, kTrackAtOnce, 0, kLeaveOpen, 1, 8);
  ASSERT_EQ(Finish(drive_.Get()), 0);
  writer_->TrackOpen(2, 150);
  ASSERT_EQ(Finish(drive_.Get()), 0);
  LONG first = -1;
  writer_->get_sectorNextWritable(&first);
  EXPECT_EQ(first, 0);
  auto bytes = Pattern(0, 20, 2048);
  bytes.resize(bytes.size() + 100, 0xEE);  // extra bytes are ignored
  auto array = ByteArray(bytes);
  writer_->WriteSectors(0, 20, kDataSector, array);
  // Destroyed before the wait, while the write may still be running: the action must not depend on
  // the caller's array after WriteSectors has returned.
  VariantClear(&array);
  ASSERT_EQ(Finish(drive_.Get()), 0);
  writer_->TrackClose(0);
  ASSERT_EQ(Finish(drive_.Get()), 0);
  writer_->SessionClose();
  ASSERT_EQ(Finish(drive_.Get()), 0);

  // The track properties and the read below follow a RefreshCD, so they are checked against the
  // disc as it is after the session was closed.
  reader_->RefreshCD();
  ASSERT_EQ(Finish(drive_.Get()), 0);
  LONG end = 0;
  reader_->get_cdSessionTrackEndSector(&end);
  // The end is exclusive: sectors 0 to 19 were written, so it is 20 and can be passed on as the
  // end of ReadCDSectors unchanged.
  EXPECT_EQ(end, 20);
  reader_->ReadCDSectors(0, end, kDataSector);
  ASSERT_EQ(Finish(drive_.Get()), 0);
  VARIANT data;
  ASSERT_EQ(reader_->get_cdSectorsData(&data), S_OK);
  EXPECT_EQ(BytesOf(data), Pattern(0, 20, 2048));
  VariantClear(&data);

  VARIANT notAnArray;
  VariantInit(&notAnArray);
  // VariantInit leaves VT_EMPTY, so there is no array to take bytes from. The failure has to show
  // in lastError; which code it is does not matter here.
  writer_->WriteSectors(30, 31, kDataSector, notAnArray);
  EXPECT_NE(Finish(drive_.Get()), 0);
}

// Each get of `cdSectorsData` gives the caller an array of its own: a second get of the same read
// gives the same bytes after the first was written over and destroyed, whether the run came from
// the read-ahead (shared with the run) or not.
TEST_F(ComTest, SectorsDataTakenTwiceGivesEqualArrays) {
  constexpr LONG kRun = 16, kSectors = 4 * kRun;
  // The calls follow each other without a Finish in between, so they have to take effect in the
  // order they were made; the one wait comes after RefreshCD.
  writer_->SessionOpen(0, kTrackAtOnce, 0, kCloseDisc, 1, 8);
  writer_->TrackOpen(2, 150);
  auto array = ByteArray(Pattern(0, kSectors, 2048));
  writer_->WriteSectors(0, kSectors, kDataSector, array);
  VariantClear(&array);
  writer_->TrackClose(0);
  writer_->SessionClose();
  reader_->RefreshCD();
  ASSERT_EQ(Finish(drive_.Get()), 0);
  // The runs [0,16), [16,32), [32,48) and [48,64) follow on from each other, so a later one can
  // have been read ahead while an earlier one was handled.
  for (LONG first = 0; first < kSectors; first += kRun) {
    reader_->ReadCDSectors(first, first + kRun, kDataSector);
    ASSERT_EQ(Finish(drive_.Get()), 0);
    VARIANT once, twice;
    ASSERT_EQ(reader_->get_cdSectorsData(&once), S_OK);
    ASSERT_EQ(BytesOf(once), Pattern(first, kRun, 2048)) << first;
    void* data = nullptr;
    SafeArrayAccessData(once.parray, &data);
    std::memset(data, 0xEE, kRun * 2048);
    SafeArrayUnaccessData(once.parray);
    VariantClear(&once);
    ASSERT_EQ(reader_->get_cdSectorsData(&twice), S_OK);
    EXPECT_EQ(BytesOf(twice), Pattern(first, kRun, 2048)) << first;
    VariantClear(&twice);
  }
}

TEST_F(ComTest, LateBoundCallsByNameAndDispid) {
  // Upper case on purpose: names are matched without regard to case, and this one has to give the
  // id of driveCount.
  OLECHAR name[] = u"DRIVECOUNT";
  LPOLESTR names[] = {name};
  DISPID id = 0;
  ASSERT_EQ(drive_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), S_OK);
  EXPECT_EQ(id, DISPID_ANVIK_driveCount);
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  VARIANT result;
  VariantInit(&result);
  ASSERT_EQ(drive_->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr), S_OK);
  EXPECT_EQ(result.vt, VT_I2);
  EXPECT_EQ(result.iVal, 1);

  // ReadCDSectors(0, 1, 2): arguments travel last first.
  VARIANT arguments[3];
  for (auto& argument : arguments) VariantInit(&argument);
  arguments[0].vt = VT_I4, arguments[0].lVal = 2;
  // A 16-bit value among 32-bit ones: Invoke has to convert the argument rather than insist on
  // VT_I4.
  arguments[1].vt = VT_I2, arguments[1].iVal = 1;
  arguments[2].vt = VT_I4, arguments[2].lVal = 0;
  DISPPARAMS read{arguments, nullptr, 3, 0};
  // S_OK says only that the call was dispatched. The read itself fails later, and that shows in
  // lastError, as with a direct call.
  EXPECT_EQ(reader_->Invoke(DISPID_ANVIK_ReadCDSectors, IID_NULL, 0, DISPATCH_METHOD, &read, nullptr, nullptr, nullptr),
            S_OK);
  EXPECT_EQ(Finish(drive_.Get()), kErrorTrackAccess);  // a blank disc has no sector 0
  EXPECT_EQ(drive_->Invoke(999, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr),
            DISP_E_MEMBERNOTFOUND);

  VARIANT releaseEnabled;
  VariantInit(&releaseEnabled);
  releaseEnabled.vt = VT_BOOL;
  releaseEnabled.boolVal = VARIANT_FALSE;
  Bstr param(u"DRIVE RELEASE ENABLED");
  drive_->SetAdditionalParam(param.Get(), releaseEnabled);
  VARIANT value;
  drive_->GetAdditionalParam(param.Get(), &value);
  EXPECT_EQ(value.vt, VT_BOOL);
  EXPECT_EQ(value.boolVal, VARIANT_FALSE);
  // ReleaseDrives also puts this parameter back to true, so a client that wants it off has to set
  // it again afterwards. The VT_BOOL values own no memory and need no VariantClear.
  drive_->ReleaseDrives();
  drive_->GetAdditionalParam(param.Get(), &value);
  EXPECT_EQ(value.boolVal, VARIANT_TRUE);
}

TEST_F(ComTest, WrapperComponentCreatesItsDriveObjectOnFirstUse) {
  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  {
    // The inner scope destroys the wrapper, and with it its reference to the drive object, before
    // CoUninitialize runs.
    TAnvikDrive drive;
    EXPECT_FALSE(drive.Connected());
    // The arrow operator is what creates the object: Connected is false before this line and true
    // after it.
    drive->DetectDrives();
    EXPECT_TRUE(drive.Connected());
    EXPECT_EQ(Finish(drive.DefaultInterface()), 0);
    SHORT count = 0;
    drive->get_driveCount(&count);
    EXPECT_EQ(count, 1);
  }
  CoUninitialize();
}

// A plain TEST, not ComTest, so no temporary drives folder is prepared for the objects made here.
TEST(AnvikDriveClass, CreatedByClsidAndProgIdUntilItsRegistrationIsRemoved) {
  ExpectCreatedByClsidUntilRevoked(CLSID_AnvikDrive, IAnvikDrive::Iid, ZorbAnvikDriveClassCookie,
                                   u"ZorbAnvikLib.AnvikDrive",
                                   &CreateAnvikDrive);
}

}  // namespace
}  // namespace anvik::testing
