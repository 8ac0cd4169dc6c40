// The copy window's texts, display and set-up: operation and position lines, error texts, gauges,
// the drive set-up once per run and the copier missing from the registry.

#include <unistd.h>

#include "brennor/tests/CopyTesting.h"
#include "platform/skinpack/SkinBars.h"
#include "platform/skinpack/SkinStdCtrls.h"
#include "platform/vcl/ExtCtrls.h"

namespace {

TEST_F(CopyTest, OperationAndPositionTexts) {
  TfrmCopyCDProcess* process = Open(16);
  const struct {
    LONG code;
    bool writer;
    const char16_t* text;
  } cases[] = {
      {2501, false, u"DETECT DRIVES"},      {2512, false, u"READ COPY"},
      {2513, false, u"SEND LAYOUT"},        {2515, false, u"STOP READ"},
      {2612, true, u"WRITE COPY"},          {2616, true, u"WRITE COPY"},
      {2613, true, u"RECIVE LAYOUT"},       {2615, true, u"STOP WRITE"},
      {2855, true, u"WAITING DISC READY"},  {2505, true, u"OPERATION N2505 IN PROGRESS"},
      {2505, false, u"OPERATION N2505 IN PROGRESS"},
  };
  for (const auto& row : cases)
    EXPECT_EQ(row.writer ? process->WriterOperationText(row.code) : process->ReaderOperationText(row.code),
              row.text)
        << row.code;
  EXPECT_EQ(process->PositionText(1, 2, 2, 3, 1234), u"Session 1 of 2, Track 2 of 3. Sector 1234");
  // Code 0 leaves the line as it was.
  process->txtSourceOp->SetCaption(u"kept");
  process->ShowReaderOperation(0);
  EXPECT_EQ(process->txtSourceOp->Caption(), u"kept");
}

TEST_F(CopyTest, ErrorTextsGoToTheirLinesAndBoxes) {
  TfrmCopyCDProcess* process = Open(16);
  EXPECT_TRUE(process->WriterErrorText(0));
  EXPECT_FALSE(process->failed);
  EXPECT_FALSE(process->WriterErrorText(2649));
  EXPECT_TRUE(process->failed);
  EXPECT_EQ(BoxTexts(), std::vector<String>{
                            u"Error! Error code: 2649. There might be not enough free HDD space or "
                            u"FAT32 file system is used to store file with size more than 4 GB."});
  // A layout error goes to its line only.
  process->failed = false;
  EXPECT_FALSE(process->LayoutErrorText(2406, false));
  EXPECT_TRUE(process->failed);
  EXPECT_TRUE(BoxTexts().empty());
  EXPECT_EQ(process->txtDestinationOp->Caption().substr(0, 23), u"Error! Error code: 2406");
  // The reader's "buffer empty" is silent and no failure.
  process->failed = false;
  EXPECT_FALSE(process->ReaderErrorText(2539));
  EXPECT_FALSE(process->failed);
  EXPECT_TRUE(BoxTexts().empty());
  EXPECT_FALSE(process->ReaderErrorText(2534));
  EXPECT_EQ(BoxTexts(), std::vector<String>{u"Source disc read error."});
}

TEST_F(CopyTest, GaugesAndLongLines) {
  TfrmCopyCDProcess* process = Open(16);
  // Nothing read or written yet: every divisor is 0.
  process->readerShown = process->writerShown = true;
  process->prSource->SetValue(50);
  process->ShowBuffers();
  EXPECT_EQ(process->prSource->Value(), 0);
  EXPECT_EQ(process->prDestination->Value(), 0);
  // With the writer's half hidden its gauges are left alone.
  process->writerShown = false;
  process->prDestination->SetValue(7);
  process->ShowBuffers();
  EXPECT_EQ(process->prDestination->Value(), 7);
  const String path = u"/home/someone/" + String(200, u'd') + u"/disc.bin";
  process->SetDestinationText(u"Start write " + path + u".");
  const String shown = process->txtDestinationOp->Caption();
  EXPECT_LT(shown.size(), path.size());
  EXPECT_NE(shown.find(u"..."), String::npos);
  EXPECT_TRUE(shown.starts_with(u"Start write /...")) << StringToUtf8(shown);
  EXPECT_TRUE(shown.ends_with(u"/disc.bin.")) << StringToUtf8(shown);
}

TEST_F(CopyTest, DrivesAreSetUpOncePerRun) {
  Window();
  window_->writer->OnMediaChange = nullptr;
  TfrmCopyCDProcess* process = frmCopyCDProcess;
  EXPECT_FALSE(process->drivesReady);
  window_->OpenTask(16, u"Copy CD", u"");
  EXPECT_TRUE(process->drivesReady);
  EXPECT_TRUE(process->CopierReady());
  EXPECT_TRUE(process->sourceDrive && process->destinationDrive);
  // A later opening keeps the drive the user chose.
  (*process->copyReader)->put_driveNum(0);
  window_->Hide();
  window_->OpenTask(17, u"Copy DVD", u"");
  EXPECT_EQ(window_->frameCopyCD1->chIgnoreReadErrors->Caption(), u"Ignore reading DVD sectors errors");
  window_->Hide();
  window_->OpenTask(19, u"Copy Blu-ray", u"");
  EXPECT_EQ(window_->frameCopyCD1->chIgnoreReadErrors->Caption(), u"Ignore reading BD sectors errors");
}

TEST_F(CopyTest, AHeldReaderEndsItsWaitOnceTheClockPassesTwentyMinutes) {
  TfrmCopyCDProcess* process = Open(16);
  // The reader's own wait for the drive outlasts the jump.
  (*process->copyReader)->put_operationTimeout(0x7FFFFFFF);
  ASSERT_EQ(Drive("fault " + letter_ + " --hold"), 0);
  (*process->copyReader)->Refresh();
  // The clock jumps from inside the wait, as a long time would pass: in its first passes, while
  // the wait has seen no progress yet.
  bool jumped = false;
  TTimer jump(nullptr);
  jump.SetInterval(1);
  jump.OnTimer = [&](TObject*) {
    if (jumped) return;
    jumped = true;
    clock_.Advance(1200000);
  };
  jump.SetEnabled(true);
  const ULONGLONG start = GetTickCount64();
  EXPECT_FALSE(process->WaitReaderIdle());
  jump.SetEnabled(false);
  EXPECT_TRUE(jumped);
  // The twenty minutes count from the wait's start, not from a second twenty after the jump.
  EXPECT_LT(GetTickCount64() - start, 2 * 1200000ull);
  EXPECT_TRUE(process->failed);
  EXPECT_EQ(BoxTexts(), std::vector<String>{u"Reader busy. Operation failed."});
  ASSERT_EQ(Drive("fault " + letter_ + " --release"), 0);
}

// In a process of its own: once loaded, the library's classes stay known to the process.
class CopyUnregisteredTest : public MainTest {};

TEST_F(CopyUnregisteredTest, AMissingCopierIsReportedAndTheJobFails) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        Window();
        TfrmCopyCDProcess* process = frmCopyCDProcess;
        process->InitDrives();
        const std::vector<ShownBox> boxes = TakeBoxes();
        const bool reported = !boxes.empty() && boxes[0].text == u"Error on 'QueryInterface'";
        ::_exit(!process->CopierReady() && process->failed && reported ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
