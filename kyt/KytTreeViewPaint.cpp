// The tree view's drawing and skin binding: the back buffer with the rows, tree lines, expand
// buttons, images and texts; the border and the corner between the bars; the skin pieces and
// the masked image lists.

#include <algorithm>

#include "kyt/Kytdrawing.h"
#include "kyt/Kythscrollbar.h"
#include "kyt/Kytshareimage.h"
#include "kyt/Kyttreeview.h"
#include "kyt/Kytvscrollbar.h"
#include "kyt/Zorbthememanager.h"

namespace {

const String kThemeClass = u"TREEVIEW";
const String kWindowsClass = u"Windows";

// The colour goes in as the device context's background colour, and it stays set there after the
// call.
void Fill(TCanvas* Canvas, TColor Color, int Left, int Top, int Right, int Bottom) {
  SetBkColor(Canvas->Handle(), ColorToRGB(Color));
  FillSolidRect(Canvas, Left, Top, Right, Bottom);
}

}  // namespace

// --- Skin and theme binding ---------------------------------------------------------------------

void TKytTreeView::SetSkinContainer(TKytSkinContainer* Value) {
  // The bars get the container before the tree does, so they already have theirs when the tree
  // reacts to its own.
  FVScrollBar->SetSkinContainer(Value);
  FHScrollBar->SetSkinContainer(Value);
  TKytSkinned::SetSkinContainer(Value);
}

void TKytTreeView::SetSkinPostfix(const String& Value) {
  FVScrollBar->SetSkinPostfix(Value);
  FHScrollBar->SetSkinPostfix(Value);
  TKytSkinned::SetSkinPostfix(Value);
}

bool TKytTreeView::FitsSkinElement(const TKytSkinElement& Element) const {
  // Two button pictures and sixteen frame pictures make 18. A masked element has a mask for each,
  // which makes 36.
  return Element.GetPicturesCount() >= (Element.Masked ? 36 : 18);
}

TZorbThemeManager* TKytTreeView::ThemeManager() const {
  return SkinContainer() ? SkinContainer()->ThemeManager() : nullptr;
}

// The order matters: the new pictures set the background colours and the border sizes, ReSize then
// lays out with those sizes, and the masked images are blended over those colours.
void TKytTreeView::SkinChanged() {
  if (TKytSkinElement* element = Element()) {
    if (TFont* font = element->GetFont(0)) TKytSkinned::SetFont(font);
    if (TFont* font = element->GetFont(1)) FHotFont->Assign(font);
  }
  GenerateSkinPictures();
  ReSize();
  GenerateAllMaskedPictures();
  Invalidate();
}

void TKytTreeView::ThemaChanged(bool) { InheritedInvalidate(); }

void TKytTreeView::GenerateSkinPictures() {
  if (FNoSkinGeneration) return;
  TKytSkinElement* element = Element();
  // An empty piece list makes the border metrics and DrawBorder fall back to the plain style.
  if (!element) {
    FSkinPieces.clear();
    return;
  }
  // The bitmaps are made once and refilled later: 0 to 7 hold the normal frame, 8 to 15 the active
  // frame and 16 to 19 the buttons of a masked element.
  if (FSkinPieces.empty())
    for (int i = 0; i < 20; ++i) FSkinPieces.push_back(std::make_unique<TBitmap>());
  FColorBack = element->GetColor(0);
  FColorBackActive = element->GetColor(1);
  const bool masked = element->Masked != 0;
  TBitmap background;
  // At least one pixel each way, so that a control of zero size still gives a usable bitmap.
  background.SetSize(std::max(Width(), 1), std::max(Height(), 1));
  DrawParentBackground(this, background.Canvas());
  TBitmap* parts[16];
  for (int i = 0; i < 16; ++i) parts[i] = FSkinPieces[i].get();
  BuildFrameSkinPictures(element->GetPictures(), masked ? 4 : 2, masked, parts, &background);
  // Without masks DrawButton draws the element's own pictures, so pieces 16 to 19 aren't needed.
  if (!masked) return;
  // The four pieces are closed and open over the normal colour, then closed and open over the
  // active one: i = 3 takes picture 1 with mask 3 over FColorBackActive and fills piece 19.
  for (int i = 0; i < 4; ++i) {
    const int button = i % 2;
    std::unique_ptr<TBitmap> piece(MaskSkinPictureOverColor(element->GetPicture(button), element->GetPicture(button + 2),
                                                            i < 2 ? FColorBack : FColorBackActive));
    if (piece) FSkinPieces[16 + i]->Assign(piece.get());
  }
}

