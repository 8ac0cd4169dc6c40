// Writing to a virtual drive: phases, sessions, multisession import, verification, cancel,
// images copied whole and media-change notification.

#include <set>
#include <thread>

#include "platform/engines/anvik/AnvikDriveActions.h"
#include "platform/engines/anvik/AnvikDriveStore.h"
#include "platform/engines/tessel3/Tessel3Codes.h"
#include "platform/engines/tessel3/tests/Tessel3TestSupport.h"

namespace tessel3::test {
namespace {

constexpr std::int32_t kCdR = 4;
constexpr std::int32_t kDvdPlusR = 64;

// Gives each test its own drives folder with one detected drive and a blank CD-R in it. Tests
// steer the drive from outside through folder() and its faults, run a write with write(), and
// check the disc's content through exportDisc().
class DiscWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    drives = temp.folder("drives");
    // DetectDrives depends on this variable, so it has to be set first.
    setenv("ZORB_DRIVES_DIR", drives.c_str(), 1);
    writer.DetectDrives();
    ASSERT_EQ(writer.operationLastError(), 0);
    // folder() takes the first drive listed, so the tests rely on there being just one.
    ASSERT_EQ(writer.driveCount(), 1);
    insertBlank(kCdR);
  }
  anvik::DriveFolder folder() const { return anvik::ListDrives(drives).at(0).folder; }
  void insertBlank(std::int32_t type) {
    anvik::Holds tool("tessel3-test");
    ASSERT_EQ(anvik::InsertBlank(folder(), tool, type), 0);
    // The disc was put in behind the writer's back, so the writer has to look again before its
    // disc properties are used.
    writer.Refresh();
    ASSERT_EQ(writer.operationLastError(), 0);
  }
  // Runs WriteStart to its end and returns the distinct phases in the order seen.
  std::vector<std::int32_t> write() {
    std::vector<std::int32_t> phases;
    writer.WriteStart();
    for (int i = 0; i < 60000; ++i) {
      // The phase is read before the operation is tested, so even a write that has already ended
      // leaves one entry. That makes phases.back() valid after the loop. The loop gives up after
      // 60000 polls of 200 microseconds, at least 12 seconds.
      const auto phase = writer.writePhase();
      if (phases.empty() || phases.back() != phase) phases.push_back(phase);
      if (writer.operation() == 0) break;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    WaitIdle(writer);
    // The phase can still change between the last poll and the end of the write, so it is read
    // once more when the writer is idle.
    const auto last = writer.writePhase();
    if (phases.back() != last) phases.push_back(last);
    return phases;
  }
  // Each call writes to the same path, disc.bin in the temporary folder, and some tests name that
  // path directly afterwards.
  std::string exportDisc() {
    const std::string flat = temp / "disc.bin";
    Shell(std::string(ZORB_DRIVE_TOOL) + " export " + Quote(folder().Path().filename().string()) +
          " " + Quote(flat));
    return flat;
  }

  // Members are destroyed in reverse order, so the writer goes before the folder that holds its
  // drives.
  TempFolder temp;
  std::string drives;
  DataWriter writer;
};

// Polling can miss a short phase under load, so it promises only this: every phase seen belongs
// to `order`, they come in that order, and the last one seen is the final phase.
bool SeenInOrder(const std::vector<std::int32_t>& seen, const std::vector<std::int32_t>& order) {
  // `at` only moves forward and stays on a match. With the order 101, 102, 103, 104, 106, 107,
  // 108, seeing 101, 103, 108 moves it to 0, 2 and 6 and passes. Seeing 103 and then 101 runs it
  // off the end and fails.
  std::size_t at = 0;
  for (auto phase : seen) {
    while (at < order.size() && order[at] != phase) ++at;
    if (at == order.size()) return false;
  }
  return !seen.empty() && seen.back() == order.back();
}

TEST_F(DiscWrite, TwoSessionsOnACdR) {
  EXPECT_EQ(writer.discType(), kCdR);
  EXPECT_EQ(writer.cdState(), 0);
  EXPECT_EQ(writer.sectorSizeBytes(), 2048);
  EXPECT_EQ(writer.cdATIPVolumeMaxSizeBytes(), 359849);
  temp.write("first/one.txt", "first session");
  writer.ItemAdd(S(temp / "first"));
  writer.setVolumeLabel(u"Sessions");
  // The disc has to stay open for the second session below.
  writer.setCdWriteClosed(kWriteLeaveOpen);
  // A slow drive keeps each phase on long enough for the poll to see it.
  auto faults = folder().LoadFaults();
  faults.actionDelayMs = 30;
  ASSERT_TRUE(folder().SaveFaults(faults));
  const auto estimate = writer.sectorsEsitmated();
  const auto phases = write();
  ASSERT_EQ(writer.operationLastError(), 0);
  EXPECT_TRUE(SeenInOrder(phases, {101, 102, 103, 104, 106, 107, 108}))
      << ::testing::PrintToString(phases);
  // Phase 105 is the last one when verification fails; this write does not verify.
  EXPECT_EQ(std::set<std::int32_t>(phases.begin(), phases.end()).count(105), 0u);
  EXPECT_EQ(writer.sectorsWritten(), estimate);  // the first session starts at 0
  EXPECT_EQ(writer.cdState(), 1);
  ASSERT_TRUE(folder().SaveFaults({}));

  // Empties the tree, so that what is found below can only have come from the imported session.
  writer.ItemDeleteAll();
  writer.SessionRefresh();
  EXPECT_EQ(writer.sessionCount(), 1);
  EXPECT_NE(writer.sessionType(), 0);
  // Sessions are numbered from 0, so the last is the count less one.
  writer.setSessionNum(writer.sessionCount() - 1);
  writer.SessionAdd();
  ASSERT_EQ(writer.operationLastError(), 0);
  writer.ItemMoveToRoot();
  writer.ItemMoveToChild();
  EXPECT_EQ(U(writer.itemDestination()), "\\first");
  // An imported item has no file path as its source; it gives the session's volume label, here in
  // upper case.
  EXPECT_EQ(U(writer.itemSource()), "SESSIONS");
  // The value is in KiB, whatever the property's name says.
  const auto usedKiB = writer.cdUsedSpaceBytes();
  EXPECT_GT(usedKiB, 0);

  // Without this the new file would be added inside \first, where the last move left the position.
  writer.ItemMoveToRoot();
  writer.ItemAdd(S(temp.write("second.txt", std::string(10000, 's'))));
  const auto secondEstimate = writer.sectorsEsitmated();
  write();
  ASSERT_EQ(writer.operationLastError(), 0);
  // A sector is 2 KiB, so half the used KiB is the sector at which the second session starts.
  const auto start = usedKiB / 2;
  // sectorsWritten counts from the start of the disc, not of the session, so the second session's
  // start is part of it.
  EXPECT_EQ(writer.sectorsWritten(), start + secondEstimate);

  const std::string flat = exportDisc();
  // Loading from the second session's start shows the tree a reader of the finished disc gets. It
  // must hold the first session's file as well as the new one.
  const std::string listing = Shell("xorriso -indev " + Quote(flat) + " -load sbsector " +
                                    std::to_string(start) + " -find / -type f");
  EXPECT_NE(listing.find("/first/one.txt"), std::string::npos) << listing;
  EXPECT_NE(listing.find("/second.txt"), std::string::npos) << listing;
  const std::string out = temp / "out";
  Shell("xorriso -osirrox on -indev " + Quote(flat) + " -load sbsector " + std::to_string(start) +
        " -extract / " + Quote(out));
  EXPECT_EQ(ReadFile(out + "/first/one.txt"), "first session");
  EXPECT_EQ(ReadFile(out + "/second.txt"), std::string(10000, 's'));
}

TEST_F(DiscWrite, SessionThatDoesNotFit) {
  const std::string big = temp / "big.bin";
  std::ofstream(big).close();
  // 800 MiB is 409600 sectors.
  fs::resize_file(big, 800ull << 20);  // sparse; more than a CD holds
  writer.ItemAdd(S(big));
  write();
  EXPECT_EQ(writer.operationLastError(), kNoWritableSpace);
  writer.Refresh();
  // The write was refused without touching the disc: the state is still that of a blank.
  EXPECT_EQ(writer.cdState(), 0);
}

TEST_F(DiscWrite, VerificationFindsSilentCorruption) {
  writer.ItemAdd(S(temp.write("data.bin", std::string(200000, 'v'))));
  auto faults = folder().LoadFaults();
  // The file alone takes 98 sectors (200000 / 2048, rounded up), so the image is sure to reach
  // past sector 60.
  faults.corruption = anvik::SectorFault{60};
  ASSERT_TRUE(folder().SaveFaults(faults));
  writer.setCdWriteClosed(kWriteLeaveOpen);
  write();
  EXPECT_EQ(writer.operationLastError(), 0);  // without verification nothing is noticed

  writer.SetAdditionalParam(u"cdVerification", true);
  faults.corruption =
      anvik::SectorFault{static_cast<std::int32_t>(writer.cdUsedSpaceBytes() / 2) + 60};
  ASSERT_TRUE(folder().SaveFaults(faults));
  const auto phases = write();
  EXPECT_EQ(writer.operationLastError(), kVerifyFailed);
  // The failed verification ends in phase 105 in place of 108.
  EXPECT_TRUE(SeenInOrder(phases, {101, 102, 103, 104, 106, 107, 105}))
      << ::testing::PrintToString(phases);
  EXPECT_EQ(writer.operationLastError(), kVerifyFailed);  // reads keep it
}

TEST_F(DiscWrite, CancelOfAHeldWrite) {
  writer.ItemAdd(S(temp.write("data.bin", std::string(300000, 'c'))));
  auto faults = folder().LoadFaults();
  // A held drive keeps the write from finishing, so the cancel is sure to arrive while it is
  // running.
  faults.hold = true;
  ASSERT_TRUE(folder().SaveFaults(faults));
  writer.WriteStart();
  EXPECT_NE(writer.operation(), 0);
  writer.WriteCancel();
  // The phase changes at once, while the drive is still held.
  EXPECT_EQ(writer.writePhase(), kPhaseCancelled);
  // The hold has to go before WaitIdle, so that the cancelled write can come to its end.
  faults.hold = false;
  ASSERT_TRUE(folder().SaveFaults(faults));
  WaitIdle(writer);
  EXPECT_EQ(writer.operation(), 0);
  EXPECT_EQ(writer.writePhase(), kPhaseCancelled);
}

TEST_F(DiscWrite, ImageWriteModeCopiesTheImage) {
  const std::string iso = temp / "source.iso";
  temp.write("iso/a.txt", "image content");
  Shell("xorriso -as mkisofs -J -R -V SOURCE -o " + Quote(iso) + " " + Quote(temp / "iso"));
  ASSERT_TRUE(fs::exists(iso));
  insertBlank(kDvdPlusR);
  writer.SetAdditionalParam(u"ParseISOFile", true);
  writer.ISOFileImport(S(iso));
  ASSERT_EQ(writer.operationLastError(), 0);
  // Set after the import, so the parsed items are in the tree and yet the disc must receive the
  // image file's own bytes.
  writer.SetAdditionalParam(u"Image write mode", true);
  write();
  ASSERT_EQ(writer.operationLastError(), 0);
  const std::string image = ReadFile(iso);
  const std::string disc = ReadFile(exportDisc());
  // The disc may be longer than the image, so only its first image.size() bytes are compared.
  ASSERT_GE(disc.size(), image.size());
  EXPECT_EQ(disc.substr(0, image.size()), image);
}

// A UDF bridge on a BD-R is the image file's layout; a later session cannot carry UDF on.
TEST_F(DiscWrite, UdfOnABdRAndNoSecondUdfSession) {
  constexpr std::int32_t kBdR = 0x1000;
  temp.write("udf/Ünïcödé.txt", "on the disc");
  temp.write("udf/folder/b.bin", std::string(9000, 'b'));
  insertBlank(kBdR);
  writer.ItemAdd(S(temp / "udf"));
  writer.setVolumeLabel(u"Blu-ray");
  writer.setVolumeFileSystem(kFileSystemUdfBridge);
  writer.SetAdditionalParam(u"UDFVersion", std::int64_t{201});
  writer.setCdWriteClosed(kWriteLeaveOpen);
  const std::string image = temp / "udf.iso";
  // Saves the image from the same tree and settings that write() then burns, so the two can be
  // compared sector by sector.
  writer.ISOFileSaveStart(S(image));
  WaitIdle(writer);
  ASSERT_EQ(writer.operationLastError(), 0);
  write();
  ASSERT_EQ(writer.operationLastError(), 0);

  // Identical but for the recording times in the volume structures and the root's entries.
  const std::string saved = ReadFile(image);
  const std::string disc = ReadFile(exportDisc());
  // Keeps every offset in the loop below inside `disc`, as compare throws when it starts past the
  // end.
  ASSERT_GE(disc.size(), saved.size());
  std::vector<std::size_t> differing;
  for (std::size_t at = 0; at < saved.size(); at += 2048) {
    if (saved.compare(at, 2048, disc, at, 2048) != 0) differing.push_back(at / 2048);
  }
  EXPECT_LE(differing.size(), 24u) << ::testing::PrintToString(differing);
  const std::string out = temp / "out";
  // disc.bin is the file that exportDisc left above.
  Shell("7z x -y -o" + Quote(out) + " " + Quote(temp / "disc.bin"));
  EXPECT_EQ(ReadFile(out + "/udf/Ünïcödé.txt"), "on the disc");
  EXPECT_EQ(ReadFile(out + "/udf/folder/b.bin"), std::string(9000, 'b'));
  EXPECT_NE(Shell("udfinfo " + Quote(temp / "disc.bin")).find("label=Blu-ray"), std::string::npos);

  writer.ItemDeleteAll();
  writer.SessionRefresh();
  writer.setSessionNum(writer.sessionCount() - 1);
  writer.SessionAdd();
  // Importing the session succeeds; only the write below is refused. The writer still has the UDF
  // bridge set from the first session.
  ASSERT_EQ(writer.operationLastError(), 0);
  writer.ItemMoveToRoot();
  writer.ItemAdd(S(temp.write("second.txt", "second")));
  write();
  EXPECT_EQ(writer.operationLastError(), kIncompatibleDiscType);
}

// A disc written with UDF alone (from an image with UDF alone): its session is listed by our UDF
// reader and told as UDF, and no session may follow it.
TEST_F(DiscWrite, AUdfOnlySessionIsListedAndNotFollowed) {
  constexpr std::int32_t kBdR = 0x1000;
  temp.write("alone/a.txt", "on the disc");
  WriteUdfAlone(temp / "alone", 0x0250, temp / "alone.udf");
  insertBlank(kBdR);
  writer.ISOFileImport(S(temp / "alone.udf"));
  ASSERT_EQ(writer.operationLastError(), 0);
  writer.setVolumeFileSystem(kFileSystemUdfBridge);
  writer.SetAdditionalParam(u"UDFVersion", std::int64_t{260});
  writer.setCdWriteClosed(kWriteLeaveOpen);
  write();
  ASSERT_EQ(writer.operationLastError(), 0);

  // A new writer has none of the first one's items or settings, so all it reports about the
  // session is read from the disc.
  DataWriter next;
  next.DetectDrives();
  next.SessionRefresh();
  next.setSessionNum(next.sessionCount() - 1);
  next.SessionAdd();
  ASSERT_EQ(next.operationLastError(), 0);
  EXPECT_EQ(std::get<std::int64_t>(next.GetAdditionalParam(u"Record File System Type")), 1);
  EXPECT_NE(std::get<std::int64_t>(next.GetAdditionalParam(u"Support Joliet")), 0);
  // Folders are listed with -1 and files with their size: "on the disc" is 11 bytes.
  EXPECT_EQ(Listing(next),
            (std::map<std::string, std::int64_t>{{"\\alone", -1}, {"\\alone\\a.txt", 11}}));
  next.ItemMoveToRoot();
  next.ItemAdd(S(temp.write("second.txt", "second")));
  next.setVolumeFileSystem(kFileSystemUdfBridge);
  // write() would run the fixture's own writer, so this one is started and awaited directly.
  next.WriteStart();
  WaitIdle(next);
  EXPECT_EQ(next.operationLastError(), kIncompatibleDiscType);
}

TEST_F(DiscWrite, MediaChangeNotifications) {
  // Atomic, because the handler may be called on another thread; this test pumps no messages.
  std::atomic<int> events{0};
  writer.setMediaChangeHandler([&] { ++events; });
  // Returns quietly after 10000 waits of a millisecond or more; the check after each call tells
  // whether the event came.
  const auto waitFor = [&](int count) {
    for (int i = 0; i < 10000 && events < count; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  };
  writer.StartReciveMediaChange();
  waitFor(1);
  EXPECT_EQ(events, 1);
  writer.StopReciveMediaChange();
  writer.StartReciveMediaChange();
  // waitFor(1) would return at once here, since one event is already counted. The plain sleep
  // gives a wrong second one time to show.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_EQ(events, 1);  // a restart announces nothing
  Shell(std::string(ZORB_DRIVE_TOOL) + " insert " + Quote(folder().Path().filename().string()) +
        " --blank DVD+R");
  waitFor(2);
  EXPECT_EQ(events, 2);
  // The test calls no Refresh: by the time of the event the writer already reports the new disc.
  EXPECT_EQ(writer.discType(), kDvdPlusR);
  writer.StopReciveMediaChange();
}

}  // namespace
}  // namespace tessel3::test
