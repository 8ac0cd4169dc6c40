#include "faltis/Program.h"

#include "faltis/Aboutform.h"
#include "faltis/Brusheditfrm.h"
#include "faltis/Exportimagedlg.h"
#include "faltis/General.h"
#include "faltis/LayersDrawing.h"
#include "faltis/Mainform.h"
#include "faltis/Presetnamefrm.h"
#include "faltis/Printcovdlg.h"
#include "faltis/Regservice.h"
#include "faltis/Selproductdialog.h"
#include "faltis/Seltexdlg.h"
#include "faltis/Textfeatures.h"
#include "faltis/Updatezorb.h"
#include "kyt/KytCoverProgram.h"
#include "platform/com/Apartment.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "platform/win/Sync.h"
#include "platform/win/WinStrings.h"

void CreateFaltisForms() {
  Application->CreateForm(MainFrm);
  Application->CreateForm(SelProductDlg);
  Application->CreateForm(frmAbout);
  Application->CreateForm(PresetNameDlg);
}

void CreateFaltisDialogs() {
  Application->CreateForm(ExportImgDlg);
  Application->CreateForm(SelectTextureDlg);
  Application->CreateForm(AdvTextDlg);
  Application->CreateForm(BrushEditDlg);
  Application->CreateForm(PrintCoverDlg);
  ExportImgDlg->SetSkinContainer(MainFrm->MainContainer);
  SelectTextureDlg->SetSkinContainer(MainFrm->MainContainer);
  AdvTextDlg->SetSkinContainer(MainFrm->MainContainer);
  BrushEditDlg->SetSkinContainer(MainFrm->MainContainer);
  // File, Print and File, Export to image reach the dialogs through the window's hooks.
  TMainFrm::PrintCover = [](TMainFrm* Form) {
    PrintCoverDlg->Execute(Form->ProductId, Form->Views.data(), int(Form->Views.size()));
  };
  TMainFrm::ExportImages = [](TMainFrm* Form, const String& Prefix) {
    ExportImgDlg->Execute(Form->Views, Prefix, Form->ProductId);
  };
}

int RunZorbFaltis(const std::vector<String>& Arguments) {
  int code = 0;
  try {
    CoInitialize(nullptr);
    // A second instance runs too: the name is only made.
    CreateMutexW(nullptr, FALSE, u"ZorbMEDIA");
    Application->Initialize();
    ReadProgramSettings();
    SetKytCoverProgram(true);
    Layers::CreatePainters();
    Application->SetTitle(u"ZorbFaltis");
    RegisterServiceInterface();
    CreateFaltisForms();
    MainFrm->Arguments = Arguments;
    CreateFaltisDialogs();
    Application->Run();
    // The texture thread stops while the window system is still there.
    delete SelectTextureDlg;
    SelectTextureDlg = nullptr;
  } catch (const Exception& e) {
    ReportFatalError(e.Message());
  } catch (const std::exception& e) {
    ReportFatalError(Utf8ToString(e.what()));  // a COM failure, such as the canvas not installed
  } catch (...) {
    ShowMessage(u"");
    code = 1;
  }
  // A check still asking gives up, and none shows its dialog any more.
  FinishUpdateChecks();
  Layers::DestroyPainters();
  ShutdownGeneral();
  return code;
}
