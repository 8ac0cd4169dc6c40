#pragma once
// "Brush Settings": a gradient or hatch brush edited on a sample rectangle over a hatched
// background. The caller gets the whole brush back; what the dialog does not show is kept.

#include <memory>

#include "faltis/LayersStyle.h"
#include "platform/com/SafeArray.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"

class TImageList;
class TKytButton;
class TKytComboBox;
class TKytLabel;
class TKytPanel;
class TKytSkinContainer;
class TKytSkinForm;
class TKytTrackBar;
class TLucern3;
class TRectContent;

// Gradient types by list position, and list positions by gradient type (0..8).
extern const std::uint32_t GradientTypes[7];
extern const int GradientPositions[9];

class TBrushEditDlg : public TForm {
 public:
  explicit TBrushEditDlg(TComponent* AOwner);
  ~TBrushEditDlg() override;

  // True after OK.
  bool Execute();
  // Loads the brush into the sample and the controls without running their handlers.
  void SetBrush(TLayerBrush Brush);
  TLayerBrush GetBrush() const;
  void SetSkinContainer(TKytSkinContainer* Value);
  void Render();

  TKytLabel *Color1Lbl, *Color2Lbl;
  TKytPanel *Color1Btn, *Color2Btn;
  TKytButton* BtnExchange;
  TImageList *IlExchangeBtn, *IlExchangeBtnMask;
  TKytLabel *Alpha1Lbl, *Alpha2Lbl, *Full1Lbl, *None1Lbl, *Full2Lbl, *None2Lbl;
  TKytTrackBar *Alpha1, *Alpha2;
  TKytLabel* GradDirLbl;
  TKytComboBox* GradDir;
  TKytLabel* HatchTypeLbl;
  TKytComboBox* HatchType;
  TImageList* HatchList;
  TKytLabel* SampleLbl;
  TLucern3* Preview;
  TColorDialog* ColorDlg;
  TKytButton *OKBtn, *CancelBtn;
  TKytPanel* Splitter;
  TKytSkinForm* SkinForm;

 private:
  void FormCreate();
  void BuildHatchList();
  void BuildExchangeImages();
  // The colour dialog on the panel's colour; on OK the panel takes the choice.
  bool ChooseColor(TKytPanel* Panel);

  std::unique_ptr<TRectContent> FBackground;
  std::unique_ptr<TRectContent> FSample;
  bool FAccepted = false;
  SAFEARRAY* FSampleImage = nullptr;
  bool FUpdating = false;
};

extern TBrushEditDlg* BrushEditDlg;
