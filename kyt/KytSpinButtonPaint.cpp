// The spin button's three looks: the skin element's pieces composed into one bitmap, the visual
// style's "SPIN" parts, or plain faces with a triangle glyph each.

#include <memory>

#include "kyt/Kytdrawing.h"
#include "kyt/Kytspinbutton.h"
#include "kyt/Zorbthememanager.h"

namespace {

using Bitmap = std::unique_ptr<TBitmap>;

Bitmap NewBitmap(int Width, int Height) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetSize(Width, Height);
  return bitmap;
}

// A picture and its mask stretched to R, composed over the background under R.
void ComposeStretched(TBitmap* Work, TBitmap* Background, TKytShareResBmp* Picture, TKytShareResBmp* Mask,
                      const TRect& R) {
  // PaintSkinned can ask for an empty piece: at height 21 the half is 10, and two caps of 5 leave
  // a middle from 5 to 5.
  if (R.Width() <= 0 || R.Height() <= 0) return;
  Bitmap picture = NewBitmap(R.Width(), R.Height()), mask = NewBitmap(R.Width(), R.Height()),
         under = NewBitmap(R.Width(), R.Height());
  const TRect whole = Rect(0, 0, R.Width(), R.Height());
  Picture->DrawPart(picture->Canvas(), true, Rect(0, 0, Picture->Width(), Picture->Height()), whole);
  Mask->DrawPart(mask->Canvas(), true, Rect(0, 0, Mask->Width(), Mask->Height()), whole);
  under->Canvas()->CopyRect(whole, Background->Canvas(), R);
  // The smart pointer takes over the composed bitmap; on a null result the piece is left out and
  // the background stays visible.
  Bitmap piece(MaskPictureOverBitmap(picture.get(), mask.get(), under.get()));
  if (piece) Work->Canvas()->Draw(R.Left, R.Top, piece.get());
}

// A picture at its own size at (X, Y), composed over the background there.
void ComposeOwnSize(TBitmap* Work, TBitmap* Background, TKytShareResBmp* Picture, TKytShareResBmp* Mask, int X,
                    int Y) {
  Bitmap under = NewBitmap(Picture->Width(), Picture->Height());
  // The source is shifted by X and Y, so the picture is blended with exactly the pixels it will
  // cover.
  under->Canvas()->CopyRect(Rect(0, 0, Picture->Width(), Picture->Height()), Background->Canvas(),
                            Rect(X, Y, X + Picture->Width(), Y + Picture->Height()));
  Bitmap piece(MaskSkinPictureOverBitmap(Picture, Mask, under.get()));
  if (piece) Work->Canvas()->Draw(X, Y, piece.get());
}

}  // namespace

// A skin element wins over the visual style, and the plain faces are the last resort. Below a
// height of 2 the upper half would have no rows at all.
void TKytSpinButton::Paint() {
  if (!Parent() || Width() < 2 || Height() < 2) return;
  if (Element()) return PaintSkinned();
  if (BindingThemed()) return PaintThemed();
  // The cut corners show what lies behind.
  if (FStyle == sFlatRoundRect) Canvas()->Draw(0, 0, ParentBackground());
  // An odd height gives the lower half the extra row: 21 splits into 10 and 11.
  const int m = Height() / 2;
  PaintButton(Canvas(), Rect(0, 0, Width(), m), FUpperPressed, FUpperHot, 0);
  PaintButton(Canvas(), Rect(0, m, Width(), Height()), FLowerPressed, FLowerHot, 1);
}

// Index of the first picture for a half's state, in the order normal, hot, held, disabled;
// disabled outranks held, and held outranks hot. A masked block has five pictures followed by
// their five masks, so a held half starts at 20 with masks and at 10 without.
int TKytSpinButton::BlockBase(bool Held, bool Hot) const {
  const int block = !FOwnEnabled ? 3 : Held ? 2 : Hot ? 1 : 0;
  return block * (Element()->Masked ? 10 : 5);
}

