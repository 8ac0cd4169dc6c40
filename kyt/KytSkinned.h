#pragma once
// The skinnable protocol written once: a Kyt control derives from TKytSkinned<its VCL base>, names
// its element and theme classes, and reacts in SkinChanged (after every binding, also when the
// container went away) and ThemaChanged. The binding decides whether an element fits the control
// (FitsSkinElement) and opens the theme classes once per theme manager.

#include <initializer_list>
#include <utility>

#include "kyt/Kytskincontainer.h"

template <class TBase>
class TKytSkinned : public TBase, public TKytSkinnableComponent {
 public:
  const String& SkinPostfix() const { return FBinding.SkinPostfix(); }
  void SetSkinPostfix(const String& Value) {
    if (FBinding.SetSkinPostfix(Value)) RefreshSkin(SkinContainer());
  }
  TKytSkinContainer* SkinContainer() const { return FBinding.SkinContainer(); }
  void SetSkinContainer(TKytSkinContainer* Value) {
    if (FBinding.SetSkinContainer(Value)) SkinChanged();
  }
  TKytSkinElement* Element() const { return FBinding.Element(); }

  void ChangeThema(bool Flag) override {
    FBinding.ChangeThema(Flag);
    ThemaChanged(Flag);
  }
  void RefreshSkin(TKytSkinContainer* Container) override {
    if (FBinding.RefreshSkin(Container)) SkinChanged();
  }
  void ResetSkinElement() override { FBinding.ResetSkinElement(); }
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TBase::Notification(AComponent, Operation);
    if (FBinding.Notification(AComponent, Operation)) SkinChanged();
  }

 protected:
  TKytSkinned(TComponent* AOwner, String BaseName, std::initializer_list<String> ThemeClasses = {},
              bool AtFront = false)
      : TBase(AOwner), FBinding(this, std::move(BaseName), ThemeClasses, AtFront) {}

  // After SetSkinContainer, RefreshSkin and the container's removal changed the binding.
  virtual void SkinChanged() = 0;
  // After the container reported a theme change (Flag: the theme manager itself changed).
  virtual void ThemaChanged(bool) {}

  // No element, a container using the theme, and every theme class open: asked at each paint.
  bool BindingThemed() const { return FBinding.Themed(); }
  // A control whose element name or fit depends on its properties binds again when they change.
  void SetElementBaseName(const String& Value) {
    if (FBinding.SetBaseName(Value)) SkinChanged();
  }
  void RebindSkinElement() {
    FBinding.Rebind();
    SkinChanged();
  }
  // A font property reachable by name ("HotFont"), as the translation of a form finds its fonts.
  template <class TSelf>
  void PublishFont(const String& Name, TFont* (TSelf::*Get)() const, void (TSelf::*Set)(TFont*)) {
    TSelf* self = static_cast<TSelf*>(this);
    this->PublishObjectProperty(Name, [self, Get] { return (self->*Get)(); },
                                [self, Set](TObject* Value) {
                                  if (TFont* font = dynamic_cast<TFont*>(Value)) (self->*Set)(font);
                                });
  }

 private:
  TKytSkinBinding FBinding;
};
