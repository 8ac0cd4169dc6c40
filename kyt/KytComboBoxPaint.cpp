// The combo box's look: the inner edit's layout, the skin sheet, the face in its three modes,
// the plain drop button and the rows of the list.

#include <algorithm>
#include <cstdlib>

#include "kyt/Kytcombobox.h"
#include "kyt/Kytdrawing.h"
#include "kyt/Zorbthememanager.h"
#include "platform/vcl/WindowFunctions.h"

namespace {

// Sorts the corners, so they may come in either order. The right and bottom edges are not painted,
// as usual for FillRect, and the brush keeps the new colour afterwards.
void Fill(TCanvas* Canvas, TColor Color, int Left, int Top, int Right, int Bottom) {
  Canvas->Brush()->SetColor(Color);
  Canvas->FillRect(Rect(std::min(Left, Right), std::min(Top, Bottom), std::max(Left, Right), std::max(Top, Bottom)));
}

int ButtonWidth(TKytSkinElement* Element) { return std::max(Element->GetPicture(0)->Width(), 0); }

// The drop button's top: the height of the frame's picture 1.
int ButtonTop(TKytSkinElement* Element) { return std::max(Element->GetLink(0)->GetPicture(1)->Height(), 0); }

}  // namespace

// Both halves of the sheet must be there: the linked edit frame and at least four pictures for the
// drop button.
bool TKytComboBox::FitsSkinElement(const TKytSkinElement& Element) const {
  return HasEditFrame(Element) && Element.GetPicturesCount() >= 4;
}

void TKytComboBox::SkinChanged() {
  TKytSkinElement* element = Element();
  if (element) TakeSkinLook(element, FFaceColor, FActFaceColor, Font());
  CreateMaskPictures();
  if (HandleAllocated()) {
    // The layout comes first because it can make the control taller, and the pictures are built
    // for the current size. Without a window handle both wait.
    ReSize();
    GenerateMaskedPictures();
  }
  Invalidate();
}

bool TKytComboBox::Active() const { return FFocused || FHot || FDroppedDown; }

// Layout of the inner edit.

void TKytComboBox::LayoutSkinnedEdit() {
  TKytSkinElement* element = Element();
  const TKytFrameInsets insets = FrameInsets(element);
  const int margin = ElementData(element, 0);
  FEdit->SetWidth(std::max(Width() - insets.Left - insets.Right - ButtonWidth(element) - margin, 0));
  if (Height() - (insets.Top + insets.Bottom) < FEdit->Height()) SetHeight(FEdit->Height() + insets.Top + insets.Bottom);
  FEdit->SetTop((Height() - FEdit->Height()) / 2);
  FEdit->SetLeft(insets.Left + margin);
}

void TKytComboBox::ReSize() {
  if (!HandleAllocated()) return;
  if (Element()) return LayoutSkinnedEdit();
  // The font height may be negative, hence the absolute value: -11 gives t = 12. The control is
  // then at least 16 high, or 18 with the 3D border, and the edit is 14 high.
  const int t = std::abs(Font()->Height()) + 1;
  if (Width() < 20) SetWidth(20);
  if (t < 12) FItemHeight = 12;
  const int least = t + (FBorderStyle == sRect3D ? 6 : 4);
  if (Height() < least) SetHeight(least);
  FEdit->SetHeight(t + 2);
  FEdit->SetTop((Height() - FEdit->Height()) / 2);
  FEdit->SetLeft(3);
  FEdit->SetWidth(std::max(Width() - GetSystemMetrics(SM_CXVSCROLL) - 6, 0));
}

