#pragma once
// The Kyt push and tool button: a caption and an optional image-list image. Skinned, its four
// state pictures are framed from the pictures of its element "TKytButton"; themed, they are drawn
// with the visual style "BUTTON"; plain, it paints face, border, image and caption from its own
// colours. Painting only copies what was generated on each skin, colour, list, size or move
// change.

#include <array>
#include <memory>

#include "kyt/KytSkinned.h"
#include "kyt/Kyttypes.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/rtl/StringList.h"

enum TKytButtonStyle { bsButton, bsChecks, bsChecksHotlight, bsHotlight };

class TKytButton : public TKytSkinned<TCustomControl> {
 public:
  explicit TKytButton(TComponent* AOwner);
  ~TKytButton() override;

  TKytBorderStyle Style() const { return FStyle; }
  void SetStyle(TKytBorderStyle Value);
  TKytButtonStyle ButtonStyle() const { return FButtonStyle; }
  void SetBtnStyle(TKytButtonStyle Value);
  int SizeSeparator() const { return FSizeSeparator; }
  void SetSizeSeparator(int Value);
  int Margin() const { return FMargin; }
  void SetMargin(int Value);
  TKytPositionImage PositionImage() const { return FPositionImage; }
  void SetPositionImage(TKytPositionImage Value);
  // Always acts, also for the same text.
  void SetCaption(const String& Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);

