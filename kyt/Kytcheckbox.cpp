/*
 * Keeps one check box value in two fields, FState with three states and FChecked as a boolean, and
 * turns them into a skin picture number or a plain drawing. The setters and the click handler keep
 * FChecked true just for cbChecked, so a new way of changing the value must write both. The
 * setters ask for a repaint and raise no event; OnClick comes from a release inside the box.
 */
#include "kyt/Kytcheckbox.h"

#include "kyt/Kytdrawing.h"

TKytCheckBox::TKytCheckBox(TComponent* AOwner)
    : TKytCustomCheck(AOwner, u"TKytCheckBox", u"KytCheckBox", 13) {}

void TKytCheckBox::SetStyle(TKytBorderStyle Value) {
  FStyle = Value;
  Invalidate();
}

// False on a grayed box leaves it grayed, because FChecked is already false there;
// SetState(cbUnchecked) does clear it.
void TKytCheckBox::SetChecked(bool Value) {
  if (Value != FChecked) {
    FChecked = Value;
    FState = Value ? cbChecked : cbUnchecked;
  }
  Invalidate();
}

void TKytCheckBox::SetState(TCheckBoxState Value) {
  FState = Value;
  FChecked = Value == cbChecked;
  Invalidate();
}

void TKytCheckBox::SetGrayedCheckedColor(TColor Value) {
  FGrayedCheckedColor = Value;
  Invalidate();
}

// Unchecked pictures are 0 to 4 and checked ones 5 to 9, each group ordered normal, hot, pressed
// or grayed, the same while hot, disabled. A checked box pressed while hot gives 2 + 1 + 5 = 8; a
// disabled checked one gives 4 + 5 = 9.
int TKytCheckBox::SkinIndex() const {
  if (!Enabled()) return 4 + (FChecked ? 5 : 0);
  const int base = FState == cbGrayed || FPressed ? 2 : 0;
  return base + (FHot ? 1 : 0) + (FChecked ? 5 : 0);
}

// Both fields are settled before OnClick runs, so a handler reads the new state.
void TKytCheckBox::ReleasedInside() {
  FState = FState == cbChecked ? cbUnchecked : cbChecked;
  FChecked = FState == cbChecked;
  if (OnClick && Enabled()) OnClick(this);
}

void TKytCheckBox::DrawPlainIndicator(TCanvas* Canvas) {
  const int X = FCheckLeft, Y = FCheckTop, S = FCheckSize;
  const bool active = Active(), enabled = Enabled();
  TColor face = active ? FActiveFaceColor : FFaceColor;
  TColor faceEnd = active ? FActiveFaceColorEnd : FFaceColorEnd;
  TColor mark = active ? FActiveCheckedColor : FCheckedColor;
  if (FState == cbGrayed || FPressed || FKeyPressed)
    face = faceEnd = cl3DLight, mark = FGrayedCheckedColor;
  HDC dc = Canvas->Handle();
  // The fills below change the device context's background colour, so the caller's colour is put
  // back at the end.
  const COLORREF savedBackground = GetBkColor(dc);
  const auto pixels = [&](TColor Color, std::initializer_list<TRect> Rects) {
    SetBkColor(dc, ColorToRGB(Color));
    for (const TRect& r : Rects) FillSolidRect(Canvas, r.Left, r.Top, r.Right, r.Bottom);
  };
  Canvas->Pen()->SetColor(active ? FActiveBorderColor : FBorderColor);
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(enabled ? face : clBtnFace);
  SetBkColor(dc, ColorToRGB(cl3DLight));
  const COLORREF from = ColorToRGB(enabled ? face : clBtnFace),
                 to = ColorToRGB(enabled ? faceEnd : clBtnFace);
  switch (FStyle) {
    case sRect3D:
      Canvas->Pen()->SetColor(clBtnHighlight);
      Canvas->Rectangle(X, Y, X + S, Y + S);
      pixels(cl3DLight,
             {Rect(X + S - 2, Y, X + S - 1, Y + S - 1), Rect(X, Y + S - 2, X + S - 2, Y + S - 1)});
      // Drawn after the light strips, because the shadow must cover their ends at (X + S - 2, Y)
      // and (X, Y + S - 2).
      pixels(clBtnShadow, {Rect(X, Y, X + S - 1, Y + 1), Rect(X, Y + 1, X + 1, Y + S - 1)});
      if (active)
        pixels(cl3DDkShadow,
               {Rect(X + 1, Y + 1, X + S - 2, Y + 2), Rect(X + 1, Y + 2, X + 2, Y + S - 2)});
      break;
    case sFlatRect:
      Canvas->Rectangle(X, Y, X + S, Y + S);
      if (FGradient) DrawGradient(Canvas, from, to, X + 1, Y, S - 2, S - 2);
      break;
    case sFlatRoundRect: {
      const TColor border = Canvas->Pen()->Color();
      Canvas->RoundRect(X, Y, X + S, Y + S, 5, 5);
      if (FGradient) {
        DrawGradient(Canvas, from, to, X + 1, Y, S - 2, S - 2);
        // The corners of a 13-pixel box that the gradient leaves outside the round outline.
        pixels(border, {Rect(X + 1, Y + 1, X + 2, Y + 2), Rect(X + 11, Y + 1, X + 12, Y + 2),
                        Rect(X + 1, Y + 11, X + 2, Y + 12), Rect(X + 11, Y + 11, X + 12, Y + 12)});
      }
      break;
    }
  }
  if (FState != cbUnchecked) {
    Canvas->Pen()->SetColor(enabled ? mark : clBtnShadow);
    // Three copies of the tick, one pixel apart, make it three pixels thick. LineTo leaves out its
    // end point, so the tick spans columns X + 3 to X + 9.
    for (int i = 0; i < 3; ++i) {
      Canvas->MoveTo(X + 3, Y + 5 + i);
      Canvas->LineTo(X + 5, Y + 7 + i);
      Canvas->LineTo(X + 10, Y + 2 + i);
    }
  }
  SetBkColor(dc, savedBackground);
}
