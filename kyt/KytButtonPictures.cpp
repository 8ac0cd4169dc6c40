// The button's layout and the pictures it generates ahead of painting: four framed skin faces,
// four themed faces, or the plain look's images composed over their faces; and its window region.

#include "kyt/Kytbutton.h"
#include "kyt/Kytdrawing.h"
#include "kyt/Zorbthememanager.h"
#include "platform/vcl/WindowFunctions.h"

namespace {

// Prepares what the painter of the button needs. ReSize works out where caption and image go, then
// GenerateMaskPictures hands over to the skin, theme or plain generator. The first two store four
// finished faces in FStatePictures, while the plain one stores only images. One state index, 0 to
// 3, runs through the faces, the cells of FStateRects and the pairs read through Offset, so their
// order must stay the same. CheckCaptionLength has to run before ReSize, which reads FCaptionLines
// to know the caption's height.
constexpr int kNormal = 0, kHot = 1, kDown = 2, kDisabled = 3;

// The part of Source at (X, Y) of Dest's size, into Dest.
void CutInto(TBitmap* Dest, TBitmap* Source, int X, int Y) {
  // Dest's current size decides how much is cut, so callers size it first.
  Dest->Canvas()->CopyRect(Rect(0, 0, Dest->Width(), Dest->Height()), Source->Canvas(),
                           Rect(X, Y, X + Dest->Width(), Y + Dest->Height()));
}

}  // namespace

// Splits a caption too wide for an image above or below it, once, at the last space that fits.
void TKytButton::CheckCaptionLength() {
  // Beside an image, or without a window to measure on, nothing is split. An early return leaves
  // FCaptionLines as it was.
  if (!HandleAllocated() || (FPositionImage != sTop && FPositionImage != sBottom)) return;
  TCanvas* canvas = Canvas();
  canvas->Font()->Assign(Font());
  const String caption = Caption();
  const int room = Width() - 4;
  if (canvas->TextWidth(caption) <= room) return;
  size_t space = 0;  // 1-based position of the last space that fits
  for (size_t i = 1; i <= caption.size(); ++i) {
    if (space == 0) {
      if (caption[i - 1] != u' ') continue;
      // The first word alone is already too wide, so no split would help and the caption stays on
      // one line.
      if (canvas->TextWidth(caption.substr(0, i - 1)) > room) return;
      space = i;
    } else if (canvas->TextWidth(caption.substr(0, i)) > room) {
      // With "Save all files" and room for about ten characters, space is 5, then 9, and the
      // eleventh character overflows: the lines become "Save all" and "files". The rest is not
      // measured again, and the drawing code counts on exactly two lines.
      FCaptionLines = std::make_unique<TStringList>();
      FCaptionLines->Add(caption.substr(0, space - 1));
      FCaptionLines->Add(caption.substr(space));
      return;
    } else if (caption[i - 1] == u' ') {
      space = i;
    }
  }
}

