/*
 * Stretches one owned picture over the control, both when it paints itself and when a background
 * request brings another canvas to fill. Erase messages are reported as done without drawing.
 */
#include "kyt/Kytpicturepanel.h"

#include "kyt/Kytskincontainer.h"

TKytPicturePanel::TKytPicturePanel(TComponent* AOwner)
    : TCustomControl(AOwner), FPicture(new TPicture) {
  SetControlStyle(
      {csAcceptsControls, csCaptureMouse, csSetCaption, csDoubleClicks, csReplicatable});
  SetColor(clBtnFace);
}

TKytPicturePanel::~TKytPicturePanel() { delete FPicture; }

void TKytPicturePanel::SetPicture(TPicture* Value) {
  FPicture->Assign(Value);
  Invalidate();
}

void TKytPicturePanel::Paint() {
  // With no picture area or no control area, OnPaint is not called either.
  if (!Parent() || FPicture->Width() * FPicture->Height() <= 0 || Width() * Height() <= 0) return;
  Canvas()->StretchDraw(Rect(0, 0, Width(), Height()), FPicture->Graphic());
  if (OnPaint) OnPaint(this);
}

// What Paint shows, through a bitmap of the picture's size so the copy is opaque.
void TKytPicturePanel::PaintBackground(TCanvas* Canvas) {
  if (!Parent()) return;
  TBitmap bitmap;
  bitmap.SetSize(FPicture->Width(), FPicture->Height());
  bitmap.Canvas()->Draw(0, 0, FPicture->Graphic());
  Canvas->StretchDraw(Rect(0, 0, Width(), Height()), &bitmap);
}

void TKytPicturePanel::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETBKGRND:
      // WParam holds a canvas pointer here, not a device context handle.
      PaintBackground(reinterpret_cast<TCanvas*>(Message.WParam));
      return;
    case WM_ERASEBKGND:
      Message.Result = 1;
      return;
    case WM_MOUSEWHEEL:
      TCustomControl::WndProc(Message);
      // The cast to short keeps the sign: 240 gives 2, -120 gives -1, and a partial turn of 60
      // gives 0.
      if (OnMouseWheel) OnMouseWheel(this, static_cast<short>(HIWORD(Message.WParam)) / 120);
      return;
    default:
      TCustomControl::WndProc(Message);
  }
}
