#pragma once
// The process and option windows and the two frames the task window makes once, reduced to what
// the task window reaches of them: their drive lists, flags and captions. Each grows into its
// own unit when its window is built.

#include "brennor/Audiooptions.h"
#include "brennor/Burnoptions.h"
#include "brennor/Copycd.h"
#include "brennor/Createcda.h"
#include "brennor/Erase.h"
#include "brennor/Info.h"
#include "brennor/MainWaits.h"
#include "brennor/Write.h"
#include "platform/vcl/Forms.h"

class TspSkinButton;
class TspSkinComboBox;

// The source browser.
class TfrmSource : public TForm {
 public:
  explicit TfrmSource(TComponent* AOwner);
  // Its position and size are kept only once it has been shown.
  bool shownOnce = false;
};

extern TfrmSource* frmSource;
