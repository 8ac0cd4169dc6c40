#pragma once
// A windowed caption. Being a window of its own it keeps a copy of what lies behind it (the
// parent's background when transparent, else its colour) and draws its caption over a copy of
// that at every paint. Its font can come from a skin element; with the system theme it draws the
// caption with the theme's "HEADER" text.

#include <memory>

#include "kyt/KytSkinned.h"
#include "platform/vcl/ExtCtrls.h"

class TKytLabel : public TKytSkinned<TCustomControl> {
 public:
  explicit TKytLabel(TComponent* AOwner);
  ~TKytLabel() override;

  void SetCaption(const String& Value);
  void SetFont(TFont* Value);
  void SetColor(TColor Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  void SetAutoSize(bool Value) override;
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  TTextLayout Layout() const { return FLayout; }
  void SetLayout(TTextLayout Value);
  bool ShowAccelChar() const { return FShowAccelChar; }
  void SetShowAccelChar(bool Value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  // The DrawText flags of the caption: 0 until one of the four setters above runs.
  UINT TextFormat() const { return FFormat; }

  // The copy of what lies behind the label, made at the next paint when null.
  TBitmap* BackPicture() const { return FBackPicture.get(); }

  // Sizes the label to its caption on one line, the ampersand counted as a character.
  void FitTo();

 protected:
  void SkinChanged() override;
  void ThemaChanged(bool Flag) override;
  void Paint() override;
  void WndProc(TMessage& Message) override;

 private:
  void RefreshFormat();
  // Fitted again when AutoSize, repainted.
  void CaptionChanged();
  void SetBackPicture();
  void DropBackPicture() { FBackPicture.reset(); }
  bool Themed() const;

  bool FTransparent = false;
  TAlignment FAlignment = taLeftJustify;
  TTextLayout FLayout = tlTop;
  bool FShowAccelChar = true;
  bool FWordWrap = false;
  UINT FFormat = 0;
  std::unique_ptr<TBitmap> FBackPicture;
};
