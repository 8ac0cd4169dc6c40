// The picture builders on small frame sets: where edges and corners land, how masks and the
// transparent colour let the background through, and elements short of pictures.

#include <memory>

#include "kyt/Kytdrawing.h"
#include "kyt/testing/TestSkins.h"
#include "kyt/tests/KytTestSupport.h"

using namespace kyttest;

namespace {

// Picture words hold blue in the high byte like TColor, so kRed equals clRed and kGreen equals
// clLime, the names the pixel checks use.
constexpr std::uint32_t kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000, kWhite = 0xFFFFFF, kBlack = 0;

// The last argument leaves out the 2 × 2 fuchsia corner that SolidPicture adds by default, so the
// colour fills the whole picture.
bmp::Pixels Solid(int width, int height, std::uint32_t color) { return SolidPicture(width, height, color, false); }

std::unique_ptr<TKytBitmapsHolder> Holder(const std::vector<bmp::Pixels>& pictures, bool masked) {
  const kytskin::PackedPictures packed = kytskin::PackPictures(pictures);
  TBitmap bitmap;
  EXPECT_TRUE(LoadSkinBitmap(kytskin::MakeBitmapBlock(packed.bitmap), &bitmap));
  // Without masks, fuchsia marks the pixels to leave out. The setting is made before SetBitmap
  // hands the bitmap to the holder.
  if (!masked) {
    bitmap.SetTransparentColor(clFuchsia);
    bitmap.SetTransparent(true);
  }
  auto holder = std::make_unique<TKytBitmapsHolder>();
  holder->SetBitmap(&bitmap);
  std::vector<TRect> rects;
  for (const kytskin::Rect& r : packed.rects) rects.push_back(Rect(r.left, r.top, r.right, r.bottom));
  holder->SetPictures(rects.data(), static_cast<int>(rects.size()));
  return holder;
}

// Corners of CornerWidth × 4 in red, edges green (top, bottom) and blue (left, right).
std::vector<bmp::Pixels> FrameSet(int cornerWidth) {
  // The order is fixed: four corners beginning with the top left, then the top, bottom, left and
  // right edges. The tests address pictures by these indices, and a state takes eight of them.
  return {Solid(cornerWidth, 4, kRed), Solid(cornerWidth, 4, kRed), Solid(cornerWidth, 4, kRed),
          Solid(cornerWidth, 4, kRed), Solid(1, 4, kGreen),       Solid(1, 4, kGreen),
          Solid(2, 1, kBlue),          Solid(2, 1, kBlue)};
}

}  // namespace

TEST(Builders, EditFrameEdgesNeedRoomBetweenTheCorners) {
  struct Case {
    int cornerWidth;
    std::vector<TColor> topRow;  // x = 7, 8, 11, 12
  } cases[] = {{8, {clRed, clLime, clLime, clRed}}, {10, {clRed, clRed, clRed, clRed}}};
  for (const Case& c : cases) {
    std::vector<bmp::Pixels> pictures = FrameSet(c.cornerWidth);
    // The copy is needed because inserting a vector's own range into itself is not allowed. Two
    // sets of eight serve the two states, which give the two images counted below.
    const std::vector<bmp::Pixels> second = pictures;
    pictures.insert(pictures.end(), second.begin(), second.end());
    auto holder = Holder(pictures, false);
    auto background = Filled(20, 12, clBlack);
    // The list starts at 1 × 1 and takes the size of the background from the builder. In its 20
    // columns, corners of 8 leave 8 .. 11 for the top edge, corners of 10 leave none.
    TImageList images(1, 1);
    BuildEditSkinPictures(holder.get(), false, &images, background.get(), clWhite, clGray);
    ASSERT_EQ(images.Count(), 2);
    EXPECT_EQ(images.Width(), 20);
    TBitmap state0, state1;
    images.GetBitmap(0, &state0);
    images.GetBitmap(1, &state1);
    const int xs[] = {7, 8, 11, 12};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(At(&state0, xs[i], 0), c.topRow[i]) << c.cornerWidth << " x " << xs[i];
    EXPECT_EQ(At(&state0, 10, 6), clWhite);  // the inside keeps the state's colour
    EXPECT_EQ(At(&state1, 10, 6), clGray);
    EXPECT_EQ(At(&state0, 0, 6), clBlue);    // the left edge between the corners
  }
}

