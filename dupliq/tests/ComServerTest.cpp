// The library as programs load it: the exports of lib/libZorbDupliq3.so, its registration,
// objects by CLSID and ProgID through the COM runtime, and every member's DISPID.

#include "BuildPaths.h"
#include "dupliq/tests/DupliqTestSupport.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/ObjectCreation.h"
#include "platform/com/testing/ServerLibraryTesting.h"

using namespace dupliq_test;

namespace {

// Adjacent literals join at compile time, so the test loads the library of its own build tree.
const char kLibrary[] = ZORB_BINARY_DIR "/lib/libZorbDupliq3.so";

// Loaded on first use and then shared by all tests of the process. That first use falls inside a
// test body, after SetUp has set the environment variables.
const comtest::ServerLibrary& Server() {
  static const comtest::ServerLibrary library(kLibrary);
  return library;
}

// The library brings its own engine, so this test links none (one copy of it per process).
class ComServerTest : public ::testing::Test {
 protected:
  // The fixture, and with it the folder, is new for each test, so drives and registry entries do
  // not carry over from one to the next. The variables are set before COM starts and before any
  // object is made.
  void SetUp() override {
    ::setenv("ZORB_DRIVES_DIR", folder_.Path("drives").c_str(), 1);
    ::setenv("ZORB_REGISTRY_DIR", folder_.Path("registry").c_str(), 1);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  }
  // Pairs with CoInitializeEx. Interface pointers held in a test body are released before this
  // runs, because the body's locals end first.
  void TearDown() override { CoUninitialize(); }

  static LONG TakeError(IDiscCopyReader3* reader) {
    LONG error = 0;
    reader->get_operationLastError(&error);
    return error;
  }
  static LONG TakeError(IDiscCopyWriter3* writer) {
    LONG error = 0;
    writer->get_operationLastError(&error);
    return error;
  }

  TempFolder folder_;
};

TEST_F(ComServerTest, ExportsServeTheThreeClassesAndCountTheirObjects) {
  // Only the presence of the two exports is checked here; neither is called.
  ASSERT_NE(Server().Export<void>("DllRegisterServer"), nullptr);
  ASSERT_NE(Server().Export<void>("DllUnregisterServer"), nullptr);
  ComPtr<IDataLayout> layout = Server().Create<IDataLayout>(CLSID_DataLayout);
  ComPtr<IDiscCopyReader3> reader = Server().Create<IDiscCopyReader3>(CLSID_DiscCopyReader3);
  ComPtr<IDiscCopyWriter3> writer = Server().Create<IDiscCopyWriter3>(CLSID_DiscCopyWriter3);
  ASSERT_TRUE(layout && reader && writer);
  // S_FALSE means the library must stay loaded, here because three objects are alive.
  EXPECT_EQ(Server().CanUnloadNow(), S_FALSE);
  // The library brings its engine along: the objects are ready.
  EXPECT_EQ(TakeError(reader.Get()), 0);
  EXPECT_EQ(TakeError(writer.Get()), 0);
  layout = nullptr;
  reader = nullptr;
  // The writer alone must still hold the library. A server that treated the first release as the
  // last would fail here.
  EXPECT_EQ(Server().CanUnloadNow(), S_FALSE);
  writer = nullptr;
  // The loaded library is shared between tests, so this also needs every object made earlier to be
  // gone.
  EXPECT_EQ(Server().CanUnloadNow(), S_OK);
}

TEST_F(ComServerTest, ObjectsComeByClsidThroughTheRuntime) {
  // The registry folder starts out new, so the runtime can find the classes only after this step.
  ASSERT_EQ(RegisterServerModule(Utf8ToString(kLibrary)), S_OK);
  for (const CLSID& clsid : {CLSID_DataLayout, CLSID_DiscCopyReader3, CLSID_DiscCopyWriter3}) {
    // Declared inside the loop, so each object is released before the next class is created.
    ComPtr<IDispatch> object;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                               reinterpret_cast<void**>(object.GetAddressOf())),
              S_OK);
  }
}

