// Switching views: each view keeps its undo captions, scroll positions and zoom while another
// one is on show.

#include "faltis/Mainform.h"
#include "interfaces/ZorbLucern3.h"
#include "kyt/Kytcombobox.h"
#include "kyt/Kythscrollbar.h"
#include "kyt/Kytlistview.h"
#include "kyt/Kytpanel.h"
#include "kyt/Kytpopuplist.h"
#include "kyt/Kyttabset.h"
#include "kyt/Kytvscrollbar.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/rtl/StringList.h"

namespace {

// The list controls are shared by all views, so the captions are copied out before the next view's
// texts replace them.
std::vector<String> Copy(TStrings* Items) {
  std::vector<String> copy;
  for (int i = 0; i < Items->Count(); ++i) copy.push_back(Items->Strings(i));
  return copy;
}

void Fill(TStrings* Items, const std::vector<String>& Texts) {
  Items->BeginUpdate();
  Items->Clear();
  for (const String& text : Texts) Items->Add(text);
  Items->EndUpdate();
}

}  // namespace

// The controls still show the old view on entry, so their state is saved before CurrentViewIndex
// moves and the new view's state is loaded. The tab change is allowed even when the index is out
// of range and nothing is switched.
void TMainFrm::ViewTabsChange(TObject*, int NewTab, bool& AllowChange) {
  AllowChange = true;
  if (Updating || NewTab < 0 || NewTab >= int(Views.size())) return;
  // Holds back RefreshCanvas while the view is half switched; the picture is rendered once, near
  // the end.
  CanvasRefreshOff = true;
  ViewData& left = *Views[CurrentViewIndex];
  left.HScroll = ViewHScroll->Value();
  left.VScroll = ViewVScroll->Value();
  left.ZoomIndex = Zoom->ItemIndex();
  left.UndoTexts = Copy(UndoListView->GetItems());
  left.RedoTexts = Copy(RedoListView->GetItems());
  left.LayerItems->Assign(LayersView->Items());
  Updating = true;
  ViewMenu->Items(CurrentViewIndex + ViewMenuBase)->SetChecked(false);
  CurrentViewIndex = NewTab;
  ViewMenu->Items(NewTab + ViewMenuBase)->SetChecked(true);
  Updating = false;
  View->SetAutoRefresh(false);
  ViewData& shown = *Views[NewTab];
  // Both pointers are borrowed: the entry in Views owns the objects, so they hold just as long as
  // that entry does.
  CurrentLayers = shown.Layers.get();
  CurrentHistory = shown.History.get();
  Fill(UndoListView->GetItems(), shown.UndoTexts);
  Fill(RedoListView->GetItems(), shown.RedoTexts);
  Updating = true;
  LayersView->Items()->Assign(shown.LayerItems.get());
  PresetsView->Items()->Assign(shown.PresetItems.get());
  Updating = false;
  Updating = true;
  ViewHScroll->SetValue(shown.HScroll);
  Updating = false;
  // Called by hand because Updating silenced the handler during SetValue. It scales by the size of
  // CurrentLayers, which therefore has to be the new view's by now.
  ViewHScrollChange(ViewHScroll);
  Updating = true;
  ViewVScroll->SetValue(shown.VScroll);
  Updating = false;
  ViewVScrollChange(ViewVScroll);
  // The zoom choice applies itself through the combo box's change handler.
  Zoom->SetItemIndex(shown.ZoomIndex);
  CanvasRefreshOff = false;
  UpdateUndoButtons();
  UpdateScrollBars(View, CurrentLayers->GetWidth(), CurrentLayers->GetHeight());
  // The bars read back from the canvas centre lose a unit to truncation: they show what was kept.
  Updating = true;
  // A hidden bar keeps the 50 that UpdateScrollBars gave it.
  if (ViewHScrollPan->Visible()) ViewHScroll->SetValue(shown.HScroll);
  if (ViewVScroll->Visible()) ViewVScroll->SetValue(shown.VScroll);
  Updating = false;
  SyncCurrentLayer(true, true, true);
  RefreshCanvas();
  View->SetAutoRefresh(true);
}

void TMainFrm::ViewItemClick(TObject* Sender) {
  if (Updating) return;
  // Tags count from 1 and tabs from 0, so the item with tag 1 selects tab 0.
  ViewTabs->SetTabIndex(int(static_cast<TMenuItem*>(Sender)->Tag()) - 1);
}
