// Frames, drop-down buttons, frame pieces and strips assembled from the pictures of a skin
// element, composed over the background through masks or drawn with the transparent colour.

#include <memory>

#include "kyt/Kytdrawing.h"

namespace {

using Bitmap = std::unique_ptr<TBitmap>;

// A missing picture counts as zero wide and zero high, so the layout sums below also work for a
// skin that lacks a piece.
int W(const TKytShareResBmp* p) { return p ? p->Width() : 0; }
int H(const TKytShareResBmp* p) { return p ? p->Height() : 0; }

Bitmap NewBitmap(int width, int height) {
  auto bitmap = std::make_unique<TBitmap>();
  // Rectangles computed from corner sizes can come out negative in a small control; those become a
  // size of 0 here.
  bitmap->SetSize(std::max(width, 0), std::max(height, 0));
  return bitmap;
}

// The part of Source under Rect, as a bitmap of Rect's size.
Bitmap Cut(TBitmap* source, const TRect& rect) {
  Bitmap cut = NewBitmap(rect.Width(), rect.Height());
  if (!rect.IsEmpty()) cut->Canvas()->CopyRect(Rect(0, 0, rect.Width(), rect.Height()), source->Canvas(), rect);
  return cut;
}

// The whole picture stretched, opaque, to Width × Height.
Bitmap Stretched(TKytShareResBmp* picture, int width, int height) {
  // Without a picture the result is a blank bitmap of the requested size, not null. A caller for
  // whom absence matters, as with a mask, has to test the picture itself.
  Bitmap result = NewBitmap(width, height);
  if (picture && width > 0 && height > 0)
    picture->DrawPart(result->Canvas(), true, Rect(0, 0, picture->Width(), picture->Height()), Rect(0, 0, width, height));
  return result;
}

void DrawOn(TBitmap* target, int x, int y, TBitmap* piece) {
  if (piece) target->Canvas()->Draw(x, y, piece);
}

// A piece at its own size composed over the background under it and drawn at (x, y).
void ComposeOwnSize(TBitmap* target, TBitmap* background, TKytShareResBmp* picture, TKytShareResBmp* mask, int x, int y) {
  if (!picture) return;
  Bitmap cut = Cut(background, Rect(x, y, x + picture->Width(), y + picture->Height()));
  Bitmap piece(MaskSkinPictureOverBitmap(picture, mask, cut.get()));
  DrawOn(target, x, y, piece.get());
}

// A piece stretched to Rect, composed over the background under Rect and drawn there.
Bitmap ComposeStretched(TBitmap* background, TKytShareResBmp* picture, TKytShareResBmp* mask, const TRect& rect) {
  // Null means there is nothing to draw, and DrawOn skips a null piece, so callers can pass the
  // result on without a test.
  if (!picture || rect.IsEmpty()) return nullptr;
  Bitmap cut = Cut(background, rect);
  Bitmap stretchedPicture = Stretched(picture, rect.Width(), rect.Height());
  Bitmap stretchedMask = Stretched(mask, rect.Width(), rect.Height());
  // A missing mask is passed on as null, because its stretched bitmap would be blank and would be
  // taken for a real mask. The returned bitmap is owned by the unique_ptr from here on.
  return Bitmap(MaskPictureOverBitmap(stretchedPicture.get(), mask ? stretchedMask.get() : nullptr, cut.get()));
}

void StretchOn(TBitmap* target, TKytShareResBmp* picture, const TRect& rect) {
  if (picture && !rect.IsEmpty()) picture->StretchDraw(target->Canvas(), rect);
}

void DrawPictureOn(TBitmap* target, TKytShareResBmp* picture, int x, int y) {
  if (picture) picture->Draw(target->Canvas(), x, y);
}

// The eight pictures of one frame state and their masks. Indices 0 to 3 are the corners top left,
// top right, bottom left and bottom right; 4 to 7 are the edges. The masks follow the pictures at
// a fixed distance: base 8 with offset 16 reads pictures 8 to 15 and masks 24 to 31. The pointers
// are borrowed from the holder and are not freed here.
struct FrameSet {
  TKytShareResBmp* p[8];
  TKytShareResBmp* m[8];
  FrameSet(TKytBitmapsHolder* pictures, int base, int maskOffset) {
    for (int k = 0; k < 8; ++k) {
      p[k] = pictures->GetPicture(base + k);
      m[k] = pictures->GetPicture(base + k + maskOffset);
    }
  }
  // Edge k (4 top, 5 bottom, 6 left, 7 right) in a result of Width × Height.
  TRect Edge(int k, int width, int height) const {
    // An edge spans the gap between its two corners and takes its thickness from its own picture.
    // With a width of 100, top corners 10 and 12 wide and a top edge 5 high, case 4 gives (10, 0,
    // 88, 5).
    switch (k) {
      case 4: return Rect(W(p[0]), 0, width - W(p[1]), H(p[4]));
      case 5: return Rect(W(p[2]), height - H(p[5]), width - W(p[3]), height);
      case 6: return Rect(0, H(p[0]), W(p[6]), height - H(p[2]));
      default: return Rect(width - W(p[7]), H(p[1]), width, height - H(p[3]));
    }
  }
  // Tests the same span that Edge computes, and needs at least one pixel: corners of 10 and 12 in
  // a width of 22 leave 0, so that edge is skipped.
  bool EdgeHasRoom(int k, int width, int height) const {
    switch (k) {
      case 4: return width - W(p[1]) - W(p[0]) > 0;
      case 5: return width - W(p[3]) - W(p[2]) > 0;
      case 6: return height - H(p[2]) - H(p[0]) > 0;
      default: return height - H(p[3]) - H(p[1]) > 0;
    }
  }
  // The piece is a parameter because RegionFromSkinFrame may place masks instead of pictures, and
  // the right and bottom corners are aligned by the size of whatever is drawn.
  TPoint Corner(int k, int width, int height, const TKytShareResBmp* piece) const {
    switch (k) {
      case 0: return TPoint(0, 0);
      case 1: return TPoint(width - W(piece), 0);
      case 2: return TPoint(0, height - H(piece));
      default: return TPoint(width - W(piece), height - H(piece));
    }
  }
};

// One state of an edit or button frame: the fill colour, the edges, then the corners.
void FrameState(const FrameSet& set, bool masked, TBitmap* result, TBitmap* background, TColor color) {
  // The fill comes first because callers reuse one result bitmap for several states, and it wipes
  // the previous one. Masked pieces are composed over the background bitmap, not over this colour,
  // so the colour stays visible only where no piece lands.
  const int width = result->Width(), height = result->Height();
  result->Canvas()->Brush()->SetColor(color);
  result->Canvas()->FillRect(Rect(0, 0, width, height));
  for (int k = 4; k < 8; ++k) {
    if (!set.EdgeHasRoom(k, width, height)) continue;
    const TRect edge = set.Edge(k, width, height);
    if (masked) {
      Bitmap piece = ComposeStretched(background, set.p[k], set.m[k], edge);
      DrawOn(result, edge.Left, edge.Top, piece.get());
    } else {
      StretchOn(result, set.p[k], edge);
    }
  }
  // Corners are drawn after the edges, so they win wherever a thick edge reaches into them.
  for (int k = 0; k < 4; ++k) {
    const TPoint at = set.Corner(k, width, height, set.p[k]);
    if (masked)
      ComposeOwnSize(result, background, set.p[k], set.m[k], at.X, at.Y);
    else
      DrawPictureOn(result, set.p[k], at.X, at.Y);
  }
}

}  // namespace

