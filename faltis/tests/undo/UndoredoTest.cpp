// The undo and redo history: every action recorded, undone and redone on the same objects,
// records that hold what they name for as long as they live, the forty-record limit, and
// records that do not have the history's shape.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "faltis/Myutils.h"
#include "faltis/Undoredo.h"
#include "faltis/tests/LayersTesting.h"
#include "platform/vcl/FormsTesting.h"
#include "platform/vcl/VclTesting.h"
#include "platform/win/WinStrings.h"

using namespace faltistest;

namespace {

// Reads the record lists and puts hand-made records on them.
class History : public TUndoRedoList {
 public:
  using TUndoRedoList::TUndoRedoList;
  size_t UndoCount() const { return UndoRecords.size(); }
  size_t RedoCount() const { return RedoRecords.size(); }
  // The undo list must hold a record, since back() of an empty vector is undefined.
  const String& NewestUndo() const { return UndoRecords.back()->Text; }
  // Appends the text as the newest record, past BeginBackup and EndBackup, so the record holds no
  // layers and its text can have any shape. The next Undo or Redo meets it first.
  void Put(bool redo, const String& text) {
    auto record = std::make_unique<TBackupRecord>();
    record->Text = text;
    (redo ? RedoRecords : UndoRecords).push_back(std::move(record));
  }
};

// Fixture that tells layers apart by address, not by their own name. The names in made are the
// test's, so a layer that a step renames still reads as B in Stack, and a copy put in its place
// would read as "?".
class Undoredo : public LayersTest {
 protected:
  void SetUp() override {
    InitVclTesting();
    LayersTest::SetUp();
    // Empties the list of shown dialogs, so that a test counts only its own.
    TakeShownDialogs();
  }
  void TearDown() override {
    // The lists and histories local to a test body are destroyed before TearDown runs, so a
    // rectangle still counted here has a reference that nobody gave back.
    LayersTest::TearDown();
    EXPECT_EQ(TrackedRect::Living(), 0) << "every layer is gone with its list and history";
  }

 public:
  // The test's names of the layers of the list, bottom up, by object ("?" for one it did not make).
  String Stack(const TLayerList& list) const {
    String names;
    for (int i = 0; i < list.GetCount(); ++i) {
      const auto found = made.find(list.GetByIndex(i));
      names += (i ? u"," : u"") + (found != made.end() ? found->second : String(u"?"));
    }
    return names;
  }
  // Gives "none" both when the list has no current layer and when the current one was not made by
  // Add.
  String Current(const TLayerList& list) const {
    const auto found = made.find(list.GetCurrent());
    return found != made.end() ? found->second : String(u"none");
  }
  TLayer* Add(TLayerList& list, const String& name) {
    TLayer* layer = AddRectLayer(list, name);
    made[layer] = name;
    return layer;
  }
  // Returns null for a name never added. The callers use the result unchecked, so they may ask
  // only for layers they made.
  TLayer* Named(const String& name) const {
    for (const auto& [layer, made_name] : made)
      if (made_name == name) return layer;
    return nullptr;
  }
  // The cast is unchecked: the layer must have rectangle content, as those from Add do.
  static TRectContent* Rect(TLayer* layer) { return static_cast<TRectContent*>(layer->GetContent()); }

