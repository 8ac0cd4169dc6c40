#pragma once
// The skinned pop-up menu: every item is measured and painted by the menu itself, in the colours,
// font and border style of the skin element "TKytPopupMenu" + SkinPostfix, the system's menu
// colours while themed, or its own properties.

#include "kyt/KytMenuLook.h"

class TKytPopupMenu : public TPopupMenu, public TKytSkinnableComponent {
 public:
  explicit TKytPopupMenu(TComponent* AOwner);
  ~TKytPopupMenu() override;

  // Switches owner-draw on and hooks the items, then shows the menu until it closes.
  void Popup(int X, int Y) override;

  TKytBorderStyle BorderStyle() const { return FLook.BorderStyle; }
  void SetBorderStyle(TKytBorderStyle Value);
  TColor HighlightColor() const { return FLook.HighlightColor; }
  void SetHighlightColor(TColor Value);
  TColor BorderColor() const { return FLook.BorderColor; }
  void SetBorderColor(TColor Value) { FLook.BorderColor = Value; }
  TColor FaceColor() const { return FLook.FaceColor; }
  void SetFaceColor(TColor Value);
  TFont* Font() const { return FLook.Font; }
  void SetFont(TFont* Value);
  const String& SkinPostfix() const { return FLook.SkinPostfix(); }
  void SetSkinPostfix(const String& Value);
  TKytSkinContainer* SkinContainer() const { return FLook.SkinContainer(); }
  void SetSkinContainer(TKytSkinContainer* Value);
  TCustomImageList* Images() const { return FLook.Images; }
  void SetImages(TCustomImageList* Value);
  TCustomImageList* MaskImages() const { return FLook.MaskImages; }
  void SetMaskImages(TCustomImageList* Value);

  TKytSkinElement* Element() const { return FLook.Element(); }
  bool Themed() const { return FLook.Themed(); }
  const TKytMenuLook& Look() const { return FLook; }

  // Hooks the item's children (last first) and the item, where they have no drawing events yet.
  void SetAdvansed(TMenuItem* Item);
  void ImageListChange();

  void ChangeThema(bool Flag) override;
  void RefreshSkin(TKytSkinContainer* Container) override;
  void ResetSkinElement() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TKytMenuLook FLook;
};
