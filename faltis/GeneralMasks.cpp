/*
 * Draws the parts of a view that lie outside the product's printable shape, and its fold lines,
 * for whatever canvas size the caller passes. Millimetre measures become pixels at the design
 * resolution through Mm, so they do not scale with the canvas. The spine masks share one
 * DrawOutside and differ only in LinesAt, while the clear case mask refills two shared corner
 * arrays before it draws them.
 */
#include <algorithm>
#include <iterator>

#include "faltis/General.h"
#include "faltis/LayersList.h"

SAFEARRAY* ClearCaseTopCorner = nullptr;
SAFEARRAY* ClearCaseBottomCorner = nullptr;

namespace {

double Mm(float Millimetres) { return double(MmToPixels(Millimetres, Layers::DesignResolution)); }

void SetCorner(SAFEARRAY* Corner, const double (&Points)[12]) {
  double* data = nullptr;
  // The lock has to be given back below: SafeArrayDestroy refuses an array that is still locked.
  SafeArrayAccessData(Corner, reinterpret_cast<void**>(&data));
  std::copy(std::begin(Points), std::end(Points), data);
  SafeArrayUnaccessData(Corner);
}

}  // namespace

TDiskMask::TDiskMask() : InnerRadius(float(Mm(7.5f))), OuterRadius(float(Mm(60))) {}

void TDiskMask::DrawOutside(IImagePaint3* Painter, int Width, int Height) {
  const double inner = FixedRadii ? InnerRadius : Mm(7.5f);
  // Without fixed radii the disc fills the width: 1417 pixels give a radius of 708 around the
  // centre 708.5.
  const double outer = FixedRadii ? OuterRadius : double(Width / 2);
  const double x = Width * 0.5, y = Height * 0.5;
  Painter->DrawInvEllipse(x - outer, y - outer, x + outer, y + outer);
  Painter->DrawEllipse(x - inner, y - inner, x + inner, y + inner, VARIANT_TRUE);
}

void TSpineMask::DrawOutside(IImagePaint3* Painter, int Width, int Height) {
  double first = 0, second = 0;
  LinesAt(Width, first, second);
  Painter->DrawLine(first, 0, first, Height - 1);
  Painter->DrawLine(second, 0, second, Height - 1);
}

void TCDBackMask::LinesAt(int Width, double& First, double& Second) const {
  // Cut to whole pixels once and mirrored from the last column, so both margins are equal: at a
  // resolution of 300, 7 mm is 82, and a width of 1771 gives columns 82 and 1688.
  const int s = int(Mm(7));
  First = s;
  Second = (Width - 1) - s;
}

void TDoubleVCD9Mask::LinesAt(int Width, double& First, double& Second) const {
  const int s = int(Mm(4.5f)), c = (Width - 1) / 2;
  First = c - s;
  Second = c + s;
}

void TDVDCoverMask::LinesAt(int Width, double& First, double& Second) const {
  // Fractions are kept here, so the lines stay centred on an even width too: 10 columns have their
  // centre at 4.5.
  const double h = Mm(FHalf), c = (Width - 1) * 0.5;
  First = c - h;
  Second = c + h;
}

void TDVDCoverClearMask::DrawOutside(IImagePaint3* Painter, int Width, int Height) {
  const double a = int(Mm(14)), b = int(Mm(7)), c = int(Mm(25));
  const double w = Width, h = Height;
  CreateClearCaseCorners();
  // Six x, y pairs around an L with arms a long and b wide; the -1 puts its outer edges just off
  // the canvas.
  SetCorner(ClearCaseTopCorner, {-1, -1, a, -1, a, b, b, b, b, a, -1, a});
  SetCorner(ClearCaseBottomCorner, {-1, h + 1, a, h + 1, a, h - b, b, h - b, b, h - a, -1, h - a});
  if (GetClip()) {  // the fold lines are outside the printable area too
    Painter->put_penColor(0);
    Painter->put_penAlpha(255);
  }
  Painter->DrawPolygon(ClearCaseTopCorner, VARIANT_TRUE);
  Painter->DrawPolygon(ClearCaseBottomCorner, VARIANT_TRUE);
  Painter->DrawRectangle(w - c, -1, w + 2, a, VARIANT_TRUE);
  Painter->DrawRectangle(w - c, h + 2, w + 2, h - a, VARIANT_TRUE);
  Painter->DrawLine(a, b, w - c, b);
  Painter->DrawLine(a, h - b, w - c, h - b);
  Painter->DrawLine(b, a, b, h - a);
  Painter->DrawLine(w - b, a, w - b, h - a);
}

void CreateClearCaseCorners() {
  if (!ClearCaseTopCorner) ClearCaseTopCorner = SafeArrayCreateVector(VT_R8, 0, 12);
  if (!ClearCaseBottomCorner) ClearCaseBottomCorner = SafeArrayCreateVector(VT_R8, 0, 12);
}

void FreeClearCaseCorners() {
  SafeArrayDestroy(ClearCaseTopCorner);
  SafeArrayDestroy(ClearCaseBottomCorner);
  // Null again, so that a later CreateClearCaseCorners makes new arrays instead of keeping
  // destroyed ones.
  ClearCaseTopCorner = ClearCaseBottomCorner = nullptr;
}
