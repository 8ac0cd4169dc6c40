// The layers panel: one row per layer of the view on show, bottom layer first, with a check box
// for the enabled state. The rows select, enable, rename and restack the layers; every command
// edits single rows in step with the layer list.

#include "faltis/General.h"
#include "faltis/Layers.h"
#include "faltis/MainformMake.h"
#include "faltis/Undoredo.h"
#include "faltis/Zorbglossa.h"
#include "interfaces/ZorbLucern3.h"
#include "kyt/Kytbutton.h"
#include "kyt/Kytlistview.h"
#include "kyt/Kytpanel.h"
#include "kyt/Kytstatusbar.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/WindowFunctions.h"

namespace {

// Copies the layer's name and enabled state into a new row; later changes to the layer do not
// reach it by themselves. A negative Before, or one at or past the end, appends: with 3 rows, 1
// inserts ahead of the second row and 3 adds a fourth.
void AddRow(TKytListItems* Rows, const TLayer* Layer, int Before) {
  TKytListItem* row = Before < 0 || Before >= Rows->Count() ? Rows->Add() : Rows->Insert(Before);
  row->SetCaption(Layer->GetName());
  row->SetChecked(Layer->IsEnabled());
}

}  // namespace

void TMainFrm::BuildLayersPanel() {
  LayersPan->SetWidth(190);
  LayersPan->Constraints()->MinWidth = 120;
  LayersPan->Constraints()->MaxWidth = 300;
  LayersListHeader = new TKytPanel(this);
  LayersListHeader->SetName(u"LayersListHeader");
  LayersListHeader->SetParent(LayersPan);
  LayersListHeader->SetAlign(alTop);
  LayersListHeader->SetHeight(20);
  LayersListHeader->SetCaption(u"Layers List");
  LayersListHeader->SetSkinContainer(MainContainer);
  LayersView->SetViewStyle(vsReport);
  LayersView->SetCheckBoxes(true);
  LayersView->SetShowColumnHeaders(false);
  LayersView->SetShowBorder(false);
  LayersView->SetRowSelect(true);
  // Rows are painted by LayersViewCustomDrawItem, whose layout adapts to the row height set below.
  LayersView->SetOwnerDraw(true);
  LayersView->SetHideSelection(false);
  LayersView->SetItemHeight(28);
  // Dragging starts without code of its own; LayersViewDragOver and LayersViewEndDrag then carry
  // it out.
  LayersView->SetDragMode(dmAutomatic);
  TKytListColumn* column = LayersView->Columns()->Add();
  column->SetCaption(u"Layers");
  column->SetWidth(170);
  using namespace std::placeholders;
  // Handlers that react to selection, checks and edits test Updating, so code that changes rows
  // itself raises that flag first.
  LayersView->OnSelectItem = std::bind(&TMainFrm::LayersViewSelectItem, this, _1, _2, _3);
  LayersView->OnItemCheck = std::bind(&TMainFrm::LayersViewItemCheck, this, _1, _2);
  LayersView->OnDragOver = std::bind(&TMainFrm::LayersViewDragOver, this, _1, _2, _3, _4, _5, _6);
  LayersView->OnEndDrag = std::bind(&TMainFrm::LayersViewEndDrag, this, _1, _2, _3, _4);
  LayersView->OnEdited = std::bind(&TMainFrm::LayersViewEdited, this, _1, _2, _3);
  LayersView->OnKeyDown = std::bind(&TMainFrm::LayersViewKeyDown, this, _1, _2, _3);
  LayersView->OnKeyPress = std::bind(&TMainFrm::LayersViewKeyPress, this, _1, _2);
  LayersView->OnShortCut = std::bind(&TMainFrm::LayersViewShortCut, this, _1, _2);
  LayersView->OnMouseDown = std::bind(&TMainFrm::LayersViewMouseDown, this, _1, _2, _3, _4, _5);
  LayersView->OnCustomDrawItem = std::bind(&TMainFrm::LayersViewCustomDrawItem, this, _1, _2, _3, _4, _5);
  PmLayers->OnPopup = [this](TObject* Sender) { PmLayersPopup(Sender); };
  TMenuItem* items = PmLayers->Items();
  MiBringToFront = MenuItem(this, items, u"MiBringToFront", u"Bring To Front", [this](TObject* S) { MiBringToFrontClick(S); });
  MiSendForward = MenuItem(this, items, u"MiSendForward", u"Send Forward", [this](TObject* S) { MiSendForwardClick(S); });
  MiSendToBack = MenuItem(this, items, u"MiSendToBack", u"Send To Back", [this](TObject* S) { MiSendToBackClick(S); });
  MiSendBackward = MenuItem(this, items, u"MiSendBackward", u"Send Backward", [this](TObject* S) { MiSendBackwardClick(S); });
  MenuItem(this, items, u"N1", u"-", nullptr);
  MiCopy = MenuItem(this, items, u"MiCopy", u"Copy", [this](TObject* S) { CopyBtnClick(S); });
  MiCut = MenuItem(this, items, u"MiCut", u"Cut", [this](TObject* S) { CutBtnClick(S); });
  MiPaste = MenuItem(this, items, u"MiPaste", u"Paste", [this](TObject* S) { PasteBtnClick(S); });
  MiDelete = MenuItem(this, items, u"MiDelete", u"Delete", [this](TObject* S) { DelBtnClick(S); });
  LVChecks = new TImageList(this);
  LVChecks->SetName(u"LVChecks");
  // The size must match the bitmaps drawn below, and it fits inside the 16 pixel box of the row.
  LVChecks->SetSize(14, 14);
  // A tick drawn black (the picture) and white where it stands (the mask).
  for (const TColor ink : {clBlack, clWhite}) {
    TBitmap picture;
    picture.SetSize(14, 14);
    picture.Canvas()->Brush()->SetColor(clBlack);
    picture.Canvas()->FillRect(TRect(0, 0, 14, 14));
    // The first pass skips this and leaves a fully black picture; the second draws the white
    // strokes.
    if (ink == clWhite) {
      picture.Canvas()->Pen()->SetColor(clWhite);
      // Three strokes, each one pixel lower than the last, make the tick three pixels thick; the
      // first runs from (2,6) through (5,9) towards (12,2).
      for (int d = 0; d < 3; ++d) {
        picture.Canvas()->MoveTo(2, 6 + d);
        picture.Canvas()->LineTo(5, 9 + d);
        picture.Canvas()->LineTo(12, 2 + d);
      }
    }
    // The order of adding fixes the indexes the row drawing reads: 0 for the picture, 1 for the
    // mask.
    LVChecks->Add(&picture, nullptr);
  }
}

