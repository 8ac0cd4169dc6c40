/*
 * Answers questions about products from one constant table: names, view sizes, view formats and
 * the views a new design starts with. GetViewFormat checks product and view type and gives 0 for a
 * view that does not exist; the size lookup goes through it, so it never indexes outside the
 * table. View names and masks are chosen by product number in code, so a change to the table has
 * to be matched in GetViewName and CreateProductMask.
 */
#include <cmath>

#include "faltis/General.h"
#include "faltis/LayersList.h"
#include "platform/vcl/rtl/SysUtils.h"

namespace {

struct TViewMm {
  float Width = 0, Height = 0;  // 0: the product has no such view
};

struct TProduct {
  const char16_t* Name;
  // 2 marks the products with the 80 mm disc; IsSmallDiscProduct depends on it.
  int Group;
  TViewMm Views[3];
  // Equal numbers mean views of equal size, and 0 a view the product lacks. The reverse does not
  // hold: 4 and 13 are both 150 x 116 mm.
  int Formats[3];
  // One digit for each view, in order: "0012" gives two discs, a front and a back.
  const char* NewViews;  // the view types of a new design
};

constexpr TViewMm kDisc{120, 120}, kSmallDisc{80, 80}, kNone{};
constexpr TViewMm kCdInsert{120, 120}, kCdBack{150, 116}, kDvd14{270, 182}, kDvd7{263, 182}, kDvd9{265, 182};

// The row index is the product_id written in project files, so rows must keep their places.
const TProduct kProducts[16] = {
    {u"Single CD Case", 0, {kDisc, kCdInsert, kCdBack}, {1, 3, 4}, "012"},
    {u"Slim CD Case", 0, {kDisc, kCdInsert, kNone}, {1, 3, 0}, "01"},
    {u"2CD Case", 0, {kDisc, kCdInsert, kCdBack}, {1, 3, 4}, "0012"},
    {u"Jewel CD Case for 6CD", 0, {kDisc, kCdBack, kCdBack}, {1, 13, 4}, "00000012"},
    {u"DD Pack", 0, {kDisc, {136, 116}, kNone}, {1, 12, 0}, "01"},
    {u"Double VCD Box", 0, {kDisc, {281, 116}, kNone}, {1, 8, 0}, "001"},
    {u"DVD Clear Case", 1, {kDisc, {120, 177}, {150, 200}}, {1, 10, 11}, "012"},
    {u"14 mm DVD 4Disk Case", 1, {kDisc, kDvd14, kNone}, {1, 7, 0}, "00001"},
    {u"14 mm double DVD Case", 1, {kDisc, kDvd14, kNone}, {1, 7, 0}, "001"},
    {u"14 mm single DVD Case", 1, {kDisc, kDvd14, kNone}, {1, 7, 0}, "01"},
    {u"7  mm double DVD Case", 1, {kDisc, kDvd7, kNone}, {1, 5, 0}, "001"},
    {u"7  mm single DVD Case", 1, {kDisc, kDvd7, kNone}, {1, 5, 0}, "01"},
    {u"9mm double DVD Case", 1, {kDisc, kDvd9, kNone}, {1, 6, 0}, "001"},
    {u"9mm single DVD Case", 1, {kDisc, kDvd9, kNone}, {1, 6, 0}, "01"},
    {u"CD 3,5\"", 2, {kSmallDisc, {90, 90}, kNone}, {2, 9, 0}, "01"},
    {u"Slim CD 3,5\"", 2, {kSmallDisc, {90, 90}, kNone}, {2, 9, 0}, "01"},
};

const TViewMm* ViewMm(int Product, int ViewType) {
  if (GetViewFormat(Product, ViewType) == 0) return nullptr;
  return &kProducts[Product].Views[ViewType];
}

}  // namespace

bool IsValidProduct(int Product) { return Product >= 0 && Product <= 15; }

int GetProductGroup(int Product) { return IsValidProduct(Product) ? kProducts[Product].Group : -1; }

bool IsSmallDiscProduct(int Product) { return GetProductGroup(Product) == 2; }

String GetProductName(int Product) { return kProducts[Product].Name; }

int GetViewFormat(int Product, int ViewType) {
  if (!IsValidProduct(Product) || ViewType < 0 || ViewType > 2) return 0;
  return kProducts[Product].Formats[ViewType];
}

// Two views that do not exist compare as equal, since both have format 0.
bool IsSameViewFormat(int ProductA, int ViewTypeA, int ProductB, int ViewTypeB) {
  return GetViewFormat(ProductA, ViewTypeA) == GetViewFormat(ProductB, ViewTypeB);
}

bool IsDiskView(int, int ViewType) { return ViewType == 0; }

bool IsViewTypeAllowed(int, int) { return true; }

// The fraction is kept: 120 mm at a resolution of 300 gives about 1417.29, which GetViewSize cuts
// to 1417.
long double MmToPixels(float Millimetres, unsigned Resolution) {
  return static_cast<long double>(Millimetres) * static_cast<long double>(0.0393692f) * Resolution;
}

// Resolution is the divisor and must not be 0; 300 pixels at 300 give about 25.4 mm.
long double PixelsToMm(float Pixels, unsigned Resolution) {
  return static_cast<long double>(25.400051f) * Pixels / Resolution;
}

void GetViewSize(int Product, int ViewType, int& Width, int& Height) {
  Width = Height = 100;
  if (const TViewMm* view = ViewMm(Product, ViewType)) {
    Width = int(MmToPixels(view->Width, Layers::DesignResolution));
    Height = int(MmToPixels(view->Height, Layers::DesignResolution));
  }
}

String GetViewName(int Product, int ViewType) {
  if (!IsValidProduct(Product)) return u"Unknown";
  // These products have a front insert; for the others the same view type 1 is called a cover.
  const bool front = Product <= 3 || Product == 6;
  switch (ViewType) {
    case 0: return GenViewNameDisk;
    case 1: return front ? GenViewNameFront : GenViewNameCover;
    case 2:
      if (Product == 0 || Product == 2 || Product == 3 || Product == 6) return GenViewNameBack;
      [[fallthrough]];
    default: return u"Unknown";
  }
}

TLayersMask* CreateProductMask(int Product, int ViewType) {
  if (!IsValidProduct(Product)) return nullptr;
  if (ViewType == 0) return new TDiskMask;
  // Product 3 has an insert of the back's size in front as well, so both its views get the same
  // fold lines.
  if ((ViewType == 2 && (Product == 0 || Product == 2 || Product == 3)) || (ViewType == 1 && Product == 3))
    return new TCDBackMask;
  if (ViewType == 2 && Product == 6) return new TDVDCoverClearMask;
  if (ViewType != 1) return nullptr;
  switch (Product) {
    case 5: return new TDoubleVCD9Mask;
    case 7: case 8: case 9: return new TDVDCover14Mask;
    case 10: case 11: return new TDVDCover7Mask;
    case 12: case 13: return new TDVDCover9Mask;
    default: return nullptr;
  }
}

// The order of the attributes matters, as ReadProjectContent takes version and product_id by
// position. An invalid product gets an empty views element, and the reader refuses its number.
String EmptyProjectText(int Product) {
  String text = u"<zorb_cover version=\"1\" product_id=\"" + IntToStr(Product) + u"\">\n<last_params></last_params>\n<views>\n";
  if (IsValidProduct(Product))
    for (const char* type = kProducts[Product].NewViews; *type; ++type)
      text += u"<view type=\"" + String(1, char16_t(*type)) + u"\" >\n<layers></layers>\n</view>\n";
  return text + u"</views>\n</zorb_cover>";
}
