/*
 * Implements image lists whose cells are separate Qt images, each with an optional mask. Edits
 * change ImageListData, mark the composed strips stale and end in Change(), which tells the
 * registered links and then OnChange, or only notes the change during an update. The strips are
 * rebuilt when a bitmap is asked for, while Draw works on the separate cells and writes pixels
 * straight to the canvas surface. FOwnData and FShareImages together decide whether Release()
 * deletes the data.
 */
#include "platform/vcl/ImgList.h"

#include <algorithm>
#include <cstring>

#include "platform/vcl/GdiPrivate.h"

constexpr int kColumns = 4;

// Each image is kept on its own, so that adding one copies only its pixels; the one bitmap of all
// images (kColumns to a row) and its mask are put together when asked for.
struct ImageListData {
  // images and masks are kept equally long and hold at least count entries. Take count, not their
  // size, as the number of images.
  int width = 16, height = 16, count = 0;
  // Past count: the images of before the list was emptied, whose memory the next adds take.
  std::vector<QImage> images;  // 32-bit
  std::vector<QImage> masks;   // white where transparent; null when wholly opaque
  bool stripsStale = true;
  int Count() const { return count; }
  // With 16 by 16 cells, index 5 is column 1, row 1, so its corner is at (16, 16).
  QRect Cell(int index) const {
    return QRect((index % kColumns) * width, (index / kColumns) * height, width, height);
  }
  // All images, or all masks, side by side; a cell without an image is black, without a mask white.
  QImage Strip(bool ofMasks) const {
    // Rounds up: 5 images need (5 + 3) / 4 = 2 rows. An empty list still gets one row, so the
    // strip is never a null image.
    const int rows = std::max(1, (Count() + kColumns - 1) / kColumns);
    QImage strip(kColumns * width, rows * height, QImage::Format_RGB32);
    strip.fill(ofMasks ? 0x00FFFFFF : 0);
    QPainter painter(&strip);
    for (int i = 0; i < Count(); ++i) {
      const QImage& cell = ofMasks ? masks[std::size_t(i)] : images[std::size_t(i)];
      // A null mask means opaque, so its cell is painted black over the white fill; only cells
      // past the last image keep the fill.
      if (cell.isNull())
        painter.fillRect(Cell(i), Qt::black);
      else
        painter.drawImage(Cell(i).topLeft(), cell);
    }
    return strip;
  }
  void UpdateStrips() {
    if (!stripsStale) return;
    // Only the pixels are replaced. The GdiBitmap objects stay, so a handle given out earlier
    // remains valid and shows the new strip.
    imageBitmap->native->image = Strip(false);
    maskBitmap->native->image = Strip(true);
    maskBitmap->bitsPixel = 1;
    stripsStale = false;
  }
  // Cached GDI views of the image and mask bitmaps.
  std::unique_ptr<GdiBitmap> imageBitmap = std::make_unique<GdiBitmap>();
  std::unique_ptr<GdiBitmap> maskBitmap = std::make_unique<GdiBitmap>();
};

namespace {

// Cell becomes the part From of Source as a 32-bit image (a picture drawn on black), in the cell's
// own memory where it fits: a list emptied and filled again (each scan of a folder) takes no new
// memory.
void Store(QImage& cell, const QImage& source, const QRect& from, bool isMask) {
  // The memcpy below needs four bytes per pixel and a rectangle wholly inside the source.
  // Everything else goes through QImage::copy, which also copes with a rectangle reaching past the
  // edge.
  if (source.format() != QImage::Format_RGB32 || !source.rect().contains(from)) {
    if (isMask) {
      cell = source.copy(from).convertToFormat(QImage::Format_RGB32);
      return;
    }
    cell = QImage(from.size(), QImage::Format_RGB32);
    cell.fill(Qt::black);
    QPainter(&cell).drawImage(0, 0, source.copy(from));
    return;
  }
  // QImage shares pixels between copies, for example after Assign. Writing to a shared cell would
  // first duplicate the old pixels just to overwrite them, so a new image is made instead.
  if (cell.size() != from.size() || cell.format() != QImage::Format_RGB32 || !cell.isDetached())
    cell = QImage(from.size(), QImage::Format_RGB32);
  // Goes row by row because the source rows are longer when it holds several images.
  for (int y = 0; y < from.height(); ++y)
    std::memcpy(cell.scanLine(y), source.constScanLine(from.y() + y) + std::size_t(from.x()) * 4,
                std::size_t(from.width()) * 4);
}

}  // namespace

