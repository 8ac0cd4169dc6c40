#pragma once
// ZorbGlimmet and ZorbGlimmet3Lib, the visualisation controls the audio preview feeds:
// TGlimmet3Type2 draws level bars of the samples it is sent; TGlimmet runs a level animation
// while started. Both are windowed controls painting on their canvas; the audio player sets them
// up as any control (owner, parent, bounds).

#include <vector>

#include "platform/com/Com.h"
#include "platform/vcl/Controls.h"

class TTimer;

class TGlimmet3Type2 : public TCustomControl {
 public:
  explicit TGlimmet3Type2(TComponent* AOwner);

  // Bars of the array's samples (a VT_UI1 audio array: WAVEFORMATEX header, then PCM); a null
  // array clears them.
  void SendAudioArray(SAFEARRAY* array);

 protected:
  void Paint() override;

 private:
  std::vector<double> FLevels;
};

class TGlimmet : public TCustomControl {
 public:
  explicit TGlimmet(TComponent* AOwner);

  void Start();
  void Stop();
  // VARIANT_TRUE (-1) while started, else VARIANT_FALSE (0).
  VARIANT_BOOL IsStarted() const;

 protected:
  void Paint() override;

 private:
  void NextFrame();

  TTimer* FTimer;  // owned by the control
  int FFrame = 0;
};
