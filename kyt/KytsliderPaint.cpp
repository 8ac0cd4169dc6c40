// The slider's background pictures and its skinned and themed drawing. Every paint composes a
// fresh buffer of the control's size and copies it in one piece.

#include <algorithm>
#include <limits>

#include "kyt/KytBarMath.h"
#include "kyt/Kytdrawing.h"
#include "kyt/Kytslider.h"
#include "kyt/Zorbthememanager.h"

namespace {

std::unique_ptr<TBitmap> Copy(TBitmap* Source) {
  auto copy = std::make_unique<TBitmap>();
  copy->Assign(Source);
  return copy;
}

}  // namespace

// Discards both pictures and builds them anew at the control's present size. With a skin both end
// up set, the normal track in FBackPicture and the hot one in FActivePicture; with transparency
// alone only FBackPicture is; with neither both stay null and Paint fills its own background.
void TKytSlider::CreatePictures() {
  FBackPicture.reset();
  FActivePicture.reset();
  TKytSkinElement* element = Element();
  if (!FTransparent && !element) return;
  FBackPicture = std::make_unique<TBitmap>();
  FBackPicture->SetSize(Width(), Height());
  if (FTransparent) {
    DrawParentBackground(this, FBackPicture->Canvas());
  } else {
    FBackPicture->Canvas()->Brush()->SetColor(ParentColor() ? Color() : FBackColor);
    FBackPicture->Canvas()->FillRect(Rect(0, 0, Width(), Height()));
  }
  if (!element) return;
  // Copied before any track is drawn, so that the hot track lies on the bare background and not on
  // top of the normal one.
  FActivePicture = Copy(FBackPicture.get());
  DrawSkinTrack(FBackPicture.get(), false);
  DrawSkinTrack(FActivePicture.get(), true);
}

// One piece of a skin picture into Buffer at Dest: the whole picture, or its Source part (in the
// picture's own coordinates) stretched to Dest. Masked layouts compose it over the buffer's patch
// beneath through picture Mask; plain ones draw it directly (Mask < 0).
void TKytSlider::DrawSkinPiece(TBitmap* Buffer, int Picture, int Mask, const TRect& Dest, const TRect* Source) {
  TKytSkinElement* element = Element();
  TKytShareResBmp* picture = element->GetPicture(static_cast<WORD>(Picture));
  const int w = Dest.Width(), h = Dest.Height();
  // An empty or inverted Dest is a normal case: a track 10 wide with 8 wide ends asks for a middle
  // from 8 to 2, a width of -6, and nothing is drawn.
  if (!picture || w <= 0 || h <= 0) return;
  TCanvas* canvas = Buffer->Canvas();
  if (Mask < 0) {
    if (!Source)
      picture->Draw(canvas, Dest.Left, Dest.Top);
    else if (*Source == Rect(0, 0, picture->Width(), picture->Height()))
      picture->StretchDraw(canvas, Dest);
    else
      picture->DrawPartTransparent(canvas, true, *Source, Dest);
    return;
  }
  TKytShareResBmp* mask = element->GetPicture(static_cast<WORD>(Mask));
  if (!mask) return;
  auto patch = std::make_unique<TBitmap>();
  patch->SetSize(w, h);
  patch->Canvas()->CopyRect(Rect(0, 0, w, h), canvas, Dest);
  std::unique_ptr<TBitmap> result;
  if (!Source) {
    result.reset(MaskSkinPictureOverBitmap(picture, mask, patch.get()));
  } else {
    // Picture and mask are cut by the same Source and scaled to the same w by h, which keeps each
    // mask pixel over the picture pixel it belongs to.
    auto cut = [&](TKytShareResBmp* From) {
      auto piece = std::make_unique<TBitmap>();
      piece->SetSize(w, h);
      From->DrawPart(piece->Canvas(), true, *Source, Rect(0, 0, w, h));
      return piece;
    };
    auto pictureCut = cut(picture), maskCut = cut(mask);
    result.reset(MaskPictureOverBitmap(pictureCut.get(), maskCut.get(), patch.get()));
  }
  if (result) canvas->Draw(Dest.Left, Dest.Top, result.get());
}

