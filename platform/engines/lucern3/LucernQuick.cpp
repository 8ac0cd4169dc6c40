/*
 * Shows an image file centred on the control's background colour, shrunk to fit if asked.
 * SendImageFile has TImageFile read the file into a SAFEARRAY, copies the pixels into FPicture and
 * invalidates; Paint draws from FPicture alone. The control owns FPicture, which is null while
 * there is nothing to show.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "interfaces/ZorbLucern3.h"
#include "interfaces/ZorbPicraLib.h"
#include "platform/vcl/Bitmap.h"

namespace {

struct ArrayDeleter {
  void operator()(SAFEARRAY* array) const { SafeArrayDestroy(array); }
};

// The pixel array as a bitmap (rows from the top), or null.
TBitmap* BitmapOf(SAFEARRAY* array) {
  // A SAFEARRAY stores its bounds last dimension first, so a (4, width, height) array has the
  // height at 0 and the width at 1.
  const int width = int(array->rgsabound[1].cElements), height = int(array->rgsabound[0].cElements);
  auto* bitmap = new TBitmap;
  bitmap->SetPixelFormat(pf32bit);
  bitmap->SetSize(width, height);
  const auto* data = static_cast<const BYTE*>(array->pvData);
  // The array's rows run from the bottom: with height 40, bitmap row 0 comes from array row 39.
  for (int y = 0; y < height; ++y)
    std::memcpy(bitmap->ScanLine(y), data + std::size_t(height - 1 - y) * width * 4, std::size_t(width) * 4);
  return bitmap;
}

}  // namespace

TLucernQuick::TLucernQuick(TComponent* AOwner) : TCustomControl(AOwner) { SetColor(clWhite); }

TLucernQuick::~TLucernQuick() { delete FPicture; }

void TLucernQuick::SetAdditionalParam(const String& Name, const VARIANT& Value) {
  if (Name != u"ZoomShrinked") return;
  VARIANT number;
  VariantInit(&number);
  // A value that doesn't convert to a whole number leaves the setting as it was.
  if (FAILED(VariantChangeType(&number, const_cast<VARIANT*>(&Value), 0, VT_I4))) return;
  FShrinkToFit = number.lVal != 0;
  Invalidate();
}

void TLucernQuick::SendImageFile(const String& Path) {
  // The old picture goes first, so a failed load leaves an empty control.
  Clear();
  SAFEARRAY* raw = nullptr;
  try {
    TImageFile reader;
    if (!reader.LoadImage(Path, &raw)) return;
  } catch (const EOleSysError&) {
    return;  // no image reader: nothing to show
  }
  // Frees the array on return; BitmapOf has copied the pixels by then.
  std::unique_ptr<SAFEARRAY, ArrayDeleter> array(raw);
  FPicture = BitmapOf(array.get());
  Invalidate();
}

void TLucernQuick::Clear() {
  delete FPicture;
  FPicture = nullptr;
  Invalidate();
}

void TLucernQuick::Paint() {
  TCanvas* canvas = Canvas();
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(ClientRect());
  if (FPicture == nullptr) return;
  const int areaWidth = ClientWidth(), areaHeight = ClientHeight();
  double zoom = 1;
  // Only shrinks. A 400 x 100 picture in a 200 x 200 area gets min(0.5, 2) = 0.5, hence 200 x 50
  // at (0, 75).
  if (FShrinkToFit && (FPicture->Width() > areaWidth || FPicture->Height() > areaHeight))
    zoom = std::min(double(areaWidth) / FPicture->Width(), double(areaHeight) / FPicture->Height());
  // A thin picture keeps at least one pixel: height 1 at zoom 0.1 would round to 0.
  const int width = std::max(1, int(std::lround(FPicture->Width() * zoom)));
  const int height = std::max(1, int(std::lround(FPicture->Height() * zoom)));
  const int left = (areaWidth - width) / 2, top = (areaHeight - height) / 2;
  canvas->StretchDraw(TRect(left, top, left + width, top + height), FPicture);
}
