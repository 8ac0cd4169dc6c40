#pragma once
// The tool panel: one section of a collapsible tool palette. A header of HeaderSize pixels with a
// caption and an optional image, drawn plain (3D or flat frame, solid or gradient face), as the
// visual style's push button or from four state pictures built from its skin element, above a
// scroll box body that holds the panel's controls. A header click or Enter flips UpPosition and
// tells the parent, which opens, closes and stacks the sections.

#include <array>
#include <functional>
#include <memory>

#include "kyt/KytSkinned.h"
#include "kyt/Kytscrollbox.h"
#include "platform/vcl/ImgList.h"

// What a tool panel tells its parent (wParam the panel).
constexpr UINT MSG_TOOLPANELCREATED = 0x806E;  // its window was created; lParam 0
constexpr UINT MSG_TOOLPANELTOGGLED = 0x806F;  // UpPosition changed; lParam 1 by a click, 0 by the setter
constexpr UINT MSG_TOOLPANELMOVED = 0x8070;    // lParam 0
constexpr UINT MSG_TOOLPANELRESIZED = 0x8071;  // lParam an int32* the parent may set to the pixels to keep below the body

enum TPanelStyle { fsRect3D, fsFlatRect };
enum TPanelPositionImage { ppiLeft, ppiRight, ppiTop, ppiBottom };

using TKytToolPanelResizeEvent = std::function<void(TObject* Sender, int Progress, int ProgressMax)>;

class TKytToolPanel : public TKytSkinned<TCustomControl> {
 public:
  explicit TKytToolPanel(TComponent* AOwner);
  ~TKytToolPanel() override;

  TPanelStyle Style() const { return FStyle; }
  void SetStyle(TPanelStyle Value);
  int SizeSeparator() const { return FSizeSeparator; }
  void SetSizeSeparator(int Value);
  TPanelPositionImage PositionImage() const { return FPositionImage; }
  void SetPositionImage(TPanelPositionImage Value);
  TImageList* ImageList() const { return FImageList; }
  void SetImageList(TImageList* Value);
  TImageList* HotImageList() const { return FHotImageList; }
  void SetHotImageList(TImageList* Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  TColor ActiveBorderColor() const { return FActiveBorderColor; }
  void SetActiveBorderColor(TColor Value) { StoreColor(FActiveBorderColor, Value); }
  TColor DownBorderColor() const { return FDownBorderColor; }
  void SetDownBorderColor(TColor Value) { StoreColor(FDownBorderColor, Value); }
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor Value) { StoreColor(FBorderColor, Value); }
  TColor FaceColor() const { return FFaceColor; }
  void SetFaceColor(TColor Value) { StoreColor(FFaceColor, Value); }
  TColor ActiveFaceColor() const { return FActiveFaceColor; }
  void SetActiveFaceColor(TColor Value) { StoreColor(FActiveFaceColor, Value); }
  TColor DownFaceColor() const { return FDownFaceColor; }
  void SetDownFaceColor(TColor Value) { StoreColor(FDownFaceColor, Value); }
  TColor EndFaceColor() const { return FEndFaceColor; }
  void SetEndFaceColor(TColor Value) { StoreColor(FEndFaceColor, Value); }
  TColor EndActiveFaceColor() const { return FEndActiveFaceColor; }
  void SetEndActiveFaceColor(TColor Value) { StoreColor(FEndActiveFaceColor, Value); }
  TColor EndDownFaceColor() const { return FEndDownFaceColor; }
  void SetEndDownFaceColor(TColor Value) { StoreColor(FEndDownFaceColor, Value); }
  bool Gradient() const { return FGradient; }
  void SetGradient(bool Value);
  void SetEnabled(bool Value) override;
  int HeaderSize() const { return FHeaderSize; }
  void SetHeaderSize(int Value);
  int ScrollBtnsSize() const { return FScrollBtnsSize; }
  void SetScrollBtnsSize(int Value);
  bool UpPosition() const { return FUpPosition; }
  // Tells the parent (lParam 0); no OnClick.
  void SetUp(bool Value);
  bool DitherBackground() const { return FDitherBackground; }
  void SetDitherBackground(bool Value);
  TKytScrollBoxStyle ScrollBoxStyle() const { return FScrollBox->Style(); }
  void SetScrollBoxStyle(TKytScrollBoxStyle Value) { FScrollBox->SetStyle(Value); }
  TKytScrollsSet ScrollsSet() const { return FScrollBox->ScrollsSet(); }
  void SetScrollsSet(TKytScrollsSet Value) { FScrollBox->SetScrollsSet(Value); }
  // Also the body's.
  void SetSkinPostfix(const String& Value);
  void SetSkinContainer(TKytSkinContainer* Value);