  TColor ActiveBorderColor() const { return FActiveBorderColor; }
  void SetActiveBorderColor(TColor Value);
  TColor DownBorderColor() const { return FDownBorderColor; }
  void SetDownBorderColor(TColor Value);
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor Value);
  TColor FaceColor() const { return FFaceColor; }
  void SetFaceColor(TColor Value);
  TColor ActiveFaceColor() const { return FActiveFaceColor; }
  void SetActiveFaceColor(TColor Value);
  TColor DownFaceColor() const { return FDownFaceColor; }
  void SetDownFaceColor(TColor Value);
  TColor EndFaceColor() const { return FEndFaceColor; }
  void SetEndFaceColor(TColor Value);
  TColor EndActiveFaceColor() const { return FEndActiveFaceColor; }
  void SetEndActiveFaceColor(TColor Value);
  TColor EndDownFaceColor() const { return FEndDownFaceColor; }
  void SetEndDownFaceColor(TColor Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  bool Gradient() const { return FGradient; }
  void SetGradient(bool Value);
  // Down exists in the check styles only: elsewhere it reads false and cannot be set.
  bool GetDown() const;
  bool Down() const { return GetDown(); }
  void SetDown(bool Value);
  bool GetEnabled() const override;
  void SetEnabled(bool Value) override;

  TImageList* ImageList() const { return FImageList; }
  void SetImageList(TImageList* Value);
  TImageList* HotImageList() const { return FHotImageList; }
  void SetHotImageList(TImageList* Value);
  TImageList* DisImageList() const { return FDisImageList; }
  void SetDisImageList(TImageList* Value);
  TImageList* MaskImageList() const { return FMaskImageList; }
  void SetMaskImageList(TImageList* Value);
  TImageList* MaskImageListHot() const { return FMaskImageListHot; }
  void SetMaskHotImageList(TImageList* Value);

  // While set the state pictures keep what they hold.
  void SetNoSkinGeneration(bool Value);
  // With an element: the window takes the skin frame's shape.
  void SetSkinRegion(bool Value);

  void Notification(TComponent* AComponent, TOperation Operation) override;

  // What the button shows and where, as the last layout and input left it.
  TKytSkinElement* SkinElement() const { return Element(); }
  bool Themed() const { return BindingThemed(); }
  bool Hot() const { return FHot; }
  bool Pressed() const { return FPressed; }
  bool KeyPressed() const { return FKeyPressed; }
  bool HasFocus() const { return FHasFocus; }
  int TextLeft() const { return FTextLeft; }
  int TextTop() const { return FTextTop; }
  int ImageLeft() const { return FImageLeft; }
  int ImageTop() const { return FImageTop; }
  // The caption split in two lines, or null.
  TStringList* CaptionLines() const { return FCaptionLines.get(); }
  // Skinned and themed: four whole faces in the quadrants; plain: the composed images.
  TBitmap* StatePictures() const { return FStatePictures.get(); }
  const TRect* StateRects() const { return FStateRects ? FStateRects->data() : nullptr; }
  TBitmap* BackgroundCopy() const { return FBackgroundCopy.get(); }

 protected:
  void SkinChanged() override;
  // No repaint here: the container's refresh repaints.
  void ThemaChanged(bool Flag) override;
  void Dispatch(TMessage& Message) override;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  // Drawn over the finished face in the off-screen picture, before it is copied to the control.
  virtual void PaintOver(TCanvas*) {}
  // Paints at once, not deferred, with a window.
  void PaintNow();

  // The input state a subclass's own press and release rules drive.
  bool FDown = false;
  bool FHot = false;
  bool FKeyPressed = false;
  bool FHasFocus = false;
  bool FPressed = false;

 private:
  void ImageListChange(TObject* Sender);
  void LinkList(TImageList*& Field, TImageList* Value);
  bool WithImage() const { return FImageList && FImageIndex >= 0; }
  bool HotLightStyle() const {
    return FButtonStyle == bsChecksHotlight || FButtonStyle == bsHotlight;
  }
  bool CheckStyle() const { return FButtonStyle == bsChecks || FButtonStyle == bsChecksHotlight; }
  // The element's data word, 0 where the element has none.
  int Offset(int Index) const;
  void ApplyElementFont();
  void SetFace(TColor& Field, TColor Value);
  void SizeChanged();
  // The caption split again, layout, repaint.
  void CaptionChanged();

  // Layout and generated pictures (KytButtonPictures.cpp).
  void CheckCaptionLength();
  void ReSize();
  void CreateMaskPictures();
  void GenerateMaskPictures();
  void GenerateSkinPictures();
  void GenerateThemePictures();
  void GeneratePlainPictures();
  void GenerateRegion();
  void DrawThemeText(TCanvas* Canvas, const TRect& Rect, int State);
  void DrawCaption(TCanvas* Canvas, int DX, int DY);

  // Painting (KytButtonPaint.cpp).
  void DrawGradient(TCanvas* Canvas, TColor From, TColor To);
  void TextDraw(TCanvas* Canvas, int X, int Y, const String& Text);
  void FillBack(TCanvas* Canvas);
  void DrawBorder(TCanvas* Canvas);
  void PaintPlain(TCanvas* Canvas);
  void DrawStateImage(TCanvas* Canvas, int State, int X, int Y);

  TKytBorderStyle FStyle = sRect3D;
  TKytButtonStyle FButtonStyle = bsButton;
  int FSizeSeparator = 0;
  int FMargin = -1;
  TKytPositionImage FPositionImage = sLeft;
  int FImageIndex = -1;
  TColor FActiveBorderColor = clBtnShadow;
  TColor FDownBorderColor = cl3DDkShadow;
  TColor FBorderColor = clBtnShadow;
  TColor FFaceColor = clBtnFace;
  TColor FActiveFaceColor = clBtnFace;
  TColor FDownFaceColor = clBtnFace;
  TColor FEndFaceColor = clBtnFace;
  TColor FEndActiveFaceColor = clBtnFace;
  TColor FEndDownFaceColor = clBtnFace;
  bool FTransparent = false;
  bool FGradient = false;
  TImageList* FImageList = nullptr;
  TImageList* FHotImageList = nullptr;
  TImageList* FDisImageList = nullptr;
  TImageList* FMaskImageList = nullptr;
  TImageList* FMaskImageListHot = nullptr;

  bool FNoSkinGeneration = false;
  bool FSkinRegion = false;
  bool FRegenerateOnMove = true;
  std::unique_ptr<TStringList> FCaptionLines;
  int FTextLeft = 0, FTextTop = 0, FImageLeft = 0, FImageTop = 0;
  std::unique_ptr<TBitmap> FBackgroundCopy;
  std::unique_ptr<TBitmap> FStatePictures;
  std::unique_ptr<std::array<TRect, 4>> FStateRects;
  std::unique_ptr<TChangeLink> FImageChangeLink;
};
