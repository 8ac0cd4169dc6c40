#pragma once
// The capacity scale of the task window, until the media controls' scale is built: it keeps what
// its setters are given, as the real one does, and draws a plain bar of the used part with the
// capacity mark.

#include "platform/vcl/Controls.h"

class TspKytScale : public TGraphicControl {
 public:
  explicit TspKytScale(TComponent* AOwner);

  int RecalcFramerate() const { return FRecalcFramerate; }
  void SetRecalcFramerate(int Value);
  int ScaleType() const { return FScaleType; }
  void SetScaleType(int Value);
  int MaxPos() const { return FMaxPos; }
  void SetMaxPos(int Value);
  int CriticalPos() const { return FCriticalPos; }
  void SetCriticalPos(int Value);
  int EndSelect() const { return FEndSelect; }
  void SetEndSelect(int Value);
  const String& StringAddition() const { return FStringAddition; }
  void SetStringAddition(const String& Value);

 protected:
  void Paint() override;

 private:
  int FRecalcFramerate = 1;
  int FScaleType = 0;
  int FMaxPos = 100;
  int FCriticalPos = -1;
  int FEndSelect = 0;
  String FStringAddition;
};
