#include "kyt/Kytskinform.h"

#include "platform/vcl/Forms.h"

TKytSkinForm::TKytSkinForm(TComponent* AOwner)
    : TComponent(AOwner),
      FOwnerForm(dynamic_cast<TForm*>(AOwner)),
      FOwnerFrame(dynamic_cast<TFrame*>(AOwner)),
      FBinding(this, u"TForm", u"", true) {}

void TKytSkinForm::Rebound() {
  RefreshForm();
  if (OnRefreshSkin) OnRefreshSkin(this);
}

void TKytSkinForm::SetSkinContainer(TKytSkinContainer* Value) {
  if (FBinding.SetSkinContainer(Value)) Rebound();
}

void TKytSkinForm::SetSkinPostfix(const String& Value) {
  if (FBinding.SetSkinPostfix(Value)) RefreshSkin(SkinContainer());
}

void TKytSkinForm::RefreshSkin(TKytSkinContainer* Container) {
  if (FBinding.RefreshSkin(Container)) Rebound();
}

void TKytSkinForm::RefreshForm() {
  TKytSkinElement* element = Element();
  if (!element) return;
  TControl* owner = FOwnerForm ? static_cast<TControl*>(FOwnerForm) : FOwnerFrame;
  if (!owner) return;
  if (TFont* font = element->GetFont(0)) owner->Font()->Assign(font);
  owner->SetColor(element->GetColor(0));
}

void TKytSkinForm::ResetSkinElement() { FBinding.ResetSkinElement(); }

void TKytSkinForm::ChangeThema(bool) {}

void TKytSkinForm::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (FBinding.Notification(AComponent, Operation)) Rebound();
}
