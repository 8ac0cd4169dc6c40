/*
 * Turns an audio array into peak levels and repaints from those alone, so the caller's samples are
 * needed only during SendAudioArray; a null array empties the levels and leaves the bare
 * background.
 */
#include "interfaces/ZorbGlimmet.h"

#include "platform/engines/glimmet/AudioLevels.h"
#include "platform/engines/glimmet/LevelBars.h"
#include "platform/engines/tamsel3/ByteArrays.h"

TGlimmet3Type2::TGlimmet3Type2(TComponent* AOwner) : TCustomControl(AOwner) {
  SetColor(clBlack);
}

void TGlimmet3Type2::SendAudioArray(SAFEARRAY* array) {
  if (array == nullptr) {
    FLevels.clear();
  } else {
    const tamsel3::ByteArrayView view(array);
    FLevels = glimmet::PeakLevels(view.Bytes(), glimmet::kBarCount);
  }
  Invalidate();
}

void TGlimmet3Type2::Paint() { glimmet::PaintLevelBars(Canvas(), ClientRect(), FLevels, Color()); }
