#pragma once
// A background picture that several controls of a form show behind their content. Each control
// hands it a bitmap of its area, filled with its own colour; the picture is placed once,
// stretched or tiled on it, blended through its mask over that colour first when a mask of its
// size is given. A change is announced to the owner form's controls with MSG_SHAREIMAGE.

#include "kyt/Kyttypes.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ExtCtrls.h"

class TKytSkinLinks;

enum TKytViewMode { pvmTitle, pvmStretch, pvmMosaic };

class TKytShareImage : public TComponent {
 public:
  explicit TKytShareImage(TComponent* AOwner);
  ~TKytShareImage() override;

  int XOffset() const { return FXOffset; }
  void SetXOffset(int Value);
  int YOffset() const { return FYOffset; }
  void SetYOffset(int Value);
  TKytViewMode ViewMode() const { return FViewMode; }
  void SetViewMode(TKytViewMode Value);
  TPicture* Picture() const { return FPicture; }
  void SetPicture(TPicture* Value);
  TPicture* MaskPicture() const { return FMaskPicture; }
  void SetMaskPicture(TPicture* Value);
  TKytPositionCaption Alignmen() const { return FAlignment; }
  void SetAlignment(TKytPositionCaption Value);
  TTextLayout Layout() const { return FLayout; }
  void SetLayout(TTextLayout Value);
  TKytSkinLinks* SkinLinks() const { return FSkinLinks; }
  void SetSkinLinks(TKytSkinLinks* Value);

  // Paints the picture into Bitmap, which keeps its size; its pixel (0, 0) is the colour the
  // mask blends over.
  void Draw(TBitmap* Bitmap);
  void GenerateMaskPicture();
  // Tells the owner form's controls (not their children) that the picture changed.
  void UpdateImage();

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void DrawTiles(TCanvas* Canvas, TGraphic* Graphic, int BitmapWidth, int BitmapHeight);

  int FXOffset = 0;
  int FYOffset = 0;
  TKytViewMode FViewMode = pvmTitle;
  TPicture* FPicture;
  TPicture* FMaskPicture;
  TKytPositionCaption FAlignment = pLeft;
  TTextLayout FLayout = tlTop;
  TKytSkinLinks* FSkinLinks = nullptr;
  TBitmap* FComposed = nullptr;
  TColor FBackColor = clBlack;
};

// The picture as a bitmap: its own bitmap, or another kind of graphic drawn into Scratch.
TBitmap* KytPictureBitmap(TPicture* Picture, TBitmap& Scratch);
