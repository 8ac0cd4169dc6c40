#pragma once
// The vertical Kyt scroll bar: up and down arrows, skin element "TKytVScrollBar".

#include "kyt/KytScrollBar.h"

class TKytVScrollBar : public TKytScrollBar {
 public:
  explicit TKytVScrollBar(TComponent* AOwner);
};
