// The product tables: names, view formats, sizes at the design resolution and the masks a view gets.

#include <gtest/gtest.h>

#include <typeinfo>

#include "faltis/General.h"
#include "faltis/LayersList.h"

namespace {

struct SizeCase {
  int product, viewType, width, height;
};

TEST(GeneralProducts, ViewSizesAtTheDesignResolution) {
  // A pair without a view of its own gets 100 x 100: view type 2 of product 1, the products 16 and
  // -1 just outside the table, and view type 3.
  const SizeCase cases[] = {{0, 0, 359, 359}, {0, 2, 448, 347}, {5, 1, 840, 347}, {6, 2, 448, 598},
                            {7, 1, 807, 544}, {14, 0, 239, 239}, {14, 1, 269, 269}, {1, 2, 100, 100},
                            {16, 0, 100, 100}, {-1, 0, 100, 100}, {0, 3, 100, 100}};
  for (const SizeCase& c : cases) {
    int width = 0, height = 0;
    GetViewSize(c.product, c.viewType, width, height);
    EXPECT_EQ(width, c.width) << c.product << "/" << c.viewType;
    EXPECT_EQ(height, c.height) << c.product << "/" << c.viewType;
  }
  // The resolution is a global that other code reads too, so it goes back to 76 right after the
  // call. The size scales with it: 359 * 300 / 76 = 1417.1, which gives 1417.
  Layers::DesignResolution = 300;
  int width = 0, height = 0;
  GetViewSize(0, 0, width, height);
  Layers::DesignResolution = 76;
  EXPECT_EQ(width, 1417);
  EXPECT_EQ(height, 1417);
}

TEST(GeneralProducts, NamesGroupsAndFormats) {
  EXPECT_EQ(GetProductName(10), u"7  mm double DVD Case");
  EXPECT_EQ(GetProductName(14), u"CD 3,5\"");
  EXPECT_EQ(GetProductGroup(5), 0);
  EXPECT_EQ(GetProductGroup(13), 1);
  // 16 is one past the last product, and -1 stands for no group.
  EXPECT_EQ(GetProductGroup(16), -1);
  EXPECT_TRUE(IsSmallDiscProduct(15));
  EXPECT_FALSE(IsSmallDiscProduct(0));
  EXPECT_EQ(GetViewName(4, 1), u"Cover");
  EXPECT_EQ(GetViewName(3, 1), u"Front");
  EXPECT_EQ(GetViewName(6, 2), u"Back");
  EXPECT_EQ(GetViewName(1, 2), u"Unknown");
  EXPECT_EQ(GetViewName(16, 0), u"Unknown");
  // The arguments are two pairs of product and view type. Different products can share a format,
  // as the backs of 3 and 0 do, while a front and a back do not.
  EXPECT_TRUE(IsSameViewFormat(3, 2, 0, 2));
  EXPECT_FALSE(IsSameViewFormat(3, 1, 0, 2));
  EXPECT_TRUE(IsSameViewFormat(1, 2, 4, 2));
  EXPECT_EQ(GetViewFormat(0, 3), 0);
}

TEST(GeneralProducts, MasksOfTheViews) {
  struct MaskCase {
    int product, viewType;
    const std::type_info* type;  // null: no mask
  };
  const MaskCase cases[] = {{6, 1, nullptr},
                            {1, 1, nullptr},
                            {16, 0, nullptr},
                            {3, 1, &typeid(TCDBackMask)},
                            {2, 2, &typeid(TCDBackMask)},
                            {14, 0, &typeid(TDiskMask)},
                            {5, 1, &typeid(TDoubleVCD9Mask)},
                            {8, 1, &typeid(TDVDCover14Mask)},
                            {11, 1, &typeid(TDVDCover7Mask)},
                            {12, 1, &typeid(TDVDCover9Mask)},
                            {6, 2, &typeid(TDVDCoverClearMask)}};
  for (const MaskCase& c : cases) {
    // The new mask comes with one reference that belongs to the caller, so the Release below must
    // return 0.
    TLayersMask* mask = CreateProductMask(c.product, c.viewType);
    if (c.type == nullptr) {
      EXPECT_EQ(mask, nullptr) << c.product << "/" << c.viewType;
      // Nothing was created, so there is nothing to look into or release.
      continue;
    }
    ASSERT_NE(mask, nullptr) << c.product << "/" << c.viewType;
    // typeid of the dereferenced pointer gives the class of the object itself, so a mask of a
    // derived class would not pass.
    EXPECT_EQ(typeid(*mask), *c.type) << c.product << "/" << c.viewType;
    EXPECT_EQ(mask->GetAlpha(), 127);
    EXPECT_EQ(mask->Release(), 0);
  }
}

TEST(GeneralProducts, UnitsUseTheirOwnFactors) {
  // 60 mm are 60 / 25.4 * 76 = 179.53 pixels, and 359 pixels are 359 * 25.4 / 76 = 119.98 mm, both
  // inside the tolerance.
  EXPECT_NEAR(double(MmToPixels(60, 76)), 179.52, 0.01);
  EXPECT_NEAR(double(PixelsToMm(359, 76)), 119.99, 0.01);
  TDiskMask* mask = new TDiskMask;
  EXPECT_NEAR(mask->InnerRadius, 22.44, 0.01);
  EXPECT_FALSE(mask->FixedRadii);
  mask->Release();
}

}  // namespace
