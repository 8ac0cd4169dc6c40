#pragma once
// The Kyt font dialog: a non-visual component that keeps the dialog's looks, captions, font and
// opacity, builds a new "Select Font" window for each Execute and takes the chosen font and
// opacity back when the user confirms. While the window is open every change is reported through
// OnChanging, so that the caller can preview it.

#include <array>
#include <functional>

#include "kyt/KytDialogLooks.h"
#include "kyt/KytFontDialogForm.h"

using TKytFontChangingEvent = std::function<void(TObject* Sender, TFont* Font, int Alpha)>;

class TKytFontDialog : public TKytDialogOf<TfrmFontDialog> {
 public:
  static constexpr int kCaptionCount = 11;
  using TCaptions = std::array<String, kCaptionCount>;

  explicit TKytFontDialog(TComponent* AOwner);

  bool Execute();
  // Window caption, name, size, colour, red, green, blue and alpha labels, sample text, OK and
  // Cancel; with an empty window caption the window keeps its own texts.
  void SetCaptions(const TCaptions& Captions);
  void Initialize(TfrmFontDialog* Form) override;
  // The window's change report.
  void FontChanging(TObject* Sender);

  bool AlphaShow() const { return FAlphaShow; }
  void SetAlphaShow(bool Value);
  int MaxFontSize() const { return FMaxFontSize; }
  void SetMaxFontSize(int Value);
  int MinFontSize() const { return FMinFontSize; }
  void SetMinFontSize(int Value);
  int Alpha() const { return FAlpha; }
  // Held to 0..255.
  void SetAlpha(int Value);
  TFont* Font() const { return FFont.get(); }
  // Always copies.
  void SetFont(TFont* Value);

  TKytFontChangingEvent OnChanging;

 protected:
  void ApplyLooks(TfrmFontDialog* Form) override;
  void ApplySkinPostfix(TfrmFontDialog* Form) override;
  void ApplySkinContainer(TfrmFontDialog* Form) override;
  // Changes are reported from the show on.
  void BeforeModal(TfrmFontDialog* Form) override;
  void AfterModal(TfrmFontDialog* Form) override { Form->FOnFontChange = nullptr; }
  void Accept(TfrmFontDialog* Form) override;

 private:
  void ApplyCaptions(TfrmFontDialog* Form);
  void ApplySizeLimits(TfrmFontDialog* Form);

  bool FAlphaShow = false;
  int FMaxFontSize = 0;
  int FMinFontSize = 0;
  int FAlpha = 255;
  std::unique_ptr<TFont> FFont;
  TCaptions FCaptions;
};

// A colour 30 darker in each of red, green and blue (system colours resolved), no channel below 0.
TColor DarkenedColor(TColor Color);