// The table holds the addresses of the text variables, so the loop replaces each text in place. A
// new text needs its key and its variable in the same entry.
void TMainFrm::ReadPanelTexts() {
  for (const auto& [key, text] : std::initializer_list<std::pair<const char16_t*, String*>>{
           {u"GenUndoActionEnableLayer", &GenUndoActionEnableLayer},
           {u"GenUndoActionDisableLayer", &GenUndoActionDisableLayer},
           {u"GenUndoActionLayersOrderChange", &GenUndoActionLayersOrderChange},
           {u"GenUndoActionLayerNameChange", &GenUndoActionLayerNameChange},
           {u"GenUndoActionPasteLayer", &GenUndoActionPasteLayer}, {u"GenUndoActionCutLayer", &GenUndoActionCutLayer}})
    *text = GetLangString(key, this, *text);
}

// Rebuilds a view's own rows from its layers and, if that view is on show, copies them to the
// visible list. An index outside the views is ignored.
void TMainFrm::FillLayerItems(int ViewIndex) {
  if (Views.empty() || ViewIndex < 0 || ViewIndex >= int(Views.size())) return;
  ViewData& view = *Views[ViewIndex];
  TKytListItems* rows = view.LayerItems.get();
  const bool shown = ViewIndex == CurrentViewIndex;
  rows->BeginUpdate();
  if (shown) LayersView->Items()->BeginUpdate();
  rows->Clear();
  // First and Next move an iterator kept in the layer list itself, so the loop body must not start
  // another walk over the same list.
  for (TLayer* layer = view.Layers->First(); layer; layer = view.Layers->Next()) AddRow(rows, layer, -1);
  if (shown) {
    // The earlier value is put back instead of false, so a caller that had already raised Updating
    // keeps its protection.
    const bool updating = Updating;
    Updating = true;
    LayersView->Items()->Assign(rows);
    Updating = updating;
    LayersView->Items()->EndUpdate();
  }
  rows->EndUpdate();
}

