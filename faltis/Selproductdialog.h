#pragma once
// The product chooser ("New Cover"): the product a new design is made for. Without being shown
// it gives the empty project of its current choice, the single CD case at start.

#include "platform/vcl/Forms.h"

class TSelProductDlg : public TForm {
 public:
  explicit TSelProductDlg(TComponent* AOwner);

  // The text of the new project.
  String GetProjectText() const;

  int ChosenProduct = 0;
  bool TemplatePageShown = false;
};

extern TSelProductDlg* SelProductDlg;
