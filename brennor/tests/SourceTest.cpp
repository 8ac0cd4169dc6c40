#include <gtest/gtest.h>

#include <stdexcept>

#include "brennor/AudioPreview.h"
#include "brennor/tests/SourceTesting.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Timer.h"
#include "shared/Zorbheader.h"

namespace {

// What the browser shows while the writer takes each item; a hook runs at one of them.
struct AddWatch {
  std::vector<String> waitTexts;
  std::vector<String> addCaptions;
  std::vector<bool> closeEnabled;
  std::function<void(int)> during;
};
AddWatch* addWatch = nullptr;

class WatchedWriter : public WriterFake<WatchedWriter> {
 public:
  HRESULT ItemAdd(BSTR path) override {
    if (addWatch && frmSource) {
      addWatch->waitTexts.push_back(frmSource->lblWait->Caption());
      addWatch->addCaptions.push_back(frmSource->btnAdd->Caption());
      addWatch->closeEnabled.push_back(frmSource->btnClose->Enabled());
      if (addWatch->during) addWatch->during(static_cast<int>(addWatch->waitTexts.size()));
    }
    return real_->ItemAdd(path);
  }
};

class ThrowingWriter : public WriterFake<ThrowingWriter> {
 public:
  HRESULT ItemAdd(BSTR) override { throw std::runtime_error("writer gone"); }
};

TEST_F(SourceTest, AddOpensTheBrowserForDataFilesAndAddsTheSelectionIntoTheCompilation) {
  Make("a.txt");
  Make("b.txt");
  Make("F/c.txt");
  Make("skipped.txt");
  ScopedWriterFake<WatchedWriter> fake;
  AddWatch watch;
  addWatch = &watch;
  TfrmSource* browser = Browse(1);
  ASSERT_TRUE(browser->Visible());
  EXPECT_EQ(browser->Caption(), u"Select files/folders");
  EXPECT_TRUE(browser->cmbFilter->Enabled());
  ShowFolder(MakeFolder(""));
  EXPECT_EQ(Sorted(Rows()), (std::vector<String>{u"F", u"a.txt", u"b.txt", u"skipped.txt"}));
  Select({u"a.txt", u"b.txt", u"F"});
  EXPECT_TRUE(browser->btnAdd->Enabled());
  browser->btnAdd->Click();
  addWatch = nullptr;
  EXPECT_EQ(Sorted(WriterNames()), (std::vector<String>{u"F", u"a.txt", u"b.txt"}));
  EXPECT_EQ(WriterNames(u"F"), std::vector<String>{u"c.txt"});
  // The folder first, then the files; each count shows while the next item goes in.
  EXPECT_EQ(watch.waitTexts,
            (std::vector<String>{u"Please wait...", u"Added 1 of 3", u"Added 2 of 3"}));
  EXPECT_EQ(watch.addCaptions, (std::vector<String>{u"Cancel", u"Cancel", u"Cancel"}));
  EXPECT_EQ(watch.closeEnabled, (std::vector<bool>{false, false, false}));
  // Afterwards: what was added is no longer selected, the browser is itself again.
  EXPECT_TRUE(SelectedRows().empty());
  EXPECT_EQ(browser->btnAdd->Caption(), u"Add");
  EXPECT_TRUE(browser->btnClose->Enabled());
  EXPECT_TRUE(browser->fvFiles->GetEnabled());
  EXPECT_FALSE(browser->lblWait->Visible());
  EXPECT_TRUE(browser->Visible());
  EXPECT_FALSE(window_->busy);
  EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(SourceTest, PressingAddAgainDuringAnAddStopsItAndCloseAndEscapeDoNothing) {
  for (int i = 0; i < 4; ++i) Make("f" + std::to_string(i) + ".txt");
  ScopedWriterFake<WatchedWriter> fake;
  AddWatch watch;
  watch.during = [&](int Item) {
    if (Item != 2) return;
    frmSource->btnClose->Click();
    TWMKey escape{};
    escape.SetCharCode(VK_ESCAPE);
    bool handled = false;
    frmSource->spDynamicSkinForm1ShortCut(escape, handled);
    frmSource->Close();
    EXPECT_TRUE(frmSource->Visible());
    frmSource->btnAdd->Click();
    EXPECT_TRUE(window_->stopAdding);
  };
  addWatch = &watch;
  TfrmSource* browser = Browse(1);
  ShowFolder(MakeFolder(""));
  Select({u"f0.txt", u"f1.txt", u"f2.txt", u"f3.txt"});
  browser->btnAdd->Click();
  addWatch = nullptr;
  // The second item was the last: no second add started.
  EXPECT_EQ(watch.waitTexts.size(), 2u);
  EXPECT_EQ(WriterNames().size(), 2u);
  EXPECT_TRUE(browser->Visible());
  EXPECT_EQ(browser->btnAdd->Caption(), u"Add");
}

TEST_F(SourceTest, AnExceptionInsideAnAddIsShownOnceAndTheBrowserComesBack) {
  Make("a.txt");
  ScopedWriterFake<ThrowingWriter> fake;
  TfrmSource* browser = Browse(1);
  ShowFolder(MakeFolder(""));
  Select({u"a.txt"});
  browser->btnAdd->Click();
  std::vector<ShownBox> boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"Unexpected error.");
  EXPECT_EQ(browser->btnAdd->Caption(), u"Add");
  EXPECT_TRUE(browser->btnClose->Enabled());
  EXPECT_TRUE(browser->fvFiles->GetEnabled());
  EXPECT_FALSE(window_->busy);
}

TEST_F(SourceTest, TheFolderButtonsShareThePanelWidth) {
  Browse(1);
  struct Case {
    int width;
    std::vector<int> widths;
  };
  for (const Case& row : {Case{551, {92, 92, 92, 92, 92, 91}}, Case{552, {92, 92, 92, 92, 92, 92}},
                          Case{557, {93, 93, 93, 93, 93, 92}}}) {
    frmSource->SetClientWidth(row.width);
    ASSERT_EQ(frmSource->KytPanel3->Width(), row.width);
    std::vector<int> widths;
    int left = 0;
    for (TspSkinSpeedButton* button : {frmSource->btnMyComp, frmSource->btnMyDoc,
                                       frmSource->btnMyVideo, frmSource->btnMyMusic,
                                       frmSource->btnMyPictures, frmSource->btnNetwork}) {
      EXPECT_EQ(button->Left(), left) << row.width;
      left += button->Width();
      widths.push_back(button->Width());
    }
    EXPECT_EQ(widths, row.widths) << row.width;
  }
}

TEST_F(SourceTest, TheFolderButtonsGoToTheUserFolders) {
  TfrmSource* browser = Browse(1);
  struct Case {
    TspSkinSpeedButton* button;
    std::string folder;
  };
  for (const Case& row : {Case{browser->btnMyDoc, "/Documents"}, Case{browser->btnMyVideo, "/Videos"},
                          Case{browser->btnMyMusic, "/Music"},
                          Case{browser->btnMyPictures, "/Pictures"}}) {
    row.button->Click();
    Tick();
    EXPECT_EQ(browser->fvFiles->Path(), Utf8ToString(home_ + row.folder));
  }
  browser->btnMyComp->Click();
  Tick();
  EXPECT_NE(browser->fvFiles->Path(), Utf8ToString(home_ + "/Pictures"));
  EXPECT_NE(browser->fvFiles->FolderTree->Selected(), nullptr);
}

TEST_F(SourceTest, TheFirstShowPlacesTheWindowAtTheTaskWindowsCornerAndExitKeepsIt) {
  TfrmSource* browser = Browse(1);
  TfrmMainB* main = window_.get();
  EXPECT_EQ(browser->Left(), main->Left() + main->Width() - browser->Width() * 2 / 3);
  EXPECT_EQ(browser->Top(), main->Top() + main->Height() - browser->Height() * 2 / 3);
  browser->SetBounds(40, 50, browser->Width() + 30, browser->Height() + 20);
  const int width = browser->ClientWidth(), height = browser->ClientHeight();
  browser->Close();
  window_.reset();
  MyRegistry settings(BrennorKey, HKEY_CURRENT_USER);
  EXPECT_EQ(settings.ReadInteger(u"AddLeft", -1), 40);
  EXPECT_EQ(settings.ReadInteger(u"AddTop", -1), 50);
  EXPECT_EQ(settings.ReadInteger(u"AddWidth", -1), width);
  EXPECT_EQ(settings.ReadInteger(u"AddHeight", -1), height);
  EXPECT_EQ(settings.ReadInteger(u"PicWidth", -1), 160);
  // The next run opens it there.
  browser = Browse(1);
  EXPECT_EQ(browser->Left(), 40);
  EXPECT_EQ(browser->Top(), 50);
  EXPECT_EQ(browser->ClientWidth(), width);
  EXPECT_EQ(browser->ClientHeight(), height);
}

TEST_F(SourceTest, TheLastFolderAndViewArePickedUpAgain) {
  Make("a.txt");
  const String folder = Utf8ToString(Source("").parent_path().string());
  TfrmSource* browser = Browse(1);
  ShowFolder(folder);
  browser->Details1->Click();
  EXPECT_EQ(browser->fvFiles->ListViewStyle(), vsReport);
  browser->btnClose->Click();
  EXPECT_FALSE(browser->Visible());
  MyRegistry settings(BrennorKey, HKEY_CURRENT_USER);
  EXPECT_EQ(settings.ReadString(u"Last Folder", u""), folder);
  EXPECT_EQ(settings.ReadInteger(u"Views", -1), 3);
  browser->fvFiles->SetListViewStyle(vsList);
  browser->btnMyDoc->Click();
  window_->acAdd->Execute();
  Tick();
  EXPECT_EQ(browser->fvFiles->Path(), folder);
  EXPECT_EQ(browser->fvFiles->ListViewStyle(), vsReport);
  // A folder that went is passed over; a view outside the menu is the first one.
  browser->btnClose->Click();
  settings.WriteString(u"Last Folder", folder + u"/gone");
  settings.WriteInteger(u"Views", 7);
  window_->acAdd->Execute();
  Tick();
  EXPECT_EQ(browser->fvFiles->Path(), folder);
  EXPECT_EQ(browser->fvFiles->ListViewStyle(), vsSmallIcon);
  EXPECT_TRUE(browser->Thumbnails1->Checked());
}

TEST_F(SourceTest, TheViewMenuMapsItsItemsToListStyles) {
  TfrmSource* browser = Browse(1);
  struct Case {
    TMenuItem* item;
    TViewStyle style;
  };
  for (const Case& row : {Case{browser->Thumbnails1, vsSmallIcon}, Case{browser->Icons1, vsIcon},
                          Case{browser->List1, vsList}, Case{browser->Details1, vsReport}}) {
    row.item->Click();
    EXPECT_EQ(browser->fvFiles->ListViewStyle(), row.style);
    EXPECT_TRUE(row.item->Checked());
  }
}

}  // namespace
