/*
 * Builds in-memory skin specifications for the edit tests. A skin pairs a control element, which
 * carries the data words and the link, with a frame element whose solid pictures are packed into
 * one bitmap with their rectangles. Since no two frame pictures share a colour, one sampled pixel
 * tells which piece and state was drawn.
 */
#include "kyt/tests/EditSkinTesting.h"

#include "kyt/testing/TestSkins.h"

namespace kyttest {

// Picture 3 is 0x404040 and its active twin 11 is 0x4040C0.
TColor FramePictureColor(int Index) { return static_cast<TColor>(0x101010 * ((Index % 8) + 1) + (Index >= 8 ? 0x80 : 0)); }

kytskin::ElementSpec FrameElement(const std::string& Name, bool Masked, int Pictures) {
  // Corners top-left, top-right, bottom-left, bottom-right; edges top, bottom, left, right.
  const int widths[] = {kFrameLeft, kFrameRight, kFrameLeft, kFrameRight, 4, 4, kFrameLeft, kFrameRight};
  const int heights[] = {kFrameTop, kFrameTop, kFrameBottom, kFrameBottom, kFrameTop, kFrameBottom, 4, 4};
  kytskin::ElementSpec element;
  element.name = Name;
  element.masked = Masked ? 1 : 0;
  element.colors = {static_cast<std::int32_t>(kFrameFace), static_cast<std::int32_t>(kFrameActiveFace)};
  // A negative count asks for the whole set; a smaller one, such as 15 or 31, makes an incomplete
  // frame.
  const int count = Pictures >= 0 ? Pictures : Masked ? 32 : 16;
  std::vector<bmp::Pixels> pictures;
  for (int i = 0; i < count; ++i) {
    const int w = widths[i % 8], h = heights[i % 8];
    if (i < 16) {
      pictures.push_back(SolidPicture(w, h, static_cast<std::uint32_t>(FramePictureColor(i)), false));
      continue;
    }
    bmp::Pixels mask = SolidPicture(w, h, 0xFFFFFF, false);
    for (int y = 0; y < h; ++y) {
      // Row y starts at word y * w; the narrowest piece is 4 wide, so columns 0 and 1 exist in
      // each mask.
      mask.words[static_cast<size_t>(y) * w] = 0;
      mask.words[static_cast<size_t>(y) * w + 1] = 0x808080;
    }
    pictures.push_back(mask);
  }
  kytskin::PackedPictures packed = kytskin::PackPictures(pictures);
  element.bitmap = kytskin::MakeBitmapBlock(packed.bitmap);
  element.rects = std::move(packed.rects);
  return element;
}

kytskin::ElementSpec ControlElement(const std::string& Name, std::vector<std::int32_t> Data, const std::string& Frame) {
  kytskin::ElementSpec element;
  element.name = Name;
  element.data = std::move(Data);
  if (!Frame.empty()) element.AddLink(Frame);
  return element;
}

std::vector<kytskin::ElementSpec> EditSkin(const std::string& Name, bool Masked, std::vector<std::int32_t> Data) {
  return {ControlElement(Name, std::move(Data), "KytFrame"), FrameElement("KytFrame", Masked)};
}

}  // namespace kyttest
