// The check list box's drawing: the frame pieces and masked check boxes built from the skin
// element, the back buffer of rows and columns, each item's check box, colours, text and focus
// rectangle, and the frame in the skinned, themed or plain look.

#include <algorithm>

#include "kyt/Kytchecklistbox.h"
#include "kyt/Kytdrawing.h"
#include "kyt/Kythscrollbar.h"
#include "kyt/Kytvscrollbar.h"
#include "kyt/Zorbthememanager.h"
#include "platform/vcl/WindowFunctions.h"

namespace {

const String kButton = u"BUTTON";

}  // namespace

// Paint takes this offset off the buffer's size and PaintFrame draws the buffer at the same spot,
// so the two must agree for each look: 0 themed, the skin's border width, 1 for the flat rectangle
// and 2 for the other plain styles. The order of the tests matters, as the theme wins over an
// element.
int TKytCheckListBox::PaintOffset() const {
  if (Themed()) return 0;
  if (Element()) return BorderWidth();
  return FBorderStyle == sFlatRect ? 1 : 2;
}

// Kept apart from Themed() because it asks just about the check boxes: DrawCheckBox may lay a
// theme box over an element's picture. A true result also vouches that the container and its theme
// manager exist, and DrawCheckBox relies on that when it uses both without testing.
bool TKytCheckListBox::ThemedChecks() const {
  TKytSkinContainer* container = SkinContainer();
  return container && container->UseTheme() && container->ThemeManager() &&
         container->ThemeManager()->IsComponentThemaOpen(kButton);
}

// Fills FSkinPieces: 0 to 15 are frame pieces, of which PaintFrame uses the half from 0 at rest
// and the half from 8 when lit, and 16 to 19 are check boxes. Without an element the pieces are
// dropped, which also makes PaintFrame pass over its skinned branch.
void TKytCheckListBox::GenerateSkinPictures() {
  TKytSkinElement* element = Element();
  if (!element) {
    for (auto& piece : FSkinPieces) piece.reset();
    return;
  }
  for (auto& piece : FSkinPieces)
    if (!piece) piece = std::make_unique<TBitmap>();
  TKytSkinElement* frame = element->GetLink(0);
  TKytSkinElement* check = element->GetLink(1);
  // The skin's colours replace the control's own face colours. This has to come before the check
  // boxes are composed below, since those are laid over these two colours.
  FFaceColor = frame->GetColor(0);
  FActFaceColor = frame->GetColor(1);
  TBitmap background;
  background.SetSize(std::max(Width(), 1), std::max(Height(), 1));
  DrawParentBackground(this, background.Canvas());
  TBitmap* parts[16];
  for (int i = 0; i < 16; ++i) parts[i] = FSkinPieces[i].get();
  BuildFrameSkinPictures(frame->GetPictures(), 0, frame->Masked != 0, parts, &background);
  if (!check->Masked) return;
  // Bit 0 of i means checked and i of 2 or more means the active face. For i = 3 pictures 5 and 15
  // are composed over FActFaceColor into piece 19, the one DrawCheckBox picks for a checked box in
  // a lit control.
  for (int i = 0; i < 4; ++i) {
    const bool checked = i % 2 == 1;
    std::unique_ptr<TBitmap> box(MaskSkinPictureOverColor(check->GetPicture(checked ? 5 : 0),
                                                          check->GetPicture(checked ? 15 : 10),
                                                          i < 2 ? FFaceColor : FActFaceColor));
    if (box) FSkinPieces[16 + i]->Assign(box.get());
  }
}

void TKytCheckListBox::DrawChecked(TCanvas* Canvas, TColor Color, int X, int Y) {
  Canvas->Pen()->SetColor(Color);
  // Three copies of the same stroke, each one pixel lower, give a tick three pixels thick.
  // Polyline omits its last point, so the tick ends at X + 9.
  for (int i = 0; i < 3; ++i) Canvas->Polyline({{X + 3, Y + 5 + i}, {X + 5, Y + 7 + i}, {X + 10, Y + 2 + i}});
}

