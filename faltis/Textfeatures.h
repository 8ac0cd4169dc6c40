#pragma once
// "Text Features": the shadow and rotation of one text layer, edited on a sample text of size 30
// with an immediate preview. Distances are converted between the layer's font size and the
// sample's; only the values the user changed go back to the layer.

#include <memory>

#include "platform/com/SafeArray.h"
#include "platform/vcl/Forms.h"

class TKytButton;
class TKytCheckBox;
class TKytColorDialog;
class TKytLabel;
class TKytPanel;
class TKytSkinContainer;
class TKytSkinForm;
class TKytTrackBar;
class TLayerContent;
class TLucern3;
class TRectContent;
class TTextContent;
class TTimer;

class TAdvTextDlg : public TForm {
 public:
  explicit TAdvTextDlg(TComponent* AOwner);
  ~TAdvTextDlg() override;

  // True after OK.
  bool Execute();
  void SetSkinContainer(TKytSkinContainer* Value);
  // Texts (kind 6) and texts around (kind 7) only; anything else is ignored.
  void SetTextContent(TLayerContent* Content);
  void ApplyTo(TLayerContent* Content);
  void SetRotationVisible(bool Visible);
  // Draws the sample over its background into the preview.
  void Render();

  TLucern3* Preview;
  TKytLabel* PreviewLbl;
  TKytCheckBox* ShowBgCb;
  TKytLabel *ShadowTrLbl, *ShadowBlurLbl, *XDistLbl, *YDistLbl, *RotationLbl;
  TKytTrackBar *Alpha, *ShadowBlur, *DistanceX, *DistanceY, *Rotation;
  TKytLabel *FullLbl, *NoneLbl, *NullLblX, *NullLblUp, *NullLblDn, *__180Lbl, *_180Lbl;
  TKytCheckBox* DropShadowFlag;
  TKytLabel* ShadowColorLbl;
  TKytPanel* ColorBtn;
  TKytColorDialog* ColorDlg;
  TKytButton *OKBtn, *CancelBtn;
  TKytPanel* Splitter;
  TKytSkinForm* SkinForm;
  TTimer* Timer1;

  TTextContent* Sample() const { return FSample.get(); }

 private:
  // The values the user changed since the last SetTextContent.
  enum TChange { chAlpha = 1, chBlur = 2, chX = 4, chY = 8, chRotation = 16, chShadow = 32, chColor = 64 };
  void FormCreate();
  void DelayedRender();
  void ColorBtnClick();
  TKytTrackBar* Bar(const char16_t* Name, int Top, int Max, int Value, int Ticks);
  TKytCheckBox* CheckBox(const char16_t* Name, const char16_t* Caption, int Top);

  std::unique_ptr<TTextContent> FSample;
  std::unique_ptr<TRectContent> FBackground;
  bool FAccepted = false;
  SAFEARRAY* FSampleImage = nullptr;
  bool FUpdating = false;
  bool FRotationVisible = true;
  int FBottomMargin = 0;
  int FChanged = 0;
};

extern TAdvTextDlg* AdvTextDlg;
