#pragma once
// The "Select Font" window of the Kyt font dialog: the TrueType fonts each drawn in its own face,
// found while the name is typed, the size, four style switches, 140 named colours or red, green
// and blue fields, and an opacity value. The sample's font is the result. TKytFontDialog makes
// one for each Execute.

#include <functional>
#include <memory>
#include <vector>

#include "kyt/Kytappperfect.h"
#include "kyt/Kytbutton.h"
#include "kyt/Kytchecklistbox.h"
#include "kyt/Kytcombobox.h"
#include "kyt/Kytedit.h"
#include "kyt/Kytlabel.h"
#include "kyt/Kytpanel.h"
#include "kyt/Kytskinform.h"
#include "kyt/Kytskinlinks.h"
#include "kyt/Kytspin.h"
#include "kyt/base/KytColorNames.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Timer.h"

// What the font list keeps with each face name.
class TCharsetObject : public TObject {
 public:
  TCharsetObject(BYTE Charset, DWORD FontType);
  BYTE Charset;
  // 1 raster, 0 TrueType, -1 any other type.
  signed char Kind;
  DWORD FontType;
};

// The font dialog's own colour tables: the 140 named colours, sorted by every new window.
extern String FontColorNames[kNamedColorCount];
extern TColor FontColorValues[kNamedColorCount];

class TfrmFontDialog : public TForm {
 public:
  explicit TfrmFontDialog(TComponent* AOwner);
  ~TfrmFontDialog() override;

  TLabel* Label1;
  TKytEdit* eFontName;
  TKytCheckListBox* FontName;
  TKytPanel* KytPanel1;
  TLabel* Label2;
  TKytSpin* FontSize;
  TKytButton* btnBold;
  TKytButton* btnItalic;
  TKytButton* btnUnderline;
  TKytButton* btnStrikeout;
  TLabel* Label7;
  TKytComboBox* ColorCombo;
  TLabel* Label3;
  TKytSpin* FixedR;
  TLabel* Label4;
  TKytSpin* FixedG;
  TLabel* Label5;
  TKytSpin* FixedB;
  TLabel* Label6;
  TKytSpin* spAlpha;
  TKytPanel* pnlSampleO;
  TKytLabel* pnlSample;
  TKytPanel* KytPanel2;
  TKytButton* btnOk;
  TKytButton* btnCancel;
  TImageList* ilFontDialog;
  TTimer* AlphaBlandTimer;
  TKytSkinForm* SkinForm;
  TKytSkinLinks* SkinLinks;

  // Written by TKytFontDialog.
  bool FAlphaBlendShow = false;
  bool FShown = false;
  TKytAppPerfect* FAppPerfect = nullptr;
  TNotifyEvent FOnFontChange;

  // The sample's font: the dialog's result.
  TFont* GetDialogFont() const { return pnlSample->Font(); }
  // Into the sample; a visible window shows it in its controls again.
  void SetDialogFont(TFont* Font);
  int GetAlphaValue() { return static_cast<int>(spAlpha->GetValue()); }

 private:
  void BuildControls();
  void FillFontList();
  void LoadPictures();

  void FormShow(TObject* Sender);
  void FormHide(TObject* Sender);
  void FormShortCut(TWMKey& Msg, bool& Handled);
  void eFontNameChange(TObject* Sender);
  void FontNameSelect(TObject* Sender, int Index, bool Selected);
  void FontNameDrawItem(TCanvas* Canvas, int Index, const TRect& Rect, bool Selected);
  void FontNameShortCut(TObject* Sender, TWMKey& Key);
  void FontSizeChange(TObject* Sender);
  void btnBoldClick(TObject* Sender);
  void ColorComboClick(TObject* Sender);
  void ColorComboDrawItem(TCanvas* Canvas, int Index, const TRect& Rect, bool Selected);
  void FixedRGBChange(TObject* Sender);
  void spAlphaChange(TObject* Sender);
  void btnOkClick(TObject* Sender);
  void btnCancelClick(TObject* Sender);
  void AlphaBlandTimerTimer(TObject* Sender);

  int FindFontColorIndex(TColor Color) const;
  void SetSampleColor(TColor Color);
  void ShowFontRGB(TColor Color);
  // The sample takes the selected face and its character set.
  void SampleFromSelection();
  void ReportChange();

  bool FUpdating = false;
  int FColorCount = kNamedColorCount;
  std::vector<std::unique_ptr<TCharsetObject>> FCharsets;
};