// A separator or margin of -1 means automatic placement, and a set margin is counted from two
// pixels inside the edge. The fields are written through references, and the pictures are rebuilt
// at the end because they have these positions baked in.
void TKytButton::ReSize() {
  if (!HandleAllocated()) return;
  TCanvas* canvas = Canvas();
  canvas->Font()->Assign(Font());
  const TSize text = canvas->TextExtent(Caption());
  const int W = Width(), H = Height(), TW = text.cx, TH = text.cy, S = FSizeSeparator, M = FMargin;
  // Only the layouts with the image above or below, or with no image, use this doubled height, as
  // captions beside an image are placed as one line.
  const int lines = (FCaptionLines ? 2 : 1) * TH;
  int& TL = FTextLeft;
  int& TT = FTextTop;
  int& IL = FImageLeft;
  int& IT = FImageTop;
  if (WithImage()) {
    const int IW = FImageList->Width(), IH = FImageList->Height();
    switch (FPositionImage) {
      case sLeft:
      case sRight:
        TT = (H - TH) / 2;
        IT = (H - IH) / 2;
        if (FPositionImage == sLeft) {
          // With both automatic, image and text are centred on one third and two thirds of the
          // width: W 120, IW 16 and TW 40 give IL 32 and TL 60. With only the margin set, the text
          // is centred in what remains: W 100, M 4, IW 16 and TW 30 give IL 6 and TL 43, midway
          // between 22 and 94. With only the separator set, the pair is centred as a group.
          if (S == -1 && M == -1)
            IL = W / 3 - IW / 2, TL = 2 * W / 3 - TW / 2;
          else if (S == -1)
            IL = M + 2, TL = (W - (M + 2) + IL + IW - TW) / 2;
          else if (M == -1)
            IL = (W - TW - S - IW) / 2, TL = IL + IW + S;
          else
            IL = M + 2, TL = IL + IW + S;
        } else {
          // Mirror of the left case, measured from the right edge: W 100, M 4, S 5, IW 16 and TW
          // 30 give TL 43 and IL 78, so the image ends at 94, six pixels from the edge.
          if (S == -1 && M == -1)
            IL = 2 * W / 3 - IW / 2, TL = W / 3 - TW / 2;
          else if (S == -1)
            IL = W - (M + 2) - IW, TL = (M + IL + 2 - TW) / 2;
          else if (M == -1)
            TL = (W - TW - S - IW) / 2, IL = TL + TW + S;
          else
            TL = W - (M + 2) - IW - S - TW, IL = TL + TW + S;
        }
        break;
      case sBottom:
        TL = (W - TW) / 2;
        IL = (W - IW) / 2;
        if (S == -1 && M == -1)
          IT = 2 * H / 3 - IH / 2, TT = H / 3 - lines / 2;
        else if (S == -1)
          IT = H - (M + 2) - IH, TT = (M + IT + 2 - lines) / 2;
        else if (M == -1)
          TT = (H - lines - S - IH) / 2, IT = TT + lines + S;
        else
          TT = H - (M + 2) - IH - S - lines, IT = TT + lines + S;
        break;
      // sTop is handled here, together with any value not named above.
      default:
        TL = (W - TW) / 2;
        IL = (W - IW) / 2;
        if (S == -1 && M == -1)
          IT = H / 3 - IH / 2, TT = 2 * H / 3 - lines / 2;
        else if (S == -1)
          IT = M + 2, TT = (H - (M + 2) + IT + IH - lines) / 2;
        else if (M == -1)
          IT = (H - lines - S - IH) / 2, TT = IT + IH + S;
        else
          IT = M + 2, TT = IT + IH + S;
        break;
    }
  } else {
    // Without an image the separator plays no part: a margin of -1 centres the caption, otherwise
    // it sits M + 2 pixels from the named edge.
    switch (FPositionImage) {
      case sLeft:
        TL = M == -1 ? (W - TW) / 2 : M + 2;
        TT = (H - TH) / 2;
        break;
      case sRight:
        TL = M == -1 ? (W - TW) / 2 : W - TW - (M + 2);
        TT = (H - TH) / 2;
        break;
      case sBottom:
        TL = (W - TW) / 2;
        TT = M == -1 ? (H - lines) / 2 : H - lines - (M + 2);
        break;
      default:
        TL = (W - TW) / 2;
        TT = M == -1 ? (H - lines) / 2 : M + 2;
        break;
    }
  }
  GenerateMaskPictures();
}

// Keeps just the buffers the current look needs and frees the others. GenerateMaskPictures calls
// this only while FStateRects is null, so a change of look that alters the needs has to call it
// separately.
void TKytButton::CreateMaskPictures() {
  const bool skinnedOrThemed = SkinElement() || Themed();
  if (skinnedOrThemed || (FImageList && FMaskImageList)) {
    if (!FStatePictures) FStatePictures = std::make_unique<TBitmap>();
    if (!FStateRects) FStateRects = std::make_unique<std::array<TRect, 4>>();
  } else {
    FStatePictures.reset();
    FStateRects.reset();
  }
  // Only the plain look keeps the parent's background between calls; the skin and theme generators
  // draw it into a local bitmap.
  if (!skinnedOrThemed && (FTransparent || HotLightStyle())) {
    if (!FBackgroundCopy) FBackgroundCopy = std::make_unique<TBitmap>();
  } else {
    FBackgroundCopy.reset();
  }
}

void TKytButton::GenerateMaskPictures() {
  if (FNoSkinGeneration || !HandleAllocated()) return;
  if (!FStateRects) CreateMaskPictures();
  // A skin element takes precedence over the Windows theme.
  if (SkinElement()) return GenerateSkinPictures();
  if (Themed()) return GenerateThemePictures();
  GeneratePlainPictures();
}

// The caption at its place moved by (DX, DY): one line from TextLeft, two lines centred.
void TKytButton::DrawCaption(TCanvas* Canvas, int DX, int DY) {
  if (!FCaptionLines) return TextDraw(Canvas, FTextLeft + DX, FTextTop + DY, Caption());
  // Both lines use the height of the whole caption, the same measure ReSize used to reserve room
  // for them.
  const int lineHeight = Canvas->TextHeight(Caption());
  for (int k = 0; k < 2; ++k) {
    const String& line = FCaptionLines->Strings(k);
    TextDraw(Canvas, (Width() - Canvas->TextWidth(line)) / 2 + DX, FTextTop + k * lineHeight + DY,
             line);
  }
}