// Paint calls this each time for the editable style, so the edit follows font and state changes.
// Its height is set before the skinned layout, which centres by it. That branch returns before the
// font is assigned and so keeps the text colour PaintSkinned has just given the edit.
void TKytComboBox::ItemPaintEdit() {
  const int t = std::abs(Font()->Height()) + 1;
  if (t < 12) FItemHeight = 12;
  FEdit->SetHeight(t + 2);
  if (Element()) return LayoutSkinnedEdit();
  FEdit->SetTop((Height() - FEdit->Height()) / 2);
  FEdit->SetLeft(3);
  FEdit->SetWidth(std::max(Width() - GetSystemMetrics(SM_CXVSCROLL) - 6, 0));
  FEdit->Font()->Assign(Font());
  if (!Enabled()) FEdit->Font()->SetColor(clBtnShadow);
}

// The skin sheet: both frames, and the button in the states normal, active, pressed, disabled
// over the part of the frame it covers.

void TKytComboBox::CreateMaskPictures() {
  if (!Element()) {
    FFrames.Clear();
    FButtons.reset();
  }
}

void TKytComboBox::GenerateMaskedPictures() {
  TKytSkinElement* element = Element();
  const int w = Width(), h = Height();
  if (!element || w <= 0 || h <= 0) return;
  const TKytFrameInsets insets = FrameInsets(element);
  const int bw = ButtonWidth(element), bh = std::max(h - insets.Top - insets.Bottom, 0);
  FFrames.Generate(this, element);
  FButtons = std::make_unique<TImageList>(bw, bh);
  const int x0 = w - insets.Right - bw, y0 = ButtonTop(element);
  TBitmap frame;
  frame.SetSize(w, h);
  // The loop order fixes the image index that PaintSkinned draws by: 0 normal, 1 active, 2
  // pressed, 3 disabled. States 1 and 2 lie over the active frame, the others over the normal one.
  for (int state = 0; state < 4; ++state) {
    FFrames.Draw(frame.Canvas(), state == 1 || state == 2);
    TBitmap under;
    under.SetSize(bw, bh);
    // Shifting the frame left and up brings the part behind the button to (0, 0): with w = 145, a
    // right inset of 3 and bw = 17, x0 is 125 and the frame is drawn from -125.
    under.Canvas()->Draw(-x0, -y0, &frame);
    BuildComboButtonSkinPictures(element->GetPictures(), state, element->Masked != 0, FButtons.get(), &under);
  }
}

// Painting.

void TKytComboBox::Paint() {
  if (!Parent()) return;
  const int w = Width(), h = Height();
  TBitmap buffer;
  buffer.SetSize(w, h);
  TCanvas* canvas = buffer.Canvas();
  if (Element() && FButtons)
    PaintSkinned(canvas);
  else if (BindingThemed())
    PaintThemed(canvas);
  else
    PaintPlain(canvas);
  Canvas()->Draw(0, 0, &buffer);
  if (FStyle == sDrobDown) {
    FEdit->Invalidate();
    ItemPaintEdit();
  }
}

// With a skin element ItemPaint leaves the font colour alone, so it has to be chosen here before
// the call. The edit takes the same colour, except while pressed or while focused with the list
// closed, when its font is not touched.
void TKytComboBox::PaintSkinned(TCanvas* Canvas) {
  TKytSkinElement* element = Element();
  const int w = Width(), h = Height();
  const TKytFrameInsets insets = FrameInsets(element);
  Canvas->Font()->Assign(Font());
  int state;
  if (Active()) {
    FEdit->SetColor(FActFaceColor);
    FFrames.Draw(Canvas, true);
    state = FPressed ? 2 : 1;
    // Pressed, the text keeps the font's colour.
    if (!FPressed && FFocused && !FDroppedDown) {
      Canvas->Font()->SetColor(element->GetColor(1));
    } else if (!FPressed) {
      Canvas->Font()->SetColor(element->GetColor(0));
      FEdit->Font()->SetColor(element->GetColor(0));
    }
  } else {
    FEdit->SetColor(FFaceColor);
    FFrames.Draw(Canvas, false);
    state = Enabled() ? 0 : 3;
    const TColor text = element->GetColor(Enabled() ? 0 : 3);
    Canvas->Font()->SetColor(text);
    FEdit->Font()->SetColor(text);
  }
  const int top = ButtonTop(element);
  FButtons->Draw(Canvas, w - FButtons->Width() - insets.Right, top, state);
  if (FStyle != sDrobDownList) return;
  // The mark is 0 just while the face's own item is drawn and goes back to -1 afterwards, so code
  // run by ItemPaint, such as OnDrawItem, can tell that call from the rows of the list.
  FFaceDrawingMark = 0;
  ItemPaint(Canvas, FItemIndex, FFocused && !FDroppedDown,
            Rect(insets.Left + 1, insets.Top + 1, w - insets.Right - ButtonWidth(element) - 2, h - insets.Bottom - 1));
  FFaceDrawingMark = -1;
}

