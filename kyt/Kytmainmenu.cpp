/*
 * Connects a main menu to the look object FLook, which holds the colours, font and image lists and
 * does the measuring and drawing. HookItems walks the item tree, points the drawing events at
 * FLook and runs again after item changes, so added items are covered too. Setters store into
 * FLook and then refresh by one of two routes: SetBrushColor for the background, ImageListChange
 * for what the rebuilt lists depend on. Skin changes take both, background first.
 */
#include "kyt/Kytmainmenu.h"

#include "platform/vcl/Controls.h"

TKytMainMenu::TKytMainMenu(TComponent* AOwner)
    : TMainMenu(AOwner), FLook(this, this, true), FBarBrush(new TBrush) {
  FLook.OnImageListChange = [this] { ImageListChange(); };
  FBarBrush->SetColor(FLook.MenuBarColor);
  OnChange = [this](TObject* Sender, TMenuItem* Source, bool Rebuild) { ItemChanged(Sender, Source, Rebuild); };
  SetOwnerDraw(true);
}

TKytMainMenu::~TKytMainMenu() {
  Destroying();
  delete FBarBrush;
}

void TKytMainMenu::SetAdvansed(TMenuItem* Item) {
  for (int i = Item->Count() - 1; i >= 0; --i) SetAdvansed(Item->Items(i));
  Item->OnAdvancedDrawItem = [this](TObject* Sender, TCanvas* Canvas, const TRect& R, TOwnerDrawState State) {
    FLook.AdvansedDraw(static_cast<TMenuItem*>(Sender), Canvas, R, State);
  };
  Item->OnMeasureItem = [this](TObject* Sender, TCanvas* Canvas, int& Width, int& Height) {
    FLook.MeasureItem(static_cast<TMenuItem*>(Sender), Canvas, Width, Height);
  };
}

void TKytMainMenu::HookItems() {
  for (int i = 0; i < Items()->Count(); ++i) SetAdvansed(Items()->Items(i));
}

void TKytMainMenu::DoChange(TMenuItem* Source, bool Rebuild) {
  // Hooking here covers a root change even when an application has put its own handler on OnChange
  // in place of ItemChanged.
  if (Source == Items()) HookItems();
  TMainMenu::DoChange(Source, Rebuild);
}

void TKytMainMenu::ItemChanged(TObject*, TMenuItem*, bool) { HookItems(); }

void TKytMainMenu::Loaded() {
  TMainMenu::Loaded();
  SetBrushColor(FLook.MenuBarColor);
}

void TKytMainMenu::SetBrushColor(TColor Value) {
  FLook.MenuBarColor = Value;
  // Recoloured before Handle is read below, so that the menu gets a brush of the new colour. The
  // menu goes on using that handle, so FBarBrush has to live until the destructor.
  FBarBrush->SetColor(Value);
  MENUINFO info{};
  info.cbSize = 28;
  info.fMask = MIM_APPLYTOSUBMENUS | MIM_BACKGROUND;
  info.hbrBack = FBarBrush->Handle();
  SetMenuInfo(Handle(), &info);
  // An owner that is not a window control has no bar to redraw.
  if (auto* owner = dynamic_cast<TWinControl*>(Owner())) DrawMenuBar(owner->Handle());
}

void TKytMainMenu::SetHighlightColor(TColor Value) {
  if (Value == FLook.HighlightColor) return;
  FLook.HighlightColor = Value;
  ImageListChange();
}

void TKytMainMenu::SetFaceColor(TColor Value) {
  if (Value == FLook.FaceColor) return;
  FLook.FaceColor = Value;
  ImageListChange();
}

void TKytMainMenu::SetHighlightTextColor(TColor Value) {
  if (Value == FLook.HighlightTextColor) return;
  FLook.HighlightTextColor = Value;
  ImageListChange();
}

void TKytMainMenu::SetFont(TFont* Value) {
  // A font alters no image list, so the items are updated without RebuildLists.
  FLook.Font->Assign(Value);
  UpdateItems();
}

void TKytMainMenu::SetImages(TCustomImageList* Value) {
  FLook.SetImages(Value);
  ImageListChange();
  HookItems();
}

void TKytMainMenu::SetMaskImages(TCustomImageList* Value) {
  FLook.SetMaskImages(Value);
  ImageListChange();
  HookItems();
}

void TKytMainMenu::ImageListChange() {
  FLook.RebuildLists();
  UpdateItems();
}

void TKytMainMenu::SetSkinContainer(TKytSkinContainer* Value) {
  if (!FLook.SetSkinContainer(Value)) return;
  SetBrushColor(FLook.MenuBarColor);
  ImageListChange();
}

void TKytMainMenu::SetSkinPostfix(const String& Value) {
  if (FLook.SetSkinPostfix(Value)) RefreshSkin(FLook.SkinContainer());
}

void TKytMainMenu::RefreshSkin(TKytSkinContainer* Container) {
  if (!FLook.RefreshSkin(Container)) return;
  SetBrushColor(FLook.MenuBarColor);
  ImageListChange();
}

void TKytMainMenu::ResetSkinElement() { FLook.ResetSkinElement(); }

void TKytMainMenu::ChangeThema(bool) { FLook.UpdateThemed(); }

void TKytMainMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TMainMenu::Notification(AComponent, Operation);
  if (FLook.Notification(AComponent, Operation)) ImageListChange();
}
