/*
 * Runs complete burns and image saves through the task window and compares the result with the
 * sources. A test opens a task with a disc, fills the compilation and starts the burn; the
 * fixture's hooks set the options, answer questions and look at the write window while it works.
 * What the polls saw is kept in seen_, and the message boxes are taken afterwards. Commands to the
 * drive set faults beforehand and bring the written disc out as an image, which is then read back,
 * partly with xorriso.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>

#include "brennor/Burnoptions.h"
#include "brennor/Write.h"
#include "brennor/tests/WriteTesting.h"
#include "platform/skinpack/SkinBars.h"
#include "platform/skinpack/SkinBoxCtrls.h"
#include "platform/skinpack/SkinButtons.h"
#include "platform/skinpack/SkinStdCtrls.h"
#include "platform/skinpack/SkinViews.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/FormsTesting.h"
#include "platform/vcl/ModalFormsTesting.h"
#include "platform/vcl/Timer.h"
#include "platform/vcl/rtl/StringList.h"

namespace {

// Equal lines are allowed when others stand between them; a list of one line or none passes, as
// the loop starts at the second.
bool NoTwoEqualLinesInARow(const std::vector<String>& Lines) {
  for (size_t i = 1; i < Lines.size(); ++i)
    if (Lines[i] == Lines[i - 1]) return false;
  return true;
}

TEST_F(WriteTest, TheCompilationIsSavedToANewISOFile) {
  OpenWith(1, "CD-R");
  AddTree();
  const std::string image = folder_.Path() + "/saved.iso";
  // The answer to the save dialog has to wait in the queue before the burn starts, since the
  // dialog opens inside that call.
  QueueDialogAnswer({1, {Utf8ToString(image)}});
  // The last entry of the drive list is the image file and not a drive. The assertion makes sure
  // of this before anything is written.
  window_->cmbDrive->SetItemIndex(window_->cmbDrive->Items()->Count() - 1);
  ASSERT_TRUE(window_->toImageFile);
  bool optionsShown = false;
  options_ = [&](TfrmBurnOptions*) { optionsShown = true; };
  window_->acBurnExecute(window_->btnBurn);
  EXPECT_FALSE(optionsShown);
  EXPECT_EQ(seen_.caption, u"Creating ISO-image file");
  ASSERT_FALSE(seen_.lines.empty());
  EXPECT_EQ(seen_.lines[0], u"Start creating ISO-Image");
  EXPECT_TRUE(NoTwoEqualLinesInARow(seen_.lines));
  // Compares only the end of a line, so a path before the file name does not matter. The size test
  // comes first because the unsigned subtraction would wrap for a line shorter than the name.
  const auto shows = [&](const std::string& end) {
    return std::any_of(seen_.lines.begin(), seen_.lines.end(), [&](const String& line) {
      const std::string text = StringToUtf8(line);
      return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    });
  };
  EXPECT_TRUE(shows("deep.txt"));
  EXPECT_TRUE(shows("empty.bin"));
  // The title follows the gauge as the polls saw it.
  EXPECT_EQ(seen_.title, IntToStr(seen_.gauge) + u"% - Completed");
  const auto boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"The creating ISO image finished successfully !");
  EXPECT_EQ(boxes[0].icon, 3);  // success
  // The progress went into the application's title during the write, so the plain name must be
  // back at the end.
  EXPECT_EQ(Application->Title(), u"Zorb Brennor");
  EXPECT_TRUE(SameTree(image));
}

TEST_F(WriteTest, ABlankCDRIsWrittenVerifiedAndEjected) {
  OpenWith(1, "CD-R");
  AddTree();
  // Runs while the options window is open. Finalize is off so that the disc stays open, which the
  // state at the end confirms.
  options_ = [](TfrmBurnOptions* options) {
    options->chVerify->SetChecked(true);
    options->chbFinalize->SetChecked(false);
    options->chbCache->SetChecked(false);
    EXPECT_EQ(options->btnBurn->Caption(), u"Burn");
  };
  // Each drive action outlasts a poll, even a slow one under the sanitizers, so every phase is seen.
  ASSERT_EQ(Drive("fault " + letter_ + " --slow 2000 1"), 0);
  window_->acBurnExecute(window_->btnBurn);
  EXPECT_EQ(seen_.caption, u"Burning data disc");
  EXPECT_EQ(frmBurnOptions->btnBurn->Caption(), u"OK");
  // The status lines follow the phases.
  const std::vector<String> order = {u"Start burning", u"Method detecting...",
                                     u"Opening session", u"Finishing..."};
  // Looks for the phases in this order while letting other lines stand between them. If "Method
  // detecting..." never came, next would stop at 1 and the message would name that line.
  size_t next = 0;
  for (const String& line : seen_.lines)
    if (next < order.size() && line == order[next]) ++next;
  EXPECT_EQ(next, order.size()) << StringToUtf8(order[std::min(next, order.size() - 1)]);
  EXPECT_TRUE(NoTwoEqualLinesInARow(seen_.lines));
  const auto boxes = TakeBoxes();
  // With verify on, its result is the only box; the plain success text does not come in addition.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"Result verify: the burning is successfully complete.");
  EXPECT_EQ(boxes[0].icon, 3);
  // Ejected: closed again, the disc holds the tree, and stays open for more sessions.
  ASSERT_EQ(Drive("insert " + letter_), 0);
  const std::string exported = folder_.Path() + "/disc.iso";
  ASSERT_EQ(Drive("export " + letter_ + " " + exported), 0);
  EXPECT_TRUE(SameTree(exported));
  // The refresh works in the background, so the state is read only after the wait. Otherwise it
  // could still describe the drive before the disc was put back.
  window_->writer->DefaultInterface()->Refresh();
  window_->WaitWriterOperation();
  LONG state = 0;
  window_->writer->DefaultInterface()->get_cdState(&state);
  EXPECT_EQ(state, 1);
}

TEST_F(WriteTest, ADiscThatReadsBackWrongEndsWithTheVerifyErrorAndHelp) {
  OpenWith(1, "CD-R");
  AddTree();
  options_ = [](TfrmBurnOptions* options) {
    // The damage shows only when the disc is read back, so verify has to be on for this result.
    options->chVerify->SetChecked(true);
    options->chbCache->SetChecked(false);
  };
  ASSERT_EQ(Drive("fault " + letter_ + " --corrupt 20"), 0);
  window_->acBurnExecute(window_->btnBurn);
  const auto boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"Result verify: the disc was recorded with error.");
  EXPECT_EQ(boxes[0].icon, 0);  // error, with Help
}

TEST_F(WriteTest, CancelDuringTheWriteStopsItWithoutASuccessText) {
  OpenWith(1, "CD-R");
  AddTree();
  options_ = [](TfrmBurnOptions* options) { options->chbCache->SetChecked(false); };
  // The drive is slowed so that the write lasts long enough for a poll to catch it in progress.
  ASSERT_EQ(Drive("fault " + letter_ + " --slow 0 20"), 0);
  bool pressed = false;
  during_ = [&](TfrmWrite* write) {
    LONG phase = 0;
    window_->writer->DefaultInterface()->get_writePhase(&phase);
    // The hook runs at many polls, so the flag keeps the cancel to a single one, and the enabled
    // button shows that the window takes it.
    if (!pressed && phase == 104 && write->btnBurn->Enabled()) {
      pressed = true;
      // A close request while writing acts as Cancel and returns once the writer stopped.
      TCloseAction action = caHide;
      write->FormClose(write, action);
      EXPECT_FALSE(window_->writing);
    }
  };
  window_->acBurnExecute(window_->btnBurn);
  // Without this the test could pass on a write that was never cancelled.
  ASSERT_TRUE(pressed);
  ASSERT_FALSE(seen_.lines.empty());
  EXPECT_EQ(seen_.lines.back(), u"Cancel...");
  // Other messages are allowed; the search covers the wording of both the plain success text and
  // the verified one.
  for (const ShownBox& box : TakeBoxes())
    EXPECT_EQ(box.text.find(u"successfully"), String::npos) << StringToUtf8(box.text);
}

TEST_F(WriteTest, AClosedDiscIsErasedOnYesAndWrittenOnce) {
  OpenWith(1, "CD-RW");
  AddTree();
  options_ = [](TfrmBurnOptions* options) {
    // The first burn closes the disc, so the second one cannot append to it and has to ask about
    // erasing.
    options->chbFinalize->SetChecked(true);
    options->chbCache->SetChecked(false);
    options->chVerify->SetChecked(false);
  };
  window_->acBurnExecute(window_->btnBurn);
  // Taking the boxes also empties the record, so the count after the second burn starts from zero.
  ASSERT_EQ(TakeBoxes().size(), 1u);
  CloseTray();
  TStringList files;
  files.Add(Make("second.txt", 100));
  window_->AddFoldersAndFiles(&files, nullptr, nullptr);
  TakeBoxes();

  // The erase outlasts a poll, even a late one on a loaded machine, so its line is seen.
  ASSERT_EQ(Drive("fault " + letter_ + " --slow 300 0"), 0);
  // Gathers over all polls whether the line was seen, since one look at the end would not tell
  // when it came.
  bool erasing = false;
  during_ = [&](TfrmWrite* write) {
    for (int i = 0; i < write->lvProcess->Items()->Count(); ++i)
      erasing |= write->lvProcess->Items()->Item(i)->Caption() == u"Erasing disc...";
  };
  // Queued before the burn, as the question about erasing is asked inside it.
  answers_.push_back(mrYes);
  // Forgets the lines of the first burn; otherwise its "Start burning" would make the count below
  // 2.
  seen_ = {};
  window_->acBurnExecute(window_->btnBurn);
  const auto boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, u"Disc is not empty. ERASE the disc?");
  EXPECT_EQ(boxes[1].text, u"The recording finished successfully !");
  EXPECT_TRUE(erasing);
  EXPECT_EQ(std::count(seen_.lines.begin(), seen_.lines.end(), String(u"Start burning")), 1);
  // One session on the erased disc, holding both the tree and the new file.
  CloseTray();
  const std::string toc = DriveOutput("toc " + letter_);
  EXPECT_NE(toc.find("session 1"), std::string::npos) << toc;
  EXPECT_EQ(toc.find("session 2"), std::string::npos) << toc;
  const std::string exported = folder_.Path() + "/disc.iso";
  ASSERT_EQ(Drive("export " + letter_ + " " + exported), 0);
  EXPECT_TRUE(SameTree(exported));
  // The comparison of the tree does not look for the file added later, so it is checked by name.
  // With this setting a missing file, which is only a warning, also ends the command with an
  // error.
  EXPECT_EQ(Run("xorriso -return_with WARNING 32 -indev '" + exported + "' -ls /second.txt"), 0);
}

TEST_F(WriteTest, AnImageSaveThatRunsOutOfRoomSaysSoWithTheErrorIcon) {
  OpenWith(1, "CD-R");
  AddTree();
  const std::string image = folder_.Path() + "/full.iso";
  QueueDialogAnswer({1, {Utf8ToString(image)}});
  window_->cmbDrive->SetItemIndex(window_->cmbDrive->Items()->Count() - 1);
  // The limit of 40 * 1024 = 40960 bytes is less than the image needs and makes its growth fail as
  // on a full disk. It surrounds only the burn, so preparing the sources is not affected.
  WithFileSizeLimit(40 * 1024, [&] { window_->acBurnExecute(window_->btnBurn); });
  const auto boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"No free disc space.");
  EXPECT_EQ(boxes[0].icon, 0);
  // The part already written must not stay behind, as it would look like a usable image.
  EXPECT_FALSE(std::filesystem::exists(image));
}

TEST_F(WriteTest, ASecondSessionOnAnOpenDiscKeepsTheImportedFirst) {
  OpenWith(1, "CD-R");
  AddTree();
  options_ = [](TfrmBurnOptions* options) {
    // An open disc is what allows a second session.
    options->chbFinalize->SetChecked(false);
    options->chbCache->SetChecked(false);
    options->chVerify->SetChecked(false);
  };
  window_->acBurnExecute(window_->btnBurn);
  ASSERT_EQ(BoxTexts(), std::vector<String>{u"The recording finished successfully !"});
  CloseTray();
  answers_ = {mrYes};  // import the last session
  // Choosing the drive again makes the window look at the disc and offer the import, which the
  // queued answer accepts.
  window_->cmbDriveClick(window_->cmbDrive);
  TakeBoxes();
  // Stops here if the import did not happen, since a second session without it would lack the
  // first files for another reason.
  ASSERT_TRUE(window_->sessionImported);
  TStringList files;
  files.Add(Make("second.txt", 100));
  window_->AddFoldersAndFiles(&files, nullptr, nullptr);
  TakeBoxes();
  window_->acBurnExecute(window_->btnBurn);
  const auto boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"The recording finished successfully !");

  // The second session's directory holds the first session's files and the new one.
  CloseTray();
  const std::string toc = DriveOutput("toc " + letter_);
  const auto second = toc.find("session 2\n  track 1 begin ");
  ASSERT_NE(second, std::string::npos) << toc;
  // The number follows the searched text directly, and stol stops at the first character that is
  // not a digit. It is the sector at which the second session begins.
  const long start = std::stol(toc.substr(second + std::string("session 2\n  track 1 begin ").size()));
  const std::string exported = folder_.Path() + "/disc.iso";
  ASSERT_EQ(Drive("export " + letter_ + " " + exported), 0);
  // xorriso takes the session before the image; a warning (a missing file) fails the command.
  const std::string load = "xorriso -return_with WARNING 32 -osirrox on -load sbsector " +
                           std::to_string(start) + " -indev '" + exported + "'";
  EXPECT_EQ(Run(load + " -ls /second.txt"), 0) << Output(load + " -ls /second.txt") << toc;
  const std::string out = folder_.Path() + "/out";
  EXPECT_EQ(Run(load + " -extract /tree '" + out + "'"), 0);
  // The sources of the first session are compared with what is reached through the directory of
  // the second, so both names and contents must have been carried over.
  EXPECT_EQ(Run("diff -r '" + Source("tree").string() + "' '" + out + "'"), 0);
}

TEST_F(WriteTest, ABootCDImageStartsFromTheShippedFloppy) {
  OpenWith(13, "CD-R");
  AddTree();
  const std::string image = folder_.Path() + "/boot.iso";
  QueueDialogAnswer({1, {Utf8ToString(image)}});
  window_->cmbDrive->SetItemIndex(window_->cmbDrive->Items()->Count() - 1);
  window_->acBurnExecute(window_->btnBurn);
  const auto boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"The creating ISO image finished successfully !");
  // The boot catalogue names a 1.44 MB floppy emulation; the bytes it points at are the floppy's.
  const std::string report = Output("xorriso -indev '" + image + "' -report_el_torito plain");
  EXPECT_NE(report.find("BIOS  y  fd1.4 "), std::string::npos) << report;
  // Brings the boot image out as a file, because the report names only its kind and not its
  // content.
  ASSERT_EQ(Run("xorriso -osirrox on -indev '" + image + "' -extract_boot_images '" + folder_.Path() +
                "/boot/'"),
            0);
  // Compares byte for byte with the floppy resource, so a shortened or padded copy fails.
  EXPECT_EQ(Run("cmp '" + folder_.Path() + "/boot/eltorito_img1_bios.img' '" +
                StringToUtf8(ResourceFile(u"FDOEM", u"IMA")) + "'"),
            0);
}

TEST_F(WriteTest, SourcesOnARemoteMountAreCachedFirstAndTheCacheIsEmptiedAfter) {
  // The sources' folder is an NFS share to the writer; a 24 MB file makes the copy last.
  const std::string table = folder_.Path() + "/mountinfo";
  // The stream is a temporary that closes at the end of the statement, so the table is complete
  // before the writer can read it. Its second line declares the source folder an nfs4 mount.
  std::ofstream(table) << "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                       << "92 22 0:50 / " << Source("").string() << " rw - nfs4 server:/data rw\n";
  // Set before the task opens and removed right after the burn, so other tests see the real mounts
  // again.
  setenv("ZORB_MOUNTINFO", table.c_str(), 1);
  OpenWith(1, "CD-R");
  // AddTree would add the folder at once, but the large file has to lie in it first.
  MakeTree();
  Make("tree/a/big.bin", 0);
  // Grows the empty file to 24 << 20 = 25165824 bytes without writing the content piece by piece.
  std::filesystem::resize_file(Source("tree/a/big.bin"), 24 << 20);
  TStringList folders;
  folders.Add(Utf8ToString(Source("tree").string()));
  window_->AddFoldersAndFiles(nullptr, &folders, nullptr);
  TakeBoxes();
  const std::string cache = folder_.Path() + "/cache";
  std::filesystem::create_directories(cache);
  options_ = [&](TfrmBurnOptions* options) {
    options->chbCache->SetChecked(true);
    options->edCache->SetText(Utf8ToString(cache));
    options->chVerify->SetChecked(false);
  };
  // The copy can end between two polls of the window, so its line may not show; the copies are
  // what the disc is written from, and they stay until the write ends.
  bool cached = false;
  // One poll that finds a copy is enough. The flag keeps it, because the folder is empty again by
  // the end.
  during_ = [&](TfrmWrite*) { cached |= !std::filesystem::is_empty(cache); };
  window_->acBurnExecute(window_->btnBurn);
  unsetenv("ZORB_MOUNTINFO");
  const auto boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"The recording finished successfully !");
  EXPECT_TRUE(cached);
  EXPECT_TRUE(std::filesystem::is_empty(cache));
  CloseTray();
  const std::string exported = folder_.Path() + "/disc.iso";
  ASSERT_EQ(Drive("export " + letter_ + " " + exported), 0);
  EXPECT_TRUE(SameTree(exported));
}

}  // namespace
