#pragma once
// The base of every skinned control: a TCustomControl bound to a TspSkinData. It finds its
// section by SkinDataName (GetControlIndex) and draws from it when the section's object is of
// the class the control draws with; without skin data, without the section or with an object of
// another class it draws its plain look (DrawDefault) through TCanvas and DrawFrameControl.

#include "platform/skinpack/SpSkinData.h"
#include "platform/vcl/Controls.h"

class TBitmap;

class TspSkinCustomControl : public TCustomControl, public TspSkinDataClient {
 public:
  explicit TspSkinCustomControl(TComponent* AOwner);
  ~TspSkinCustomControl() override;

  TspSkinData* SkinData() const { return FSkinData; }
  virtual void SetSkinData(TspSkinData* Value);
  const String& SkinDataName() const { return FSkinDataName; }
  void SetSkinDataName(const String& Value);
  // Kept for callers: the plain look is always drawn without a skin.
  bool DrawDefault() const { return FDrawDefault; }
  void SetDrawDefault(bool Value) { FDrawDefault = Value; }
  // Stored only: skinned controls are drawn opaque.
  bool AlphaBlend() const { return FAlphaBlend; }
  void SetAlphaBlend(bool Value) { FAlphaBlend = Value; }
  int AlphaBlendValue() const { return FAlphaBlendValue; }
  void SetAlphaBlendValue(int Value) { FAlphaBlendValue = Value; }
  // The skin's cursor is not used: pictures are no cursors here.
  bool UseSkinCursor() const { return FUseSkinCursor; }
  void SetUseSkinCursor(bool Value) { FUseSkinCursor = Value; }
  // The font without a skin, and with one unless UseSkinFont.
  TFont* DefaultFont() const { return FDefaultFont; }
  void SetDefaultFont(TFont* Value);
  bool UseSkinFont() const { return FUseSkinFont; }
  void SetUseSkinFont(bool Value);
  // The size the control takes while a skin is on (0: unchanged).
  int DefaultWidth() const { return FDefaultWidth; }
  void SetDefaultWidth(int Value);
  int DefaultHeight() const { return FDefaultHeight; }
  void SetDefaultHeight(int Value);
  int HintImageIndex() const { return FHintImageIndex; }
  void SetHintImageIndex(int Value) { FHintImageIndex = Value; }

  void BeforeChangeSkinData() override {}
  void ChangeSkinData() override;
  // Paints what this control shows behind its children over Rect (this control's client
  // coordinates): its colour, or its skin's background.
  virtual void PaintBackground(TCanvas* Canvas, const TRect& Rect);

 protected:
  // The control's section object when it is a T, else null (no skin, no entry, another class).
  template <class T>
  T* SkinDataAs() const {
    if (!FSkinData || FSkinData->Empty()) return nullptr;
    const int index = FSkinData->GetControlIndex(FSkinDataName);
    return index < 0 ? nullptr : dynamic_cast<T*>(FSkinData->CtrlList()[index]);
  }
  TBitmap* Picture(const TspDataSkinControl* Data) const;
  TBitmap* MaskPicture(const TspDataSkinControl* Data) const;
  // Selects the skin's font into Canvas (or DefaultFont when UseSkinFont is off or the skin names
  // none), in Color.
  void SelectFont(TCanvas* Canvas, const TspSkinFont* Font, TColor Color) const;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void WndProc(TMessage& Message) override;
  bool MouseInControl() const { return FMouseIn; }
  // What the parent shows behind this control, so parts left unpainted look see-through.
  void PaintParentBackground(TCanvas* Canvas);

 private:
  TspSkinData* FSkinData = nullptr;
  String FSkinDataName;
  bool FDrawDefault = true;
  bool FAlphaBlend = false;
  int FAlphaBlendValue = 255;
  bool FUseSkinCursor = false;
  TFont* FDefaultFont;
  bool FUseSkinFont = true;
  int FDefaultWidth = 0, FDefaultHeight = 0;
  int FHintImageIndex = 0;
  bool FMouseIn = false;
};
