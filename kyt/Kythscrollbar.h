#pragma once
// The horizontal Kyt scroll bar: left and right arrows, skin element "TKytHScrollBar".

#include "kyt/KytScrollBar.h"

class TKytHScrollBar : public TKytScrollBar {
 public:
  explicit TKytHScrollBar(TComponent* AOwner);
};