// Works in layers: frames first, then images blended with those frames, then captions, and last
// the copy into one sheet. The caller has already made sure that SkinElement() is not null.
void TKytButton::GenerateSkinPictures() {
  TKytSkinElement* element = SkinElement();
  const int W = Width(), H = Height();
  TBitmap faces[4];
  TBitmap* results[4];
  for (int s = 0; s < 4; ++s) faces[s].SetSize(W, H), results[s] = &faces[s];
  TBitmap background;
  background.SetSize(W, H);
  DrawParentBackground(this, background.Canvas());
  // The even colours 0, 2, 4 and 6 go into the faces; the odd ones are read below as text colours.
  BuildButtonSkinPictures(element->GetPictures(), element->Masked != 0, results, &background,
                          element->GetColor(0), element->GetColor(2), element->GetColor(4),
                          element->GetColor(6));
  // Must come before the images and captions are drawn, as it overwrites the whole face.
  if (HotLightStyle()) {  // no frame at rest
    faces[kNormal].Canvas()->Draw(0, 0, &background);
    faces[kDisabled].Canvas()->Draw(0, 0, &background);
  }
  if (WithImage()) {
    const int IW = FImageList->Width(), IH = FImageList->Height();
    // Hot images are used here only when their mask list exists too; otherwise the hot and down
    // faces show the normal image.
    const bool hotPair = FHotImageList && FMaskImageListHot;
    for (int s = 0; s < 4; ++s) {
      TCanvas* canvas = faces[s].Canvas();
      // Offset holds an x and y shift per state, so the down face, state 2, reads entries 4 and 5.
      // The caption below moves by the same pair.
      const int x = FImageLeft + Offset(2 * s), y = FImageTop + Offset(2 * s + 1);
      if (FMaskImageList) {
        // The full background has served its purpose, so its bitmap is reused as the image-sized
        // patch of this face that the masked image is composed over.
        background.SetSize(IW, IH);
        CutInto(&background, &faces[s], x, y);
        TBitmap image;
        if (s == kDisabled) {
          AssignMaskedGreyImageOverBitmap(FImageList, FMaskImageList, FImageIndex, &image,
                                          &background);
        } else if (s != kNormal && hotPair) {
          AssignMaskedImageOverBitmap(FHotImageList, FMaskImageListHot, FImageIndex, &image,
                                      &background);
        } else {
          AssignMaskedImageOverBitmap(FImageList, FMaskImageList, FImageIndex, &image, &background);
        }
        canvas->Draw(x, y, &image);
      } else if (s == kDisabled) {
        // A separate disabled list is drawn as it is; without one the normal list is asked for its
        // disabled look.
        if (FDisImageList)
          FDisImageList->Draw(canvas, x, y, FImageIndex, dsTransparent, itImage, true);
        else
          FImageList->Draw(canvas, x, y, FImageIndex, dsTransparent, itImage, false);
      } else {
        TImageList* list = s != kNormal && FHotImageList ? FHotImageList : FImageList;
        list->Draw(canvas, x, y, FImageIndex, dsTransparent, itImage, true);
      }
    }
  }
  for (int s = 0; s < 4; ++s) {
    TCanvas* canvas = faces[s].Canvas();
    // A clear brush keeps the text from painting a box over the face.
    canvas->Brush()->SetStyle(bsClear);
    canvas->Font()->Assign(Font());
    const int dx = Offset(2 * s), dy = Offset(2 * s + 1);
    // The disabled 3D caption gets a second copy in colour 8, one pixel right and down, drawn
    // first so that the real text lies on top of it.
    if (s == kDisabled && FStyle == sRect3D) {
      canvas->Font()->SetColor(element->GetColor(8));
      DrawCaption(canvas, dx + 1, dy + 1);
    }
    canvas->Font()->SetColor(element->GetColor(s == kDisabled ? 7 : 2 * s + 1));
    DrawCaption(canvas, dx, dy);
  }
  // The sheet is two by two: normal and hot above, down and disabled below. For a 75 by 25 button
  // it is 150 by 50, with the down face at (0, 25).
  FStatePictures->SetSize(2 * W, 2 * H);
  *FStateRects = {Rect(0, 0, W, H), Rect(W, 0, 2 * W, H), Rect(0, H, W, 2 * H),
                  Rect(W, H, 2 * W, 2 * H)};
  for (int s = 0; s < 4; ++s)
    FStatePictures->Canvas()->Draw((*FStateRects)[s].Left, (*FStateRects)[s].Top, &faces[s]);
}

