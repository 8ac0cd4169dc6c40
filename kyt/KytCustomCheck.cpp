/*
 * Draws a check indicator with a caption of several lines and turns mouse and space key input into
 * its state. Most setters store a value and invalidate; those that change what lies under the
 * control also drop or rebuild FBackPicture. A paint composes everything offscreen: the background
 * first, then Layout, which fills the FCheck and FText coordinates, then the indicator, the
 * caption and the focus rectangle, which read them. The indicator comes from the skin element if
 * there is one, else from the theme, else from the derived class.
 */
#include "kyt/KytCustomCheck.h"

#include "kyt/Kytdrawing.h"
#include "kyt/Zorbthememanager.h"

TKytCustomCheck::TKytCustomCheck(TComponent* AOwner, const String& Name, const String& Line,
                                 int PlainCheckSize)
    : TKytSkinned(AOwner, Name, {u"BUTTON"}),
      FCheckSize(PlainCheckSize),
      FPlainCheckSize(PlainCheckSize),
      FTextFormat(DT_SINGLELINE),
      FLines(std::make_unique<TStringList>()) {
  FLines->Add(Line);
  // Set after the first Add, so construction does not invalidate. Later edits made directly on the
  // list from GetText repaint through this handler.
  FLines->OnChange = [this](TObject*) { Invalidate(); };
  SetParentColor(true);
  SetControlStyle({csCaptureMouse, csDoubleClicks});
  SetTabStop(true);
}

TKytCustomCheck::~TKytCustomCheck() {
  // Detached before Clear, whose change event would otherwise call Invalidate on a control being
  // destroyed.
  FLines->OnChange = nullptr;
  FLines->Clear();
}

void TKytCustomCheck::SetSizeSeparator(int Value) {
  FSizeSeparator = std::max(Value, 0);
  Invalidate();
}

void TKytCustomCheck::SetPositionCaption(TKytPositionImage Value) {
  FPositionCaption = Value;
  Invalidate();
}

void TKytCustomCheck::SetTextAlign(TKytPositionCaption Value) {
  if (Value == FAlignText) return;
  FAlignText = Value;
  // DT_SINGLELINE stays in every case because DrawCaption draws each line with its own DrawText
  // call. Left alignment adds nothing, as DT_LEFT is 0.
  FTextFormat = DT_SINGLELINE | (Value == pRight ? DT_RIGHT : Value == pCenter ? DT_CENTER : 0);
  Invalidate();
}

void TKytCustomCheck::SetCheckAlign(TKytPositionCheck Value) {
  if (Value == FAlignCheck) return;
  FAlignCheck = Value;
  SetBackPicture();
  Invalidate();
}

void TKytCustomCheck::SetEnabled(bool Value) {
  // Enabling does not bring these back: hot and focus return with the next CM_MOUSEENTER and
  // CM_ENTER.
  if (!Value) FHasFocus = FHot = FKeyPressed = false;
  TCustomControl::SetEnabled(Value);
  Invalidate();
}

void TKytCustomCheck::SetText(TStrings* Value) {
  FLines->Assign(Value);
  Invalidate();
}

void TKytCustomCheck::SetColor(TColor Value) {
  TCustomControl::SetColor(Value);
  // The picture is filled with the old colour; the next PaintBackground builds a new one.
  FBackPicture.reset();
  Invalidate();
}

void TKytCustomCheck::SetBackColor(TColor Value) {
  SetColor(Value);
  ColorsChanged();
  Invalidate();
}

// Field is one of the colour members, passed by reference so that the header's setters share one
// path. The value is stored before ColorsChanged, so an override already sees the new colour.
void TKytCustomCheck::StoreColor(TColor& Field, TColor Value) {
  Field = Value;
  ColorsChanged();
  Invalidate();
}

void TKytCustomCheck::SetDisabledTextColor(TColor Value) {
  FDisabledTextColor = Value;
  Invalidate();
}

void TKytCustomCheck::SetGradient(bool Value) {
  FGradient = Value;
  ColorsChanged();
  Invalidate();
}

