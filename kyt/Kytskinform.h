#pragma once
// The form skinner: dropped on a form or a frame, it gives its owner the font and colour of the
// skin element "TForm" + SkinPostfix. It registers at the front of the container's list, so the
// owner has its new look before any control re-binds.

#include "kyt/KytSkinned.h"

class TForm;
class TFrame;

class TKytSkinForm : public TKytSkinned<TComponent> {
 public:
  explicit TKytSkinForm(TComponent* AOwner);

  void RefreshForm();

  // After every binding, also when the container went away.
  TNotifyEvent OnRefreshSkin;

 protected:
  void SkinChanged() override;

 private:

  TForm* FOwnerForm = nullptr;
  TFrame* FOwnerFrame = nullptr;
};