// Each face starts from the parent's background, so transparent parts of the theme show what lies
// behind the button. Theme states count from 1, hence s + 1 throughout. Unlike the skin faces,
// these do not shift image or caption by state.
void TKytButton::GenerateThemePictures() {
  TZorbThemeManager* manager = SkinContainer()->ThemeManager();
  const int W = Width(), H = Height();
  TBitmap background, face, image, under;
  background.SetSize(W, H);
  DrawParentBackground(this, background.Canvas());
  FStatePictures->SetSize(2 * W, 2 * H);
  *FStateRects = {Rect(0, 0, W, H), Rect(W, 0, 2 * W, H), Rect(0, H, W, 2 * H),
                  Rect(W, H, 2 * W, 2 * H)};
  HWND parent = Parent() ? Parent()->Handle() : nullptr;
  const String activeClass = HotLightStyle() ? u"TOOLBAR" : u"BUTTON";
  for (int s = 0; s < 4; ++s) {
    face.Assign(&background);
    HDC dc = face.Canvas()->Handle();
    const TRect whole = Rect(0, 0, W, H);
    // Hot and down are drawn in both styles; the two resting states get a frame only without the
    // hot-light style.
    if (s == kHot || s == kDown)
      manager->DrawThemeRect(dc, whole, activeClass, 1, s + 1, parent);
    else if (!HotLightStyle())
      manager->DrawThemeRect(dc, whole, u"BUTTON", 1, s + 1, parent);
    if (WithImage()) {
      // A hot list without its own mask list leaves masks null, so the hot image is drawn unmasked
      // instead of giving way to the normal one.
      const bool hot = (s == kHot || s == kDown) && FHotImageList;
      TImageList* images = hot ? FHotImageList : FImageList;
      TImageList* masks = hot ? FMaskImageListHot : FMaskImageList;
      // Sized anew for each state, as the hot list may have other dimensions than the normal one.
      under.SetSize(images->Width(), images->Height());
      CutInto(&under, &face, FImageLeft, FImageTop);
      if (s == kDisabled) {
        if (FMaskImageList) {
          AssignMaskedGreyImageOverBitmap(FImageList, FMaskImageList, FImageIndex, &image, &under);
        } else {
          image.Assign(&under);
          FImageList->Draw(image.Canvas(), 0, 0, FImageIndex, dsTransparent, itImage, false);
        }
      } else if (masks) {
        AssignMaskedImageOverBitmap(images, masks, FImageIndex, &image, &under);
      } else {
        image.Assign(&under);
        images->Draw(image.Canvas(), 0, 0, FImageIndex, dsTransparent, itImage, true);
      }
      face.Canvas()->Draw(FImageLeft, FImageTop, &image);
    }
    FStatePictures->Canvas()->Draw((*FStateRects)[s].Left, (*FStateRects)[s].Top, &face);
    // The caption goes straight onto the sheet, after the face has been copied there and would no
    // longer cover it.
    DrawThemeText(FStatePictures->Canvas(), (*FStateRects)[s], s + 1);
  }
}

void TKytButton::DrawThemeText(TCanvas* Canvas, const TRect& R, int State) {
  TZorbThemeManager* manager = SkinContainer()->ThemeManager();
  Canvas->Font()->Assign(Font());
  const TSize text = Canvas->TextExtent(Caption());  // also selects the font
  HDC dc = Canvas->Handle();
  if (!FCaptionLines) {
    // The rectangle starts one pixel right of the text position and is one wider than the text:
    // FTextLeft 10 and a width of 40 give 11 to 52 within the cell.
    const TRect line = Rect(R.Left + FTextLeft + 1, R.Top + FTextTop,
                            R.Left + FTextLeft + 2 + text.cx, R.Top + FTextTop + text.cy);
    manager->DrawThemeText(dc, line, u"BUTTON", 1, State, Caption(), 2);
    return;
  }
  int top = R.Top + FTextTop;
  for (int k = 0; k < 2; ++k) {
    const String& line = FCaptionLines->Strings(k);
    const TSize size = Canvas->TextExtent(line);
    const int left = R.Left + (R.Width() - size.cx) / 2;
    manager->DrawThemeText(dc, Rect(left, top, left + size.cx, top + size.cy), u"BUTTON", 1, State,
                           line, 2);
    top = R.Top + FTextTop + text.cy;
  }
}