void BuildEditSkinPictures(TKytBitmapsHolder* Pictures, bool Masked, TCustomImageList* Images, TBitmap* Background,
                           TColor Color0, TColor Color1) {
  const int width = Background->Width(), height = Background->Height();
  Bitmap result = NewBitmap(width, height);
  Images->SetSize(width, height);
  const TColor colors[2] = {Color0, Color1};
  for (int s = 0; s < 2; ++s) {
    // The masks of both states come after the pictures of both: state 1 uses pictures 8 to 15 and
    // masks 24 to 31.
    FrameState(FrameSet(Pictures, 8 * s, 16), Masked, result.get(), Background, colors[s]);
    Images->Add(result.get(), nullptr);
  }
}

void BuildButtonSkinPictures(TKytBitmapsHolder* Pictures, bool Masked, TBitmap* Results[4], TBitmap* Background,
                             TColor Color0, TColor Color1, TColor Color2, TColor Color3) {
  Bitmap result = NewBitmap(Background->Width(), Background->Height());
  const TColor colors[4] = {Color0, Color1, Color2, Color3};
  for (int s = 0; s < 4; ++s) {
    // Four states of eight pictures come before the first mask, hence the offset of 32: state 3
    // uses pictures 24 to 31 and masks 56 to 63.
    FrameState(FrameSet(Pictures, 8 * s, 32), Masked, result.get(), Background, colors[s]);
    // The caller supplies four existing bitmaps. Assign hands over the content, so the shared
    // result can be repainted for the next state.
    Results[s]->Assign(result.get());
  }
}

