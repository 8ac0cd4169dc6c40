#pragma once
// The undo and redo history of one view's layer list. Every editing step brackets its change
// with BeginBackup and EndBackup and leaves one record: a small XML text with the action, the
// layer and the state before (and, where needed, after) the change. A record holds counted
// references on the layers and pictures it names and names them by keys into its own list of
// them, so the objects live as long as the record and nothing read from a text becomes a pointer.

#include <memory>
#include <vector>

#include "faltis/Layers.h"
#include "platform/msxml/MsXml.h"

// What an undo or redo did: the record's layer, its action (0 when nothing happened), and the
// position the layer was taken out of for an undone LayerAdded and a redone LayerRemoved.
struct UndoStep {
  TLayer* Layer = nullptr;
  int Action = 0;
  int Index = 0;
};

class TUndoRedoList {
 public:
  enum TAction {
    LayerAdded = 1,      // recorded just after the add
    LayerRemoved = 2,    // just before the removal
    ContentChanged = 3,  // around the change
    LayerEnabled = 4,    // just after the switch
    LayerRenamed = 5,    // around the rename
    LayerMoved = 6,      // around the move
    AllLayers = 7,       // around a change of the whole stack; the only one without a layer
  };
  // The most undo records kept; the redo list has no limit of its own.
  static constexpr int MaxRecords = 40;

  // Raises the integer 0 when the record parser cannot be made.
  explicit TUndoRedoList(TLayerList* Layers);
  TUndoRedoList(const TUndoRedoList&) = delete;
  TUndoRedoList& operator=(const TUndoRedoList&) = delete;
  // Drops the undo records, then the redo records; the layer list may be gone by then.
  ~TUndoRedoList();

  // Ignored while a record is open, for action 0, without a layer for any action but
  // AllLayers, and for a layer of another list; the EndBackup that follows is then ignored too.
  void BeginBackup(int Action, TLayer* Layer);
  void EndBackup();
  // Both give (none, 0, 0) for an empty list or while a record is open.
  UndoStep Undo();
  UndoStep Redo();

 protected:
  // Layers and storages the record holds one reference on each; its text names them by their
  // position in these lists, counted from 1 (0 names none).
  struct TBackupRecord {
    String Text;
    std::vector<TLayer*> LayerRefs;
    std::vector<TSafeStorage*> StorageRefs;
  };
  using TRecordList = std::vector<std::unique_ptr<TBackupRecord>>;

  // Gives back what the record holds; a record that loads but breaks the structure is also
  // reported.
  void RemoveBackupPoint(TBackupRecord& Record);
  // Drops every record of the list, newest first.
  void ClearRecords(TRecordList& Records);

  TLayerList* Layers;
  TRecordList UndoRecords;
  TRecordList RedoRecords;
  ComPtr<IXMLDOMDocument> RecordParser;
  bool RecordOpen = false;
  int OpenAction = 0;
  TLayer* OpenLayer = nullptr;

 private:
  struct TParsedRecord;
  // The half of the record that action writes: the state of the layer or the list now.
  void AppendState(TBackupRecord& Record, int Action, TLayer* Layer);
  String Hold(TBackupRecord& Record, TLayer* Layer);
  String HoldContent(TBackupRecord& Record, TLayer* Layer);
  // Loads the text and checks the root and the first two children; raises a fault otherwise.
  bool Parse(const TBackupRecord& Record, TParsedRecord& Parsed);
  void Apply(TParsedRecord& Parsed, bool Redo, UndoStep& Step);
  void Restore(TParsedRecord& Parsed, TLayer* Layer, IXMLDOMNode* Half);
  UndoStep Take(TRecordList& From, TRecordList& To, bool Redo);
};
