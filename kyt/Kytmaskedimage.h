#pragma once
// A windowed picture control with a mask: like the VCL image control (auto-size, stretch,
// proportional, centre, transparency, incremental display), and when the mask has the
// picture's size it keeps a copy of the parent's background behind it and shows the picture
// blended over that copy, so soft edges sit cleanly on any skinned surface.

#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Controls.h"

class TKytSkinLinks;

class TKytMaskedImage : public TCustomControl {
 public:
  explicit TKytMaskedImage(TComponent* AOwner);
  ~TKytMaskedImage() override;

  bool AutoSiz() const { return FAutoSiz; }
  void SetLocalAutoSize(bool Value);
  bool Center() const { return FCenter; }
  void SetCenter(bool Value);
  bool Stretch() const { return FStretch; }
  void SetStretch(bool Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  bool Proportional() const { return FProportional; }
  void SetProportional(bool Value);
  bool IncrementalDisplay() const { return FIncrementalDisplay; }
  void SetIncrementalDisplay(bool Value) { FIncrementalDisplay = Value; }
  TPicture* Picture() const { return FPicture; }
  void SetPicture(TPicture* Value) { FPicture->Assign(Value); }
  TPicture* MaskPicture() const { return FMaskPicture; }
  void SetMaskPicture(TPicture* Value) { FMaskPicture->Assign(Value); }
  TKytSkinLinks* SkinLinks() const { return FSkinLinks; }
  void SetSkinLinks(TKytSkinLinks* Value);

  // Where the picture is drawn in the client area (the image control's rule).
  TRect DestRect();
  // Calls Paint at once.
  void Repaint() override;
  HPALETTE GetPalette();
  // The parent's background behind the control, and the picture composed over it (null when
  // there is none).
  TBitmap* BackPicture() const { return FBackPicture; }
  TBitmap* ComposedPicture() const { return FComposed; }

  TProgressEvent OnProgress;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  bool CanAutoSize(int& NewWidth, int& NewHeight) override;
  void Paint() override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void WndProc(TMessage& Message) override;
  void Progress(TObject* Sender, int Stage, BYTE PercentDone, bool RedrawNow, const TRect& R,
                const String& Msg);

 private:
  void PictureChanged(TObject* Sender);
  bool DoPaletteChange();
  void GetBackPicture();
  void GenerateMaskPicture();
  void Refetch();
  void PaintOn(TCanvas* Canvas);
  void LoadFromSkin();
  bool SizesMatch() const;

  bool FAutoSiz = true;
  bool FCenter = false;
  bool FStretch = false;
  bool FTransparent = false;
  bool FProportional = false;
  bool FIncrementalDisplay = false;
  bool FDrawing = false;
  TPicture* FPicture;
  TPicture* FMaskPicture;
  TKytSkinLinks* FSkinLinks = nullptr;
  TBitmap* FBackPicture = nullptr;
  TBitmap* FComposed = nullptr;
};