void BuildComboButtonSkinPictures(TKytBitmapsHolder* Pictures, int State, bool Masked, TCustomImageList* Images,
                                  TBitmap* Background) {
  const int width = Background->Width(), height = Background->Height();
  auto work = std::make_unique<TBitmap>();
  work->Assign(Background);
  // In a masked sheet each state holds four pictures followed by its four masks, otherwise just
  // the four pictures. State 2 therefore starts at 16 when masked and at 8 when not.
  const int base = (Masked ? 8 : 4) * State;
  TKytShareResBmp* top = Pictures->GetPicture(base);
  TKytShareResBmp* middle = Pictures->GetPicture(base + 1);
  TKytShareResBmp* bottom = Pictures->GetPicture(base + 2);
  TKytShareResBmp* arrow = Pictures->GetPicture(base + 3);
  // Meaningful in masked mode only; in an unmasked sheet these indices belong to the pictures of
  // the next state.
  const auto mask = [&](int i) { return Pictures->GetPicture(base + i + 4); };
  const int topHeight = H(top), bottomHeight = H(bottom);
  if (Masked) {
    // The middle is stretched only when at least one row is left between the caps. The caps keep
    // their own height here, while the background cut for them spans the whole button width.
    if (topHeight + bottomHeight < height) {
      Bitmap piece = ComposeStretched(Background, middle, mask(1), Rect(0, topHeight, width, height - bottomHeight));
      DrawOn(work.get(), 0, topHeight, piece.get());
      for (auto [picture, maskPicture, y] : {std::tuple{top, mask(0), 0}, std::tuple{bottom, mask(2), height - bottomHeight}}) {
        if (!picture) continue;
        Bitmap cut = Cut(Background, Rect(0, y, width, y + picture->Height()));
        Bitmap composed(MaskSkinPictureOverBitmap(picture, maskPicture, cut.get()));
        DrawOn(work.get(), 0, y, composed.get());
      }
    } else {
      // Too low for both: the first rows of the top and of the bottom picture, unscaled.
      const int upper = height / 2, lower = height - upper;
      // Each entry carries its picture, mask, top row and row count. The lower part takes the
      // remainder of the division, so a height of 15 splits into 7 and 8 rows and the two parts
      // meet without a gap.
      for (auto [picture, maskPicture, y, rows] :
           {std::tuple{top, mask(0), 0, upper}, std::tuple{bottom, mask(2), upper, lower}}) {
        if (!picture || rows <= 0) continue;
        const TRect part = Rect(0, 0, picture->Width(), rows);
        Bitmap partPicture = NewBitmap(part.Width(), rows), partMask = NewBitmap(part.Width(), rows);
        picture->DrawPart(partPicture->Canvas(), false, part, part);
        if (maskPicture) maskPicture->DrawPart(partMask->Canvas(), false, part, part);
        Bitmap cut = Cut(Background, Rect(0, y, width, y + rows));
        Bitmap composed(MaskPictureOverBitmap(partPicture.get(), maskPicture ? partMask.get() : nullptr, cut.get()));
        DrawOn(work.get(), 0, y, composed.get());
      }
    }
  } else if (topHeight + bottomHeight < height) {
    // The middle goes down first and the caps follow at their own size.
    StretchOn(work.get(), middle, Rect(0, topHeight, width, height - bottomHeight));
    DrawPictureOn(work.get(), top, 0, 0);
    DrawPictureOn(work.get(), bottom, 0, height - bottomHeight);
  } else {
    // With no room for a middle, each cap is squeezed into half of the height; the masked branch
    // crops its caps instead.
    StretchOn(work.get(), top, Rect(0, 0, width, height / 2));
    StretchOn(work.get(), bottom, Rect(0, height / 2, width, height));
  }
  const int x = (width - W(arrow)) / 2, y = (height - H(arrow)) / 2;
  // The arrow is composed over the work bitmap rather than over Background, so the button face
  // just drawn shows around it. Using Background here would punch a hole through that face.
  if (Masked)
    ComposeOwnSize(work.get(), work.get(), arrow, mask(3), x, y);
  else
    DrawPictureOn(work.get(), arrow, x, y);
  Images->Add(work.get(), nullptr);
}

