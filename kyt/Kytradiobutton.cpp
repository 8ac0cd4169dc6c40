/*
 * Keeps one radio button checked among its siblings and paints the indicator in one of four plain
 * styles. The two square styles are drawn straight on the canvas, while the two circles are built
 * in a small bitmap whose fuchsia pixels drop out. For the flat circle, RefreshResImage recolours
 * cells of a template sheet when a colour, the style or the checked state changes, and painting
 * then just copies the matching cell. The sheet exists only while no skin element is bound, so
 * code that uses it has to allow for its absence.
 */
#include "kyt/Kytradiobutton.h"

#include "kyt/Kytdrawing.h"

namespace {

// The 3D circle, 12 × 12: s clBtnShadow, d cl3DDkShadow, l cl3DLight, W clWindow, "." clFuchsia;
// other pixels keep the face under them.
constexpr const char* kActiveCircle[12] = {
    "....ssss....", "..ssddddss..", ".sddFFFFddW.", ".sdFFFFFFlW.", "sdFFFFFFFFlW", "sdFFFFFFFFlW",
    "sdFFFFFFFFlW", "sdFFFFFFFFlW", ".sdFFFFFFlW.", ".sllFFFFllW.", "..WWllllWW..", "....WWWW...."};
constexpr const char* kRestingCircle[12] = {
    "....ssss....", "..ssFFFFss..", ".sFFFFFFFFW.", ".sFFFFFFFFW.", "sFFFFFFFFFFW", "sFFFFFFFFFFW",
    "sFFFFFFFFFFW", "sFFFFFFFFFFW", ".sFFFFFFFFW.", ".sFFFFFFFFW.", "..WWFFFFWW..", "....WWWW...."};

// The template's ring ramp: channel c of a pixel is lo + f × span, darkest at f = 0.
constexpr int kRampLow[3] = {27, 80, 127};
constexpr int kRampSpan[3] = {139, 101, 64};
// Added to the dot colour at f = 1; it differs from kRampSpan in green alone, 111 against 101.
constexpr int kDotSpan[3] = {139, 111, 64};

// A COLORREF holds red in its lowest byte, so C = 0, 1, 2 is red, green, blue, the order of the
// ramp tables.
int Channel(COLORREF Color, int C) { return static_cast<int>((Color >> (8 * C)) & 0xFF); }

// Fills the runs of Key in each row of Glyph, at (X, Y), with FillSolidRect.
void FillGlyphRuns(TCanvas* Canvas, const char* const* Glyph, char Key, int X, int Y) {
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 12;) {
      if (Glyph[y][x] != Key) {
        ++x;
        continue;
      }
      // The end is exclusive: for 's' in "....ssss...." the run is x = 4 to end = 8, filled by one
      // call.
      int end = x;
      while (end < 12 && Glyph[y][end] == Key) ++end;
      FillSolidRect(Canvas, X + x, Y + y, X + end, Y + y + 1);
      x = end;
    }
  }
}

}  // namespace

TKytRadioButton::TKytRadioButton(TComponent* AOwner)
    : TKytCustomCheck(AOwner, u"TKytRadioButton", u"KytRadioButton", 12) {
  FBorderColor = clGray;
  FActiveCheckedColor = cl3DDkShadow;
  CreateTemplates();
}

// The template comes from the program's resources; without it the flat circle stays empty.
void TKytRadioButton::CreateTemplates() {
  // Two copies are kept because recolouring overwrites the sheet, while RefreshResImage needs the
  // untouched shades to start from each time.
  FTemplatePristine = std::make_unique<TBitmap>();
  FTemplateSheet = std::make_unique<TBitmap>();
  for (TBitmap* bitmap : {FTemplatePristine.get(), FTemplateSheet.get()}) {
    try {
      bitmap->LoadFromResourceName(0, u"MY_BTNS24GRAY");
    } catch (const EResNotFound&) {
      bitmap->SetSize(130, 52);
      bitmap->Canvas()->Brush()->SetColor(clFuchsia);
      bitmap->Canvas()->FillRect(Rect(0, 0, 130, 52));
    }
  }
  FFaceCell = std::make_unique<TBitmap>();
  FFaceCell->SetSize(FCellSize, FCellSize);
}

