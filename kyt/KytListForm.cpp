/*
 * Paints the form as usual, then lends the window's DC to the form's own canvas while the owner's
 * OnPaint runs.
 */
#include "kyt/KytListForm.h"

TKytListForm::TKytListForm(TComponent* AOwner) : TForm(AOwner), FCanvas(new TControlCanvas(this)) {}

TKytListForm::~TKytListForm() { delete FCanvas; }

void TKytListForm::PaintWindow(HDC DC) {
  TForm::PaintWindow(DC);
  if (!OnPaint) return;
  FCanvas->Lock();
  FCanvas->FreeHandle();
  FCanvas->SetHandle(DC);
  OnPaint();
  FCanvas->SetHandle(nullptr);
  FCanvas->Unlock();
}
