/*
 * Runs the built zorb-drive program as a separate process and checks its exit codes and exact
 * output against what an in-process DriveCore sees of the same drive folders. The fixture detects
 * the drives first, so a test starts with drive1, letter V, holding a blank CD-RW. Tests then
 * change the drive from one side and look from the other, calling Refresh when the core must
 * notice what the tool did. Core actions are followed by Finish, which gives their result code.
 * Some tests need xorriso and isoinfo on the path.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/engines/anvik/AnvikErrors.h"
#include "platform/engines/anvik/AnvikVolumeLabel.h"
#include "platform/engines/anvik/tests/AnvikTestSupport.h"
#include "platform/win/Drives.h"

namespace anvik::testing {
namespace {

// The exit code is -1 when the process did not end by itself, for instance because a signal killed
// it.
struct ToolResult {
  int exitCode;
  std::string output;
};

ToolResult RunCommand(const std::string& commandLine) {
  // Standard error is joined to standard output, so the tests can compare error messages through
  // the one pipe. The shell splits the line, so arguments with spaces would need quoting.
  const auto command = commandLine + " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  std::string output;
  char buffer[4096];
  while (const auto got = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, got);
  const int status = ::pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

ToolResult RunTool(const std::string& arguments) {
  return RunCommand(std::string(ZORB_DRIVE_TOOL) + " " + arguments);
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream stream(path, std::ios::binary);
  // The second, empty iterator marks the end of the stream. A file that cannot be opened gives an
  // empty string.
  return {std::istreambuf_iterator<char>(stream), {}};
}

class ZorbDriveTest : public DrivesDirTest {
 protected:
  void SetUp() override {
    DrivesDirTest::SetUp();
    // Detection has to finish before a test uses the core or the tool on drive1.
    core_.DetectDrives();
    ASSERT_EQ(Finish(core_), 0);
  }

  // Makes a small ISO 9660 / Joliet image with the volume label `label`.
  std::filesystem::path MakeIso(const std::string& label, const std::string& options = "-J") {
    const auto content = root_ / "content";
    std::filesystem::create_directories(content);
    std::ofstream(content / "hello.txt") << "hello from the virtual drive\n";
    const auto iso = root_ / (label + ".iso");
    const auto log = root_ / "xorriso.log";
    // HOME points into the test's own folder, so no two tests share xorriso's start-up state; a
    // failure under heavy load is tried again, and the last one shows xorriso's own words.
    const auto command = "HOME=" + root_.string() + " xorriso -as mkisofs -quiet " + options + " -V " +
                         label + " -o " + iso.string() + " " + content.string() + " >" + log.string() +
                         " 2>&1";
    int status = -1;
    // Stops at the first success and runs at most three times; the status checked below is that of
    // the last attempt.
    for (int attempt = 0; attempt < 3 && status != 0; ++attempt) status = std::system(command.c_str());
    EXPECT_EQ(status, 0) << ReadFile(log);
    return iso;
  }

  // Writes `data` as one closed track-at-once data session from sector 0.
  void WriteDataSession(const std::string& data) {
    // The division drops a partial last sector, so the data should be a whole number of 2048-byte
    // sectors: 300 * 2048 bytes give 300.
    const auto sectors = static_cast<std::int32_t>(data.size() / 2048);
    // Session, track, data, track close and session close must go in this order, each one finished
    // before the next begins. A failed ASSERT leaves this helper but not the test that called it.
    core_.SessionOpen(0, kTrackAtOnce, 0, kCloseDisc, 1, 8);
    ASSERT_EQ(Finish(core_), 0);
    core_.TrackOpen(2, 150);
    ASSERT_EQ(Finish(core_), 0);
    core_.WriteSectors(0, sectors, kDataSector, std::vector<std::uint8_t>(data.begin(), data.end()));
    ASSERT_EQ(Finish(core_), 0);
    core_.TrackClose(0);
    ASSERT_EQ(Finish(core_), 0);
    core_.SessionClose();
    ASSERT_EQ(Finish(core_), 0);
  }

  // Lives in the test process, while the tool runs in its own; the two meet through the drive
  // folder alone.
  DriveCore core_;
};

TEST_F(ZorbDriveTest, TocInAFreshProcessShowsTheWrittenSession) {
  InsertBlankMedium(core_, FirstDrive(), kCdR);
  WriteDataSession(std::string(300 * 2048, 'x'));
  const auto toc = RunTool("toc drive1");
  EXPECT_EQ(toc.exitCode, 0);
  // The 300 sectors written from 0 give an exclusive end of 300, which is also the next writable
  // sector.
  EXPECT_EQ(toc.output,
            "medium CD-R closed capacity 359849 next 300\n"
            "session 1\n"
            "  track 1 begin 0 end 300 type 2 control 4\n");
  EXPECT_EQ(RunTool("list").output, "drive1 V: ZORB Virtual Recorder 1.00 - CD-R closed\n");
}

TEST_F(ZorbDriveTest, DamagedDrivesAndMediaAreShownAndNeverExported) {
  InsertBlankMedium(core_, FirstDrive(), kCdR);
  WriteDataSession(std::string(300 * 2048, 'x'));
  const auto folder = FirstDrive().Path();
  const auto data = folder / "track-0.dat";
  ASSERT_TRUE(std::filesystem::exists(data));
  // A good copy kept outside the drive serves both to restore the data file and as the target of
  // the link. Since its bytes equal the original, the link case fails for being a link and not for
  // its content.
  const auto outside = root_ / "outside.dat";
  std::filesystem::copy_file(data, outside);
  const auto medium = ReadFile(folder / "medium.ini");
  const struct {
    const char* what;
    std::function<void()> damage;
  } cases[] = {
      {"a data file shorter than its track", [&] { std::filesystem::resize_file(data, 299 * 2048); }},
      {"a data file linked outside the drive",
       [&] {
         std::filesystem::remove(data);
         std::filesystem::create_symlink(outside, data);
       }},
      {"a medium description past the size bound",
       [&] { std::ofstream(folder / "medium.ini", std::ios::app) << std::string(5 << 20, ';'); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Removing first matters after the link case: it takes away the link itself, so the copy makes
    // a real file again instead of meeting the outside one.
    std::filesystem::remove(data);
    std::filesystem::copy_file(outside, data);
    std::ofstream(folder / "medium.ini", std::ios::trunc) << medium;
    // Proves that the restored drive is good, so the failures below come from this round's damage.
    ASSERT_EQ(RunTool("export drive1 " + (root_ / "good.iso").string()).exitCode, 0);
    c.damage();
    EXPECT_EQ(RunTool("toc drive1").output, "medium unreadable medium description\n");
    const auto exported = root_ / "exported.iso";
    const auto run = RunTool("export drive1 " + exported.string());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.output, "zorb-drive: cannot export the medium of drive1 (50: Track access error.)\n");
    // The medium is refused before the output file is opened, so no file may appear.
    EXPECT_FALSE(std::filesystem::exists(exported));
  }
}

TEST_F(ZorbDriveTest, ListShowsAnUnreadableDriveAndSaysWhenThereIsNone) {
  std::filesystem::create_directories(drives_ / "drive2");
  // The file exists, is small and can be read, which leaves parsing as the reported cause.
  std::ofstream(drives_ / "drive2" / "drive.ini") << "\x01\x02 not a description";
  EXPECT_EQ(RunTool("list").output,
            "drive1 V: ZORB Virtual Recorder 1.00 - CD-RW blank\n"
            "drive2 - unreadable drive: drive.ini does not parse\n");
  const auto empty = root_ / "empty";
  std::filesystem::create_directories(empty);
  // The variable set in front of the command applies to this one run, so the fixture's own drives
  // stay out of sight.
  const auto none = RunCommand("ZORB_DRIVES_DIR=" + empty.string() + " " + ZORB_DRIVE_TOOL + " list");
  EXPECT_EQ(none.exitCode, 0);
  EXPECT_EQ(none.output, "no drive yet in " + empty.string() +
                             ": \"zorb-drive create\" makes one (the programs make a first recorder "
                             "on their first run)\n");
}

TEST_F(ZorbDriveTest, UseAndImagesThatCannotBeInserted) {
  // Six bytes, so the size check refuses it.
  std::ofstream(root_ / "note.txt") << "hello\n";
  // Twenty whole sectors pass the size check and reach past sector 16, but the x characters there
  // match no descriptor identifier.
  std::ofstream(root_ / "sectors.txt") << std::string(20 * 2048, 'x');
  const struct {
    std::string arguments;
    int exitCode;
    std::string message;
  } cases[] = {
      {"--help", 0, "usage: zorb-drive COMMAND"},
      {"", 2, "usage: zorb-drive COMMAND"},
      {"frobnicate", 2, "usage: zorb-drive COMMAND"},
      {"eject", 2, "zorb-drive: name a drive\nusage: zorb-drive COMMAND"},
      {"insert V --image /missing.iso", 1,
       "zorb-drive: cannot open the image /missing.iso: No such file or directory\n"},
      {"insert V --image " + (root_ / "note.txt").string(), 1,
       "zorb-drive: " + (root_ / "note.txt").string() +
           " is no disc image: its size is not a whole number of 2048-byte sectors\n"},
      {"insert V --image " + (root_ / "sectors.txt").string(), 1,
       "zorb-drive: " + (root_ / "sectors.txt").string() +
           " is no disc image: it has no ISO 9660 or UDF volume descriptor at sector 16\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const auto run = RunTool(c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode);
    // Looks for a part of the output, because wrong use prints the whole usage text after the
    // message.
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
  }
  // The refused inserts must have left the first blank disc in place.
  EXPECT_EQ(RunTool("toc V").output, "medium CD-RW blank capacity 359849 next 0\n");
}

TEST_F(ZorbDriveTest, ImageMediumReadsBackAndRefusesWrites) {
  const auto iso = MakeIso("IMAGED");
  ASSERT_EQ(RunTool("insert V: --image " + iso.string()).exitCode, 0);
  // The tool changed the medium from another process, so the core has to look again before its
  // properties are compared.
  core_.Refresh();
  ASSERT_EQ(Finish(core_), 0);
  EXPECT_EQ(core_.discType(), kCdRom);
  EXPECT_EQ(core_.cdState(), kClosed);
  EXPECT_EQ(core_.cdATIPEnabled(), 0);
  const auto bytes = ReadFile(iso);
  const auto sectors = static_cast<std::int32_t>(bytes.size() / 2048);
  EXPECT_EQ(core_.cdSessionTrackEndSector(), sectors);
  // The end is exclusive, so reading from 0 to the sector count returns the whole image, which is
  // then compared byte for byte.
  core_.ReadCDSectors(0, sectors, kDataSector);
  ASSERT_EQ(Finish(core_), 0);
  const auto data = core_.cdSectorsData();
  EXPECT_EQ(std::string(data.begin(), data.end()), bytes);
  // An inserted image is a closed CD-ROM, so asking for a write method must fail.
  core_.WriteMethodDetect();
  EXPECT_EQ(Finish(core_), kErrorIncompatibleDisc);
}

// The label as the system's drive functions report it for a root.
std::u16string SystemVolumeName(const char16_t* root) {
  // The preset text tells a call that succeeds without filling the buffer ("unset") from one that
  // reports an empty label.
  WCHAR name[64] = u"unset";
  if (!GetVolumeInformationW(root, name, 64, nullptr, nullptr, nullptr, nullptr, 0)) return u"failed";
  return name;
}

TEST_F(ZorbDriveTest, VolumeLabelOfTheInsertedImageForTheDriveLetter) {
  // Builds the image with and without the Joliet names; the mixed-case label must come back
  // unchanged from both.
  for (const auto& options : {"-J", ""}) {
    SCOPED_TRACE(options);
    ASSERT_EQ(RunTool("insert V --image " + MakeIso("Holiday_2026", options).string()).exitCode, 0);
    EXPECT_EQ(VolumeLabelOfLetter(u'V'), u"Holiday_2026");
    EXPECT_EQ(SystemVolumeName(u"V:\\"), u"Holiday_2026");
    // A lower-case letter without the backslash must name the same drive.
    EXPECT_EQ(SystemVolumeName(u"v:"), u"Holiday_2026");
  }
  EXPECT_EQ(GetDriveTypeW(u"V:\\"), DRIVE_CDROM);
  EXPECT_EQ(VolumeLabelOfLetter(u'W'), std::nullopt);
  EXPECT_NE(GetDriveTypeW(u"W:\\"), DRIVE_CDROM);
  ASSERT_EQ(RunTool("insert V --blank CD-R").exitCode, 0);
  // A blank disc has no label, yet the drive is still a CD-ROM drive and the system call succeeds
  // with an empty name.
  EXPECT_EQ(VolumeLabelOfLetter(u'V'), std::nullopt);
  EXPECT_EQ(GetDriveTypeW(u"V:"), DRIVE_CDROM);
  EXPECT_EQ(SystemVolumeName(u"V:"), u"");
}

TEST_F(ZorbDriveTest, ExportOfAWrittenSessionIsTheIsoAndOpensWithIsoinfo) {
  InsertBlankMedium(core_, FirstDrive(), kCdR);
  const auto bytes = ReadFile(MakeIso("WRITTEN"));
  WriteDataSession(bytes);
  const auto exported = root_ / "exported.iso";
  ASSERT_EQ(RunTool("export drive1 " + exported.string()).exitCode, 0);
  // The session starts at sector 0, so the positions in the export match those in the image and
  // the files must be equal.
  EXPECT_EQ(ReadFile(exported), bytes);
  const auto info = RunCommand("isoinfo -d -i " + exported.string());
  EXPECT_NE(info.output.find("Volume id: WRITTEN"), std::string::npos) << info.output;
}

TEST_F(ZorbDriveTest, EjectIsRefusedWhileTheTrayIsLockedOrTheDriveHeld) {
  core_.TrayLock();
  ASSERT_EQ(Finish(core_), 0);
  // The lock binds the core that set it as well as the tool, which gets the same busy code from
  // its own process.
  core_.Eject();
  EXPECT_EQ(Finish(core_), kErrorDriveBusy);
  auto eject = RunTool("eject V");
  EXPECT_EQ(eject.exitCode, 1);
  EXPECT_EQ(eject.output, "zorb-drive: cannot open the tray of drive1 (18: Drive busy.)\n");
  core_.TrayUnlock();
  ASSERT_EQ(Finish(core_), 0);

  // With release disabled the core keeps its hold on the drive, so the tool can neither open the
  // tray nor swap the disc.
  core_.setDriveReleaseEnabled(false);
  EXPECT_EQ(RunTool("eject V").exitCode, 1);
  EXPECT_EQ(RunTool("insert V --blank DVD+R").exitCode, 1);
  core_.setDriveReleaseEnabled(true);
  EXPECT_EQ(RunTool("eject V").exitCode, 0);
  core_.Refresh();
  ASSERT_EQ(Finish(core_), 0);
  EXPECT_EQ(core_.discType(), kNoDisc);
  EXPECT_EQ(core_.cdState(), kNoMedium);
  core_.Insert();
  ASSERT_EQ(Finish(core_), 0);
  // The CD-RW is back after the tray closes, so the refused DVD+R did not replace it and ejecting
  // did not discard it.
  EXPECT_EQ(core_.discType(), kCdRw);
}

TEST_F(ZorbDriveTest, TrayLockOfAKilledProcessIsIgnored) {
  const auto folder = FirstDrive().Path();
  const pid_t child = ::fork();
  if (child == 0) {
    Holds holds("killed-owner");
    // SIGKILL follows at once, so no destructor runs and the lock file stays behind with a dead
    // owner.
    holds.Acquire(folder, HoldKind::TrayLock);
    ::raise(SIGKILL);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // The child has been reaped by now, so its process is surely gone. Without this check the test
  // could pass with no lock ever taken.
  ASSERT_TRUE(std::filesystem::exists(folder / "holds" / "killed-owner.traylock"));
  EXPECT_EQ(RunTool("eject V").exitCode, 0);
}

TEST_F(ZorbDriveTest, FaultCommandWritesWhatTheEngineReads) {
  // The two numbers after --slow are the action delay and the sector delay, here 0 and 1 ms.
  ASSERT_EQ(RunTool("fault V --read-error 7 --heal-after 2 --slow 0 1").exitCode, 0);
  const auto faults = FirstDrive().LoadFaults();
  ASSERT_TRUE(faults.readError);
  EXPECT_EQ(faults.readError->sector, 7);
  EXPECT_EQ(faults.readError->healAfter, 2);
  EXPECT_EQ(faults.sectorDelayMs, 1);
  ASSERT_EQ(RunTool("fault V --clear").exitCode, 0);
  EXPECT_FALSE(FirstDrive().LoadFaults().Any());
  // Text that is no number is wrong use, hence exit 2 and not 1.
  EXPECT_EQ(RunTool("fault V --read-error x").exitCode, 2);
}

// 8 threads on two objects of one drive while another process swaps two images and opens and
// closes the tray: every TOC seen belongs to one image and every read gives whole sectors of it.
TEST_F(ZorbDriveTest, ObjectsAndAToolProcessShareOneDrive) {
  std::vector<std::string> images;
  for (const auto* label : {"FIRST", "SECOND"}) {
    const auto iso = MakeIso(label);
    images.push_back(ReadFile(iso));
    std::filesystem::rename(iso, root_ / (std::string(label) + ".img"));
  }
  const auto first = (root_ / "FIRST.img").string(), second = (root_ / "SECOND.img").string();
  ASSERT_EQ(RunTool("insert V --image " + first).exitCode, 0);
  // Each of the eight rounds inserts the second image, opens the tray, closes it and inserts the
  // first one again, while the threads below are reading.
  const auto script = "for i in 1 2 3 4 5 6 7 8; do " + std::string(ZORB_DRIVE_TOOL) + " insert V --image " +
                      second + "; " + ZORB_DRIVE_TOOL + " eject V; " + ZORB_DRIVE_TOOL + " insert V; " +
                      ZORB_DRIVE_TOOL + " insert V --image " + first + "; done >/dev/null";
  FILE* swapper = ::popen(script.c_str(), "r");

  DriveCore other;
  other.DetectDrives();
  ASSERT_EQ(Finish(other), 0);
  std::atomic<int> problems{0}, goodReads{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      // Odd threads use core_ and even ones the second core, so four threads share each object.
      auto& core = t % 2 ? core_ : other;
      for (int round = 0; round < 40; ++round) {
        core.Refresh();
        Finish(core);
        const auto end = core.cdSessionTrackEndSector();
        const auto sessions = core.cdSessionCount();
        // An end of 0 is accepted because the tray may be open at that moment; any other end must
        // match the size of one of the two images.
        const bool known = end == 0 || std::any_of(images.begin(), images.end(), [&](const std::string& image) {
                             return static_cast<std::size_t>(end) * 2048 == image.size();
                           });
        if (sessions > 1 || !known) ++problems;
        core.ReadCDSectors(16, 18, kDataSector);
        // A read may fail while the disc is being swapped, so this is no problem in itself; the
        // goodReads check at the end makes sure that some reads succeeded.
        if (Finish(core) != 0) continue;
        const auto data = core.cdSectorsData();
        if (data.empty()) continue;  // another thread's read on the same object failed since
        const bool whole = std::any_of(images.begin(), images.end(), [&](const std::string& image) {
          // Sectors 16 and 17 make 4096 bytes. The size is tested first, so a short or long answer
          // is refused before the bytes are compared.
          return data.size() == 2 * 2048 &&
                 std::equal(data.begin(), data.end(), image.begin() + 16 * 2048,
                            [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); });
        });
        // Two threads share an object, so the other one may have read since; the bytes are the
        // same whole sectors of one of the images all the same.
        if (!whole) ++problems;
        else ++goodReads;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  // Waits for the script to end. The status is that of the last command in the loop, the final
  // insert of the first image.
  EXPECT_EQ(::pclose(swapper), 0);
  EXPECT_EQ(problems, 0);
  EXPECT_GT(goodReads, 0);
}

}  // namespace
}  // namespace anvik::testing