// Adds to the visible list alone, not to the view's LayerItems; Before is treated as in AddRow.
void TMainFrm::AddLayerRow(const TLayer* Layer, int Before) {
  LayersView->Items()->BeginUpdate();
  AddRow(LayersView->Items(), Layer, Before);
  LayersView->Items()->EndUpdate();
}

// Shows the label alone when no layer is current, the name alone for an empty layer, and otherwise
// the name with the kind in brackets.
void TMainFrm::ShowObjectStatus() {
  String text = GenSBPanObject + u": ";
  if (CurrentLayer) {
    text += CurrentLayer->GetName();
    if (!CurrentLayer->IsEmpty()) {
      TLayerContent* content = CurrentLayer->GetContent();
      const String* kind = nullptr;
      switch (content->GetType()) {
        case 0: kind = &GenLayerImage; break;
        case 1: kind = &GenLayerLine; break;
        case 2: kind = &GenLayerPolyline; break;
        case 3: kind = &GenLayerRectangle; break;
        case 4: kind = &GenLayerPolygone; break;
        // Circles and ellipses share type 5, so the content itself has to be asked which one it
        // is.
        case 5: kind = static_cast<TEllipseContent*>(content)->IsCircle() ? &GenLayerCircle : &GenLayerEllipse; break;
        case 6: kind = &GenLayerText; break;
        case 7: kind = &GenLayerTextAround; break;
        case 9: kind = &GenLayerPie; break;
        case 10: kind = &GenLayerSector; break;
        default: break;
      }
      // A type without a case leaves kind null, and the brackets stay empty.
      text += u" ( " + (kind ? *kind : String()) + u" )";
    }
  }
  StatusBar->Panels()->Items(1)->SetText(text);
}

// Deselection events are ignored, since the row that gains the selection decides the current
// layer. Row indexes and layer indexes must agree here, which is why each command edits both lists
// in step.
void TMainFrm::LayersViewSelectItem(TObject*, TKytListItem* Item, bool Selected) {
  if (Updating || !Selected || !CurrentLayers) return;
  if (Item->Checked()) {
    if (CurrentLayers->SelectByIndex(Item->GetIndex())) {
      DefaultRowKeys = true;
      // The list has already selected this row, so the sync is told not to do it again.
      SyncCurrentLayer(true, false, true);
    }
    return;
  }
  // A disabled layer is not selected: the focus goes back to the current layer's row.
  Updating = true;
  LayersView->SetItemIndex(CurrentLayers->GetCurrentIndex());
  Updating = false;
  // From now on LayersViewKeyDown looks past disabled layers; choosing an enabled row sets the
  // flag again and leaves the arrows to the list.
  DefaultRowKeys = false;
}

// The row's check has already changed when this runs, and the layer is brought into line with it.
void TMainFrm::LayersViewItemCheck(TObject*, long Index) {
  if (Updating || !CurrentLayers) return;
  TLayer* layer = CurrentLayers->GetByIndex(int(Index));
  if (!layer) return;
  if (LayersView->Items()->GetItem(int(Index))->Checked()) {
    layer->Enable();
    BeginUndoStep(TUndoRedoList::LayerEnabled, layer, GenUndoActionEnableLayer + u" (" + layer->GetName() + u")");
    EndUndoStep();
    // An enabled layer becomes current only if there was none; otherwise the user's choice is
    // kept.
    if (!CurrentLayers->GetCurrent()) {
      CurrentLayers->SelectByIndex(int(Index));
      SyncCurrentLayer(true, true, true);
    }
  } else {
    layer->Disable();
    BeginUndoStep(TUndoRedoList::LayerEnabled, layer, GenUndoActionDisableLayer + u" (" + layer->GetName() + u")");
    EndUndoStep();
    // Disabling another layer leaves the current one bound; disabling the current one has to clear
    // the choice as well.
    if (CurrentLayers->GetCurrentIndex() == Index) {
      CurrentLayers->ClearCurrent();
      SyncCurrentLayer(true, true, true);
    }
  }
  RefreshCanvas();
}

