#pragma once
// The Kyt colour dialog: a non-visual component that keeps the dialog's looks, captions, pages
// and colour, builds a new "Select Color" window for each Execute, copies everything onto it and
// takes the chosen colour back when the user confirms. A look set while the window is open
// reaches it at once.

#include <array>

#include "kyt/KytColorDialogForm.h"
#include "kyt/Kytskincontainer.h"
#include "platform/vcl/rtl/Sets.h"

enum TKytColorDialogStyle { cdsFixedColors, cdsSystemColors, cdsModel, cdsShowHex, cdsShowPicker };
using TKytColorDialogStyles = TSet<TKytColorDialogStyle>;

class TKytColorDialog : public TComponent, public TKytSkinnableComponent {
 public:
  static constexpr int kCaptionCount = 15;
  using TCaptions = std::array<String, kCaptionCount>;

  explicit TKytColorDialog(TComponent* AOwner);
  ~TKytColorDialog() override;

  bool Execute();
  // Texts 5 and 6 are kept as " text ", the frame labels; an empty first text keeps the design
  // texts of every window.
  void SetCaptions(const TCaptions& Captions);
  const TCaptions& Captions() const { return FCaptions; }
  void Initialize(TfrmColorDialog* Form);

  bool Gradient() const { return FGradient; }
  void SetGradient(bool Value);
  bool AlphaBlendShow() const { return FAlphaBlendShow; }
  void SetAlphaBlendShow(bool Value);
  TKytBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TKytBorderStyle Value);
  TColor ColorFormBack() const { return FColorFormBack; }
  void SetColorFormBack(TColor Value);
  TColor ColorBorder() const { return FColorBorder; }
  void SetColorBorder(TColor Value);
  TColor ColorBorderAct() const { return FColorBorderAct; }
  void SetColorBorderAct(TColor Value);
  TColor ColorWindow() const { return FColorWindow; }
  void SetColorWindow(TColor Value);
  TColor ColorWindowAct() const { return FColorWindowAct; }
  void SetColorWindowAct(TColor Value);
  TColor ColorFace() const { return FColorFace; }
  void SetColorFace(TColor Value);
  TColor ColorFaceEnd() const { return FColorFaceEnd; }
  void SetColorFaceEnd(TColor Value);
  TColor ColorFaceAct() const { return FColorFaceAct; }
  void SetColorFaceAct(TColor Value);
  TColor ColorFaceActEnd() const { return FColorFaceActEnd; }
  void SetColorFaceActEnd(TColor Value);
  TColor ColorFaceDown() const { return FColorFaceDown; }
  void SetColorFaceDown(TColor Value);
  TColor ColorFaceDownEnd() const { return FColorFaceDownEnd; }
  void SetColorFaceDownEnd(TColor Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TKytColorDialogStyles Style() const { return FStyle; }
  void SetStyle(TKytColorDialogStyles Value);
  TKytAppPerfect* AppPerfect() const { return FAppPerfect; }
  void SetAppPerfect(TKytAppPerfect* Value);
  const String& SkinPostfix() const { return FSkinPostfix; }
  void SetSkinPostfix(const String& Value);
  TKytSkinContainer* SkinContainer() const { return FSkinContainer; }
  void SetSkinContainer(TKytSkinContainer* Value);

  // The window while Execute runs, else null.
  TfrmColorDialog* Form() const { return FForm; }

  TNotifyEvent OnShow;
  TNotifyEvent OnClose;

  // The component draws nothing: the skin protocol does nothing here.
  void ChangeThema(bool) override {}
  void RefreshSkin(TKytSkinContainer*) override {}
  void ResetSkinElement() override {}
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void ApplyLooks(TfrmColorDialog* Form);
  void ApplyCaptions(TfrmColorDialog* Form);
  void ApplyPages(TfrmColorDialog* Form);
  void ApplyAppPerfect(TfrmColorDialog* Form);
  void ApplySkinPostfix(TfrmColorDialog* Form);
  void ApplySkinContainer(TfrmColorDialog* Form);
  // Stores Value; with an open window, applies the looks again.
  void StoreLook(TColor& Field, TColor Value);

  bool FGradient = false;
  bool FAlphaBlendShow = false;
  TKytBorderStyle FBorderStyle = sRect3D;
  TColor FColorFormBack = clBtnFace;
  TColor FColorBorder = clBtnShadow;
  TColor FColorBorderAct = cl3DDkShadow;
  TColor FColorWindow = clWhite;
  TColor FColorWindowAct = clWhite;
  TColor FColorFace = clBtnFace;
  TColor FColorFaceEnd = clBtnFace;
  TColor FColorFaceAct = clBtnFace;
  TColor FColorFaceActEnd = clBtnFace;
  TColor FColorFaceDown = clBtnFace;
  TColor FColorFaceDownEnd = clBtnFace;
  TColor FColor = clWhite;
  TKytColorDialogStyles FStyle{cdsFixedColors, cdsSystemColors, cdsModel};
  TKytAppPerfect* FAppPerfect = nullptr;
  String FSkinPostfix;
  TKytSkinContainer* FSkinContainer = nullptr;
  TCaptions FCaptions;
  TfrmColorDialog* FForm = nullptr;
};