// Blends each image with its mask over the background colour in advance. The active list is filled
// only if the two colours differ; DrawNode tests the same condition and otherwise uses the normal
// list.
void TKytTreeView::GenerateAllMaskedPictures() {
  FMaskedImages->Clear();
  FActiveMaskedImages->Clear();
  if (!FImages || !FMaskImages) return;
  FMaskedImages->SetSize(FImages->Width(), FImages->Height());
  FActiveMaskedImages->SetSize(FImages->Width(), FImages->Height());
  for (int i = 0; i < FImages->Count(); ++i) {
    AddMaskedImageOverColor(FImages, FMaskImages, i, FMaskedImages.get(), FColorBack);
    if (FColorBack != FColorBackActive)
      AddMaskedImageOverColor(FImages, FMaskImages, i, FActiveMaskedImages.get(), FColorBackActive);
  }
}

// --- Metrics ------------------------------------------------------------------------------------

int TKytTreeView::GetBorderWidth(int Side) const {
  // Side below 0 asks for the left edge, above 0 for the right and 0 for both together. Themed,
  // the answer is 1 in each of the three cases, so 0 is no sum there.
  if (Themed()) return 1;
  if (!FShowBorder) return 0;
  if (Element() && !FSkinPieces.empty()) {
    const int left = FSkinPieces[6]->Width(), right = FSkinPieces[7]->Width();
    return Side < 0 ? left : Side > 0 ? right : left + right;
  }
  // The plain 3D frame has two rings and the flat ones a single line, so both sides together take
  // 4 or 2 pixels.
  const int one = FBorderStyle == sRect3D ? 2 : 1;
  return Side == 0 ? 2 * one : one;
}

int TKytTreeView::GetBorderHeight(int Side) const {
  if (Themed()) return 1;
  if (!FShowBorder) return 0;
  if (Element() && !FSkinPieces.empty()) {
    const int top = FSkinPieces[4]->Height(), bottom = FSkinPieces[5]->Height();
    return Side < 0 ? top : Side > 0 ? bottom : top + bottom;
  }
  const int one = FBorderStyle == sRect3D ? 2 : 1;
  return Side == 0 ? 2 * one : one;
}

TColor TKytTreeView::BackNow() const { return Lit() ? FColorBackActive : FColorBack; }

TColor TKytTreeView::SelectionColor() const {
  if (FHasFocus) return Element() ? Element()->GetColor(2) : clHighlight;
  const COLORREF back = ColorToRGB(FColorBack);
  // Without the focus the selection is the background darkened by 30 in each channel and held at
  // 0: 255 becomes 225 and 20 becomes 0.
  auto lower = [](int Channel) { return Channel < 30 ? 0 : Channel - 30; };
  return static_cast<TColor>(RGB(lower(GetRValue(back)), lower(GetGValue(back)), lower(GetBValue(back))));
}

// --- Painting -----------------------------------------------------------------------------------

void TKytTreeView::Paint() {
  if (!HandleAllocated()) return;
  if (FNeedsRebuild) {
    // Cleared before the rebuild because PrepareForEdit calls Paint again; with the flag still set
    // the two would call each other without end.
    FNeedsRebuild = false;
    GenerateBitmap();
    if (IsEditing() && FFocusedNode) PrepareForEdit(FFocusedNode);
  }
  // Everything is put together off screen and reaches the window in one draw, so no half-finished
  // state shows. The border comes last and covers what reaches under it.
  TBitmap picture;
  picture.SetSize(Width(), Height());
  TCanvas* canvas = picture.Canvas();
  Fill(canvas, BackNow(), 0, 0, Width(), Height());
  BlitBackPicture(canvas);
  BlitScrollPicture(canvas);
  DrawBorder(canvas, 0, 0, Width(), Height());
  Canvas()->Draw(0, 0, &picture);
}