// Moves the row while the drag is still going on, as a preview. The layer list keeps its old order
// until LayersViewEndDrag.
void TMainFrm::LayersViewDragOver(TObject*, TObject* Source, int X, int Y, TDragState, bool& Accept) {
  // Only rows of this list move here; a view preset dragged over the list is refused.
  Accept = false;
  if (Source != LayersView) return;
  const int target = LayersView->GetItemIndexAt(X, Y), selected = int(LayersView->ItemIndex());
  if (target < 0 || selected < 0) return;
  // Downwards the old row still counts while the copy is inserted: from 1 to 3 the copy goes in
  // before 4 and lands at 3 once row 1 is deleted. Upwards, from 3 to 1, it goes in before 1
  // directly.
  if (target != selected) MoveLayerRow(selected, selected < target ? target + 1 : target, target);
  Accept = true;
}

// The layer list still has the position from before the drag and the focused row the one after it,
// so the two indexes describe the move. Equal indexes mean there is nothing to record.
void TMainFrm::LayersViewEndDrag(TObject*, TObject*, int, int) {
  if (!CurrentLayers) return;
  const int from = CurrentLayers->GetCurrentIndex(), to = int(LayersView->ItemIndex());
  if (from == to || from < 0 || to < 0) return;
  BeginUndoStep(TUndoRedoList::LayerMoved, CurrentLayer, GenUndoActionLayersOrderChange);
  CurrentLayers->Move(from, to);
  EndUndoStep();
  RefreshCanvas();
}

// Before is counted with the old row still in place, Focus with it gone. Updating covers the whole
// exchange, so the change of focus does not select another layer.
void TMainFrm::MoveLayerRow(int From, int Before, int Focus) {
  TKytListItems* rows = LayersView->Items();
  rows->BeginUpdate();
  Updating = true;
  // The item is fetched before the insertion because its index may shift: from 3 to 1, the old row
  // sits at 4 by the time it is deleted.
  TKytListItem* moved = rows->GetItem(From);
  TKytListItem* copy = rows->Insert(Before);
  copy->Assign(moved);
  // The copy must not bring along the old row's selection and focus; SetItemIndex sets them once
  // the old row is gone.
  copy->SetSelected(false);
  copy->SetFocused(false);
  moved->Delete();
  LayersView->SetItemIndex(Focus);
  Updating = false;
  rows->EndUpdate();
}

// To is the layer's final index, while Before is the insertion point for MoveLayerRow: To + 1 when
// moving up the list, To when moving down. Callers make sure that the current layer is in the list
// and that the move changes something.
void TMainFrm::MoveCurrentLayer(int To, int Before) {
  const int from = CurrentLayers->IndexOf(CurrentLayer);
  BeginUndoStep(TUndoRedoList::LayerMoved, CurrentLayer, GenUndoActionLayersOrderChange);
  CurrentLayers->Move(from, To);
  EndUndoStep();
  MoveLayerRow(from, Before, To);
  RefreshCanvas();
}

void TMainFrm::MiBringToFrontClick(TObject*) {
  if (!CurrentLayer || !CurrentLayers) return;
  const int i = CurrentLayers->IndexOf(CurrentLayer), n = CurrentLayers->GetCount();
  // The last index is the front, because layers are listed from the bottom up. With 5 layers the
  // layer goes to 4 and its row in before 5, at the end.
  if (i >= 0 && i < n - 1) MoveCurrentLayer(n - 1, n);
}

void TMainFrm::MiSendForwardClick(TObject*) {
  if (!CurrentLayer || !CurrentLayers) return;
  const int i = CurrentLayers->IndexOf(CurrentLayer), n = CurrentLayers->GetCount();
  // For i = 1 the row goes in before 3; before 2 it would end up where it started.
  if (i >= 0 && i + 1 < n) MoveCurrentLayer(i + 1, i + 2);
}

void TMainFrm::MiSendToBackClick(TObject*) {
  if (!CurrentLayer || !CurrentLayers) return;
  // Index 0 is already at the back, and -1 means the layer is not in the list.
  if (CurrentLayers->IndexOf(CurrentLayer) > 0) MoveCurrentLayer(0, 0);
}

