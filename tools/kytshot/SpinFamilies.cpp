// The spin button in every state and look.

#include "kyt/Kytspinbutton.h"
#include "platform/vcl/WindowFunctions.h"
#include "tools/kytshot/Gallery.h"

namespace kytshot {

namespace {

// Lays out spin buttons on one sheet, first a row of mouse states, then a row of plain styles. The
// states are produced by sending mouse messages to the control, so its own handlers bring about
// the look. Their order matters: hover, press, drag outside, then disable.
TKytSpinButton* PlaceSpin(Sheet& S, int Left, int Top, int Height) {
  auto* spin = Place<TKytSpinButton>(S.form, Left, Top, 15, Height);
  spin->SetSkinContainer(S.container);
  return spin;
}

}  // namespace

void BuildSpinButtons(Sheet& S) {
  S.form->SetBounds(20, 20, 420, 200);
  Note(S.form, 8, 4, u"Normal, up hot, up held, down hot, down held, held outside, disabled, low");
  const struct {
    // With a button 40 high, 5 falls in the upper half and 30 in the lower.
    int y;  // where the mouse hovers or presses; -1 none
    bool press, outside, disable;
  } states[] = {
      {-1, false, false, false}, {5, false, false, false}, {5, true, false, false}, {30, false, false, false},
      {30, true, false, false},  {5, true, true, false},   {-1, false, false, true},
  };
  int left = 8;
  for (const auto& s : states) {
    TKytSpinButton* spin = PlaceSpin(S, left, 24, 40);
    if (s.y >= 0) spin->Perform(WM_MOUSEMOVE, 0, PointToLParam(5, s.y));
    // The press follows a move to the same point, as with a real mouse.
    if (s.press) spin->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(5, s.y));
    // The point (40, 60) lies outside the 15 by 40 button, and the left button is still reported
    // as down.
    if (s.outside) spin->Perform(WM_MOUSEMOVE, MK_LBUTTON, PointToLParam(40, 60));
    if (s.disable) spin->SetEnabled(false);
    left += 30;
  }
  // Seven steps of 30 have brought left to 218, so the low button ends the row.
  PlaceSpin(S, left, 24, 12);
  Note(S.form, 8, 80, u"Plain styles: flat, round, gradient, round gradient");
  const TKytBorderStyle styles[] = {sFlatRect, sFlatRoundRect, sRect3D, sFlatRoundRect};
  for (int i = 0; i < 4; ++i) {
    TKytSpinButton* spin = PlaceSpin(S, 8 + i * 30, 100, 40);
    spin->SetStyle(styles[i]);
    // Gradient applies to the last two, so the round style appears both without it (1) and with it
    // (3).
    spin->SetGradient(i >= 2);
    spin->SetBorderColor(0x806040);
    spin->SetActiveBorderColor(0xC08040);
    if (i == 1) spin->Perform(WM_MOUSEMOVE, 0, PointToLParam(5, 30));
  }
}

}  // namespace kytshot
