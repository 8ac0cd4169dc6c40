// Copy, cut and paste of whole layers through the clipboard, in a format of the program's own
// that every running instance registers under the same name, and the delete commands.

#include "faltis/General.h"
#include "faltis/Layers.h"
#include "faltis/LayersClipboard.h"
#include "faltis/MainformMake.h"
#include "faltis/Undoredo.h"
#include "kyt/Kytbutton.h"
#include "kyt/Kytlistview.h"
#include "kyt/Kytmainmenu.h"
#include "kyt/Kytmemo.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Clipboard.h"
#include "platform/vcl/Menus.h"
#include "platform/win/GlobalMemory.h"

#include <cstring>

// Moves whole layers through the system clipboard: copy and cut write the current layer into a
// global memory block, and paste builds a new layer from such a block and adds it to the list on
// show. The work sits in the button handlers; the Edit menu entries for copy, paste and cut reach
// them unless the text box has the focus. This setup must run before any transfer, because it
// obtains the format number that writing and reading share. Cut and paste also record an undo step
// and rebind the window to the list's current layer.
void TMainFrm::BuildClipboardCommands() {
  // The spelling is part of the exchange: another string gives another format number, and blocks
  // written by an instance with this one would not be found.
  ClipboardFormat = RegisterClipboardFormatW(u"ZorbFaltisCliboardFormat");
  CopyBtn->OnClick = [this](TObject* Sender) { CopyBtnClick(Sender); };
  PasteBtn->OnClick = [this](TObject* Sender) { PasteBtnClick(Sender); };
  CutBtn->OnClick = [this](TObject* Sender) { CutBtnClick(Sender); };
  DelBtn->OnClick = [this](TObject* Sender) { DelBtnClick(Sender); };
  // The Edit menu is found by position, so the main menu must already be built, and reordering it
  // would move these entries elsewhere.
  TMenuItem* edit = MainMenu->Items()->Items(1);
  Copy1 = MenuItem(this, edit, u"Copy1", u"Copy", [this](TObject* S) { Copy1Click(S); }, ShortCut('C', {ssCtrl}));
  Paste1 = MenuItem(this, edit, u"Paste1", u"Paste", [this](TObject* S) { Paste1Click(S); }, ShortCut('V', {ssCtrl}));
  Cut1 = MenuItem(this, edit, u"Cut1", u"Cut", [this](TObject* S) { Cut1Click(S); }, ShortCut('X', {ssCtrl}));
  // No shortcut is given here; on the canvas the Delete key is handled by
  // ApplicationEventsMessage.
  Delete1 = MenuItem(this, edit, u"Delete1", u"Delete", [this](TObject* S) { Delete1Click(S); });
}

// The caller must have opened and emptied the clipboard, and closes it afterwards.
void TMainFrm::PutLayerOnClipboard(const TLayer* Layer) {
  const std::string block = Layers::LayerClipboardBlock(*Layer);
  // SetClipboardData requires memory allocated as moveable, hence the lock around the copy.
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, block.size());
  if (!memory) return;
  std::memcpy(GlobalLock(memory), block.data(), block.size());
  GlobalUnlock(memory);
  // On success the system owns the memory and it must not be freed here; after a refusal it is
  // still ours.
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
  // The layer has left the list but is still needed for the block, so its reference is released
  // after the write.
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
    // GlobalSize can report more than was asked for at allocation, so this is the size of the
    // block, not the exact length of the layer data.
    layer = Layers::LayerFromClipboardBlock(bytes, GlobalSize(block), Layers::ClipboardCap, *CurrentLayers);
    GlobalUnlock(block);
  }
  // Null covers both a clipboard without this format and a block that yields no layer; neither
  // leaves an undo step or a row.
  if (!layer) {
    CloseClipboard();
    return;
  }
  CurrentLayers->Add(layer);
  BeginUndoStep(TUndoRedoList::LayerAdded, layer, GenUndoActionPasteLayer + u" (" + layer->GetName() + u")");
  EndUndoStep();
  AddLayerRow(layer);
  // The reference held here goes last, after the undo text and the row have read the layer.
  layer->Release();
  RefreshCanvas();
  SyncCurrentLayer(true, true, true);
  CloseClipboard();
}

void TMainFrm::DelBtnClick(TObject*) { DeleteCurrentLayer(); }

// While the text box has the focus, the Edit menu acts on its text.
void TMainFrm::Copy1Click(TObject* Sender) {
  if (Text->InnerMemo()->Focused()) Copy2Click(Sender);
  else CopyBtnClick(Sender);
}

void TMainFrm::Paste1Click(TObject* Sender) {
  if (Text->InnerMemo()->Focused()) Paste2Click(Sender);
  else PasteBtnClick(Sender);
}

void TMainFrm::Cut1Click(TObject* Sender) {
  if (Text->InnerMemo()->Focused()) Cut2Click(Sender);
  else CutBtnClick(Sender);
}

void TMainFrm::Delete1Click(TObject* Sender) { DelBtnClick(Sender); }
