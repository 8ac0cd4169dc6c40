// The Kyt file dialog over a temporary home: the results Execute gives for each way out, filters
// and the type box, start file and folder, texts of the two styles, the places bar's colours and
// places, typed names, OK's rules, the completion list and deleting.

#include <filesystem>
#include <functional>
#include <vector>

#include "kyt/dialogs/Kytfiledialog.h"
#include "platform/shell/tests/ShellFixture.h"
#include "platform/vcl/FormsTesting.h"
#include "platform/vcl/ModalFormsTesting.h"
#include "platform/vcl/VclTesting.h"
#include "platform/vcl/WindowFunctions.h"

namespace {

namespace fs = std::filesystem;

// Red goes in the low byte, as in a Windows COLORREF: Rgb(50, 80, 15) is 0x0F5032.
TColor Rgb(int R, int G, int B) { return static_cast<TColor>(R | G << 8 | B << 16); }

// Each test gets a Docs folder and a dialog that starts there. The file names differ in case and
// include an umlaut, so that sorting and prefix matching can be told apart from a plain byte
// comparison.
class FileDialog : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    MakeFolder("home/Docs/Sub");
    for (const char* name : {"alpha.txt", "Alpha2.txt", "beta.txt", "ärger.txt", "image.png"})
      Make(std::string("home/Docs/") + name);
    owner = std::make_unique<TComponent>(nullptr);
    dialog = new TKytFileDialog(owner.get());
    dialog->SetInitialDir(Wide("home/Docs"));
  }
  void TearDown() override {
    // The registered handler holds a copy of Answer, whose captures can refer to locals of the
    // finished test, so it is dropped here. Resetting owner then deletes the dialog, and the raw
    // pointer is dead from there on.
    SetModalFormHandler(u"frmFileDialog", nullptr);
    owner.reset();
    ShellFixture::TearDown();
  }
  // Answer is registered first because it acts on the live window from inside Execute. Checks on
  // the window belong in Answer; the component's results are read after Run returns.
  bool Run(const std::function<void(TfrmFileDialog*)>& Answer) {
    SetModalFormHandler(u"frmFileDialog", [Answer](TCustomForm* Form) {
      Answer(static_cast<TfrmFileDialog*>(Form));
    });
    return dialog->Execute();
  }
  // The captions of the viewer's list, in list order.
  static std::vector<String> Rows(TfrmFileDialog* F) {
    std::vector<String> rows;
    TKytListItems* items = F->fwViewer->ListView()->Items();
    for (int i = 0; i < items->Count(); ++i) rows.push_back(items->GetItem(i)->Caption());
    return rows;
  }
  // Matches the caption exactly, case included. A caption that is not listed gives the row count,
  // one past the last row, so callers must name a row that is present.
  static int RowOf(TfrmFileDialog* F, const String& Caption) {
    const std::vector<String> rows = Rows(F);
    return static_cast<int>(std::find(rows.begin(), rows.end(), Caption) - rows.begin());
  }
  // A click on a row of the list, with Ctrl adding it to the selection.
  static void ClickRow(TfrmFileDialog* F, const String& Caption, TShiftState Shift = {}) {
    TKytListView* list = F->fwViewer->ListView();
    const TRect rect = list->GetItemRect(RowOf(F, Caption));
    InjectMouse(list, TestMouse::Down, rect.Left + 4, rect.Top + 3, Shift);
    InjectMouse(list, TestMouse::Up, rect.Left + 4, rect.Top + 3, Shift);
  }
  static void Type(TfrmFileDialog* F, const String& Text) {
    F->cmbName->InnerEdit()->SetFocus();
    // The text is what is typed; the key only has to be an ordinary one.
    for (char16_t c : Text) {
      // Character codes can't serve as key codes in general: a full stop is 46, which is
      // VK_DELETE. Small letters get their capital's code, so 'a' (97) becomes 65, and characters
      // such as the full stop or Ä go out under the A key.
      WORD key = u'A';
      if (c >= u'a' && c <= u'z') key = static_cast<WORD>(c - 32);
      if ((c >= u'A' && c <= u'Z') || c == u' ') key = c;
      InjectKey(key, {}, String(1, c));
    }
  }
  static std::vector<String> Popup(TfrmFileDialog* F) {
    std::vector<String> names;
    if (!F->FNamePopup->Popuped()) return names;
    TStrings* items = F->FNamePopup->GetItems();
    for (int i = 0; i < items->Count(); ++i) names.push_back(items->Strings(i));
    return names;
  }
  std::vector<String> Files() const {
    std::vector<String> files;
    for (int i = 0; i < dialog->Files()->Count(); ++i) files.push_back(dialog->Files()->Strings(i));
    return files;
  }

  std::unique_ptr<TComponent> owner;
  TKytFileDialog* dialog;
};