HIMAGELIST ImageList_Create(int cx, int cy, UINT, int, int) {
  if (cx <= 0 || cy <= 0) return nullptr;
  auto* data = new ImageListData;
  data->width = cx, data->height = cy;
  return data;
}

BOOL ImageList_Destroy(HIMAGELIST list) {
  delete list;
  return list ? TRUE : FALSE;
}

int ImageList_GetImageCount(HIMAGELIST list) { return list ? list->Count() : 0; }

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) {
  if (!list || !image) return -1;
  const QImage& source = image->native->image;
  // A source 70 pixels wide gives two 32-pixel images and the last 6 columns are dropped; one
  // narrower than a cell still gives one image.
  const int added = std::max(1, source.width() / list->width);
  const int first = list->count;
  for (int i = 0; i < added; ++i) {
    const QRect from(i * list->width, 0, list->width, list->height);
    const std::size_t at = std::size_t(list->count++);
    // Grows both vectors only when no spare entry from before a Clear is left at this index.
    if (at == list->images.size()) list->images.emplace_back(), list->masks.emplace_back();
    Store(list->images[at], source, from, false);
    // Without a mask the entry must still be reset, since a reused one may hold the mask of an
    // earlier image.
    if (mask)
      Store(list->masks[at], mask->native->image, from, true);
    else
      list->masks[at] = QImage();
  }
  list->stripsStale = true;
  return first;
}

TChangeLink::~TChangeLink() {
  // Takes this link out of the list's FClients, which would otherwise keep a dangling pointer. The
  // list's destructor does the reverse and clears the sender of its links.
  if (FSender) FSender->UnRegisterChanges(this);
}

void TChangeLink::Change() {
  if (OnChange) OnChange(FSender);
}

TCustomImageList::TCustomImageList(TComponent* AOwner)
    : TComponent(AOwner), FData(ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 0, 4)), FOwnData(true) {}

// Starts as a 16 by 16 list, and stays one if either size is not positive, because SetSize then
// returns early.
TCustomImageList::TCustomImageList(int AWidth, int AHeight) : TCustomImageList(nullptr) {
  SetSize(AWidth, AHeight);
}

TCustomImageList::~TCustomImageList() {
  for (TChangeLink* link : FClients) link->SetSender(nullptr);
  Release();
}

void TCustomImageList::Release() {
  // Data made here is always deleted. Data from SetHandle is deleted too, unless ShareImages is
  // set at this moment.
  if (FOwnData || !FShareImages) delete FData;
  FData = nullptr;
  FOwnData = false;
}

int TCustomImageList::Count() const { return FData ? FData->Count() : 0; }
int TCustomImageList::Width() const { return FData ? FData->width : 0; }
int TCustomImageList::Height() const { return FData ? FData->height : 0; }
// Without data Height() is 0, so SetSize refuses and nothing happens; use SetSize to give such a
// list its dimensions.
void TCustomImageList::SetWidth(int Value) { SetSize(Value, Height()); }
void TCustomImageList::SetHeight(int Value) { SetSize(Width(), Value); }

// A new size empties the list, as in VCL.
void TCustomImageList::SetSize(int AWidth, int AHeight) {
  // Setting the current size again keeps the images.
  if (AWidth <= 0 || AHeight <= 0 || (AWidth == Width() && AHeight == Height())) return;
  Release();
  // Must follow Release(), which still reads the flag to decide about the old data.
  FShareImages = false;
  FData = ImageList_Create(AWidth, AHeight, ILC_COLOR32 | ILC_MASK, 0, 4);
  FOwnData = true;
  Change();
}

