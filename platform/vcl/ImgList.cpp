#include "platform/vcl/ImgList.h"

#include <algorithm>

#include "platform/vcl/GdiPrivate.h"

constexpr int kColumns = 4;

struct ImageListData {
  int width = 16, height = 16, count = 0;
  QImage images;  // kColumns images to a row, 32-bit
  QImage mask;    // white where transparent
  int Rows() const { return (count + kColumns - 1) / kColumns; }
  QRect Cell(int index) const {
    return QRect((index % kColumns) * width, (index / kColumns) * height, width, height);
  }
  // Room for newCount images: the rows at least double when they run out, so that adding n
  // images one by one copies O(n) pixels. Emptied, the list keeps its rows: filling it again
  // (a list made anew on every scan of a folder) then takes no new memory.
  void Grow(int newCount) {
    const int needed = std::max(1, (newCount + kColumns - 1) / kColumns), rows = images.height() / std::max(1, height);
    const int kept = needed > rows ? std::max(needed, 2 * rows) : rows;
    const QSize size(kColumns * width, kept * height);
    if (images.size() != size) {
      QImage grown(size, QImage::Format_RGB32), grownMask(size, QImage::Format_RGB32);
      grown.fill(0), grownMask.fill(0x00FFFFFF);
      QPainter(&grown).drawImage(0, 0, images);
      QPainter(&grownMask).drawImage(0, 0, mask);
      images = grown, mask = grownMask;
    }
    count = newCount;
  }
  // Cached GDI views of the image and mask bitmaps.
  std::unique_ptr<GdiBitmap> imageBitmap = std::make_unique<GdiBitmap>();
  std::unique_ptr<GdiBitmap> maskBitmap = std::make_unique<GdiBitmap>();
};

HIMAGELIST ImageList_Create(int cx, int cy, UINT, int, int) {
  if (cx <= 0 || cy <= 0) return nullptr;
  auto* data = new ImageListData;
  data->width = cx, data->height = cy;
  data->Grow(0);
  return data;
}

BOOL ImageList_Destroy(HIMAGELIST list) {
  delete list;
  return list ? TRUE : FALSE;
}

int ImageList_GetImageCount(HIMAGELIST list) { return list ? list->count : 0; }

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) {
  if (!list || !image) return -1;
  const QImage& source = image->native->image;
  const int added = std::max(1, source.width() / list->width);
  const int first = list->count;
  list->Grow(first + added);
  for (int i = 0; i < added; ++i) {
    const QRect cell = list->Cell(first + i);
    const QRect from(i * list->width, 0, list->width, list->height);
    QPainter painter(&list->images);
    // A cell may hold an image of before the list was emptied.
    painter.fillRect(cell, Qt::black);
    painter.drawImage(cell.topLeft(), source.copy(from));
    QImage maskPart(cell.size(), QImage::Format_RGB32);
    maskPart.fill(0);
    if (mask) maskPart = mask->native->image.copy(from).convertToFormat(QImage::Format_RGB32);
    QPainter(&list->mask).drawImage(cell.topLeft(), maskPart);
  }
  return first;
}

TChangeLink::~TChangeLink() {
  if (FSender) FSender->UnRegisterChanges(this);
}

void TChangeLink::Change() {
  if (OnChange) OnChange(FSender);
}

TCustomImageList::TCustomImageList(TComponent* AOwner)
    : TComponent(AOwner), FData(ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 0, 4)), FOwnData(true) {}

TCustomImageList::TCustomImageList(int AWidth, int AHeight) : TCustomImageList(nullptr) {
  SetSize(AWidth, AHeight);
}

TCustomImageList::~TCustomImageList() {
  for (TChangeLink* link : FClients) link->SetSender(nullptr);
  Release();
}

void TCustomImageList::Release() {
  if (FOwnData || !FShareImages) delete FData;
  FData = nullptr;
  FOwnData = false;
}

int TCustomImageList::Count() const { return FData ? FData->count : 0; }
int TCustomImageList::Width() const { return FData ? FData->width : 0; }
int TCustomImageList::Height() const { return FData ? FData->height : 0; }
void TCustomImageList::SetWidth(int Value) { SetSize(Value, Height()); }
void TCustomImageList::SetHeight(int Value) { SetSize(Width(), Value); }

