// The worker on a virtual drive: creating the components, the drive operations, posting against
// the idle poll, media-change events on the creating thread, and release.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

#include "cantel/tests/CantelTestSupport.h"
#include "platform/com/ModuleLock.h"

namespace canteltest {
namespace {

using WorkerTest = CantelTest;

// Counts MediaChange calls.
class MediaChangeSink final : public ComClass<MediaChangeSink, IDispatch> {
 public:
  // The sink offers no type information or names. An event source calls it by DISPID through
  // Invoke, so nothing else has to work.
  HRESULT GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    // DISPID 1 is the event counted; any other is accepted and ignored.
    if (id == 1) ++calls;
    return S_OK;
  }
  // Atomic, so that an event arriving on another thread would be counted without a data race.
  std::atomic<int> calls{0};
};

// Connects a new sink to the object's event interface and returns it for the test to read. The
// cookie is not handed out, so a test cannot disconnect the sink again.
ComPtr<MediaChangeSink> Advise(ICantel3* cantel) {
  ComPtr<MediaChangeSink> sink;
  MediaChangeSink::Create(sink);
  ComPtr<IConnectionPointContainer> container;
  cantel->QueryInterface(container.GetAddressOf());
  ComPtr<IConnectionPoint> point;
  container->FindConnectionPoint(DIID__ICantel3Events, point.GetAddressOf());
  DWORD cookie = 0;
  point->Advise(sink->ControllingUnknown(), &cookie);
  return sink;
}

// Leaves an open CD-RW session with one data track in the first drive.
void WriteOneTrack(ICantel3* cantel) {
  // Works on the engine's drive directly, past the Cantel3 object, whose disc values therefore
  // stay old until its next Refresh. Detection has to be over, or there is no drive to ask for.
  ComPtr<IUnknown> unknown;
  cantel->GetIAnvikDriveInterface(unknown.GetAddressOf());
  ComPtr<IAnvikDrive> drive;
  ASSERT_EQ(unknown->QueryInterface(drive.GetAddressOf()), S_OK);
  ComPtr<IAnvikWriterCD> writer;
  drive->get_ICDWriter(writer.GetAddressOf());
  // The writer's calls only start an operation, and the next may follow once the drive reads 0
  // again. The busy value starts at 1 so that the drive is asked at least once. A failed ASSERT
  // leaves this lambda only, and the steps after it still run.
  const auto wait = [&] {
    for (LONG busy = 1; busy != 0;) {
      drive->get_operation(&busy);
      Sleep(1);
    }
    LONG error = -1;
    drive->get_lastError(&error);
    ASSERT_EQ(error, 0);
  };
  writer->WriteMethodDetect();
  wait();
  writer->SessionOpen(0, 1, 0, 3, 1, 8);
  wait();
  writer->TrackOpen(2, 150);
  wait();
  LONG first = 0;
  // Asked for after the track is open, so that the data starts at the sector the drive expects
  // next.
  writer->get_sectorNextWritable(&first);
  Variant data;
  data.vt = VT_ARRAY | VT_UI1;
  // Four sectors of 2048 bytes, 8192 in all, to match the four sectors written from the first one
  // on.
  data.parray = SafeArrayCreateVector(VT_UI1, 0, 2048 * 4);
  writer->WriteSectors(first, first + 4, 2, data);
  wait();
  writer->TrackClose(0);
  wait();
  writer->SessionClose();
  wait();
}

TEST_F(WorkerTest, AMissingComponentFailsTheDetection) {
  struct Case {
    unsigned components;
    bool drive, reader, compressor;
  };
  // Each case leaves one component out: kEngine | kCompressor is 5 and lacks the reader. The two
  // flags at the end say which audio objects must exist all the same, since one missing component
  // does not keep the others from being created.
  const Case cases[] = {{kEngine | kCompressor, true, false, true},
                        {kEngine | kReader, true, true, false},
                        {kReader | kCompressor, false, true, true}};
  for (const Case& c : cases) {
    ComPtr<ICantel3> cantel = CreateDetected(c.components);
    EXPECT_EQ(Get(cantel.Get(), &ICantel3::get_operationLastError), 261) << c.components;
    EXPECT_EQ(Object(cantel.Get())->ErrorText(), u"Initialization error.");
    ComPtr<IUnknown> reader, compressor;
    cantel->GetIAudioFile3Interface(reader.GetAddressOf());
    cantel->GetIAudioCompress3CEInterface(compressor.GetAddressOf());
    EXPECT_EQ(bool(reader), c.reader) << c.components;
    EXPECT_EQ(bool(compressor), c.compressor) << c.components;
    // Every drive operation now ends as not initialised.
    cantel->Refresh();
    // The outcome of the Refresh is waited for and compared only in the cases that have a drive
    // engine.
    if (c.drive) {
      EXPECT_EQ(WaitIdle(cantel.Get()), 261) << c.components;
    }
    // Starts the next case from a clean process. Without this the classes registered here would
    // stay, and the component that the next case leaves out would be found.
    TearDown();
    SetUp();
  }
}

// The last error ends as 261 whichever component is missing, so the code naming the library can be
// seen only by recording the codes as they are set.
TEST_F(WorkerTest, AMissingReaderOrCompressorIsNamedBeforeTheInitializationError) {
  struct Case {
    unsigned components;
    LONG code;
    const char16_t* text;
  };
  const Case cases[] = {{kEngine | kCompressor, 259, u"ZorbSabrel3.DLL not registred."},
                        {kEngine | kReader, 260, u"ZorbTamsel3.DLL not registred."}};
  for (const Case& c : cases) {
    // Done by hand instead of with CreateDetected, because the hook has to be in place before the
    // detection starts.
    RegisterComponents(c.components);
    ComPtr<ICantel3> cantel = Create();
    ASSERT_TRUE(cantel);
    std::mutex mutex;
    std::vector<std::pair<LONG, String>> set;
    Object(cantel.Get())->SetErrorHook([&](LONG code, const String& text) {
      // The hook may run on the worker's thread while this thread waits, so the list is filled
      // under a lock.
      std::lock_guard guard(mutex);
      set.emplace_back(code, text);
    });
    cantel->DetectDrives();
    EXPECT_EQ(WaitIdle(cantel.Get()), 261) << c.code;
    // The hook refers to local variables, so it is taken out before they go; from here on the list
    // is read without the lock.
    Object(cantel.Get())->SetErrorHook(nullptr);
    const auto named = std::find(set.begin(), set.end(), std::make_pair(c.code, String(c.text)));
    ASSERT_NE(named, set.end()) << c.code;
    // The search starts at the entry naming the library, so it succeeds only if 261 was set after
    // it.
    EXPECT_NE(std::find(named, set.end(), std::make_pair(LONG{261}, String(u"Initialization error."))),
              set.end())
        << c.code;
    cantel = nullptr;
    TearDown();
    SetUp();
  }
}

TEST_F(WorkerTest, DetectDrivesShowsTheVirtualDrive) {
  ComPtr<ICantel3> cantel = CreateDetected();
  EXPECT_EQ(Get(cantel.Get(), &ICantel3::get_operation), 0);
  EXPECT_EQ(Get(cantel.Get(), &ICantel3::get_operationLastError), 257);
  SHORT count = 0;
  cantel->get_driveCount(&count);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(Text(cantel.Get(), &ICantel3::get_driveVendor), u"ZORB");
  EXPECT_EQ(Text(cantel.Get(), &ICantel3::get_driveModel), u"Virtual Recorder");
  EXPECT_EQ(Text(cantel.Get(), &ICantel3::get_driveFirmwareVersion), u"1.00");
  EXPECT_EQ(Text(cantel.Get(), &ICantel3::get_driveLetter), u"V");
  EXPECT_EQ(Get(cantel.Get(), &ICantel3::get_discType), 8);  // the first run's blank CD-RW
  EXPECT_EQ(Get(cantel.Get(), &ICantel3::get_cdState), 0);
  // The exact capacity depends on the virtual disc; what matters is that the detection filled in a
  // value that reads 0 before it.
  EXPECT_GT(Get(cantel.Get(), &ICantel3::get_cdATIPVolumeMaxSizeBytes), 0);
  ComPtr<IUnknown> drive, reader, compressor;
  cantel->GetIAnvikDriveInterface(drive.GetAddressOf());
  cantel->GetIAudioFile3Interface(reader.GetAddressOf());
  cantel->GetIAudioCompress3CEInterface(compressor.GetAddressOf());
  EXPECT_TRUE(drive && reader && compressor);
  EXPECT_GT(LoggedActions("DetectDrives"), 0);

  // A second detection runs on the same worker.
  cantel->DetectDrives();
  EXPECT_EQ(WaitIdle(cantel.Get()), 257);
  // The log is added to and not started over, and each detection logs its action once, so two
  // detections give 2.
  EXPECT_EQ(LoggedActions("DetectDrives"), 2);
}

TEST_F(WorkerTest, WriteTypeSetsTheCloseMode) {
  ComPtr<ICantel3> cantel = CreateDetected();
  // Pairs of write type and the close mode it brings: type 3 sets 0, and the other types set 3.
  const std::pair<LONG, LONG> cases[] = {{3, 0}, {1, 3}, {2, 3}, {0, 3}};
  for (const auto& [type, closed] : cases) {
    cantel->put_cdWriteType(type);
    EXPECT_EQ(Get(cantel.Get(), &ICantel3::get_cdWriteType), type);
    EXPECT_EQ(Get(cantel.Get(), &ICantel3::get_cdWriteClosed), closed) << type;
  }
  cantel->put_cdWriteType(3);
  // An explicit close mode replaces the one that came with the type. The order matters, because
  // setting the type afterwards would overwrite it again.
  cantel->put_cdWriteClosed(3);
  EXPECT_EQ(Get(cantel.Get(), &ICantel3::get_cdWriteClosed), 3);
  cantel->put_writeBufferSizeTotal(1000);
  // With an engine present the size is taken, whereas without one the default stays, as
  // InterfaceTest shows.
  EXPECT_EQ(Get(cantel.Get(), &ICantel3::get_writeBufferSizeTotal), 1000);
}

TEST_F(WorkerTest, DriveOperationsReachTheDrive) {
  ComPtr<ICantel3> cantel = CreateDetected();
  ICantel3* c = cantel.Get();
  c->Eject();
  EXPECT_EQ(WaitIdle(c), 257);
  c->Refresh();
  EXPECT_EQ(WaitIdle(c), 257);
  // The disc type follows a Refresh. With the tray out it reads 0, and after closing and
  // refreshing it is back at 8.
  EXPECT_EQ(Get(c, &ICantel3::get_discType), 0);
  c->TrayClose();
  EXPECT_EQ(WaitIdle(c), 257);
  c->Refresh();
  WaitIdle(c);
  EXPECT_EQ(Get(c, &ICantel3::get_discType), 8);

  c->TrayLock();
  EXPECT_EQ(WaitIdle(c), 257);
  // The failure comes from the engine, so the code is 18 from the core table and not one of the
  // writer's own codes from 257 up.
  c->Eject();
  EXPECT_EQ(WaitIdle(c), 18);  // the locked tray stays shut
  c->TrayUnlock();
  EXPECT_EQ(WaitIdle(c), 257);

  // The track is written past this object, so the new disc state of 1 shows only after the
  // Refresh. The erase is followed by another Refresh for the same reason, and the state is 0
  // again.
  WriteOneTrack(c);
  c->Refresh();
  WaitIdle(c);
  EXPECT_EQ(Get(c, &ICantel3::get_cdState), 1);
  c->EraseStart(1);
  EXPECT_EQ(WaitIdle(c), 257);
  c->Refresh();
  WaitIdle(c);
  EXPECT_EQ(Get(c, &ICantel3::get_cdState), 0);

  c->DetectWriteSpeedsSet();
  EXPECT_EQ(WaitIdle(c), 257);
  SHORT speeds = 0;
  c->get_writeSpeedCount(&speeds);
  EXPECT_GT(speeds, 0);
  // One request has to give one action in the engine's log, where EraseStart appears as "Erase".
  EXPECT_EQ(LoggedActions("DetectWriteSpeedsSet"), 1);
  EXPECT_EQ(LoggedActions("Erase"), 1);
}

TEST_F(WorkerTest, AnUnknownCodeReturnsToIdle) {
  ComPtr<ICantel3> cantel = CreateDetected();
  for (LONG code : {1022L, 1040L, -5L}) {
    // Posting is accepted even though no operation has such a code. The worker has to come back to
    // idle, or WaitIdle would run into its limit, and the error still reads as none.
    ASSERT_TRUE(Object(cantel.Get())->PostOperation(code));
    WaitIdle(cantel.Get());
    EXPECT_EQ(Get(cantel.Get(), &ICantel3::get_operationLastError), 257) << code;
  }
}

TEST_F(WorkerTest, PostsAgainstIdlePollsAllRun) {
  ComPtr<ICantel3> cantel = CreateDetected();
  cantel->StartReciveMediaChange();
  for (int i = 0; i < 10; ++i) {
    cantel->TrayLock();
    // The pauses run 0, 7, 14, 21, 28, 5, 12, 19, 26 and 3 ms, so the posts meet the worker's idle
    // poll at different moments.
    Sleep(i * 7 % 30);
    cantel->TrayUnlock();
  }
  WaitIdle(cantel.Get());
  // No wait separates the posts, so exactly ten of each shows that none was lost to a poll or to
  // the post after it, and that none ran twice.
  EXPECT_EQ(LoggedActions("TrayLock"), 10);
  EXPECT_EQ(LoggedActions("TrayUnlock"), 10);
}

// Pumps until the sink has heard `calls` events (bounded, only to stop a hang), then a little longer
// so that a surplus event would show.
int PumpUntilCalls(const MediaChangeSink& sink, int calls) {
  // Counts nominal time, 2000 passes of 10 ms. The sink hears events only while this thread pumps,
  // so a plain sleep would wait in vain.
  for (int waited = 0; sink.calls < calls && waited < 20000; waited += 10) Pump(10);
  Pump(700);
  return sink.calls;
}

TEST_F(WorkerTest, MediaChangeFiresOnTheCreatingThread) {
  RegisterComponents(kAll);
  ComPtr<ICantel3> cantel = Create();
  // Advised before detecting: waiting for the detection pumps, so the first tick may come meanwhile.
  ComPtr<MediaChangeSink> sink = Advise(cantel.Get());
  cantel->DetectDrives();
  WaitIdle(cantel.Get());
  // The event starts signalled: the first tick fires once, reporting on or not.
  EXPECT_EQ(PumpUntilCalls(*sink, 1), 1);

  // The first poll sees the CD-RW, a change from nothing seen.
  cantel->StartReciveMediaChange();
  EXPECT_EQ(PumpUntilCalls(*sink, 2), 2);
  cantel->Eject();
  WaitIdle(cantel.Get());
  // Opening the tray is a change from the CD-RW to no disc, and closing it below is a change back.
  EXPECT_EQ(PumpUntilCalls(*sink, 3), 3);
  cantel->TrayClose();
  WaitIdle(cantel.Get());
  EXPECT_EQ(PumpUntilCalls(*sink, 4), 4);
  // The same disc type again is no change.
  cantel->Refresh();
  WaitIdle(cantel.Get());
  // Long enough for several idle polls, each of which must find the disc type unchanged and stay
  // silent.
  Pump(1200);
  EXPECT_EQ(sink->calls, 4);
}

// The wrapper component the programs hold: created on its first call, the event reaching its
// handler on this thread, the object released with the wrapper.
TEST_F(WorkerTest, TheWrapperCreatesOnFirstUseAndHandsOnMediaChange) {
  RegisterComponents(kAll);
  // Taken after the registration, so that whatever the registered classes hold is in both
  // readings. The wrapper lives in a scope of its own, because its destructor has to run before
  // the second reading.
  const LONG locks = ModuleLocksWithEngines();
  {
    TCantel3 writer;
    // Nothing has been created yet; the handler can be set first, and the arrow operator on the
    // next use makes the object.
    EXPECT_FALSE(writer.Connected());
    int calls = 0;
    writer.OnMediaChange = [&](TCantel3* sender) {
      EXPECT_EQ(sender, &writer);
      ++calls;
    };
    writer->DetectDrives();
    EXPECT_TRUE(writer.Connected());
    WaitIdle(writer.DefaultInterface());
    writer->StartReciveMediaChange();
    for (int waited = 0; calls < 1 && waited < 20000; waited += 10) Pump(10);
    Pump(700);
    // The first tick and the first poll can each bring an event, so the number so far is not
    // fixed. The eject is therefore measured as one more than this reading.
    const int before = calls;
    EXPECT_GE(before, 1);
    writer->Eject();
    WaitIdle(writer.DefaultInterface());
    for (int waited = 0; calls == before && waited < 20000; waited += 10) Pump(10);
    EXPECT_EQ(calls, before + 1);
    writer->StopReciveMediaChange();
    WaitIdle(writer.DefaultInterface());
  }
  // The last locks may go a little after the wrapper, so the count is given up to about 5 seconds
  // of pumping to return to its start.
  for (int waited = 0; ModuleLocksWithEngines() != locks && waited < 5000; waited += 10) Pump(10);
  EXPECT_EQ(ModuleLocksWithEngines(), locks);
}

TEST_F(WorkerTest, WithoutReportingTheIdleWorkerLeavesTheEngineAlone) {
  ComPtr<ICantel3> cantel = CreateDetected();
  // The detection may have logged refreshes of its own, so only the growth from here on counts.
  const int refreshes = LoggedActions("Refresh");
  Pump(1000);
  EXPECT_EQ(LoggedActions("Refresh"), refreshes);
  cantel->StartReciveMediaChange();
  Pump(1000);
  // The same second of idling with reporting on has to add refreshes, which proves that the wait
  // above was long enough for a poll to show.
  EXPECT_GT(LoggedActions("Refresh"), refreshes);
}

TEST_F(WorkerTest, ReleaseRightAfterDetectDrivesEndsEverything) {
  RegisterComponents(kAll);
  // Read with the classes registered but before any object exists, and compared after each pass,
  // so a leak shows in the pass that caused it.
  const LONG locks = ModuleLocksWithEngines();
  for (int i = 0; i < 3; ++i) {
    ComPtr<ICantel3> cantel = Create();
    Call(cantel.Get(), &ICantel3::put_logFileName, PathString(LogPath()));
    cantel->DetectDrives();
    // The only reference goes while the detection may still be running. The locks are compared at
    // once, without pumping, so the release itself has to end the worker and free the engine
    // objects before it returns.
    cantel = nullptr;
    EXPECT_EQ(ModuleLocksWithEngines(), locks);
  }
}

}  // namespace
}  // namespace canteltest
