/*
 * Loads, keeps, draws and saves pictures, and finds named resource files on disk. A picture holder
 * picks a graphic class by file extension, lets the new object read the file, and takes ownership
 * only once that has worked. Bitmap pixels live in a 32-bit image inside a GDI bitmap object, and
 * a canvas made on demand selects that object into a memory context. The context must therefore be
 * released before the bitmap handle is replaced, given away or deleted. Changes are reported
 * through Changed, which the holder passes on to its own listener.
 */
#include "platform/vcl/Bitmap.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QImageWriter>
#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <filesystem>

#include "platform/vcl/rtl/BmpCodec.h"
#include "platform/vcl/rtl/PngCodec.h"
#include "platform/vcl/GdiPrivate.h"
#include "platform/vcl/Jpeg.h"
#include "platform/vcl/rtl/Streams.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "platform/win/WinCase.h"
#include "platform/win/WinStrings.h"

namespace {

// Reads from the stream's current position, not from its start, so a picture embedded in a longer
// stream can be loaded after its header. A null or exhausted stream gives an empty vector, which
// the decoders then get as zero bytes.
std::vector<BYTE> ReadAll(TStream* Stream) {
  std::vector<BYTE> bytes;
  if (!Stream) return bytes;
  const std::int64_t remaining = Stream->Size() - Stream->Position();
  if (remaining <= 0) return bytes;
  bytes.resize(static_cast<size_t>(remaining));
  // Read may deliver fewer bytes than asked for; the second resize cuts the buffer to what really
  // arrived.
  bytes.resize(static_cast<size_t>(Stream->Read(bytes.data(), static_cast<int>(bytes.size()))));
  return bytes;
}

void WriteAll(TStream* Stream, const std::vector<BYTE>& bytes) {
  if (Stream && !bytes.empty()) Stream->WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
}

// A dot counts only behind the last slash. "art.v2/logo" has its dot at 3 and its slash at 6, so
// the result is empty; "art.v2/logo.png" gives "png".
String Extension(const String& FileName) {
  const auto dot = FileName.rfind(u'.');
  const auto slash = FileName.rfind(u'/');
  if (dot == String::npos || (slash != String::npos && dot < slash)) return {};
  return FileName.substr(dot + 1);
}

// The built-in formats are listed here rather than registered by their units: a static library
// drops a unit that registers itself unless something else names it.
std::map<String, TPicture::TGraphicFactory>& Formats() {
  // Built on the first call, so a format can be registered at any time, even while other static
  // objects are being constructed. Keys are upper case because every lookup and registration here
  // goes through UpperExtension.
  static std::map<String, TPicture::TGraphicFactory> formats = {
      {u"BMP", [] { return static_cast<TGraphic*>(new TBitmap); }},
      {u"ICO", [] { return static_cast<TGraphic*>(new TIcon); }},
      {u"PNG", [] { return static_cast<TGraphic*>(new TPngImage); }},
      {u"JPG", [] { return static_cast<TGraphic*>(new TJPEGImage); }},
      {u"JPEG", [] { return static_cast<TGraphic*>(new TJPEGImage); }}};
  return formats;
}

String UpperExtension(const String& extension) {
  String upper = extension;
  for (auto& c : upper) c = ToUpperCase(c);
  return upper;
}

}  // namespace

void TGraphic::SetSize(int AWidth, int AHeight) {
  SetWidth(AWidth);
  SetHeight(AHeight);
}

void TGraphic::SetTransparent(bool Value) {
  if (Value == FTransparent) return;
  FTransparent = Value;
  Changed(this);
}

// Setting the flag goes through Changed and so also raises OnChange; clearing it is silent.
void TGraphic::SetModified(bool Value) {
  if (Value) {
    Changed(this);
  } else {
    FModified = false;
  }
}

void TGraphic::Changed(TObject*) {
  FModified = true;
  if (OnChange) OnChange(this);
}

void TGraphic::LoadFromFile(const String& FileName) {
  TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&stream);
}

void TGraphic::SaveToFile(const String& FileName) {
  TFileStream stream(FileName, fmCreate);
  SaveToStream(&stream);
}

// The context has to go while this class still exists: the base destructor then finds no handle
// and has nothing left to deselect.
TBitmapCanvas::~TBitmapCanvas() { FreeContext(); }

// Called by TCanvas::RequiredState when a drawing call finds no handle. SetHandle comes last
// because it marks the new context as usable, with no tools selected yet.
void TBitmapCanvas::CreateHandle() {
  if (FDC) return;
  FDC = CreateCompatibleDC(nullptr);
  SelectObject(FDC, FBitmap->FHandle);
  SetHandle(FDC);
}

