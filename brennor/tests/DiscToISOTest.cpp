/*
 * Reads discs in a virtual drive into ISO files through the window's burn command and checks the
 * saved bytes, the boxes shown and the progress lines. A test first puts a disc or recorded
 * sessions into the drive, then OpenOn refreshes the writer, opens the task and starts the drive's
 * log, and Burn queues the save path and runs the command. The hooks during_ and options_ act
 * inside that command, so they are set before it, while seen_ and the boxes are looked at after
 * it. The later tests cover discs and paths that the command turns down before any reading.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "brennor/ProcessWindows.h"
#include "brennor/tests/DriveFolderTesting.h"
#include "brennor/tests/WriteTesting.h"
#include "platform/skinpack/SkinBoxCtrls.h"
#include "platform/skinpack/SkinButtons.h"
#include "platform/skinpack/SkinStdCtrls.h"
#include "platform/vcl/FormsTesting.h"

namespace {

// Takes the whole file in binary. A file that cannot be opened gives an empty vector, so two
// missing files would compare equal.
std::vector<char> Bytes(const std::string& Path) {
  std::ifstream file(Path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class DiscToISOTest : public WriteTest {
 protected:
  void TearDown() override {
    TakeShownDialogs();  // the save dialogs, which later tests count from none
    WriteTest::TearDown();
  }
  // An ISO image of the test tree, made by xorriso.
  std::string SourceImage() {
    MakeTree();
    // 300,000 bytes take 147 sectors of 2048 bytes, which makes the image long enough for the
    // tests that fail, slow down or cut off the read around sector 40.
    Make("tree/big.bin", 300000);
    const std::string image = folder_.Path() + "/source.iso";
    EXPECT_EQ(Run("xorriso -outdev '" + image + "' -map '" + Source("tree").string() + "' /tree"), 0);
    return image;
  }
  // Task `Task` over the disc in the first drive, with the core drive's log on.
  void OpenOn(TaskNumber Task) {
    // A test that has already opened a window, for example to burn the disc first, keeps it and
    // only changes its task.
    if (!window_) Prepared();
    // The refresh is waited for before the task opens, so that the window does not start on the
    // state of the disc that was in the drive before.
    window_->writer->DefaultInterface()->Refresh();
    window_->WaitWriterOperation();
    Open(Task);
    window_->writer->OnMediaChange = nullptr;
    IAnvikDrive* drive = window_->drive->DefaultInterface();
    drive->put_logFileEnabled(VARIANT_TRUE);
    drive->put_logFileName(Bstr(Utf8ToString(DriveLog())).Get());
  }
  std::string DriveLog() const { return folder_.Path() + "/core.log"; }
  // Cuts each logged call out of its line, from the name to the closing bracket, in log order: a
  // line containing "ReadCDSectors(32,48,2)" yields just that text. It finds nothing unless OpenOn
  // has switched the log on.
  std::vector<std::string> Reads() const {
    std::ifstream log(DriveLog());
    std::vector<std::string> reads;
    for (std::string line; std::getline(log, line);) {
      const auto at = line.find("ReadCDSectors(");
      if (at != std::string::npos) reads.push_back(line.substr(at, line.find(')', at) - at + 1));
    }
    return reads;
  }
  // The outer list holds sessions and each session its tracks as begin and end sectors: {{{0,
  // 300}, {300, 600}}} is one session of two tracks, {{{0, 300}}, {{11400, 11700}}} two sessions
  // of one.
  void RecordedSessions(const RecordedDisc& Sessions) {
    PutRecordedSessions(folder_.Path() + "/drives", letter_, Sessions);
  }
  // The burn command saving to `Image`.
  void Burn(const std::string& Image) {
    // The answer has to be queued first, because the save dialog opens and closes inside
    // acBurnExecute.
    QueueDialogAnswer({1, {Utf8ToString(Image)}});
    window_->acBurnExecute(window_->btnBurn);
  }
};

TEST_F(DiscToISOTest, AnImageBackedDiscIsReadIntoAnEqualFile) {
  Prepared();
  const std::string source = SourceImage();
  ASSERT_EQ(Drive("insert " + letter_ + " --image '" + source + "'"), 0);
  OpenOn(23);
  bool ejectRefused = false;
  during_ = [&](TfrmWrite* write) {
    // The eject is tried only while the disc is being read, and no more once the drive has refused
    // it.
    if (!write->readingDisc || ejectRefused) return;
    ejectRefused = Drive("eject " + letter_) != 0;
  };
  const std::string image = folder_.Path() + "/read.iso";
  Burn(image);
  EXPECT_TRUE(ejectRefused);
  EXPECT_EQ(seen_.caption, u"Creating ISO-image file");
  ASSERT_GE(seen_.lines.size(), 3u);
  EXPECT_EQ(seen_.lines[0], u"Start creating ISO-Image");
  EXPECT_EQ(seen_.lines[1], u"Creating ISO-image file...");
  EXPECT_EQ(seen_.lines.back(), u"Finishing...");
  EXPECT_EQ(seen_.gauge, 100);
  const auto boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"The creating ISO image finished successfully !");
  EXPECT_EQ(boxes[0].icon, 3);
  EXPECT_TRUE(Bytes(image) == Bytes(source));
  // Not ejected, and the tray is free again.
  LONG type = 0;
  window_->writer->DefaultInterface()->Refresh();
  window_->WaitWriterOperation();
  window_->writer->DefaultInterface()->get_discType(&type);
  EXPECT_NE(type, 0);
  EXPECT_EQ(Drive("eject " + letter_), 0);
}

// The main road end to end: a tree that the data task burnt onto a blank CD-R reads back, in the
// disc-to-image task, into an image holding the same tree.
TEST_F(DiscToISOTest, ATreeBurntByTheDataTaskReadsBackIntoTheSameTree) {
  OpenWith(1, "CD-R");
  AddTree();
  options_ = [](TfrmBurnOptions* options) {
    options->chVerify->SetChecked(false);
    options->chbCache->SetChecked(false);
  };
  window_->acBurnExecute(window_->btnBurn);
  auto boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  // Without a good burn the read-back would prove nothing, so the test stops here and prints the
  // box's text.
  ASSERT_EQ(boxes[0].icon, 3) << StringToUtf8(boxes[0].text);
  options_ = nullptr;
  Drive("insert " + letter_);  // the burn ejects the disc
  OpenOn(23);
  const std::string image = folder_.Path() + "/read.iso";
  Burn(image);
  boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"The creating ISO image finished successfully !");
  EXPECT_TRUE(SameTree(image));
}

TEST_F(DiscToISOTest, ASectorThatNeverReadsBecomesZerosAndIsCounted) {
  Prepared();
  const std::string source = SourceImage();
  ASSERT_EQ(Drive("insert " + letter_ + " --image '" + source + "'"), 0);
  OpenOn(23);
  // The fault is set after OpenOn, so that only the read itself can meet it.
  ASSERT_EQ(Drive("fault " + letter_ + " --read-error 40"), 0);
  const std::string image = folder_.Path() + "/read.iso";
  Burn(image);
  const auto boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);  // none per failed read
  EXPECT_EQ(boxes[0].text, u"The ISO-image was saved with errors.");
  EXPECT_EQ(boxes[0].icon, 0);
  EXPECT_NE(std::find(seen_.lines.begin(), seen_.lines.end(),
                      String(u"Unreadable sectors filled with zeros: 1")),
            seen_.lines.end());
  std::vector<char> expected = Bytes(source);
  // Sectors up to 80 must exist, or the sixteen-sector read from 57 to 73 checked below could be
  // cut short by the end of the image.
  ASSERT_GT(expected.size(), 80u * 2048);
  // Only sector 40 may differ from the source, bytes 81,920 to 83,967; everything behind it must
  // still stand at its own offset.
  std::fill(expected.begin() + 40 * 2048, expected.begin() + 41 * 2048, 0);
  EXPECT_TRUE(Bytes(image) == expected);
  // The chunk with the bad sector is read again one sector at a time, and after sixteen good
  // sectors the reads are sixteen long again.
  const auto reads = Reads();
  const auto has = [&](const std::string& read) {
    return std::find(reads.begin(), reads.end(), read) != reads.end();
  };
  // The second number is the first sector not read. The chunk 32 to 47 fails, so single reads
  // start at 32 and fail at 40. The good run then counts from 41, and 56 is its sixteenth sector,
  // so 57 begins a full chunk and must not appear as a single read.
  EXPECT_TRUE(has("ReadCDSectors(32,48,2)"));
  EXPECT_TRUE(has("ReadCDSectors(32,33,2)"));
  EXPECT_TRUE(has("ReadCDSectors(40,41,2)"));
  EXPECT_TRUE(has("ReadCDSectors(56,57,2)"));
  EXPECT_TRUE(has("ReadCDSectors(57,73,2)"));
  EXPECT_FALSE(has("ReadCDSectors(57,58,2)"));
}

TEST_F(DiscToISOTest, CancelKeepsWhatWasReadAndShowsNoResult) {
  Prepared();
  const std::string source = SourceImage();
  ASSERT_EQ(Drive("insert " + letter_ + " --image '" + source + "'"), 0);
  OpenOn(23);
  ASSERT_EQ(Drive("fault " + letter_ + " --slow 0 20"), 0);
  during_ = [&](TfrmWrite* write) {
    // Waiting for 20 on the gauge makes sure that part of the image is already written, and the
    // button is pressed only while it is enabled.
    if (write->readingDisc && write->sldProgress->Value() >= 20 && write->btnBurn->Enabled())
      write->btnBurnClick(write->btnBurn);
  };
  const std::string image = folder_.Path() + "/read.iso";
  Burn(image);
  EXPECT_TRUE(TakeBoxes().empty());
  ASSERT_FALSE(seen_.lines.empty());
  EXPECT_EQ(seen_.lines.back(), u"Cancel...");
  const auto partial = Bytes(image);
  EXPECT_GT(partial.size(), 0u);
  EXPECT_LT(partial.size(), Bytes(source).size());
  EXPECT_EQ(Drive("eject " + letter_), 0);
}

TEST_F(DiscToISOTest, AFullTargetDeletesTheFileAndSaysSo) {
  Prepared();
  const std::string source = SourceImage();
  ASSERT_EQ(Drive("insert " + letter_ + " --image '" + source + "'"), 0);
  OpenOn(23);
  const std::string image = folder_.Path() + "/full.iso";
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  // Going past the file size limit raises SIGXFSZ, which ends the process by default. With the
  // signal ignored the write fails with an error instead, as on a full disk.
  const auto oldSignal = signal(SIGXFSZ, SIG_IGN);
  rlimit tight = old;
  // The limit is 82,020 bytes, 40 whole sectors and 100 bytes of the next, so it is reached in the
  // middle of a sector. Only the soft limit is lowered, so the old one can be put back, and that
  // happens right after the burn because it binds the whole process.
  tight.rlim_cur = 40 * 2048 + 100;
  setrlimit(RLIMIT_FSIZE, &tight);
  Burn(image);
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldSignal);
  const auto boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, u"No free disc space.");
  EXPECT_EQ(boxes[1].text, u"The ISO-image was saved with errors.");
  EXPECT_EQ(boxes[1].icon, 0);
  EXPECT_FALSE(std::filesystem::exists(image));
  EXPECT_EQ(Drive("eject " + letter_), 0);
}

TEST_F(DiscToISOTest, AnEmptyTrackEndsWithTheGaugeFull) {
  OpenWith(23, "CD-R");
  // The name is set by hand because no save dialog runs here.
  window_->imageFileName = Utf8ToString(folder_.Path() + "/empty.iso");
  frmWrite->Show();
  frmWrite->Timer1->SetEnabled(false);  // the read is started here, not by the window
  EXPECT_EQ(frmWrite->ReadDiscToImage(), 0);
  // With no sectors to read there is no progress to count, yet the gauge must still end at 100 and
  // the file must exist with no bytes.
  EXPECT_EQ(frmWrite->sldProgress->Value(), 100);
  frmWrite->Hide();
  EXPECT_EQ(std::filesystem::file_size(folder_.Path() + "/empty.iso"), 0u);
}

TEST_F(DiscToISOTest, TheBurnCommandTellsWhichDiscsItCannotRead) {
  struct Case {
    const char* name;
    std::string disc;
    const char16_t* copyTask;
  };
  Prepared();
  // Discs written twice, each time leaving them open.
  const Case cases[] = {
      {"two sessions on a CD", "CD-R", u"Copy CD"},
      {"two sessions on a DVD", "DVD+R", u"Copy DVD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenWith(1, c.disc);
    options_ = [](TfrmBurnOptions* options) {
      options->chbFinalize->SetChecked(false);
      options->chbCache->SetChecked(false);
      options->chVerify->SetChecked(false);
    };
    for (int session = 0; session < 2; ++session) {
      TStringList files;
      // Each pass burns a file of its own, s0.txt and then s1.txt, after clearing the list, and
      // the tray is closed again for the next step.
      files.Add(Make("s" + std::to_string(session) + ".txt", 100));
      window_->DeleteAllItems();
      window_->AddFoldersAndFiles(&files, nullptr, nullptr);
      window_->acBurnExecute(window_->btnBurn);
      CloseTray();
    }
    // Drops the boxes of the two burns, so that the count below covers the refusal alone.
    TakeBoxes();
    OpenOn(23);
    window_->acBurnExecute(window_->btnBurn);
    const auto boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, String(u"It is impossible to create an image from this disc. Use the "
                                    u"task '") + c.copyTask + u"' to copy this disc.");
  }
}

// A write-once CD whose one open session holds two data tracks: only the first can become an image.
TEST_F(DiscToISOTest, TwoTracksInTheSessionOfACDRWarnOnceAndContinueToTheSaveDialog) {
  Prepared();
  Insert("CD-R");
  RecordedSessions({{{0, 300}, {300, 600}}});
  // Makes sure the drive really reports the second track before the warning is tested.
  ASSERT_NE(DriveOutput("toc " + letter_).find("begin 300 end 600"), std::string::npos);
  OpenOn(23);
  // Both answers go through the same window, so the warning has to come with every burn command
  // and not just the first.
  for (const int answer : {mrCancel, mrOk}) {
    SCOPED_TRACE(answer);
    answers_ = {answer};
    if (answer == mrOk) QueueDialogAnswer({0, {}});  // the save dialog is cancelled
    // Empties the list of shown dialogs, so that the count at the end belongs to this round.
    TakeShownDialogs();
    window_->acBurnExecute(window_->btnBurn);
    const auto boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, u"The disc contains several sessions. You can create an ISO-image "
                             u"for the first session only.");
    // Continue goes on to the save dialog; Cancel stops before it.
    EXPECT_EQ(TakeShownDialogs().size(), answer == mrOk ? 1u : 0u);
  }
}

// The program closes a Blu-ray disc after each write, so the drive is given the two sessions.
TEST_F(DiscToISOTest, ABluRayDiscWithTwoSessionsIsLeftToTheCopyTask) {
  Prepared();
  Insert("BD-R");
  RecordedSessions({{{0, 300}}, {{11400, 11700}}});
  OpenOn(23);
  window_->acBurnExecute(window_->btnBurn);
  const auto boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"It is impossible to create an image from this disc. Use the task "
                           u"'Copy Blu-Ray' to copy this disc.");
  EXPECT_TRUE(TakeShownDialogs().empty());
}

TEST_F(DiscToISOTest, TheSaveDialogAsksAgainForAPathOnADiscOrInNoFolder) {
  Prepared();
  const std::string source = SourceImage();
  ASSERT_EQ(Drive("insert " + letter_ + " --image '" + source + "'"), 0);
  OpenOn(23);
  const std::string mounted = folder_.Path() + "/cdrom";
  std::filesystem::create_directories(mounted);
  const std::string mountinfo = folder_.Path() + "/mountinfo";
  // The table declares the folder to be a mounted iso9660 disc, so a path on a disc can be tested
  // without mounting one.
  std::ofstream(mountinfo) << "36 25 11:0 / " << mounted << " ro - iso9660 /dev/sr0 ro\n";
  setenv("ZORB_MOUNTINFO", mountinfo.c_str(), 1);
  // Each refused path brings the dialog up again and uses up the next answer: the disc path, the
  // missing folder, then Cancel, which ends the asking. Three answers therefore give two boxes.
  QueueDialogAnswer({1, {Utf8ToString(mounted + "/a.iso")}});
  QueueDialogAnswer({1, {Utf8ToString(folder_.Path() + "/missing/a.iso")}});
  QueueDialogAnswer({0, {}});  // Cancel
  bool written = false;
  SetModalFormHandler(u"frmWrite", [&](TCustomForm*) { written = true; });
  window_->acBurnExecute(window_->btnBurn);
  unsetenv("ZORB_MOUNTINFO");
  EXPECT_FALSE(written);
  const auto boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text,
            u"The disc image path cannot be on a CD/DVD-ROM. Please select another path.");
  EXPECT_EQ(boxes[1].text, u"The selected folder does not exist. Please select another path.");
}

}  // namespace