void TKytComboBox::PaintThemed(TCanvas* Canvas) {
  TZorbThemeManager* manager = SkinContainer()->ThemeManager();
  const int w = Width(), h = Height();
  manager->DrawThemeRect(Canvas->Handle(), Rect(0, 0, w, h), u"EDIT", 11, 10, Parent()->Handle());
  int b = manager->GetElementSize(Canvas->Handle(), u"SCROLLBAR", 1, 0).cx;
  // A theme that reports no width falls back on the system's scroll bar width.
  if (b == 0) b = GetSystemMetrics(SM_CXVSCROLL);
  // The first match wins: disabled goes before pressed, and pressed before hot. While the list is
  // open a hot button is drawn as normal.
  const int state = !Enabled() ? 4 : FPressed ? 3 : (FHot && !FDroppedDown) ? 2 : 1;
  manager->DrawThemeRect(Canvas->Handle(), Rect(w - b, 0, w, h), u"COMBOBOX", 1, state, Handle());
  if (FStyle != sDrobDownList) return;
  Canvas->Font()->Assign(Font());
  FFaceDrawingMark = 0;
  ItemPaint(Canvas, FItemIndex, FFocused && !FDroppedDown, Rect(3, 3, w - b - 3, h - 3));
  FFaceDrawingMark = -1;
}

void TKytComboBox::PaintPlain(TCanvas* Canvas) {
  const int w = Width(), h = Height(), s = GetSystemMetrics(SM_CXVSCROLL);
  const bool active = Active();
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(active ? FActFaceColor : FFaceColor);
  Canvas->Pen()->SetColor(active ? FActBorderColor : FBorderColor);
  FEdit->SetColor(Canvas->Brush()->Color());
  // In the 3D style the rectangle is drawn in the highlight colour and then partly covered: shadow
  // goes over its top and left edges, so the highlight remains at the right and bottom.
  if (FBorderStyle == sRect3D) Canvas->Pen()->SetColor(clBtnHighlight);
  Canvas->Rectangle(0, 0, w, h);
  if (FBorderStyle != sRect3D) {
    DrawButton(Canvas, 1, Rect(w - s, 0, w, h));
  } else {
    // Each Fill changes the brush colour, so the face colour is kept here and put back afterwards.
    const TColor face = Canvas->Brush()->Color();
    Fill(Canvas, clBtnShadow, 0, 0, 1, h - 1);
    Fill(Canvas, clBtnShadow, 1, 0, w - 1, 1);
    if (active && Enabled()) {
      Fill(Canvas, cl3DDkShadow, 1, 1, 2, h - 3);
      Fill(Canvas, cl3DDkShadow, 2, 1, w - 2, 2);
    }
    Fill(Canvas, clBtnFace, w - 2, 2, w - 1, h - 2);
    Fill(Canvas, clBtnFace, 0, h - 2, w - 1, h - 1);
    Canvas->Brush()->SetColor(face);
    // The 3D border takes two pixels on each side, so the button moves in by 2; in the flat styles
    // it reaches the control's edge.
    DrawButton(Canvas, 1, Rect(w - s - 2, 2, w - 2, h - 2));
  }
  if (FStyle != sDrobDownList) return;
  Canvas->Font()->Assign(Font());
  FFaceDrawingMark = 0;
  ItemPaint(Canvas, FItemIndex, FFocused && !FDroppedDown, Rect(3, 3, w - s - 3, h - 3));
  FFaceDrawingMark = -1;
}