void TBitmapCanvas::FreeContext() {
  if (!FDC) return;
  // The order matters: the base canvas puts the old font, pen and brush back while the context
  // still exists, then the stock bitmap takes our bitmap's place, since GDI does not delete a
  // bitmap that is selected in a context.
  SetHandle(nullptr);
  SelectObject(FDC, gdi::StockBitmap());
  // Clearing FDC lets the next drawing call build a fresh context around whatever handle the
  // bitmap has then.
  DeleteDC(std::exchange(FDC, nullptr));
}

TBitmap::TBitmap() : FHandle(new GdiBitmap) {}

// The canvas goes first because its context may still have FHandle selected.
TBitmap::~TBitmap() {
  delete FCanvas;
  DeleteObject(FHandle);
}

// FHandle is never null between calls, so it is used without a check here; a bitmap without pixels
// is a GdiBitmap whose image is null.
bool TBitmap::Empty() const { return FHandle->native->image.isNull(); }
int TBitmap::Width() const { return Empty() ? FWidth : FHandle->native->image.width(); }
int TBitmap::Height() const { return Empty() ? FHeight : FHandle->native->image.height(); }
// Without pixels the other side comes from the remembered size: SetWidth(40) on an empty bitmap
// stores 40 x 0, and SetHeight(30) then reads 40 back and creates 40 x 30.
void TBitmap::SetWidth(int Value) { SetSize(Value, Height()); }
void TBitmap::SetHeight(int Value) { SetSize(Width(), Value); }

void TBitmap::SetSize(int AWidth, int AHeight) {
  // Negative sizes count as 0. An unchanged size returns before anything is cleared or reported,
  // so this call cannot be used to wipe a picture.
  AWidth = std::max(AWidth, 0), AHeight = std::max(AHeight, 0);
  if (AWidth == Width() && AHeight == Height()) return;
  FWidth = AWidth, FHeight = AHeight;
  QImage image;
  if (AWidth > 0 && AHeight > 0) {
    // The old picture stays in the top-left corner; new area is white, as VCL's copy makes it.
    image = QImage(AWidth, AHeight, QImage::Format_RGB32);
    image.fill(0x00FFFFFF);
    const QImage& old = FHandle->native->image;
    // Only the overlap is copied, at 4 bytes a pixel. Going from 10 x 10 to 6 x 20 copies 10 rows
    // of 24 bytes; an empty old picture has height 0 and copies none.
    const int rows = std::min(AHeight, old.height()), bytes = std::min(AWidth, old.width()) * 4;
    for (int y = 0; y < rows; ++y) std::memcpy(image.scanLine(y), old.constScanLine(y), bytes);
  }
  FHandle->native->image = image;
  Changed(this);
}

TCanvas* TBitmap::Canvas() {
  if (!FCanvas) FCanvas = new TBitmapCanvas(this);
  return FCanvas;
}

HBITMAP TBitmap::Handle() { return FHandle; }

void TBitmap::SetHandle(HBITMAP Value) {
  // Without this test, setting the handle already held would delete it and then keep using it.
  if (Value == FHandle) return;
  if (FCanvas) FCanvas->FreeContext();
  DeleteObject(FHandle);
  // Null is replaced by an empty bitmap object to keep FHandle valid. The remembered size belonged
  // to the old picture and is dropped.
  FHandle = Value ? Value : new GdiBitmap;
  FWidth = FHeight = 0;
  Changed(this);
}

HBITMAP TBitmap::ReleaseHandle() {
  // The caller receives a bitmap that is no longer selected in our context, so it can select or
  // delete it. OnChange is not raised here.
  if (FCanvas) FCanvas->FreeContext();
  HBITMAP handle = std::exchange(FHandle, new GdiBitmap);
  FWidth = FHeight = 0;
  return handle;
}

// The pixels stay 32-bit in memory whatever the format. It sets the reported depth to 1 or 32, and
// pf24bit makes SaveToBytes write 24-bit files.
void TBitmap::SetPixelFormat(TPixelFormat Value) {
  if (Value == FPixelFormat) return;
  FPixelFormat = Value;
  FHandle->bitsPixel = Value == pf1bit ? 1 : 32;
  Changed(this);
}

bool TBitmap::Monochrome() const { return FHandle->bitsPixel == 1; }

