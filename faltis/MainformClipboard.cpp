// Copy, cut and paste of whole layers through the clipboard, in a format of the program's own
// that every running instance registers under the same name, and the delete commands.

#include "faltis/General.h"
#include "faltis/Layers.h"
#include "faltis/LayersClipboard.h"
#include "faltis/Mainform.h"
#include "faltis/Undoredo.h"
#include "kyt/Kytbutton.h"
#include "kyt/Kytlistview.h"
#include "kyt/Kytmainmenu.h"
#include "platform/vcl/Clipboard.h"
#include "platform/vcl/Menus.h"
#include "platform/win/GlobalMemory.h"

#include <cstring>

namespace {

TMenuItem* Item(TComponent* Owner, TMenuItem* Parent, const char16_t* Name, const char16_t* Caption,
                TShortCut ShortCut, TNotifyEvent OnClick) {
  TMenuItem* item = new TMenuItem(Owner);
  item->SetName(Name);
  item->SetCaption(Caption);
  item->SetShortCut(ShortCut);
  item->OnClick = std::move(OnClick);
  Parent->Add(item);
  return item;
}

}  // namespace

void TMainFrm::BuildClipboardCommands() {
  ClipboardFormat = RegisterClipboardFormatW(u"ZorbFaltisCliboardFormat");
  CopyBtn->OnClick = [this](TObject* Sender) { CopyBtnClick(Sender); };
  PasteBtn->OnClick = [this](TObject* Sender) { PasteBtnClick(Sender); };
  CutBtn->OnClick = [this](TObject* Sender) { CutBtnClick(Sender); };
  DelBtn->OnClick = [this](TObject* Sender) { DelBtnClick(Sender); };
  TMenuItem* edit = MainMenu->Items()->Items(1);
  Copy1 = Item(this, edit, u"Copy1", u"Copy", ShortCut('C', {ssCtrl}), [this](TObject* S) { Copy1Click(S); });
  Paste1 = Item(this, edit, u"Paste1", u"Paste", ShortCut('V', {ssCtrl}), [this](TObject* S) { Paste1Click(S); });
  Cut1 = Item(this, edit, u"Cut1", u"Cut", ShortCut('X', {ssCtrl}), [this](TObject* S) { Cut1Click(S); });
  Delete1 = Item(this, edit, u"Delete1", u"Delete", scNone, [this](TObject* S) { Delete1Click(S); });
}

void TMainFrm::PutLayerOnClipboard(const TLayer* Layer) {
  const std::string block = Layers::LayerClipboardBlock(*Layer);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, block.size());
  if (!memory) return;
  std::memcpy(GlobalLock(memory), block.data(), block.size());
  GlobalUnlock(memory);
  if (!SetClipboardData(ClipboardFormat, memory)) GlobalFree(memory);
}

void TMainFrm::CopyBtnClick(TObject*) {
  if (!CurrentLayer) return;
  OpenClipboard(Handle());
  EmptyClipboard();
  PutLayerOnClipboard(CurrentLayer);
  CloseClipboard();
}

void TMainFrm::CutBtnClick(TObject*) {
  if (!CurrentLayer || !CurrentLayers) return;
  if (CurrentLayers->GetCurrentIndex() < 0) return;
  OpenClipboard(Handle());
  EmptyClipboard();
  TLayer* layer = TakeOutCurrentLayer(GenUndoActionCutLayer);
  PutLayerOnClipboard(layer);
  layer->Release();
  RefreshCanvas();
  SyncCurrentLayer(true, true, true);
  CloseClipboard();
}

void TMainFrm::PasteBtnClick(TObject*) {
  if (!CurrentLayers) return;
  OpenClipboard(Handle());
  TLayer* layer = nullptr;
  if (HANDLE block = GetClipboardData(ClipboardFormat)) {
    const void* bytes = GlobalLock(block);
    layer = Layers::LayerFromClipboardBlock(bytes, GlobalSize(block), Layers::ClipboardCap, *CurrentLayers);
    GlobalUnlock(block);
  }
  if (!layer) {
    CloseClipboard();
    return;
  }
  CurrentLayers->Add(layer);
  BeginUndoStep(TUndoRedoList::LayerAdded, layer, GenUndoActionPasteLayer + u" (" + layer->GetName() + u")");
  EndUndoStep();
  AddLayerRow(layer);
  layer->Release();
  RefreshCanvas();
  SyncCurrentLayer(true, true, true);
  CloseClipboard();
}

void TMainFrm::DelBtnClick(TObject*) { DeleteCurrentLayer(); }

void TMainFrm::Copy1Click(TObject* Sender) { CopyBtnClick(Sender); }

void TMainFrm::Paste1Click(TObject* Sender) { PasteBtnClick(Sender); }

void TMainFrm::Cut1Click(TObject* Sender) { CutBtnClick(Sender); }

void TMainFrm::Delete1Click(TObject* Sender) { DelBtnClick(Sender); }
