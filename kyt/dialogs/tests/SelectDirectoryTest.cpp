// The Kyt folder chooser over a temporary home: the folder it returns, the relay of folder
// changes, OK only for folders with a path, new folders named in the shown folder, and the options
// and texts of the component.

#include <filesystem>
#include <functional>
#include <vector>

#include "kyt/dialogs/Kytselectdirectory.h"
#include "platform/shell/tests/ShellFixture.h"
#include "platform/vcl/FormsTesting.h"
#include "platform/vcl/ModalFormsTesting.h"
#include "platform/vcl/VclTesting.h"

namespace {

namespace fs = std::filesystem;

// New Folder and New Folder1 are made up front so that a new folder has to skip taken names, and
// the Cyrillic folder checks that a path outside ASCII survives the round trip.
class SelectDirectory : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    MakeFolder("home/Work/New Folder");
    MakeFolder("home/Work/New Folder1");
    MakeFolder("home/Work/Отчёты");
    Make("home/Work/notes.txt");
    owner = std::make_unique<TComponent>(nullptr);
    dialog = new TKytSelectDirectory(owner.get());
  }
  void TearDown() override {
    // The handler goes first, as it can still hold captures of the finished test; resetting owner
    // then deletes the dialog it owns.
    SetModalFormHandler(u"UKytSelectDirectory", nullptr);
    owner.reset();
    ShellFixture::TearDown();
  }
  // Execute, with Answer acting on the open window.
  bool Run(const std::function<void(TUKytSelectDirectory*)>& Answer) {
    SetModalFormHandler(u"UKytSelectDirectory", [Answer](TCustomForm* Form) {
      Answer(static_cast<TUKytSelectDirectory*>(Form));
    });
    return dialog->Execute();
  }
  static String SelectedText(TUKytSelectDirectory* Form) {
    TKytTreeNode* node = Form->fwViewer->FolderTree()->GetSelected();
    return node ? node->Text() : u"(none)";
  }

  std::unique_ptr<TComponent> owner;
  TKytSelectDirectory* dialog;
};

// Directory is reset for each end, because an OK case has overwritten it. The window moves to
// chosen in all the cases, so the cancelled ones prove that the move is thrown away. seenAtClose
// holds Directory as OnClose saw it, which shows that the result is stored before the event, and
// the null Form shows that the window is let go before the next Execute.
TEST_F(SelectDirectory, OkReturnsTheShownFolderAndEveryOtherEndKeepsDirectory) {
  const String start = Wide("home/Work");
  const String chosen = Wide("home/Work/Отчёты");
  const struct {
    const char* name;
    std::function<void(TUKytSelectDirectory*)> end;
    bool result;
    String directory;
  } cases[] = {
      {"OK", [](TUKytSelectDirectory* F) { InjectClick(F->btnOk, 5, 5); }, true, chosen},
      {"Enter", [](TUKytSelectDirectory*) { InjectKey(VK_RETURN); }, true, chosen},
      {"Cancel", [](TUKytSelectDirectory* F) { InjectClick(F->btnCancel, 5, 5); }, false, start},
      {"Escape", [](TUKytSelectDirectory*) { InjectKey(VK_ESCAPE); }, false, start},
      {"closed", [](TUKytSelectDirectory* F) { F->Close(); }, false, start},
  };
  for (const auto& c : cases) {
    dialog->Directory = start;
    String seenAtClose;
    dialog->OnClose = [&](TObject*) { seenAtClose = dialog->Directory; };
    const bool result = Run([&](TUKytSelectDirectory* F) {
      EXPECT_EQ(F->fwViewer->Path(), start) << c.name;
      F->fwViewer->SetPath(chosen);
      // Enter and Escape are sent with the tree focused, so they have to work from there and not
      // just from a button.
      F->fwViewer->FolderTree()->SetFocus();
      c.end(F);
      EXPECT_NE(F->ModalResult(), mrNone) << c.name;
    });
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(dialog->Directory, c.directory) << c.name;
    EXPECT_EQ(seenAtClose, c.directory) << c.name;
    EXPECT_EQ(dialog->Form(), nullptr) << c.name;
  }
}

// The start folder is heard because Execute sets it after the window's first change has used up
// the relay. The window is closed when senders is checked, so only its address is compared.
TEST_F(SelectDirectory, OnSelectHearsFromTheSecondFolderChangeOnWithTheWindowAsSender) {
  std::vector<TObject*> senders;
  std::vector<String> paths;
  dialog->OnSelect = [&](TObject* Sender) {
    senders.push_back(Sender);
    paths.push_back(dialog->Form()->fwViewer->Path());
  };
  dialog->Directory = Wide("home/Work");
  TObject* window = nullptr;
  Run([&](TUKytSelectDirectory* F) {
    window = F;
    F->fwViewer->SetPath(Wide("home/Music"));
  });
  // The first change is the desktop the new window starts on.
  EXPECT_EQ(paths, (std::vector<String>{Wide("home/Work"), Wide("home/Music")}));
  EXPECT_EQ(senders, (std::vector<TObject*>{window, window}));
}