// Plain: only the images are generated, each composed over the face it will be painted on.
void TKytButton::GeneratePlainPictures() {
  const int W = Width(), H = Height();
  // Refreshed before the return below, so the copy follows the button's size even when there is no
  // image.
  if (FBackgroundCopy) {
    FBackgroundCopy->SetSize(W, H);
    DrawParentBackground(this, FBackgroundCopy->Canvas());
  }
  if (!WithImage() || !FMaskImageList) return;
  // Three faces are enough because the disabled image is composed over the normal one.
  const TColor from[3] = {FFaceColor, FActiveFaceColor, FDownFaceColor};
  const TColor to[3] = {FEndFaceColor, FEndActiveFaceColor, FEndDownFaceColor};
  TBitmap faces[3];
  for (int s = 0; s < 3; ++s) {
    faces[s].SetSize(W, H);
    // A transparent button shows the parent in all three faces, a hot-light one only at rest.
    if (FBackgroundCopy && (FTransparent || s == kNormal)) {
      faces[s].Canvas()->Draw(0, 0, FBackgroundCopy.get());
    } else if (FGradient) {
      DrawGradient(faces[s].Canvas(), from[s], to[s]);
    } else {
      faces[s].Canvas()->Brush()->SetColor(from[s]);
      faces[s].Canvas()->FillRect(Rect(0, 0, W, H));
    }
  }
  const int IW = FImageList->Width(), IH = FImageList->Height();
  const bool hotPair = FHotImageList && FMaskImageListHot;
  TBitmap images[4], under;
  under.SetSize(IW, IH);
  for (int s = 0; s < 3; ++s) {
    CutInto(&under, &faces[s], FImageLeft, FImageTop);
    if (s == kNormal) {
      AssignMaskedImageOverBitmap(FImageList, FMaskImageList, FImageIndex, &images[kNormal],
                                  &under);
      // A hot-light button at rest shows the background, so does its disabled image.
      if (HotLightStyle()) images[kDisabled].Assign(&under);
      AssignMaskedGreyImageOverBitmap(FImageList, FMaskImageList, FImageIndex, &images[kDisabled],
                                      &under);
    } else if (hotPair) {
      AssignMaskedImageOverBitmap(FHotImageList, FMaskImageListHot, FImageIndex, &images[s],
                                  &under);
    } else {
      AssignMaskedImageOverBitmap(FImageList, FMaskImageList, FImageIndex, &images[s], &under);
    }
  }
  // The images may differ in size, so the cells are packed in two rows. Squares of 16, 24, 24 and
  // 16 pixels give cells at (0, 0), (16, 0), (0, 24) and (24, 24) on a sheet of 40 by 48.
  std::array<TRect, 4>& r = *FStateRects;
  r[0] = Rect(0, 0, images[0].Width(), images[0].Height());
  r[1] = Rect(r[0].Right, 0, r[0].Right + images[1].Width(), images[1].Height());
  const int bottom = std::max(r[0].Bottom, r[1].Bottom);
  r[2] = Rect(0, bottom, images[2].Width(), bottom + images[2].Height());
  r[3] = Rect(r[2].Right, r[2].Top, r[2].Right + images[3].Width(), r[2].Top + images[3].Height());
  FStatePictures->SetSize(std::max(r[1].Right, r[3].Right), std::max(r[2].Bottom, r[3].Bottom));
  for (int s = 0; s < 4; ++s) FStatePictures->Canvas()->Draw(r[s].Left, r[s].Top, &images[s]);
}

// A region that stays null gives the window back its full rectangle, which undoes a shape set for
// an earlier style.
void TKytButton::GenerateRegion() {
  HRGN region = nullptr;
  if (SkinElement() && FSkinRegion) {
    region = RegionFromSkinFrame(SkinElement()->GetPictures(), SkinElement()->Masked != 0, Width(),
                                 Height());
  } else if (FStyle == sFlatRoundRect) {
    // CreateRoundRectRgn leaves out its right and bottom edges, hence the extra pixel.
    region = CreateRoundRectRgn(0, 0, Width() + 1, Height() + 1, 5, 5);
  }
  // SetWindowRgn takes over the region, so it is deleted here only when there is no window to give
  // it to.
  if (HandleAllocated())
    SetWindowRgn(Handle(), region, FALSE);
  else if (region)
    DeleteObject(region);
}