// A new size empties the list, as in VCL.
void TCustomImageList::SetSize(int AWidth, int AHeight) {
  if (AWidth <= 0 || AHeight <= 0 || (AWidth == Width() && AHeight == Height())) return;
  Release();
  FShareImages = false;
  FData = ImageList_Create(AWidth, AHeight, ILC_COLOR32 | ILC_MASK, 0, 4);
  FOwnData = true;
  Change();
}

void TCustomImageList::SetHandle(HIMAGELIST Value) {
  if (Value == FData) return;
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
  FData->imageBitmap->native->image = FData->images;
  return FData->imageBitmap.get();
}

HBITMAP TCustomImageList::GetMaskBitmap() const {
  if (!FData) return nullptr;
  FData->maskBitmap->native->image = FData->mask;
  FData->maskBitmap->bitsPixel = 1;
  return FData->maskBitmap.get();
}

void TCustomImageList::Assign(TPersistent* Source) {
  if (auto* other = dynamic_cast<TCustomImageList*>(Source)) {
    Release();
    FShareImages = false;
    FData = ImageList_Create(other->Width(), other->Height(), ILC_COLOR32 | ILC_MASK, 0, 4);
    FOwnData = true;
    if (other->FData) {
      FData->count = other->FData->count;
      FData->images = other->FData->images.copy();
      FData->mask = other->FData->mask.copy();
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
  const int index = ImageList_Add(FData, Image->Handle(), FMasked && Mask ? Mask->Handle() : nullptr);
  Change();
  return index;
}

int TCustomImageList::AddMasked(TBitmap* Image, TColor MaskColor) {
  if (!Image || Image->Empty()) return -1;
  TBitmap mask;
  mask.Assign(Image);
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
      maskRow[x] = qAlpha(pixel) < 128 ? 0x00FFFFFF : 0;
    }
  }
  return Add(&picture, &mask);
}

int TCustomImageList::AddImage(TCustomImageList* Value, int Index) {
  if (!Value || !Value->FData || Index < 0 || Index >= Value->Count()) return -1;
  const QRect cell = Value->FData->Cell(Index);
  TBitmap image, mask;
  image.SetSize(cell.width(), cell.height());
  mask.SetSize(cell.width(), cell.height());
  image.Handle()->native->image = Value->FData->images.copy(cell);
  mask.Handle()->native->image = Value->FData->mask.copy(cell);
  return Add(&image, Value->FMasked ? &mask : nullptr);
}

void TCustomImageList::Insert(int Index, TBitmap* Image, TBitmap* Mask) {
  if (Index < 0 || Index > Count()) return;
  const int first = Add(Image, Mask);
  if (first < 0) return;
  for (int i = first; i < Count(); ++i) Move(i, Index + i - first);
}

void TCustomImageList::Replace(int Index, TBitmap* Image, TBitmap* Mask) {
  if (!FData || Index < 0 || Index >= Count() || !Image) return;
  const QRect cell = FData->Cell(Index);
  QPainter(&FData->images).drawImage(cell.topLeft(), Image->Handle()->native->image.copy(0, 0, cell.width(), cell.height()));
  QImage maskPart(cell.size(), QImage::Format_RGB32);
  maskPart.fill(0);
  if (Mask && FMasked) maskPart = Mask->Handle()->native->image.copy(0, 0, cell.width(), cell.height());
  QPainter(&FData->mask).drawImage(cell.topLeft(), maskPart);
  Change();
}

void TCustomImageList::Delete(int Index) {
  if (!FData || Index < 0 || Index >= Count()) return;
  for (int i = Index; i + 1 < Count(); ++i) {
    const QRect from = FData->Cell(i + 1), to = FData->Cell(i);
    QPainter(&FData->images).drawImage(to.topLeft(), FData->images.copy(from));
    QPainter(&FData->mask).drawImage(to.topLeft(), FData->mask.copy(from));
  }
  FData->Grow(Count() - 1);
  Change();
}

void TCustomImageList::Clear() {
  if (!FData) return;
  FData->count = 0;
  FData->Grow(0);
  Change();
}