TEST_F(ComServerTest, RegistrationWritesTheClassKeysAndUnregistrationKeepsTheParents) {
  const std::string path = Server().ResolvedPath();
  // Reads the hive anew on each call, so the second comparison sees the state after
  // unregistration.
  const auto hive = [&] { return comtest::ClassesHive(folder_.Path("registry"), path); };
  ASSERT_EQ(RegisterServerLibrary(Utf8ToString(path)), S_OK);
  EXPECT_EQ(hive(), ReadAll(ZORB_SOURCE_DIR "/dupliq/tests/data/registered.reg"));

  // The CLSID members are references, which is sound because they bind to constants that outlive
  // the table.
  const struct {
    const char16_t* progId;
    const CLSID& clsid;
  } progIds[] = {
      {u"ZorbDupliq3.DataLayout", CLSID_DataLayout},
      {u"ZorbDupliq3.DataLayout.1", CLSID_DataLayout},
      {u"ZorbDupliq3.DiscCopyReader3", CLSID_DiscCopyReader3},
      {u"ZorbDupliq3.DiscCopyReader3.1", CLSID_DiscCopyReader3},
      {u"ZorbDupliq3.DiscCopyWriter3", CLSID_DiscCopyWriter3},
      {u"ZorbDupliq3.DiscCopyWriter3.1", CLSID_DiscCopyWriter3},
  };
  for (const auto& entry : progIds) {
    // Adds the ProgID to any failure message, since every pass runs the same assertions.
    SCOPED_TRACE(testing::Message() << StringToUtf8(entry.progId));
    CLSID clsid{};
    // An assertion that ends the test, because the creation below needs a resolved CLSID.
    ASSERT_EQ(CLSIDFromProgID(entry.progId, &clsid), S_OK);
    EXPECT_EQ(clsid, entry.clsid);
    ComPtr<IDispatch> object;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                               reinterpret_cast<void**>(object.GetAddressOf())),
              S_OK);
  }

  ASSERT_EQ(UnregisterServerLibrary(Utf8ToString(path)), S_OK);
  EXPECT_EQ(hive(), ReadAll(ZORB_SOURCE_DIR "/dupliq/tests/data/unregistered.reg"));
  CLSID clsid{};
  // With its key gone, the name no longer resolves, even though the library itself is still loaded
  // in this process.
  EXPECT_EQ(CLSIDFromProgID(u"ZorbDupliq3.DiscCopyReader3", &clsid), CO_E_CLASSSTRING);
}

struct Member {
  const char16_t* name;
  DISPID dispId;
};

