/*
 * Draws a flat bar of used space against a maximum, with a red line at the capacity mark and a
 * label under each end. The setters store their value, floored at zero except for the mark and the
 * label suffix, and call Invalidate, so the real work happens in Paint. Paint turns positions into
 * pixel columns through one scaling helper.
 */
#include "brennor/KytScale.h"

#include <algorithm>

#include "platform/vcl/Canvas.h"
#include "platform/vcl/GraphicsObjects.h"
#include "platform/vcl/rtl/SysUtils.h"

TspKytScale::TspKytScale(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 300, 34); }

void TspKytScale::SetRecalcFramerate(int Value) {
  FRecalcFramerate = std::max(Value, 0);
  Invalidate();
}

void TspKytScale::SetScaleType(int Value) {
  FScaleType = std::max(Value, 0);
  Invalidate();
}

void TspKytScale::SetMaxPos(int Value) {
  FMaxPos = std::max(Value, 0);
  Invalidate();
}

void TspKytScale::SetCriticalPos(int Value) {
  FCriticalPos = Value;
  Invalidate();
}

void TspKytScale::SetEndSelect(int Value) {
  FEndSelect = std::max(Value, 0);
  Invalidate();
}

void TspKytScale::SetStringAddition(const String& Value) {
  FStringAddition = Value;
  Invalidate();
}

void TspKytScale::Paint() {
  TCanvas* canvas = Canvas();
  const TRect area = ClientRect();
  const int bar = std::max(area.Height() / 2, 1);
  // The product is taken in 64 bits because position times width can overflow an int. With a
  // maximum of 5120 and a width of 500 pixels, position 2560 lands 250 pixels from the left.
  const auto x = [&](int position) {
    if (FMaxPos <= 0) return area.Left;
    return area.Left + static_cast<int>(static_cast<long long>(std::clamp(position, 0, FMaxPos)) *
                                        area.Width() / FMaxPos);
  };
  canvas->Brush()->SetColor(clWhite);
  canvas->FillRect(TRect(area.Left, area.Top, area.Right, area.Top + bar));
  // Used space past the capacity mark shows red.
  const int used = x(FEndSelect);
  // A negative mark means none: the right edge stands in for it, so nothing is painted red.
  const int mark = FCriticalPos >= 0 ? x(FCriticalPos) : area.Right;
  canvas->Brush()->SetColor(TColor(0x3CB371));
  canvas->FillRect(TRect(area.Left, area.Top, std::min(used, mark), area.Top + bar));
  if (used > mark) {
    canvas->Brush()->SetColor(clRed);
    canvas->FillRect(TRect(mark, area.Top, used, area.Top + bar));
  }
  canvas->Pen()->SetColor(clGray);
  canvas->Brush()->SetStyle(bsClear);
  canvas->Rectangle(area.Left, area.Top, area.Right, area.Top + bar);
  if (FCriticalPos >= 0) {
    canvas->Pen()->SetColor(clRed);
    canvas->MoveTo(mark, area.Top);
    canvas->LineTo(mark, area.Top + bar + 3);
  }
  // Labels at the ends: megabytes, shown as gigabytes with one decimal by the DVD scale's type.
  const auto label = [this](int position) {
    if (FScaleType == 0 || FRecalcFramerate <= 1) return IntToStr(position) + FStringAddition;
    // Tenths are cut off, not rounded: 4362 at 1024 per unit gives 42, shown as 4.2.
    const int tenths = static_cast<int>(static_cast<long long>(position) * 10 / FRecalcFramerate);
    return IntToStr(tenths / 10) + u"." + IntToStr(tenths % 10) + FStringAddition;
  };
  canvas->Brush()->SetStyle(bsClear);
  canvas->TextOut(area.Left, area.Top + bar + 2, label(0));
  const String end = label(FMaxPos);
  canvas->TextOut(area.Right - canvas->TextWidth(end), area.Top + bar + 2, end);
}
