// The tab set's skinned look by its pixels: tabs and pages composed from the element's pictures
// by state, the base line in the element's colour, a direction whose pictures the element lacks
// drawn plain over the skinned background, and a side image that the first picture leaves no
// room for.

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "kyt/Kyttabset.h"
#include "kyt/testing/TestSkins.h"
#include "kyt/tests/KytControlTesting.h"
#include "platform/vcl/CanvasRecorder.h"

using namespace kyttest;

namespace {

constexpr TColor kUnselected = 0xE0C0A0;

TColor Colour(int Picture) { return static_cast<TColor>(PictureColor(7, Picture)); }

// An element of Count solid pictures, each Width × Height but for the sizes given, picture i in
// Colour(i), with colour 0 kBorder.
constexpr TColor kBorder = 0x123456;
kytskin::ElementSpec Pictures(const std::string& Name, int Count, int Width, int Height,
                              const std::vector<std::pair<int, std::pair<int, int>>>& Sizes = {}) {
  kytskin::ElementSpec element = TestElement(Name, 7, false);
  element.colors = {static_cast<std::int32_t>(kBorder)};
  std::vector<bmp::Pixels> pictures;
  for (int i = 0; i < Count; ++i) {
    int w = Width, h = Height;
    for (const auto& [index, size] : Sizes)
      if (index == i) std::tie(w, h) = size;
    pictures.push_back(SolidPicture(w, h, PictureColor(7, i), false));
  }
  kytskin::PackedPictures packed = kytskin::PackPictures(pictures);
  element.bitmap = kytskin::MakeBitmapBlock(packed.bitmap);
  element.rects = std::move(packed.rects);
  return element;
}

// Three blank tabs on a skinned tab set 300 × 40: tab 0 selected, tab 2 hot.
struct Skinned {
  ControlForm f;
  TKytTabSet* t;

  Skinned(TKytTabSetStyle Style, const kytskin::ElementSpec& Element) {
    t = f.Add<TKytTabSet>(10, 10, 300, 40);
    t->SetStyle(Style);
    t->SetDitherBackground(false);
    t->SetBackgroundColor(0x604020);
    t->SetUnselectedColor(kUnselected);
    for (int i = 0; i < 3; ++i) t->Tabs()->Add(u"          ");
    f.Skin(Element);
    t->SetSkinContainer(f.container);
    t->SetTabIndex(0);
    const TRect hot = t->ItemRect(2);
    t->Perform(WM_MOUSEMOVE, 0, PointToLParam((hot.Left + hot.Right) / 2, (hot.Top + hot.Bottom) / 2));
  }
  TColor Middle(TBitmap* Shot, int Tab, int Dy = 0) {
    const TRect r = t->ItemRect(Tab);
    return At(Shot, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2 + Dy);
  }
};

}  // namespace

TEST(KytTabSetSkin, TabsTakeTheMiddlePictureOfTheirStateAndTurnedWithoutPicturesArePlain) {
  Skinned s(tssTabs, Pictures("TKytTabSet_tssTabs", 9, 6, 20));
  ASSERT_TRUE(s.t->SkinPicture());
  EXPECT_EQ(s.t->TabHeight(), 20);  // the height of picture 0, below the usual minimum of 17 too
  auto shot = Shot(s.t);
  EXPECT_EQ(s.Middle(shot.get(), 0), Colour(7));  // selected: pictures 6 to 8
  EXPECT_EQ(s.Middle(shot.get(), 1), Colour(1));  // normal: 0 to 2
  EXPECT_EQ(s.Middle(shot.get(), 2), Colour(4));  // hot: 3 to 5
  // The caps reach two pixels past the tab's ends.
  EXPECT_EQ(At(shot.get(), s.t->ItemRect(0).Left - 2, 10), Colour(6));
  EXPECT_EQ(At(shot.get(), s.t->ItemRect(2).Right + 1, 10), Colour(5));
  // The base line in the element's colour, beside the tabs.
  EXPECT_EQ(At(shot.get(), 295, 0), kBorder);
  EXPECT_EQ(At(shot.get(), 295, 30), static_cast<TColor>(0x604020));

  s.t->SetDirection(tsdTop);
  shot = Shot(s.t);
  ASSERT_TRUE(s.t->SkinPicture());
  EXPECT_EQ(s.Middle(shot.get(), 1, 3), kUnselected);
  EXPECT_EQ(At(shot.get(), 295, 39), kBorder);
}

TEST(KytTabSetSkin, PagesKeepTheirFreeEdgeAndStretchTheBodyAndTurnedWithoutPicturesArePlain) {
  // tsdBottom only: the bottom edges (pictures 3 to 5 of each state) 4 pixels high.
  std::vector<std::pair<int, std::pair<int, int>>> edges;
  for (int state : {0, 6, 12})
    for (int k = 3; k < 6; ++k) edges.push_back({state + k, {6, 4}});
  Skinned s(tssPages, Pictures("TKytTabSet_tssPages", 18, 6, 6, edges));
  auto shot = Shot(s.t);
  const TRect normal = s.t->ItemRect(1);
  const int mid = (normal.Left + normal.Right) / 2;
  EXPECT_EQ(At(shot.get(), mid, 10), Colour(1));                   // body, stretched
  EXPECT_EQ(At(shot.get(), mid, normal.Bottom - 2), Colour(4));    // bottom edge, own height
  EXPECT_EQ(At(shot.get(), mid, normal.Bottom - 5), Colour(1));
  EXPECT_EQ(s.Middle(shot.get(), 0), Colour(13));                  // selected body
  EXPECT_EQ(s.Middle(shot.get(), 2), Colour(7));                   // hot body

  s.t->SetDirection(tsdTop);
  shot = Shot(s.t);
  EXPECT_EQ(At(shot.get(), mid, 20), kUnselected);
}

TEST(KytTabSetSkin, ASideImageShowsOnlyWhereTheFirstPictureLeavesRoomForIt) {
  for (int width : {24, 60}) {
    std::vector<std::pair<int, std::pair<int, int>>> sizes;
    for (int i = 18; i < 27; ++i) sizes.push_back({i, {width, 6}});
    ControlForm f;
    auto* t = f.Add<TKytTabSet>(10, 10, 80, 200);
    t->SetDirection(tsdLeft);
    auto images = SolidImages(6, 6, {clRed});
    t->SetImageList(images.get());
    t->Tabs()->Add(u"Side");
    t->SetImagePos(0, 0, sLeft);
    f.Skin(Pictures("TKytTabSet_tssTabs", 36, 6, 20, sizes));
    t->SetSkinContainer(f.container);
    ASSERT_EQ(t->TabHeight(), width);
    const int QH = TextSize(t->Font(), u"Q").cy;
    const bool shown = QH + 6 + 4 + 5 < width;
    TCanvasRecorder recorder;
    t->Invalidate();
    const auto calls = recorder.Named("ExtTextOutW");
    ASSERT_FALSE(calls.empty());
    const TRect r = t->ItemRect(0);
    // With the image the caption stands beside it; without, in the row of a tab without image.
    const std::vector<int> origin = shown ? std::vector<int>{r.Left + 6 + 4, r.Bottom - 6}
                                          : std::vector<int>{r.Right - QH - 1, r.Bottom - 3};
    EXPECT_EQ(calls.back().Args, origin) << width;
    auto shot = Shot(t);
    EXPECT_EQ(At(shot.get(), r.Left + 3 + 1, r.Top + r.Height() / 2), shown ? clRed : Colour(19)) << width;
  }
}
