// Painting the button: one state picture of the sheet when skinned or themed, else face, image,
// caption and border from its own colours; all through one off-screen bitmap.

#include "kyt/Kytbutton.h"
#include "kyt/Kytdrawing.h"

namespace {

// These values index the cells of FStateRects, so their order has to match the order of the state
// pictures.
constexpr int kNormal = 0, kHot = 1, kDown = 2, kDisabled = 3;

// Fills with FillSolidRect in one colour, keeping the device context's background colour.
class SolidFills {
 public:
  // The background colour is saved here and put back by the destructor, so the canvas must outlive
  // this object.
  explicit SolidFills(TCanvas* Canvas) : FCanvas(Canvas), FSaved(GetBkColor(Canvas->Handle())) {}
  ~SolidFills() { SetBkColor(FCanvas->Handle(), FSaved); }
  void Fill(TColor Color, std::initializer_list<TRect> Rects) {
    // FillSolidRect is given no colour and relies on the background colour set here. ColorToRGB
    // first resolves system colours such as clBtnShadow.
    SetBkColor(FCanvas->Handle(), ColorToRGB(Color));
    for (const TRect& r : Rects) FillSolidRect(FCanvas, r.Left, r.Top, r.Right, r.Bottom);
  }

 private:
  TCanvas* FCanvas;
  COLORREF FSaved;
};

// Shifts of 0, 8 and 16 pick red, green and blue out of a COLORREF.
int Channel(COLORREF Color, int Shift) { return static_cast<int>((Color >> Shift) & 0xFF); }

}  // namespace

void TKytButton::DrawGradient(TCanvas* Canvas, TColor From, TColor To) {
  const int W = Width(), H = Height();
  if (H == 0) return;
  const COLORREF from = ColorToRGB(From), to = ColorToRGB(To);
  HDC dc = Canvas->Handle();
  const COLORREF saved = GetBkColor(dc);
  for (int y = 0; y < H; ++y) {
    int rgb[3];
    for (int c = 0; c < 3; ++c) {
      const int f = Channel(from, 8 * c), t = Channel(to, 8 * c);
      // Dividing by H rather than H - 1 means the last row stops just short of the end colour:
      // from 0 to 200 over 10 rows, row 0 gets 0 and row 9 gets 180.
      rgb[c] = static_cast<int>(f + static_cast<double>(y) * (t - f) / H);
    }
    SetBkColor(dc, RGB(rgb[0], rgb[1], rgb[2]));
    FillSolidRect(Canvas, 0, y, W, y + 1);
  }
  SetBkColor(dc, saved);
}

void TKytButton::TextDraw(TCanvas* Canvas, int X, int Y, const String& Text) {
  const TSize size = Canvas->TextExtent(Text);  // also selects the font and its colour
  HDC dc = Canvas->Handle();
  // Transparent mode keeps the face and image behind the letters.
  SetBkMode(dc, TRANSPARENT);
  RECT r{X, Y, X + size.cx, Y + size.cy};
  DrawText(dc, Text.c_str(), static_cast<int>(Text.size()), &r, DT_SINGLELINE | DT_CENTER);
}

void TKytButton::Paint() {
  if (!HandleAllocated()) return;
  const int W = Width(), H = Height();
  TBitmap offscreen;
  offscreen.SetSize(W, H);
  const bool active = FKeyPressed || FHot || GetDown();
  const bool sunken = FPressed || GetDown();
  if ((SkinElement() || Themed()) && FStateRects) {
    // The down picture needs both flags. If the button is pressed but neither hot, key-pressed nor
    // down, active is false and the normal picture is shown.
    const int state = !Enabled() ? kDisabled : active && sunken ? kDown : active ? kHot : kNormal;
    offscreen.Canvas()->CopyRect(Rect(0, 0, W, H), FStatePictures->Canvas(), (*FStateRects)[state]);
  } else {
    PaintPlain(offscreen.Canvas());
  }
  PaintOver(offscreen.Canvas());
  Canvas()->Draw(0, 0, &offscreen);
  // The focus rectangle goes straight to the control after the bitmap has been copied; drawn
  // earlier, it would be covered.
  if (FHasFocus && TabStop()) Canvas()->DrawFocusRect(Rect(2, 2, W - 2, H - 2));
}

void TKytButton::FillBack(TCanvas* Canvas) {
  const bool active = FKeyPressed || FHot || GetDown();
  // A transparent button shows the background copy in every state, an opaque one only while it is
  // idle. The colours below serve the remaining cases.
  if (FBackgroundCopy && (FTransparent || !active)) {
    Canvas->Draw(0, 0, FBackgroundCopy.get());
    return;
  }
  TColor from = FFaceColor, to = FEndFaceColor;
  // A disabled button keeps the normal face colours even when it is down.
  if (active && Enabled()) {
    if (FPressed || GetDown())
      from = FDownFaceColor, to = FEndDownFaceColor;
    else
      from = FActiveFaceColor, to = FEndActiveFaceColor;
  }
  if (FGradient) {
    DrawGradient(Canvas, from, to);
    Canvas->Brush()->SetStyle(bsClear);
  } else {
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(from);
    Canvas->FillRect(Rect(0, 0, Width(), Height()));
  }
}