void TMainFrm::MiSendBackwardClick(TObject*) {
  if (!CurrentLayer || !CurrentLayers) return;
  const int i = CurrentLayers->IndexOf(CurrentLayer);
  if (i > 0) MoveCurrentLayer(i - 1, i - 1);
}

// Greys out the moves that would have no effect: at index 0 both backward commands, at n - 1 both
// forward ones. A single layer loses all four.
void TMainFrm::PmLayersPopup(TObject*) {
  if (!CurrentLayer || !CurrentLayers) return;
  const int i = CurrentLayers->IndexOf(CurrentLayer), n = CurrentLayers->GetCount();
  MiSendToBack->SetEnabled(i != 0);
  MiSendBackward->SetEnabled(i != 0);
  MiBringToFront->SetEnabled(i < n - 1);
  MiSendForward->SetEnabled(i < n - 1);
}

void TMainFrm::LayersViewMouseDown(TObject*, TMouseButton Button, TShiftState, int X, int Y) {
  if (Button != mbRight || !CurrentLayer) return;
  // Mouse positions are relative to the list, but the menu is placed in screen coordinates.
  const TPoint at = LayersView->ClientToScreen(TPoint(X, Y));
  PmLayers->Popup(at.X, at.Y);
}

// The new name goes to the current layer, not to the item passed in, so this relies on the edited
// row being that layer's. The step is opened while the layer still has its old name.
void TMainFrm::LayersViewEdited(TObject*, TKytListItem*, String& S) {
  if (Updating || !CurrentLayer) return;
  BeginUndoStep(TUndoRedoList::LayerRenamed, CurrentLayer, GenUndoActionLayerNameChange);
  CurrentLayer->SetName(S);
  EndUndoStep();
}

void TMainFrm::LayersViewKeyPress(TObject*, char16_t& Key) {
  if (Key == VK_DELETE) DeleteCurrentLayer();
}

// Sends Ctrl combinations pressed in the list to the matching button's handler, so key and click
// share one path. Letters without a case are left alone.
void TMainFrm::LayersViewShortCut(TObject*, TWMKey& Key) {
  // GetKeyState returns a negative value while the key is held down.
  if (GetKeyState(VK_CONTROL) >= 0) return;
  TKytButton* button = nullptr;
  switch (Key.CharCode()) {
    case 'C': button = CopyBtn; break;
    case 'N': button = NewBtn; break;
    case 'O': button = OpenBtn; break;
    case 'P': button = PrintBtn; break;
    case 'S': button = SaveBtn; break;
    case 'V': button = PasteBtn; break;
    case 'X': button = CutBtn; break;
    case 'Y': button = RedoBtn; break;
    case 'Z': button = UndoBtn; break;
    default: return;
  }
  if (button->OnClick) button->OnClick(button);
}

// Carries the arrow keys over disabled layers, once LayersViewSelectItem has cleared
// DefaultRowKeys. With row 1 focused and 2 and 3 disabled, Down selects 4.
void TMainFrm::LayersViewKeyDown(TObject*, WORD& Key, TShiftState) {
  if (DefaultRowKeys || !CurrentLayers) return;
  const int f = int(LayersView->ItemIndex()), n = CurrentLayers->GetCount();
  TLayer* next = nullptr;
  if (Key == VK_UP && f > 0) next = CurrentLayers->GetByIndex(f - 1);
  else if (Key == VK_DOWN && f < n - 1) next = CurrentLayers->GetByIndex(f + 1);
  // Null means the focus is at the end of the list in that direction; an enabled neighbour needs
  // no skipping.
  if (!next || next->IsEnabled()) return;
  // Prev and Next continue from the list's iterator, so it has to stand on the neighbour before
  // the walk begins.
  CurrentLayers->SetIterator(next);
  TLayer* layer = next;
  while (layer && !layer->IsEnabled()) layer = Key == VK_UP ? CurrentLayers->Prev() : CurrentLayers->Next();
  // With no enabled layer further on in that direction, the current choice stays.
  if (!layer) return;
  CurrentLayers->SelectByIndex(CurrentLayers->IndexOf(layer));
  SyncCurrentLayer(true, true, true);
}
