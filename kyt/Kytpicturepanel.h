#pragma once
// A container whose whole client area is one picture stretched to its size. It answers its
// children's background requests with that picture and reports the mouse wheel in notches.

#include <functional>

#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Controls.h"

class TKytPicturePanel : public TCustomControl {
 public:
  explicit TKytPicturePanel(TComponent* AOwner);
  ~TKytPicturePanel() override;

  TPicture* Picture() const { return FPicture; }
  void SetPicture(TPicture* Value);

  TNotifyEvent OnPaint;
  // Index: notches, +1 per notch away from the user.
  std::function<void(TObject* Sender, int Index)> OnMouseWheel;

 protected:
  void Paint() override;
  void WndProc(TMessage& Message) override;

 private:
  void PaintBackground(TCanvas* Canvas);

  TPicture* FPicture;
};