void TKytCustomCheck::SetTransparent(bool Value) {
  if (Value == FTransparent) return;
  FTransparent = Value;
  FBackPicture.reset();
  Invalidate();
}

void TKytCustomCheck::SkinChanged() {
  if (TKytSkinElement* element = SkinElement()) {
    TKytShareResBmp* first = element->GetPicture(0);
    // The height of picture 0 serves Layout as the indicator's side in both directions. An element
    // without that picture gives 0.
    FCheckSize = first ? first->Height() : 0;
    if (element->GetFont(0)) Font()->Assign(element->GetFont(0));
    SetBackPicture();
  } else {
    FCheckSize = FPlainCheckSize;
  }
  // Called last, so an override finds FCheckSize and the font already settled.
  BindingChanged();
  Invalidate();
}

void TKytCustomCheck::SetBackPicture() {
  // The size is taken only when the bitmap is made, so a resize has to drop the picture, as
  // WM_SIZE does.
  if (!FBackPicture) {
    FBackPicture = std::make_unique<TBitmap>();
    FBackPicture->SetSize(Width(), Height());
  }
  if (FTransparent) {
    DrawParentBackground(this, FBackPicture->Canvas());
  } else {
    FBackPicture->Canvas()->Brush()->SetColor(Color());
    FBackPicture->Canvas()->FillRect(Rect(-1, -1, Width() + 1, Height() + 1));
  }
  // The masked strip contains background pixels, so it must follow every refill of the back
  // picture.
  GenerateMaskedPictures();
}

// A masked element's indicator pictures, composed once over what lies under the indicator.
void TKytCustomCheck::GenerateMaskedPictures() {
  // Dropped before the checks: for an unmasked element the null strip tells DrawIndicator to draw
  // the element's picture directly.
  FMaskedPictures.reset();
  TKytSkinElement* element = SkinElement();
  if (!element || !element->Masked) return;
  TKytShareResBmp* first = element->GetPicture(0);
  const int w = first ? first->Width() : 0, h = first ? first->Height() : 0;
  const int count = IndicatorPictureCount();
  FMaskedPictures = std::make_unique<TBitmap>();
  FMaskedPictures->SetSize(count * w, h);
  TBitmap under;
  under.SetSize(w, h);
  if (FBackPicture) {
    under.Canvas()->CopyRect(Rect(0, 0, w, h), FBackPicture->Canvas(),
                             Rect(FCheckLeft, FCheckTop, FCheckLeft + w, FCheckTop + h));
  }
  for (int i = 0; i < count; ++i) {
    // Picture i is combined with picture i + count. With a count of 8, cell 3 joins pictures 3 and
    // 11 and lands at x = 3 * w. The returned bitmap is owned here; a null result leaves its cell
    // undrawn.
    std::unique_ptr<TBitmap> cell(
        MaskSkinPictureOverBitmap(element->GetPicture(static_cast<WORD>(i)),
                                  element->GetPicture(static_cast<WORD>(i + count)), &under));
    if (cell) FMaskedPictures->Canvas()->Draw(i * w, 0, cell.get());
  }
}

// Measures with the font on Bitmap's canvas, so the control's font must be assigned there first,
// as Paint does. An empty list gives 0.
int TKytCustomCheck::GetMaxStringsWidth(TBitmap* Bitmap) {
  int widest = 0;
  for (int i = 0; i < FLines->Count(); ++i)
    widest = std::max(widest, Bitmap->Canvas()->TextWidth(FLines->Strings(i)));
  return widest;
}

int TKytCustomCheck::GetTextHeight(TBitmap* Bitmap) {
  int height = 0;
  for (int i = 0; i < FLines->Count(); ++i)
    height += Bitmap->Canvas()->TextHeight(FLines->Strings(i));
  return height;
}