void TKytComboBox::DrawButton(TCanvas* Canvas, int, const TRect& R) {
  const bool lit = FHot || FFocused, enabled = Enabled();
  const TColor face = lit && enabled ? FActBtnFaceColor : FBtnFaceColor;
  const TColor faceEnd = lit && enabled ? FActBtnFaceColorEnd : FBtnFaceColorEnd;
  // The colour first: giving a clear brush a colour makes it solid.
  Canvas->Brush()->SetColor(face);
  Canvas->Brush()->SetStyle(FGradient ? bsClear : bsSolid);
  const int l = R.Left, t = R.Top, r = R.Right, b = R.Bottom;
  if (FBorderStyle != sRect3D) {
    Canvas->Pen()->SetColor(lit && enabled ? FActBorderColor : FBorderColor);
    // The gradient is drawn whatever FGradient says. When that is off, the solid brush of the
    // Rectangle below paints over it; when it is on, the clear brush adds only the outline.
    if (FPressed)
      DrawVerticalGradient(Canvas, FDownBtnFaceColor, FDownBtnFaceColorEnd, R);
    else
      DrawVerticalGradient(Canvas, face, faceEnd, R);
    Canvas->Brush()->SetColor(face);
    Canvas->Brush()->SetStyle(FGradient ? bsClear : bsSolid);
    Canvas->Rectangle(l, t, r, b);
  } else if (FPressed && FHot && enabled) {
    Canvas->Pen()->SetColor(clBtnShadow);
    if (FGradient) DrawVerticalGradient(Canvas, FDownBtnFaceColor, FDownBtnFaceColorEnd, R);
    Canvas->Brush()->SetColor(face);
    Canvas->Brush()->SetStyle(FGradient ? bsClear : bsSolid);
    Canvas->Rectangle(l, t, r, b);
  } else {
    Canvas->Pen()->SetColor(clBtnFace);
    if (FGradient) DrawVerticalGradient(Canvas, face, faceEnd, R);
    Canvas->Brush()->SetColor(face);
    Canvas->Brush()->SetStyle(FGradient ? bsClear : bsSolid);
    Canvas->Rectangle(l, t, r, b);
    Canvas->Brush()->SetStyle(bsSolid);
    if (!FGradient) {
      Fill(Canvas, clBtnHighlight, l + 1, t + 1, r - 2, t + 2);
      Fill(Canvas, clBtnHighlight, l + 1, t + 2, l + 2, b - 2);
    }
    TColor outer = clBtnShadow;
    // The heavier edge with a dark outer line appears when the button is lit but not pressed, or
    // is held with the pointer moved away.
    if ((lit && !FPressed) || (!FHot && FPressed && enabled)) {
      Fill(Canvas, clBtnShadow, r - 2, t + 1, r - 1, b - 2);
      Fill(Canvas, clBtnShadow, l, b - 2, r - 1, b - 1);
      outer = cl3DDkShadow;
    }
    Fill(Canvas, outer, r - 1, t, r, b - 1);
    Fill(Canvas, outer, l - 1, b - 1, r, b);
  }
  // The arrow: a downward triangle 7 pixels wide with its tip at (cx, cy).
  Canvas->Brush()->SetStyle(bsSolid);
  const TColor arrow = enabled ? clBtnText : clBtnShadow;
  const int shift = enabled && FPressed && FHot ? 1 : 0;
  // The shift moves the arrow one pixel right and down with the sunken button. For a button from
  // 128 to 145 across and 0 to 20 down, the unshifted tip is at (136, 11).
  const int cx = l + (r - l) / 2 + shift, cy = t + (b - t) / 2 + 1 + shift;
  // Goes up from the tip, each row two pixels wider than the last: 1, 3, 5 and 7.
  for (int j = 0; j <= 3; ++j) Fill(Canvas, arrow, cx - j, cy - j, cx + j + 1, cy - j + 1);
}

