/*
 * Draws a sample sheet that shows the painters' shapes, gradients, hatches and, if asked, text.
 * One white pixel array is passed through the steps in turn and finally converted to a Picture.
 * The shape painter has to be started on an array before it draws, while the text painter receives
 * the array with each call. Both painters keep their settings between calls, so the order of the
 * steps decides how later items look.
 */
#include "platform/engines/tinctor3/testing/TinctorSheet.h"

#include <cmath>
#include <memory>
#include <vector>

#include "platform/engines/tinctor3/ImagePaint3.h"
#include "platform/engines/tinctor3/ImageTextStatic3.h"

namespace tinctor3 {

namespace {

// The text area lies below the shapes, so the sheet is 420 high without text and 680 with it.
constexpr int kWidth = 960, kShapesHeight = 420, kTextHeight = 260;
constexpr VARIANT_BOOL kFill = VARIANT_TRUE, kOutline = VARIANT_FALSE;

struct ArrayDeleter {
  void operator()(SAFEARRAY* array) const { SafeArrayDestroy(array); }
};
using Array = std::unique_ptr<SAFEARRAY, ArrayDeleter>;

Array WhiteArray(int w, int h) {
  picra::Picture picture;
  picture.Allocate(w, h);
  // Setting every byte to 0xFF makes each pixel white and fully opaque.
  std::fill(picture.bgra.begin(), picture.bgra.end(), 0xFF);
  return Array(picra::ToArray(picture));
}

// Coordinates are one flat list, x before y, as the star and the zigzag below supply them.
Array Points(const std::vector<double>& values) {
  Array array(SafeArrayCreateVector(VT_R8, 0, ULONG(values.size())));
  std::copy(values.begin(), values.end(), static_cast<double*>(array->pvData));
  return array;
}

void Primitives(IImagePaint3* p, SAFEARRAY* sheet) {
  p->put_penColor(0x802000);
  p->put_penAlpha(255);
  p->put_penSize(3);
  p->put_brushType(kBrushSolid);
  p->put_brushColor1(0x3050E0);
  p->put_brushAlpha1(255);
  p->DrawRectangle(10, 10, 100, 100, kFill);
  p->DrawRectangle(115.5, 10.5, 204.5, 99.5, kOutline);
  p->DrawEllipse(220, 10, 310, 100, kFill);
  p->DrawEllipse(325, 10, 415, 100, kOutline);
  p->DrawPie(430, 10, 520, 100, -30, 240, kFill);
  p->DrawSector(535, 10, 625, 100, 200, 220, 0.5, kFill);
  std::vector<double> star;
  for (int k = 0; k < 5; ++k) {
    // Steps of 144 degrees visit every second corner of a pentagon, so the sides cross into a
    // star. The first corner is at the top, at (685, 12).
    const double angle = (-90 + 144 * k) * M_PI / 180;
    star.push_back(685 + 45 * std::cos(angle));
    star.push_back(57 + 45 * std::sin(angle));
  }
  Array starPoints = Points(star);
  p->DrawPolygon(starPoints.get(), kFill);
  Array zigzag = Points({745, 90, 765, 20, 785, 90, 805, 20, 825, 90});
  p->DrawPolyline(zigzag.get());
  p->DrawLine(840, 15, 945, 95);
  // The painter leaves the sheet here to draw into another array, and is started on the sheet
  // again afterwards.
  p->Stop();
  // The outside of an ellipse, drawn into a picture of its own and scaled in half-transparent.
  Array inverse = WhiteArray(60, 40);
  p->Start(inverse.get());
  p->put_brushColor1(0x208020);
  p->DrawInvEllipse(0, 0, 60, 40);
  p->Stop();
  // The painter stays started on the sheet when this function returns; the gradients and hatches
  // rely on that, and DrawTinctorSheet makes the last Stop.
  p->Start(sheet);
  p->put_settingsAlphMode(kAlphaModeIgnore);
  p->put_brushAlpha1(160);
  p->DrawImageScale(850, 100, 940, 160, inverse.get());
  // Back to opaque, or the gradients and hatches would inherit the 160.
  p->put_brushAlpha1(255);
}

void Gradients(IImagePaint3* p) {
  p->put_brushColor1(0x2060F0);
  p->put_brushColor2(0xF0D040);
  for (LONG g = 0; g < kGradientCount; ++g) {
    p->put_brushType(kBrushGradient + g);
    // Cells are 84 wide and 92 apart, which leaves gaps of 8; the second runs from 102 to 186.
    p->DrawRectangle(10 + g * 92, 170, 10 + g * 92 + 84, 230, kFill);
  }
}

void Hatches(IImagePaint3* p) {
  p->put_brushColor1(0x202020);
  p->put_brushColor2(0xE0F0FF);
  for (LONG h = 0; h < kHatchCount; ++h) {
    p->put_brushType(kBrushHatch + h);
    // Eighteen cells to a row: hatch 20 falls in column 2 of the second row, at left 114 and top
    // 303.
    const double left = 10 + (h % 18) * 52, top = 245 + (h / 18) * 58;
    p->DrawRectangle(left, top, left + 44, top + 50, kFill);
  }
}

void Texts(IImageTextStatic3* t, SAFEARRAY* sheet) {
  Bstr face(u"DejaVu Sans");
  t->put_fontName(face.Get());
  t->put_fontSize(18);
  t->put_brushColor1(0x000000);
  t->put_brushAlpha1(255);
  const char16_t* names[] = {u"Left aligned text", u"Centred text", u"Right aligned text",
                             u"Justified text that wraps onto a second line"};
  // The counter is both the alignment code and the row: code 2, right aligned, is drawn from 530
  // to 578.
  for (LONG a = 0; a < 4; ++a) {
    t->put_formatAlignHorizontal(a);
    Bstr words(names[a]);
    t->Draw(sheet, words.Get(), 10, kShapesHeight + 10 + a * 50, 250, kShapesHeight + 58 + a * 50);
  }
  t->put_formatAlignHorizontal(1);
  t->put_formatRotate(30);
  Bstr turned(u"Turned 30 degrees");
  t->Draw(sheet, turned.Get(), 260, kShapesHeight + 60, 480, kShapesHeight + 140);
  // Rotation is reset because it would turn the later rectangle texts too.
  t->put_formatRotate(0);
  t->put_fontSize(40);
  t->put_fontBold(VARIANT_TRUE);
  t->put_brushColor1(0xFFFFFF);
  t->put_edgeVisible(VARIANT_TRUE);
  t->put_edgeColor(0x800000);
  t->put_edgeDistance(2);
  Bstr edged(u"Edge");
  t->Draw(sheet, edged.Get(), 480, kShapesHeight + 10, 680, kShapesHeight + 70);
  t->put_edgeVisible(VARIANT_FALSE);
  t->put_brushType(kBrushGradient + 1);
  t->put_brushColor1(0x0040C0);
  t->put_brushColor2(0x00C0FF);
  t->put_brushAlpha2(255);
  t->put_shadowVisible(VARIANT_TRUE);
  t->put_shadowColor(0);
  t->put_shadowAlpha(160);
  t->put_shadowBlur(6);
  t->put_shadowDistanceX(5);
  t->put_shadowDistanceY(5);
  Bstr shadowed(u"Shadow");
  t->Draw(sheet, shadowed.Get(), 480, kShapesHeight + 90, 700, kShapesHeight + 160);
  // The shadow is switched off so that the text on the ellipse is drawn plain.
  t->put_shadowVisible(VARIANT_FALSE);
  t->put_brushType(kBrushSolid);
  t->put_brushColor1(0x602000);
  t->put_fontSize(16);
  t->put_fontBold(VARIANT_FALSE);
  t->put_formatAlignHorizontal(3);
  Bstr around(u"Text along the top of an ellipse");
  // From 180 over 180 degrees runs from the left end across the top to the right end, as y points
  // down. Alignment 3 spreads the letters over that half.
  t->DrawEllipse(sheet, around.Get(), 720, kShapesHeight + 20, 940, kShapesHeight + 240, 180, 180);
  t->put_formatAlignHorizontal(1);
  t->put_formatAlignVertical(2);
  // From 150 back to 30 degrees passes the bottom from left to right, so the words read upright.
  // Vertical alignment 2 hangs the letters below the curve.
  Bstr below(u"and under it");
  t->DrawEllipse(sheet, below.Get(), 720, kShapesHeight + 20, 940, kShapesHeight + 240, 150, -120);
}

}  // namespace

picra::Picture DrawTinctorSheet(bool withText) {
  Array sheet = WhiteArray(kWidth, kShapesHeight + (withText ? kTextHeight : 0));
  ComPtr<CImagePaint3> painter;
  CImagePaint3::Create(painter);
  painter->Start(sheet.get());
  Primitives(painter.Get(), sheet.get());
  Gradients(painter.Get());
  Hatches(painter.Get());
  // Shape drawing ends before the text painter is given the same array.
  painter->Stop();
  if (withText) {
    ComPtr<CImageTextStatic3> text;
    CImageTextStatic3::Create(text);
    Texts(text.Get(), sheet.get());
  }
  picra::Picture picture;
  picra::FromArray(sheet.get(), &picture);
  return picture;
}

}  // namespace tinctor3
