#include "kyt/KytDialogFrame.h"

#include "platform/vcl/Forms.h"

void CopyDialogFrame(TKytAppPerfect* Model, TForm* Form, TKytAppPerfect*& Frame, const String& Postfix,
                     TKytSkinContainer* Container) {
  if (!Model) {
    delete Frame;
    Frame = nullptr;
    return;
  }
  if (!Frame) Frame = new TKytAppPerfect(Form);
  Frame->SetStyle(Model->Style());
  Frame->SetCloseBtn(true);
  Frame->SetColorBorder(Model->ColorBorder());
  Frame->SetColorCaptionFinish(Model->ColorCaptionFinish());
  Frame->SetColorCaptionStart(Model->ColorCaptionStart());
  Frame->SetFont(Model->Font());
  Frame->SetInactiveFont(Model->FontInactive());
  Frame->SetShowIcon(Model->ShowIcon());
  Frame->SetSkinPostfix(Postfix);
  Frame->SetSkinContainer(Container);
}