// A case that returns without calling the base ends the message here. Only the colour changes and
// the messages not listed go on to TCustomControl.
void TKytCustomCheck::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SIZE:
    case MSG_REFRESHBKGRND:
      FBackPicture.reset();
      return Invalidate();
    case WM_MOVE:
      // A transparent back picture shows the part of the parent under the control, which differs
      // after a move.
      if (FRegenerateOnMove) FBackPicture.reset();
      return Invalidate();
    case WM_ERASEBKGND:
      // A nonzero result tells Windows that the background is done. Paint covers the whole control
      // itself, so erasing would only add flicker.
      Message.Result = 1;
      return;
    case WM_KEYDOWN:
      if (Message.WParam == VK_SPACE) {
        FKeyPressed = true;
        // The space key acts as a left click at the centre, a point that passes the bounds test in
        // MouseUp.
        MouseDown(mbLeft, {}, Width() / 2, Height() / 2);
      }
      return;
    case WM_KEYUP:
      if (Message.WParam == VK_SPACE) {
        FKeyPressed = false;
        MouseUp(mbLeft, {}, Width() / 2, Height() / 2);
      }
      return;
    case CM_MOUSEENTER:
      FHot = Enabled();
      if (OnMouseEnter) OnMouseEnter(this);
      return Invalidate();
    case CM_MOUSELEAVE:
      FHot = false;
      if (OnMouseLeave) OnMouseLeave(this);
      return Invalidate();
    case CM_ENTER:
      FHasFocus = Enabled() && TabStop();
      return Invalidate();
    case CM_EXIT:
      FHasFocus = false;
      return Invalidate();
    case CM_COLORCHANGED:  // the back picture holds the old colour
    case CM_PARENTCOLORCHANGED:
      FBackPicture.reset();
      return TCustomControl::Dispatch(Message);
    default:
      return TCustomControl::Dispatch(Message);
  }
}

void TKytCustomCheck::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button != mbRight) FPressed = Enabled();
  if (Enabled() && TabStop() && CanFocus()) SetFocus();
  TCustomControl::MouseDown(Button, Shift, X, Y);
  Invalidate();
}

void TKytCustomCheck::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The mouse is captured, so a release can arrive with negative or too large coordinates; X equal
  // to Width is already outside. ReleasedInside runs while FPressed still holds its value.
  if (X >= 0 && Y >= 0 && X < Width() && Y < Height()) ReleasedInside();
  FPressed = false;
  TCustomControl::MouseUp(Button, Shift, X, Y);
  Invalidate();
}

bool TKytCustomCheck::Active() const {
  return (FKeyPressed || FHot || (FocusIsActive() && FHasFocus)) && Enabled();
}

// The tests run in this order so that a missing container or manager is never dereferenced.
// DrawIndicator uses both unchecked when Themed is true, so an override may return true only when
// both exist.
bool TKytCustomCheck::IsThemed() {
  TKytSkinContainer* container = SkinContainer();
  return container && container->UseTheme() && container->ThemeManager() &&
         container->ThemeManager()->IsComponentThemaOpen(u"BUTTON");
}

void TKytCustomCheck::PaintBackground(TCanvas* Canvas, bool) {
  if (!FBackPicture) SetBackPicture();
  Canvas->Draw(0, 0, FBackPicture.get());
}

void TKytCustomCheck::Paint() {
  if (!Parent()) return;
  const int W = Width(), H = Height();
  TBitmap offscreen;
  offscreen.Canvas()->Brush()->SetColor(Color());
  offscreen.SetSize(W, H);
  offscreen.Canvas()->FillRect(Rect(0, 0, W, H));
  const bool themed = IsThemed();
  // Must precede Layout and the text measurements, which read the font from this canvas.
  offscreen.Canvas()->Font()->Assign(Font());
  PaintBackground(offscreen.Canvas(), themed);
  Layout(&offscreen);
  DrawIndicator(offscreen.Canvas(), themed);
  DrawCaption(offscreen.Canvas());
  if (FHasFocus && TabStop()) {
    // DrawCaption leaves the brush clear.
    offscreen.Canvas()->Brush()->SetStyle(bsSolid);
    offscreen.Canvas()->Brush()->SetColor(Color());
    const int T = GetTextHeight(&offscreen);
    if (FPositionCaption == sLeft || FPositionCaption == sRight) {
      offscreen.Canvas()->DrawFocusRect(
          Rect(FTextLeft - 2, FTextTop - 2, FTextRight + 2, FTextTop + T + 2));
    } else {
      // Above or below the indicator, the rectangle is centred on the widest line: with W = 100
      // and widest = 40 it runs from 28 to 72.
      const int widest = GetMaxStringsWidth(&offscreen);
      offscreen.Canvas()->DrawFocusRect(
          Rect((W - widest) / 2 - 2, FTextTop - 2, (widest + W) / 2 + 2, FTextTop + T + 2));
    }
  }
  Canvas()->Draw(0, 0, &offscreen);
}

