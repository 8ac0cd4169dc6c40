/*
 * Records editing steps as small XML texts and plays them backward or forward on the layer list.
 * BeginBackup opens a record with the state before the change and EndBackup closes it, adding the
 * state after for the actions that need one. Undo and Redo both go through Take, which moves the
 * newest record from one list to the other, parses it and lets Apply carry it out. References are
 * counted once when a record stores a layer or storage, and RemoveBackupPoint gives them back when
 * the record is dropped. Structural faults travel as TRecordFault, are caught inside this class
 * and end in a message box.
 */
#include "faltis/Undoredo.h"

#include "faltis/LayersXml.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/rtl/SysUtils.h"

using namespace Layers;

namespace {

// A record that loads but does not have the shape this history writes: 0 the root is not
// "backup", 2 "action" or "layer" is missing or names nothing, 3 a half or a part of it is
// missing, 4 the action is unknown.
struct TRecordFault {
  int Code;
};

bool IsNamed(IXMLDOMNode* Node, std::u16string_view Name) { return Node != nullptr && NodeName(Node) == Name; }

// A null node, a failed call and an index past the last child all give an empty pointer, which the
// loops over children use as their end.
ComPtr<IXMLDOMNode> ChildAt(IXMLDOMNode* Node, LONG Index) {
  ComPtr<IXMLDOMNodeList> children;
  ComPtr<IXMLDOMNode> child;
  if (Node != nullptr && SUCCEEDED(Node->get_childNodes(children.GetAddressOf())))
    children->get_item(Index, child.GetAddressOf());
  return child;
}

// The first child named Name; a fault when there is none.
ComPtr<IXMLDOMNode> ChildNamed(IXMLDOMNode* Node, std::u16string_view Name) {
  for (LONG i = 0;; ++i) {
    ComPtr<IXMLDOMNode> child = ChildAt(Node, i);
    if (!child) throw TRecordFault{3};
    if (IsNamed(child.Get(), Name)) return child;
  }
}

// A missing node and a text that is not a number raise the same fault, with the code the caller
// chose for that place.
int IntegerOf(IXMLDOMNode* Node, int Fault) {
  int value = 0;
  if (Node == nullptr || !TryStrToInt(NodeText(Node), value)) throw TRecordFault{Fault};
  return value;
}

template <typename T>
T* Referenced(const std::vector<T*>& Refs, int Key, int Fault) {
  // Keys count from 1: with two references, key 2 gives the second one, 0 gives null, and 3 or -1
  // raises the fault.
  if (Key == 0) return nullptr;
  if (Key < 0 || size_t(Key) > Refs.size()) throw TRecordFault{Fault};
  return Refs[size_t(Key) - 1];
}

// Blocks until the user closes the box. With a null title Windows shows its default error caption.
void Report(const char16_t* Text) { MessageBoxW(nullptr, Text, nullptr, MB_OK); }

}  // namespace

// Record and Layer are borrowed: they stay valid only while the record keeps its references. Parse
// fills the fields in order, so after a fault those not yet reached are still 0 or null.
struct TUndoRedoList::TParsedRecord {
  TBackupRecord* Record = nullptr;
  ComPtr<IXMLDOMElement> Root;
  int Action = 0;
  TLayer* Layer = nullptr;
};

TUndoRedoList::TUndoRedoList(TLayerList* Layers) : Layers(Layers) {
  if (FAILED(CreateDomDocument(RecordParser.GetAddressOf()))) throw 0;
}

TUndoRedoList::~TUndoRedoList() {
  ClearRecords(UndoRecords);
  ClearRecords(RedoRecords);
}

// The key is the list's size after the push, so it counts from 1. A layer is not looked up first:
// an AllLayers record without a layer of its own, over three layers of which one is then removed,
// holds keys 1 to 3 for the undo half and 4 and 5 for the redo half.
String TUndoRedoList::Hold(TBackupRecord& Record, TLayer* Layer) {
  if (Layer == nullptr) return u"0";
  Layer->AddRef();
  Record.LayerRefs.push_back(Layer);
  return IntToStr(int(Record.LayerRefs.size()));
}