void TKytSpinButton::PaintSkinned() {
  TKytSkinElement* element = Element();
  const bool masked = element->Masked != 0;
  const int w = Width(), h = Height(), m = h / 2;
  // Over what lies behind the button: pieces keep their see-through parts, by mask or by key colour.
  Bitmap work = NewBitmap(w, h);
  // This call also fills FBackground, which the masked branches below read directly, so it has to
  // come before them.
  work->Canvas()->Draw(0, 0, ParentBackground());
  auto picture = [element](int Index) { return element->GetPicture(static_cast<WORD>(Index)); };
  auto mask = [&](int Index) { return picture(Index + 5); };
  auto stretched = [&](int Index, const TRect& R) {
    if (masked)
      ComposeStretched(work.get(), FBackground.get(), picture(Index), mask(Index), R);
    else if (R.Width() > 0 && R.Height() > 0)
      picture(Index)->StretchDraw(work->Canvas(), R);
  };
  auto ownSize = [&](int Index, int X, int Y) {
    if (masked)
      ComposeOwnSize(work.get(), FBackground.get(), picture(Index), mask(Index), X, Y);
    else
      picture(Index)->Draw(work->Canvas(), X, Y);
  };
  // Within a block, offset 0 is the top cap, 1 the stretched middle, 2 the bottom cap, 3 the up
  // glyph and 4 the down glyph. Both halves use the same set, each with its own state.
  const int upper = BlockBase(FUpperPressed, FUpperHot), lower = BlockBase(FLowerPressed, FLowerHot);
  const int topCap = picture(upper)->Height(), bottomCap = picture(upper + 2)->Height();
  // Caps keep their own size only if they leave room, judged by the upper half's pictures. With
  // caps of 6 and 6, a height of 40 passes (24 < 40) and the upper middle runs from 6 to 14. A
  // height of 20 fails, and the caps alone are stretched over four quarters of 5 rows.
  if (2 * (topCap + bottomCap) < h) {
    stretched(upper + 1, Rect(0, topCap, w, m - bottomCap));
    ownSize(upper, 0, 0);
    ownSize(upper + 2, 0, m - bottomCap);
    const int lowerTop = picture(lower)->Height(), lowerBottom = picture(lower + 2)->Height();
    stretched(lower + 1, Rect(0, m + lowerTop, w, h - lowerBottom));
    ownSize(lower, 0, m);
    ownSize(lower + 2, 0, h - lowerBottom);
  } else {
    stretched(upper, Rect(0, 0, w, h / 4));
    stretched(upper + 2, Rect(0, h / 4, w, m));
    stretched(lower, Rect(0, m, w, 3 * h / 4));
    stretched(lower + 2, Rect(0, 3 * h / 4, w, h));
  }
  // Glyphs come after the faces so that they lie on top, centred in their half: with m at 20, a
  // glyph 6 high starts at row 27.
  TKytShareResBmp* down = picture(lower + 4);
  ownSize(lower + 4, (w - down->Width()) / 2, m + (m - down->Height()) / 2);
  TKytShareResBmp* up = picture(upper + 3);
  ownSize(upper + 3, (w - up->Width()) / 2, (m - up->Height()) / 2);
  // Only the finished picture reaches the screen, so the layers never show one by one.
  Canvas()->Draw(0, 0, work.get());
}

// Made on first use and then reused, so it keeps the size and surroundings of that moment.
// FBackground stays the owner of the returned bitmap.
TBitmap* TKytSpinButton::ParentBackground() {
  if (!FBackground) {
    FBackground = NewBitmap(Width(), Height());
    DrawParentBackground(this, FBackground->Canvas());
  }
  return FBackground.get();
}

void TKytSpinButton::PaintThemed() {
  // The container needs no test here, because BindingThemed has already required one.
  TZorbThemeManager* manager = SkinContainer()->ThemeManager();
  HDC dc = Canvas()->Handle();
  HWND parent = Parent()->Handle();
  auto state = [this](bool Held, bool Hot) { return !FOwnEnabled ? 4 : Held ? 3 : Hot ? 2 : 1; };
  const int m = Height() / 2;
  manager->DrawThemeRect(dc, Rect(0, 0, Width(), m), u"SPIN", 1, state(FUpperPressed, FUpperHot), parent);
  manager->DrawThemeRect(dc, Rect(0, m, Width(), Height()), u"SPIN", 2, state(FLowerPressed, FLowerHot), parent);
}