void TBitmap::SetMonochrome(bool Value) {
  if (Value == Monochrome()) return;
  if (Value) {
    // Pixels become black or white by brightness.
    for (int y = 0; !Empty() && y < Height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(FHandle->native->image.scanLine(y));
      // qGray weighs red, green and blue 11:16:5. Yellow gives 255 * 27 / 32 = 215 and turns
      // white; pure green gives 127 and turns black. The colours are lost: switching back to false
      // changes only the depth.
      for (int x = 0; x < Width(); ++x) row[x] = qGray(row[x]) >= 128 ? 0x00FFFFFF : 0;
    }
  }
  FHandle->bitsPixel = Value ? 1 : 32;
  Changed(this);
}

// The pointer is good until the image is replaced, for example by SetSize, a load or SetHandle.
// Writing through it raises no OnChange.
void* TBitmap::ScanLine(int Row) {
  if (Empty() || Row < 0 || Row >= Height()) return nullptr;
  return FHandle->native->image.scanLine(Row);
}

TColor TBitmap::TransparentColor() {
  // A fixed mode without a chosen colour falls through to the corner pixel, just as automatic mode
  // does.
  if (FTransparentMode == tmFixed && FTransparentColor != clDefault) return FTransparentColor;
  if (Empty()) return clDefault;
  // As VCL: the colour of the bottom-left pixel.
  return static_cast<TColor>(gdi::FromPixel(FHandle->native->image.pixel(0, Height() - 1)));
}

void TBitmap::SetTransparentColor(TColor Value) {
  if (Value == FTransparentColor) return;
  FTransparentColor = Value;
  // The mode follows the colour: clDefault means automatic and any other value fixes it, so
  // callers need not set both.
  FTransparentMode = Value == clDefault ? tmAuto : tmFixed;
  Changed(this);
}

void TBitmap::SetTransparentMode(TTransparentMode Value) {
  if (Value == FTransparentMode) return;
  FTransparentMode = Value;
  if (Value == tmAuto) FTransparentColor = clDefault;
  Changed(this);
}

void TBitmap::Mask(TColor TransparentColor) {
  const QRgb key = gdi::ToPixel(ColorToRGB(TransparentColor));
  for (int y = 0; !Empty() && y < Height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(FHandle->native->image.scanLine(y));
    // The fourth byte is masked off before the comparison, so alpha kept from a file does not stop
    // a pixel from matching.
    for (int x = 0; x < Width(); ++x) row[x] = (row[x] & 0x00FFFFFF) == key ? 0x00FFFFFF : 0;
  }
  FHandle->bitsPixel = 1;
  Changed(this);
}

void TBitmap::Assign(TPersistent* Source) {
  if (auto* bitmap = dynamic_cast<TBitmap*>(Source)) {
    // A deep copy, so later drawing on either bitmap leaves the other alone.
    FHandle->native->image = bitmap->FHandle->native->image.copy();
    FWidth = bitmap->FWidth, FHeight = bitmap->FHeight;
    FHandle->bitsPixel = bitmap->FHandle->bitsPixel;
    FPixelFormat = bitmap->FPixelFormat;
    FTransparentMode = bitmap->FTransparentMode;
    FTransparentColor = bitmap->FTransparentColor;
    // This raises OnChange itself if the flag differs, so one Assign may notify twice.
    SetTransparent(bitmap->Transparent());
    Changed(this);
    return;
  }
  if (auto* graphic = dynamic_cast<TGraphic*>(Source)) {
    SetSize(graphic->Width(), graphic->Height());
    // SetSize keeps old pixels, and does nothing at all when the size matches, so the area is
    // painted white before a graphic with see-through parts is drawn on it. The canvas brush stays
    // white afterwards.
    Canvas()->Brush()->SetColor(clWhite);
    Canvas()->FillRect(Rect(0, 0, Width(), Height()));
    Canvas()->Draw(0, 0, graphic);
    return;
  }
  TGraphic::Assign(Source);
}

void TBitmap::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (Empty()) return;
  HDC source = Canvas()->Handle();
  // The copy mode applies only to opaque drawing; the transparent path skips pixels of the key
  // colour instead.
  if (Transparent()) {
    TransparentBlt(ACanvas->Handle(), Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), source, 0,
                   0, Width(), Height(), ColorToRGB(TransparentColor()));
  } else {
    StretchBlt(ACanvas->Handle(), Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), source, 0, 0,
               Width(), Height(), ACanvas->CopyMode());
  }
}