// Writes content in the form Restore reads back: for a raster the storage key comes first and the
// parameters second, for other content there is just its own XML. A layer without content gives an
// empty half.
String TUndoRedoList::HoldContent(TBackupRecord& Record, TLayer* Layer) {
  TLayerContent* content = Layer->GetContent();
  if (content == nullptr) return {};
  auto* image = dynamic_cast<TRasterLayerContent*>(content);
  if (image == nullptr) return content->SaveToXML();
  // The picture is never copied: the record shares its storage.
  String key = u"0";
  if (TSafeStorage* storage = image->GetStorage()) {
    storage->AddRef();
    Record.StorageRefs.push_back(storage);
    key = IntToStr(int(Record.StorageRefs.size()));
  }
  return u"<bmp_ref>" + key + u"</bmp_ref>" + image->SaveParamsToXML();
}

// Describes the state at the moment of the call, which lets BeginBackup and EndBackup use the same
// code for the two halves.
void TUndoRedoList::AppendState(TBackupRecord& Record, int Action, TLayer* Layer) {
  String& text = Record.Text;
  switch (Action) {
    case LayerAdded:
    case LayerRemoved:
    case LayerMoved: text += u"<index>" + IntToStr(Layers->IndexOf(Layer)) + u"</index>"; break;
    case ContentChanged: text += HoldContent(Record, Layer); break;
    case LayerEnabled: text += Layer->IsEnabled() ? u"<enabled>1</enabled>" : u"<enabled>0</enabled>"; break;
    // Escaped, so that a name holding "<" or "&" still gives a record that loads.
    case LayerRenamed: text += u"<name>" + EscapeText(Layer->GetName()) + u"</name>"; break;
    case AllLayers:
      for (TLayer* layer = Layers->GetByIndex(0); layer != nullptr; layer = layer->Next())
        text += u"<layer>" + Hold(Record, layer) + u"</layer>";
      break;
    default: break;
  }
}

void TUndoRedoList::BeginBackup(int Action, TLayer* Layer) {
  if (RecordOpen || Action == 0 || (Layer == nullptr && Action != AllLayers) ||
      (Layer != nullptr && Layer->List() != nullptr && Layer->List() != Layers))
    return;
  // Makes room before the new record is added: with 40 records the oldest goes, so the list never
  // holds more than 40.
  if (UndoRecords.size() >= size_t(MaxRecords)) {
    std::unique_ptr<TBackupRecord> oldest = std::move(UndoRecords.front());
    UndoRecords.erase(UndoRecords.begin());
    RemoveBackupPoint(*oldest);
  }
  auto record = std::make_unique<TBackupRecord>();
  // Action and layer must be the first two children, because Parse reads them by position.
  record->Text = u"<backup><action>" + IntToStr(Action) + u"</action><layer>" + Hold(*record, Layer) + u"</layer>";
  record->Text += u"<undo>";
  AppendState(*record, Action, Layer);
  record->Text += u"</undo>";
  RecordOpen = true;
  OpenAction = Action;
  // An uncounted pointer. The open record's own reference keeps the layer alive until EndBackup,
  // as no record can leave the list while one is open.
  OpenLayer = Layer;
  UndoRecords.push_back(std::move(record));
  // The undone steps no longer fit the changed layers, so a new edit drops them.
  ClearRecords(RedoRecords);
}

// Until the closing tag is added here the text is not well-formed XML, which is why Take refuses
// to work while a record is open.
void TUndoRedoList::EndBackup() {
  if (!RecordOpen) return;
  TBackupRecord& record = *UndoRecords.back();
  switch (OpenAction) {
    case ContentChanged:
    case LayerRenamed:
    case LayerMoved:
    case AllLayers:
      record.Text += u"<redo>";
      AppendState(record, OpenAction, OpenLayer);
      record.Text += u"</redo>";
      break;
    default: break;
  }
  record.Text += u"</backup>";
  RecordOpen = false;
  OpenLayer = nullptr;
}