void TCustomImageList::SetHandle(HIMAGELIST Value) {
  if (Value == FData) return;
  // Also leaves FOwnData false, which is right for a handle from outside. A null Value leaves the
  // list without data, and Count, Width and Height then return 0.
  Release();
  FData = Value;
  Change();
}

void TCustomImageList::SetBkColor(TColor Value) {
  if (Value == FBkColor) return;
  FBkColor = Value;
  Change();
}

void TCustomImageList::SetDrawingStyle(TDrawingStyle Value) {
  if (Value == FDrawingStyle) return;
  FDrawingStyle = Value;
  Change();
}

HBITMAP TCustomImageList::GetImageBitmap() const {
  if (!FData) return nullptr;
  // The returned bitmap belongs to FData and goes with it, so it must not be kept past a SetSize,
  // SetHandle or Assign.
  FData->UpdateStrips();
  return FData->imageBitmap.get();
}

HBITMAP TCustomImageList::GetMaskBitmap() const {
  if (!FData) return nullptr;
  FData->UpdateStrips();
  return FData->maskBitmap.get();
}

void TCustomImageList::Assign(TPersistent* Source) {
  if (auto* other = dynamic_cast<TCustomImageList*>(Source)) {
    Release();
    FShareImages = false;
    // A source without data reports 0 by 0, for which ImageList_Create returns null, so this list
    // ends up without data as well.
    FData = ImageList_Create(other->Width(), other->Height(), ILC_COLOR32 | ILC_MASK, 0, 4);
    FOwnData = true;
    if (other->FData) {
      FData->count = other->FData->count;
      // Copies only the live images, not the spare ones past count. The pixels are shared until
      // one side writes to them.
      FData->images.assign(other->FData->images.begin(), other->FData->images.begin() + FData->count);
      FData->masks.assign(other->FData->masks.begin(), other->FData->masks.begin() + FData->count);
    }
    FMasked = other->FMasked, FBkColor = other->FBkColor, FBlendColor = other->FBlendColor;
    FDrawingStyle = other->FDrawingStyle, FImageType = other->FImageType;
    Change();
    return;
  }
  TComponent::Assign(Source);
}

int TCustomImageList::Add(TBitmap* Image, TBitmap* Mask) {
  if (!Image || !FData || Image->Empty()) return -1;
  // The mask is ignored when the list is not masked, and the image is then stored as opaque.
  const int index = ImageList_Add(FData, Image->Handle(), FMasked && Mask ? Mask->Handle() : nullptr);
  Change();
  return index;
}

int TCustomImageList::AddMasked(TBitmap* Image, TColor MaskColor) {
  if (!Image || Image->Empty()) return -1;
  TBitmap mask;
  mask.Assign(Image);
  // The mask is made from a copy of the picture, so Image itself is left unchanged.
  mask.Mask(MaskColor == clDefault ? Image->TransparentColor() : MaskColor);
  return Add(Image, &mask);
}