// The element's picture (composed over the face when masked), then the theme's check box over
// it; with neither the plain box and tick.
void TKytCheckListBox::DrawCheckBox(TCanvas* Canvas, const TRect& Rect, bool Checked, bool Selected,
                                    TColor MarkColor) {
  const int l = Rect.Left, t = Rect.Top, rh = Rect.Height();
  if (TKytSkinElement* element = Element()) {
    TKytSkinElement* check = element->GetLink(1);
    if (check->Masked) {
      // Uses the numbering of GenerateSkinPictures: 16 plus 1 when checked plus 2 when lit, so
      // checked and focused gives 19. An empty piece draws nothing.
      TBitmap* box = FSkinPieces[(Checked ? 17 : 16) + (FMouseInside || FFocused ? 2 : 0)].get();
      if (box && !box->Empty()) Canvas->Draw(l + 2, t + (rh - box->Height()) / 2, box);
    } else {
      TKytShareResBmp* picture = check->GetPicture(Checked ? 5 : 0);
      picture->Draw(Canvas, l + 2, t + (rh - picture->Height()) / 2);
    }
  }
  if (ThemedChecks()) {
    TZorbThemeManager* manager = SkinContainer()->ThemeManager();
    const TSize size = manager->GetElementSize(Canvas->Handle(), kButton, 3, 0);
    // Checked adds 4 and selected adds 2 to state 1, so a checked and selected item gets 7. A
    // disabled control ignores the selection and uses 4 or 8 instead.
    int state = Checked ? (Selected ? 7 : 5) : (Selected ? 3 : 1);
    if (!Enabled()) state = Checked ? 8 : 4;
    manager->DrawThemeRect(Canvas->Handle(), ::Rect(l, t, l + size.cx, t + size.cy), kButton, 3, state,
                           Parent()->Handle());
  } else if (!Element()) {
    if (FBorderStyle == sFlatRoundRect)
      Canvas->RoundRect(l + 2, t + 1, l + FCheckSize + 2, t + FCheckSize + 1, 3, 3);
    else
      Canvas->Rectangle(l + 2, t + 1, l + FCheckSize + 2, t + FCheckSize + 1);
    if (Checked) DrawChecked(Canvas, MarkColor, l + 1, t);
  }
}

void TKytCheckListBox::ItemPaint(TCanvas* Canvas, const TRect& Rect, int Index, bool Focused, bool Hot, bool Checked,
                                 bool Selected) {
  // In the column layout the cells after the last item carry indexes past the end; returning here
  // leaves them in the face colour that Paint filled in.
  if (Index < 0 || Index >= Count()) return;
  const int t = Rect.Top, rh = Rect.Height();
  const bool lit = FMouseInside || FFocused;
  const bool themedChecks = ThemedChecks();
  const TColor back = (FButtonDown || lit) && Enabled() ? FActFaceColor : FFaceColor;
  // Sets pen and brush before drawing the box because the plain box is outlined with the pen and
  // filled with the brush. It runs once for each item with the normal font, and a second time for
  // a hot item.
  auto paintWith = [&](TFont* Font) {
    Canvas->Pen()->SetColor(Font->Color());
    Canvas->Brush()->SetColor(back);
    Canvas->Brush()->SetStyle(bsSolid);
    if (FCheck) DrawCheckBox(Canvas, Rect, Checked, Selected, Font->Color());
  };
  paintWith(Font());
  // This choice must follow paintWith, which leaves the face colour in the brush: from here on
  // brush and font are meant for the text. Selected wins over hot, and with themed check boxes a
  // hot item looks like a normal one.
  if (Selected) {
    Canvas->Brush()->SetColor(Element() ? Element()->GetColor(0) : clHighlight);
    Canvas->Font()->SetColor(Element() ? Element()->GetColor(1) : clHighlightText);
  } else if (!Hot || themedChecks) {
    Canvas->Brush()->SetColor(lit ? FActFaceColor : FFaceColor);
    Canvas->Font()->SetColor(Font()->Color());
  } else {
    Canvas->SetFont(FHotFont.get());
    // Paints the check box again over the first one, so that its outline and tick take the hot
    // font's colour.
    paintWith(FHotFont.get());
  }
  TRect text = Rect;
  // The plain box ends at FCheckSize + 2, which leaves two pixels before the text area. A drawing
  // handler gets this reduced rectangle and then takes over both the caption and the focus
  // rectangle.
  if (FCheck) text.Left += FCheckSize + 4;
  if (OnDrawItem) {
    OnDrawItem(Canvas, Index, text, Selected);
  } else {
    const String caption = FItems->Strings(Index);
    Canvas->TextRect(text, text.Left + 2, t + (rh - Canvas->TextHeight(caption)) / 2, caption);
    if (Focused) Canvas->DrawFocusRect(text);
  }
  // The canvas is shared by all rows, so a highlight colour or the hot font would otherwise carry
  // over to the next item.
  Canvas->SetFont(Font());
}