// Every way out first selects beta.txt and switches the type box, so a result that leaked from a
// cancelled window would show. FilterIndex counts from 1 and the box from 0: item 1 is filter 2,
// yet the component still says 1 afterwards.
TEST_F(FileDialog, CancelLeavesEveryResultAndOkTakesTheSelectionInListOrder) {
  dialog->SetOptions({fdoAllowMultiSelect});
  dialog->SetFilter(u"Text|*.txt|All|*.*");
  for (const auto& end : std::vector<std::function<void(TfrmFileDialog*)>>{
           [](TfrmFileDialog* F) { InjectClick(F->btnCancel, 5, 5); },
           [](TfrmFileDialog*) { InjectKey(VK_ESCAPE); }, [](TfrmFileDialog* F) { F->Close(); }}) {
    EXPECT_FALSE(Run([&](TfrmFileDialog* F) {
      ClickRow(F, u"beta.txt");
      F->cmbType->SetItemIndex(1);
      end(F);
    }));
    EXPECT_EQ(dialog->FileName(), u"");
    EXPECT_TRUE(Files().empty());
    EXPECT_EQ(dialog->CurrentDir(), u"");
    EXPECT_EQ(dialog->FilterIndex(), 1);
  }
  EXPECT_TRUE(Run([&](TfrmFileDialog* F) {
    ClickRow(F, u"beta.txt");
    ClickRow(F, u"alpha.txt", {ssCtrl});
    ClickRow(F, u"Alpha2.txt", {ssCtrl});
    EXPECT_EQ(F->cmbName->Text(), u"\"alpha.txt\" \"Alpha2.txt\" \"beta.txt\" ");
    InjectClick(F->btnOk, 5, 5);
  }));
  const std::vector<String> rowOrder = {Wide("home/Docs/alpha.txt"), Wide("home/Docs/Alpha2.txt"),
                                        Wide("home/Docs/beta.txt")};
  EXPECT_EQ(Files(), rowOrder);
  EXPECT_EQ(dialog->FileName(), rowOrder[0]);
  EXPECT_EQ(dialog->CurrentDir(), Wide("home/Docs"));
}

TEST_F(FileDialog, AFilterIndexOutOfRangeKeepsTheFirstFilter) {
  dialog->SetFilter(u"Text|*.txt|Pictures|*.png");
  // With two filters the valid range is 1 to 2, so 0, -2 and 3 fall outside it, and 1 is the
  // ordinary case that must look the same. The missing image.png shows that the viewer got the
  // *.txt filter too, not just the type box.
  for (int index : {0, -2, 3, 1}) {
    dialog->SetFilterIndex(index);
    std::vector<String> rows;
    int typeIndex = -1;
    ASSERT_TRUE(Run([&](TfrmFileDialog* F) {
      typeIndex = F->cmbType->ItemIndex();
      rows = Rows(F);
      F->fwViewer->SetFileName(Wide("home/Docs/beta.txt"));
      InjectClick(F->btnOk, 5, 5);
    }));
    EXPECT_EQ(typeIndex, 0) << index;
    EXPECT_EQ(std::count(rows.begin(), rows.end(), u"image.png"), 0) << index;
    EXPECT_EQ(dialog->FilterIndex(), 1) << index;
  }
  // Item 0 of the type box is filter 1 of the viewer. The switch made in the window comes back to
  // the component with OK, so 2 turns into 1.
  dialog->SetFilterIndex(2);
  ASSERT_TRUE(Run([&](TfrmFileDialog* F) {
    EXPECT_EQ(F->fwViewer->FilterIndex(), 2);
    F->cmbType->SetItemIndex(0);
    EXPECT_EQ(F->fwViewer->FilterIndex(), 1);
    F->fwViewer->SetFileName(Wide("home/Docs/beta.txt"));
    InjectClick(F->btnOk, 5, 5);
  }));
  EXPECT_EQ(dialog->FilterIndex(), 1);
}

