#pragma once
// What the two skinned menus share: their colours, font, border style and image lists, the
// three image lists composed from Images and MaskImages, the skin binding, and the measuring and
// painting of the items. The main menu adds its bar items and bar colours.

#include <memory>

#include "kyt/Kytskincontainer.h"
#include "kyt/Kyttypes.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"

// The caption without its first "&".
String KillAmpersant(const String& Text);
// True when any child of Item has an image index.
bool HasImagedSubitems(TMenuItem* Item);
// A 3-pixel-thick check mark, or a dot, in Color at (X, Y).
void DrawChecked(TCanvas* Canvas, TColor Color, int X, int Y, bool Radio);

class TKytMenuLook {
 public:
  // Menu is the component the look belongs to (a TKytMainMenu when MainMenu).
  TKytMenuLook(TMenu* Menu, TKytSkinnableComponent* Skinned, bool MainMenu);
  TKytMenuLook(const TKytMenuLook&) = delete;
  TKytMenuLook& operator=(const TKytMenuLook&) = delete;
  ~TKytMenuLook();

  TKytBorderStyle BorderStyle = sRect3D;
  TColor HighlightColor = clHighlight;
  TColor HighlightMenuBarColor = clBtnFace;
  TColor BorderColor = clHighlight;
  TColor FaceColor = clMenu;
  TColor MenuBarColor = clBtnFace;
  TColor HighlightTextColor = clHighlightText;
  TFont* Font;
  TCustomImageList* Images = nullptr;
  TCustomImageList* MaskImages = nullptr;

  TKytSkinContainer* SkinContainer() const { return FBinding.SkinContainer(); }
  const String& SkinPostfix() const { return FBinding.SkinPostfix(); }
  TKytSkinElement* Element() const { return FBinding.Element(); }
  bool Themed() const { return FThemed; }
  // The lists composed over FaceColor, over HighlightColor and in grey; null unless both lists are set.
  TCustomImageList* FaceList() const { return FFaceList.get(); }
  TCustomImageList* HighlightList() const { return FHighlightList.get(); }
  TCustomImageList* GreyList() const { return FGreyList.get(); }

  // Each returns true when the element was (re)applied and the menu must rebuild its lists.
  bool SetSkinContainer(TKytSkinContainer* Value);
  bool RefreshSkin(TKytSkinContainer* Container);
  // False when unchanged; else the menu refreshes from its container.
  bool SetSkinPostfix(const String& Value);
  void ResetSkinElement() { FBinding.ResetSkinElement(); }
  void UpdateThemed();

  // Switches the change link from the old list to Value; the menu then calls ImageListChange.
  void SetImages(TCustomImageList* Value);
  void SetMaskImages(TCustomImageList* Value);
  // Rebuilds (or frees) the three composed lists.
  void RebuildLists();
  // Drops a freed list or container; true when something was dropped.
  bool Notification(TComponent* AComponent, TOperation Operation);

  void MeasureItem(TMenuItem* Item, TCanvas* Canvas, int& Width, int& Height);
  void AdvansedDraw(TMenuItem* Item, TCanvas* Canvas, const TRect& R, TOwnerDrawState State);

  std::function<void()> OnImageListChange;

 private:
  void ApplyElement();
  bool IsBarItem(TMenuItem* Item) const;
  void DrawSeparator(TCanvas* Canvas, const TRect& R);
  void DrawDisabledText(TCanvas* Canvas, const String& Caption, const String& ShortCut, int Left, const TRect& R);
  void DrawDropDown(TMenuItem* Item, TCanvas* Canvas, const TRect& R, TOwnerDrawState State, const String& ShortCut);
  void DrawBarItem(TMenuItem* Item, TCanvas* Canvas, const TRect& R, TOwnerDrawState State);
  void DrawLeftSide(TMenuItem* Item, TCanvas* Canvas, const TRect& R, TCustomImageList* First,
                    TCustomImageList* Second);
  void DrawBorder(TCanvas* Canvas, bool Sunken, const TRect& R);

  TMenu* FMenu;
  TKytSkinnableComponent* FSkinned;
  bool FMain;
  // No theme class: the menus are themed whenever the container's theme manager is open.
  TKytSkinBinding FBinding;
  bool FThemed = false;
  std::unique_ptr<TChangeLink> FImagesLink;
  std::unique_ptr<TChangeLink> FMaskImagesLink;
  std::unique_ptr<TCustomImageList> FFaceList;
  std::unique_ptr<TCustomImageList> FHighlightList;
  std::unique_ptr<TCustomImageList> FGreyList;
};