// The image of a state: the plain sheet's composed picture when there is one, else the lists.
void TKytButton::DrawStateImage(TCanvas* Canvas, int State, int X, int Y) {
  if (!WithImage()) return;
  // The cell is copied at its own size, so the image is not scaled and X and Y mark its top left
  // corner.
  if (FStateRects) {
    const TRect& cell = (*FStateRects)[State];
    Canvas->CopyRect(Rect(X, Y, X + cell.Width(), Y + cell.Height()), FStatePictures->Canvas(),
                     cell);
    return;
  }
  // Without a list for disabled images, the normal list is drawn with its enabled flag off. Hot
  // and down share the default case, which falls back to the normal list when there is no hot one.
  switch (State) {
    case kDisabled:
      if (FDisImageList)
        FDisImageList->Draw(Canvas, X, Y, FImageIndex, dsTransparent, itImage, true);
      else
        FImageList->Draw(Canvas, X, Y, FImageIndex, dsTransparent, itImage, false);
      return;
    case kNormal:
      FImageList->Draw(Canvas, X, Y, FImageIndex, dsTransparent, itImage, true);
      return;
    default:
      (FHotImageList ? FHotImageList : FImageList)
          ->Draw(Canvas, X, Y, FImageIndex, dsTransparent, itImage, true);
      return;
  }
}

void TKytButton::PaintPlain(TCanvas* Canvas) {
  const bool active = FKeyPressed || FHot || GetDown();
  const bool sunken = FPressed || GetDown();
  FillBack(Canvas);
  Canvas->Font()->Assign(Font());
  Canvas->Brush()->SetStyle(bsClear);
  if (!Enabled()) {
    DrawStateImage(Canvas, kDisabled, FImageLeft, FImageTop);
    // The light caption, offset by one pixel, goes first and the dark one on top of it, which
    // gives the engraved look of disabled text. Reversing the order would let the highlight cover
    // the dark letters.
    Canvas->Font()->SetColor(clBtnHighlight);
    DrawCaption(Canvas, 1, 1);
    Canvas->Font()->SetColor(cl3DDkShadow);
    DrawCaption(Canvas, 0, 0);
  } else if (active && sunken) {
    // Image and caption both move by one pixel, so the content appears to sink with the button.
    DrawStateImage(Canvas, kDown, FImageLeft + 1, FImageTop + 1);
    DrawCaption(Canvas, 1, 1);
  } else {
    DrawStateImage(Canvas, active ? kHot : kNormal, FImageLeft, FImageTop);
    DrawCaption(Canvas, 0, 0);
  }
  DrawBorder(Canvas);
}

void TKytButton::DrawBorder(TCanvas* Canvas) {
  const int W = Width(), H = Height();
  const bool lit = FHot || FHasFocus;
  // FPressed alone is not enough: once the button is neither hot nor key-pressed, the border rises
  // again unless the button is down.
  const bool sunken3D = (FPressed && (FHot || FKeyPressed)) || GetDown();
  const bool raisedFace = FKeyPressed || FHot || GetDown();
  if (HotLightStyle() && !raisedFace) return;
  if (FStyle == sFlatRect || FStyle == sFlatRoundRect) {
    TColor color = FBorderColor;
    if (raisedFace && Enabled())
      color = FPressed || GetDown() ? FDownBorderColor : FActiveBorderColor;
    Canvas->Pen()->SetColor(color);
    Canvas->Brush()->SetStyle(bsClear);
    if (FStyle == sFlatRect)
      Canvas->Rectangle(0, 0, W, H);
    else
      Canvas->RoundRect(0, 0, W, H, 5, 5);
    return;
  }
  SolidFills fills(Canvas);
  // The corners are shared out so that the two pairs never overlap: the top row owns the top right
  // pixel and the bottom row the bottom left one. The order in which the pairs are filled
  // therefore does not matter.
  const TRect outerBottomRight[] = {Rect(W - 1, 1, W, H), Rect(0, H - 1, W, H)};
  const TRect outerTopLeft[] = {Rect(0, 0, W, 1), Rect(0, 0, 1, H - 1)};
  if (sunken3D && FButtonStyle == bsButton) {
    fills.Fill(cl3DDkShadow,
               {outerBottomRight[0], outerBottomRight[1], outerTopLeft[0], outerTopLeft[1]});
    // A second ring, one pixel further in, gives this style a border two pixels thick.
    fills.Fill(clBtnShadow, {Rect(W - 2, 2, W - 1, H - 1), Rect(1, H - 2, W - 1, H - 1),
                             Rect(1, 1, W - 1, 2), Rect(1, 1, 2, H - 2)});
  } else if (sunken3D) {
    // Light below and shadow above is the reverse of the raised border in the last branch.
    fills.Fill(clBtnHighlight, {outerBottomRight[0], outerBottomRight[1]});
    fills.Fill(clBtnShadow, {outerTopLeft[0], outerTopLeft[1]});
  } else if (lit && FButtonStyle != bsChecksHotlight) {
    // Being hot or having the focus is enough for this raised border of two rings.
    fills.Fill(clBtnShadow, {outerTopLeft[0], outerTopLeft[1]});
    fills.Fill(clBtnHighlight, {Rect(1, 1, W - 1, 2), Rect(1, 1, 2, H - 2)});
    fills.Fill(clBtnShadow, {Rect(W - 2, 2, W - 1, H - 1), Rect(1, H - 2, W - 1, H - 1)});
    fills.Fill(cl3DDkShadow, {outerBottomRight[0], outerBottomRight[1]});
  } else {
    fills.Fill(clBtnHighlight, {outerTopLeft[0], outerTopLeft[1]});
    fills.Fill(clBtnShadow, {outerBottomRight[0], outerBottomRight[1]});
  }
}
