/*
 * Owns the state shared by all layer drawing: the two painters, the pass and scale settings, the
 * texture folder and the picture storage server. Painters exist between CreatePainters and
 * DestroyPainters, while the server lasts from static initialisation to program end. The helpers
 * turn sizes and numbers, which may come from files, into values within known limits.
 */
#include "faltis/LayersDrawing.h"

#include <cmath>
#include <limits>
#include <memory>

#include "faltis/Myutils.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "platform/win/Modules.h"

namespace Layers {

TImagePaint3* ImagePainter = nullptr;
TImageTextStatic3* TextPainter = nullptr;
bool DrawingPass = false;
SAFEARRAY* DrawTarget = nullptr;
bool ScaledDrawing = false;
float DrawScale = 1.0f;
double HitTolerance = 2.0;
// The 0 at index 17 is an end mark, which is why the searches below stop at 17 and not at 18.
const int FontSizes[18] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 54, 72, 0};
String DefaultText = u"Text";
String EmptyImageText = u"Image";
TDataStorageServer* StorageServer = nullptr;

namespace {

bool PaintersCreated = false;

// The unit's start and end: the storage server lives for the whole program.
struct Unit {
  std::unique_ptr<TDataStorageServer> server = std::make_unique<TDataStorageServer>();
  Unit() { StorageServer = server.get(); }
  // This body runs before the member is destroyed, so StorageServer is already null while the
  // server frees its storages.
  ~Unit() { StorageServer = nullptr; }
} TheUnit;

String& Textures() {
  // Built on first use, so it does not depend on the order in which globals are initialised.
  static String folder = GetProgramFolder() + u"Textures";
  return folder;
}

}  // namespace

void CreatePainters() {
  if (PaintersCreated) return;
  ImagePainter = new TImagePaint3;
  TextPainter = new TImageTextStatic3;
  PaintersCreated = true;
}

void DestroyPainters() {
  if (!PaintersCreated) return;
  delete ImagePainter;
  delete TextPainter;
  ImagePainter = nullptr;
  TextPainter = nullptr;
  PaintersCreated = false;
}

double Scaled(double Value) { return ScaledDrawing ? Value * double(DrawScale) : Value; }

// Converting a double outside the int range is undefined in C++, so the limits are tested first:
// 12.9 gives 12, -12.9 gives -12 and 3E9 gives 2147483647.
int TruncToInt(double Value) {
  if (std::isnan(Value)) return 0;
  if (Value >= 2147483647.0) return std::numeric_limits<int>::max();
  if (Value <= -2147483648.0) return std::numeric_limits<int>::min();
  return int(Value);
}

int FontSizeAt(int Index) { return Index >= 0 && Index < 17 ? FontSizes[Index] : 0; }

int FontSizeIndex(int Size) {
  for (int i = 0; i < 17; ++i)
    if (FontSizes[i] == Size) return i;
  return -1;
}

int NearestFontSize(int Size) {
  for (int i = 1; i < 17; ++i) {
    const int below = FontSizes[i - 1], above = FontSizes[i];
    // 33 lies between 28 and 36, at distances 5 and 3, and gives 36; 32 is a tie and gives 28.
    if (below <= Size && Size < above) return above - Size < Size - below ? above : below;
  }
  // Reached for sizes outside the table: 100 gives 72 and 5 gives 8.
  return Size >= 72 ? 72 : 8;
}

const String& TexturesFolder() { return Textures(); }

void SetTexturesFolder(const String& Folder) { Textures() = Folder; }

SAFEARRAY* ScaleBitmap(SAFEARRAY* Source, int Width, int Height) {
  // Tested before the array is made, so this exit has nothing to free. The array returned at the
  // end is the caller's to destroy.
  if (DrawingPass) return nullptr;
  SAFEARRAY* result = Myutils::CreateImageArray(Width, Height);
  if (result == nullptr) return nullptr;
  Myutils::FillImage(result, 0x00FFFFFF);
  IImagePaint3* painter = ImagePainter->DefaultInterface();
  painter->Start(result);
  painter->put_brushAlpha1(255);
  painter->put_brushColor1(0xFFFFFF);
  painter->put_settingsAlphMode(kAlphaModeBlend);
  painter->DrawImageScale(0, 0, Width, Height, Source);
  painter->Stop();
  return result;
}

// "Layer12" gives "Layer", and a name of digits alone gives an empty string.
String RemoveTrailingDigits(const String& Name) {
  size_t end = Name.size();
  while (end > 0 && Name[end - 1] >= u'0' && Name[end - 1] <= u'9') --end;
  return Name.substr(0, end);
}

String FloatToStrComma(double Value) { return FloatToStr(Value, u','); }

bool StrToFloatComma(const String& Text, double& Value) {
  // The smallest and the largest numbers whose 15-digit texts read back as normal numbers: a
  // number just above the smallest normal one would be written as a text below it.
  constexpr double kSmallest = 2.22507385850721e-308, kLargest = 1.79769313486231e308;
  double read = 0;
  if (!TryStrToFloat(Text, read, u',') || !std::isfinite(read) || std::fabs(read) > kLargest) return false;
  // Zero itself is accepted. Value is written after all tests, so a refused text leaves it
  // unchanged.
  if (read != 0 && std::fabs(read) < kSmallest) return false;
  Value = read;
  return true;
}

}  // namespace Layers
