/*
 * Dresses a tree or list view from its skin section and ties it to scroll bars outside it. Changes
 * of skin, section name or font settings all end in ChangeSkinData, which works out font and
 * colour afresh. Scrolling runs in a loop: a bar's OnChange sets the view's position, and Scrolled
 * copies the view's range and position back to the bars through UpdateScrollBars. FSyncing breaks
 * that loop while the bars are being written.
 */
#include "platform/skinpack/SkinViews.h"

#include <algorithm>

#include "platform/skinpack/SkinBars.h"
#include "platform/vcl/GraphicsObjects.h"

template <class TView, class TData>
TspSkinItemView<TView, TData>::TspSkinItemView(TComponent* AOwner, const String& Section)
    : TView(AOwner), FSkinDataName(Section), FDefaultFont(new TFont) {
  // The default font starts as a copy of the view's own, so a view without a skin keeps the font
  // it was created with.
  FDefaultFont->Assign(this->Font());
  this->PublishObjectProperty(
      u"SkinData", [this] { return static_cast<TObject*>(FSkinData); },
      [this](TObject* Value) { SetSkinData(dynamic_cast<TspSkinData*>(Value)); });
}

template <class TView, class TData>
TspSkinItemView<TView, TData>::~TspSkinItemView() {
  if (FSkinData) FSkinData->RemoveClient(this);
  // A bar can outlive the view, and its handler captures this, so it has to be detached here. Bars
  // freed earlier are already null through Notification.
  for (TspSkinScrollBar* bar : FBars)
    if (bar) bar->OnChange = nullptr;
  delete FDefaultFont;
}

template <class TView, class TData>
void TspSkinItemView<TView, TData>::SetSkinData(TspSkinData* Value) {
  TspSkinData::Bind(this, this, FSkinData, Value);
  ChangeSkinData();
}

template <class TView, class TData>
void TspSkinItemView<TView, TData>::SetSkinDataName(const String& Value) {
  FSkinDataName = Value;
  ChangeSkinData();
}

template <class TView, class TData>
void TspSkinItemView<TView, TData>::SetDefaultFont(TFont* Value) {
  FDefaultFont->Assign(Value);
  ChangeSkinData();
}

template <class TView, class TData>
void TspSkinItemView<TView, TData>::SetUseSkinFont(bool Value) {
  FUseSkinFont = Value;
  ChangeSkinData();
}

// Looked up anew on each call, so no pointer into the skin is kept across a skin change. Null also
// covers a section that exists but holds another class of data.
template <class TView, class TData>
const TData* TspSkinItemView<TView, TData>::Data() const {
  if (!FSkinData || FSkinData->Empty()) return nullptr;
  const int index = FSkinData->GetControlIndex(FSkinDataName);
  return index < 0 ? nullptr : dynamic_cast<const TData*>(FSkinData->CtrlList()[index]);
}

template <class TView, class TData>
void TspSkinItemView<TView, TData>::ChangeSkinData() {
  const TData* data = Data();
  TFont font;
  // Starting from DefaultFont each time keeps settings of the previous skin from lingering. An
  // empty name or a height of 0 leaves the default's value, while style and colour are taken
  // whenever the skin font is used.
  font.Assign(FDefaultFont);
  if (data && FUseSkinFont) {
    if (!data->Font.Name.empty()) font.SetName(data->Font.Name);
    if (data->Font.Height != 0) font.SetHeight(data->Font.Height);
    font.SetStyle(data->Font.Style);
    font.SetColor(data->Font.Color);
  }
  this->Font()->Assign(&font);
  this->SetColor(data ? data->BGColor : clWindow);
  this->Invalidate();
}

template <class TView, class TData>
void TspSkinItemView<TView, TData>::SetBar(bool Vertical, TspSkinScrollBar* Value) {
  TspSkinScrollBar*& bar = FBars[Vertical];
  if (bar == Value) return;
  if (bar) {
    bar->OnChange = nullptr;
    bar->RemoveFreeNotification(this);
  }
  bar = Value;
  // The view shows its own bar for this direction just while no outside bar is set.
  this->SetOwnScrollBar(Vertical, !Value);
  if (!Value) return;
  // Asks to be told when the bar is freed, so that Notification can drop the pointer.
  Value->FreeNotification(this);
  Value->SetKind(Vertical ? sbVertical : sbHorizontal);
  Value->OnChange = [this, Vertical](TObject*) {
    // While UpdateScrollBars writes to the bars, a change they report must not be sent back to the
    // view.
    if (!FSyncing && FBars[Vertical]) this->SetScrollPos(Vertical, FBars[Vertical]->Position());
  };
  UpdateScrollBars();
}

template <class TView, class TData>
void TspSkinItemView<TView, TData>::UpdateScrollBars() {
  if (!FBars[0] && !FBars[1]) return;
  FSyncing = true;
  for (bool vertical : {false, true}) {
    TspSkinScrollBar* bar = FBars[vertical];
    if (!bar) continue;
    int min = 0, max = 0, page = 0, pos = 0;
    this->GetScrollInfo(vertical, min, max, page, pos);
    // The view's range ends with its last page; the bar's Max is the last unit it shows.
    bar->SetRange(min, std::max(min, max - 1), page);
    // The steps are at least 1 even for a tiny page: page 25 gives steps of 2 and 25, page 0 gives
    // 1 and 1.
    bar->SetSmallChange(std::max(1, page / 10));
    bar->SetLargeChange(std::max(1, page));
    bar->SetPosition(pos);
    // With min 0, max 100 and page 30 the bar runs from 0 to 99 and shows, as 100 > 30; with max
    // 30 everything fits and it hides.
    bar->SetVisible(max - min > page);
  }
  FSyncing = false;
}

template <class TView, class TData>
void TspSkinItemView<TView, TData>::Scrolled() {
  UpdateScrollBars();
  TView::Scrolled();
}

template <class TView, class TData>
void TspSkinItemView<TView, TData>::Notification(TComponent* AComponent, TOperation Operation) {
  TView::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FSkinData) {
    // Cleared before ChangeSkinData, so that Data() returns null and the view falls back to
    // DefaultFont and clWindow.
    FSkinData = nullptr;
    ChangeSkinData();
  }
  for (bool vertical : {false, true}) {
    if (AComponent != FBars[vertical]) continue;
    // The bar is being destroyed, so the pointer is just dropped and the view's own bar comes
    // back.
    FBars[vertical] = nullptr;
    this->SetOwnScrollBar(vertical, true);
  }
}

// The member bodies live in this unit, so another pairing of view and data needs its own
// instantiation here, matched by an extern template line in the header.
template class TspSkinItemView<TTreeView, TspDataSkinTreeView>;
template class TspSkinItemView<TListView, TspDataSkinListView>;
