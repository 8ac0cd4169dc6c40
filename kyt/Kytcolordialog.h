#pragma once
// The Kyt colour dialog: a non-visual component that keeps the dialog's looks, captions, pages
// and colour, builds a new "Select Color" window for each Execute, copies everything onto it and
// takes the chosen colour back when the user confirms. A look set while the window is open
// reaches it at once.

#include <array>

#include "kyt/KytColorDialogForm.h"
#include "kyt/KytDialogLooks.h"
#include "platform/vcl/rtl/Sets.h"

enum TKytColorDialogStyle { cdsFixedColors, cdsSystemColors, cdsModel, cdsShowHex, cdsShowPicker };
using TKytColorDialogStyles = TSet<TKytColorDialogStyle>;

class TKytColorDialog : public TKytDialogOf<TfrmColorDialog> {
 public:
  static constexpr int kCaptionCount = 15;
  using TCaptions = std::array<String, kCaptionCount>;

  explicit TKytColorDialog(TComponent* AOwner);

  bool Execute();
  // Texts 5 and 6 are kept as " text ", the frame labels; an empty first text keeps the design
  // texts of every window.
  void SetCaptions(const TCaptions& Captions);
  const TCaptions& Captions() const { return FCaptions; }
  void Initialize(TfrmColorDialog* Form) override;

  TColor Color() const { return FColor; }
  // An open window keeps its swatches: only its colour field changes.
  void SetColor(TColor Value);
  TKytColorDialogStyles Style() const { return FStyle; }
  // On an open window pages are only hidden, never shown again; the panels stay.
  void SetStyle(TKytColorDialogStyles Value);

 protected:
  void ApplyLooks(TfrmColorDialog* Form) override;
  void ApplySkinPostfix(TfrmColorDialog* Form) override;
  void ApplySkinContainer(TfrmColorDialog* Form) override;
  void Accept(TfrmColorDialog* Form) override { FColor = Form->FColor; }

 private:
  void ApplyCaptions(TfrmColorDialog* Form);
  void ApplyPages(TfrmColorDialog* Form);

  TColor FColor = clWhite;
  TKytColorDialogStyles FStyle{cdsFixedColors, cdsSystemColors, cdsModel};
  TCaptions FCaptions;
};