// The start file's folder wins over the initial folder Docs from SetUp. Moving to Docs then lists
// a picture and a text file together, so no filter is at work.
TEST_F(FileDialog, AnEmptyFilterListsEveryFileAndAStartFileOpensItsFolder) {
  MakeFolder("home/Other");
  Make("home/Other/start.dat");
  dialog->SetFileName(Wide("home/Other/start.dat"));
  Run([&](TfrmFileDialog* F) {
    EXPECT_EQ(F->cmbType->GetItems()->Count(), 0);
    EXPECT_EQ(F->fwViewer->Path(), Wide("home/Other"));
    EXPECT_EQ(F->fwViewer->FileName(), Wide("home/Other/start.dat"));
    EXPECT_EQ(F->cmbName->Text(), u"start.dat");
    F->fwViewer->SetPath(Wide("home/Docs"));
    const std::vector<String> rows = Rows(F);
    EXPECT_NE(std::find(rows.begin(), rows.end(), u"image.png"), rows.end());
    EXPECT_NE(std::find(rows.begin(), rows.end(), u"beta.txt"), rows.end());
  });
}

// The texts are read at four moments of one open window. An empty OK text changes neither the
// button nor OkCaption, and the button still reads Save after the switch to the open style.
TEST_F(FileDialog, TheStylesTextsAndCaptionsOnAnOpenWindow) {
  EXPECT_EQ(dialog->Title(), u"Open");
  dialog->SetStyle(fdsSaveDialog);
  EXPECT_EQ(dialog->Title(), u"Save as");
  struct Texts {
    String caption, ok, lookIn;
  };
  Texts atShow, afterEmpty, afterOpen, afterSave;
  auto read = [](TfrmFileDialog* F) {
    return Texts{F->Caption(), F->btnOk->Caption(), F->KytLabel3->Caption()};
  };
  Run([&](TfrmFileDialog* F) {
    atShow = read(F);
    // Left plus Width is the right edge, so the check doesn't depend on how wide the font makes
    // the text.
    EXPECT_EQ(F->KytLabel3->Left() + F->KytLabel3->Width(), 85);
    dialog->SetCaptions(u"", u"a", u"b", u"c", u"d", u"e");
    afterEmpty = read(F);
    dialog->SetStyle(fdsOpenDialog);
    afterOpen = read(F);
    dialog->SetStyle(fdsSaveDialog);
    afterSave = read(F);
  });
  EXPECT_EQ(atShow.caption, u"Save as");
  EXPECT_EQ(atShow.ok, u"Save");
  EXPECT_EQ(atShow.lookIn, u"Save in:");
  EXPECT_EQ(afterEmpty.ok, u"Save");
  EXPECT_EQ(dialog->OkCaption(), u"Save");
  EXPECT_EQ(afterOpen.ok, u"Save");
  EXPECT_EQ(afterSave.caption, u"Save as");
}

// The expected shades fit a fixed drop per channel that stops at 0. From (50, 80, 15), 15 off
// gives (35, 65, 0), and 50 off gives (0, 30, 0), as 15 - 50 would be negative.
TEST_F(FileDialog, ThePlacesBarTakesShadesOfTheFormColour) {
  const TColor back = Rgb(50, 80, 15);
  const struct {
    TKytBorderStyle style;
    TColor panel, face, actFace, downFace;
  } cases[] = {
      {sFlatRect, back, back, Rgb(35, 65, 0), Rgb(35, 65, 0)},
      {sRect3D, Rgb(0, 30, 0), Rgb(0, 30, 0), Rgb(0, 30, 0), Rgb(0, 30, 0)},
  };
  dialog->SetColorFormBack(back);
  for (const auto& c : cases) {
    dialog->SetBorderStyle(c.style);
    Run([&](TfrmFileDialog* F) {
      EXPECT_EQ(F->Panel1->Color(), c.panel);
      for (TKytButton* button : F->PlaceButtons()) {
        EXPECT_EQ(button->Style(), c.style);
        EXPECT_EQ(button->FaceColor(), c.face);
        EXPECT_EQ(button->ActiveFaceColor(), c.actFace);
        EXPECT_EQ(button->DownFaceColor(), c.downFace);
        EXPECT_EQ(button->BorderColor(), back);
        EXPECT_EQ(button->ActiveBorderColor(), Rgb(0, 30, 0));
        EXPECT_EQ(button->DownBorderColor(), Rgb(0, 0, 0));
      }
    });
  }
}

// A style picked in the window is not written back, so the stored vsReport returns once the window
// has closed.
TEST_F(FileDialog, ListViewStyleReadsTheOpenWindowsThenTheStoredStyle) {
  dialog->SetListViewStyle(vsReport);
  Run([&](TfrmFileDialog* F) {
    F->fwViewer->SetListViewStyle(vsIcon);
    EXPECT_EQ(dialog->ListViewStyle(), vsIcon);
  });
  EXPECT_EQ(dialog->ListViewStyle(), vsReport);
}