// Draws the track as a start, a middle and an end picture, centred across the bar. Pictures come
// in sets of 12 or 8, the second half of a set being the hot one; vertical sets follow the
// horizontal ones, and each masked set is followed by its masks. With a masked set of 12, a hot
// vertical track starts at 6 + 24 = 30 and its masks at 42.
void TKytSlider::DrawSkinTrack(TBitmap* Picture, bool HotState) {
  TKytSkinElement* element = Element();
  const bool masked = element->Masked != 0;
  const int set = BarPictures(*element, FType) ? 12 : 8;
  const int b = (HotState ? set / 2 : 0) + (Vertical() ? (masked ? 2 * set : set) : 0);
  const int mask = masked ? set : -1;
  auto pic = [element](int Index) { return element->GetPicture(static_cast<WORD>(Index)); };
  auto whole = [&](int Index) { return Rect(0, 0, pic(Index)->Width(), pic(Index)->Height()); };
  const int w = Width(), h = Height();
  auto piece = [&](int Index, const TRect& Dest, bool Stretched) {
    const TRect source = whole(Index);
    DrawSkinPiece(Picture, Index, mask < 0 ? -1 : Index + mask, Dest, Stretched ? &source : nullptr);
  };
  auto place = [&](int Index, int X, int Y) { return Rect(X, Y, X + pic(Index)->Width(), Y + pic(Index)->Height()); };
  if (!Vertical()) {
    const int y = (h - pic(b)->Height()) / 2;
    // The stretched middle goes first and the start last, so where a short control makes the
    // pieces overlap, the start covers the end.
    piece(b + 1, Rect(pic(b)->Width(), y, w - pic(b + 2)->Width(), y + pic(b + 1)->Height()), true);
    piece(b + 2, place(b + 2, w - pic(b + 2)->Width(), y), false);
    piece(b, place(b, 0, y), false);
  } else {
    const int x = (w - pic(b)->Width()) / 2;
    piece(b + 1, Rect(x, pic(b)->Height(), x + pic(b + 1)->Width(), h - pic(b + 2)->Height()), true);
    piece(b + 2, place(b + 2, x, h - pic(b + 2)->Height()), false);
    piece(b, place(b, x, 0), false);
  }
}

void TKytSlider::Paint() {
  if (!HandleAllocated()) return;
  TKytSkinElement* element = Element();
  // The pictures are made on the first paint that needs them. A skin needs both, so an
  // FBackPicture left from transparent drawing alone does not suffice and the pair is rebuilt.
  if ((element || FTransparent) && (!FBackPicture || (element && !FActivePicture))) CreatePictures();
  std::unique_ptr<TBitmap> buffer;
  if (element) {
    // The thumb or bar is drawn into a copy, since drawing into the kept picture would leave its
    // old positions behind on the next paint.
    buffer = Copy(FHot ? FActivePicture.get() : FBackPicture.get());
  } else if (FTransparent) {
    buffer = Copy(FBackPicture.get());
  } else {
    buffer = std::make_unique<TBitmap>();
    buffer->SetSize(Width(), Height());
    buffer->Canvas()->Brush()->SetColor(ParentColor() ? Color() : FBackColor);
    buffer->Canvas()->FillRect(Rect(0, 0, Width(), Height()));
  }
  if (element) {
    if (FType == tProgress)
      DrawSkinProgress(buffer.get());
    else
      DrawSkinThumb(buffer.get());
  } else if (BindingThemed()) {
    PaintThemed(buffer.get());
  } else {
    PaintOwn(buffer.get());
  }
  Canvas()->Draw(0, 0, buffer.get());
}

void TKytSlider::DrawSkinThumb(TBitmap* Buffer) {
  TKytSkinElement* element = Element();
  const bool masked = element->Masked != 0;
  const int t = (FHot ? 7 : 3) + (Vertical() ? (masked ? 16 : 8) : 0);
  TKytShareResBmp* thumb = element->GetPicture(static_cast<WORD>(t));
  const std::int64_t m = Margin();
  // The thumb travels the control's length less FThumbLength and both margins. At width 200, thumb
  // length 20 and margin 2 that is 176, so halfway through the span j is 88 and x is 90.
  const int j = ScaledToInt(std::int64_t{Vertical() ? Height() : Width()} - FThumbLength - 2 * m, Offset(), Span());
  int x, y;
  if (!Vertical()) {
    x = SaturateToInt(j + m);
    y = (Height() - thumb->Height()) / 2;
  } else {
    x = (Width() - thumb->Width()) / 2;
    // Vertical positions count up from the bottom edge, so the minimum is at the bottom; the
    // picture's height comes off because y is its top.
    y = SaturateToInt(std::int64_t{Height()} - j - m - thumb->Height());
  }
  DrawSkinPiece(Buffer, t, masked ? t + 8 : -1, Rect(x, y, x + thumb->Width(), y + thumb->Height()), nullptr);
}

