// The operation frame both copier objects share, on the core engine's virtual drives.

#include <atomic>
#include <functional>
#include <regex>

#include "dupliq/tests/CopierTestSupport.h"
#include "platform/engines/anvik/AnvikErrors.h"
#include "platform/engines/anvik/AnvikHolds.h"

using namespace dupliq_test;

namespace {

// Counts the MediaChange events it receives.
class MediaSink : public ComClass<MediaSink, UndescribedDispatch<IDispatch>> {
 public:
  // Answers S_OK for whatever event arrives and leaves its arguments and result pointers unread.
  // Only DISPID_MediaChange raises the count, so another event on the same connection cannot
  // distort it.
  HRESULT Invoke(DISPID dispId, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                 UINT*) override {
    if (dispId == DISPID_MediaChange) ++events;
    return S_OK;
  }
  // Atomic, so the test body may read the count whichever thread delivers the event.
  std::atomic<int> events{0};
};

class FrameTest : public CopierTest {
 protected:
  // The base set-up runs first; then the drives folder gets a first drive if it has none. Drive()
  // relies on entry 0 being there, and the tests below expect a driveCount of 1.
  void SetUp() override {
    CopierTest::SetUp();
    anvik::CreateFirstDriveIfEmpty(folder_.Path("drives"));
  }
  // Lists the folder anew on each call. With an empty list, at() throws std::out_of_range, which
  // fails the test instead of reading past the end.
  anvik::DriveFolder Drive() const {
    return anvik::ListDrives(folder_.Path("drives")).at(0).folder;
  }
  // Puts a blank disc of `type` into the drive, as a user would.
  void InsertBlank(std::int32_t type) {
    anvik::Holds tool("test-tool");
    // A failed ASSERT leaves just this helper, not the test that called it; that test then goes on
    // to its own expectations.
    ASSERT_EQ(anvik::InsertBlank(Drive(), tool, type), 0);
  }
};

TEST_F(FrameTest, DetectDrivesShowsItsCodeUntilDone) {
  ComPtr<IDiscCopyReader3> reader = NewReader();
  ASSERT_EQ(TakeError(reader.Get()), 0);
  reader->DetectDrives();
  std::vector<LONG> seen;
  // The start value -1 gets the loop going and is overwritten before it could be recorded.
  for (LONG operation = -1; operation != 0;) {
    reader->get_operation(&operation);
    // Records changes, not samples: three looks that give the code, the code and 0 leave two
    // entries.
    if (seen.empty() || seen.back() != operation) seen.push_back(operation);
    PumpMessages(1);
  }
  // The code is posted before DetectDrives returns; the thread may be done by the first look.
  for (LONG operation : seen) EXPECT_TRUE(operation == kOperationDetectDrives || operation == 0);
  EXPECT_EQ(TakeError(reader.Get()), 0);
  SHORT drives = 0;
  reader->get_driveCount(&drives);
  EXPECT_EQ(drives, 1);
  BSTR vendor = nullptr;
  reader->get_driveVendor(&vendor);
  EXPECT_EQ(BstrView(vendor), u"ZORB");
  SysFreeString(vendor);

  // A held drive keeps a posted code showing until the engine's action ends.
  anvik::Faults hold;
  // The hold is saved in the drive's folder before Refresh is posted, so the action cannot end
  // before the code is looked at 50 ms later.
  hold.hold = true;
  ASSERT_TRUE(Drive().SaveFaults(hold));
  reader->Refresh();
  PumpMessages(50);
  LONG operation = 0;
  reader->get_operation(&operation);
  EXPECT_EQ(operation, kOperationRefresh);
  // Saving default faults lifts the hold. Without this the refresh would not end and WaitDone
  // would have nothing to wait for.
  ASSERT_TRUE(Drive().SaveFaults(anvik::Faults{}));
  EXPECT_EQ(WaitDone(reader.Get()), 0);
}

// Without the engine the object exists, tells the missing engine once and runs nothing posted.
TEST_F(FrameTest, WithoutTheEngineTheObjectsSayItAndRunNothing) {
  const struct {
    const char* name;
    // Both factories return IDispatch, so one loop body can serve the reader and the writer.
    std::function<ComPtr<IDispatch>()> make;
    LONG error;
  } cases[] = {
      {"reader", [] { return ComPtr<IDispatch>(NewReader().Get()); }, ReaderCodes::kEngineMissing},
      {"writer", [] { return ComPtr<IDispatch>(NewWriter().Get()); }, WriterCodes::kEngineMissing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ComPtr<IDispatch> object;
    {
      // The guard covers creation alone. The later calls run after it has gone and still find the
      // object without an engine, which shows that this is settled when the object is made.
      EngineRevoked revoked;
      object = c.make();
    }
    ASSERT_TRUE(object);
    ComPtr<IDiscCopyReader3> reader;
    ComPtr<IDiscCopyWriter3> writer;
    // One of these two queries succeeds and the other leaves its pointer null. The null pointer is
    // what the lambdas and the if pairs below use to choose the interface.
    object->QueryInterface(IDiscCopyReader3::Iid, reinterpret_cast<void**>(reader.GetAddressOf()));
    object->QueryInterface(IDiscCopyWriter3::Iid, reinterpret_cast<void**>(writer.GetAddressOf()));
    const auto take = [&] { return reader ? TakeError(reader.Get()) : TakeError(writer.Get()); };
    const auto operation = [&] {
      LONG code = 0;
      if (reader) reader->get_operation(&code);
      if (writer) writer->get_operation(&code);
      return code;
    };
    // Taking the error also clears it, so the second take must give 0.
    EXPECT_EQ(take(), c.error);
    EXPECT_EQ(take(), 0);
    // Starts at 7 so that a 0 afterwards proves the getter wrote it.
    SHORT drives = 7;
    if (reader) reader->get_driveCount(&drives);
    if (writer) writer->get_driveCount(&drives);
    EXPECT_EQ(drives, 0);
    if (reader) reader->DetectDrives();
    if (writer) writer->DetectDrives();
    // No operation thread runs the posted code: it stays.
    PumpMessages(500);
    EXPECT_EQ(operation(), kOperationDetectDrives);
  }
}

TEST_F(FrameTest, AnEngineErrorShowsOnce) {
  ComPtr<IDiscCopyWriter3> writer = NewWriter();
  writer->DetectDrives();
  // Detection ends without error before the fault is saved, so the error expected below can come
  // from Refresh alone.
  ASSERT_EQ(WaitDone(writer.Get()), 0);
  anvik::Faults faults;
  faults.openError = true;
  ASSERT_TRUE(Drive().SaveFaults(faults));
  writer->Refresh();
  EXPECT_EQ(WaitDone(writer.Get()), anvik::kErrorDriveOpen);
  EXPECT_EQ(TakeError(writer.Get()), 0);
}

TEST_F(FrameTest, AMemberCalledDuringAReadGivesTheBusyCode) {
  MakeImage("image", {{{0, 20, 4, 2}}});
  ComPtr<IDiscCopyReader3> reader = NewReader();
  OpenImage(reader.Get(), "image");
  reader->StartRead();
  ASSERT_TRUE(WaitOperation(reader.Get(), kReaderRead));
  // A short wait makes the calls below give up soon, because the read keeps the object busy until
  // StopRead. The setter itself is called during the read and still takes effect.
  reader->put_operationTimeout(50);
  SHORT drives = 7;
  reader->get_driveCount(&drives);
  // The refused getter still writes its result: 7 becomes 0, and the reason is in the error code.
  EXPECT_EQ(drives, 0);
  EXPECT_EQ(TakeError(reader.Get()), ReaderCodes::kBusy);
  reader->Refresh();  // a post gives up the same way
  EXPECT_EQ(TakeError(reader.Get()), ReaderCodes::kBusy);
  // The read goes on: its arrays can still be taken.
  reader->ReciveDataArray();
  EXPECT_EQ(TakeError(reader.Get()), 0);
  SAFEARRAY* array = nullptr;
  reader->get_dataArray(&array);
  EXPECT_NE(array, nullptr);
  SafeArrayDestroy(array);
  reader->StopRead();
  EXPECT_EQ(WaitDone(reader.Get()), 0);
}

TEST_F(FrameTest, TrayLockIsSpelledExactly) {
  ComPtr<IDiscCopyWriter3> writer = NewWriter();
  writer->DetectDrives();
  ASSERT_EQ(WaitDone(writer.Get()), 0);
  // A second user of the same drive, under its own name. Whether its eject succeeds shows whether
  // the writer has locked the tray.
  anvik::Holds tool("test-tool");
  Variant unused(LONG{1});

  // The wrong case raises no error and locks nothing, so the tool can open the tray. It closes it
  // again to give the next step the same start.
  writer->SetAdditionalParam(Bstr(u"traylock").Get(), unused);
  EXPECT_EQ(WaitDone(writer.Get()), 0);
  EXPECT_EQ(anvik::EjectTray(Drive(), tool), 0);
  EXPECT_EQ(anvik::CloseTray(Drive(), tool), 0);

  writer->SetAdditionalParam(Bstr(u"TrayLock").Get(), unused);
  EXPECT_EQ(WaitDone(writer.Get()), 0);
  // The refusal goes to the tool as a busy drive, while the writer's own call above ended with 0.
  EXPECT_EQ(anvik::EjectTray(Drive(), tool), anvik::kErrorDriveBusy);

  // Unlocking has its own parameter name; the value passed is the same as for locking.
  writer->SetAdditionalParam(Bstr(u"TrayUnlock").Get(), unused);
  EXPECT_EQ(WaitDone(writer.Get()), 0);
  EXPECT_EQ(anvik::EjectTray(Drive(), tool), 0);
}

TEST_F(FrameTest, PostsRacingIdleTicksLoseNothing) {
  ComPtr<IDiscCopyReader3> reader = NewReader();
  reader->DetectDrives();
  ASSERT_EQ(WaitDone(reader.Get()), 0);
  const std::filesystem::path log = folder_.Path("engine.log");
  // Logging starts after detection has ended, so the log covers just the posts below and what runs
  // beside them.
  reader->put_logFileName(PathBstr(log).Get());
  reader->put_logFileEnabled(VARIANT_TRUE);
  // Idle ticks now poll the disc through the second engine object.
  reader->StartReciveMediaChange();
  constexpr int kPosts = 40;
  for (int i = 0; i < kPosts; ++i) {
    reader->Refresh();
    // Pumps after each fourth post, for a time that varies: i = 0 gives 0 ms, i = 4 gives 70, i =
    // 8 gives 140, i = 12 gives 0 again. Posts thus come in bursts that meet the idle ticks at
    // different moments.
    if (i % 4 == 0) PumpMessages(i % 3 * 70);
  }
  // Waits until the posted work has run; reading the log earlier would miss the last calls.
  EXPECT_EQ(WaitDone(reader.Get()), 0);
  reader->StopReciveMediaChange();
  const std::string text = ReadAll(log);
  const std::regex refresh(" Refresh\\(");
  const auto count = std::distance(std::sregex_iterator(text.begin(), text.end(), refresh),
                                   std::sregex_iterator());
  // An exact count: a lost post, two posts merged into one, or one run twice would each change it.
  EXPECT_EQ(count, kPosts);
}

TEST_F(FrameTest, MediaChangeFiresOncePerChangeOfDiscType) {
  ComPtr<IDiscCopyReader3> reader = NewReader();
  reader->DetectDrives();
  reader->Refresh();
  // The disc already in the drive is known before the sink is connected, so it should not count as
  // a change.
  ASSERT_EQ(WaitDone(reader.Get()), 0);
  ComPtr<MediaSink> sink;
  ASSERT_EQ(MediaSink::Create(sink), S_OK);
  ComPtr<IConnectionPointContainer> container;
  reader->QueryInterface(IConnectionPointContainer::Iid,
                         reinterpret_cast<void**>(container.GetAddressOf()));
  ComPtr<IConnectionPoint> point;
  ASSERT_EQ(container->FindConnectionPoint(DIID__IDiscCopyReader3Events, point.GetAddressOf()), S_OK);
  DWORD cookie = 0;
  ASSERT_EQ(point->Advise(static_cast<IDispatch*>(sink.Get()), &cookie), S_OK);
  reader->StartReciveMediaChange();

  // Until the events arrive (bounded only to stop a hang), then a while for any extra one.
  auto pumpUntil = [&](int events) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (sink->events < events && std::chrono::steady_clock::now() < limit) PumpMessages(10);
    PumpMessages(1500);
  };
  pumpUntil(0);
  EXPECT_EQ(sink->events, 0);
  InsertBlank(4);  // CD-RW to CD-R
  pumpUntil(1);
  EXPECT_EQ(sink->events, 1);
  InsertBlank(4);  // the same type again
  pumpUntil(1);
  EXPECT_EQ(sink->events, 1);
  InsertBlank(64);  // DVD+R
  pumpUntil(2);
  EXPECT_EQ(sink->events, 2);
  LONG type = 0;
  // The new type can be read from the object as well, without another Refresh by the test.
  reader->get_discType(&type);
  EXPECT_EQ(type, 64);

  reader->StopReciveMediaChange();
  // The type goes from 64 back to 4, a change that would have been announced before the stop.
  InsertBlank(4);
  PumpMessages(1500);
  EXPECT_EQ(sink->events, 2);
  point->Unadvise(cookie);
}

TEST_F(FrameTest, StopReciveMediaChangeTakesItsTime) {
  ComPtr<IDiscCopyWriter3> writer = NewWriter();
  writer->StartReciveMediaChange();
  // The clock starts after StartReciveMediaChange, so the stop alone is measured: the call itself
  // must block for at least 400 ms.
  const ULONGLONG start = GetTickCount64();
  writer->StopReciveMediaChange();
  EXPECT_GE(GetTickCount64() - start, 400u);
}

}  // namespace
