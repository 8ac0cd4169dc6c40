#pragma once
// ZorbLucern3, the image view controls. `TLucernQuick` is the source browser's picture preview: a
// painted control showing one picture file on its background colour. With the parameter
// "ZoomShrinked" non-zero, pictures larger than the control shrink to fit it (aspect kept);
// otherwise, and for smaller pictures, a picture shows at its own size. Either way it is centred.

#include "platform/com/Com.h"
#include "platform/vcl/Controls.h"

class TBitmap;

class TLucernQuick : public TCustomControl {
 public:
  explicit TLucernQuick(TComponent* AOwner);
  ~TLucernQuick() override;

  // "ZoomShrinked" (any number; non-zero shrinks larger pictures to fit); other names are ignored.
  void SetAdditionalParam(const String& Name, const VARIANT& Value);
  // Loads the picture through the image file reader and shows it; a file it cannot read shows
  // the background alone.
  void SendImageFile(const String& Path);
  void Clear();

  bool ShrinkToFit() const { return FShrinkToFit; }

 protected:
  void Paint() override;

 private:
  TBitmap* FPicture = nullptr;  // owned; null while nothing is shown
  bool FShrinkToFit = false;
};