// Looks each name up the way a late-bound caller does and compares the id. The checks do not stop
// at a mismatch, so one run reports all wrong members.
void ExpectDispIds(IDispatch* object, const std::vector<Member>& members) {
  for (const Member& member : members) {
    SCOPED_TRACE(testing::Message() << StringToUtf8(member.name));
    // GetIDsOfNames takes pointers to writable strings, so the constant name is copied first.
    std::u16string name(member.name);
    LPOLESTR names[] = {name.data()};
    // -1 is DISPID_UNKNOWN and no expected id here, so a lookup that writes nothing cannot pass as
    // a match.
    DISPID id = -1;
    EXPECT_EQ(object->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
    EXPECT_EQ(id, member.dispId);
  }
}

// Members that the reader and the writer have in common under equal ids. The names are spelled
// exactly as the interfaces have them, "Recive" included; a corrected spelling would no longer be
// found.
const std::vector<Member> kDriveMembers = {
    {u"GetIAnvikDriveInterface", 1}, {u"DetectDrives", 10}, {u"ReleaseDrives", 11},
    {u"StartReciveMediaChange", 20}, {u"StopReciveMediaChange", 21}, {u"Refresh", 30},
    {u"Eject", 31}, {u"driveCount", 100}, {u"driveNum", 101}, {u"driveVendor", 102},
    {u"driveModel", 103}, {u"driveFirmwareVersion", 104}, {u"driveLetter", 105},
    {u"logFileEnabled", 110}, {u"logFileName", 111}, {u"discType", 120},
    {u"discTypeReadingEnabledMask", 121}, {u"discTypeWritingEnabledMask", 122},
    {u"SetAdditionalParam", 200}, {u"GetAdditionalParam", 201},
};

TEST_F(ComServerTest, EveryMemberHasItsDispId) {
  ComPtr<IDataLayout> layout = Server().Create<IDataLayout>(CLSID_DataLayout);
  ExpectDispIds(layout.Get(), {{u"LoadLayout", 1}, {u"SaveLayout", 2}, {u"sessionCount", 10},
                               {u"sessionNum", 11}, {u"trackCount", 21}, {u"trackNum", 22},
                               {u"trackBeginSector", 31}, {u"trackEndSector", 32},
                               {u"trackType", 33}, {u"trackCtrl", 34}, {u"discCloseType", 40},
                               {u"discCopyMode", 41}, {u"discSizeSectors", 50},
                               {u"lastError", 100}});
  ComPtr<IDiscCopyReader3> reader = Server().Create<IDiscCopyReader3>(CLSID_DiscCopyReader3);
  ExpectDispIds(reader.Get(), kDriveMembers);
  // Past the common members, the two classes number on their own: 150 is discCopyMode on the
  // reader but `operation` on the writer, and _OnTimer is 3002 here and 300 there. An id must not
  // be carried over from one class to the other.
  ExpectDispIds(reader.Get(),
                {{u"ReciveDataLayout", 40}, {u"StartRead", 41}, {u"ReciveDataArray", 42},
                 {u"StopRead", 43}, {u"sourceType", 130}, {u"sourceImageFileName", 131},
                 {u"sourceLayoutFileName", 132}, {u"sourceSizeSectors", 140},
                 {u"sourceReadSectors", 141}, {u"sourceReadRetry", 142},
                 {u"sourceReadSessionNum", 143}, {u"sourceReadTrackNum", 144},
                 {u"discCopyMode", 150}, {u"discReadErrorRetries", 151},
                 {u"discReadErrorAction", 152}, {u"operation", 160},
                 {u"operationLastError", 161}, {u"operationTimeout", 162},
                 {u"operationSynchEnabled", 163}, {u"bufferSizeMax", 180},
                 {u"bufferSizeUsed", 181}, {u"dataArray", 190}, {u"dataArraySizeMax", 191},
                 {u"_OnTimer", 3002}});
  ComPtr<IDiscCopyWriter3> writer = Server().Create<IDiscCopyWriter3>(CLSID_DiscCopyWriter3);
  ExpectDispIds(writer.Get(), kDriveMembers);
  ExpectDispIds(writer.Get(),
                {{u"SendDataLayout", 40}, {u"StartWrite", 41}, {u"SendDataArray", 42},
                 {u"StopWrite", 43}, {u"destinationType", 130},
                 {u"destinationImageFileName", 131}, {u"destinationLayoutFileName", 132},
                 {u"destinationWritePhase", 140}, {u"destinationEstimatedSectors", 141},
                 {u"destinationWriteSectors", 142}, {u"destinationWriteSessionNum", 143},
                 {u"destinationWriteTrackNum", 144}, {u"operation", 150},
                 {u"operationLastError", 151}, {u"operationTimeout", 152},
                 {u"operationSynchEnabled", 153}, {u"bufferSizeMaxEstimated", 160},
                 {u"bufferWaitFullTimeout", 161}, {u"bufferWaitEmptyTimeout", 162},
                 {u"bufferSizeUsed", 163}, {u"_OnTimer", 300}});
}

TEST_F(ComServerTest, LayoutFileMethodsTakeTheNameByReferenceThroughInvoke) {
  ComPtr<IDataLayout> layout = Server().Create<IDataLayout>(CLSID_DataLayout);
  Variant count(LONG{0});
  // A property put passes its new value as a named argument with this id, hence one argument and
  // one named argument in the DISPPARAMS below.
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS put{&count, &named, 1, 1};
  // Id 10 is sessionCount, as listed in the id test above.
  ASSERT_EQ(layout->Invoke(10, IID_NULL, 0, DISPATCH_PROPERTYPUT, &put, nullptr, nullptr, nullptr),
            S_OK);
  BSTR name = SysAllocString(std::u16string_view(Utf8ToString(folder_.Path("x.icd").string())));
  VARIANT argument;
  VariantInit(&argument);
  // By reference, the variant holds the address of `name` and not the string itself. The test
  // still owns the string and frees it after the call.
  argument.vt = VT_BYREF | VT_BSTR;
  argument.pbstrVal = &name;
  // A method call has no named arguments, so the id array is null and its count 0.
  DISPPARAMS call{&argument, nullptr, 1, 0};
  // Id 2 is SaveLayout, which writes the file that is read back below.
  EXPECT_EQ(layout->Invoke(2, IID_NULL, 0, DISPATCH_METHOD, &call, nullptr, nullptr, nullptr), S_OK);
  SysFreeString(name);
  // The closing "<" pins the number down to exactly 0; without it, any value that begins with 0
  // would match.
  EXPECT_TRUE(ReadAll(folder_.Path("x.icd")).starts_with("<DiscLayout><SessionCount>0<"));
}

}  // namespace