void TKytRadioButton::FreeTemplates() {
  FTemplatePristine.reset();
  FTemplateSheet.reset();
  FFaceCell.reset();
}

// A bound element makes the templates needless. Without one they are loaded afresh, and a fresh
// sheet has the template's own shades until it is recoloured.
void TKytRadioButton::BindingChanged() {
  if (SkinElement()) return FreeTemplates();
  CreateTemplates();
  if (FStyle == sFlatCircle) RefreshResImage();
}

void TKytRadioButton::SetStyle(TKytRadioStyle Value) {
  FStyle = Value;
  // Colour and check changes leave the sheet alone under the other styles, so it may be stale when
  // this style is chosen.
  if (FStyle == sFlatCircle) RefreshResImage();
  Invalidate();
}

void TKytRadioButton::ColorsChanged() {
  if (FStyle == sFlatCircle) RefreshResImage();
}

// Checking unchecks the checked radio buttons of the same parent; without a parent there is no
// group to walk.
void TKytRadioButton::SetChecked(bool Value) {
  if (Value != FChecked) {
    // The siblings are cleared before this button is set. The nested calls pass false, so they
    // don't walk the group again.
    if (Value && Parent()) {
      TWinControl* parent = Parent();
      for (int i = 0; i < parent->ControlCount(); ++i) {
        auto* sibling = dynamic_cast<TKytRadioButton*>(parent->Controls(i));
        if (sibling && sibling != this && sibling->Checked()) sibling->SetChecked(false);
      }
    }
    FChecked = Value;
    // The sheet holds the dot only while FChecked is true, so the cells must be redone after the
    // flag has changed.
    if (FStyle == sFlatCircle) RefreshResImage();
  }
  Invalidate();
}

int TKytRadioButton::SkinIndex() const {
  // Disabled wins over pressed, and pressed over hot. The checked pictures follow the four
  // unchecked ones: hot and checked gives 1 + 4 = 5.
  const int base = !Enabled() ? 3 : FPressed ? 2 : FHot ? 1 : 0;
  return base + (FChecked ? 4 : 0);
}

void TKytRadioButton::ReleasedInside() {
  // A click never unchecks: on a checked button it does nothing and raises no OnClick. Otherwise
  // the state changes first, so the handler already sees the button checked.
  if (FChecked) return;
  SetChecked(true);
  if (OnClick && Enabled()) OnClick(this);
}

bool TKytRadioButton::IsThemed() { return !SkinElement() && TKytCustomCheck::IsThemed(); }

void TKytRadioButton::PaintBackground(TCanvas* Canvas, bool Themed) {
  if (!Themed) return TKytCustomCheck::PaintBackground(Canvas, Themed);
  if (FTransparent) DrawParentBackground(this, Canvas);
}

TColor TKytRadioButton::DotColor() const { return Active() ? FActiveCheckedColor : FCheckedColor; }

// Paints only the pixels named in the colour table. The 'F' pixels keep what the caller has filled
// in, which is why the colour argument is not used. FillSolidRect takes its colour from the DC's
// background colour, set before each key.
void TKytRadioButton::Draw3DCircle(TCanvas* Canvas, TColor, int X, int Y, bool Active) {
  const char* const* glyph = Active ? kActiveCircle : kRestingCircle;
  HDC dc = Canvas->Handle();
  const std::pair<TColor, char> colours[] = {
      {clBtnShadow, 's'}, {cl3DDkShadow, 'd'}, {cl3DLight, 'l'}, {clWindow, 'W'}, {clFuchsia, '.'}};
  for (const auto& [colour, key] : colours) {
    // The resting glyph has no 'd' or 'l' pixels, so those passes would find nothing.
    if (!Active && (key == 'd' || key == 'l')) continue;
    SetBkColor(dc, ColorToRGB(colour));
    FillGlyphRuns(Canvas, glyph, key, X, Y);
  }
}