void TKytTreeView::BlitBackPicture(TCanvas* Canvas) {
  // Themed, the buffer spans the whole control, as GenerateBitmap sized it; otherwise it holds
  // only the area inside the border.
  if (Themed())
    Canvas->Draw(0, 0, FBackBuffer.get());
  else
    Canvas->Draw(GetBorderWidth(-1), GetBorderHeight(-1), FBackBuffer.get());
}

void TKytTreeView::BlitScrollPicture(TCanvas* Canvas) {
  // The corner square exists only where both bars meet.
  if (!FVScrollBar->Visible() || !FHScrollBar->Visible()) return;
  const int w = FVScrollBar->Width(), h = FHScrollBar->Height();
  TBitmap corner;
  corner.SetSize(w, h);
  if (Themed())
    ThemeManager()->DrawThemeRect(corner.Canvas()->Handle(), Rect(0, 0, w, h), kThemeClass, 11, 10, Handle());
  else
    Fill(corner.Canvas(), BackNow(), 0, 0, w, h);
  int right = GetBorderWidth(1), bottom = GetBorderHeight(1);
  // With a plain border the corner moves one pixel outward, matching the pixel by which
  // GenerateBitmap lets the bars overlap the border. A right width of 0 means there is no border
  // to overlap.
  if (right != 0 && !Element() && !Themed()) --right, --bottom;
  Canvas->Draw(Width() - w - right, Height() - h - bottom, &corner);
}

void TKytTreeView::GenerateBitmap() {
  // Handlers called while drawing may change nodes, for instance their image index. Inside the
  // update, ended without a refresh, that doesn't ask for another repaint.
  FItems->BeginUpdate();
  const bool themed = Themed();
  const int borderW = themed ? 0 : GetBorderWidth(0), borderH = themed ? 0 : GetBorderHeight(0);
  const int overlap = FShowBorder && !Element() ? 1 : 0;
  // For a width of 200, a 3D border and a visible bar 17 wide this gives 200 - 4 - (17 - 1) = 180.
  const int w = Width() - borderW - (FVScrollBar->Visible() ? FVScrollBar->Width() - overlap : 0);
  const int h = Height() - borderH - (FHScrollBar->Visible() ? FHScrollBar->Height() - overlap : 0);
  auto picture = std::make_unique<TBitmap>();
  // In a very small control the bars and borders can exceed the size, so negative values are cut
  // to 0.
  picture->SetSize(std::max(w, 0), std::max(h, 0));
  TCanvas* canvas = picture->Canvas();
  Fill(canvas, BackNow(), 0, 0, w, h);
  if (FShareImage) {
    // The shared image is drawn at the size without bars and then copied from the top left, so it
    // keeps its place when a bar appears or goes.
    TBitmap whole;
    whole.SetSize(Width() - borderW, Height() - borderH);
    whole.Canvas()->StretchDraw(Rect(0, 0, whole.Width(), whole.Height()), picture.get());
    FShareImage->Draw(&whole);
    canvas->Draw(0, 0, &whole);
  } else if (themed) {
    ThemeManager()->DrawThemeRect(canvas->Handle(), Rect(0, 0, Width(), Height()), kThemeClass, 11, 10, Handle());
  }
  DrawNodes(canvas);
  // The old buffer is replaced only when the new one is complete.
  FBackBuffer = std::move(picture);
  FItems->EndUpdate_NoRefresh();
}