TEST_F(SelectDirectory, OkOnlyForFoldersWithAFileSystemPath) {
  LPITEMIDLIST computer = nullptr;
  ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &computer), S_OK);
  // The values are gathered in the window and checked after it. Because seen starts all false, an
  // Answer that never ran would still fail on seen.folder.
  struct Seen {
    bool desktop, computer, enterClosed, folder;
  } seen{};
  const bool result = Run([&](TUKytSelectDirectory* F) {
    F->fwViewer->SetPath(u"");
    seen.desktop = F->btnOk->Enabled();
    // The computer folder has an item ID list but no path, so it goes in through SetTreePath. The
    // list is the caller's to free, which happens after Run has ended.
    F->fwViewer->SetTreePath(computer);
    seen.computer = F->btnOk->Enabled();
    F->fwViewer->FolderTree()->SetFocus();
    InjectKey(VK_RETURN);
    seen.enterClosed = F->ModalResult() != mrNone;
    F->fwViewer->SetPath(Wide("home/Work"));
    seen.folder = F->btnOk->Enabled();
  });
  CoTaskMemFree(computer);
  EXPECT_FALSE(result);
  EXPECT_FALSE(seen.desktop);
  EXPECT_FALSE(seen.computer);
  EXPECT_FALSE(seen.enterClosed);
  EXPECT_TRUE(seen.folder);
}

TEST_F(SelectDirectory, NewFolderTakesTheFirstFreeNameAndStartsItsRenaming) {
  dialog->Directory = Wide("home/Work");
  String editing;
  // Starts as true, so that the last check fails if the handler never gets that far.
  bool desktopMade = true;
  Run([&](TUKytSelectDirectory* F) {
    InjectClick(F->BtnNewFolder, 5, 5);
    TKytTreeView* tree = F->fwViewer->FolderTree();
    // editing stays empty unless the tree is in rename mode, so one comparison checks both the
    // mode and the selected node.
    if (tree->IsEditing()) editing = SelectedText(F);
    F->fwViewer->SetPath(u"");
    // An empty path is the desktop, where the button must add nothing. Only direct entries of home
    // are counted, so New Folder2 in Work does not matter.
    const auto before = std::distance(fs::directory_iterator(Native("home")), {});
    InjectClick(F->BtnNewFolder, 5, 5);
    desktopMade = std::distance(fs::directory_iterator(Native("home")), {}) != before;
  });
  EXPECT_TRUE(fs::is_directory(Native("home/Work/New Folder2")));
  EXPECT_FALSE(fs::exists(Native("home/Work/New Folder3")));
  EXPECT_EQ(editing, u"New Folder2");
  EXPECT_FALSE(desktopMade);
}

TEST_F(SelectDirectory, NewFolderInAVanishedFolderMakesNothingAndShowsNothing) {
  MakeFolder("home/Gone");
  dialog->Directory = Wide("home/Gone");
  std::vector<String> shown;
  Run([&](TUKytSelectDirectory* F) {
    // The folder goes after the window has opened on it, so the failure falls in the click itself.
    fs::remove(Native("home/Gone"));
    InjectClick(F->BtnNewFolder, 5, 5);
    for (const auto& box : TakeShownDialogs()) shown.push_back(box.text);
  });
  EXPECT_FALSE(fs::exists(Native("home/Gone")));
  EXPECT_TRUE(shown.empty());
}

// sdoNewFolderBtnsVisible is tried with and without sdoReadOnly to show that it has no say in the
// outcome.
TEST_F(SelectDirectory, TheNewFolderButtonFollowsReadOnly) {
  const struct {
    TKytSelectDirOptions options;
    bool shown;
  } cases[] = {{{sdoShowCD, sdoShowRemovable, sdoShowRAM}, true},
               {{}, true},
               {{sdoNewFolderBtnsVisible}, true},
               {{sdoReadOnly}, false},
               {{sdoReadOnly, sdoNewFolderBtnsVisible}, false}};
  for (const auto& c : cases) {
    dialog->SetOptions(c.options);
    bool shown = !c.shown, afterFlip = c.shown;
    Run([&](TUKytSelectDirectory* F) {
      shown = F->BtnNewFolder->Visible();
      TKytSelectDirOptions flipped = c.options;
      if (c.shown)
        flipped << sdoReadOnly;
      else
        flipped >> sdoReadOnly;
      dialog->SetOptions(flipped);
      afterFlip = F->BtnNewFolder->Visible();
      // After the flip the bit is the opposite of its start: {sdoReadOnly} has c.shown false, the
      // flip removes the option, the button appears and fvsReadOnly is off.
      EXPECT_EQ(F->fwViewer->FViewStyle.Contains(fvsReadOnly), c.shown);
    });
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(afterFlip, !c.shown);
  }
}

TEST_F(SelectDirectory, TextsAndLooksReachTheWindow) {
  dialog->SetTitle(u"Pick");
  dialog->SetCaptions(u"Take", u"Leave", u"Make");
  dialog->SetBorderStyle(sFlatRect);
  dialog->SetColorFace(clRed);
  struct {
    String caption, ok, cancel, make, late;
    TKytBorderStyle viewerStyle;
    TColor okFace, viewerFace;
  } seen;
  Run([&](TUKytSelectDirectory* F) {
    seen = {F->Caption(),
            F->btnOk->Caption(),
            F->btnCancel->Caption(),
            F->BtnNewFolder->Caption(),
            u"",
            F->fwViewer->BorderStyle(),
            F->btnOk->FaceColor(),
            F->fwViewer->ColorFace()};
    // An empty OK text keeps the open window from taking any of the three, so Cancel still reads
    // Leave and not x.
    dialog->SetCaptions(u"", u"x", u"y");
    seen.late = F->btnCancel->Caption();
  });
  EXPECT_EQ(seen.caption, u"Pick");
  EXPECT_EQ(seen.ok, u"Take");
  EXPECT_EQ(seen.cancel, u"Leave");
  EXPECT_EQ(seen.make, u"Make");
  EXPECT_EQ(seen.late, u"Leave");
  EXPECT_EQ(seen.viewerStyle, sFlatRect);
  EXPECT_EQ(seen.okFace, clRed);
  EXPECT_EQ(seen.viewerFace, clRed);
}

}  // namespace