int TCustomImageList::AddIcon(TIcon* Image) {
  if (!Image || Image->Empty() || !FData) return -1;
  const QImage icon = Image->Handle()->image.scaled(Width(), Height(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  TBitmap picture, mask;
  picture.SetSize(Width(), Height());
  mask.SetSize(Width(), Height());
  for (int y = 0; y < Height(); ++y) {
    auto* row = static_cast<QRgb*>(picture.ScanLine(y));
    auto* maskRow = static_cast<QRgb*>(mask.ScanLine(y));
    for (int x = 0; x < Width(); ++x) {
      const QRgb pixel = icon.pixel(x, y);
      row[x] = pixel & 0x00FFFFFF;
      // The mask knows only on or off: alpha 127 becomes transparent, 128 opaque.
      maskRow[x] = qAlpha(pixel) < 128 ? 0x00FFFFFF : 0;
    }
  }
  return Add(&picture, &mask);
}

int TCustomImageList::AddImage(TCustomImageList* Value, int Index) {
  if (!Value || !Value->FData || Index < 0 || Index >= Value->Count()) return -1;
  TBitmap image, mask;
  image.SetSize(Value->Width(), Value->Height());
  mask.SetSize(Value->Width(), Value->Height());
  image.Handle()->native->image = Value->FData->images[std::size_t(Index)];
  mask.Handle()->native->image = Value->FData->masks[std::size_t(Index)];
  // The usual rule for wide images holds here too: a 32-pixel image added to a 16-pixel list
  // becomes two entries.
  return Add(&image, Value->FMasked ? &mask : nullptr);
}

void TCustomImageList::Insert(int Index, TBitmap* Image, TBitmap* Mask) {
  if (Index < 0 || Index > Count()) return;
  const int first = Add(Image, Mask);
  if (first < 0) return;
  // Add appends, then each new image moves into place. Inserting X and Y at 1 into A B C gives A B
  // C X Y, then A X B C Y, then A X Y B C. Each Move reports a change, so wrap the call in
  // BeginUpdate and EndUpdate to get a single notification.
  for (int i = first; i < Count(); ++i) Move(i, Index + i - first);
}

void TCustomImageList::Replace(int Index, TBitmap* Image, TBitmap* Mask) {
  if (!FData || Index < 0 || Index >= Count() || !Image) return;
  const std::size_t at = std::size_t(Index);
  QPainter(&FData->images[at]).drawImage(0, 0, Image->Handle()->native->image.copy(0, 0, Width(), Height()));
  // Without a mask the old one is dropped and the image becomes wholly opaque.
  FData->masks[at] = Mask && FMasked ? Mask->Handle()->native->image.copy(0, 0, Width(), Height()).convertToFormat(QImage::Format_RGB32)
                                     : QImage();
  FData->stripsStale = true;
  Change();
}

void TCustomImageList::Delete(int Index) {
  if (!FData || Index < 0 || Index >= Count()) return;
  // Both vectors and count must shrink together, or later images would be paired with the wrong
  // masks.
  FData->images.erase(FData->images.begin() + Index);
  FData->masks.erase(FData->masks.begin() + Index);
  --FData->count;
  FData->stripsStale = true;
  Change();
}

void TCustomImageList::Clear() {
  if (!FData) return;
  FData->count = 0;
  FData->stripsStale = true;
  Change();
}

void TCustomImageList::Move(int CurIndex, int NewIndex) {
  if (!FData || CurIndex < 0 || CurIndex >= Count() || NewIndex < 0 || NewIndex >= Count() || CurIndex == NewIndex) return;
  // Images and masks get the same rotation, so the pairs stay together. In A B C D, moving 0 to 2
  // gives B C A D, and moving 3 to 1 gives A D B C.
  for (std::vector<QImage>* cells : {&FData->images, &FData->masks}) {
    const auto from = cells->begin() + CurIndex, to = cells->begin() + NewIndex;
    if (CurIndex < NewIndex)
      std::rotate(from, from + 1, to + 1);
    else
      std::rotate(to, from, from + 1);
  }
  FData->stripsStale = true;
  Change();
}

bool TCustomImageList::GetBitmap(int Index, TBitmap* Image) {
  if (!FData || !Image || Index < 0 || Index >= Count()) return false;
  Image->SetSize(Width(), Height());
  // Hands over the picture only; the mask is not applied, so transparent areas keep their stored
  // colour.
  Image->Handle()->native->image = FData->images[std::size_t(Index)];
  return true;
}

void TCustomImageList::Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled) {
  Draw(Canvas, X, Y, Index, FDrawingStyle, FImageType, Enabled);
}

void TCustomImageList::Draw(TCanvas* Canvas, int X, int Y, int Index, TDrawingStyle ADrawingStyle,
                            TImageType AImageType, bool Enabled) {
  if (!Canvas || !FData || Index < 0 || Index >= Count()) return;
  const QImage& image = FData->images[std::size_t(Index)];
  const QImage& mask = FData->masks[std::size_t(Index)];
  // Transparent unless drawn normal on a set background colour, or the list has no masks.
  const bool transparent = FMasked && !(ADrawingStyle == dsNormal && FBkColor != clNone);
  // Reaches the canvas only if FBkColor is set, because transparent is true for a masked list with
  // clNone.
  const QRgb background = gdi::ToPixel(ColorToRGB(FBkColor));
  const QRgb blend = gdi::ToPixel(ColorToRGB(FBlendColor == clNone ? clHighlight : FBlendColor));
  HDC dc = Canvas->Handle();
  const QPoint at = QPoint(X, Y) + gdi::Offset(dc);
  gdi::Prepare(dc, QRect(at, image.size()));
  const QRegion clip = gdi::DeviceClip(dc);
  const QRgb highlight = gdi::ToPixel(GetSysColor(COLOR_BTNHIGHLIGHT)), shadow = gdi::ToPixel(GetSysColor(COLOR_BTNSHADOW));
  auto put = [&](QPoint p, QRgb value) {
    // These writes bypass QPainter and its clipping, so each point has to be tested against the
    // clip region.
    if (clip.contains(p)) reinterpret_cast<QRgb*>(dc->surface->scanLine(p.y()))[p.x()] = value;
  };
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      // The top byte is cut off because an RGB32 pixel reads back with alpha 255, which would make
      // black count as non-zero.
      const bool clear = !mask.isNull() && (mask.pixel(x, y) & 0x00FFFFFF) != 0;
      QRgb pixel = image.pixel(x, y) & 0x00FFFFFF;
      // Shows the mask itself; drawing style, background and Enabled have no effect here.
      if (AImageType == itMask) {
        put(at + QPoint(x, y), clear ? 0x00FFFFFF : 0);
        continue;
      }
      if (clear && FMasked) {
        if (!transparent) put(at + QPoint(x, y), background);
        continue;
      }
      if (!Enabled) {
        // The classic disabled look: the shape embossed in highlight and shadow.
        put(at + QPoint(x + 1, y + 1), highlight);
        // Later pixels of the shape overwrite the highlight put one step down and right of earlier
        // ones, so it remains only along the lower right edges.
        put(at + QPoint(x, y), shadow);
        continue;
      }
      if (ADrawingStyle == dsSelected || ADrawingStyle == dsFocus) {
        const int share = ADrawingStyle == dsSelected ? 2 : 4;  // 50% or 25% of the blend colour
        // With values 200 and 100, share 2 gives (200 + 100) / 2 = 150 and share 4 gives (600 +
        // 100) / 4 = 175.
        auto mix = [&](int a, int b) { return (a * (share - 1) + b) / share; };
        pixel = qRgb(mix(qRed(pixel), qRed(blend)), mix(qGreen(pixel), qGreen(blend)), mix(qBlue(pixel), qBlue(blend))) & 0x00FFFFFF;
      }
      put(at + QPoint(x, y), pixel);
    }
  }
  // One pixel larger each way, since the disabled look also draws at x + 1 and y + 1.
  gdi::Changed(dc, QRect(at, image.size() + QSize(1, 1)));
}

void TCustomImageList::EndUpdate() {
  // Calls nest, and only the outermost one notifies, once for all changes in between. A surplus
  // EndUpdate does nothing.
  if (FUpdateCount > 0 && --FUpdateCount == 0 && FChanged) {
    FChanged = false;
    Change();
  }
}

void TCustomImageList::RegisterChanges(TChangeLink* Value) {
  if (!Value) return;
  Value->SetSender(this);
  // Registering a link twice keeps one entry, so it is told once per change.
  if (std::find(FClients.begin(), FClients.end(), Value) == FClients.end()) FClients.push_back(Value);
}

void TCustomImageList::UnRegisterChanges(TChangeLink* Value) {
  FClients.erase(std::remove(FClients.begin(), FClients.end(), Value), FClients.end());
  // A link that has since been registered with another list keeps that sender.
  if (Value && Value->Sender() == this) Value->SetSender(nullptr);
}

void TCustomImageList::Change() {
  if (FUpdateCount > 0) {
    FChanged = true;
    return;
  }
  // Walks a copy, because a handler may register or unregister links, which would invalidate
  // iterators into FClients.
  for (TChangeLink* link : std::vector<TChangeLink*>(FClients)) link->Change();
  if (OnChange) OnChange(this);
}
