// The copy window's roads over the real copier and virtual drives: image to disc and back, a
// source too large, a cancel that keeps an older image, one drive through a temporary image.

#include <algorithm>

#include "brennor/tests/CopyTesting.h"

namespace {

using dupliq_test::ReadAll;
using dupliq_test::WriteAll;

TEST_F(CopyTest, AnImageGoesToACdAndComesBackTheSame) {
  TfrmCopyCDProcess* process = Open(16);
  const std::string image = MakeImage("x", kDataAndAudio);
  ASSERT_EQ(Drive("insert " + letter_ + " --blank CD-R"), 0);
  bool locked = false;
  during_ = [&](TfrmCopyCDProcess* window) {
    LONG operation = 0;
    (*window->copyWriter)->get_operation(&operation);
    // During the write an eject from outside is refused.
    if (operation == 2612 && !locked) locked = Drive("eject " + letter_) != 0;
  };
  Run(1, PathText("x.icd"), u"");
  during_ = nullptr;
  EXPECT_FALSE(process->failed);
  EXPECT_TRUE(BoxTexts().empty());
  EXPECT_TRUE(locked);
  const std::string toc = Toc(letter_);
  EXPECT_NE(toc.find("tray open"), std::string::npos) << toc;  // ejected, and unlocked
  EXPECT_NE(toc.find("track 2 begin 300 end 320 type 1"), std::string::npos) << toc;

  ASSERT_EQ(Drive("insert " + letter_), 0);
  Run(0, u"", PathText("y.icd"));
  EXPECT_FALSE(process->failed);
  EXPECT_TRUE(BoxTexts().empty());
  EXPECT_TRUE(ReadAll(Path("y.bin")) == image);
  EXPECT_EQ(LayoutOf("y"), LayoutOf("x"));
  EXPECT_TRUE(FilesWith(".part").empty());
}

TEST_F(CopyTest, ASourceLargerThanTheDiscIsRefusedBeforeReading) {
  TfrmCopyCDProcess* process = Open(16);
  // 751 MiB in a sparse data file.
  SaveLayout("big", {{{0, 751 * 512, 4, 2}}});
  { std::ofstream(Path("big.bin")); }
  std::filesystem::resize_file(Path("big.bin"), 751ull * 1048576);
  ASSERT_EQ(Drive("insert " + letter_ + " --blank CD-R"), 0);
  Run(1, PathText("big.icd"), u"");
  EXPECT_TRUE(process->failed);
  const std::vector<String> boxes = BoxTexts();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], u"The source disc size exceeds the inserted destination disc size.");
  LONG read = -1;
  (*process->copyReader)->get_sourceReadSectors(&read);
  EXPECT_LE(read, 0);
  EXPECT_NE(Toc(letter_).find("CD-R blank"), std::string::npos);
}

TEST_F(CopyTest, ACancelledDiscToImageLeavesTheOlderImage) {
  TfrmCopyCDProcess* process = Open(16);
  MakeImage("x", kDataAndAudio);
  ASSERT_EQ(Drive("insert " + letter_ + " --blank CD-R"), 0);
  Run(1, PathText("x.icd"), u"");
  ASSERT_FALSE(process->failed);
  ASSERT_EQ(Drive("insert " + letter_), 0);
  WriteAll(Path("old.icd"), "older layout");
  WriteAll(Path("old.bin"), "older data");
  ASSERT_EQ(Drive("fault " + letter_ + " --slow 0 20"), 0);
  during_ = [](TfrmCopyCDProcess* window) {
    LONG operation = 0;
    (*window->copyWriter)->get_operation(&operation);
    if (operation == 2612 && window->btnCancel->Enabled()) window->btnCancelClick(window->btnCancel);
  };
  Run(0, u"", PathText("old.icd"));
  during_ = nullptr;
  EXPECT_TRUE(process->failed);
  EXPECT_TRUE(process->cancelled);
  EXPECT_EQ(ReadAll(Path("old.icd")), "older layout");
  EXPECT_EQ(ReadAll(Path("old.bin")), "older data");
  EXPECT_TRUE(FilesWith(".part").empty());
}

