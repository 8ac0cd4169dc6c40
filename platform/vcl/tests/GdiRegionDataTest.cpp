// Regions made from rectangles in one call.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/vcl/Gdi.h"

namespace {

// RGNDATA with the rectangles behind its header.
std::vector<std::uint8_t> RegionData(const std::vector<RECT>& rects) {
  // The header takes 32 bytes and each RECT 16, so two rectangles give 64 bytes. The vector starts
  // zeroed.
  std::vector<std::uint8_t> bytes(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
  // The bounding rectangle in the header stays empty, so a region's box has to come from the
  // rectangles themselves.
  const RGNDATAHEADER header{sizeof(RGNDATAHEADER), RDH_RECTANGLES, static_cast<DWORD>(rects.size()),
                             static_cast<DWORD>(rects.size() * sizeof(RECT)), RECT{}};
  std::memcpy(bytes.data(), &header, sizeof header);
  // An empty vector may return a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (!rects.empty()) std::memcpy(bytes.data() + sizeof header, rects.data(), rects.size() * sizeof(RECT));
  return bytes;
}

HRGN Create(const std::vector<std::uint8_t>& bytes, const XFORM* xform = nullptr) {
  return ExtCreateRegion(xform, static_cast<DWORD>(bytes.size()), reinterpret_cast<const RGNDATA*>(bytes.data()));
}

}  // namespace

TEST(GdiRegionData, GivesTheUnionOfTheRectangles) {
  struct Case {
    const char* name;
    std::vector<RECT> rects;
  } cases[] = {
      {"one-row runs",
       {{0, 0, 3, 1}, {5, 0, 8, 1}, {0, 1, 3, 2}, {5, 1, 8, 2}, {1, 2, 9, 3}, {0, 3, 3, 4}, {5, 3, 8, 4}}},
      {"runs that touch, one rectangle in all", {{0, 0, 2, 1}, {2, 0, 4, 1}, {0, 1, 4, 2}, {0, 2, 4, 3}}},
      {"alike bands after unlike ones", {{0, 0, 9, 1}, {0, 1, 2, 2}, {4, 1, 6, 2}, {0, 2, 2, 3}, {4, 2, 6, 3}}},
      {"bands with a gap", {{0, 0, 2, 1}, {0, 2, 2, 3}}},
      {"out of order and overlapping", {{0, 4, 6, 6}, {2, 0, 5, 5}, {1, 1, 3, 2}, {4, 1, 9, 3}}},
      {"empty ones left out", {{2, 2, 2, 5}, {0, 0, 3, 1}, {4, 4, 9, 4}}},
      {"none", {}},
  };
  for (const Case& c : cases) {
    // The reference region is built by uniting one rectangle at a time, starting from an empty
    // region.
    HRGN expected = CreateRectRgn(0, 0, 0, 0);
    for (const RECT& r : c.rects) {
      HRGN piece = CreateRectRgn(r.left, r.top, r.right, r.bottom);
      CombineRgn(expected, expected, piece, RGN_OR);
      DeleteObject(piece);
    }
    HRGN region = Create(RegionData(c.rects));
    // The case without rectangles must also give a handle: an empty region is not a failure.
    ASSERT_NE(region, nullptr) << c.name;
    RECT box{}, expectedBox{};
    // The return value is the kind of region (empty, one rectangle or complex), so this compares
    // the shape class as well as the box.
    EXPECT_EQ(GetRgnBox(region, &box), GetRgnBox(expected, &expectedBox)) << c.name;
    EXPECT_EQ(std::memcmp(&box, &expectedBox, sizeof box), 0) << c.name;
    // The rectangles end at x = 9 and y = 6 at most, so the grid from -1 also tests pixels outside
    // on every side.
    for (int y = -1; y < 8; ++y)
      for (int x = -1; x < 10; ++x) EXPECT_EQ(PtInRegion(region, x, y), PtInRegion(expected, x, y)) << c.name;
    DeleteObject(region);
    DeleteObject(expected);
  }
}

TEST(GdiRegionData, RefusesADamagedHeaderAndTransforms) {
  const std::vector<std::uint8_t> good = RegionData({{0, 0, 2, 2}, {3, 0, 5, 2}});
  std::vector<std::uint8_t> wrongSize = good, wrongType = good, tooMany = good, tooSmall = good;
  // Byte 0 is the low byte of dwSize, which turns 32 into 31. Bytes 4, 8 and 12 below start iType,
  // nCount and nRgnSize.
  wrongSize[0] = 31;
  wrongType[4] = 2;
  tooMany[8] = 3;    // three rectangles in the room of two
  tooSmall[12] = 16;  // nRgnSize of one rectangle
  for (const auto* bytes : {&wrongSize, &wrongType, &tooMany, &tooSmall}) EXPECT_EQ(Create(*bytes), nullptr);
  EXPECT_EQ(ExtCreateRegion(nullptr, sizeof(RGNDATAHEADER) - 1, reinterpret_cast<const RGNDATA*>(good.data())), nullptr);
  EXPECT_EQ(ExtCreateRegion(nullptr, 0, nullptr), nullptr);
  const XFORM identity{1, 0, 0, 1, 0, 0};
  // Even a transform that changes nothing is refused.
  EXPECT_EQ(Create(good, &identity), nullptr);
  HRGN region = Create(good);
  RECT box{};
  // The gap at x = 2 keeps the two rectangles apart, so the undamaged data gives a complex region.
  EXPECT_EQ(GetRgnBox(region, &box), COMPLEXREGION);
  EXPECT_EQ(box.right, 5);
  DeleteObject(region);
}