  TKytScrollBox* ScrollBox() const { return FScrollBox; }
  // The base colour (the element's colour 9, else FaceColor), lightened when DitherBackground;
  // it becomes the panel's Color.
  TColor GetBackColor();
  // Moves the panel's own controls into the body, keeping their places on the screen.
  void UpDateComponents();
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  // Where the caption and the image stand in the header, as the last layout left them.
  int CaptionLeft() const { return FCaptionX; }
  int CaptionTop() const { return FCaptionY; }
  int ImageLeft() const { return FImageX; }
  int ImageTop() const { return FImageY; }
  // With an element: the four state pictures (normal, hot, pressed, disabled) side by side.
  TBitmap* HeaderPictures() const { return FHeaderPictures.get(); }

  // Progress: Width; ProgressMax: the body's height.
  TKytToolPanelResizeEvent OnResize;

 protected:
  // Every picture BuildButtonSkinPictures reads: 32, or 64 with masks.
  bool FitsSkinElement(const TKytSkinElement& Element) const override;
  void SkinChanged() override;
  void CreateWnd() override;
  void Paint() override;
  void Dispatch(TMessage& Message) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  void StoreColor(TColor& Field, TColor Value);
  void LinkList(TImageList*& Field, TImageList* Value);
  bool WithImage() const { return FImageList && FImageIndex >= 0; }
  bool Active() const { return FHot || FKeyPressed; }
  // The WM_SIZE work: places the body and tells the parent and OnResize.
  void Layout();
  void ReSize();
  void CreateSkinPictures();
  void GenerateSkinPictures();
  // The element's data word, 0 where it has none.
  int Offset(int Index) const;
  void DrawGradient(TCanvas* Canvas, TColor From, TColor To);
  void PaintFace(TCanvas* Canvas);
  void NotifyParent(UINT Msg, LPARAM LParam);

  bool FUpPosition = true;
  bool FHot = false;
  bool FKeyPressed = false;
  bool FFocused = false;
  bool FPressed = false;
  bool FGradient = false;
  bool FDitherBackground = true;
  int FSizeSeparator = 0;
  int FHeaderSize = 30;
  int FScrollBtnsSize = 16;
  int FCaptionY = 0, FCaptionX = 0, FImageY = 0, FImageX = 0;
  int FImageIndex = -1;
  TPanelPositionImage FPositionImage = ppiLeft;
  TPanelStyle FStyle = fsRect3D;
  TImageList* FImageList = nullptr;
  TImageList* FHotImageList = nullptr;
  TKytScrollBox* FScrollBox = nullptr;
  std::unique_ptr<TBitmap> FHeaderPictures;
  std::unique_ptr<std::array<TRect, 4>> FStateRects;
  TColor FActiveBorderColor = clBtnShadow;
  TColor FDownBorderColor = cl3DDkShadow;
  TColor FBorderColor = clBtnShadow;
  TColor FFaceColor = clBtnFace;
  TColor FActiveFaceColor = clBtnFace;
  TColor FDownFaceColor = clBtnFace;
  TColor FEndFaceColor = clBtnFace;
  TColor FEndActiveFaceColor = clBtnFace;
  TColor FEndDownFaceColor = clBtnFace;
};