TEST_F(CopyTest, ACancelledDiscWriteUnlocksTheTrayAndLeavesTheDriveFree) {
  TfrmCopyCDProcess* process = Open(16);
  MakeImage("x", kDataAndAudio);
  ASSERT_EQ(Drive("insert " + letter_ + " --blank CD-R"), 0);
  ASSERT_EQ(Drive("fault " + letter_ + " --slow 0 20"), 0);
  during_ = [](TfrmCopyCDProcess* window) {
    LONG written = 0;
    (*window->copyWriter)->get_destinationWriteSectors(&written);
    if (written > 0 && window->btnCancel->Enabled()) window->btnCancelClick(window->btnCancel);
  };
  Run(1, PathText("x.icd"), u"");
  during_ = nullptr;
  EXPECT_TRUE(process->failed);
  ASSERT_EQ(Drive("fault " + letter_ + " --clear"), 0);
  TakeBoxes();
  // Another object of the drive is served at once: nothing holds it any more.
  (*process->copyReader)->Refresh();
  EXPECT_TRUE(process->WaitReaderIdle());
  EXPECT_TRUE(BoxTexts().empty());
  EXPECT_EQ(Drive("eject " + letter_), 0);  // the tray is not locked
}

// Two drives at once: the destination's tray is locked while its disc is written and free after.
TEST_F(CopyTest, OnTheFlyTheDestinationTrayIsLockedWhileItsDiscIsWritten) {
  TfrmCopyCDProcess* process = Open(16, true);
  MakeImage("x", kDataAndAudio);
  // The source: the image written onto the first drive's disc.
  (*process->copyWriter)->put_driveNum(0);
  Run(1, PathText("x.icd"), u"");
  ASSERT_FALSE(process->failed);
  ASSERT_EQ(Drive("insert " + letter_), 0);
  (*process->copyReader)->put_driveNum(0);
  (*process->copyWriter)->put_driveNum(1);
  ASSERT_EQ(Drive("fault " + secondLetter_ + " --slow 0 20"), 0);
  int tries = 0;
  bool locked = false;
  during_ = [&](TfrmCopyCDProcess* window) {
    LONG operation = 0, written = 0;
    (*window->copyWriter)->get_operation(&operation);
    (*window->copyWriter)->get_destinationWriteSectors(&written);
    if (operation == 2612 && written > 0 && tries++ == 0) locked = Drive("eject " + secondLetter_) != 0;
  };
  Run(3, u"", u"", u"", false, true);
  during_ = nullptr;
  EXPECT_GT(tries, 0);
  EXPECT_TRUE(locked);
  EXPECT_FALSE(process->failed);
  EXPECT_TRUE(BoxTexts().empty());
  const std::string toc = Toc(secondLetter_);
  EXPECT_NE(toc.find("tray open"), std::string::npos) << toc;  // ejected, so unlocked
  EXPECT_NE(toc.find("track 2 begin 300 end 320 type 1"), std::string::npos) << toc;
}

// Twenty minutes without progress end a wait; a long write whose sectors keep advancing does not.
TEST_F(CopyTest, AWriteLongerThanTwentyMinutesCompletesWhileItsSectorsAdvance) {
  TfrmCopyCDProcess* process = Open(16);
  MakeImage("x", kDataAndAudio);
  ASSERT_EQ(Drive("insert " + letter_ + " --blank CD-R"), 0);
  ASSERT_EQ(Drive("fault " + letter_ + " --slow 0 20"), 0);
  // The copier's own waits for data outlast the jumps: the window's waits are what is tried.
  (*process->copyWriter)->put_operationTimeout(0x7FFFFFFF);
  (*process->copyReader)->put_operationTimeout(0x7FFFFFFF);
  // Nine minutes pass with each advance seen: the wait may see two of them before an advance.
  LONG seen = 0;
  ULONGLONG jumped = 0;
  during_ = [&](TfrmCopyCDProcess* window) {
    LONG written = 0;
    (*window->copyWriter)->get_destinationWriteSectors(&written);
    if (written <= seen) return;
    seen = written;
    clock_.Advance(9 * 60000);
    jumped += 9 * 60000;
  };
  Run(1, PathText("x.icd"), u"");
  during_ = nullptr;
  EXPECT_GT(jumped, 20u * 60000);
  EXPECT_FALSE(process->failed);
  EXPECT_TRUE(BoxTexts().empty());
  EXPECT_NE(Toc(letter_).find("track 2 begin 300 end 320 type 1"), std::string::npos);
}