void TKytCheckListBox::Paint() {
  if (!Parent()) return;
  const int w = Width(), h = Height(), n = Count(), ih = FItemHeight;
  // Painting also corrects the item index: a disabled control loses it, and an index past the end
  // moves to the last item, or to -1 when the list is empty.
  if (!Enabled()) FItemIndex = -1;
  if (FItemIndex > n - 1) FItemIndex = n - 1;
  const int b = BorderWidth(), p = PaintOffset();
  const bool active = (FButtonDown || FMouseInside || FFocused) && Enabled();
  TBitmap buffer;
  // Without bars the offset comes off both sides: 100 by 80 with an offset of 2 gives a 96 by 76
  // buffer. A visible bar takes its own width and the border on its side. The clamp to 0 covers a
  // control smaller than its frame.
  if (FVScrollBar->Visible())
    buffer.SetSize(std::max(w - VBarWidth() - p - b, 0), std::max(h - 2 * p, 0));
  else if (FHScrollBar->Visible())
    buffer.SetSize(std::max(w - 2 * p, 0), std::max(h - HBarHeight() - p - b, 0));
  else
    buffer.SetSize(std::max(w - 2 * p, 0), std::max(h - 2 * p, 0));
  TCanvas* canvas = buffer.Canvas();
  canvas->Brush()->SetColor(active ? FActFaceColor : FFaceColor);
  canvas->FillRect(::Rect(0, 0, buffer.Width(), buffer.Height()));
  canvas->SetFont(Font());
  // The extra pixel is needed because a round region leaves out its right and bottom edge. A null
  // region restores the full rectangle when the style changes. Windows owns the region after this
  // call, so it must not be deleted here, and FALSE avoids asking for another repaint from within
  // this one.
  if (HandleAllocated())
    SetWindowRgn(Handle(), FBorderStyle == sFlatRoundRect ? CreateRoundRectRgn(0, 0, w + 1, h + 1, 5, 5) : nullptr,
                 FALSE);
  const int shown = std::min(FRows, n), bw = buffer.Width();
  // Themed, the buffer covers the whole control: the items keep clear of the theme's border.
  const int inset = Themed() ? 4 : 0;
  auto item = [&](int Index, const TRect& Rect) {
    ItemPaint(canvas, Rect, Index, Index == FFocusIndex, Index == FHotIndex, FItems->GetChecked(Index),
              FItems->GetSelected(Index));
  };
  if (!ColumnLayout()) {
    for (int i = 0; i < shown; ++i)
      item(i + FVScrollBar->Value(), ::Rect(inset, ih * i + inset, bw, ih * (i + 1) + inset));
  } else {
    // Items run down each column first, and the horizontal bar counts columns. With FRows = 5 and
    // the bar at 1, row 2 of the second visible column shows item 2 + 5 * (1 + 1) = 12.
    const int cw = bw / FColumns;
    for (int j = 0; j < FColumns; ++j)
      for (int k = 0; k < shown; ++k)
        item(k + FRows * (j + FHScrollBar->Value()),
             ::Rect(cw * j + inset, ih * k + inset, std::min(cw * (j + 1) + inset, bw - inset), ih * (k + 1) + inset));
  }
  PaintFrame(&buffer);
}