void TKytComboBox::PopupFormPaint() {
  TCanvas* canvas = FList->Canvas();
  const int t = std::abs(Font()->Height()) + 1;
  // A row is as high as the text needs and at least 15. DropDown may have sized the list with a
  // smaller value, so the client height is corrected below.
  if (FItemHeight < t) FItemHeight = t;
  if (FItemHeight < 15) FItemHeight = 15;
  const int rows = std::min(FItems->Count(), FDropDownCount);
  const int height = rows * FItemHeight + 2, width = FList->ClientWidth();
  if (FList->ClientHeight() != height) FList->SetClientHeight(height);
  canvas->Brush()->SetStyle(bsClear);
  canvas->Pen()->SetColor(FActBorderColor);
  canvas->Rectangle(0, 0, width, height);
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Font()->Assign(Font());
  const int top = FScrollBar->Value();
  const int bar = FScrollBar->Visible() ? FScrollBar->Width() : 0;
  TKytSkinElement* element = Element();
  for (int i = 0; i < rows; ++i) {
    // The extra 1 is the list's border: with 15 pixel rows, row 2 spans 31 to 46. FormMouseMove
    // turns a Y back into a row by the same rule, so both must change together.
    const TRect r = Rect(1, i * FItemHeight + 1, width - bar - 1, (i + 1) * FItemHeight + 1);
    if (element) canvas->Font()->SetColor(element->GetColor(top + i == FActiveItem ? 1 : 0));
    ItemPaint(canvas, top + i, top + i == FActiveItem, r);
  }
}

// Draws one item, for the rows of the list and for the face alike. An index outside the list, such
// as no selection, gives an empty text but still fills the background. A lone "-" is a separator,
// drawn without the selected look.
void TKytComboBox::ItemPaint(TCanvas* Canvas, int Index, bool Selected, const TRect& R) {
  const String text = ValidIndex(Index) ? FItems->Strings(Index) : String();
  const int h = R.Height();
  TKytSkinElement* element = Element();
  if (text == u"-") {
    Canvas->Brush()->SetColor(FFaceColor);
    if (OnDrawItem) {
      OnDrawItem(Canvas, Index, R, Selected);
    } else {
      Canvas->FillRect(R);
      Fill(Canvas, Font()->Color(), R.Left + 3, R.Top + h / 2, R.Right - 3, R.Top + h / 2 + 1);
    }
  } else {
    if (Selected) {
      if (element) {
        Canvas->Brush()->SetColor(element->GetColor(4));
      } else {
        Canvas->Brush()->SetColor(clHighlight);
        Canvas->Font()->SetColor(clHighlightText);
      }
    } else {
      Canvas->Brush()->SetColor(Active() ? FActFaceColor : FFaceColor);
      if (!element) Canvas->Font()->SetColor(Enabled() ? Font()->Color() : clBtnShadow);
    }
    // The brush and the font are ready before the handler runs, so OnDrawItem can start from the
    // item's colours. It replaces the text and the focus rectangle, not just adds to them.
    if (OnDrawItem) {
      OnDrawItem(Canvas, Index, R, Selected);
    } else {
      // The text is centred and raised by one pixel: 11 pixel text in a 15 pixel row starts 1
      // below the row's top.
      Canvas->TextRect(R, R.Left + 2, R.Top + (h - Canvas->TextHeight(text)) / 2 - 1, text);
      if (Selected) Canvas->DrawFocusRect(R);
    }
  }
  // Takes back the selection colours, so that they do not carry over to what is drawn next on this
  // canvas.
  Canvas->Brush()->SetColor(FActFaceColor);
  Canvas->Font()->SetColor(Font()->Color());
}
