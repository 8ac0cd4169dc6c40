#pragma once
// The splash: the program's picture with a caption printed on it, shown centred while the main
// window starts; the main window's first show frees it.

#include "platform/vcl/Forms.h"

class TBitmap;
class TKytMaskedImage;

class TfrmLogo : public TForm {
 public:
  explicit TfrmLogo(TComponent* AOwner);
  ~TfrmLogo() override;

  void ShowSplash();
  // Puts the picture on the layered window at a constant opacity.
  void SetAlpha(BYTE Alpha);

  TKytMaskedImage* ImgLogo;

 private:
  TBitmap* FLogoBitmap;
};
