/*
 * Gives a popup menu's items custom measuring and drawing by passing both to FLook, which also
 * holds the colours, font, images and skin. Handlers are attached each time the menu is about to
 * show. Changes to images, highlight or face colour, or skin go through ImageListChange, which
 * rebuilds the lists before updating the items; border style and font only update the items.
 */
#include "kyt/Kytpopupmenu.h"

TKytPopupMenu::TKytPopupMenu(TComponent* AOwner) : TPopupMenu(AOwner), FLook(this, this, false) {
  FLook.OnImageListChange = [this] { ImageListChange(); };
}

// Marks the component as being destroyed while FLook still exists, since members go after this
// body.
TKytPopupMenu::~TKytPopupMenu() { Destroying(); }

void TKytPopupMenu::Popup(int X, int Y) {
  SetOwnerDraw(true);
  // Repeated at each showing so that items added since the last one get their handlers too.
  for (int i = 0; i < Items()->Count(); ++i) SetAdvansed(Items()->Items(i));
  TPopupMenu::Popup(X, Y);
}

void TKytPopupMenu::SetAdvansed(TMenuItem* Item) {
  // Submenus are covered to any depth. An item that already has a handler keeps it, so its own
  // drawing or measuring wins and repeated calls change nothing.
  for (int i = Item->Count() - 1; i >= 0; --i) SetAdvansed(Item->Items(i));
  if (!Item->OnAdvancedDrawItem)
    Item->OnAdvancedDrawItem = [this](TObject* Sender, TCanvas* Canvas, const TRect& R, TOwnerDrawState State) {
      FLook.AdvansedDraw(static_cast<TMenuItem*>(Sender), Canvas, R, State);
    };
  if (!Item->OnMeasureItem)
    Item->OnMeasureItem = [this](TObject* Sender, TCanvas* Canvas, int& Width, int& Height) {
      FLook.MeasureItem(static_cast<TMenuItem*>(Sender), Canvas, Width, Height);
    };
}

void TKytPopupMenu::SetBorderStyle(TKytBorderStyle Value) {
  if (Value == FLook.BorderStyle) return;
  FLook.BorderStyle = Value;
  UpdateItems();
}

void TKytPopupMenu::SetHighlightColor(TColor Value) {
  if (Value == FLook.HighlightColor) return;
  FLook.HighlightColor = Value;
  ImageListChange();
}

void TKytPopupMenu::SetFaceColor(TColor Value) {
  if (Value == FLook.FaceColor) return;
  FLook.FaceColor = Value;
  ImageListChange();
}

void TKytPopupMenu::SetFont(TFont* Value) {
  FLook.Font->Assign(Value);
  UpdateItems();
}

void TKytPopupMenu::SetImages(TCustomImageList* Value) {
  FLook.SetImages(Value);
  ImageListChange();
}

void TKytPopupMenu::SetMaskImages(TCustomImageList* Value) {
  FLook.SetMaskImages(Value);
  ImageListChange();
}

void TKytPopupMenu::ImageListChange() {
  FLook.RebuildLists();
  UpdateItems();
}

void TKytPopupMenu::SetSkinContainer(TKytSkinContainer* Value) {
  if (FLook.SetSkinContainer(Value)) ImageListChange();
}

void TKytPopupMenu::SetSkinPostfix(const String& Value) {
  // A new postfix can select another element, so the skin is read again from the current
  // container.
  if (FLook.SetSkinPostfix(Value)) RefreshSkin(FLook.SkinContainer());
}

void TKytPopupMenu::RefreshSkin(TKytSkinContainer* Container) {
  if (FLook.RefreshSkin(Container)) ImageListChange();
}

void TKytPopupMenu::ResetSkinElement() { FLook.ResetSkinElement(); }

void TKytPopupMenu::ChangeThema(bool) { FLook.UpdateThemed(); }

void TKytPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TPopupMenu::Notification(AComponent, Operation);
  if (FLook.Notification(AComponent, Operation)) ImageListChange();
}
