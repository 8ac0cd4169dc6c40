#include "faltis/Selproductdialog.h"

#include "faltis/General.h"
#include "faltis/Zorbglossa.h"

TSelProductDlg* SelProductDlg = nullptr;

TSelProductDlg::TSelProductDlg(TComponent* AOwner) : TForm(AOwner) {
  SetName(u"SelProductDlg");
  SetCaption(u"New Cover");
  SetBorderStyle(bsSingle);
  SetBorderIcons({biSystemMenu});
  SetPosition(poMainFormCenter);
  SetClientWidth(448);
  SetClientHeight(305);
  Loaded();
  TranslateForm(this);
}

String TSelProductDlg::GetProjectText() const { return EmptyProjectText(ChosenProduct); }
