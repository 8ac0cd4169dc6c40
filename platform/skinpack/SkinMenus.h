#pragma once
// A pop-up menu drawn from the skin's "popupmenu" section: the items' background, the hot item
// and separators come from its pictures, the text from its fonts. Items with their own drawing
// handlers keep them. Without a skin it is the plain pop-up menu.

#include "platform/skinpack/SpSkinData.h"
#include "platform/vcl/Menus.h"

class TspSkinPopupMenu : public TPopupMenu, public TspSkinDataClient {
 public:
  explicit TspSkinPopupMenu(TComponent* AOwner);
  ~TspSkinPopupMenu() override;

  TspSkinData* SkinData() const { return FSkinData; }
  virtual void SetSkinData(TspSkinData* Value);
  const String& SkinDataName() const { return FSkinDataName; }
  void SetSkinDataName(const String& Value) { FSkinDataName = Value; }

  // Shows the menu at the screen point and returns once it closed, after the chosen item's
  // Click; then OnMenuClose.
  void Popup(int X, int Y) override;

  TNotifyEvent OnMenuClose;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  const TspDataSkinPopupMenu* Data() const;
  void Measure(TMenuItem* Item, TCanvas* Canvas, int& Width, int& Height);
  void DrawItem(TMenuItem* Item, TCanvas* Canvas, const TRect& Rect, TOwnerDrawState State);
  TspSkinData* FSkinData = nullptr;
  String FSkinDataName = u"popupmenu";
};
