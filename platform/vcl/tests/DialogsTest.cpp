/*
 * Runs message boxes and the save, open and colour dialogs without a user. A test queues an answer
 * before it opens the dialog, the dialog takes that answer in place of input, and a record of what
 * was shown can be fetched afterwards. Queueing must come first.
 */
#include <gtest/gtest.h>

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/FormsTesting.h"
#include "platform/vcl/tests/FormsTestApp.h"

namespace {

DialogAnswer Answer(int result) {
  DialogAnswer answer;
  answer.result = result;
  return answer;
}

TEST(Dialogs, MessageBoxesTakeScriptedAnswersAndAreRecorded) {
  EnsureTestApplication();
  // Fetching the records also empties them, so the count of two below covers this test alone.
  TakeShownDialogs();
  QueueDialogAnswer(Answer(IDNO));
  EXPECT_EQ(MessageBoxW(nullptr, u"Overwrite?", u"Zorb", MB_YESNO | MB_ICONQUESTION), IDNO);
  QueueDialogAnswer(Answer(mrYesToAll));
  EXPECT_EQ(MessageDlg(u"Replace all?", mtConfirmation, {mbYes, mbYesToAll, mbCancel}, 0), mrYesToAll);
  auto shown = TakeShownDialogs();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].kind, u"MessageBox");
  EXPECT_EQ(shown[0].caption, u"Zorb");
  EXPECT_EQ(shown[1].caption, u"Confirm");
  EXPECT_EQ(shown[1].text, u"Replace all?");
}

TEST(Dialogs, FileDialogsTakeChosenFilesAndAddTheDefaultExtension) {
  EnsureTestApplication();
  TSaveDialog save(nullptr);
  save.SetTitle(u"Save project");
  save.SetFilter(u"Cover projects|*.cov|All files|*.*");
  save.SetDefaultExt(u"cov");
  DialogAnswer chosen;
  // The chosen name has no extension, so the default one is added and gives label.cov, even though
  // the second filter, all files, is the one selected.
  chosen.files = {u"/tmp/designs/label"};
  chosen.filterIndex = 2;
  QueueDialogAnswer(chosen);
  int shows = 0, closes = 0;
  save.OnShow = [&](TObject*) { ++shows; };
  save.OnClose = [&](TObject*) { ++closes; };
  ASSERT_TRUE(save.Execute());
  EXPECT_EQ(save.FileName(), u"/tmp/designs/label.cov");
  EXPECT_EQ(save.FilterIndex(), 2);
  EXPECT_EQ(shows + closes, 2);
  EXPECT_EQ(TakeShownDialogs().back().kind, u"Save");

  TOpenDialog open(nullptr);
  open.SetFileName(u"kept");
  // A result of 0 means the dialog was cancelled: Execute returns false and the earlier file name
  // stays.
  QueueDialogAnswer(Answer(0));
  EXPECT_FALSE(open.Execute());
  EXPECT_EQ(open.FileName(), u"kept");

  TColorDialog color(nullptr);
  DialogAnswer red;
  // Colours are stored with red in the lowest byte, so 0x0000FF is pure red.
  red.color = 0x0000FF;
  QueueDialogAnswer(red);
  ASSERT_TRUE(color.Execute());
  EXPECT_EQ(color.Color(), 0x0000FF);
}

}  // namespace
