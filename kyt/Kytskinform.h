#pragma once
// The form skinner: dropped on a form or a frame, it gives its owner the font and colour of the
// skin element "TForm" + SkinPostfix. It registers at the front of the container's list, so the
// owner has its new look before any control re-binds.

#include "kyt/Kytskincontainer.h"

class TForm;
class TFrame;

class TKytSkinForm : public TComponent, public TKytSkinnableComponent {
 public:
  explicit TKytSkinForm(TComponent* AOwner);

  const String& SkinPostfix() const { return FBinding.SkinPostfix(); }
  void SetSkinPostfix(const String& Value);
  TKytSkinContainer* SkinContainer() const { return FBinding.SkinContainer(); }
  void SetSkinContainer(TKytSkinContainer* Value);
  TKytSkinElement* Element() const { return FBinding.Element(); }

  void RefreshForm();

  void ChangeThema(bool Flag) override;
  void RefreshSkin(TKytSkinContainer* Container) override;
  void ResetSkinElement() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  // After every binding, also when the container went away.
  TNotifyEvent OnRefreshSkin;

 private:
  void Rebound();

  TForm* FOwnerForm = nullptr;
  TFrame* FOwnerFrame = nullptr;
  TKytSkinBinding FBinding;
};