void TKytTreeView::DrawNodes(TCanvas* Canvas) {
  bool defaultDraw = true;
  const int t = Themed() ? 1 : 0;
  // The handler may paint its own background and leave the flag set, or clear it and take over the
  // drawing of the nodes altogether.
  if (OnCustomDraw) OnCustomDraw(this, Canvas, Rect(t, t, Width() - t, Height() - t), defaultDraw);
  if (!defaultDraw || !FTopNode) return;
  const int shift = FShowRoot ? 0 : 12;
  // One row above the top node, since the loop adds a row before it draws. With FTopIndex 10, rows
  // of 16 and a scroll value of 165 this is -20 and the first row is drawn at -4.
  const int y0 = (FTopIndex - 1) * FRowHeight - FVScrollBar->Value() + 1;
  const int rows = (Height() - (Themed() ? 0 : GetBorderHeight(0)) -
                    (FHScrollBar->Visible() ? FHScrollBar->Height() : 0) - (FShowBorder && !Themed() ? 1 : 0)) /
                       FRowHeight +
                   3;
  Canvas->Brush()->SetColor(BackNow());
  SetBkColor(Canvas->Handle(), ColorToRGB(BackNow()));
  // One pixel lower than the row's middle, as the lines below visible nodes start.
  if (FShowLines) DrawInvisibleNodeLine(Canvas, -shift - FHScrollBar->Value(), FTopNode, y0 + FRowHeight * 3 / 2 + 1);
  int y = y0;
  TKytTreeNode* node = FTopNode;
  for (int i = 0; node && i < rows - 1; ++i, node = node->GetNextVisible()) {
    y += FRowHeight;
    const int x = node->GetLevel() * FIndent - FHScrollBar->Value() - shift;
    Canvas->SetFont(FHotTrack && node == FHotNode ? FHotFont.get() : Font());
    DrawNode(Canvas, x, node, y);
  }
}

void TKytTreeView::DrawNode(TCanvas* Canvas, int X, TKytTreeNode* Node, int Y) {
  const int mid = Y + FRowHeight / 2;
  const TColor back = BackNow();
  int image = -1;
  // The handlers get the chance to set the node's index just before it is read. A selected node
  // without a selected image falls back to its normal one.
  if (FImages) {
    if (Node->Selected()) {
      if (OnGetSelectedIndex) OnGetSelectedIndex(this, Node);
    } else if (OnGetImageIndex) {
      OnGetImageIndex(this, Node);
    }
    if (Node->Selected() && Node->GetSelectedIndex() >= 0)
      image = Node->GetSelectedIndex();
    else if (Node->GetImageIndex() >= 0)
      image = Node->GetImageIndex();
  }
  // The line down to the children starts at this node's row, so it is drawn even if some of the
  // children lie below the window.
  if (FShowLines) DrawNodeLine(Canvas, X + 7 + FIndent, Node, mid + 1);
  const bool showSelection = Node->Selected() && (!FHideSelection || FHasFocus);
  if (showSelection && FRowSelect) {
    if (FShowLines) {
      // Full-row selection and tree lines exclude each other. Painting switches the option off for
      // the whole tree, so hit testing and later rows no longer use it either.
      FRowSelect = false;
    } else if (Themed()) {
      ThemeManager()->DrawThemeRect(Canvas->Handle(), Rect(0, Y, Width(), Y + FRowHeight), kWindowsClass, 2, 0,
                                    Handle());
    } else {
      Canvas->Pen()->SetColor(SelectionColor());
      Canvas->Brush()->SetColor(SelectionColor());
      Canvas->Rectangle(0, Y, Width(), Y + FRowHeight);
      Canvas->Brush()->SetColor(back);
    }
  }
  // The horizontal line starts near the column's centre, or just right of the button, whose 9
  // pixels end at X + 11.
  int lineX = X + 9;
  if (FShowButtons && Node->GetChildren()) {
    lineX = X + 13;
    DrawButton(Canvas, X + 3, Y + (FRowHeight - 9) / 2, Node->Expanded(), Canvas->Font()->Color(), back);
  }
  if (OnCustomDrawItem) {
    const int t = FImages ? ImageOffset() : FIndent + 4;
    const int b = Themed() ? 1 : GetBorderWidth(0);
    int right = Width() - b;
    if (FVScrollBar->Visible()) right -= FVScrollBar->Width() + 1;
    int top = Y, bottom = Y + FRowHeight;
    if (Themed()) top = std::min(top, Height() - 1), bottom = std::min(bottom, Height() - 1);
    bool defaultDraw = true;
    OnCustomDrawItem(this, Canvas, Node, Rect(X + t, top, right, bottom), defaultDraw);
    // A handler that draws the item itself replaces image, text and focus mark. The vertical line,
    // the button and the row selection are already there by now.
    if (!defaultDraw) return;
  }
  int p;
  if (FImages) {
    p = X + ImageOffset();
    if (FShowLines && (FShowRoot || Node->GetLevel() > 0)) DrawFocusLine(Canvas, lineX, mid, p, mid);
    if (image >= 0) {
      const int iy = Y + (FRowHeight - FImages->Height()) / 2;
      // The lists are checked for their length because they can hold fewer images than the index
      // asks for. With mask images set and no blended picture at hand nothing is drawn, rather
      // than an unmasked image.
      if (FMaskImages && FColorBack != FColorBackActive && Lit() && FActiveMaskedImages->Count() > image)
        FActiveMaskedImages->Draw(Canvas, p, iy, image);
      else if (FMaskImages && FMaskedImages->Count() > image)
        FMaskedImages->Draw(Canvas, p, iy, image);
      else if (!FMaskImages)
        FImages->Draw(Canvas, p, iy, image);
    }
    p += FImages->Width() + 3;
  } else {
    p = X + FIndent + 4;
    if (FShowLines && (FShowRoot || Node->GetLevel() > 0)) DrawFocusLine(Canvas, lineX, mid, p, mid);
  }
  const String& text = Node->Text();
  const TSize size = Canvas->TextExtent(text);
  const int dy = (FRowHeight - size.cy) / 2;
  const TRect box(p - 1, Y + dy - 1, p + size.cx + 2, Y + FRowHeight - dy + 1);
  const bool focusedHere = Node == FFocusedNode && FHasFocus && !FRowSelect;
  // The theme's focus part goes beneath the text, while the dotted rectangle at the end inverts
  // pixels and so must follow the text.
  if (focusedHere && Themed())
    ThemeManager()->DrawThemeRect(Canvas->Handle(), Rect(box.Left, box.Top, box.Right - 1, box.Bottom - 1),
                                  kWindowsClass, 5, 0, Handle());
  const TColor savedColor = Canvas->Brush()->Color();
  const TColor savedText = Canvas->Font()->Color();
  if (!showSelection) {
    // A clear brush lets the shared image or the theme's background show through behind the text.
    Canvas->Brush()->SetStyle(bsClear);
  } else {
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(SelectionColor());
    // Without the focus the selection is only a darker background, on which the normal text colour
    // stays readable.
    if (FHasFocus) Canvas->Font()->SetColor(Element() ? Element()->GetColor(3) : clHighlightText);
  }
  Canvas->TextRect(box, p, Y + dy, text);
  Canvas->Brush()->SetColor(savedColor);
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Font()->SetColor(savedText);
  if (focusedHere && !Themed()) DrawFocusRectangle(Canvas, box.Left, box.Top, box.Right - 1, box.Bottom - 1);
}

