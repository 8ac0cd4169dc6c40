/*
 * Copies font 0 and colour 0 of the bound element to the owning form or frame. A skin change
 * refreshes the owner before OnRefreshSkin fires, so a handler runs after the copy.
 */
#include "kyt/Kytskinform.h"

#include "platform/vcl/Forms.h"

TKytSkinForm::TKytSkinForm(TComponent* AOwner)
    : TKytSkinned(AOwner, u"TForm", {}, true),
      FOwnerForm(dynamic_cast<TForm*>(AOwner)),
      FOwnerFrame(dynamic_cast<TFrame*>(AOwner)) {}

void TKytSkinForm::SkinChanged() {
  RefreshForm();
  if (OnRefreshSkin) OnRefreshSkin(this);
}

void TKytSkinForm::RefreshForm() {
  TKytSkinElement* element = Element();
  if (!element) return;
  TControl* owner = FOwnerForm ? static_cast<TControl*>(FOwnerForm) : FOwnerFrame;
  if (!owner) return;
  if (TFont* font = element->GetFont(0)) owner->Font()->Assign(font);
  owner->SetColor(element->GetColor(0));
}