void TKytCustomCheck::Layout(TBitmap* Bitmap) {
  // A value past sBottom keeps the coordinates of the previous layout.
  if (FPositionCaption > sBottom) return;
  const int W = Width(), H = Height(), S = FCheckSize, Sep = FSizeSeparator;
  const int n = FLines->Count();
  const int h0 = n > 0 ? Bitmap->Canvas()->TextHeight(FLines->Strings(0)) : 0;
  const int T = GetTextHeight(Bitmap);
  switch (FPositionCaption) {
    case sTop:
      FTextTop = 2, FCheckTop = T + Sep + 2;
      break;
    case sBottom:
      FTextTop = S + Sep + 2, FCheckTop = 2;
      break;
    default:
      if (FAlignCheck == pcLeftTop) {
        FTextTop = 2;
        // Centres the indicator on the first line. If it is taller than the line, both move down
        // until it starts at 2: h0 = 13 and S = 20 give -1, so the text moves from 2 to 5 and the
        // indicator to 2.
        FCheckTop = n > 0 ? (h0 - S) / 2 + 2 : 2;
        if (FCheckTop < 2) FTextTop += 2 - FCheckTop, FCheckTop = 2;
      } else if (FAlignCheck == pcBottomRight) {
        FTextTop = H - n * h0;
        FCheckTop = n > 0 ? H - (h0 - S) / 2 - S - 2 : H - S - 2;
        // The mirror case at the bottom edge: H = 40, h0 = 13, S = 20 and one line give 21, past
        // the limit of 18, so the text moves up by 3, from 27 to 24.
        if (FCheckTop > H - S - 2) FTextTop -= FCheckTop - (H - S - 2), FCheckTop = H - S - 2;
      } else {
        FTextTop = (H - n * h0) / 2, FCheckTop = (H - S) / 2;
      }
      break;
  }
  // Horizontal places. With W = 100, S = 13 and Sep = 5, sRight puts the indicator at 4 and the
  // text from 22 to 98; sLeft puts the indicator at 83 and the text from 2 to 78. Both leave a gap
  // of 5.
  switch (FPositionCaption) {
    case sRight:
      FCheckLeft = 4, FTextLeft = 4 + Sep + S, FTextRight = W - 2;
      break;
    case sLeft:
      FCheckLeft = W - S - 4, FTextLeft = 2, FTextRight = W - S - Sep - 4;
      break;
    default:
      FCheckLeft = FAlignCheck == pcLeftTop ? 2 : FAlignCheck == pcCenter ? (W - S) / 2 : W - S - 2;
      FTextLeft = 2, FTextRight = W - 2;
      break;
  }
}

void TKytCustomCheck::DrawIndicator(TCanvas* Canvas, bool Themed) {
  if (TKytSkinElement* element = SkinElement()) {
    const int index = SkinIndex();
    if (FMaskedPictures) {
      const int w = element->GetPicture(0) ? element->GetPicture(0)->Width() : 0,
                h = FMaskedPictures->Height();
      // The strip holds one cell per index: with w = 16, index 2 copies x from 32 to 48.
      Canvas->CopyRect(Rect(FCheckLeft, FCheckTop, FCheckLeft + w, FCheckTop + h),
                       FMaskedPictures->Canvas(), Rect(index * w, 0, (index + 1) * w, h));
    } else if (TKytShareResBmp* picture = element->GetPicture(static_cast<WORD>(index))) {
      picture->Draw(Canvas, FCheckLeft, FCheckTop);
    }
    return;
  }
  if (Themed) {
    TZorbThemeManager* manager = SkinContainer()->ThemeManager();
    const int state = (Enabled() ? (FHot ? 2 : 3) : 4) + (FChecked ? 4 : 0);
    HDC dc = Canvas->Handle();
    const TSize size = manager->GetElementSize(dc, u"BUTTON", ThemePart(), state);
    manager->DrawThemeRect(
        dc, Rect(FCheckLeft + 1, FCheckTop, FCheckLeft + 1 + size.cx, FCheckTop + size.cy),
        u"BUTTON", ThemePart(), state, Parent() ? Parent()->Handle() : nullptr);
    return;
  }
  DrawPlainIndicator(Canvas);
}