  // The keys are plain addresses and keep no layer alive. An entry stays after its layer is freed,
  // so it may be compared but not followed unless a list or record still holds the layer.
  std::map<TLayer*, String> made;
};

// One action with its expected results. The stacks are written as Stack gives them, bottom up, and
// the current layers as Current gives them.
struct ActionCase {
  const char* what;
  int action;
  // Makes the change with its record; the layers A, B and C are in the list, C current.
  std::function<void(Undoredo&, TLayerList&, TUndoRedoList&)> change;
  const char16_t* changed;
  const char16_t* undone;
  // The index is nonzero only where the step takes a layer out, and is then the position it had: 3
  // when the added D is undone, 1 when the removal of B is redone.
  int undoIndex;
  const char16_t* undoCurrent;
  const char16_t* redone;
  int redoIndex;
  const char16_t* redoCurrent;
  const char16_t* layer;  // of the step; none for AllLayers
  // Further checks after the undo (false) and the redo (true).
  std::function<void(Undoredo&, bool redone)> check = [](Undoredo&, bool) {};
};

TEST_F(Undoredo, EveryActionIsUndoneAndRedoneOnTheSameObjects) {
  const ActionCase cases[] = {
      {"LayerAdded", 1,
       [](Undoredo& t, TLayerList& list, TUndoRedoList& history) {
         // D is added first and recorded after, because BeginBackup refuses a layer that is not in
         // the history's list.
         history.BeginBackup(1, t.Add(list, u"D"));
         history.EndBackup();
       },
       u"A,B,C,D", u"A,B,C", 3, u"C", u"A,B,C,D", 0, u"D", u"D"},
      {"LayerRemoved", 2,
       [](Undoredo& t, TLayerList& list, TUndoRedoList& history) {
         // B is made current before it goes, so the undo has to bring back the selection as well
         // as the layer. The redo leaves A current, the layer below.
         list.SelectByIndex(1);
         history.BeginBackup(2, t.Named(u"B"));
         history.EndBackup();
         // The removal follows the finished record, which now holds B. Without that reference the
         // undo would have no object to put back.
         list.Remove(t.Named(u"B"));
       },
       u"A,C", u"A,B,C", 0, u"B", u"A,C", 1, u"A", u"B"},
      {"ContentChanged", 3,
       [](Undoredo& t, TLayerList&, TUndoRedoList& history) {
         history.BeginBackup(3, t.Named(u"B"));
         // The changes must lie between begin and end: the record needs the content before them
         // for the undo and after them for the redo.
         Rect(t.Named(u"B"))->SetRight(50);
         Rect(t.Named(u"B"))->SetPenColor(0xFF);
         history.EndBackup();
       },
       u"A,B,C", u"A,B,C", 0, u"C", u"A,B,C", 0, u"C", u"B",
       [](Undoredo& t, bool redone) {
         EXPECT_EQ(Rect(t.Named(u"B"))->Right, redone ? 50 : 10);
         EXPECT_EQ(Rect(t.Named(u"B"))->Pen().color, redone ? 0xFFu : 0u);
       }},
      {"LayerEnabled", 4,
       [](Undoredo& t, TLayerList&, TUndoRedoList& history) {
         // Here the change comes before the record. The record of this action has an undo half
         // only, so nothing has to happen between begin and end.
         t.Named(u"B")->Disable();
         history.BeginBackup(4, t.Named(u"B"));
         history.EndBackup();
       },
       u"A,B,C", u"A,B,C", 0, u"C", u"A,B,C", 0, u"C", u"B",
       [](Undoredo& t, bool redone) { EXPECT_EQ(t.Named(u"B")->IsEnabled(), !redone); }},
      {"LayerRenamed", 5,
       [](Undoredo& t, TLayerList&, TUndoRedoList& history) {
         history.BeginBackup(5, t.Named(u"B"));
         // The record is XML text, so markup characters and the trailing space must come back
         // exactly.
         t.Named(u"B")->SetName(u"a<b&c> ");
         history.EndBackup();
       },
       u"A,B,C", u"A,B,C", 0, u"C", u"A,B,C", 0, u"C", u"B",
       [](Undoredo& t, bool redone) { EXPECT_EQ(t.Named(u"B")->GetName(), redone ? u"a<b&c> " : u"B"); }},
      {"LayerMoved", 6,
       [](Undoredo& t, TLayerList& list, TUndoRedoList& history) {
         history.BeginBackup(6, t.Named(u"A"));
         // Moves A from the bottom to the top: A,B,C becomes B,C,A. Undo and redo both leave the
         // moved layer current, although C was current before.
         list.Move(0, 2);
         history.EndBackup();
       },
       u"B,C,A", u"A,B,C", 0, u"A", u"B,C,A", 0, u"A", u"A"},
      {"AllLayers", 7,
       [](Undoredo& t, TLayerList& list, TUndoRedoList& history) {
         // This action concerns the whole stack and takes no layer. Begin notes the old stack
         // A,B,C and end the new one X,Y, so the exchange has to happen in between.
         history.BeginBackup(7, nullptr);
         list.Clear();
         t.Add(list, u"X");
         t.Add(list, u"Y");
         history.EndBackup();
       },
       u"X,Y", u"A,B,C", 0, u"C", u"X,Y", 0, u"Y", nullptr},
  };
  for (const ActionCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The layers of the previous case are freed. Their old entries would make Named return a dead
    // A, or give a stale name to a new layer at a reused address.
    made.clear();
    {
      // The inner block destroys the history and then the list before the living rectangles are
      // counted for this case.
      TLayerList list(100, 100);
      History history(&list);
      for (const char16_t* name : {u"A", u"B", u"C"}) Add(list, name);
      c.change(*this, list, history);
      EXPECT_EQ(Stack(list), c.changed);
      EXPECT_EQ(history.UndoCount(), 1u);
      // Looked up only after the change, because D does not exist before it.
      TLayer* layer = c.layer != nullptr ? Named(c.layer) : nullptr;

      // Drawing first makes the list valid, so that an invalid list after the undo is the undo's
      // doing.
      list.Render();
      const UndoStep undone = history.Undo();
      EXPECT_EQ(undone.Action, c.action);
      EXPECT_EQ(undone.Layer, layer);
      EXPECT_EQ(undone.Index, c.undoIndex);
      EXPECT_EQ(Stack(list), c.undone);
      EXPECT_EQ(Current(list), c.undoCurrent);
      if (c.action != 5) {
        EXPECT_FALSE(list.IsValid()) << "a name is not drawn";
      }
      c.check(*this, false);
      EXPECT_EQ(history.UndoCount(), 0u);
      EXPECT_EQ(history.RedoCount(), 1u);

      const UndoStep redone = history.Redo();
      EXPECT_EQ(redone.Action, c.action);
      EXPECT_EQ(redone.Layer, layer);
      EXPECT_EQ(redone.Index, c.redoIndex);
      EXPECT_EQ(Stack(list), c.redone);
      EXPECT_EQ(Current(list), c.redoCurrent);
      c.check(*this, true);
      EXPECT_EQ(history.UndoCount(), 1u);
      EXPECT_EQ(history.RedoCount(), 0u);

      // And once more, as a user going back and forth.
      history.Undo();
      // The record has now been to the redo list and back, and must still hold what both
      // directions need.
      EXPECT_EQ(Stack(list), c.undone);
      history.Redo();
      EXPECT_EQ(Stack(list), c.redone);
    }
    EXPECT_EQ(TrackedRect::Living(), 0);
  }
  // A record that cannot be carried out is reported in a dialog, so none may have appeared in any
  // case.
  EXPECT_TRUE(TakeShownDialogs().empty());
}

TEST_F(Undoredo, ARecordIsTheStepInFewWords) {
  TLayerList list(10, 10);
  History history(&list);
  TLayer* layer = Add(list, u"A");
  history.BeginBackup(4, layer);
  history.EndBackup();
  // Layers are numbered from 1 within each record, and 0 stands for none. The number is no
  // position in the list, where A is at 0.
  EXPECT_EQ(history.NewestUndo(), u"<backup><action>4</action><layer>1</layer><undo><enabled>1</enabled></undo></backup>");
  history.BeginBackup(5, layer);
  layer->SetName(u"a<b&c");
  history.EndBackup();
  // The undo half has the name at begin, the redo half the name at end, with the markup characters
  // escaped.
  EXPECT_EQ(history.NewestUndo(), u"<backup><action>5</action><layer>1</layer><undo><name>A</name></undo>"
                                  u"<redo><name>a&lt;b&amp;c</name></redo></backup>");
  history.BeginBackup(7, nullptr);
  history.EndBackup();
  // The stack is the same A before and after, yet it gets the numbers 1 and 2: each half enters
  // its layers separately.
  EXPECT_EQ(history.NewestUndo(), u"<backup><action>7</action><layer>0</layer><undo><layer>1</layer></undo>"
                                  u"<redo><layer>2</layer></redo></backup>");
}

TEST_F(Undoredo, AnImageChangeSwapsPicturesWithoutCopyingThem) {
  // The storages are shared by the whole process, so the test compares with the count it started
  // from.
  const size_t before = Layers::StorageServer->Storages().size();
  Array first(Myutils::CreateImageArray(4, 4)), second(Myutils::CreateImageArray(8, 2));
  TSafeStorage* older = nullptr;
  TSafeStorage* newer = nullptr;
  {
    TLayerList list(50, 50);
    History history(&list);
    TLayer* layer = new TLayer;
    auto content = std::make_unique<TRasterLayerContent>();
    // The layer takes over the content below. This plain pointer stays good because undo and redo
    // change the content object in place.
    TRasterLayerContent* image = content.get();
    image->SetBitmap(first.get());
    image->Right = 20;
    layer->SetContent(std::move(content));
    list.Add(layer);
    // The list has its own reference, so the creator's is given back. Kept, it would let the layer
    // and its picture outlive the list, and the last count would fail.
    layer->Release();
    older = image->GetStorage();

    history.BeginBackup(3, layer);
    image->SetBitmap(second.get());
    image->SetRight(30);
    image->SetAlpha(100);
    history.EndBackup();
    newer = image->GetStorage();
    // Two storages live: the newer in the image, the older held by the record alone.
    EXPECT_EQ(Layers::StorageServer->Storages().size(), before + 2);

    history.Undo();
    // The same storage object is back, not an equal copy, together with the old edge and alpha.
    EXPECT_EQ(image->GetStorage(), older);
    EXPECT_EQ(image->Right, 20);
    EXPECT_EQ(image->Alpha, 255);
    // The newer picture lives while its record does: the redo brings back the same storage.
    EXPECT_EQ(Layers::StorageServer->Storages().size(), before + 2);
    history.Redo();
    EXPECT_EQ(image->GetStorage(), newer);
    EXPECT_EQ(image->Right, 30);
    EXPECT_EQ(image->Alpha, 100);
    EXPECT_EQ(Layers::StorageServer->Storages().size(), before + 2);
    history.Undo();
    // A new step drops the redo record: the newer picture goes with it.
    history.BeginBackup(4, layer);
    history.EndBackup();
    const std::vector<TSafeStorage*>& living = Layers::StorageServer->Storages();
    EXPECT_EQ(living.size(), before + 1);
    // The older picture is in use by the image again, so dropping the redo record must not free
    // it.
    EXPECT_NE(std::find(living.begin(), living.end(), older), living.end());
  }
  EXPECT_EQ(Layers::StorageServer->Storages().size(), before);
}

TEST_F(Undoredo, FortyRecordsAreKeptAndTheOldestGivesBackWhatItHeld) {
  const size_t before = Layers::StorageServer->Storages().size();
  TLayerList list(50, 50);
  History history(&list);
  TLayer* kept = Add(list, u"Kept");
  TLayer* removed = Add(list, u"Removed");
  // The oldest record holds the layer that was removed; the next the layers of the former stack.
  history.BeginBackup(2, removed);
  history.EndBackup();
  list.Remove(removed);
  // Both rectangles live, though the list has only Kept: the record holds Removed.
  EXPECT_EQ(TrackedRect::Living(), 2);
  history.BeginBackup(7, nullptr);
  list.Clear();
  Add(list, u"New");
  history.EndBackup();
  // With the two records above these make 2 + 38 = 40, exactly the limit, so nothing has been
  // dropped yet.
  for (int i = 0; i < 38; ++i) {
    history.BeginBackup(4, list.GetByIndex(0));
    history.EndBackup();
  }
  EXPECT_EQ(history.UndoCount(), 40u);
  // Three live: Removed in the first record, Kept in the second, New in the list.
  EXPECT_EQ(TrackedRect::Living(), 3);
  history.BeginBackup(4, list.GetByIndex(0));
  history.EndBackup();
  EXPECT_EQ(history.UndoCount(), 40u);
  EXPECT_EQ(TrackedRect::Living(), 2) << "the removed layer went with the oldest record";
  history.BeginBackup(4, list.GetByIndex(0));
  history.EndBackup();
  // The 42nd record pushes out the one holding Kept, which leaves only New.
  EXPECT_EQ(TrackedRect::Living(), 1) << "and the former stack with the next";
  (void)kept;
  EXPECT_EQ(Layers::StorageServer->Storages().size(), before);
}

TEST_F(Undoredo, ANewStepAfterAnUndoDropsTheRedoRecords) {
  TLayerList list(50, 50);
  History history(&list);
  Add(list, u"A");
  history.BeginBackup(7, nullptr);
  list.Clear();
  Add(list, u"B");
  history.EndBackup();
  // A is held by the undo record and B by the list.
  EXPECT_EQ(TrackedRect::Living(), 2);
  history.Undo();
  EXPECT_EQ(Stack(list), u"A");
  EXPECT_EQ(TrackedRect::Living(), 2) << "B lives in the redo record";
  history.BeginBackup(4, list.GetByIndex(0));
  // The redo records go as soon as the step begins, not when it ends, and B goes with them.
  EXPECT_EQ(history.RedoCount(), 0u);
  EXPECT_EQ(TrackedRect::Living(), 1);
  history.EndBackup();
  EXPECT_EQ(history.Redo().Action, 0);
}

TEST_F(Undoredo, RequestsThatCannotBeRecordedLeaveNothing) {
  TLayerList list(50, 50), other(50, 50);
  History history(&list);
  TLayer* mine = Add(list, u"Mine");
  TLayer* theirs = Add(other, u"Theirs");
  // Refused are a layer of another list, a missing layer for actions that need one, and 0, which
  // is no action. The EndBackup that follows each finds no open record and adds nothing.
  const std::pair<int, TLayer*> refused[] = {{4, theirs}, {3, nullptr}, {1, nullptr}, {0, mine}};
  for (const auto& [action, layer] : refused) {
    history.BeginBackup(action, layer);
    history.EndBackup();
    EXPECT_EQ(history.UndoCount(), 0u) << action;
  }
  // While a record is open, another begin, an undo and a redo do nothing.
  history.BeginBackup(5, mine);
  // Ignored, so the open record stays a renaming, as the step undone below shows.
  history.BeginBackup(4, mine);
  EXPECT_EQ(history.Undo().Action, 0);
  mine->SetName(u"Renamed");
  history.EndBackup();
  // The record was closed by the call before, so this one must not add a second.
  history.EndBackup();
  EXPECT_EQ(history.UndoCount(), 1u);
  const UndoStep step = history.Undo();
  EXPECT_EQ(step.Action, 5);
  EXPECT_EQ(mine->GetName(), u"Mine");

  TLayerList empty(5, 5);
  History fresh(&empty);
  for (const UndoStep s : {fresh.Undo(), fresh.Redo()}) {
    EXPECT_EQ(s.Layer, nullptr);
    EXPECT_EQ(s.Action, 0);
    EXPECT_EQ(s.Index, 0);
  }
}

TEST_F(Undoredo, ARecordOfAnotherShapeIsReportedAndStaysWhereItWasPut) {
  struct Case {
    const char* what;
    bool redo;  // put on the redo list and redone
    String text;
    // It is 0 when the text fails before its action is read, otherwise the number read, even an
    // unknown one such as 9.
    int action;  // of the returned step
    const char16_t* message;
    // True where the root, the order of action and layer, or the layer number is wrong. A missing
    // half or an unknown action is not noticed when the record is dropped.
    bool reportedWhenDropped;
  };
  const Case cases[] = {
      {"another root", false, u"<record><action>4</action><layer>0</layer><undo/></record>", 0, u"Undo action error", true},
      {"layer before action", true, u"<backup><layer>0</layer><action>4</action><undo/></backup>", 0,
       u"Redo action error", true},
      {"a layer it does not hold", false, u"<backup><action>4</action><layer>3</layer><undo/></backup>", 4,
       u"Undo action error", true},
      {"no undo half", false, u"<backup><action>4</action><layer>0</layer><redo/></backup>", 4, u"Undo action error",
       false},
      {"an unknown action", true, u"<backup><action>9</action><layer>0</layer><undo/></backup>", 9,
       u"Redo action error", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TLayerList list(10, 10);
    auto history = std::make_unique<History>(&list);
    history->Put(c.redo, c.text);
    // The report is a dialog, so its answer has to be waiting before the call.
    QueueDialogAnswer({});
    const UndoStep step = c.redo ? history->Redo() : history->Undo();
    EXPECT_EQ(step.Action, c.action);
    EXPECT_EQ(step.Layer, nullptr);
    std::vector<ShownDialog> shown = TakeShownDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, c.message);
    // A reported record still changes lists: one put for Undo ends on the redo list, one put for
    // Redo on the undo list.
    EXPECT_EQ(history->UndoCount(), c.redo ? 1u : 0u);
    EXPECT_EQ(history->RedoCount(), c.redo ? 0u : 1u);
    if (c.reportedWhenDropped) QueueDialogAnswer({});
    // Destroying the history drops its record, and with some of the cases that reports a second
    // time.
    history.reset();
    shown = TakeShownDialogs();
    ASSERT_EQ(shown.size(), c.reportedWhenDropped ? 1u : 0u);
    if (c.reportedWhenDropped) {
      EXPECT_EQ(shown[0].text, u"Removing backup point error");
    }
  }
  // A record that does not load is dropped without a word.
  TLayerList list(10, 10);
  History history(&list);
  // This text is cut off and is not well-formed XML, unlike the cases above, which parse but have
  // the wrong content. It leaves both lists.
  history.Put(false, u"<backup><action>");
  EXPECT_EQ(history.Undo().Action, 0);
  EXPECT_EQ(history.UndoCount() + history.RedoCount(), 0u);
  EXPECT_TRUE(TakeShownDialogs().empty());
}

TEST_F(Undoredo, AListMayGoBeforeItsHistory) {
  auto list = std::make_unique<TLayerList>(50, 50);
  auto history = std::make_unique<History>(list.get());
  Add(*list, u"A");
  TLayer* b = Add(*list, u"B");
  history->BeginBackup(2, b);
  history->EndBackup();
  list->Remove(b);
  history->BeginBackup(7, nullptr);
  list->Clear();
  Add(*list, u"C");
  history->EndBackup();
  // The stack goes from C to A, then to A,B, and the redo removes B again. That leaves a record on
  // each list, both holding layers, when the list is destroyed.
  history->Undo();
  history->Undo();
  history->Redo();
  EXPECT_EQ(Stack(*list), u"A");
  list.reset();
  // Only the undo record keeps b alive now, so it may be read until the history goes.
  EXPECT_FALSE(b->InList());
  EXPECT_EQ(b->List(), nullptr);
  // The history must release its layers without reaching for the list, which no longer exists.
  history.reset();
  // TearDown finds every layer gone.
}

}  // namespace