void TKytSlider::DrawSkinProgress(TBitmap* Buffer) {
  TKytSkinElement* element = Element();
  const bool masked = element->Masked != 0;
  auto pic = [element](int Index) { return element->GetPicture(static_cast<WORD>(Index)); };
  const std::int64_t m = Margin();
  const bool vertical = Vertical();
  const int w = Width(), h = Height();
  std::int64_t len = ScaledToInt(std::int64_t{vertical ? h : w} - 2 * m, Offset(), Span());
  if (len <= 0) return;
  const std::int64_t bottom = std::int64_t{h} - m, top = bottom - len;
  if (BarPictures(*element, FType)) {
    // The bar's three pictures follow the three of the track in the same half set: 3 to 5 normal,
    // 9 to 11 hot. Vertical ones start 12 further, or 24 with masks between.
    const int b = (FHot ? 9 : 3) + (vertical ? (masked ? 24 : 12) : 0);
    const int maskOffset = masked ? 12 : -1;
    // Counts as 2 so that on a horizontal bar both halves get a pixel; 1 would split into 0 and 1.
    if (len == 1) len = 2;
    auto mask = [&](int Index) { return maskOffset < 0 ? -1 : Index + maskOffset; };
    auto stretched = [&](int Index, const TRect& Dest, const TRect& Source) {
      DrawSkinPiece(Buffer, Index, mask(Index), Dest, &Source);
    };
    auto whole = [&](int Index) { return Rect(0, 0, pic(Index)->Width(), pic(Index)->Height()); };
    TKytShareResBmp *start = pic(b), *middle = pic(b + 1), *end = pic(b + 2);
    const int first = SaturateToInt(len / 2), second = SaturateToInt(len - len / 2);
    if (!vertical) {
      const int y = (h - start->Height()) / 2;
      const std::int64_t right = m + len;
      // The full layout needs room for at least one pixel of middle: with 8 wide ends, a length of
      // 17 takes it, and 16 shares the bar between the two ends.
      if (std::int64_t{start->Width()} + end->Width() < len) {
        stretched(b + 1, Rect(SaturateToInt(m + start->Width()), y, SaturateToInt(right - end->Width()), y + middle->Height()),
                  whole(b + 1));
        DrawSkinPiece(Buffer, b + 2, mask(b + 2), Rect(SaturateToInt(right - end->Width()), y, SaturateToInt(right), y + end->Height()),
                      nullptr);
        DrawSkinPiece(Buffer, b, mask(b), Rect(SaturateToInt(m), y, SaturateToInt(m + start->Width()), y + start->Height()), nullptr);
      } else {
        const int x0 = SaturateToInt(m);
        const TRect firstDest = Rect(x0, y, SaturateToInt(m + first), y + start->Height());
        const TRect secondDest = Rect(SaturateToInt(m + first), y, SaturateToInt(right), y + end->Height());
        if (!masked) {
          stretched(b, firstDest, whole(b));
          stretched(b + 2, secondDest, whole(b + 2));
        } else {
          // Masked ends are cropped, not squeezed, and keep their outer sides. With 8 wide ends
          // and a length of 10 each half is 5: the start shows its columns 0 to 5, the end its
          // columns 3 to 8. A half longer than its picture takes the whole picture, stretched.
          stretched(b, firstDest, Rect(0, 0, std::min(first, start->Width()), start->Height()));
          stretched(b + 2, secondDest,
                    Rect(std::max(0, end->Width() - second), 0, end->Width(), end->Height()));
        }
      }
    } else {
      const int x = (w - start->Width()) / 2;
      if (std::int64_t{start->Height()} + end->Height() < len) {
        stretched(b + 1, Rect(x, SaturateToInt(top + start->Height()), x + middle->Width(), SaturateToInt(bottom - end->Height())),
                  whole(b + 1));
        DrawSkinPiece(Buffer, b + 2, mask(b + 2),
                      Rect(x, SaturateToInt(bottom - end->Height()), x + end->Width(), SaturateToInt(bottom)), nullptr);
        DrawSkinPiece(Buffer, b, mask(b), Rect(x, SaturateToInt(top), x + start->Width(), SaturateToInt(top + start->Height())),
                      nullptr);
      } else {
        const TRect firstDest = Rect(x, SaturateToInt(top), x + start->Width(), SaturateToInt(top + first));
        const TRect secondDest = Rect(x, SaturateToInt(top + first), x + end->Width(), SaturateToInt(bottom));
        if (!masked) {
          stretched(b, firstDest, whole(b));
          stretched(b + 2, secondDest, whole(b + 2));
        } else {
          stretched(b, firstDest, Rect(0, 0, start->Width(), std::min(first, start->Height())));
          stretched(b + 2, secondDest,
                    Rect(0, std::max(0, end->Height() - second), end->Width(), end->Height()));
        }
      }
    }
    return;
  }
  // A row of touching blocks from the minimum end; a block picture of no size ends it.
  const int k = (FHot ? 7 : 3) + (vertical ? (masked ? 16 : 8) : 0);
  const int mask = masked ? k + 8 : -1;
  TKytShareResBmp* block = pic(k);
  const int bw = block->Width(), bh = block->Height();
  if (!vertical) {
    // A block of no width would never advance x.
    if (bw <= 0) return;
    const int y = (h - bh) / 2;
    const std::int64_t end = m + len;
    std::int64_t x = m;
    // Whole blocks only, and none that start beyond the control. With a length of 50 and blocks 16
    // wide three fit, and the rest of 2 shows the first 2 columns of a fourth.
    for (; end - x >= bw && x < w; x += bw) DrawSkinPiece(Buffer, k, mask, Rect(SaturateToInt(x), y, SaturateToInt(x + bw), y + bh), nullptr);
    const std::int64_t rest = end - x;
    if (rest > 0 && x < w) {
      const TRect source = Rect(0, 0, SaturateToInt(rest), bh);
      DrawSkinPiece(Buffer, k, mask, Rect(SaturateToInt(x), y, SaturateToInt(x + rest), y + bh), &source);
    }
  } else {
    if (bh <= 0) return;
    const int x = (w - bw) / 2;
    std::int64_t y = bottom - bh;
    // Stops before the topmost block even when that one fits exactly, leaving it to the code
    // below. With bottom 100 and blocks 16 high, a length of 48 draws at 84 and 68 and leaves y at
    // 52 with a rest of 16; a length of 50 also draws at 52 and leaves a rest of 2.
    for (; y > top && y + bh > 0; y -= bh) DrawSkinPiece(Buffer, k, mask, Rect(x, SaturateToInt(y), x + bw, SaturateToInt(y + bh)), nullptr);
    const std::int64_t rest = y + bh - top;
    if (rest <= 0 || y + bh <= 0) return;
    if (rest == bh) {
      DrawSkinPiece(Buffer, k, mask, Rect(x, SaturateToInt(top), x + bw, SaturateToInt(top + bh)), nullptr);
    } else {
      // The cut block keeps its lowest rows, 14 to 16 for a rest of 2, so that it joins the block
      // beneath.
      const TRect source = Rect(0, SaturateToInt(bh - rest), bw, bh);
      DrawSkinPiece(Buffer, k, mask, Rect(x, SaturateToInt(top), x + bw, SaturateToInt(top + rest)), &source);
    }
  }
}