// Direction 0 the upper half (up), 1 the lower half (down).
void TKytSpinButton::PaintButton(TCanvas* Canvas, const TRect& R, bool Held, bool Hot, int Direction) {
  TPen* pen = Canvas->Pen();
  TBrush* brush = Canvas->Brush();
  pen->SetColor(clBtnHighlight);
  // The down colours need the mouse to be over the half as well; held with the mouse elsewhere
  // shows the normal face.
  const TColor face = Hot && Held ? FDownFaceColor : Hot ? FActiveFaceColor : FFaceColor;
  const TColor faceEnd = Hot && Held ? FDownFaceColorEnd : Hot ? FActiveFaceColorEnd : FFaceColorEnd;
  if (FGradient) {
    // A clear brush keeps the outline drawn later from filling over the gradient.
    brush->SetStyle(bsClear);
    DrawVerticalGradient(Canvas, face, faceEnd, R);
  } else {
    brush->SetColor(face);
  }
  if (FStyle != sRect3D) pen->SetColor(Hot ? FActiveBorderColor : FBorderColor);
  if (FStyle == sFlatRoundRect) {
    // Only the two outer corners are cut, by two pixels; the edge where the halves meet stays
    // square.
    if (Direction == 0)
      Canvas->Polygon({{R.Left, R.Bottom - 1}, {R.Left, R.Top + 2}, {R.Left + 2, R.Top}, {R.Right - 3, R.Top},
                       {R.Right - 1, R.Top + 2}, {R.Right - 1, R.Bottom - 1}});
    else
      Canvas->Polygon({{R.Left, R.Top}, {R.Left, R.Bottom - 3}, {R.Left + 2, R.Bottom - 1},
                       {R.Right - 3, R.Bottom - 1}, {R.Right - 1, R.Bottom - 3}, {R.Right - 1, R.Top}});
  } else {
    Canvas->Rectangle(R);
  }
  // Top left of the glyph, relative to the half. A width of 15 gives gx 6, and the triangle's
  // widest row then covers columns 5 to 9, centred on 7.
  const int width = R.Width(), gx = width / 2 - 1, gy = (R.Height() - 3) / 2;
  TColor edge = clBtnShadow;
  // Raised look, when exactly one of hot and held is true: an inner shadow is added and the outer
  // edge turns darker.
  if (FStyle == sRect3D && Hot != Held) {
    pen->SetColor(clBtnShadow);
    Canvas->MoveTo(width - 2, R.Top + 2);
    Canvas->LineTo(width - 2, R.Bottom - 2);
    Canvas->LineTo(0, R.Bottom - 2);
    edge = cl3DDkShadow;
  }
  if (Hot && Held) {
    if (FStyle == sRect3D) {
      pen->SetColor(edge);
      Canvas->MoveTo(width, R.Top);
      Canvas->LineTo(0, R.Top);
      Canvas->LineTo(0, R.Bottom - 1);
    }
    // Moved one pixel right and down, so that the glyph appears to sink with the face.
    PaintTriangle(Canvas, gx + 1, R.Top + gy + 1, Direction, true);
  } else {
    if (FStyle == sRect3D) {
      pen->SetColor(edge);
      Canvas->MoveTo(width - 1, R.Top + 1);
      Canvas->LineTo(width - 1, R.Bottom - 1);
      // The end pixel of a line is not drawn, so it runs to -1 to include column 0.
      Canvas->LineTo(-1, R.Bottom - 1);
    }
    PaintTriangle(Canvas, gx, R.Top + gy, Direction, Hot || Held || FOwnEnabled);
  }
}

void TKytSpinButton::PaintTriangle(TCanvas* Canvas, int X, int Y, int Direction, bool Enabled) {
  TPen* pen = Canvas->Pen();
  const TColor saved = pen->Color();
  pen->SetColor(Enabled ? clBtnText : clGrayText);
  // Half-widths of the three rows, from the tip (up) or from the base (down).
  const int up[] = {0, 1, 2}, down[] = {2, 1, 0};
  const int* halves = Direction == 0 ? up : down;
  for (int row = 0; row < 3; ++row) {
    // Since the end pixel is left out, a half-width of 1 at X = 10 goes from 10 to 13 and colours
    // 10, 11 and 12.
    Canvas->MoveTo(X + 1 - halves[row], Y + row);
    Canvas->LineTo(X + 2 + halves[row], Y + row);
  }
  // The caller gets its pen colour back.
  pen->SetColor(saved);
}
