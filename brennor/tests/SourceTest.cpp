/*
 * Drives the browser window that adds files to a compilation through its own controls and reads
 * the outcome from its rows, the writer, the registry and the shown message boxes. A typical test
 * makes source files, opens a task and its browser, lists a folder, selects rows by caption and
 * presses a button. Ticks in between let the windows catch up before anything is read. Two writer
 * fakes stand in where a test must look into an add while it runs or make it fail. The drop tests
 * at the end skip the mouse and call the task window's drag handlers, with the browser's list as
 * the source.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "brennor/AudioPreview.h"
#include "brennor/tests/SourceTesting.h"
#include "interfaces/ZorbLucern3.h"
#include "kyt-media/Zorbaudioplayer.h"
#include "kyt-media/testing/AudioEngineFakes.h"
#include "platform/engines/picra/ImageFile.h"
#include "platform/skinpack/SkinBars.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/VclTesting.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Timer.h"
#include "shared/Zorbheader.h"

namespace {

// What the browser shows while the writer takes each item; a hook runs at one of them.
struct AddWatch {
  // The three lists grow together, one entry for each item, so the same index describes the same
  // moment.
  std::vector<String> waitTexts;
  std::vector<String> addCaptions;
  std::vector<bool> closeEnabled;
  // Gets the number of the item now going in, counted from 1; it may be left empty.
  std::function<void(int)> during;
};
// The fake writer has no way to reach a test's locals, so the test lends its watch through this
// pointer. It must be null again before that local goes out of scope.
AddWatch* addWatch = nullptr;

// Records the browser's state before handing the item on, so entry n shows what the user sees
// after n items have gone in, with n counted from 0.
class WatchedWriter : public WriterFake<WatchedWriter> {
 public:
  HRESULT ItemAdd(BSTR path) override {
    if (addWatch && frmSource) {
      addWatch->waitTexts.push_back(frmSource->lblWait->Caption());
      addWatch->addCaptions.push_back(frmSource->btnAdd->Caption());
      addWatch->closeEnabled.push_back(frmSource->btnClose->Enabled());
      // The text was pushed just above, so the size is already the number of the current item: 1
      // for the first.
      if (addWatch->during) addWatch->during(static_cast<int>(addWatch->waitTexts.size()));
    }
    // The item still reaches the real writer, so the compilation changes and its names can be
    // checked afterwards. This also holds for an item whose hook asked for a stop.
    return real_->ItemAdd(path);
  }
};

// Fails by a C++ exception and not by a failed HRESULT, so the add is left by unwinding instead of
// by a checked return value.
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
  // Set before the browser opens and cleared right after the click; later adds must not write into
  // a watch that no longer exists.
  addWatch = &watch;
  TfrmSource* browser = Browse(1);
  ASSERT_TRUE(browser->Visible());
  EXPECT_EQ(browser->Caption(), u"Select files/folders");
  EXPECT_TRUE(browser->cmbFilter->Enabled());
  ShowFolder(MakeFolder(""));
  // Both sides are compared in sorted order, so the order in which the list shows its rows does
  // not matter here.
  EXPECT_EQ(Sorted(Rows()), (std::vector<String>{u"F", u"a.txt", u"b.txt", u"skipped.txt"}));
  Select({u"a.txt", u"b.txt", u"F"});
  EXPECT_TRUE(browser->btnAdd->Enabled());
  browser->btnAdd->Click();
  addWatch = nullptr;
  // The unselected skipped.txt must stay out, and F arrives with its content. The folder counts as
  // one item however much it holds: c.txt adds no fourth entry to the watch.
  EXPECT_EQ(Sorted(WriterNames()), (std::vector<String>{u"F", u"a.txt", u"b.txt"}));
  EXPECT_EQ(WriterNames(u"F"), std::vector<String>{u"c.txt"});
  // The folder first, then the files; each count shows while the next item goes in.
  EXPECT_EQ(watch.waitTexts,
            (std::vector<String>{u"Please wait...", u"Added 1 of 3", u"Added 2 of 3"}));
  // During an add the same button serves as the way to stop it, so its caption changes before the
  // first item goes in.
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
  // Runs inside the writer's call for an item, while the click on Add is still on the stack. At
  // item 2 it tries the close button, Escape and Close in turn, then presses Add again.
  watch.during = [&](int Item) {
    if (Item != 2) return;
    frmSource->btnClose->Click();
    TWMKey escape{};
    escape.SetCharCode(VK_ESCAPE);
    bool handled = false;
    frmSource->spDynamicSkinForm1ShortCut(escape, handled);
    frmSource->Close();
    // Checked before the second press of Add, so it proves that none of the three attempts hid the
    // window while the add was still running.
    EXPECT_TRUE(frmSource->Visible());
    // This nested click only raises the stop flag; the add sees it once the current item is done.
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
  // The hook runs before the item is passed on, so the second file still goes in although the stop
  // came during its call: f0 to f3 are selected and two are added.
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
  // The exception must not escape from this click. It ends as a single message box, and the
  // controls locked for the add are released on that path too.
  browser->btnAdd->Click();
  std::vector<ShownBox> boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"Unexpected error.");
  EXPECT_EQ(browser->btnAdd->Caption(), u"Add");
  EXPECT_TRUE(browser->btnClose->Enabled());
  EXPECT_TRUE(browser->fvFiles->GetEnabled());
  EXPECT_FALSE(window_->busy);
}

// The six buttons fill the panel without gaps, and what the division by six leaves over goes one
// pixel each to the buttons from the left. A width of 551 is 6 * 91 + 5, so five buttons get 92
// and the last gets 91; 557 is 6 * 92 + 5, so five get 93.
TEST_F(SourceTest, TheFolderButtonsShareThePanelWidth) {
  Browse(1);
  struct Case {
    int width;
    std::vector<int> widths;
  };
  for (const Case& row : {Case{551, {92, 92, 92, 92, 92, 91}}, Case{552, {92, 92, 92, 92, 92, 92}},
                          Case{557, {93, 93, 93, 93, 93, 92}}}) {
    frmSource->SetClientWidth(row.width);
    // The expected widths are worked out from the panel, so the panel must first have followed the
    // window to the same width.
    ASSERT_EQ(frmSource->KytPanel3->Width(), row.width);
    std::vector<int> widths;
    int left = 0;
    for (TspSkinSpeedButton* button : {frmSource->btnMyComp, frmSource->btnMyDoc,
                                       frmSource->btnMyVideo, frmSource->btnMyMusic,
                                       frmSource->btnMyPictures, frmSource->btnNetwork}) {
      // Each button starts where the widths before it end, which rules out gaps and overlaps.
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
    // The fixture points HOME and the XDG variables at folders under home_, so the expected paths
    // do not depend on the account that runs the test.
    row.button->Click();
    Tick();
    EXPECT_EQ(browser->fvFiles->Path(), Utf8ToString(home_ + row.folder));
  }
  // The shell's places: the tree's node of each is selected and opened.
  for (const auto& [button, place] : {std::pair{browser->btnMyComp, u"Computer"},
                                      std::pair{browser->btnNetwork, u"Network"}}) {
    button->Click();
    Tick();
    TTreeNode* node = browser->fvFiles->FolderTree->Selected();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->Text(), place);
    // A place without children has nothing to open, so it passes without being expanded.
    EXPECT_TRUE(node->Expanded() || !node->HasChildren());
  }
}

TEST_F(SourceTest, TheFirstShowPlacesTheWindowAtTheTaskWindowsCornerAndExitKeepsIt) {
  TfrmSource* browser = Browse(1);
  TfrmMainB* main = window_.get();
  // Two thirds of the browser lie inside the task window's corner and one third hangs out. With a
  // browser 600 wide, 600 * 2 / 3 is 400, so it starts 400 left of the task window's right edge.
  // The multiplication comes first, as the division is on integers.
  EXPECT_EQ(browser->Left(), main->Left() + main->Width() - browser->Width() * 2 / 3);
  EXPECT_EQ(browser->Top(), main->Top() + main->Height() - browser->Height() * 2 / 3);
  // The position and size differ from the first placement, so the values read later cannot be the
  // computed defaults.
  browser->SetBounds(40, 50, browser->Width() + 30, browser->Height() + 20);
  // The settings keep the client size, not the outer size that SetBounds takes, so it is noted
  // here while the window still exists.
  const int width = browser->ClientWidth(), height = browser->ClientHeight();
  browser->Close();
  // The settings are read only after the task window is destroyed, as at the end of a run. The
  // default of -1 in the reads below makes a missing value fail.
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
  // Details is the view stored as 3 below, so the number kept in the settings counts the menu's
  // items from 0.
  browser->Details1->Click();
  EXPECT_EQ(browser->fvFiles->ListViewStyle(), vsReport);
  browser->btnClose->Click();
  EXPECT_FALSE(browser->Visible());
  MyRegistry settings(BrennorKey, HKEY_CURRENT_USER);
  EXPECT_EQ(settings.ReadString(u"Last Folder", u""), folder);
  EXPECT_EQ(settings.ReadInteger(u"Views", -1), 3);
  // Both the view and the folder are changed while the browser is hidden. Showing it again must
  // therefore take them from the settings; merely keeping its old state would fail.
  browser->fvFiles->SetListViewStyle(vsList);
  browser->btnMyDoc->Click();
  // The action is run directly because Browse would open the task again, while this is about
  // showing the same browser a second time.
  window_->acAdd->Execute();
  Tick();
  EXPECT_EQ(browser->fvFiles->Path(), folder);
  EXPECT_EQ(browser->fvFiles->ListViewStyle(), vsReport);
  // A folder that went is passed over; a view outside the menu is the first one.
  browser->btnClose->Click();
  // Written after the close, since closing stores the current folder and view and would overwrite
  // these two values.
  settings.WriteString(u"Last Folder", folder + u"/gone");
  settings.WriteInteger(u"Views", 7);
  window_->acAdd->Execute();
  Tick();
  EXPECT_EQ(browser->fvFiles->Path(), folder);
  EXPECT_EQ(browser->fvFiles->ListViewStyle(), vsSmallIcon);
  EXPECT_TRUE(browser->Thumbnails1->Checked());
}

// Thumbnails goes with vsSmallIcon and Icons with vsIcon. The stored view number depends on this
// menu as well, so its order and the styles have to change together.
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

// A picture file of one dark red colour.
void WritePicture(const std::filesystem::path& Path) {
  picra::Picture picture;
  picture.Allocate(40, 30);
  // A pixel takes four bytes in the order blue, green, red, alpha, so offset 2 is the red one; the
  // other three keep what Allocate gave them.
  for (std::size_t i = 0; i < picture.bgra.size(); i += 4) picture.bgra[i + 2] = 0xC0;
  std::filesystem::create_directories(Path.parent_path());
  ASSERT_TRUE(picra::SavePictureFile(picture, Path.string(), picra::EncodePng));
}

// Pixels of the preview in the picture's colour.
int PicturePixels(TControl* Control) {
  std::unique_ptr<TBitmap> grab(GrabControl(Control));
  int count = 0;
  for (int y = 0; y < Control->Height(); ++y)
    for (int x = 0; x < Control->Width(); ++x)
      if (static_cast<COLORREF>(grab->Canvas()->Pixels(x, y)) == 0x0000C0) ++count;
  return count;
}

TEST_F(SourceTest, TheSelectionEnablesAddPlayAndThePreviewByTaskGroup) {
  Make("one.mp3");
  Make("two.mp3");
  Make("F/three.mp3");
  WritePicture(Source("photo.png"));
  WritePicture(Source("other.png"));
  const String folder = Utf8ToString(Source("").parent_path().string());
  struct Case {
    TaskNumber task;
    std::vector<String> selection;
    bool add, play, picture;
  };
  // Add needs a selection, and in task 4 a folder alone is not enough, while task 5 accepts it.
  // Play needs exactly one file: one.mp3 alone enables it in task 4, and adding two.mp3 disables
  // it again. The preview likewise shows a picture for photo.png alone and nothing once other.png
  // joins it.
  const Case cases[] = {
      {1, {}, false, false, false},
      {1, {u"F"}, true, false, false},
      {1, {u"one.mp3", u"F"}, true, false, false},
      {4, {u"F"}, false, false, false},
      {4, {u"one.mp3"}, true, true, false},
      {4, {u"one.mp3", u"two.mp3"}, true, false, false},
      {5, {u"F"}, true, false, false},
      {5, {u"one.mp3"}, true, true, false},
      {11, {u"photo.png"}, true, false, true},
      {11, {u"photo.png", u"other.png"}, true, false, false},
      {11, {}, false, false, false},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(std::to_string(row.task) + " " + std::to_string(row.selection.size()));
    // The windows of the previous row are put away first, so that each row starts by opening its
    // task and its browser anew.
    if (frmSource && frmSource->Visible()) frmSource->Close();
    if (window_) window_->Hide();
    Open(row.task);
    // Task 4 has its own page with its own add button; the other tasks here use the window's
    // action.
    if (row.task == 4)
      window_->frameCreateCDA1->btnAddData->Click();
    else
      window_->acAdd->Execute();
    Tick();
    // Lists every file whatever the task's own filters say. The first filter of task 11 takes only
    // jpg and jpeg, so the png files would have no rows to select.
    frmSource->fvFiles->SetFilters(u"1|*.*");
    ShowFolder(folder);
    // Select takes an initializer list and cannot be given the vector of the table, so its steps
    // are repeated here.
    frmSource->fvFiles->FileList->ClearSelection();
    for (const String& caption : row.selection) {
      ASSERT_NE(Row(caption), nullptr);
      Row(caption)->SetSelected(true);
    }
    Tick();
    EXPECT_EQ(frmSource->btnAdd->Enabled(), row.add);
    // The play column is checked only where the player's panel shows; for the other rows it has no
    // effect.
    if (frmSource->pnlAPlayer->Visible()) {
      EXPECT_EQ(frmSource->preview->btnPlayFile->Enabled(), row.play);
      EXPECT_EQ(frmSource->preview->btnStopFile->Enabled(), row.play);
    }
    // Only the presence of the colour counts, as the number of pixels depends on the size at which
    // the preview draws the picture.
    EXPECT_EQ(PicturePixels(frmSource->fvLucernQuick) > 0, row.picture);
  }
}

TEST_F(SourceTest, PlayTakesTheSelectedFileAndSpaceInTheListPressesIt) {
  // Installed before the browser opens, so its player meets the fake engine, whose log is read
  // below.
  audiofakes::ScopedAudioFakes fakes;
  Make("one.mp3");
  Make("two.mp3");
  TfrmSource* browser = Browse(5);
  ASSERT_TRUE(browser->pnlAPlayer->Visible());
  ShowFolder(Utf8ToString(Source("").parent_path().string()));
  Select({u"two.mp3"});
  // An injected key goes to the focused control, so the list needs the focus; the row gets the
  // item focus as well. The two assertions before the key tell a setup problem from a key that did
  // nothing.
  browser->fvFiles->FileList->SetItemFocused(Row(u"two.mp3"));
  browser->fvFiles->FileList->SetFocus();
  ASSERT_TRUE(browser->preview->btnPlayFile->Enabled());
  ASSERT_TRUE(browser->fvFiles->FileList->Focused());
  InjectKey(VK_SPACE);
  const String two = Utf8ToString(Source("two.mp3").string());
  EXPECT_EQ(browser->preview->cap->FileName(), two);
  // The tag holds the row index of the file taken by Play, and -1 when there is none.
  EXPECT_EQ(browser->preview->cap->Tag(), Row(u"two.mp3")->Index());
  EXPECT_NE(std::find(fakes.log.begin(), fakes.log.end(), "OpenFile " + StringToUtf8(two)),
            fakes.log.end());
  // A change of filter stops it, and so does a change of path.
  browser->cmbFilter->SetItemIndex(1);
  EXPECT_EQ(browser->preview->cap->Tag(), -1);
  browser->cmbFilter->SetItemIndex(0);
  Select({u"two.mp3"});
  browser->preview->btnPlayFile->Click();
  EXPECT_EQ(browser->preview->cap->Tag(), Row(u"two.mp3")->Index());
  browser->btnMyMusic->Click();
  Tick();
  EXPECT_EQ(browser->preview->cap->Tag(), -1);
  EXPECT_EQ(browser->preview->cap->FileName(), u"");
}

TEST_F(SourceTest, AShiftClickInTheListJudgesTheSelectionAgain) {
  Make("one.mp3");
  TfrmSource* browser = Browse(5);
  ShowFolder(Utf8ToString(Source("").parent_path().string()));
  Select({u"one.mp3"});
  // Both buttons are disabled by hand although the selection would allow them, so only a fresh
  // look at the selection can enable them again.
  browser->preview->btnPlayFile->SetEnabled(false);
  browser->btnAdd->SetEnabled(false);
  browser->fvFilesListViewClick(browser->fvFiles->FileList);
  EXPECT_FALSE(browser->btnAdd->Enabled());  // without Shift nothing is judged
  InjectKeyDown(VK_SHIFT, {ssShift});
  browser->fvFilesListViewClick(browser->fvFiles->FileList);
  // Released before the checks, so that a failure cannot leave Shift down for later tests.
  InjectKeyUp(VK_SHIFT);
  EXPECT_TRUE(browser->btnAdd->Enabled());
  EXPECT_TRUE(browser->preview->btnPlayFile->Enabled());
}

// Walks through the tasks and compares the combo box, the viewer's filter list and the rows that
// remain. The file disc.ISO2 is there to show that *.iso matches the whole extension and not its
// beginning.
TEST_F(SourceTest, FilterEntriesFollowTheTaskAndSelectTheViewersFilter) {
  Make("song.mp3");
  Make("list.m3u");
  Make("clip.avi");
  Make("disc.iso");
  Make("disc.ISO2");
  const String folder = Utf8ToString(Source("").parent_path().string());
  struct Case {
    TaskNumber task;
    int entries;
    String first, last;
    int choose;
    std::vector<String> rows;
  };
  // The entry chosen by index decides the rows: entry 0 of task 4 covers both song.mp3 and
  // list.m3u, while entry 1 of task 5 leaves only list.m3u. Task 11 lists nothing, as no jpg
  // exists.
  const Case cases[] = {
      {1, 10, u"All Files (*.*)", u"Text Documents (*.txt;*.pdf;)", 1, {u"clip.avi"}},
      {5, 3, u"MP3 Files (*.mp3)", u"All Files (*.*)", 1, {u"list.m3u"}},
      {4, 12, u"All Supported Audio Files", u"Playlists (*.m3u;*.wpl;*.pls)", 0,
       {u"list.m3u", u"song.mp3"}},
      {11, 3, u"Photos (*.jpg;*.jpeg)", u"All Files (*.*)", 0, {}},
      {26, 27, u"All Image Files (*.iso;*.icd;*.bin;*.cue;*.nrg;*.mds;*.mdf;*.pdi;*.pdi01;*.pdi02;"
               u"*.pdi03;*.pdi04;*.bwt;*.bwi;*.b5t;*.b5i;*.b6t;*.b6i;*.b00;*.b01;*.sub;*.ccd;*.img;"
               u"*.daa;*.cdi;*.uif;*.dvd;*.000;*.001;*.002;*.003;*.004;*.xmf;*.xmd;*.di;*.di01a;"
               u"*.di01b;*.di01c;*.dio1d;*.ibp;*.ibq;*.ibq01;*.ibq02;*.ibq03;*.rif;*.p2i;*.c00;"
               u"*.c01;*.c02;*.vaporcd;*.fcd;*.vcd;*.vdi;*.ashdisc;*.vc4;*.000;*.001;*.002;*.003;"
               u"*.004;*.dat;*.c2d)",
       u"All Files (*.*)", 0, {u"disc.iso"}},
      {27, 2, u"Disc Image Files (*.iso)", u"All Files (*.*)", 0, {u"disc.iso"}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.task);
    if (frmSource && frmSource->Visible()) frmSource->Close();
    if (window_) window_->Hide();
    Open(row.task);
    // The task number 4 and the mode 4 are different things: the mode is the window's page, which
    // tasks 26 and 27 share, and it has an add action of its own.
    if (row.task == 4)
      window_->frameCreateCDA1->btnAddData->Click();
    else if (window_->mode == 4)
      window_->acAddISO->Execute();
    else
      window_->acAdd->Execute();
    Tick();
    const std::vector<String> entries = FilterEntries();
    ASSERT_EQ(window_->mode, row.task == 26 || row.task == 27 ? 4 : 3);
    // Must stop the test on a mismatch, since front and back below need at least one entry.
    ASSERT_EQ(static_cast<int>(entries.size()), row.entries);
    EXPECT_EQ(entries.front(), row.first);
    EXPECT_EQ(entries.back(), row.last);
    EXPECT_EQ(frmSource->fvFiles->FileFilters().GetCount(), row.entries);
    EXPECT_EQ(frmSource->cmbFilter->ItemIndex(), 0);
    frmSource->cmbFilter->SetItemIndex(row.choose);
    // The combo box counts from 0 and the viewer from 1, so choosing entry 1 gives filter index 2.
    EXPECT_EQ(frmSource->fvFiles->FilterIndex(), row.choose + 1);
    ShowFolder(folder);
    EXPECT_EQ(Sorted(Rows()), row.rows);
  }
  // Hiding puts the first entry back.
  frmSource->cmbFilter->SetItemIndex(1);
  frmSource->Close();
  EXPECT_EQ(frmSource->cmbFilter->ItemIndex(), 0);
  EXPECT_TRUE(frmSource->cmbFilter->Enabled());
}

// Names and patterns are compared letter for letter, including upper and lower case, so a tidied
// spelling fails here.
TEST_F(SourceTest, TheDefaultFiltersKeepTheirOwnSpelling) {
  Browse(1);
  const String filters = frmSource->fvFiles->Filters();
  EXPECT_NE(filters.find(u";*3gpp;"), String::npos);
  frmSource->SetImageFilters(false);
  const std::vector<String> entries = FilterEntries();
  EXPECT_NE(std::find(entries.begin(), entries.end(), u"Ashmpoo BurningStudio (*.ashdisc)"),
            entries.end());
  EXPECT_NE(std::find(entries.begin(), entries.end(), u"Power2Go (*.rif;*.p2i;*.C00;*.C01;*.C02)"),
            entries.end());
  // The bars on both sides make this a whole field of the filter string and not a piece of a
  // longer pattern list.
  EXPECT_NE(frmSource->fvFiles->Filters().find(u"|1|*.di;*.di01a;*.di01b;*.di01c;*.dio1d|"),
            String::npos);
}

// Case does not matter, but the leading dot does: .ISO is accepted and iso is not. The answer is
// independent of the filter texts: *.c2d stands in the filter of task 26, yet .c2d is no image
// here.
TEST_F(SourceTest, DiscImageExtensions) {
  struct Case {
    const char16_t* extension;
    bool image;
  };
  for (const Case& row : {Case{u".iso", true}, Case{u".ISO", true}, Case{u".dio1d", true},
                          Case{u".vaporcd", true}, Case{u".dat", true}, Case{u".c2d", false},
                          Case{u".mp3", false}, Case{u"iso", false}, Case{u"", false}})
    EXPECT_EQ(IsDiscImageExtension(row.extension), row.image) << StringToUtf8(row.extension);
}

}  // namespace

namespace {

// Adds a filled compilation to the browser's fixture, so that drops have a folder to land in.
class SourceDropTest : public SourceTest {
 protected:
  // A data compilation holding the folder "box" (with "sub" and "inside.txt"), and the browser
  // showing the sources with "new.txt" selected.
  void Compile() {
    Make("box/sub/deep.txt");
    Make("box/inside.txt");
    Make("new.txt");
    Browse(1);
    // Only box is handed over, in the folder argument. The file new.txt stays out of the
    // compilation, so finding it there later proves the drop.
    TStringList folders;
    folders.Add(Utf8ToString(Source("box").string()));
    window_->AddFoldersAndFiles(nullptr, &folders, nullptr);
    Tick();
    ShowFolder(Utf8ToString(Source("").parent_path().string()));
    Select({u"new.txt"});
  }
  TObject* BrowserList() { return frmSource->fvFiles->FileList; }
  // A point of Node where the tree's hit test reports Part.
  TPoint Where(TTreeNode* Node, THitTest Part) {
    const TRect text = Node->DisplayRect(true);
    const int y = text.Top + text.Height() / 2;
    for (int x = 0; x < text.Right; ++x)
      if (window_->tvFolders->GetHitTestInfoAt(x, y).Contains(Part)) return {x, y};
    // An ASSERT cannot be used in a function that returns a value, so the failure is recorded and
    // the test goes on with the corner point.
    ADD_FAILURE() << "no such part";
    return {0, 0};
  }
};

TEST_F(SourceDropTest, OverTheTreeAnExpandButtonExpandsAndALabelSelectsAndTheDropAddsThere) {
  Compile();
  TTreeNode* box = NodeNamed(u"box");
  ASSERT_NE(box, nullptr);
  // Closed first, so that an expanded node afterwards is the work of the drag.
  box->Collapse(false);
  bool accept = false;
  TPoint at = Where(box, htOnButton);
  window_->tvFoldersDragOver(window_->tvFolders, BrowserList(), at.X, at.Y, dsDragMove, accept);
  EXPECT_TRUE(accept);
  EXPECT_TRUE(box->Expanded());
  // Passing over the button opens the folder without making it the target; only its label does
  // that.
  EXPECT_NE(window_->tvFolders->Selected(), box);
  at = Where(box, htOnLabel);
  window_->tvFoldersDragOver(window_->tvFolders, BrowserList(), at.X, at.Y, dsDragMove, accept);
  EXPECT_TRUE(accept);
  EXPECT_EQ(window_->tvFolders->Selected(), box);
  EXPECT_EQ(Sorted(ListCaptions()), (std::vector<String>{u"inside.txt", u"sub"}));
  window_->tvFoldersDragDrop(window_->tvFolders, BrowserList(), at.X, at.Y);
  Tick();
  EXPECT_EQ(Sorted(WriterNames(u"box")), (std::vector<String>{u"inside.txt", u"new.txt", u"sub"}));
  // The root still holds nothing but box, so the file went inside it and not beside it.
  EXPECT_EQ(WriterNames(), std::vector<String>{u"box"});
  // Nothing selected in the browser: nothing is accepted.
  frmSource->fvFiles->FileList->ClearSelection();
  // The flag is still true from the accepted drag, so the handler has to clear it.
  window_->tvFoldersDragOver(window_->tvFolders, BrowserList(), at.X, at.Y, dsDragMove, accept);
  EXPECT_FALSE(accept);
}

TEST_F(SourceDropTest, ADropOnAFolderEntryAddsInsideIt) {
  Compile();
  // Selecting the root makes the list show box as an entry; drops on the list act on these
  // entries.
  window_->tvFolders->SetSelected(window_->tvFolders->Items()->GetFirstNode());
  Tick();
  TListItem* box = EntryNamed(u"box");
  ASSERT_NE(box, nullptr);
  const TRect row = box->DisplayRect(drBounds);
  // A point a little inside the left edge and halfway down the row, so it falls on the entry
  // itself.
  const int x = row.Left + 8, y = row.Top + row.Height() / 2;
  bool accept = false;
  window_->lvFoldersDragOver(window_->lvFolders, BrowserList(), x, y, dsDragMove, accept);
  EXPECT_TRUE(accept);
  EXPECT_TRUE(box->Selected());
  window_->lvFoldersDragDrop(window_->lvFolders, BrowserList(), x, y);
  Tick();
  EXPECT_EQ(Sorted(WriterNames(u"box")), (std::vector<String>{u"inside.txt", u"new.txt", u"sub"}));
  EXPECT_EQ(WriterNames(), std::vector<String>{u"box"});
}

TEST_F(SourceDropTest, ADropOnTheEmptyCompilationsHintAddsToTheCurrentFolder) {
  // Compile is not used, because the hint shows only while the compilation is empty.
  Make("new.txt");
  Browse(1);
  ShowFolder(Utf8ToString(Source("").parent_path().string()));
  Select({u"new.txt"});
  ASSERT_TRUE(window_->pnlAddHint->Visible());
  TLabel* hint = window_->lblAddHint;
  bool accept = false;
  // Called through the label's event and not through the window's method, so the test also fails
  // when the handler is not attached.
  hint->OnDragOver(hint, BrowserList(), 4, 4, dsDragMove, accept);
  EXPECT_TRUE(accept);
  hint->OnDragDrop(hint, BrowserList(), 4, 4);
  Tick();
  EXPECT_EQ(WriterNames(), std::vector<String>{u"new.txt"});
}

TEST_F(SourceDropTest, TheImageFromDiscTasksRefuseBrowserItems) {
  Make("new.txt");
  for (TaskNumber task : {23, 24, 34}) {
    if (window_) window_->Hide();
    Open(task);
    frmSource->Show();
    Tick();
    ShowFolder(Utf8ToString(Source("").parent_path().string()));
    Select({u"new.txt"});
    // Starts as true, so an untouched flag would fail; the handler must refuse actively even with
    // a file selected.
    bool accept = true;
    window_->lvFoldersDragOver(window_->lvFolders, BrowserList(), 4, 4, dsDragMove, accept);
    EXPECT_FALSE(accept) << task;
    frmSource->Close();
  }
}

}  // namespace