void TKytTreeView::DrawButton(TCanvas* Canvas, int X, int Y, bool Expanded, TColor SignColor, TColor FaceColor) {
  if (TKytSkinElement* element = Element()) {
    if (element->Masked) {
      // The index follows the order in GenerateSkinPictures: an open node in a lit tree takes 16 +
      // 1 + 2 = 19.
      TBitmap* piece = FSkinPieces[16 + (Expanded ? 1 : 0) + (Lit() ? 2 : 0)].get();
      // Centres the piece on the 9 pixel cell: one 11 pixels high starts a pixel above Y.
      Canvas->Draw(X, Y + (9 - piece->Height()) / 2, piece);
    } else {
      TKytShareResBmp* picture = element->GetPicture(Expanded ? 1 : 0);
      // Both states are placed by the height of picture 1, so the button doesn't jump when the
      // node opens.
      picture->Draw(Canvas, X, Y + (9 - element->GetPicture(1)->Height()) / 2);
    }
    return;
  }
  if (Themed()) {
    const TSize size = ThemeManager()->GetElementSize(Canvas->Handle(), kThemeClass, 2, 0);
    ThemeManager()->DrawThemeRect(Canvas->Handle(), Rect(X, Y, X + size.cx, Y + size.cy), kThemeClass, 2,
                                  Expanded ? 2 : 1, Handle());
    return;
  }
  const TColor pen = Canvas->Pen()->Color(), brush = Canvas->Brush()->Color();
  Canvas->Pen()->SetColor(cl3DDkShadow);
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(FaceColor);
  if (FBorderStyle == sFlatRoundRect)
    Canvas->RoundRect(X, Y, X + 9, Y + 9, 3, 3);
  else
    Canvas->Rectangle(X, Y, X + 9, Y + 9);
  Canvas->Brush()->SetColor(SignColor);
  // The bar of the minus is 5 pixels wide in the middle row. A closed node gets the upright bar as
  // well, which makes the plus.
  Canvas->FillRect(Rect(X + 2, Y + 4, X + 7, Y + 5));
  if (!Expanded) Canvas->FillRect(Rect(X + 4, Y + 2, X + 5, Y + 7));
  Canvas->Pen()->SetColor(pen);
  Canvas->Brush()->SetColor(brush);
}