bool TBitmap::LoadFromBytes(const std::vector<BYTE>& Bytes) {
  // Decoding is finished before any member is touched, which is what keeps the old picture on
  // failure.
  auto pixels = bmp::Decode(Bytes.data(), Bytes.size());
  if (!pixels) return false;
  QImage image(pixels->width, pixels->height, QImage::Format_RGB32);
  for (int y = 0; y < pixels->height; ++y) {
    // The decoded words have no padding between rows, while the image has its own row pitch, so
    // rows are copied singly. With width 3, row 2 starts at word 6 and takes 12 bytes.
    std::memcpy(image.scanLine(y), pixels->words.data() + static_cast<size_t>(y) * pixels->width,
                static_cast<size_t>(pixels->width) * 4);
  }
  FHandle->native->image = image;
  FHandle->bitsPixel = 32;
  FWidth = FHeight = 0;
  Changed(this);
  return true;
}

std::vector<BYTE> TBitmap::SaveToBytes() const {
  const QImage& image = FHandle->native->image;
  return bmp::Encode(image.constBits(), image.width(), image.height(),
                     static_cast<size_t>(image.bytesPerLine()), FPixelFormat == pf24bit ? 24 : 32);
}

void TBitmap::LoadFromStream(TStream* Stream) {
  if (!LoadFromBytes(ReadAll(Stream))) throw EInvalidGraphic(u"Bitmap image is not valid");
}

void TBitmap::SaveToStream(TStream* Stream) { WriteAll(Stream, SaveToBytes()); }

void TBitmap::LoadFromResourceName(LONG_PTR, const String& ResName) {
  const String path = ResourceFile(ResName, u"bmp");
  if (path.empty()) throw EResNotFound(u"Resource " + ResName + u" not found");
  LoadFromFile(path);
}

void TPngImage::LoadFromStream(TStream* Stream) {
  const std::vector<BYTE> bytes = ReadAll(Stream);
  const auto pixels = png::Decode(bytes.data(), bytes.size());
  if (!pixels) throw EInvalidGraphic(u"PNG image is not valid");
  // Format and size come first so that ScanLine has rows of the right width to fill. Both may
  // raise OnChange while the pixels are still the old ones; the Changed at the end reports the
  // finished picture, and is the only notice when neither differs.
  SetPixelFormat(pf32bit);
  SetSize(pixels->width, pixels->height);
  for (int y = 0; y < pixels->height; ++y)
    std::memcpy(ScanLine(y), &pixels->words[static_cast<size_t>(y) * pixels->width], static_cast<size_t>(pixels->width) * 4);
  Changed(this);
}

TIcon::~TIcon() { DestroyIcon(FHandle); }

int TIcon::Width() const { return FHandle ? FHandle->image.width() : 0; }
int TIcon::Height() const { return FHandle ? FHandle->image.height() : 0; }

// Takes ownership and destroys the previous icon. Null is allowed and leaves the icon empty.
void TIcon::SetHandle(HICON Value) {
  if (Value == FHandle) return;
  DestroyIcon(FHandle);
  FHandle = Value;
  Changed(this);
}

HICON TIcon::ReleaseHandle() { return std::exchange(FHandle, nullptr); }

void TIcon::Assign(TPersistent* Source) {
  if (auto* icon = dynamic_cast<TIcon*>(Source)) {
    HICON copy = nullptr;
    // The icon is duplicated because each TIcon destroys its own handle; the copy does not keep
    // the source's systemId. An empty source empties this icon.
    if (icon->FHandle) copy = new GdiIcon(*icon->FHandle), copy->systemId = 0;
    SetHandle(copy);
    return;
  }
  TGraphic::Assign(Source);
}

bool TIcon::LoadFromBytes(const std::vector<BYTE>& Bytes) {
  QImage image;
  // The format is forced to ICO, so image data of another kind is refused and the current icon
  // stays.
  if (!image.loadFromData(Bytes.data(), static_cast<int>(Bytes.size()), "ICO")) return false;
  auto* icon = new GdiIcon;
  icon->image = image.convertToFormat(QImage::Format_ARGB32);
  SetHandle(icon);
  return true;
}

void TIcon::LoadFromStream(TStream* Stream) {
  if (!LoadFromBytes(ReadAll(Stream))) throw EInvalidGraphic(u"Icon image is not valid");
}

void TIcon::SaveToStream(TStream* Stream) {
  if (!FHandle) return;
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  // The icon is encoded into memory first, so a failed encoding throws before a single byte
  // reaches the stream.
  if (!FHandle->image.save(&buffer, "ICO")) throw EInvalidGraphic(u"Icon cannot be written");
  WriteAll(Stream, std::vector<BYTE>(data.begin(), data.end()));
}