TEST(Builders, TransparentAndMaskedCornerPixels) {
  // Plain: the corner's fuchsia pixel shows the state's colour.
  std::vector<bmp::Pixels> plain = FrameSet(8);
  plain[0] = SolidPicture(8, 4, kRed);  // with a 2 × 2 fuchsia corner
  for (int i = 0; i < 24; ++i) plain.push_back(Solid(1, 1, kBlack));
  auto holder = Holder(plain, false);
  auto background = Filled(20, 12, clBlue);
  TBitmap results[4];
  TBitmap* targets[4] = {&results[0], &results[1], &results[2], &results[3]};
  // Four states of eight pictures are needed, hence the 24 fillers. The four colours fill the
  // states in order, so results[3] shows lime where results[0] shows white.
  BuildButtonSkinPictures(holder.get(), false, targets, background.get(), clWhite, clGray, clSilver, clLime);
  EXPECT_EQ(At(&results[0], 0, 0), clWhite);
  EXPECT_EQ(At(&results[3], 1, 1), clLime);
  EXPECT_EQ(At(&results[0], 2, 2), clRed);

  // Masked: a black mask pixel shows the background under the corner unchanged.
  std::vector<bmp::Pixels> masked = FrameSet(8);
  for (int i = 8; i < 32; ++i) masked.push_back(Solid(1, 1, kRed));
  // A mask sits 32 places after its picture: white draws the picture, black keeps what is
  // underneath.
  for (int i = 0; i < 32; ++i) masked.push_back(i == 0 ? Solid(8, 4, kWhite) : Solid(1, 1, kWhite));
  masked[32].words[0] = kBlack;  // mask of the top-left corner, pixel (0, 0)
  auto maskedHolder = Holder(masked, true);
  // Aqua at this one pixel tells the background apart from the state's white fill.
  background->Canvas()->SetPixels(0, 0, clAqua);
  BuildButtonSkinPictures(maskedHolder.get(), true, targets, background.get(), clWhite, clGray, clSilver, clLime);
  EXPECT_EQ(At(&results[0], 0, 0), clAqua);
  EXPECT_EQ(At(&results[0], 1, 0), clRed);
}

TEST(Builders, ALowComboButtonIsSplitAtHalfItsHeight) {
  // Masked: top red, middle green, bottom blue, each 4 rows; an empty-looking arrow; white masks.
  std::vector<bmp::Pixels> pictures = {Solid(6, 4, kRed), Solid(6, 1, kGreen), Solid(6, 4, kBlue), Solid(1, 1, kBlack),
                                       Solid(6, 4, kWhite), Solid(6, 1, kWhite), Solid(6, 4, kWhite), Solid(1, 1, kBlack)};
  auto holder = Holder(pictures, true);
  // At height 7 the two caps of 4 rows do not fit, so the top gets 7 / 2 = 3 rows and the bottom
  // the other 4. At height 10 both keep 4 rows and the middle fills the 2 between.
  struct Case {
    int height;
    std::vector<TColor> rows;
  } cases[] = {{7, {clRed, clRed, clRed, clBlue, clBlue, clBlue, clBlue}},
               {10, {clRed, clRed, clRed, clRed, clLime, clLime, clBlue, clBlue, clBlue, clBlue}}};
  for (const Case& c : cases) {
    auto background = Filled(6, c.height, clWhite);
    TImageList images(6, c.height);
    // The arrow is picture 3 with mask 7; that mask is black, so the arrow leaves no pixel in the
    // rows checked.
    BuildComboButtonSkinPictures(holder.get(), 0, true, &images, background.get());
    ASSERT_EQ(images.Count(), 1);
    TBitmap button;
    images.GetBitmap(0, &button);
    for (int y = 0; y < c.height; ++y) EXPECT_EQ(At(&button, 0, y), c.rows[y]) << c.height << " row " << y;
  }
}

TEST(Builders, FramePiecesOfANarrowBackground) {
  std::vector<bmp::Pixels> pictures = FrameSet(5);
  for (int i = 8; i < 16; ++i) pictures.push_back(Solid(1, 1, kRed));
  auto holder = Holder(pictures, false);
  TBitmap pieces[16];
  TBitmap* parts[16];
  for (int i = 0; i < 16; ++i) parts[i] = &pieces[i];
  auto background = Filled(10, 20, clWhite);  // exactly the two top corners wide
  BuildFrameSkinPictures(holder.get(), 0, false, parts, background.get());
  EXPECT_EQ(pieces[4].Width(), 0);  // no room for the top edge (0 wide, the corner's height)
  EXPECT_EQ(pieces[4].Height(), 4);
  EXPECT_EQ(pieces[6].Width(), 2);  // the left edge runs down between the corners
  // The background is 20 high and the corners take 4 at either end: 20 - 4 - 4 = 12.
  EXPECT_EQ(pieces[6].Height(), 12);
  EXPECT_EQ(At(&pieces[6], 1, 5), clBlue);
  EXPECT_EQ(pieces[1].Width(), 5);
  EXPECT_EQ(At(&pieces[1], 0, 0), clRed);
}