// --- Dotted lines -------------------------------------------------------------------------------

void TKytTreeView::DrawFocusLine(TCanvas* Canvas, int X1, int Y1, int X2, int Y2) {
  // Inverting keeps the dots visible on any background but mid grey, but inverting a pixel twice
  // restores it, so lines that meet must not share a dot.
  auto invert = [Canvas](int X, int Y) {
    const COLORREF c = ColorToRGB(Canvas->Pixels(X, Y));
    Canvas->SetPixels(X, Y, static_cast<TColor>(RGB(255 - GetRValue(c), 255 - GetGValue(c), 255 - GetBValue(c))));
  };
  // Handles only upright and level lines; a level one ignores Y2. Both ends are included, every
  // second pixel is drawn, and an end before the start draws nothing.
  if (X1 == X2) {
    for (int y = Y1; y <= Y2; y += 2) invert(X1, y);
  } else {
    for (int x = X1; x <= X2; x += 2) invert(x, Y1);
  }
}

void TKytTreeView::DrawFocusRectangle(TCanvas* Canvas, int X1, int Y1, int X2, int Y2) {
  if (!FHasFocus || (X2 - X1 < 3 && Y2 - Y1 < 3)) return;
  DrawFocusLine(Canvas, X1, Y1, X2, Y1);
  // The dots continue around the corner. With a width of 10 the top line ends in a dot on the
  // corner, so the right side starts 2 lower; with a width of 9 its last dot is one short of the
  // corner and the right side starts 1 lower. The bottom line follows the left side in the same
  // way.
  DrawFocusLine(Canvas, X2, Y1 + ((X2 - X1) % 2 == 0 ? 2 : 1), X2, Y2);
  DrawFocusLine(Canvas, X1, Y1 + 2, X1, Y2);
  DrawFocusLine(Canvas, X1 + ((Y2 - Y1) % 2 == 0 ? 2 : 1), Y2, X2 - 1, Y2);
}

// --- Tree lines ---------------------------------------------------------------------------------

int TKytTreeView::GetSiblingDistance(TKytTreeNode* Node) const {
  const int level = Node->GetLevel();
  const int limit = Height() / FRowHeight + 2;
  // Counts rows from the top of the window on and stays 0 above it, so the walk ends just below
  // the window and not after a whole long branch.
  int counter = Node == FTopNode ? 1 : 0;
  int result = 0, rows = 0;
  TKytTreeNode* lastAdded = nullptr;
  for (TKytTreeNode* n = Node->GetNextVisible(); n && n->GetLevel() > level && counter != limit;
       n = n->GetNextVisible()) {
    ++rows;
    if (n == FTopNode)
      counter = 1;
    else if (counter > 0)
      ++counter;
    if (n->Parent() == Node) {
      result += rows;
      rows = 0;
      lastAdded = n;
    } else if (counter == limit && (!lastAdded || lastAdded->Parent()->GetLastChild() != lastAdded)) {
      result += rows;
      rows = 0;
    }
  }
  return result;
}

// The same measure for the line that joins the roots: rows count only up to the last root, or to
// the window's end while more roots follow.
int TKytTreeView::GetRootDistance(TKytTreeNode* Node) const {
  const int limit = Height() / FRowHeight + 2;
  int counter = Node == FTopNode ? 1 : 0;
  int result = 0, rows = 0;
  bool moreRoots = Node != FItems->FItems.back();
  for (TKytTreeNode* n = Node->GetNextVisible(); n && counter != limit; n = n->GetNextVisible()) {
    ++rows;
    if (n == FTopNode)
      counter = 1;
    else if (counter > 0)
      ++counter;
    if (!n->Parent()) {
      result += rows;
      rows = 0;
      moreRoots = n != FItems->FItems.back();
    } else if (counter == limit && moreRoots) {
      result += rows;
      rows = 0;
    }
  }
  return result;
}