void TKytCheckListBox::PaintFrame(TBitmap* Buffer) {
  const int w = Width(), h = Height();
  const bool active = (FButtonDown || FMouseInside || FFocused) && Enabled();
  const TColor border = active ? FActBorderColor : FBorderColor;
  const TColor face = active ? FActFaceColor : FFaceColor;
  TCanvas* canvas = Canvas();
  if (Element() && FSkinPieces[0]) {
    DrawFrameSkinPieces(canvas, &FSkinPieces[FMouseInside || FFocused ? 8 : 0], w, h);
    canvas->Draw(PaintOffset(), PaintOffset(), Buffer);
    return;
  }
  if (Themed()) {
    // The strips beside and below a bar lie outside the buffer: the face shows there.
    canvas->Brush()->SetColor(face);
    canvas->FillRect(Rect(0, 0, w, h));
    canvas->Draw(0, 0, Buffer);
    SkinContainer()->ThemeManager()->DrawThemeRect(canvas->Handle(), Rect(0, 0, w, h), kButton, 4,
                                                   Enabled() ? 1 : 2, Parent()->Handle());
    return;
  }
  HDC dc = canvas->Handle();
  // FillSolidRect takes no colour, so it is handed over as the DC's background colour. Right and
  // bottom are exclusive, which makes each rectangle a line one pixel thick.
  auto lines = [&](TColor Color, std::initializer_list<TRect> Lines) {
    SetBkColor(dc, ColorToRGB(Color));
    for (const TRect& line : Lines) FillSolidRect(canvas, line.Left, line.Top, line.Right, line.Bottom);
  };
  const int bw = Buffer->Width(), bh = Buffer->Height();
  switch (FBorderStyle) {
    case sRect3D:
      lines(clBtnShadow, {Rect(0, 0, 1, h - 1), Rect(1, 0, w - 1, 1)});
      lines((FMouseInside || FFocused) && Enabled() ? cl3DDkShadow : face, {Rect(1, 1, 2, h - 2), Rect(2, 1, w - 2, 2)});
      lines(clBtnFace, {Rect(w - 2, 2, w - 1, h - 2), Rect(0, h - 2, w - 1, h - 1)});
      lines(face, {Rect(0, h - 1, w - 1, h), Rect(w - 1, 0, w, h)});
      canvas->Draw(2, 2, Buffer);
      return;
    case sFlatRoundRect:
      canvas->Pen()->SetColor(border);
      canvas->Brush()->SetStyle(bsClear);
      canvas->RoundRect(0, 0, w, h, 5, 5);
      // The clear brush left the ring between the border and the buffer unpainted, so it is filled
      // here, except on the side where a visible bar sits. The strips start at 2 to keep the
      // corner pixel at (1, 1) for the curve.
      if (FVScrollBar->Visible())
        lines(face, {Rect(2, 1, bw + 3, 2), Rect(2, bh + 2, bw + 3, bh + 3), Rect(1, 2, 2, bh + 2)});
      else if (FHScrollBar->Visible())
        lines(face, {Rect(2, 1, bw + 2, 2), Rect(bw + 2, 2, bw + 3, bh + 3), Rect(1, 2, 2, bh + 3)});
      else
        lines(face, {Rect(2, 1, bw + 2, 2), Rect(2, bh + 2, bw + 2, bh + 3), Rect(bw + 2, 2, bw + 3, bh + 2),
                     Rect(1, 2, 2, bh + 2)});
      canvas->Draw(2, 2, Buffer);
      return;
    case sFlatRect:
      canvas->Pen()->SetColor(border);
      canvas->Brush()->SetStyle(bsClear);
      canvas->Rectangle(0, 0, w, h);
      canvas->Draw(1, 1, Buffer);
      return;
  }
}