void TKytCustomCheck::DrawCaption(TCanvas* Canvas) {
  TKytSkinElement* element = SkinElement();
  Canvas->Brush()->SetStyle(bsClear);
  const auto drawLines = [&](TColor Color, int Shift) {
    Canvas->Font()->SetColor(Color);
    int y = FTextTop;
    for (int i = 0; i < FLines->Count(); ++i) {
      const String line = FLines->Strings(i);
      const int height = Canvas->TextHeight(line);  // also selects the font and its colour
      HDC dc = Canvas->Handle();
      SetBkMode(dc, TRANSPARENT);
      RECT r{FTextLeft + Shift, y + Shift, FTextRight + Shift, y + Shift + height};
      DrawText(dc, line.c_str(), static_cast<int>(line.size()), &r, FTextFormat);
      y += height;
    }
  };
  if (!Enabled()) {
    if (ThreeDStyle()) {
      // The highlight goes first, one pixel right and down, so the shadow text drawn next stays on
      // top.
      drawLines(element ? element->GetColor(4) : clBtnHighlight, 1);
      drawLines(element ? element->GetColor(3) : clBtnShadow, 0);
    } else {
      drawLines(element ? element->GetColor(3) : FDisabledTextColor, 0);
    }
  } else if (element) {
    // Pressed wins over hot.
    drawLines(element->GetColor(FPressed ? 2 : FHot ? 1 : 0), 0);
  } else {
    drawLines(Font()->Color(), 0);
  }
}

// Diagonal lines from the top-left corner, turning from C1 into C2 towards the bottom-right.
void TKytCustomCheck::DrawGradient(TCanvas* Canvas, COLORREF C1, COLORREF C2, int X, int Y, int P,
                                   int Q) {
  // P is a divisor in the colour step below.
  if (P == 0) return;
  const TColor saved = Canvas->Pen()->Color();
  double value[3], step[3];
  for (int c = 0; c < 3; ++c) {
    const int from = static_cast<int>((C1 >> (8 * c)) & 0xFF),
              to = static_cast<int>((C2 >> (8 * c)) & 0xFF);
    value[c] = from;
    // With Q equal to P the two loops make 2 * P + 1 lines, so the last one reaches C2: from 0 to
    // 200 with P = 10, the step is 10 and the 21st line has 200.
    step[c] = static_cast<double>(to - from) / (2 * P);
  }
  // Sets the colour first and advances afterwards, so the first line has exactly C1. The doubles
  // keep the fractions that the cast cuts off.
  const auto nextPen = [&] {
    Canvas->Pen()->SetColor(static_cast<TColor>(
        RGB(static_cast<int>(value[0]), static_cast<int>(value[1]), static_cast<int>(value[2]))));
    for (int c = 0; c < 3; ++c) value[c] += step[c];
  };
  for (int i = 0; i <= P; ++i) {
    nextPen();
    Canvas->MoveTo(X, Y + i);
    Canvas->LineTo(X + i, Y);
  }
  // The second half: the start moves along the bottom edge while the end moves down the right
  // edge.
  for (int j = 0; j < Q; ++j) {
    nextPen();
    Canvas->MoveTo(X + j, Y + P);
    Canvas->LineTo(X + Q, Y + j);
  }
  Canvas->Pen()->SetColor(saved);
}
