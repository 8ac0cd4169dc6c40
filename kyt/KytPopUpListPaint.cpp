// The pop-up list's picture: the visible items, the frame with its footer and grip, and the
// footer text.

#include <algorithm>

#include "kyt/Kytpopuplist.h"
#include "platform/vcl/rtl/SysUtils.h"

namespace {

void Bar(TCanvas* Canvas, TColor Color, int Left, int Top, int Right, int Bottom) {
  Canvas->Brush()->SetColor(Color);
  Canvas->FillRect(Rect(Left, Top, Right, Bottom));
}

// Three slanted lines in the corner of the footer rectangle.
void Grip(TCanvas* Canvas, TColor Color, const TRect& Footer, int A, int B) {
  // LineTo leaves out its end point, so with A = 2 and B = 3 the three lines are 1, 4 and 7 pixels
  // long, growing away from the corner.
  Canvas->Pen()->SetColor(Color);
  for (int k = 0; k < 3; ++k) {
    Canvas->MoveTo(Footer.Right - 3 * k - A, Footer.Bottom - 2);
    Canvas->LineTo(Footer.Right - 1, Footer.Bottom - 3 * k - B);
  }
}

}  // namespace

void TKytPopUpList::PopupFormPaint() {
  TCanvas* canvas = FPopupForm->Canvas();
  const int e = Inset(), fh = FooterHeight();
  const int w = FPopupForm->ClientWidth(), h = FPopupForm->ClientHeight();
  const bool history = FPopupListStyle == psUndoRedo;
  const String count = IntToStr(FItems->Count());
  // FActiveItem counts from zero, hence the + 1: with item 2 active out of 10, the history footer
  // shows 3 and 10 around the two texts.
  const String footer = history ? FTextItem + u" " + IntToStr(FActiveItem + 1) + u" " + FTextOf + u" " + count
                                : count + u" " + FTextOf;
  canvas->Font()->Assign(FFont);
  canvas->Brush()->SetStyle(bsSolid);
  const int bar = FScrollBar->Visible() ? FScrollBar->Width() : 0;
  const int rows = std::min(FItems->Count(), FDropDownCount);
  for (int i = 0; i < rows; ++i) {
    // The scroll bar's value is the index of the first visible item.
    const int index = i + FScrollBar->Value();
    const TRect item = Rect(e, i * FItemHeight + e, w - bar - e, (i + 1) * FItemHeight + e);
    // In a history list the whole run from the first item to the active one is highlighted, while
    // the focus rectangle stays on the active item.
    const bool selected = history ? index <= FActiveItem : index == FActiveItem;
    ItemPaint(canvas, item, index, selected, index == FActiveItem);
  }
  // The frame fills the footer's background, so the footer text has to be drawn after it.
  PaintFrame(canvas);
  TRect rect = FBorderStyle == sRect3D ? Rect(3, h - fh - 3, w - 3, h - 3) : Rect(1, h - fh - 1, w - 1, h - 1);
  // Keeps the text off the grip, whose longest line starts 9 pixels from the footer's right edge.
  rect.Right -= 11;
  canvas->Brush()->SetColor(SkinColor(6, clBtnFace));
  const TSize size = canvas->TextExtent(footer);
  canvas->TextRect(rect, (w - size.cx - 10) / 2, rect.Top + (rect.Height() - size.cy) / 2, footer);
  canvas->Brush()->SetColor(FFaceColor);
}

void TKytPopUpList::ItemPaint(TCanvas* Canvas, TRect Rect, int Index, bool Selected, bool Focused) {
  // An index outside the list paints an empty row and does not reach OnDrawItem.
  const bool valid = Index >= 0 && Index < FItems->Count();
  const String text = valid ? FItems->Strings(Index) : String();
  if (Selected) {
    Canvas->Brush()->SetColor(SkinColor(4, clHighlight));
    Canvas->Font()->SetColor(SkinColor(5, clHighlightText));
  } else {
    Canvas->Brush()->SetColor(FFaceColor);
    Canvas->Font()->SetColor(FFont->Color());
  }
  if (OnDrawItem && valid) {
    OnDrawItem(Canvas, Index, Rect, Focused);
    Canvas->Brush()->SetColor(SkinColor(4, clHighlight));
  } else {
    Canvas->TextRect(Rect, Rect.Left + 2, Rect.Top + (Rect.Height() - Canvas->TextHeight(text)) / 2 - 1, text);
  }
  if (Focused) Canvas->DrawFocusRect(Rect);
  // Puts the plain colours back so that a selected row does not colour what is drawn next.
  Canvas->Brush()->SetColor(FFaceColor);
  Canvas->Font()->SetColor(FFont->Color());
}

void TKytPopUpList::PaintFrame(TCanvas* Canvas) {
  const int fh = FooterHeight();
  const int w = FPopupForm->ClientWidth(), h = FPopupForm->ClientHeight();
  const TColor footerColor = SkinColor(6, clBtnFace);
  if (FBorderStyle != sRect3D) {
    // Colour 1 is the border here, but the light edge in the 3D style below.
    const TColor border = SkinColor(1, FActBorderColor);
    Canvas->Brush()->SetColor(border);
    Canvas->FrameRect(Rect(0, 0, w, h));
    Bar(Canvas, border, 1, h - fh - 2, w - 1, h - fh - 1);
    const TRect footer = Rect(1, h - fh - 1, w - 1, h - 1);
    Bar(Canvas, footerColor, footer.Left, footer.Top, footer.Right, footer.Bottom);
    Grip(Canvas, border, footer, 2, 3);
    return;
  }
  const TColor light = SkinColor(1, clBtnHighlight), face = SkinColor(2, clBtnFace), dark = SkinColor(3, clBtnShadow);
  // With h = 200 and fh = 20, f is 180: the item area closes with a light line at 174, a face line
  // at 175 and a dark one at 176, and the footer fills 177 to 196. PopupFormPaint computes the
  // same footer rectangle for its text, so the two must change together.
  const int f = h - fh;  // the footer's top, less the frame below the items
  Bar(Canvas, light, 0, 0, w, 1);
  Bar(Canvas, light, 0, 0, 1, h);
  Bar(Canvas, light, w - 3, 3, w - 2, f - 5);
  Bar(Canvas, light, 3, f - 6, w - 2, f - 5);
  Bar(Canvas, face, 1, 1, w - 1, 2);
  Bar(Canvas, face, 1, 1, 2, h - 1);
  Bar(Canvas, face, w - 2, 2, w - 1, h - 1);
  Bar(Canvas, face, 2, h - 2, w - 1, h - 1);
  Bar(Canvas, dark, 2, 2, w - 2, 3);
  Bar(Canvas, dark, 2, 2, 3, f - 5);
  Bar(Canvas, dark, w - 1, 1, w, h);
  Bar(Canvas, dark, 1, h - 1, w, h);
  Bar(Canvas, face, 2, f - 5, w - 2, f - 4);
  Bar(Canvas, dark, 2, f - 4, w - 2, f - 3);
  Bar(Canvas, dark, 2, f - 4, 3, h - 2);
  Bar(Canvas, light, 3, h - 3, w - 2, h - 2);
  Bar(Canvas, light, w - 3, f - 3, w - 2, h - 2);
  const TRect footer = Rect(3, f - 3, w - 3, h - 3);
  Bar(Canvas, footerColor, footer.Left, footer.Top, footer.Right, footer.Bottom);
  // The light lines run one pixel to the left of the dark ones, which makes the grip look etched.
  Grip(Canvas, dark, footer, 2, 3);
  Grip(Canvas, light, footer, 3, 4);
}