// Both components belong to host, not to the dialog. The dialog outlives them until TearDown, so a
// pointer it kept would dangle.
TEST_F(FileDialog, ARemovedContainerOrFrameModelIsLetGo) {
  TForm host(nullptr);
  auto* container = new TKytSkinContainer(&host);
  auto* frame = new TKytAppPerfect(&host);
  dialog->SetSkinContainer(container);
  dialog->SetAppPerfect(frame);
  delete container;
  delete frame;
  EXPECT_EQ(dialog->SkinContainer(), nullptr);
  EXPECT_EQ(dialog->AppPerfect(), nullptr);
}

// The default extension goes only to names without one, and to each quoted name by itself: b
// becomes b.txt while a.md stays. Sub/../c folds to c in Docs. SetUp makes none of these files, so
// OK accepts names that don't exist yet.
TEST_F(FileDialog, TypedNamesResolveInTheShownFolder) {
  dialog->SetDefaultExt(u".txt");
  const struct {
    const char16_t* typed;
    std::vector<std::string> files;
  } cases[] = {{u"report", {"home/Docs/report.txt"}},
               {u"report.doc", {"home/Docs/report.doc"}},
               {u"\"b\" \"a.md\"", {"home/Docs/b.txt", "home/Docs/a.md"}},
               {u"Sub/../c", {"home/Docs/c.txt"}}};
  for (const auto& c : cases) {
    ASSERT_TRUE(Run([&](TfrmFileDialog* F) {
      Type(F, c.typed);
      InjectKey(VK_RETURN);
      if (F->FNamePopup->Popuped()) InjectKey(VK_RETURN);
    })) << StringToUtf8(c.typed);
    std::vector<String> expected;
    for (const std::string& file : c.files) expected.push_back(Wide(file));
    EXPECT_EQ(Files(), expected);
  }
}

// The first text is blank, backslash, blank, which counts as no name even with a file row clicked
// before. With the Sub row clicked, a blank leaves OK enabled, and OK then moves into Sub without
// closing the window.
TEST_F(FileDialog, BlankNamesDisableOkUnlessAFolderIsSelectedWhichOkOpens) {
  Run([&](TfrmFileDialog* F) {
    ClickRow(F, u"beta.txt");
    Type(F, u" \\ ");
    EXPECT_FALSE(F->btnOk->Enabled());
    ClickRow(F, u"Sub");
    Type(F, u" ");
    EXPECT_TRUE(F->btnOk->Enabled());
    InjectClick(F->btnOk, 5, 5);
    EXPECT_EQ(F->fwViewer->Path(), Wide("home/Docs/Sub"));
    EXPECT_EQ(F->ModalResult(), mrNone);
  });
}

TEST_F(FileDialog, TheCompletionListHoldsTheFilesThatBeginWithTheTypedText) {
  Run([&](TfrmFileDialog* F) {
    // The click lands near the right end of the box and lists the files of Docs without the folder
    // Sub. The order ignores case, since alpha.txt precedes Alpha2.txt, and ärger.txt comes after
    // the ASCII names.
    InjectClick(F->cmbName, F->cmbName->Width() - 6, 10);
    EXPECT_EQ(Popup(F), (std::vector<String>{u"alpha.txt", u"Alpha2.txt", u"beta.txt", u"image.png",
                                             u"ärger.txt"}));
    F->FNamePopup->Hide();
    Type(F, u"AL");
    EXPECT_EQ(Popup(F), (std::vector<String>{u"alpha.txt", u"Alpha2.txt"}));
    // Typed text adds up: AL followed by x is ALx, which matches nothing. That is why the box is
    // emptied before each new prefix below.
    Type(F, u"x");
    EXPECT_TRUE(Popup(F).empty());
    F->cmbName->SetText(u"");
    Type(F, u"Ä");
    EXPECT_EQ(Popup(F), (std::vector<String>{u"ärger.txt"}));
    F->cmbName->SetText(u"");
    Type(F, u"S");
    EXPECT_TRUE(Popup(F).empty()) << "folders never";
  });
}

