#pragma once
// The "Select Color" window of the Kyt colour dialog: a 49-colour grid, the 25 system colours,
// the colour cube, red/green/blue spins, a six-digit hex field, a list of 165 named colours and a
// screen pipette with a magnifier. Every way of choosing updates the others; two lock flags stop
// the updates from echoing back. TKytColorDialog makes one for each Execute.

#include "kyt/KytPickerView.h"
#include "kyt/Kytappperfect.h"
#include "kyt/Kytbutton.h"
#include "kyt/Kytcolorgrid.h"
#include "kyt/Kytcolormodel.h"
#include "kyt/Kytcombobox.h"
#include "kyt/Kytedit.h"
#include "kyt/Kytlabel.h"
#include "kyt/Kytpanel.h"
#include "kyt/Kytskinform.h"
#include "kyt/Kytspin.h"
#include "kyt/Kyttabcontrol.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Timer.h"

// The application cursor number of the pipette.
constexpr TCursor crKytPipette = 6;

class TfrmColorDialog : public TForm {
 public:
  explicit TfrmColorDialog(TComponent* AOwner);
  ~TfrmColorDialog() override;

  TKytTabControl* PageControl1;
  TKytPage* FixedTabSheet;
  TShape* Shape9;
  TKytColorGrid* ColorGridModel;
  TKytPage* SystemTabSheet;
  TShape* Shape10;
  TKytColorGrid* SysColorGridModel;
  TKytPage* ModelsTabSheet;
  TKytColorModel* RGBModelFrame;
  TKytPanel* KytPanel1;
  TKytPanel* KytPanel2;
  TKytLabel* lblReference;
  TKytPanel* KytPanel3;
  TLabel* Label8;
  TLabel* Label9;
  TShape* FixedOldColor;
  TShape* FixedNewColor;
  TKytLabel* Label1;
  TKytPanel* KytPanel4;
  TLabel* Label10;
  TLabel* Label11;
  TLabel* Label12;
  TKytSpin* FixedR;
  TKytSpin* FixedG;
  TKytSpin* FixedB;
  TKytLabel* lblHex;
  TKytPanel* KytPanel5;
  TKytEdit* FixedHex;
  TKytLabel* lblPicker;
  TKytPanel* pnlPicker;
  TKytPanel* pnlPickerView;
  // Null when the image view could not be created.
  TKytPickerView* ivPicker;
  TKytPanel* KytPanel8;
  TKytPanel* KytPanel9;
  TKytPanel* KytPanel10;
  TKytPanel* KytPanel11;
  TKytButton* btnPicker;
  TLabel* Label13;
  TKytComboBox* FixedName;
  TKytButton* btnOk;
  TKytButton* btnCancel;
  TTimer* AlphaBlandTimer;
  TKytSkinForm* SkinForm;
  TImageList* imgPipette;
  TImageList* imgPipetteMask;

  // Written by TKytColorDialog before the show; FColor is the result after OK.
  bool FAlphaBlendShow = false;
  bool FFixedEnabled = true;
  bool FSystemEnabled = true;
  bool FModelsEnabled = true;
  TColor FColor = clWhite;
  // The form's own frame, made by TKytColorDialog; the form owns it.
  TKytAppPerfect* FAppPerfect = nullptr;

  // The screen capture while the pipette is held.
  SAFEARRAY* ScreenPixels() const { return FScreenPixels; }

 private:
  void BuildControls();
  void BuildPicker();
  void LoadPipettePictures();

  void FormShow(TObject* Sender);
  void AlphaBlandTimerTimer(TObject* Sender);
  void ColorGridModelChange(TColor Color);
  void SysColorGridModelChange(TColor Color);
  void FixedNameClick(TObject* Sender);
  void RGBModelFrameupdTimerTimer(TObject* Sender);
  void FixedRKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void FixedRKeyUp(TObject* Sender, WORD& Key, TShiftState Shift);
  void FixedRGBChange(TObject* Sender);
  void FixedHexChange(TObject* Sender);
  void FixedHexKeyPress(TObject* Sender, char16_t& Key);
  void FixedNameDrawItem(TCanvas* Canvas, int Index, const TRect& Rect, bool Selected);
  void btnOKDrawImageClick(TObject* Sender);
  void btnCancelDrawImageClick(TObject* Sender);
  void FormShortCut(TWMKey& Msg, bool& Handled);
  void FixedNameShortCut(TObject* Sender, TWMKey& Key);
  void btnPickerMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void btnPickerMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void btnPickerMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

  void ShowRGB(TColor Color);
  void SetNewColor(TColor Color);
  int FindColorIndex(TColor Color);
  // What the cube's every step does to the other ways of choosing.
  void FollowCube();
  void ReleaseScreenPixels();
  TColor SpinColor();

  bool FUpdatingRGB = false;
  bool FUpdatingHex = false;
  bool FKeyHeld = false;
  int FFirstName = 0;
  int FNameEnd = 165;
  SAFEARRAY* FScreenPixels = nullptr;
};