void TKytRadioButton::DrawChecked3D(TCanvas* Canvas, TColor Color, int X, int Y) {
  HDC dc = Canvas->Handle();
  const COLORREF saved = SetBkColor(dc, ColorToRGB(Enabled() ? Color : clBtnShadow));
  // Rows of 2, 4, 4 and 2 pixels make a round dot in columns and rows 4 to 7, the middle of the
  // 12-pixel circle.
  for (const TRect& r : {Rect(5, 4, 7, 5), Rect(4, 5, 8, 6), Rect(4, 6, 8, 7), Rect(5, 7, 7, 8)})
    FillSolidRect(Canvas, X + r.Left, Y + r.Top, X + r.Right, Y + r.Bottom);
  SetBkColor(dc, saved);
}

void TKytRadioButton::DrawCheckedFlatRect(TCanvas* Canvas, TColor Color, int X, int Y) {
  HDC dc = Canvas->Handle();
  const COLORREF saved = SetBkColor(dc, ColorToRGB(Enabled() ? Color : clBtnShadow));
  for (int y = Y + 4; y < Y + 8; ++y) FillSolidRect(Canvas, X + 4, y, X + 8, y + 1);
  SetBkColor(dc, saved);
}

// Recolours one 13 × 13 cell whose corner in the sheet is (X, Y). The shades are read from the
// sheet and written to Canvas at the same place; RefreshResImage passes the sheet itself, so a
// second pass without restoring it would read colours as shades.
void TKytRadioButton::DrawFlatCircle(TCanvas* Canvas, TColor Border, TColor Dot, int X, int Y) {
  const COLORREF D = ColorToRGB(Border), E = ColorToRGB(Dot), C = ColorToRGB(Color());
  TCanvas* sheet = FTemplateSheet->Canvas();
  TCanvas* face = FFaceCell->Canvas();
  for (int i = 0; i < FCellSize; ++i) {
    for (int j = 0; j < FCellSize; ++j) {
      const COLORREF P = ColorToRGB(sheet->Pixels(X + i, Y + j));
      if (P == 0xFF00FF) continue;
      // The cell at (26, 26) is the key: green marks the face, blue the dot, anything else the
      // ring. It must never be recoloured itself.
      const COLORREF K = ColorToRGB(sheet->Pixels(26 + i, 26 + j));
      const bool dot = K == RGB(0, 0, 255);
      if (K == RGB(0, 255, 0) || (dot && !FChecked)) {
        Canvas->SetPixels(X + i, Y + j, face->Pixels(i, j));
        continue;
      }
      int value[3];
      for (int c = 0; c < 3; ++c) {
        // Turns the template's shade back into f, then applies it to the wanted colour. Red 97
        // gives f = 70 / 139, about 0.504; with a border of 128 and a face of 240 the ring gets
        // 128 + 112 × 0.504, cut to 184. Shades outside the ramp give f below 0 or above 1, hence
        // the clamp.
        const double f = static_cast<double>(Channel(P, c) - kRampLow[c]) / kRampSpan[c];
        const double v = dot ? Channel(E, c) + kDotSpan[c] * f
                             : Channel(D, c) + std::abs(Channel(D, c) - Channel(C, c)) * f;
        value[c] = static_cast<int>(std::clamp(v, 0.0, 255.0));
      }
      Canvas->SetPixels(X + i, Y + j, static_cast<TColor>(RGB(value[0], value[1], value[2])));
    }
  }
}