bool TUndoRedoList::Parse(const TBackupRecord& Record, TParsedRecord& Parsed) {
  VARIANT_BOOL loaded = VARIANT_FALSE;
  // loadXML reports bad XML with S_FALSE, which FAILED does not catch, so the flag has to be
  // tested as well. Text that does not load gives false; text that loads with the wrong shape
  // raises a fault.
  if (FAILED(RecordParser->loadXML(Bstr(Record.Text).Get(), &loaded)) || loaded != VARIANT_TRUE) return false;
  if (FAILED(RecordParser->get_documentElement(Parsed.Root.GetAddressOf())) || !Parsed.Root ||
      NodeName(Parsed.Root.Get()) != u"backup")
    throw TRecordFault{0};
  ComPtr<IXMLDOMNode> action = ChildAt(Parsed.Root.Get(), 0), layer = ChildAt(Parsed.Root.Get(), 1);
  if (!IsNamed(action.Get(), u"action") || !IsNamed(layer.Get(), u"layer"))
    throw TRecordFault{2};
  Parsed.Action = IntegerOf(action.Get(), 2);
  Parsed.Layer = Referenced(Record.LayerRefs, IntegerOf(layer.Get(), 2), 2);
  return true;
}

void TUndoRedoList::Restore(TParsedRecord& Parsed, TLayer* Layer, IXMLDOMNode* Half) {
  TLayerContent* content = Layer->GetContent();
  ComPtr<IXMLDOMNode> first = ChildAt(Half, 0);
  if (content == nullptr || !first) return;
  auto* image = dynamic_cast<TRasterLayerContent*>(content);
  if (image == nullptr) {
    content->ReadXML(first.Get());
    return;
  }
  // The storage and the parameters are both fetched before the image is touched, so a fault here
  // leaves the content as it was.
  TSafeStorage* storage = Referenced(Parsed.Record->StorageRefs, IntegerOf(first.Get(), 3), 3);
  ComPtr<IXMLDOMNode> params = ChildAt(Half, 1);
  Bstr xml;
  if (!params || FAILED(params->get_xml(xml.ReleaseAndGetAddressOf()))) throw TRecordFault{3};
  image->LoadParamsFromXML(xml.ToString());
  image->SetStorage(storage);
}

void TUndoRedoList::Apply(TParsedRecord& Parsed, bool Redo, UndoStep& Step) {
  const int action = Parsed.Action;
  TLayer* layer = Parsed.Layer;
  if (action < LayerAdded || action > AllLayers) throw TRecordFault{4};
  if (layer == nullptr && action != AllLayers) throw TRecordFault{2};
  ComPtr<IXMLDOMNode> undo = ChildNamed(Parsed.Root.Get(), u"undo");
  // Actions 1, 2 and 4 have only the state before; the others redo from their second half.
  const bool twoHalves = action == ContentChanged || action == LayerRenamed || action == LayerMoved ||
                         action == AllLayers;
  ComPtr<IXMLDOMNode> half = Redo && twoHalves ? ChildNamed(Parsed.Root.Get(), u"redo") : undo;
  // Used for adding and removing only. Undoing a removal and redoing an addition put the layer
  // back; undoing an addition and redoing a removal take it out.
  const bool restore = !Redo ? action != LayerAdded : action != LayerRemoved;
  switch (action) {
    case LayerAdded:
    case LayerRemoved:
      if (restore) {
        const int index = IntegerOf(ChildNamed(half.Get(), u"index").Get(), 3);
        // A layer that another list holds stays where it is.
        if (Layers->Add(layer)) Layers->Move(Layers->IndexOf(layer), index);
      } else {
        // The position has to be read before the removal, while the layer is still in the list.
        Step.Index = Layers->IndexOf(layer);
        Layers->Remove(layer);
      }
      break;
    case ContentChanged: Restore(Parsed, layer, half.Get()); break;
    case LayerEnabled: {
      // The record holds the state after the switch.
      const bool enable = (NodeText(ChildNamed(half.Get(), u"enabled").Get()) == u"0") != Redo;
      if (enable) layer->Enable();
      else layer->Disable();
      break;
    }
    case LayerRenamed: layer->SetName(NodeText(ChildNamed(half.Get(), u"name").Get())); break;
    case LayerMoved: Layers->Move(Layers->IndexOf(layer), IntegerOf(ChildNamed(half.Get(), u"index").Get(), 3)); break;
    case AllLayers: {
      std::vector<TLayer*> stack;
      for (LONG i = 0; ComPtr<IXMLDOMNode> child = ChildAt(half.Get(), i); ++i)
        stack.push_back(Referenced(Parsed.Record->LayerRefs, IntegerOf(child.Get(), 3), 3));
      // The whole stack has been looked up by now, so a bad key raises its fault before the list
      // is emptied. The record's references keep the layers alive between Clear and Add.
      Layers->Clear();
      for (TLayer* kept : stack) Layers->Add(kept);
      break;
    }
  }
}

