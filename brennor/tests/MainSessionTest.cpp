/*
 * Checks how the main window offers, imports and drops the last session of a multisession disc.
 * Each test first burns an open session with a separate writer, then prepares a window, queues its
 * answers and opens a task; the import question comes up while Open runs the window's timer, so
 * answers_ must be filled before Open. The outcome is read from sessionImported, from the burn
 * options, and from the writer's own item list through Sources.
 */
#include <gtest/gtest.h>

#include "brennor/ProcessWindows.h"
#include "brennor/tests/MainTesting.h"
#include "brennor/tests/WriterFake.h"
#include "platform/skinpack/SkinBoxCtrls.h"
#include "platform/skinpack/SkinStdCtrls.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Application.h"

namespace {

class MainSessionTest : public MainTest {
 protected:
  // A CD-R whose first session holds one file and is left open, written by a writer of its own.
  void WriteOpenSession() {
    const std::string file = folder_.Path() + "/old.txt";
    std::ofstream(file) << std::string(4096, 'o');
    TDataWriter3 writer;
    writer->DetectDrives();
    const std::string letter = LetterOf(writer.DefaultInterface());
    ASSERT_EQ(Drive("insert " + letter + " --blank CD-R"), 0);
    writer->Refresh();
    writer->ItemMoveToRoot();
    writer->ItemAdd(Bstr(Utf8ToString(file)).Get());
    writer->put_cdWriteClosed(3);  // left open
    writer->WriteStart();
    // WriteStart returns while the burn goes on, and 0 means idle. The comma fetches a new value
    // before each test; the error is read after the loop, since it belongs to the finished
    // operation.
    LONG operation = 1;
    while (writer->get_operation(&operation), operation != 0) Sleep(10);
    LONG error = -1;
    writer->get_operationLastError(&error);
    ASSERT_EQ(error, 0);
  }
  // The sources of the compilation's top items.
  std::vector<String> Sources() {
    IDataWriter3* dw = window_->writer->DefaultInterface();
    std::vector<String> sources;
    dw->ItemMoveToRoot();
    dw->ItemMoveToChild();
    // Each move leaves its result in the last error: 0 or 3840 means an item is current, anything
    // else ends the walk. With nothing in the compilation the first ItemMoveToChild already fails,
    // and the list stays empty.
    for (LONG error = 0; dw->get_operationLastError(&error), error == 0 || error == 3840;
         dw->ItemMoveToNext()) {
      Bstr source;
      dw->get_itemSource(source.ReleaseAndGetAddressOf());
      sources.push_back(source.ToString());
    }
    return sources;
  }
  void Open(TaskNumber task) {
    window_->OpenTask(task, u"Task", u"");
    clock_.Advance(200);
    Application->ProcessMessages();
    window_->Hide();
  }
  const String question_ =
      u"The disc in the current drive is multisessional.\n\nDo you want to import the last "
      u"session?";
};

TEST_F(MainSessionTest, TheLastSessionOfAnOpenDiscIsOffered) {
  WriteOpenSession();
  Prepared();
  answers_ = {7};  // No
  Open(1);
  std::vector<ShownBox> boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, question_);  // an empty compilation: nothing to clear
  EXPECT_EQ(boxes[1].text,
            u"If you burn this disc without last session importing, the data of the previous "
            u"sessions will be "
            u"lost.");
  EXPECT_FALSE(window_->sessionImported);
  EXPECT_EQ(window_->readyText, u"Disc is ready for burning");

  // With files in the compilation the question says they go.
  const std::string file = folder_.Path() + "/new.txt";
  std::ofstream(file) << "new";
  // The file goes in behind the window's back, so the window must wait for the writer and rebuild
  // its views.
  window_->writer->DefaultInterface()->ItemMoveToRoot();
  window_->writer->DefaultInterface()->ItemAdd(Bstr(Utf8ToString(file)).Get());
  window_->WaitWriterOperation();
  window_->RebuildViews();
  answers_ = {6};  // Yes
  window_->cmbDriveClick(window_->cmbDrive);
  boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, question_ + u"\nIf yes, the list for burning will be cleared.");
  EXPECT_TRUE(window_->sessionImported);
  EXPECT_TRUE(window_->acHideSession->Visible());
  // The cleared list holds the session alone: new.txt is gone, and the entry's source is the disc
  // label.
  EXPECT_EQ(Sources(), std::vector<String>{window_->discLabel});
  EXPECT_TRUE(frmBurnOptions->rbJoliet->Checked());

  // Dropping the session asks nothing and leaves it out.
  window_->acHideSessionExecute(window_->acHideSession);
  EXPECT_TRUE(TakeBoxes().empty());
  EXPECT_FALSE(window_->sessionImported);
  EXPECT_FALSE(window_->acHideSession->Visible());
  EXPECT_TRUE(Sources().empty());
  EXPECT_FALSE(window_->skipSessionImport);
}

// A writer that reads the imported session as UDF only.
class UdfSessionWriter : public WriterFake<UdfSessionWriter> {
 public:
  // Answers one parameter, the file system of the session, with the number 1 and passes every
  // other name to the real writer.
  HRESULT GetAdditionalParam(BSTR name, VARIANT* value) override {
    if (String(BstrView(name)) != u"Record File System Type")
      return real_->GetAdditionalParam(name, value);
    VariantInit(value);
    value->vt = VT_I4;
    value->lVal = 1;
    return S_OK;
  }
};

TEST_F(MainSessionTest, AnImportedSessionChoosesJolietOrUdfByItsFileSystem) {
  WriteOpenSession();
  Prepared();
  answers_ = {6};  // Yes
  Open(1);
  ASSERT_TRUE(window_->sessionImported);
  EXPECT_TRUE(frmBurnOptions->rbJoliet->Checked());
  EXPECT_FALSE(frmBurnOptions->rbUDF->Checked());

  ScopedWriterFake<UdfSessionWriter> fake;
  // The fake has to exist before the window is made anew, or the window would keep a real writer.
  window_.reset();
  Prepared();
  answers_ = {6};
  Open(1);
  ASSERT_TRUE(window_->sessionImported);
  EXPECT_TRUE(frmBurnOptions->rbUDF->Checked());
  EXPECT_FALSE(frmBurnOptions->rbJoliet->Checked());
}

TEST_F(MainSessionTest, BootTasksNeverImportAndImageTasksImportWithoutAsking) {
  WriteOpenSession();
  Prepared();
  // No answer is queued for either task, and no box may appear: 13 leaves the session out, 23
  // takes it in silently.
  Open(13);
  EXPECT_TRUE(TakeBoxes().empty());
  EXPECT_FALSE(window_->sessionImported);
  Open(23);
  EXPECT_TRUE(TakeBoxes().empty());
  EXPECT_TRUE(window_->sessionImported);
  EXPECT_EQ(Sources(), std::vector<String>{window_->discLabel});
}

}  // namespace