void DrawFrameSkinPieces(TCanvas* Canvas, const std::unique_ptr<TBitmap>* Pieces, int Width, int Height) {
  auto p = [Pieces](int I) { return Pieces[I].get(); };
  // Pieces holds eight bitmaps in the order of FrameSet, corners 0 to 3 and then edges. Every one
  // is dereferenced for its size or drawn, so an edge without room must be an empty bitmap and not
  // null. Corners come last and cover the ends of the edges.
  Canvas->Draw(p(0)->Width(), 0, p(4));
  Canvas->Draw(p(2)->Width(), Height - p(5)->Height(), p(5));
  Canvas->Draw(0, p(0)->Height(), p(6));
  Canvas->Draw(Width - p(7)->Width(), p(1)->Height(), p(7));
  Canvas->Draw(0, 0, p(0));
  Canvas->Draw(Width - p(1)->Width(), 0, p(1));
  Canvas->Draw(0, Height - p(2)->Height(), p(2));
  Canvas->Draw(Width - p(3)->Width(), Height - p(3)->Height(), p(3));
}

void BuildFrameSkinPictures(TKytBitmapsHolder* Pictures, int First, bool Masked, TBitmap* Parts[16],
                            TBitmap* Background) {
  const int width = Background->Width(), height = Background->Height();
  for (int s = 0; s < 2; ++s) {
    // State s reads pictures from First + 8 * s, with masks 16 further on, and fills Parts[8 * s]
    // to Parts[8 * s + 7]. With First = 0, state 1 takes pictures 8 to 15 and masks 24 to 31 into
    // parts 8 to 15.
    const FrameSet set(Pictures, First + 8 * s, 16);
    for (int k = 0; k < 4; ++k) {
      TKytShareResBmp* corner = set.p[k];
      const TPoint at = set.Corner(k, width, height, corner);
      Bitmap cut = Cut(Background, Rect(at.X, at.Y, at.X + W(corner), at.Y + H(corner)));
      if (Masked) {
        Bitmap piece(MaskSkinPictureOverBitmap(corner, set.m[k], cut.get()));
        // If the composition yields nothing, the part keeps the content it had before.
        if (piece) Parts[8 * s + k]->Assign(piece.get());
      } else {
        // The cut serves as both background and target, so the finished part already contains the
        // background around the corner picture.
        DrawPictureOn(cut.get(), corner, 0, 0);
        Parts[8 * s + k]->Assign(cut.get());
      }
    }
    // Edges need more room than their two corners: top and bottom across, left and right down.
    const bool room[4] = {W(set.p[0]) + W(set.p[1]) < width, W(set.p[2]) + W(set.p[3]) < width,
                          H(set.p[0]) + H(set.p[2]) < height, H(set.p[1]) + H(set.p[3]) < height};
    // The size of an edge that has no room: zero along its run, with the thickness of a
    // neighbouring corner. The part is still assigned, which replaces an edge left from an
    // earlier, larger build.
    const TSize empty[4] = {{0, H(set.p[0])}, {0, H(set.p[2])}, {W(set.p[0]), 0}, {W(set.p[1]), 0}};
    for (int k = 4; k < 8; ++k) {
      TBitmap* part = Parts[8 * s + k];
      if (!room[k - 4]) {
        Bitmap none = NewBitmap(empty[k - 4].cx, empty[k - 4].cy);
        part->Assign(none.get());
        continue;
      }
      const TRect edge = set.Edge(k, width, height);
      if (Masked) {
        Bitmap piece = ComposeStretched(Background, set.p[k], set.m[k], edge);
        if (piece) part->Assign(piece.get());
      } else {
        Bitmap cut = Cut(Background, edge);
        // The cut has its own origin, so the edge is drawn at (0, 0) and not at its place in the
        // frame.
        StretchOn(cut.get(), set.p[k], Rect(0, 0, edge.Width(), edge.Height()));
        part->Assign(cut.get());
      }
    }
  }
}

