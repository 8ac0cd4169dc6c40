// The task window's side of the source browser: preparing it for the panel kind, the commands
// that open it, and the progress it shows while the adding routines run.

#include "brennor/AudioPreview.h"
#include "brennor/Createcda.h"
#include "brennor/Main.h"
#include "brennor/ProcessWindows.h"
#include "kyt-media/Spkytfileviewer.h"
#include "platform/skinpack/SkinBoxCtrls.h"
#include "platform/skinpack/SkinStdCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "shared/Zorbheader.h"

namespace {

// The viewer's style with Add switched on and Remove switched off.
void ChangeStyle(TspKytFileViewer* Viewer, std::initializer_list<TspKytFileViewerStyle> Add,
                 std::initializer_list<TspKytFileViewerStyle> Remove) {
  // Edits a copy and sets it once, so the viewer never has a half-changed style. Removal comes
  // last: a style named in both lists ends up off.
  TspKytFileViewerStyles styles = Viewer->ViewStyle();
  for (TspKytFileViewerStyle style : Add) styles << style;
  for (TspKytFileViewerStyle style : Remove) styles >> style;
  Viewer->SetViewStyle(styles);
}

}  // namespace

void TfrmMainB::ShowBrowserAudioBar() {
  frmSource->fvFiles->SendToBack();
  frmSource->pnlAPlayer->SetVisible(true);
}

// Prepares the one shared browser for the current mode. Modes other than 2, 3 and 4 leave it as
// the last use left it.
void TfrmMainB::ConfigureSourceBrowser() {
  TfrmSource* browser = frmSource;
  TspKytFileViewer* viewer = browser->fvFiles;
  const auto reset = [&] {
    // Creates the windows of the form and the viewer if they do not exist yet, before the filters
    // are filled in.
    browser->HandleNeeded();
    viewer->HandleNeeded();
    browser->SetDefaultFilters();
    browser->cmbFilter->SetItemIndex(0);
  };
  const auto filesAboveFilter = [&] {
    // Ends the panel 9 pixels above the filter box: with the box at 300 and the panel at 40, the
    // height is 251.
    browser->pnlFiles->SetHeight(browser->cmbFilter->Top() - browser->pnlFiles->Top() - 9);
  };
  switch (mode) {
    case 2:
      reset();
      if (taskNumber == 32) {
        ChangeStyle(viewer, {spfvsListVisible, spfvsAllowMultiSelect}, {spfvsTreeVisible});
        browser->cmbFilter->SetEnabled(true);
        browser->SetCaption(msgSelectBD);
        browser->Views1->SetVisible(true);
        filesAboveFilter();
      } else {
        // The other tasks of this mode choose a folder, so only the tree is shown and the filter
        // has no use.
        ChangeStyle(viewer, {spfvsTreeVisible}, {spfvsListVisible});
        browser->cmbFilter->SetEnabled(false);
        browser->SetCaption(msgSelectDVD);
        browser->Views1->SetVisible(false);
        // Reaches down to the lower edge of the filter box and so covers its row.
        browser->pnlFiles->SetHeight(browser->cmbFilter->Top() + browser->cmbFilter->Height() -
                                     browser->pnlFiles->Top());
      }
      break;
    case 3:
      ChangeStyle(viewer, {spfvsListVisible, spfvsAllowMultiSelect}, {spfvsTreeVisible});
      reset();
      browser->cmbFilter->SetEnabled(true);
      browser->SetCaption(msgSelectFiles);
      browser->Views1->SetVisible(true);
      filesAboveFilter();
      break;
    case 4:
      // One image replaces the whole compilation, so only a single file can be selected.
      ChangeStyle(viewer, {spfvsListVisible}, {spfvsTreeVisible, spfvsAllowMultiSelect});
      browser->HandleNeeded();
      viewer->HandleNeeded();
      browser->SetImageFilters(taskNumber == 27);
      browser->cmbFilter->SetEnabled(true);
      browser->SetCaption(msgSelectISO);
      browser->Views1->SetVisible(true);
      filesAboveFilter();
      break;
    default:
      break;
  }
}

// Stops both players and closes the browser before it is set up again for the current mode.
void TfrmMainB::acAddExecute(TObject*) {
  preview->btnStopFileClick(nullptr);
  frameCreateCDA1->btnStopFileClick(nullptr);
  if (frmSource->Visible()) frmSource->Close();
  ConfigureSourceBrowser();
  // In mode 4 ConfigureSourceBrowser has just prepared the choice of one image. Adding files to
  // the image needs several files of all kinds, so this has to come after it and replace those
  // settings.
  if (mode == 4) {
    ChangeStyle(frmSource->fvFiles, {spfvsAllowMultiSelect}, {});
    frmSource->cmbFilter->SetEnabled(true);
    frmSource->SetCaption(msgSelectFiles);
    frmSource->SetFilters(u"1|*.*|1|*.iso", {u"All Files (*.*)", u"ISO Images (*.iso)"});
    frmSource->addIntoImage = true;
  }
  frmSource->Show();
}

void TfrmMainB::acAddISOExecute(TObject*) {
  preview->btnStopFileClick(nullptr);
  if (frmSource->Visible()) frmSource->Close();
  // acAddExecute may have left this on from the last time files were added to an image.
  frmSource->addIntoImage = false;
  ConfigureSourceBrowser();
  frmSource->Show();
}

// Sets the browser up for data files by itself, whatever the mode, and does not go through
// ConfigureSourceBrowser. The filter list keeps its entries; only the first is selected.
void TfrmMainB::frameCreateCDA1btnAddDataClick(TObject*) {
  ChangeStyle(frmSource->fvFiles, {spfvsListVisible, spfvsAllowMultiSelect}, {spfvsTreeVisible});
  frmSource->HandleNeeded();
  frmSource->fvFiles->HandleNeeded();
  frmSource->cmbFilter->SetItemIndex(0);
  frmSource->cmbFilter->SetEnabled(true);
  frmSource->SetCaption(msgSelectFiles);
  frmSource->Show();
}

// Called after each added item with the count so far. Does nothing when the browser is closed, so
// adding also works without it.
void TfrmMainB::ShowAddProgress(int Position, int Total, const String& Path) {
  if (!frmSource || !frmSource->Visible()) return;
  frmSource->lblWait->SetCaption(msgAdded + u" " + IntToStr(Position) + u" " + msgof + u" " +
                                 IntToStr(Total));
  UnselectAddedSource(frmSource->fvFiles->FileList->Selected(), Path);
}

// Takes the mark off the row that was just added, so the rows still selected are those yet to
// come. The search starts at Item, or at the first row when it is null, and stops at the first
// match.
void TfrmMainB::UnselectAddedSource(TListItem* Item, const String& Path) {
  TspKytFileViewer* viewer = frmSource->fvFiles;
  TListItems* items = viewer->FileList->Items();
  for (int i = Item ? Item->Index() : 0; i < items->Count(); ++i) {
    TListItem* entry = items->Item(i);
    if (!entry->Selected()) continue;
    const String name =
        FolderItemDisplayName(viewer->CurrentFolder(), viewer->GetShellItem(i)->RelativePIDL, true);
    if (name == Path) {
      entry->SetSelected(false);
      return;
    }
  }
}