// A text that does not load loses its record and gives an empty step. A record with a structural
// fault still changes lists and is reported, so it does not block the older ones behind it.
UndoStep TUndoRedoList::Take(TRecordList& From, TRecordList& To, bool Redo) {
  UndoStep step;
  if (From.empty() || RecordOpen) return step;
  std::unique_ptr<TBackupRecord> record = std::move(From.back());
  From.pop_back();
  TParsedRecord parsed;
  parsed.Record = record.get();
  try {
    if (!Parse(*record, parsed)) {
      RemoveBackupPoint(*record);
      return step;
    }
  } catch (const TRecordFault&) {
    To.push_back(std::move(record));
    step.Action = parsed.Action;
    step.Layer = parsed.Layer;
    Report(Redo ? u"Redo action error" : u"Undo action error");
    return step;
  }
  // Only the ownership moves, not the record itself, so parsed.Record still points to it while
  // Apply runs. The record changes lists even if Apply then raises a fault.
  To.push_back(std::move(record));
  step.Action = parsed.Action;
  step.Layer = parsed.Layer;
  try {
    if (!Redo && !IsNamed(ChildAt(parsed.Root.Get(), 2).Get(), u"undo")) throw TRecordFault{3};
    Apply(parsed, Redo, step);
  } catch (const TRecordFault&) {
    Report(Redo ? u"Redo action error" : u"Undo action error");
  }
  return step;
}

UndoStep TUndoRedoList::Undo() { return Take(UndoRecords, RedoRecords, false); }

UndoStep TUndoRedoList::Redo() { return Take(RedoRecords, UndoRecords, true); }

// The text is parsed only to report a broken structure. Emptying both lists afterwards means that
// a second call would release nothing twice.
void TUndoRedoList::RemoveBackupPoint(TBackupRecord& Record) {
  TParsedRecord parsed;
  parsed.Record = &Record;
  try {
    Parse(Record, parsed);
  } catch (const TRecordFault&) {
    Report(u"Removing backup point error");
  }
  // What the record holds goes back whatever its text says.
  for (TSafeStorage* storage : Record.StorageRefs) storage->Release();
  for (TLayer* layer : Record.LayerRefs) layer->Release();
  Record.StorageRefs.clear();
  Record.LayerRefs.clear();
}

void TUndoRedoList::ClearRecords(TRecordList& Records) {
  while (!Records.empty()) {
    // Each record is taken out of the list before its references are released.
    std::unique_ptr<TBackupRecord> record = std::move(Records.back());
    Records.pop_back();
    RemoveBackupPoint(*record);
  }
}
