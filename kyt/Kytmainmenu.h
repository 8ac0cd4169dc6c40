#pragma once
// The skinned main menu: the form's menu bar and its drop-downs are measured and painted by the
// menu itself, in the colours, font and border style of the skin element "TKytMainMenu" +
// SkinPostfix, the system's menu colours while themed, or its own properties. The bar and every
// sub-menu get the MenuBarColor background.

#include "kyt/KytMenuLook.h"

class TKytMainMenu : public TMainMenu, public TKytSkinnableComponent {
 public:
  explicit TKytMainMenu(TComponent* AOwner);
  ~TKytMainMenu() override;

  TKytBorderStyle BorderStyle() const { return FLook.BorderStyle; }
  void SetBorderStyle(TKytBorderStyle Value) { FLook.BorderStyle = Value; }
  TColor HighlightColor() const { return FLook.HighlightColor; }
  void SetHighlightColor(TColor Value);
  TColor HighlightMenuBarColor() const { return FLook.HighlightMenuBarColor; }
  void SetHighlightMenuBarColor(TColor Value) { FLook.HighlightMenuBarColor = Value; }
  TColor BorderColor() const { return FLook.BorderColor; }
  void SetBorderColor(TColor Value) { FLook.BorderColor = Value; }
  TColor FaceColor() const { return FLook.FaceColor; }
  void SetFaceColor(TColor Value);
  TColor MenuBarColor() const { return FLook.MenuBarColor; }
  void SetBrushColor(TColor Value);
  TColor HighlightTextColor() const { return FLook.HighlightTextColor; }
  void SetHighlightTextColor(TColor Value);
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

  // Hooks the item's children (last first) and the item, replacing their drawing events.
  void SetAdvansed(TMenuItem* Item);
  void ItemChanged(TObject* Sender, TMenuItem* Source, bool Rebuild);
  void ImageListChange();

  void ChangeThema(bool Flag) override;
  void RefreshSkin(TKytSkinContainer* Container) override;
  void ResetSkinElement() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 protected:
  // Hooks the items when the root changed, then raises OnChange.
  void DoChange(TMenuItem* Source, bool Rebuild) override;
  void Loaded() override;

 private:
  void HookItems();

  TKytMenuLook FLook;
  TBrush* FBarBrush;
};
