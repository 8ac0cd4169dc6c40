#pragma once
// The splash window: the product picture while the program starts; the start window's first
// show frees it.

#include "platform/vcl/Forms.h"

class TImage;

class TfrmRun : public TForm {
 public:
  explicit TfrmRun(TComponent* AOwner);

  TImage* Image1;
};

// The splash while it exists, else null.
extern TfrmRun* frmRun;