TEST_F(CopyTest, OneDriveReadsEjectsAsksForTheBlankDiscAndWrites) {
  TfrmCopyCDProcess* process = Open(16);
  MakeImage("x", kDataAndAudio);
  ASSERT_EQ(Drive("insert " + letter_ + " --blank CD-R"), 0);
  Run(1, PathText("x.icd"), u"");
  ASSERT_FALSE(process->failed);
  const std::string source = Toc(letter_);
  ASSERT_EQ(Drive("insert " + letter_), 0);
  // A user's image at the temporary path stays as it is.
  WriteAll(Path("Image.icd"), "mine");
  WriteAll(Path("Image.bin"), "mine too");
  bool asked = false;
  onBox_ = [&](const String& text) {
    if (text != u"Insert the destination disc.") return;
    asked = true;
    EXPECT_NE(Toc(letter_).find("tray open"), std::string::npos);
    EXPECT_EQ(Drive("insert " + letter_ + " --blank CD-R"), 0);
  };
  Run(2, PathText("drive"), PathText("drive"), PathText("Image.icd"));
  onBox_ = nullptr;
  EXPECT_TRUE(asked);
  EXPECT_FALSE(process->failed);
  const std::vector<String> boxes = BoxTexts();
  EXPECT_EQ(boxes, std::vector<String>{u"Insert the destination disc."});
  // The same tracks on the new disc; only the user's two files are left.
  const std::string copy = Toc(letter_);
  EXPECT_EQ(copy.substr(copy.find("session")), source.substr(source.find("session")));
  EXPECT_EQ(ReadAll(Path("Image.icd")), "mine");
  EXPECT_EQ(ReadAll(Path("Image.bin")), "mine too");
  EXPECT_TRUE(FilesWith("Image_").empty());
  EXPECT_TRUE(FilesWith(".part").empty());
}

TEST_F(CopyTest, AReadErrorFailsTheCopyUnlessReadErrorsAreIgnored) {
  TfrmCopyCDProcess* process = Open(16);
  // The writer waits for data that will not come only briefly.
  (*process->copyWriter)->put_bufferWaitEmptyTimeout(2000);
  const std::string image = MakeImage("x", {{{0, 600, 4, 2}}});
  ASSERT_EQ(Drive("insert " + letter_ + " --blank CD-R"), 0);
  Run(1, PathText("x.icd"), u"");
  ASSERT_FALSE(process->failed);
  ASSERT_EQ(Drive("insert " + letter_), 0);
  ASSERT_EQ(Drive("fault " + letter_ + " --read-error 400"), 0);
  Run(0, u"", PathText("y.icd"));
  EXPECT_TRUE(process->failed);
  const std::vector<String> boxes = BoxTexts();
  EXPECT_NE(std::find(boxes.begin(), boxes.end(), u"Source disc read error."), boxes.end());
  EXPECT_FALSE(std::filesystem::exists(Path("y.icd")));
  EXPECT_FALSE(std::filesystem::exists(Path("y.bin")));

  Run(0, u"", PathText("y.icd"), u"", true);
  EXPECT_FALSE(process->failed);
  EXPECT_TRUE(BoxTexts().empty());
  const std::string copy = ReadAll(Path("y.bin"));
  ASSERT_EQ(copy.size(), image.size());
  // The unreadable block is zeros; the rest is the disc.
  EXPECT_EQ(copy[400 * 2048], '\0');
  EXPECT_EQ(copy.substr(0, 2048), image.substr(0, 2048));
  EXPECT_EQ(copy.substr(599 * 2048), image.substr(599 * 2048));
}

TEST_F(CopyTest, AJobWhoseLayoutIsItsOwnDataFileIsRefused) {
  TfrmCopyCDProcess* process = Open(16);
  Run(1, PathText("x.bin"), u"");
  EXPECT_TRUE(process->failed);
  EXPECT_EQ(BoxTexts(), std::vector<String>{u"Invalid source or destination for copying!"});
}

TEST(CopyFits, TheCapacityTable) {
  const struct {
    LONG type;
    double size;
    bool fits;
  } cases[] = {
      {4, 750, true},        {4, 751, false},       {8, 750, true},         {64, 4392.96, true},
      {64, 4393, false},     {32, 4392, true},      {1024, 8089.6, true},   {0x10000, 8090, false},
      {4096, 26624, true},   {8192, 26625, false},  {0x4000, 52224, true},  {0x8000, 52225, false},
      {2, 1, false},         {16, 1, false},        {0, 0, false},
  };
  for (const auto& row : cases)
    EXPECT_EQ(TfrmCopyCDProcess::FitsOnDisc(row.type, row.size), row.fits) << row.type << " " << row.size;
}

}  // namespace
