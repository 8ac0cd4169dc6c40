/*
 * Builds the hatched rectangle that goes beneath a dialog's sample; both its colours have alpha
 * 255, so no earlier picture shows through.
 */
#include "faltis/Dialogcontrols.h"

#include "faltis/Layers.h"

std::unique_ptr<TRectContent> PreviewBackground(int Width, int Height) {
  auto background = std::make_unique<TRectContent>();
  background->SetRight(Width);
  background->SetBottom(Height);
  background->SetBrushStyle(3);
  background->SetBrushHatchNumber(50);
  background->SetBrushPriColor(0x707070);
  background->SetBrushSecColor(0xFFFFFF);
  background->SetBrushPriAlpha(255);
  background->SetBrushSecAlpha(255);
  return background;
}