TEST_F(FileDialog, ArrowsMoveInTheListWhileTheNameBoxKeepsTheFocusAndEnterTakesTheEntry) {
  Run([&](TfrmFileDialog* F) {
    Type(F, u"a");
    ASSERT_EQ(Popup(F).size(), 2u);
    // Items count from 0, so one Down reaches Alpha2.txt. Return then goes to the list and not to
    // OK, which is why ModalResult stays mrNone.
    InjectKey(VK_DOWN);
    EXPECT_EQ(F->FNamePopup->ActiveItem(), 1);
    EXPECT_TRUE(F->cmbName->InnerEdit()->Focused());
    InjectKey(VK_RETURN);
    EXPECT_EQ(F->cmbName->Text(), u"Alpha2.txt");
    EXPECT_FALSE(F->FNamePopup->Popuped());
    EXPECT_EQ(F->ModalResult(), mrNone);
  });
}

TEST_F(FileDialog, TheCompletionListHidesWhenTheWindowMovesOrSizesOrTheFocusOrAppLeaves) {
  const struct {
    const char* name;
    std::function<void(TfrmFileDialog*)> act;
  } cases[] = {
      {"move", [](TfrmFileDialog* F) { F->SetLeft(F->Left() + 7); }},
      {"size", [](TfrmFileDialog* F) { F->SetWidth(F->Width() + 7); }},
      {"leave the box", [](TfrmFileDialog* F) { F->cmbType->SetFocus(); }},
      {"deactivate",
       [](TfrmFileDialog* F) {
         // Hiding hangs on a timer here, so the test calls OnTimer itself after the deactivation
         // and does not wait out the 300 ms.
         EXPECT_TRUE(F->DeactiveTimer->Enabled());
         EXPECT_EQ(F->DeactiveTimer->Interval(), 300u);
         DeactivateApplication();
         F->DeactiveTimer->OnTimer(F);
       }},
  };
  for (const auto& c : cases) {
    Run([&](TfrmFileDialog* F) {
      Type(F, u"b");
      ASSERT_TRUE(F->FNamePopup->Popuped()) << c.name;
      c.act(F);
      EXPECT_FALSE(F->FNamePopup->Popuped()) << c.name;
    });
  }
}

TEST_F(FileDialog, DeleteAsksFirstAndNoDeletesNothing) {
  // No comes first because Yes removes beta.txt, which the other run needs. The answer is queued
  // before Run, since the question comes up inside the Delete key press.
  for (int answer : {mrNo, mrYes}) {
    DialogAnswer reply;
    reply.result = answer;
    QueueDialogAnswer(reply);
    Run([&](TfrmFileDialog* F) {
      ClickRow(F, u"beta.txt");
      InjectKey(VK_DELETE);
    });
    const auto shown = TakeShownDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, u"Are you sure?");
    EXPECT_EQ(fs::exists(Native("home/Docs/beta.txt")), answer == mrNo);
  }
}

// The desktop shows as an empty path. The last move uses SetPath, not a click, and must leave
// Documents as the one pressed button.
TEST_F(FileDialog, EachPlaceShowsItsFolderAndAFolderChangePressesItsPlace) {
  Run([&](TfrmFileDialog* F) {
    EXPECT_EQ(F->btnDocuments->Caption(), u"Documents");
    InjectClick(F->btnDocuments, 5, 5);
    EXPECT_EQ(F->fwViewer->Path(), Wide("home/Documents"));
    InjectClick(F->btnDesktop, 5, 5);
    EXPECT_EQ(F->fwViewer->Path(), u"");
    EXPECT_TRUE(F->btnDesktop->Down());
    EXPECT_FALSE(F->btnDocuments->Down());
    F->fwViewer->SetPath(Wide("home/Documents"));
    const std::vector<bool> down = {F->btnDesktop->Down(), F->btnDocuments->Down(),
                                    F->btnComputer->Down(), F->btnNetwork->Down()};
    EXPECT_EQ(down, (std::vector<bool>{false, true, false, false}));
  });
}

// Documents shows its folder's name when the folder exists; without it the button keeps its design
// text. Computer and Network keep theirs too, though nothing of theirs was removed.
TEST_F(FileDialog, WithoutADocumentsFolderTheLaterPlacesKeepTheirDesignCaptions) {
  fs::remove_all(Native("home/Documents"));
  Run([&](TfrmFileDialog* F) {
    EXPECT_EQ(F->btnDocuments->Caption(), u"My Documents");
    EXPECT_EQ(F->btnComputer->Caption(), u"My Computer");
    EXPECT_EQ(F->btnNetwork->Caption(), u"My Network Places");
  });
}

}  // namespace