void TCustomImageList::Move(int CurIndex, int NewIndex) {
  if (!FData || CurIndex < 0 || CurIndex >= Count() || NewIndex < 0 || NewIndex >= Count() || CurIndex == NewIndex) return;
  const QImage image = FData->images.copy(FData->Cell(CurIndex)), mask = FData->mask.copy(FData->Cell(CurIndex));
  const int step = NewIndex > CurIndex ? 1 : -1;
  for (int i = CurIndex; i != NewIndex; i += step) {
    QPainter(&FData->images).drawImage(FData->Cell(i).topLeft(), FData->images.copy(FData->Cell(i + step)));
    QPainter(&FData->mask).drawImage(FData->Cell(i).topLeft(), FData->mask.copy(FData->Cell(i + step)));
  }
  QPainter(&FData->images).drawImage(FData->Cell(NewIndex).topLeft(), image);
  QPainter(&FData->mask).drawImage(FData->Cell(NewIndex).topLeft(), mask);
  Change();
}

bool TCustomImageList::GetBitmap(int Index, TBitmap* Image) {
  if (!FData || !Image || Index < 0 || Index >= Count()) return false;
  Image->SetSize(Width(), Height());
  Image->Handle()->native->image = FData->images.copy(FData->Cell(Index));
  return true;
}

void TCustomImageList::Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled) {
  Draw(Canvas, X, Y, Index, FDrawingStyle, FImageType, Enabled);
}

void TCustomImageList::Draw(TCanvas* Canvas, int X, int Y, int Index, TDrawingStyle ADrawingStyle,
                            TImageType AImageType, bool Enabled) {
  if (!Canvas || !FData || Index < 0 || Index >= Count()) return;
  const QRect cell = FData->Cell(Index);
  const QImage image = FData->images.copy(cell), mask = FData->mask.copy(cell);
  // Transparent unless drawn normal on a set background colour, or the list has no masks.
  const bool transparent = FMasked && !(ADrawingStyle == dsNormal && FBkColor != clNone);
  const QRgb background = gdi::ToPixel(ColorToRGB(FBkColor));
  const QRgb blend = gdi::ToPixel(ColorToRGB(FBlendColor == clNone ? clHighlight : FBlendColor));
  HDC dc = Canvas->Handle();
  const QPoint at = QPoint(X, Y) + gdi::Offset(dc);
  gdi::Prepare(dc, QRect(at, image.size()));
  const QRegion clip = gdi::DeviceClip(dc);
  const QRgb highlight = gdi::ToPixel(GetSysColor(COLOR_BTNHIGHLIGHT)), shadow = gdi::ToPixel(GetSysColor(COLOR_BTNSHADOW));
  auto put = [&](QPoint p, QRgb value) {
    if (clip.contains(p)) reinterpret_cast<QRgb*>(dc->surface->scanLine(p.y()))[p.x()] = value;
  };
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const bool clear = (mask.pixel(x, y) & 0x00FFFFFF) != 0;
      QRgb pixel = image.pixel(x, y) & 0x00FFFFFF;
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
        put(at + QPoint(x, y), shadow);
        continue;
      }
      if (ADrawingStyle == dsSelected || ADrawingStyle == dsFocus) {
        const int share = ADrawingStyle == dsSelected ? 2 : 4;  // 50% or 25% of the blend colour
        auto mix = [&](int a, int b) { return (a * (share - 1) + b) / share; };
        pixel = qRgb(mix(qRed(pixel), qRed(blend)), mix(qGreen(pixel), qGreen(blend)), mix(qBlue(pixel), qBlue(blend))) & 0x00FFFFFF;
      }
      put(at + QPoint(x, y), pixel);
    }
  }
  gdi::Changed(dc, QRect(at, image.size() + QSize(1, 1)));
}

void TCustomImageList::EndUpdate() {
  if (FUpdateCount > 0 && --FUpdateCount == 0 && FChanged) {
    FChanged = false;
    Change();
  }
}

void TCustomImageList::RegisterChanges(TChangeLink* Value) {
  if (!Value) return;
  Value->SetSender(this);
  if (std::find(FClients.begin(), FClients.end(), Value) == FClients.end()) FClients.push_back(Value);
}

void TCustomImageList::UnRegisterChanges(TChangeLink* Value) {
  FClients.erase(std::remove(FClients.begin(), FClients.end(), Value), FClients.end());
  if (Value && Value->Sender() == this) Value->SetSender(nullptr);
}

void TCustomImageList::Change() {
  if (FUpdateCount > 0) {
    FChanged = true;
    return;
  }
  for (TChangeLink* link : std::vector<TChangeLink*>(FClients)) link->Change();
  if (OnChange) OnChange(this);
}
