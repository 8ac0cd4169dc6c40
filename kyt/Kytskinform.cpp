#include "kyt/Kytskinform.h"

#include "platform/vcl/Forms.h"

TKytSkinForm::TKytSkinForm(TComponent* AOwner)
    : TComponent(AOwner), FOwnerForm(dynamic_cast<TForm*>(AOwner)), FOwnerFrame(dynamic_cast<TFrame*>(AOwner)) {}

TKytSkinForm::~TKytSkinForm() {
  if (FSkinContainer) Unregister();
}

void TKytSkinForm::Unregister() {
  FSkinContainer->UnregisterComponent(ElementName(), u"TForm", this);
  FElement = nullptr;
}

void TKytSkinForm::SetSkinContainer(TKytSkinContainer* Value) {
  if (Value == FSkinContainer) return;
  if (FSkinContainer) Unregister();
  FSkinContainer = Value;
  FElement = nullptr;
  if (FSkinContainer) FElement = FSkinContainer->RegisterComponent(ElementName(), u"TForm", this, true);
  RefreshForm();
  if (OnRefreshSkin) OnRefreshSkin(this);
}

void TKytSkinForm::SetSkinPostfix(const String& Value) {
  if (Value == FSkinPostfix) return;
  if (FSkinContainer) Unregister();
  FSkinPostfix = Value;
  RefreshSkin(FSkinContainer);
}

void TKytSkinForm::RefreshSkin(TKytSkinContainer* Container) {
  if (!FSkinContainer || Container != FSkinContainer) return;
  FElement = nullptr;
  FElement = FSkinContainer->RegisterComponent(ElementName(), u"TForm", this, true);
  RefreshForm();
  if (OnRefreshSkin) OnRefreshSkin(this);
}

void TKytSkinForm::RefreshForm() {
  if (!FElement) return;
  TControl* owner = FOwnerForm ? static_cast<TControl*>(FOwnerForm) : FOwnerFrame;
  if (!owner) return;
  if (TFont* font = FElement->GetFont(0)) owner->Font()->Assign(font);
  owner->SetColor(FElement->GetColor(0));
}

void TKytSkinForm::ResetSkinElement() { FElement = nullptr; }

void TKytSkinForm::ChangeThema(bool) {}

void TKytSkinForm::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent && AComponent == FSkinContainer) SetSkinContainer(nullptr);
}
