/*
 * Shows a travelling wave of level bars while its timer runs and a bare background otherwise. The
 * timer's enabled state is the only record of being started; each tick advances FFrame, and Paint
 * computes the bars from that counter.
 */
#include "interfaces/ZorbGlimmet.h"

#include <cmath>

#include "platform/engines/glimmet/LevelBars.h"
#include "platform/vcl/Timer.h"

namespace {

constexpr UINT kFrameInterval = 50;  // ms

// A travelling wave: each frame moves it one step to the left.
std::vector<double> AnimationLevels(int frame) {
  // The levels stay between 0.05 and 0.95, so a running control has bars to show in every frame.
  std::vector<double> levels(glimmet::kBarCount);
  for (int i = 0; i < glimmet::kBarCount; ++i)
    levels[i] = 0.5 + 0.45 * std::sin(0.7 * (i + frame));
  return levels;
}

}  // namespace

TGlimmet::TGlimmet(TComponent* AOwner) : TCustomControl(AOwner), FTimer(new TTimer(this)) {
  SetColor(clBlack);
  FTimer->SetEnabled(false);
  FTimer->SetInterval(kFrameInterval);
  FTimer->OnTimer = [this](TObject*) { NextFrame(); };
}

void TGlimmet::Start() {
  if (FTimer->Enabled()) return;
  FTimer->SetEnabled(true);
  Invalidate();
}

void TGlimmet::Stop() {
  if (!FTimer->Enabled()) return;
  // FFrame is kept, so a later Start continues the wave where it stopped.
  FTimer->SetEnabled(false);
  Invalidate();
}

VARIANT_BOOL TGlimmet::IsStarted() const { return FTimer->Enabled() ? VARIANT_TRUE : VARIANT_FALSE; }

void TGlimmet::NextFrame() {
  ++FFrame;
  Invalidate();
}

void TGlimmet::Paint() {
  const std::vector<double> levels = FTimer->Enabled() ? AnimationLevels(FFrame) : std::vector<double>{};
  glimmet::PaintLevelBars(Canvas(), ClientRect(), levels, Color());
}