void TKytSlider::PaintThemed(TBitmap* Buffer) {
  TZorbThemeManager* manager = SkinContainer()->ThemeManager();
  HDC dc = Buffer->Canvas()->Handle();
  HWND parent = Parent() ? Parent()->Handle() : nullptr;
  const std::int64_t w = Width(), h = Height(), tl = FThumbLength, lh = FLineHeight, d = Offset(), span = Span();
  const int thumbState = FHot ? 4 : 1;
  const String progress = u"PROGRESS", trackbar = u"TRACKBAR";
  auto rect = [](std::int64_t L, std::int64_t T, std::int64_t R, std::int64_t B) {
    return Rect(SaturateToInt(L), SaturateToInt(T), SaturateToInt(R), SaturateToInt(B));
  };
  const bool vertical = Vertical();
  switch (FType) {
    case tProgress: {
      // g is the bar's far edge, not its length: at the minimum it is 1, an empty bar from 1 to 1,
      // and at the maximum of a control 100 wide it is 99, one pixel short of the edge.
      const std::int64_t g = ScaledToInt((vertical ? h : w) - 2, d, span) + 1;
      manager->DrawThemeRect(dc, rect(0, 0, w, h), progress, vertical ? 2 : 1, 0, parent);
      manager->DrawThemeRect(dc, vertical ? rect(1, h - g, w - 1, h - 1) : rect(1, 1, g, h - 1), progress,
                             vertical ? 4 : 3, 0, parent);
      break;
    }
    case tInnerSlider: {
      const std::int64_t g = ScaledToInt((vertical ? h : w) - tl - 2, d, span);
      manager->DrawThemeRect(dc, rect(0, 0, w, h), progress, vertical ? 2 : 1, vertical ? 1 : 0, parent);
      manager->DrawThemeRect(dc, vertical ? rect(1, h - g - tl - 1, w - 1, h - g - 1) : rect(g + 1, 1, g + tl + 1, h - 1),
                             trackbar, vertical ? 6 : 3, thumbState, parent);
      break;
    }
    case tSlider: {
      const std::int64_t g = ScaledToInt((vertical ? h : w) - tl, d, span);
      if (!vertical) {
        manager->DrawThemeRect(dc, rect(0, h / 2 - lh / 2, w, (h + lh) / 2), trackbar, 1, 1, parent);
        manager->DrawThemeRect(dc, rect(g, 0, g + tl, h), trackbar, 3, thumbState, parent);
      } else {
        manager->DrawThemeRect(dc, rect(w / 2 - lh / 2, 0, (w + lh) / 2, h), trackbar, 2, 1, parent);
        manager->DrawThemeRect(dc, rect(0, h - g - tl, w, h - g), trackbar, 6, thumbState, parent);
      }
      break;
    }
  }
}