namespace {

// The three pieces of a strip along one axis: start cap, stretched middle, end cap.
void Strip(TKytBitmapsHolder* pictures, int first, int firstMask, bool masked, TBitmap* dest, TBitmap* source,
           bool full, bool upright) {
  // Source and destination may be the same bitmap. The copy is then skipped, and the later
  // background cuts see the pieces already drawn.
  if (dest != source) dest->Assign(source);
  const int width = dest->Width(), height = dest->Height();
  TKytShareResBmp* start = pictures->GetPicture(first);
  TKytShareResBmp* middle = pictures->GetPicture(first + 1);
  TKytShareResBmp* end = pictures->GetPicture(first + 2);
  // Along: the axis the strip runs on; across: the other one, full or the piece's own size.
  const auto along = [&](const TKytShareResBmp* p) { return upright ? H(p) : W(p); };
  const auto across = [&](const TKytShareResBmp* p) { return full ? (upright ? width : height) : (upright ? W(p) : H(p)); };
  const int length = upright ? height : width;
  const auto place = [&](int from, int to, int thickness) {
    return upright ? Rect(0, from, thickness, to) : Rect(from, 0, to, thickness);
  };
  // A horizontal strip 100 long with caps 8 and 10 wide puts the middle at 8 to 90, the start at 0
  // to 8 and the end at 90 to 100. Caps that use up the whole length leave an empty middle, which
  // the drawing helpers skip.
  const TRect middleRect = place(along(start), length - along(end), across(middle));
  const TRect startRect = place(0, along(start), across(start));
  const TRect endRect = place(length - along(end), length, across(end));
  if (masked) {
    Bitmap piece = ComposeStretched(source, middle, pictures->GetPicture(firstMask + 1), middleRect);
    DrawOn(dest, middleRect.Left, middleRect.Top, piece.get());
    for (auto [picture, mask, rect] : {std::tuple{start, pictures->GetPicture(firstMask), startRect},
                                       std::tuple{end, pictures->GetPicture(firstMask + 2), endRect}}) {
      // A full strip stretches its caps across the whole thickness, mask included; otherwise they
      // keep the size of their picture.
      if (full) {
        Bitmap stretched = ComposeStretched(source, picture, mask, rect);
        DrawOn(dest, rect.Left, rect.Top, stretched.get());
      } else {
        ComposeOwnSize(dest, source, picture, mask, rect.Left, rect.Top);
      }
    }
  } else {
    StretchOn(dest, middle, middleRect);
    if (full) {
      StretchOn(dest, start, startRect);
      StretchOn(dest, end, endRect);
    } else {
      DrawPictureOn(dest, start, startRect.Left, startRect.Top);
      DrawPictureOn(dest, end, endRect.Left, endRect.Top);
    }
  }
}

}  // namespace

