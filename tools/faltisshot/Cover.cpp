// faltisshot's pictures of the product chooser, the main menu, the About box and the preset name
// dialog, the presets panel and the Text preset box, in the test language of the run.

#include <memory>

#include "faltis/Aboutform.h"
#include "faltis/General.h"
#include "faltis/Mainform.h"
#include "faltis/Presetnamefrm.h"
#include "faltis/Selproductdialog.h"
#include "kyt/KytListForm.h"
#include "kyt/Kytbutton.h"
#include "kyt/Kytcolumns.h"
#include "kyt/Kytcombobox.h"
#include "kyt/Kytedit.h"
#include "kyt/Kytlistview.h"
#include "kyt/Kytpagecontrol.h"
#include "kyt/Kytpanel.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/FormsTesting.h"
#include "platform/vcl/MenuHandles.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/ModalFormsTesting.h"
#include "platform/vcl/VclTesting.h"
#include "tools/faltisshot/Shots.h"

namespace {

// Shot runs while the main window and its forms are up, in the test language.
bool WithProgram(const std::function<bool()>& Shot) {
  // OpenMainWindow(true) points ProgramFolder at the scratch folder, so the old value is kept here
  // and put back at the end. Without that, a later subcommand of the same run would take the
  // scratch folder for the program's own.
  const String programFolder = ProgramFolder;
  // OpenMainWindow fails before it creates a form or changes ProgramFolder, so there is nothing to
  // close or restore on this path.
  if (!OpenMainWindow(true)) return false;
  const bool saved = Shot();
  CloseMainWindow();
  ProgramFolder = programFolder;
  return saved;
}

// Runs a modal form; Shot takes its pictures once it is shown, then it is cancelled.
bool ShowModalAndSave(TForm* Form, const std::function<bool()>& Shot) {
  // Stays false if the handler never runs, so a form that was not shown counts as a failure.
  bool saved = false;
  // The handler has to be in place before ShowModal, which returns only after the form has a modal
  // result; the handler sets it once Shot is done.
  SetModalFormHandler(Form->Name(), [&](TCustomForm* Shown) {
    Application->ProcessMessages();
    saved = Shot();
    Shown->SetModalResult(2);
  });
  Form->ShowModal();
  // The handler refers to this call's locals, so it must not stay registered after the return.
  SetModalFormHandler(Form->Name(), nullptr);
  return saved;
}

void ClickRow(TKytListView* List, int Index) {
  const TRect r = List->GetItemRect(Index);
  // Clicks the middle of the row: a row from 10 to 110 across is clicked at x = 60.
  InjectClick(List, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  Application->ProcessMessages();
}

}  // namespace

bool Chooser() {
  return WithProgram([] {
    TSelProductDlg* dlg = SelProductDlg;
    return ShowModalAndSave(dlg, [dlg] {
      bool saved = Save(dlg, "chooser-cd");
      dlg->CoverTabs->SetActivePage(dlg->DVDSheet);
      ClickRow(dlg->DVDList, 1);
      // The &= form still takes the later pictures after one has failed, while the result stays
      // false.
      saved &= Save(dlg, "chooser-dvd");
      dlg->CoverTabs->SetActivePage(dlg->CDSheet);
      dlg->CoverTabsChange(dlg->CoverTabs);
      // With the button disabled the templates picture is left out, and the result covers the
      // first two pictures only.
      if (dlg->NextPrevBtn->Enabled()) {
        InjectClick(dlg->NextPrevBtn, 10, 10);
        Application->ProcessMessages();
        saved &= Save(dlg, "chooser-templates");
      }
      return saved;
    });
  });
}

namespace {

// A picture made outside any control, saved through a form that shows it.
bool SaveBitmap(TBitmap* Picture, const std::string& Name) {
  TForm holder(nullptr);
  // Without a border the form is no larger than its client area, which has exactly the picture's
  // size.
  holder.SetBorderStyle(bsNone);
  holder.SetClientWidth(Picture->Width());
  holder.SetClientHeight(Picture->Height());
  // The holder owns the image and deletes it when it goes out of scope, so there is no delete
  // here.
  TImage* image = new TImage(&holder);
  image->SetParent(&holder);
  image->SetBounds(0, 0, Picture->Width(), Picture->Height());
  image->Picture()->SetGraphic(Picture);
  holder.Show();
  Application->ProcessMessages();
  return Save(&holder, Name);
}

}  // namespace

bool Menus() {
  return WithProgram([] {
    MainFrm->AddRecentPath(u"/home/user/Covers/Summer mix.cov");
    MainFrm->AddRecentPath(u"/home/user/Covers/Concert DVD.cov");
    bool saved = true;
    const std::pair<TMenuItem*, const char*> menus[] = {
        {MainFrm->File1, "menus-file"},    {MainFrm->Edit1, "menus-edit"},
        {MainFrm->DrawMenu, "menus-draw"}, {MainFrm->ViewMenu, "menus-view"},
        {MainFrm->Help1, "menus-help"},    {MainFrm->Reopen1, "menus-reopen"}};
    for (const auto& [item, name] : menus) {
      // TrackPopupMenu runs its own loop until the menu closes, so the handler is set first and
      // ends that loop with Escape. The init capture copies the structured binding, which a C++17
      // lambda cannot capture directly.
      SetMenuOpenedHandler([&saved, name = name](HMENU Menu) {
        std::unique_ptr<TBitmap> picture(GrabMenu(Menu));
        // A null grab counts as a failure and is never passed to SaveBitmap; Escape is pressed
        // either way.
        saved &= picture && SaveBitmap(picture.get(), name);
        PressMenuKey(VK_ESCAPE);
      });
      TrackPopupMenu(item->Handle(), 0, 40, 40, 0, MainFrm->Handle(), nullptr);
      SetMenuOpenedHandler(nullptr);
    }
    return saved;
  });
}

bool Presets() {
  return WithProgram([] {
    // OpenMainWindow links the entries of the program's folder into the scratch folder. If Presets
    // is such a link, remove drops the link and leaves its target alone, so files written under
    // this path stay in the run's own folder.
    std::filesystem::remove(scratch / "Presets");
    std::filesystem::create_directories(scratch / "Presets");
    for (const char16_t* name : {u"Plain disc", u"Dark disc"}) {
      // Set again for each name, because the lambda holds its name by value. The click on OK is
      // what ends the dialog here, not a modal result set by the handler.
      SetModalFormHandler(u"PresetNameDlg", [name](TCustomForm* Form) {
        auto* dlg = static_cast<TPresetNameDlg*>(Form);
        dlg->fPresetName->SetText(name);
        InjectClick(dlg->OKBtn, 10, 10);
      });
      MainFrm->SaveAsPresetItemBtnClick(nullptr);
    }
    SetModalFormHandler(u"PresetNameDlg", nullptr);
    Application->ProcessMessages();
    bool saved = Save(MainFrm, "presets-panel");
    MainFrm->PenPan->SetVisible(false);
    MainFrm->FontPan->SetVisible(true);
    MainFrm->TxtPresets->DropDown();
    MainFrm->TxtPresets->SetItemIndex(3);
    for (int i = 0; i < 5; ++i) Application->ProcessMessages();
    saved &= Save(MainFrm, "text-presets");
    // Without a list form this picture is skipped and does not count as a failure.
    if (TKytListForm* list = MainFrm->TxtPresets->ListForm())
      saved &= Save(list, "text-presets-list");
    return saved;
  });
}

bool AboutAndPresetName() {
  return WithProgram([] {
    bool saved = ShowModalAndSave(frmAbout, [] { return Save(frmAbout, "dialog-about"); });
    // The second dialog is shown even if the first picture failed. CloseMainWindow frees both
    // forms afterwards.
    saved &=
        ShowModalAndSave(PresetNameDlg, [] { return Save(PresetNameDlg, "dialog-preset-name"); });
    return saved;
  });
}
