// Window regions of every pixel that is not a key colour.

#include <cstring>
#include <memory>
#include <vector>

#include "kyt/Kytdrawing.h"
#include "platform/vcl/WindowFunctions.h"

namespace {

// The union of the rectangles in one call: they come row by row, left to right, as the region
// keeps them, where OR-ing thousands of runs one by one would take the region apart each time.
HRGN RegionOf(const std::vector<TRect>& runs) {
  std::vector<std::uint8_t> data(sizeof(RGNDATAHEADER) + runs.size() * sizeof(RECT));
  const RGNDATAHEADER header{sizeof(RGNDATAHEADER), RDH_RECTANGLES, static_cast<DWORD>(runs.size()),
                             static_cast<DWORD>(runs.size() * sizeof(RECT)), RECT{}};
  std::memcpy(data.data(), &header, sizeof header);
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const RECT rect{runs[i].Left, runs[i].Top, runs[i].Right, runs[i].Bottom};
    std::memcpy(data.data() + sizeof header + i * sizeof rect, &rect, sizeof rect);
  }
  return ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()), reinterpret_cast<const RGNDATA*>(data.data()));
}

}  // namespace

HRGN RegionFromBitmapColor(HBITMAP Bitmap, COLORREF Key, int X0, int Y0, int Width, int Height) {
  BITMAP record{};
  if (!Bitmap || !GetObject(Bitmap, sizeof record, &record) || record.bmWidth <= 0 || record.bmHeight <= 0)
    return CreateRectRgn(0, 0, 0, 0);
  const int width = record.bmWidth, height = record.bmHeight;
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  HDC screen = GetDC(nullptr);
  GetDIBits(screen, Bitmap, 0, height, nullptr, &info, DIB_RGB_COLORS);
  std::unique_ptr<std::uint32_t[]> words(new std::uint32_t[static_cast<std::size_t>(DibImageSize(info.bmiHeader) + 3) / 4]);
  const int rows = GetDIBits(screen, Bitmap, 0, height, words.get(), &info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  if (rows != height) return CreateRectRgn(0, 0, 0, 0);
  // Pixels read with their fourth byte 0, and the key as the word a pixel reads as.
  const std::size_t count = static_cast<std::size_t>(width) * height;
  for (std::size_t i = 0; i < count; ++i) words[i] &= 0x00FFFFFF;
  const std::uint32_t key = (Key & 0xFF) << 16 | (Key & 0xFF00) | (Key >> 16 & 0xFF);
  return RegionOf(KeyColorRuns(words.get(), width, height, key, X0, Y0, Width, Height));
}

HRGN RegionFromBitmap(TBitmap* Bitmap, TColor Key) {
  return RegionFromBitmapColor(Bitmap->Handle(), ColorToRGB(Key), 0, 0, Bitmap->Width(), Bitmap->Height());
}

HRGN RegionFromImageListImage(TCustomImageList* Images, int Index, TColor Key) {
  const int width = Images->Width(), height = Images->Height();
  BITMAP record{};
  HBITMAP bitmap = Images->GetImageBitmap();
  const int perRow = width > 0 && bitmap && GetObject(bitmap, sizeof record, &record) ? record.bmWidth / width : 0;
  if (Index < 0 || Index >= Images->Count() || perRow <= 0) return CreateRectRgn(0, 0, width + 1, height + 1);
  return RegionFromBitmapColor(bitmap, ColorToRGB(Key), Index % perRow * width, Index / perRow * height, width, height);
}