void DrawThreePartSkinStrip(TKytBitmapsHolder* Pictures, int First, int FirstMask, bool Masked, TBitmap* Dest,
                            TBitmap* Source, bool FullHeight) {
  Strip(Pictures, First, FirstMask, Masked, Dest, Source, FullHeight, false);
}

void DrawTabSkinStrip(TKytBitmapsHolder* Pictures, int First, int FirstMask, bool Masked, TBitmap* Dest,
                      TBitmap* Source, bool FullWidth) {
  // The last argument makes the strip run from top to bottom, so the full flag now stretches
  // across the width.
  Strip(Pictures, First, FirstMask, Masked, Dest, Source, FullWidth, true);
}

HRGN RegionFromSkinFrame(TKytBitmapsHolder* Pictures, bool Masked, int Width, int Height) {
  Bitmap shape = NewBitmap(Width, Height);
  // The same key floods the shape and is handed to RegionFromBitmap at the end, so a pixel that no
  // piece covers still holds the key when the region is made.
  const TColor key = Masked ? clBlack : clFuchsia;
  shape->Canvas()->Brush()->SetColor(key);
  shape->Canvas()->FillRect(Rect(0, 0, Width, Height));
  // The frame of state 0; in masked mode its masks stand in for the pictures.
  const FrameSet set(Pictures, 0, 32);
  // The pictures are 0 to 7 and the masks 32 to 39, the layout BuildButtonSkinPictures reads. Edge
  // positions are measured on the pictures even when masks are drawn, so the outline follows the
  // painted frame.
  TKytShareResBmp* const* drawn = Masked ? set.m : set.p;
  for (int k = 4; k < 8; ++k) {
    if (!set.EdgeHasRoom(k, Width, Height)) continue;
    const TRect edge = set.Edge(k, Width, Height);
    if (Masked) {
      if (drawn[k] && !edge.IsEmpty())
        drawn[k]->DrawPart(shape->Canvas(), true, Rect(0, 0, W(drawn[k]), H(drawn[k])), edge);
    } else {
      StretchOn(shape.get(), drawn[k], edge);
    }
  }
  for (int k = 0; k < 4; ++k) {
    const TPoint at = set.Corner(k, Width, Height, drawn[k]);
    if (Masked && drawn[k])
      drawn[k]->DrawPart(shape->Canvas(), false, Rect(0, 0, W(drawn[k]), H(drawn[k])),
                         Rect(at.X, at.Y, at.X + W(drawn[k]), at.Y + H(drawn[k])));
    else
      DrawPictureOn(shape.get(), drawn[k], at.X, at.Y);
  }
  // The frame pieces leave the interior in the key colour, so it is filled here. White differs
  // from both keys, black and fuchsia. With a width of 100 and top corners 10 wide, the fill runs
  // from 10 to 90.
  const int left = W(set.p[0]), top = H(set.p[0]), right = Width - W(set.p[1]), bottom = Height - H(set.p[2]);
  if (right - left > 0 && bottom - top > 0) {
    shape->Canvas()->Brush()->SetColor(clWhite);
    shape->Canvas()->FillRect(Rect(left, top, right, bottom));
  }
  return RegionFromBitmap(shape.get(), key);
}

HRGN ButtonSkinRegion(TKytBitmapsHolder* Pictures, bool Masked, int Width, int Height) {
  return RegionFromSkinFrame(Pictures, Masked, Width, Height);
}
