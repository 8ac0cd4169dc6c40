#pragma once
// Check boxes and radio buttons ("checkradio" sections "checkbox" and "radiobox"), labels
// ("stdlabel"), panels ("panel"), bevels ("bevel") and splitters ("hsplitter", "vsplitter").

#include "platform/skinpack/SkinCtrls.h"
#include "platform/vcl/ExtCtrls.h"

class TspSkinCheckRadioBox : public TspSkinCustomControl {
 public:
  explicit TspSkinCheckRadioBox(TComponent* AOwner);

  bool Checked() const { return FChecked; }
  // Checking a radio button clears the others of its GroupIndex on the same parent. OnClick
  // fires for changes by the user only.
  void SetChecked(bool Value);
  // Radio: a click only checks, and its section is "radiobox" (unless another name was set).
  bool Radio() const { return FRadio; }
  void SetRadio(bool Value);
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int Value) { FGroupIndex = Value; }

 protected:
  void Paint() override;
  void Click() override;
  void KeyPress(char16_t& Key) override;

 private:
  bool FChecked = false;
  bool FRadio = false;
  int FGroupIndex = 0;
};

// A label; as a link (UseUnderline-style look on hover) it shows the hand cursor.
class TspSkinStdLabel : public TspSkinCustomControl {
 public:
  explicit TspSkinStdLabel(TComponent* AOwner);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  // Drawn in the skin's "activefontcolor" while the mouse is over it.
  bool Link() const { return FLink; }
  void SetLink(bool Value);

 protected:
  void Paint() override;

 private:
  TAlignment FAlignment = taLeftJustify;
  bool FLink = false;
};

// A skinned panel's border: bvNone, or the skin's frame (bvFrame; the other bevel cuts draw it too).
inline constexpr TBevelCut bvFrame = bvRaised;

class TspSkinPanel : public TspSkinCustomControl {
 public:
  explicit TspSkinPanel(TComponent* AOwner);
  // bvNone: no frame and, with a skin, only the middle of its picture.
  TBevelCut BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBevelCut Value);
  void PaintBackground(TCanvas* Canvas, const TRect& Rect) override;

 protected:
  void Paint() override;

 private:
  TBevelCut FBorderStyle = bvFrame;
};

enum TspBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine };

class TspSkinBevel : public TspSkinCustomControl {
 public:
  explicit TspSkinBevel(TComponent* AOwner);
  TspBevelShape Shape() const { return FShape; }
  void SetShape(TspBevelShape Value);

 protected:
  void Paint() override;

 private:
  TspBevelShape FShape = bsBox;
};

// A splitter bar that resizes the control before it (VCL's TSplitter), drawn from the skin.
class TspSkinSplitter : public TSplitter, public TspSkinDataClient {
 public:
  explicit TspSkinSplitter(TComponent* AOwner);
  ~TspSkinSplitter() override;
  TspSkinData* SkinData() const { return FSkinData; }
  void SetSkinData(TspSkinData* Value);
  const String& SkinDataName() const { return FSkinDataName; }
  void SetSkinDataName(const String& Value);
  bool Beveled() const { return FBeveled; }
  void SetBeveled(bool Value);
  void ChangeSkinData() override { Invalidate(); }

 protected:
  void Paint() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TspSkinData* FSkinData = nullptr;
  String FSkinDataName;
  bool FBeveled = false;
};