void TIcon::Draw(TCanvas* ACanvas, const TRect& Rect) {
  DrawIconEx(ACanvas->Handle(), Rect.Left, Rect.Top, FHandle, Rect.Width(), Rect.Height(), 0,
             nullptr, DI_NORMAL);
}

TPicture::~TPicture() { delete FGraphic; }

// Owns Graphic from here on and deletes the previous one, so pointers obtained earlier from
// Graphic(), Bitmap() or Icon() become invalid. The graphic's OnChange is overwritten to lead
// here.
void TPicture::Take(TGraphic* Graphic) {
  delete FGraphic;
  FGraphic = Graphic;
  if (FGraphic) FGraphic->OnChange = [this](TObject* sender) { Changed(sender); };
  Changed(this);
}

void TPicture::Changed(TObject*) {
  if (OnChange) OnChange(this);
}

void TPicture::SetGraphic(TGraphic* Value) {
  if (!Value) return Take(nullptr);
  // The copy is complete before Take deletes the old graphic, so passing the picture's own graphic
  // works.
  TGraphic* copy = Value->NewOfSameKind();
  copy->Assign(Value);
  Take(copy);
}

TBitmap* TPicture::Bitmap() {
  // A PNG picture is a TBitmap too and is returned as it is; an icon or JPEG that is not one is
  // discarded for an empty bitmap.
  if (auto* bitmap = dynamic_cast<TBitmap*>(FGraphic)) return bitmap;
  Take(new TBitmap);
  return static_cast<TBitmap*>(FGraphic);
}

TIcon* TPicture::Icon() {
  if (auto* icon = dynamic_cast<TIcon*>(FGraphic)) return icon;
  Take(new TIcon);
  return static_cast<TIcon*>(FGraphic);
}

void TPicture::Assign(TPersistent* Source) {
  if (!Source) return Take(nullptr);
  if (auto* picture = dynamic_cast<TPicture*>(Source)) return SetGraphic(picture->Graphic());
  if (auto* graphic = dynamic_cast<TGraphic*>(Source)) return SetGraphic(graphic);
  TPersistent::Assign(Source);
}

void TPicture::RegisterFileFormat(const String& Extension, TGraphicFactory Factory) {
  Formats()[UpperExtension(Extension)] = std::move(Factory);
}

void TPicture::LoadFromFile(const String& FileName) {
  const String extension = UpperExtension(Extension(FileName));
  auto format = Formats().find(extension);
  if (format == Formats().end()) {
    throw EInvalidGraphic(u"Unknown picture file extension (." + Extension(FileName) + u")");
  }
  // The extension alone chooses the class. The new graphic stays apart until it has loaded, so an
  // exception frees it and leaves the current picture in place.
  TGraphic* graphic = format->second();
  try {
    graphic->OnProgress = OnProgress;
    graphic->LoadFromFile(FileName);
  } catch (...) {
    delete graphic;
    throw;
  }
  Take(graphic);
}

// The graphic's class decides the format written, not the extension. Without a graphic no file is
// created.
void TPicture::SaveToFile(const String& FileName) {
  if (FGraphic) FGraphic->SaveToFile(FileName);
}

String ResourceFile(const String& Name, const String& Extension) {
  std::vector<std::filesystem::path> folders;
  // The folder from the environment is searched first, so its files win over those beside the
  // program.
  if (const char* dir = std::getenv("ZORB_RESOURCE_DIR"); dir && *dir) folders.emplace_back(dir);
  std::error_code error;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) folders.push_back(program.parent_path() / "resources");
  // "brennor/splash": the file "splash" in the sub-folder "brennor".
  const std::string name = StringToUtf8(Name);
  const std::size_t slash = name.rfind('/');
  const std::string sub = slash == std::string::npos ? std::string() : name.substr(0, slash);
  // Without a slash, npos + 1 wraps to 0 and the whole name is used.
  const std::string file = name.substr(slash + 1) + "." + StringToUtf8(Extension);
  for (const auto& folder : folders) {
    // With the error argument, a folder that does not exist gives an empty iteration and the
    // search moves on.
    for (const auto& entry : std::filesystem::directory_iterator(folder / sub, error)) {
      const String candidate = Utf8ToString(entry.path().filename().string());
      // File names match without regard to case, so "MAINICON" finds "mainicon.ico"; the
      // sub-folder is taken exactly as spelled.
      if (EqualsNoCase(candidate, Utf8ToString(file))) return Utf8ToString(entry.path().string());
    }
  }
  return {};
}
