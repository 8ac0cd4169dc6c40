// The text alignment pop-up: a press on the alignment button opens the panel of the text kind,
// the mouse moved over its buttons picks an alignment, and the release applies the one last
// picked to the current text. Without a text layer the choice serves new texts.

#include "faltis/General.h"
#include "faltis/Layers.h"
#include "faltis/LayersTextContents.h"
#include "faltis/Mainform.h"
#include "kyt/Kytbutton.h"
#include "kyt/Kytpanel.h"

namespace {

struct AlignChoice {
  // A pointer to member, since the table is constant while the buttons belong to a form;
  // AlignBtnMouseMove resolves it with this->*.
  TKytButton* TMainFrm::*button;
  int h, v;
};

constexpr AlignChoice kTextChoices[] = {
    {&TMainFrm::LTBtn, 0, 0}, {&TMainFrm::CTBtn, 1, 0}, {&TMainFrm::RTBtn, 2, 0},
    {&TMainFrm::LCBtn, 0, 1}, {&TMainFrm::CCBtn, 1, 1}, {&TMainFrm::RCBtn, 2, 1},
    {&TMainFrm::LBBtn, 0, 2}, {&TMainFrm::CBBtn, 1, 2}, {&TMainFrm::RBBtn, 2, 2}};
// Text around has a single row of choices, so v is always 1 here.
constexpr AlignChoice kAroundChoices[] = {
    {&TMainFrm::LBtn, 0, 1}, {&TMainFrm::CBtn, 1, 1}, {&TMainFrm::RBtn, 2, 1}, {&TMainFrm::SBtn, 3, 1}};

}  // namespace

// With h 3 the row does not matter. Values outside the known range leave the picture unchanged.
void TMainFrm::ShowAlignmentIcon() {
  if (TextHAlign == 3) AlignBtn->SetImageIndex(9);
  else if (TextHAlign >= 0 && TextHAlign <= 2 && TextVAlign >= 0 && TextVAlign <= 2)
    AlignBtn->SetImageIndex(TextVAlign * 3 + TextHAlign);
}

void TMainFrm::ApplyTextAlignment() {
  if (!CurrentLayer || CurrentLayer->IsEmpty()) return;
  auto* text = dynamic_cast<TBaseTextContent*>(CurrentLayer->GetContent());
  if (!text) return;
  // Both setters run inside one step, so a single undo takes back the two together.
  BeginLayerStep(GenUndoActionTextAlignChange);
  text->SetVAlign(TextVAlign);
  text->SetHAlign(TextHAlign);
  EndUndoStep();
}

void TMainFrm::AlignBtnMouseDown(TObject*, TMouseButton, TShiftState, int, int) {
  // The release leaves the last button set, so it is cleared here. Otherwise a press and release
  // without a move would apply the earlier pick again.
  if (HoverAlignButton) HoverAlignButton->SetDown(false);
  HoverAlignButton = nullptr;
  const int kind = CurrentLayer && !CurrentLayer->IsEmpty() ? int(CurrentLayer->GetContent()->GetType()) : -1;
  // The layer's kind goes before the tool: a layer of kind 7 opens the second panel even while
  // tool 10 is active. With neither a text layer nor a text tool, nothing opens.
  if (kind == 6 || (kind != 7 && CurrentTool == 10)) AlignPopupKind = 0;
  else if (kind == 7 || CurrentTool == 11) AlignPopupKind = 1;
  else return;
  TKytPanel* panel = AlignPopupKind == 0 ? TextAlignPan : TextAAlignPan;
  // The button's position is relative to FontPan and the panel's to the form, so the point goes
  // through screen coordinates. It is the button's lower left corner.
  const TPoint at = ScreenToClient(FontPan->ClientToScreen(TPoint(AlignBtn->Left(), AlignBtn->Top() + AlignBtn->Height())));
  panel->SetBounds(at.X, at.Y, panel->Width(), panel->Height());
  AlignPopupOpen = true;
  panel->BringToFront();
  panel->SetVisible(true);
}

void TMainFrm::AlignBtnMouseMove(TObject*, TShiftState, int X, int Y) {
  if (!AlignPopupOpen) return;
  // X and Y are relative to AlignBtn even when the mouse is over the pop-up, so the mouse and the
  // buttons are compared on the screen.
  const TPoint mouse = AlignBtn->ClientToScreen(TPoint(X, Y));
  TKytButton* hovered = nullptr;
  const auto pick = [&](const auto& choices) {
    for (const AlignChoice& choice : choices) {
      TKytButton* button = this->*choice.button;
      const TPoint origin = button->ClientToScreen(TPoint(0, 0));
      if (!TRect(origin.X, origin.Y, origin.X + button->Width(), origin.Y + button->Height()).Contains(mouse)) continue;
      button->SetDown(true);
      hovered = button;
      TextHAlign = choice.h;
      TextVAlign = choice.v;
      return;
    }
  };
  if (AlignPopupKind == 0) pick(kTextChoices);
  else pick(kAroundChoices);
  // Off the buttons, hovered is null: the former button comes up, and a release there leaves the
  // layer and the icon alone.
  if (HoverAlignButton && HoverAlignButton != hovered) HoverAlignButton->SetDown(false);
  HoverAlignButton = hovered;
}

void TMainFrm::AlignBtnMouseUp(TObject*, TMouseButton, TShiftState, int, int) {
  if (!AlignPopupOpen) return;
  (AlignPopupKind == 0 ? TextAlignPan : TextAAlignPan)->SetVisible(false);
  if (HoverAlignButton) {
    // Both buttons use AlignIcons, so the index can be taken over as it is.
    AlignBtn->SetImageIndex(HoverAlignButton->ImageIndex());
    ApplyTextAlignment();
  }
  AlignPopupOpen = false;
  RefreshCanvas();
}