TEST(Builders, APlainRegionLeavesOutFuchsiaAndHoldsTheInside) {
  std::vector<bmp::Pixels> pictures = {SolidPicture(4, 4, kRed), Solid(4, 4, kRed), Solid(4, 4, kRed),
                                       Solid(4, 4, kRed),        Solid(1, 4, kRed), Solid(1, 4, kRed),
                                       Solid(4, 1, kRed),        Solid(4, 1, kRed)};
  auto holder = Holder(pictures, false);
  // The 2 × 2 fuchsia corner is cut out of the region: (1, 1) is outside, (2, 0) and (0, 2) are
  // inside. Point (6, 5) lies in the middle, which no picture covers and which must still count as
  // inside. The caller owns the region and deletes it.
  HRGN region = RegionFromSkinFrame(holder.get(), false, 12, 10);
  for (auto [x, y, inside] : {std::tuple{0, 0, false}, std::tuple{1, 1, false}, std::tuple{2, 0, true},
                              std::tuple{0, 2, true}, std::tuple{6, 5, true}, std::tuple{11, 9, true}})
    EXPECT_EQ(PtInRegion(region, x, y) != 0, inside) << x << "," << y;
  DeleteObject(region);
}

TEST(Builders, StripsPlaceCapsAtBothEnds) {
  std::vector<bmp::Pixels> pictures = {Solid(2, 3, kRed), Solid(1, 3, kGreen), Solid(3, 3, kBlue)};
  auto holder = Holder(pictures, false);
  auto source = Filled(10, 5, clWhite);
  TBitmap dest;
  // The last argument stretches across the strip: false keeps the pictures' own 3 rows and leaves
  // the source in rows 3 and 4, true fills all 5.
  DrawThreePartSkinStrip(holder.get(), 0, 3, false, &dest, source.get(), false);
  EXPECT_EQ(At(&dest, 1, 0), clRed);
  EXPECT_EQ(At(&dest, 5, 2), clLime);
  EXPECT_EQ(At(&dest, 9, 2), clBlue);
  EXPECT_EQ(At(&dest, 5, 4), clWhite);  // own height: the source shows below
  DrawThreePartSkinStrip(holder.get(), 0, 3, false, &dest, &dest, true);
  EXPECT_EQ(At(&dest, 5, 4), clLime);
  auto upright = Filled(5, 10, clWhite);
  DrawTabSkinStrip(holder.get(), 0, 3, false, upright.get(), upright.get(), true);
  EXPECT_EQ(At(upright.get(), 4, 0), clRed);
  EXPECT_EQ(At(upright.get(), 4, 9), clBlue);
}

TEST(Builders, ElementsShortOfPicturesBuildWithoutThem) {
  for (bool masked : {false, true}) {
    // Two pictures are far fewer than the builders look for, and the start indices 3 and 4 lie
    // beyond the end. The calls must skip what is absent instead of reading past the list.
    auto holder = Holder({Solid(2, 2, kRed), Solid(1, 1, kGreen)}, masked);
    auto background = Filled(12, 9, clWhite);
    TImageList images(1, 1);
    BuildEditSkinPictures(holder.get(), masked, &images, background.get(), clWhite, clGray);
    BuildComboButtonSkinPictures(holder.get(), 3, masked, &images, background.get());
    TBitmap results[4];
    TBitmap* targets[4] = {&results[0], &results[1], &results[2], &results[3]};
    BuildButtonSkinPictures(holder.get(), masked, targets, background.get(), clWhite, clGray, clSilver, clLime);
    TBitmap pieces[16];
    TBitmap* parts[16];
    for (int i = 0; i < 16; ++i) parts[i] = &pieces[i];
    BuildFrameSkinPictures(holder.get(), 4, masked, parts, background.get());
    TBitmap dest;
    DrawThreePartSkinStrip(holder.get(), 1, 30, masked, &dest, background.get(), true);
    DrawTabSkinStrip(holder.get(), 1, 30, masked, &dest, background.get(), false);
    DeleteObject(RegionFromSkinFrame(holder.get(), masked, 12, 9));
    // Two edit states and one combo button are still added, and the silver of the third button
    // state comes from its fill, which needs no picture.
    EXPECT_EQ(images.Count(), 3);
    EXPECT_EQ(At(&results[2], 6, 4), clSilver);
  }
}