void TKytTreeView::DrawNodeLine(TCanvas* Canvas, int X, TKytTreeNode* Node, int Y) {
  if (!Node->Expanded() || !Node->GetCount()) return;
  DrawFocusLine(Canvas, X, Y, X, Y + GetSiblingDistance(Node) * FRowHeight);
}

void TKytTreeView::DrawInvisibleNodeLine(TCanvas* Canvas, int X, TKytTreeNode* Node, int Y) {
  X += 7;
  int level = Node->GetLevel();
  TKytTreeNode* root = Node;
  int rootBack = 0;
  // Walking back from the top row, each node of a lower level is the ancestor whose child line
  // passes through the window.
  TKytTreeNode* n = Node;
  for (int back = 1; level > 0 && (n = n->GetPrevVisible()); ++back) {
    // Nodes at the same or a deeper level are siblings or their branches. The first node with a
    // lower level is the parent, so its child line lies at level times FIndent.
    if (n->GetLevel() >= level) continue;
    // The line starts at the ancestor's own row above the window, and the canvas clips the part
    // that can't be seen.
    const int top = Y - back * FRowHeight;
    DrawFocusLine(Canvas, level * FIndent + X, top, level * FIndent + X, top + GetSiblingDistance(n) * FRowHeight);
    level = n->GetLevel();
    if (level == 0) root = n, rootBack = back;
  }
  if (!FShowRoot) return;
  int top = Y - rootBack * FRowHeight;
  if (root == FTopNode && root != FItems->GetFirstNode()) top -= FRowHeight;
  DrawFocusLine(Canvas, X, top, X, top + GetRootDistance(root) * FRowHeight);
}

// --- Border -------------------------------------------------------------------------------------

void TKytTreeView::DrawBorder(TCanvas* Canvas, int Left, int Top, int Right, int Bottom) {
  if (!FShowBorder || Themed()) return;
  if (Element() && !FSkinPieces.empty()) {
    // The eight active pieces follow the eight normal ones.
    DrawFrameSkinPieces(Canvas, &FSkinPieces[Lit() ? 8 : 0], Width(), Height());
    return;
  }
  if (FBorderStyle != sRect3D) {
    // A clear brush keeps the rectangle from filling over the rows already drawn.
    Canvas->Brush()->SetStyle(bsClear);
    Canvas->Pen()->SetColor(Lit() ? FColorBorderActive : FColorBorder);
    if (FBorderStyle == sFlatRoundRect)
      Canvas->RoundRect(Left, Top, Right, Bottom, 5, 5);
    else
      Canvas->Rectangle(Left, Top, Right, Bottom);
    Canvas->Brush()->SetStyle(bsSolid);
    return;
  }
  Draw3DRect(Canvas, Left, Top, Right, Bottom, true);
  const TColor inner = Lit() ? cl3DDkShadow : FColorBack;
  Fill(Canvas, inner, Left + 1, Top + 1, Right - 1, Top + 2);
  Fill(Canvas, inner, Left + 1, Top + 1, Left + 2, Bottom - 1);
  // The inner ring's lower and right edges are drawn only where no bar lies, since a visible bar
  // overlaps that pixel.
  if (!FHScrollBar->Visible()) Fill(Canvas, clBtnFace, Left + 1, Bottom - 2, Right - 1, Bottom - 1);
  if (!FVScrollBar->Visible()) Fill(Canvas, clBtnFace, Right - 2, Top + 1, Right - 1, Bottom - 1);
}

void TKytTreeView::Draw3DRect(TCanvas* Canvas, int Left, int Top, int Right, int Bottom, bool Sunken) {
  // Sunken puts the dark colour at the top and left; a raised frame swaps the two. The dark edges
  // stop a pixel short, so the top right and bottom left corners belong to the light ones.
  const TColor light = Sunken ? clBtnHighlight : clBtnShadow, dark = Sunken ? clBtnShadow : clBtnHighlight;
  Fill(Canvas, light, Left, Bottom - 1, Right - 1, Bottom);
  Fill(Canvas, light, Right - 1, Top, Right, Bottom);
  Fill(Canvas, dark, Left, Top, Right - 1, Top + 1);
  Fill(Canvas, dark, Left, Top, Left + 1, Bottom - 1);
}
