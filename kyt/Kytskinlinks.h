#pragma once
// Brings the skin to things that are not Kyt controls: labels, shapes and image lists of the
// VCL, shared images, picture panels and masked images listed with it get their pictures,
// colours and fonts copied from skin elements whenever the skin changes. A skin without the
// element "TKytSkinLinks" leaves them all alone.

#include <functional>
#include <vector>

#include "kyt/KytSkinned.h"

class TKytSkinLinks : public TKytSkinned<TComponent> {
 public:
  explicit TKytSkinLinks(TComponent* AOwner);
  ~TKytSkinLinks() override;

  // Lists a control of one of the six bindable classes (compared by class name, without case)
  // and binds it at once when a skin is bound; false and nothing listed for any other control.
  bool Register(TComponent* Control);
  // Removes the first occurrence.
  void Unregister(TComponent* Control);
  int GetRefreshingCount() const { return static_cast<int>(FControls.size()); }
  const std::vector<TComponent*>& Controls() const { return FControls; }

  // Drops a freed control wherever it is listed; forgets a removed container.
  void Notification(TComponent* AComponent, TOperation Operation) override;

  TKytRefreshItemEvent OnRefreshItem;

 protected:
  void SkinChanged() override;
  void ThemaChanged(bool Flag) override;

 private:
  void BindAll();
  void Bind(TComponent* Control);

  int FRefreshed = 0;
  std::vector<TComponent*> FControls;
};

// The SkinLinks setter of the picture controls: leaves the old links, joins the new ones, and
// keeps null when they refuse Control.
void ChangeSkinLinks(TComponent* Control, TKytSkinLinks*& Links, TKytSkinLinks* Value);

// Picture Index of Element copied 1:1 into Picture as a bitmap of its size; false (Picture
// unchanged) when the element has no such picture.
bool CopySkinPicture(TKytSkinElement* Element, int Index, TPicture* Picture);
