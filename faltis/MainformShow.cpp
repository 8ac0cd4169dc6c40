/*
 * Handles the showing of the main window. The first show fills the font boxes, then opens the
 * project named by a single argument or, without one or if it fails to load, a new project from
 * the product dialog's text. Either way the logo is deleted and the window and canvas are enabled.
 * A show ends with an update check, except the one that opened a project from the argument.
 */
#include "faltis/General.h"
#include "faltis/Layers.h"
#include "faltis/Logo.h"
#include "faltis/Mainform.h"
#include "faltis/Selproductdialog.h"
#include "faltis/Updatezorb.h"
#include "faltis/Zorbmessagedlg.h"
#include "interfaces/ZorbLucern3.h"
#include "kyt/Kytcombobox.h"
#include "platform/vcl/Screen.h"
#include "platform/vcl/rtl/StringList.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "shared/Zorbshell.h"

namespace {

// The first face found wins; if neither is installed, the selection stays as it is.
void SelectFont(TKytComboBox* Box) {
  for (const char16_t* face : {u"Arial", u"Fixedsys"}) {
    const int index = Box->GetItems()->IndexOf(face);
    if (index >= 0) return Box->SetItemIndex(index);
  }
}

}  // namespace

void TMainFrm::FormShow(TObject*) {
  if (FirstShowPending) {
    // Cleared before any dialog can open, so a further show does not repeat the setup.
    FirstShowPending = false;
    TStringList fonts;
    fonts.Assign(Screen->Fonts());
    fonts.Sort();
    FontName->SetItems(&fonts);
    SelectFont(FontName);
    // A size of 0 ends the table.
    for (int i = 0; Layers::FontSizes[i] != 0; ++i) FontSize->GetItems()->Add(IntToStr(Layers::FontSizes[i]));
    FontSize->SetItemIndex(Layers::FontSizeIndex(Layers::NearestFontSize(20)));
    // Only one argument names a project; the path is used as the program received it.
    if (Arguments.size() == 1 && ZorbUTILS::FileExists(Arguments[0]) == 1) {
      if (OpenProject(Arguments[0])) {
        delete Logo;
        Logo = nullptr;
        SetEnabled(true);
        View->SetEnabled(true);
        return;  // no update check on this show
      }
      ShowMessageDlg(GenMsgErrorLoadingFile, mtError, {mbOK}, MainContainer);
    }
    NewProjectFromTemplate(SelProductDlg->GetProjectText());
    delete Logo;
    Logo = nullptr;
    SetEnabled(true);
    View->SetEnabled(true);
  }
  StartUpdateCheck(ProgramKey, ProgramKey, 75, false);
}
