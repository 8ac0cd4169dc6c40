/*
 * Draws a pop-up menu from skin pictures by lending its items owner-draw handlers while the menu
 * is open. Popup installs the handlers, the base class shows the menu and calls back into Measure
 * and DrawItem, and Popup then removes them. Both callbacks need the section that Data returns,
 * and Popup installs them only after Data has found one.
 */
#include "platform/skinpack/SkinMenus.h"

#include <vector>

#include "platform/skinpack/SkinDraw.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Gdi.h"

TspSkinPopupMenu::TspSkinPopupMenu(TComponent* AOwner) : TPopupMenu(AOwner) {
  PublishObjectProperty(
      u"SkinData", [this] { return static_cast<TObject*>(FSkinData); },
      [this](TObject* Value) { SetSkinData(dynamic_cast<TspSkinData*>(Value)); });
}

TspSkinPopupMenu::~TspSkinPopupMenu() {
  if (FSkinData) FSkinData->RemoveClient(this);
}

void TspSkinPopupMenu::SetSkinData(TspSkinData* Value) { TspSkinData::Bind(this, this, FSkinData, Value); }

void TspSkinPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TPopupMenu::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FSkinData) FSkinData = nullptr;
}

const TspDataSkinPopupMenu* TspSkinPopupMenu::Data() const {
  if (!FSkinData || FSkinData->Empty()) return nullptr;
  const int index = FSkinData->GetControlIndex(FSkinDataName);
  const auto* data = index < 0 ? nullptr : dynamic_cast<const TspDataSkinPopupMenu*>(FSkinData->CtrlList()[index]);
  // A section whose picture cannot be found counts as no skin, so the whole menu falls back to its
  // plain look.
  return data && FSkinData->Picture(data->PictureIndex) ? data : nullptr;
}

void TspSkinPopupMenu::Measure(TMenuItem* Item, TCanvas* Canvas, int& Width, int& Height) {
  const TspDataSkinPopupMenu* data = Data();
  if (Item->IsLine()) {
    // A divider 2 pixels high makes the separator 6 high, and an empty one makes it 5. Width stays
    // as it was passed in.
    Height = std::max(data->DividerRect.Height(), 1) + 4;
    return;
  }
  // These font settings have to match those in DrawItem, or the measured width would not fit the
  // text drawn.
  if (!data->Font.Name.empty()) Canvas->Font()->SetName(data->Font.Name);
  if (data->Font.Height) Canvas->Font()->SetHeight(data->Font.Height);
  Canvas->Font()->SetStyle(data->Font.Style);
  // DrawItem keeps 24 pixels free on the left and 8 on the right, so the 48 added here leave 16 to
  // spare.
  Width = Canvas->TextWidth(StripHotkey(Item->Caption())) + 48;
  Height = data->ItemHeight > 0 ? data->ItemHeight : Canvas->TextHeight(u"Wg") + 6;
}

void TspSkinPopupMenu::DrawItem(TMenuItem* Item, TCanvas* Canvas, const TRect& Rect, TOwnerDrawState State) {
  const TspDataSkinPopupMenu* data = Data();
  TBitmap* picture = FSkinData->Picture(data->PictureIndex);
  // The menu's background is the middle of its frame picture.
  const TRect middle{data->SkinRect.Left + data->LTPoint.X, data->SkinRect.Top + data->LTPoint.Y,
                     data->SkinRect.Left + data->RBPoint.X, data->SkinRect.Top + data->RBPoint.Y};
  // Comes first because the divider, hot picture and text go on top of it. A frame without a
  // middle supplies its whole rectangle instead.
  DrawNineSlice(Canvas, Rect, picture, WholeSlice(middle.IsEmpty() ? data->SkinRect : middle));
  if (Item->IsLine()) {
    const TRect& d = data->DividerRect;
    const int y = Rect.Top + (Rect.Height() - d.Height()) / 2;
    DrawNineSlice(Canvas, {Rect.Left + 2, y, Rect.Right - 2, y + d.Height()}, picture, WholeSlice(d));
    return;
  }
  const bool hot = State.Contains(odSelected) && Item->Enabled();
  if (hot && !data->ActiveItemRect.IsEmpty()) DrawNineSlice(Canvas, Rect, picture, WholeSlice(data->ActiveItemRect));
  if (!data->Font.Name.empty()) Canvas->Font()->SetName(data->Font.Name);
  if (data->Font.Height) Canvas->Font()->SetHeight(data->Font.Height);
  Canvas->Font()->SetStyle(data->Font.Style);
  Canvas->Font()->SetColor(!Item->Enabled() ? data->DisabledFontColor : hot ? data->ActiveFontColor : data->Font.Color);
  DrawSkinText(Canvas, StripHotkey(Item->Caption()), {Rect.Left + 24, Rect.Top, Rect.Right - 8, Rect.Bottom}, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  if (Item->Checked()) {
    // The mark is centred 11 pixels in, within the 24 left of the text, and takes the colour just
    // chosen for the text, so it follows the hot and disabled states.
    const int cx = Rect.Left + 11, cy = Rect.Top + Rect.Height() / 2;
    Canvas->Pen()->SetColor(Canvas->Font()->Color());
    Canvas->Brush()->SetColor(Canvas->Font()->Color());
    if (Item->RadioItem()) Canvas->Ellipse(cx - 3, cy - 3, cx + 3, cy + 3);
    else Canvas->Polyline({{cx - 4, cy}, {cx - 1, cy + 3}, {cx + 4, cy - 3}});
  }
}

void TspSkinPopupMenu::Popup(int X, int Y) {
  // While skinned, items without handlers of their own draw from the skin.
  std::vector<TMenuItem*> themed;
  // Read before SetOwnerDraw changes it, so the old value can be put back after the menu closes.
  const bool ownerDraw = OwnerDraw();
  if (Data()) {
    std::vector<TMenuItem*> pending{Items()};
    while (!pending.empty()) {
      TMenuItem* item = pending.back();
      pending.pop_back();
      // Children are queued before the test below, so the submenu of an item with its own handlers
      // is still skinned.
      for (int i = 0; i < item->Count(); ++i) pending.push_back(item->Items(i));
      // One handler of its own is enough for an item to be left alone. Since only items in themed
      // are cleared later, such handlers survive.
      if (item == Items() || item->OnMeasureItem || item->OnAdvancedDrawItem) continue;
      item->OnMeasureItem = [this, item](TObject*, TCanvas* c, int& w, int& h) { Measure(item, c, w, h); };
      item->OnAdvancedDrawItem = [this, item](TObject*, TCanvas* c, const TRect& r, TOwnerDrawState s) { DrawItem(item, c, r, s); };
      themed.push_back(item);
    }
    SetOwnerDraw(true);
  }
  // Measuring and drawing happen inside this call, so the handlers have to stay in place until it
  // returns.
  TPopupMenu::Popup(X, Y);
  for (TMenuItem* item : themed) {
    item->OnMeasureItem = nullptr;
    item->OnAdvancedDrawItem = nullptr;
  }
  if (!themed.empty()) SetOwnerDraw(ownerDraw);
  if (OnMenuClose) OnMenuClose(this);
}