void TKytRadioButton::RefreshResImage() {
  if (SkinElement() || !FTemplateSheet) return;
  // Restores the template shades, which DrawFlatCircle needs as input.
  FTemplateSheet->Canvas()->Draw(0, 0, FTemplatePristine.get());
  const auto faceCell = [&](TColor From, TColor To) {
    TCanvas* canvas = FFaceCell->Canvas();
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(From);
    canvas->Pen()->SetColor(From);
    canvas->Rectangle(0, 0, FCellSize, FCellSize);
    if (FGradient) DrawGradient(canvas, ColorToRGB(From), ColorToRGB(To), 1, 0, 12, 12);
  };
  TCanvas* sheet = FTemplateSheet->Canvas();
  // The one face cell serves both states, so it must be filled with a state's colours before that
  // state's two cells are drawn.
  faceCell(FFaceColor, FFaceColorEnd);
  DrawFlatCircle(sheet, FBorderColor, FCheckedColor, 13, 26);
  DrawFlatCircle(sheet, FBorderColor, FCheckedColor, 0, 26);
  faceCell(FActiveFaceColor, FActiveFaceColorEnd);
  DrawFlatCircle(sheet, FActiveBorderColor, FActiveCheckedColor, 65, 26);
  DrawFlatCircle(sheet, FActiveBorderColor, FActiveCheckedColor, 52, 26);
}

void TKytRadioButton::DrawFlatSquare(TCanvas* Canvas, bool Round) {
  const int X = FCheckLeft, Y = FCheckTop, S = FCheckSize;
  const bool active = Active(), enabled = Enabled();
  const TColor face = enabled ? (active ? FActiveFaceColor : FFaceColor) : clBtnFace;
  const TColor faceEnd = enabled ? (active ? FActiveFaceColorEnd : FFaceColorEnd) : clBtnFace;
  Canvas->Pen()->SetColor(active ? FActiveBorderColor : FBorderColor);
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(face);
  if (Round)
    Canvas->RoundRect(X, Y, X + S, Y + S, 5, 5);
  else
    Canvas->Rectangle(X, Y, X + S, Y + S);
  if (FGradient) {
    // With a clear brush the second RoundRect redraws just the outline, which the square gradient
    // has covered at the corners, and leaves the gradient visible.
    Canvas->Brush()->SetStyle(bsClear);
    DrawGradient(Canvas, ColorToRGB(face), ColorToRGB(faceEnd), X + 1, Y, S - 2, S - 2);
    if (Round) Canvas->RoundRect(X, Y, X + S, Y + S, 5, 5);
  }
  if (FChecked) DrawCheckedFlatRect(Canvas, DotColor(), X, Y);
}

void TKytRadioButton::DrawPlainIndicator(TCanvas* Canvas) {
  const int X = FCheckLeft, Y = FCheckTop, S = FCheckSize;
  switch (FStyle) {
    case sCircle3D: {
      TBitmap circle;
      circle.SetSize(S, S);
      const TColor fill =
          FPressed || !Enabled() ? clBtnFace : (Active() ? FActiveFaceColor : FFaceColor);
      circle.Canvas()->Pen()->SetColor(fill);
      circle.Canvas()->Brush()->SetColor(fill);
      circle.Canvas()->Rectangle(0, 0, S, S);
      Draw3DCircle(circle.Canvas(), fill, 0, 0, (FKeyPressed || FHot || FHasFocus) && Enabled());
      if (FChecked) DrawChecked3D(circle.Canvas(), DotColor(), 0, 0);
      circle.SetTransparentColor(clFuchsia);
      circle.SetTransparent(true);
      Canvas->Draw(X, Y, &circle);
      return;
    }
    case sFlatCircle: {
      if (!FTemplateSheet) return;
      const bool active = Active();
      // Columns 0 and 1 are resting checked and unchecked, 4 and 5 the active pair, as
      // RefreshResImage fills them. Checked and active gives column 4, x from 52 to 65.
      const int column = FChecked ? (active ? 4 : 0) : (active ? 5 : 1);
      FCellRect = Rect(13 * column, 26, 13 * column + 13, 39);
      FIndicatorRect = Rect(X, Y, X + 13, Y + 13);
      TBitmap cell;
      cell.SetSize(13, 13);
      cell.Canvas()->CopyRect(Rect(0, 0, 13, 13), FTemplateSheet->Canvas(), FCellRect);
      cell.SetTransparentColor(clFuchsia);
      cell.SetTransparent(true);
      Canvas->Draw(X, Y, &cell);
      return;
    }
    case sRoundRect:
      return DrawFlatSquare(Canvas, true);
    case sRect:
      return DrawFlatSquare(Canvas, false);
  }
}
