// The node store under a recording stand-in view: the callbacks in the order the store makes
// them, the walks, copying, and the "Data" stream byte for byte, with broken streams refused.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "kyt/Kyttreenodes.h"
#include "platform/vcl/rtl/Filer.h"
#include "platform/vcl/rtl/Streams.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "platform/win/WinStrings.h"

namespace {

// Logs every callback as "Name:node text", and answers the veto and deletion questions as told.
class TRecordingView : public TKytCustomTreeView {
 public:
  // The view has no owner and is not shown: the store needs it just for the callbacks and the
  // counters it inherits.
  TRecordingView() : TKytCustomTreeView(nullptr) {}

  void NodeSelected(TKytTreeNode* Node) override { Log("Selected", Node); }
  void NodeFocused(TKytTreeNode* Node) override { Log("Focused", Node); }
  void NodeAdded(TKytTreeNode* Node) override { Log("Added", Node); }
  void NodeCollapsed(TKytTreeNode* Node) override { Log("Collapsed", Node); }
  // Logs before it answers, so a refused change leaves "Collapsing" without a "Collapsed" after
  // it.
  void NodeCollapsing(TKytTreeNode* Node, bool& Allow) override {
    Log("Collapsing", Node);
    Allow = AllowChange;
  }
  void NodeExpanded(TKytTreeNode* Node) override { Log("Expanded", Node); }
  void NodeExpanding(TKytTreeNode* Node, bool& Allow) override {
    Log("Expanding", Node);
    Allow = AllowChange;
  }
  // Notes the deletion state at the time of the call, since the store has reset it by the time a
  // test can look. The answer comes back through NodeDeleted, so NextFocus has to be a node that
  // survives the deletion, or null.
  TKytTreeNode* NodeDeletion(TKytTreeNode* Node) override {
    Log("Deletion", Node);
    States.push_back(DeletionState);
    return NextFocus;
  }
  // Node is the one NodeDeletion answered, not the deleted one, so its text can still be read.
  void NodeDeleted(TKytTreeNode* Node) override { Log("Deleted", Node); }
  bool EditText(TKytTreeNode* Node) override {
    Log("EditText", Node);
    return true;
  }
  void EndEdit(TKytTreeNode* Node, bool) override { Log("EndEdit", Node); }
  void SetFocusedItem(TKytTreeNode* Node) override { Log("SetFocusedItem", Node); }
  // Counted and not logged, so repaints do not disturb the expected call lists.
  void Invalidate() override { ++Invalidations; }

  // Copies the text at once, so an entry stays readable after its node is gone. A null node is
  // written as "-".
  void Log(const char* Name, TKytTreeNode* Node) {
    Calls.push_back(std::string(Name) + ":" + (Node ? StringToUtf8(Node->Text()) : "-"));
  }
  // Empties the list as it hands it over, so each comparison covers just the calls since the last
  // one.
  std::vector<std::string> Take() { return std::exchange(Calls, {}); }

  std::vector<std::string> Calls;
  std::vector<int> States;
  bool AllowChange = true;
  TKytTreeNode* NextFocus = nullptr;
  int Invalidations = 0;
};

// The view has to come first: it is built before the store that takes its address, and destroyed
// after it, so callbacks made while the store goes down still find a live view.
struct Tree {
  TRecordingView view;
  TKytTreeNodes nodes{&view};
};

// Counts by walking, independently of the view's VisibleCount, which the store keeps up to date by
// adding and subtracting. Comparing both finds a counter that has drifted.
int Visible(TKytTreeNodes& Nodes) {
  int count = 0;
  for (TKytTreeNode* n = Nodes.GetFirstNode(); n; n = n->GetNextVisible()) ++count;
  return count;
}

std::vector<std::uint8_t> Bytes(TMemoryStream& Stream) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(Stream.Size()));
  // Writing leaves the position at the end, so it goes back to the start before the read.
  Stream.SetPosition(0);
  if (!bytes.empty()) Stream.ReadBuffer(bytes.data(), static_cast<int>(bytes.size()));
  return bytes;
}

std::vector<std::uint8_t> Written(const TKytTreeNodes& Nodes) {
  TMemoryStream stream;
  Nodes.WriteData(&stream);
  return Bytes(stream);
}

// Builds streams by the record layout, independently of the writer.
struct StreamBuilder {
  std::vector<std::uint8_t> bytes;

  StreamBuilder& Int(std::int32_t v) {
    // Writes the lowest byte first. The cast to unsigned makes the shift well defined for negative
    // values, so -1 becomes four bytes of 0xFF.
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
    return *this;
  }
  // One record: the size prefix, then Size bytes of which the first 280 are the fields.
  StreamBuilder& Record(const std::string& Ansi, bool Selected, bool Focused, bool Expanded, std::int32_t Image,
                        std::int32_t SelectedImage, std::int32_t State, std::int32_t Count, std::int32_t Size = 280) {
    Int(Size);
    // The buffer has at least 280 bytes, so all fields fit even when Size claims less. It is
    // brought to Size at the end: 279 cuts off the last byte of Count, and 300 leaves 20 zero
    // bytes behind the fields.
    std::vector<std::uint8_t> record(static_cast<std::size_t>(std::max(Size, 280)), 0);
    // A length byte followed by the text, so Ansi may have at most 255 bytes. The bytes behind a
    // shorter text stay zero, and the writer's output is compared with them too.
    record[0] = static_cast<std::uint8_t>(Ansi.size());
    std::memcpy(record.data() + 1, Ansi.data(), Ansi.size());
    record[260] = Selected;
    record[261] = Focused;
    record[262] = Expanded;
    // Copies the value byte by byte, as the byte vector makes no promise about int alignment.
    auto put = [&](int at, std::int32_t v) { std::memcpy(record.data() + at, &v, 4); };
    put(264, Image);
    put(268, SelectedImage);
    put(272, State);
    put(276, Count);
    // A negative Size leaves no record at all, just its prefix.
    record.resize(static_cast<std::size_t>(std::max(Size, 0)));
    bytes.insert(bytes.end(), record.begin(), record.end());
    return *this;
  }
  // An ordinary closed node with -1 for all three images. Count can be set to a number of children
  // that do not follow, which the broken streams use.
  StreamBuilder& Leaf(const std::string& Ansi, std::int32_t Count = 0) {
    return Record(Ansi, false, false, false, -1, -1, -1, Count);
  }
};

void Read(TKytTreeNodes& Nodes, const std::vector<std::uint8_t>& Bytes) {
  TMemoryStream stream;
  if (!Bytes.empty()) stream.WriteBuffer(Bytes.data(), static_cast<int>(Bytes.size()));
  // The write leaves the position at the end; without going back, the reader would find nothing.
  stream.SetPosition(0);
  Nodes.ReadData(&stream);
}

}  // namespace

TEST(TreeNodes, AddingReportsEachNodeOnceAndCountsTheVisibleOnes) {
  Tree t;
  TKytTreeNode* a = t.nodes.Add(nullptr, u"a");
  // AddFirst puts b at the head of a's level, so b is root 0 and a moves to 1.
  TKytTreeNode* b = t.nodes.AddFirst(a, u"b");
  TKytTreeNode* c = t.nodes.AddChild(a, u"c");      // hidden: a is collapsed
  TKytTreeNode* d = t.nodes.AddChildFirst(a, u"d");
  // Insert places e directly before c. With d added at the front, the children read d, e, c.
  TKytTreeNode* e = t.nodes.Insert(c, u"e");
  int data = 0;
  TKytTreeNode* f = t.nodes.AddChildObject(nullptr, u"f", &data);
  EXPECT_EQ(t.view.Take(), (std::vector<std::string>{"Added:a", "Added:b", "Added:c", "Added:d", "Added:e", "Added:f"}));
  EXPECT_EQ(t.nodes.GetCount(), 3);
  EXPECT_EQ(t.nodes[0], b);
  EXPECT_EQ(t.nodes[1], a);
  EXPECT_EQ(t.nodes[2], f);
  EXPECT_EQ(f->Data(), &data);
  EXPECT_EQ(a->GetCount(), 3);
  EXPECT_EQ((*a)[0], d);
  EXPECT_EQ((*a)[1], e);
  EXPECT_EQ((*a)[2], c);
  EXPECT_EQ(c->GetLevel(), 1);
  // Just the three roots: the children of a collapsed node are not counted.
  EXPECT_EQ(t.view.VisibleCount, 3);
  // Adds the three children at one stroke, from 3 to 6.
  a->SetExpanded(true);
  EXPECT_EQ(t.view.VisibleCount, 6);
  t.nodes.AddChild(c, u"g");  // c is collapsed
  t.nodes.AddChild(d, u"h");
  EXPECT_EQ(t.view.VisibleCount, 6);
  // The new grandchildren lie under collapsed nodes. The walk confirms the counter.
  EXPECT_EQ(t.view.VisibleCount, Visible(t.nodes));
  // Insert needs a node to stand before, so null is refused. Index 3 is one past the last child,
  // and -1 lies below the range.
  EXPECT_THROW(t.nodes.Insert(nullptr, u"x"), EListError);
  EXPECT_THROW(a->GetItem(3), EListError);
  EXPECT_THROW(t.nodes.GetNodeFromIndex(-1), EListError);
}

TEST(TreeNodes, ExpandingAndCollapsingAskTheViewAndCountTheVisibleSubnodes) {
  Tree t;
  TKytTreeNode* root = t.nodes.Add(nullptr, u"r");
  TKytTreeNode* a = t.nodes.AddChild(root, u"a");
  t.nodes.AddChild(a, u"a1");
  t.nodes.AddChild(root, u"b");
  a->SetExpanded(true);  // root is collapsed: nothing becomes visible
  EXPECT_EQ(t.view.VisibleCount, 1);
  t.view.Take();
  // The branch opens with a already expanded, so a, a1 and b all appear and 1 becomes 4.
  root->SetExpanded(true);
  EXPECT_EQ(t.view.Take(), (std::vector<std::string>{"Expanding:r", "Expanded:r"}));
  EXPECT_EQ(t.view.VisibleCount, 4);
  EXPECT_EQ(t.view.PrevVisibleCount, 1);

  // Unchanged: only the previous count moves.
  t.view.VisibleCount = 4;
  // Set to a wrong number on purpose, so that the 4 below proves the call has written it.
  t.view.PrevVisibleCount = 0;
  root->SetExpanded(true);
  EXPECT_EQ(t.view.PrevVisibleCount, 4);
  EXPECT_TRUE(t.view.Take().empty());

  // A veto leaves everything but the previous count.
  t.view.AllowChange = false;
  t.view.PrevVisibleCount = 0;
  // The view is asked and says no: "Collapsed" does not follow, and the node stays open.
  root->SetExpanded(false);
  EXPECT_EQ(t.view.Take(), (std::vector<std::string>{"Collapsing:r"}));
  EXPECT_TRUE(root->Expanded());
  EXPECT_EQ(t.view.VisibleCount, 4);
  EXPECT_EQ(t.view.PrevVisibleCount, 4);

  t.view.AllowChange = true;
  // Takes off the same three nodes that the expansion added, including a1 under the still expanded
  // a.
  root->SetExpanded(false);
  EXPECT_EQ(t.view.Take(), (std::vector<std::string>{"Collapsing:r", "Collapsed:r"}));
  EXPECT_EQ(t.view.VisibleCount, 1);
}

TEST(TreeNodes, ExpandCollapseAndMakeVisibleWalkTheirBranches) {
  Tree t;
  TKytTreeNode* r = t.nodes.Add(nullptr, u"r");
  TKytTreeNode* a = t.nodes.AddChild(r, u"a");
  TKytTreeNode* a1 = t.nodes.AddChild(a, u"a1");
  TKytTreeNode* b = t.nodes.AddChild(r, u"b");
  t.nodes.AddChild(b, u"b1");
  // Opens the ancestors r and a and leaves b closed, so r, a, a1 and b are visible.
  a1->MakeVisible();
  EXPECT_TRUE(r->Expanded() && a->Expanded() && !b->Expanded());
  EXPECT_EQ(t.view.VisibleCount, 4);
  // With true the whole branch closes, so a does not spring open when r is expanded again.
  r->Collapse(true);
  EXPECT_TRUE(!r->Expanded() && !a->Expanded());
  EXPECT_EQ(t.view.VisibleCount, 1);
  b->Expand(false);  // and its ancestors
  EXPECT_TRUE(r->Expanded() && b->Expanded() && !a->Expanded());
  EXPECT_EQ(t.view.VisibleCount, Visible(t.nodes));
  // Opens what is still closed below r; all five nodes are then visible.
  r->Expand(true);
  EXPECT_EQ(t.view.VisibleCount, 5);
}

TEST(TreeNodes, DeletingReportsTheFocusHandOverWithTheDeletionState) {
  Tree t;
  TKytTreeNode* p = t.nodes.Add(nullptr, u"p");
  t.nodes.AddChild(p, u"c1");
  t.nodes.AddChild(p, u"c2");
  TKytTreeNode* q = t.nodes.Add(nullptr, u"q");
  // With p open four nodes are visible, so the deletion has to take three off the counter to reach
  // 1.
  p->SetExpanded(true);
  t.view.Take();
  // q lies outside the deleted branch, so its text can still be read in NodeDeleted.
  t.view.NextFocus = q;
  const int invalidations = t.view.Invalidations;
  p->Delete();
  // Children go last first, in state 2; the node itself in state 1; each deletion is followed by
  // NodeDeleted with the node NodeDeletion answered.
  EXPECT_EQ(t.view.Take(), (std::vector<std::string>{"Deletion:c2", "Deleted:q", "Deletion:c1", "Deleted:q",
                                                      "Deletion:p", "Deleted:q"}));
  EXPECT_EQ(t.view.States, (std::vector<int>{2, 2, 1}));
  // The state returns to 0, so a later deletion does not start as part of this one.
  EXPECT_EQ(t.view.DeletionState, 0);
  EXPECT_EQ(t.view.Invalidations, invalidations + 1);  // one repaint for the whole deletion
  EXPECT_EQ(t.nodes.GetCount(), 1);
  EXPECT_EQ(t.view.VisibleCount, 1);
  // Clear deletes q as well. If it were still the answer, the view would read the text of a freed
  // node in NodeDeleted.
  t.view.NextFocus = nullptr;
  t.nodes.Clear();
  EXPECT_EQ(t.nodes.GetCount(), 0);
  EXPECT_EQ(t.view.VisibleCount, 0);
}

TEST(TreeNodes, SetChildrenMarksOrEmptiesAFolder) {
  Tree t;
  TKytTreeNode* folder = t.nodes.Add(nullptr, u"folder");
  EXPECT_FALSE(folder->GetChildren());
  folder->SetChildren(true);
  EXPECT_TRUE(folder->GetChildren());
  // HasChildren reads the mark itself. That is why it is false further down, where the folder has
  // a real child and SetChildren(true) sets no mark.
  EXPECT_TRUE(folder->HasChildren());
  folder->SetChildren(false);
  EXPECT_FALSE(folder->GetChildren());
  t.nodes.AddChild(folder, u"x");
  folder->SetChildren(true);  // has children already: no mark
  EXPECT_FALSE(folder->HasChildren());
  // On a folder with real children this deletes them, so it is more than the clearing of a flag.
  folder->SetChildren(false);
  EXPECT_EQ(folder->GetCount(), 0);
}

TEST(TreeNodes, SelectionAndFocusReachTheViewOnlyOnChangeAndNotUnderARangeMark) {
  Tree t;
  TKytTreeNode* a = t.nodes.Add(nullptr, u"a");
  t.view.Take();
  a->SetSelected(true);
  // The second call changes nothing and must not reach the view.
  a->SetSelected(true);
  a->SetFocused(true);
  a->SetRangeMark(true);
  // Under the range mark the call is ignored altogether: the node stays selected and nothing is
  // logged. The same call after the mark is gone takes effect and gives the third entry.
  a->SetSelected(false);
  EXPECT_TRUE(a->Selected());
  a->SetRangeMark(false);
  a->SetSelected(false);
  EXPECT_EQ(t.view.Take(), (std::vector<std::string>{"Selected:a", "Focused:a", "Selected:a"}));
  // The recording EditText does not touch this flag, so the true below comes from the node.
  t.view.EditRequest = false;
  EXPECT_TRUE(a->EditText());
  EXPECT_TRUE(t.view.EditRequest);
}

TEST(TreeNodes, WalksInDepthFirstAndVisibleOrder) {
  // r1 (expanded): a (collapsed): a1; b (expanded): b1, b2; r2: c
  Tree t;
  TKytTreeNode* r1 = t.nodes.Add(nullptr, u"r1");
  TKytTreeNode* a = t.nodes.AddChild(r1, u"a");
  TKytTreeNode* a1 = t.nodes.AddChild(a, u"a1");
  TKytTreeNode* b = t.nodes.AddChild(r1, u"b");
  TKytTreeNode* b1 = t.nodes.AddChild(b, u"b1");
  TKytTreeNode* b2 = t.nodes.AddChild(b, u"b2");
  TKytTreeNode* r2 = t.nodes.Add(nullptr, u"r2");
  TKytTreeNode* c = t.nodes.AddChild(r2, u"c");
  r1->SetExpanded(true);
  b->SetExpanded(true);
  using Step = std::function<TKytTreeNode*(TKytTreeNode*)>;
  // Steps that start at a fixed parent ignore their argument, so their from is null. Siblings are
  // taken by level across the whole tree: after a1 comes b1 under another parent, while b2 has
  // none, as c lies one level higher.
  struct Case {
    const char* name;
    Step step;
    TKytTreeNode* from;
    TKytTreeNode* expected;
  } cases[] = {
      {"next into child", [](auto* n) { return n->GetNext(); }, a, a1},
      {"next up to uncle", [](auto* n) { return n->GetNext(); }, a1, b},
      {"next across roots", [](auto* n) { return n->GetNext(); }, b2, r2},
      {"next at end", [](auto* n) { return n->GetNext(); }, c, nullptr},
      {"prev to last descendant", [](auto* n) { return n->GetPrev(); }, b, a1},
      {"prev to parent", [](auto* n) { return n->GetPrev(); }, b1, b},
      {"prev of first root", [](auto* n) { return n->GetPrev(); }, r1, nullptr},
      {"next visible skips collapsed", [](auto* n) { return n->GetNextVisible(); }, a, b},
      {"prev visible skips collapsed", [](auto* n) { return n->GetPrevVisible(); }, b, a},
      {"prev visible into expanded", [](auto* n) { return n->GetPrevVisible(); }, r2, b2},
      {"next visible collapsed root", [](auto* n) { return n->GetNextVisible(); }, r2, nullptr},
      {"next sibling crosses parents", [](auto* n) { return n->getNextSibling(); }, a1, b1},
      {"next sibling", [](auto* n) { return n->getNextSibling(); }, a, b},
      {"prev sibling crosses parents", [](auto* n) { return n->getPrevSibling(); }, b1, a1},
      {"next sibling at end", [](auto* n) { return n->getNextSibling(); }, b2, nullptr},
      {"prev sibling at start", [](auto* n) { return n->getPrevSibling(); }, a, nullptr},
      {"next child", [&](auto*) { return b->GetNextChild(b1); }, nullptr, b2},
      {"next child at end", [&](auto*) { return b->GetNextChild(b2); }, nullptr, nullptr},
      {"prev child of a stranger", [&](auto*) { return b->GetPrevChild(a1); }, nullptr, nullptr},
      {"first child", [](auto* n) { return n->getFirstChild(); }, b, b1},
      {"last child", [](auto* n) { return n->GetLastChild(); }, r1, b},
  };
  for (const Case& k : cases) EXPECT_EQ(k.step(k.from), k.expected) << k.name;
  EXPECT_EQ(b->IndexOf(b2), 1);
  EXPECT_EQ(b->IndexOf(a1), -1);
  EXPECT_TRUE(b1->HasAsParent(b));
  EXPECT_FALSE(b1->HasAsParent(r1));  // one level only
  EXPECT_TRUE(r1->IsFirstNode());
  EXPECT_FALSE(r2->IsFirstNode());
  // The index counts within the parent, or among the roots for r2, and not through the whole tree.
  EXPECT_EQ(b2->GetIndex(), 1);
  EXPECT_EQ(r2->GetIndex(), 1);
  EXPECT_TRUE(a->IsEqual(a));
  EXPECT_FALSE(b1->IsEqual(b2));

  // An index past the end is cut to the last place and raises nothing.
  b1->Move(10);  // past the end: last place
  EXPECT_EQ(b->GetLastChild(), b1);
  b1->Move(0);
  EXPECT_EQ(b->getFirstChild(), b1);
  // Roots move by the same rule, within the store's own list.
  r2->Move(0);
  EXPECT_EQ(t.nodes.GetFirstNode(), r2);
}

TEST(TreeNodes, AddNodeWithANodeOnlyPlacesIt) {
  Tree t;
  TKytTreeNode* r = t.nodes.Add(nullptr, u"r");
  TKytTreeNode* x = t.nodes.AddChild(r, u"x");
  t.view.Take();
  // The node is made by hand with r as its parent but has no place among r's children yet; AddNode
  // below gives it one.
  auto* node = new TKytTreeNode(&t.nodes, r);
  // The null result does not mean failure: for a node handed in, AddNode places it and leaves text
  // and events alone. The position is before x.
  EXPECT_EQ(t.nodes.AddNode(node, x, u"ignored", nullptr, naInsert), nullptr);
  EXPECT_EQ(r->getFirstChild(), node);
  EXPECT_TRUE(node->Text().empty());
  EXPECT_TRUE(t.view.Take().empty());  // no NodeAdded
  // Without a node, one is made, given its text, reported and returned.
  TKytTreeNode* made = t.nodes.AddNode(nullptr, r, u"y", nullptr, naAddChildFirst);
  EXPECT_EQ(r->getFirstChild(), made);
  EXPECT_EQ(t.view.Take(), (std::vector<std::string>{"Added:y"}));
}

TEST(TreeNodes, AssignCopiesNodeByNodeKeepingDataLongTextsAndFolderMarks) {
  // The long text, the data pointers and the folder mark are what the stream would shorten or
  // lose, so a copy made through it would fail here.
  Tree from, to;
  int data1 = 0, data2 = 0;
  const String longText(300, u'w');
  TKytTreeNode* r = from.nodes.AddObject(nullptr, longText, &data1);
  TKytTreeNode* c = from.nodes.AddChildObject(r, u"c", &data2);
  c->SetChildren(true);
  c->SetImageIndex(4);
  c->SetSelected(true);
  r->SetExpanded(true);
  from.nodes.Add(nullptr, u"second");
  to.nodes.Add(nullptr, u"old");
  to.view.Take();
  to.nodes.Assign(&from.nodes);
  ASSERT_EQ(to.nodes.GetCount(), 2);
  TKytTreeNode* r2 = to.nodes[0];
  EXPECT_EQ(r2->Text(), longText);
  EXPECT_EQ(r2->Data(), &data1);
  EXPECT_TRUE(r2->Expanded());
  ASSERT_EQ(r2->GetCount(), 1);
  TKytTreeNode* c2 = (*r2)[0];
  EXPECT_EQ(c2->Data(), &data2);
  EXPECT_TRUE(c2->HasChildren());
  EXPECT_EQ(c2->GetImageIndex(), 4);
  EXPECT_TRUE(c2->Selected());
  // The two roots and c, which is visible because the expanded state was copied as well.
  EXPECT_EQ(to.view.VisibleCount, 3);
  const std::vector<std::string> calls = to.view.Take();
  // The old content goes before anything new arrives.
  EXPECT_EQ(calls.front(), "Deletion:old");
  EXPECT_NE(std::find(calls.begin(), calls.end(), "Selected:c"), calls.end());  // through the setter
  // Clearing first, as for another source, would destroy the nodes to be copied.
  to.nodes.Assign(&to.nodes);  // onto itself: unchanged
  EXPECT_EQ(to.nodes.GetCount(), 2);
  (*r2)[0]->Assign(r2);  // from its own parent, and the other way: refused
  // Emptying r2 for the copy would delete its own child, the source. Copying a parent into its
  // child would put the source inside itself.
  r2->Assign((*r2)[0]);
  EXPECT_EQ(r2->GetCount(), 1);
  EXPECT_EQ(r2->Text(), longText);
  TPersistent other;
  EXPECT_THROW(to.nodes.Assign(&other), EConvertError);
}

TEST(TreeNodes, StreamHoldsEachNodeAsAFixedRecordInDepthFirstOrder) {
  Tree t;
  int data = 0;
  // 300 characters do not fit the record's text field, so 255 of them are written.
  const String longText(300, u'x');
  TKytTreeNode* r = t.nodes.AddObject(nullptr, longText, &data);
  TKytTreeNode* c = t.nodes.AddChild(r, u"Gr\u00FC\u00DFe \u20AC\u4E2D");  // last one not in 1252
  TKytTreeNode* g = t.nodes.AddChild(c, u"leaf");
  t.nodes.Add(nullptr, u"two");
  r->SetExpanded(true);
  c->SetExpanded(true);
  c->SetSelected(true);
  g->SetFocused(true);
  g->SetImageIndex(3);
  g->SetSelectedIndex(4);
  g->SetStateIndex(5);
  g->SetChildren(true);  // the mark is not streamed

  // The texts are in code page 1252: the euro sign is 0x80, and the character it lacks becomes
  // "?". The literal is split because a following "e" would be read as part of the hex escape.
  // Children follow their parent directly, and the last number of a record says how many.
  StreamBuilder expected;
  expected.Int(2)
      .Record(std::string(255, 'x'), false, false, true, -1, -1, -1, 1)
      .Record("Gr\xFC\xDF" "e \x80?", true, false, true, -1, -1, -1, 1)
      .Record("leaf", false, true, false, 3, 4, 5, 0)
      .Leaf("two");
  const std::vector<std::uint8_t> bytes = Written(t.nodes);
  EXPECT_EQ(bytes, expected.bytes);

  Tree back;
  Read(back.nodes, bytes);
  // What the first writing shortened or replaced is already settled, so a second pass gives the
  // same bytes.
  EXPECT_EQ(Written(back.nodes), bytes);
  ASSERT_EQ(back.nodes.GetCount(), 2);
  TKytTreeNode* r2 = back.nodes[0];
  EXPECT_EQ(r2->Text(), String(255, u'x'));
  EXPECT_EQ(r2->Data(), nullptr);  // a pointer names nothing in another process
  TKytTreeNode* c2 = (*r2)[0];
  EXPECT_EQ(c2->Text(), u"Gr\u00FC\u00DFe \u20AC?");
  EXPECT_TRUE(c2->Selected());
  TKytTreeNode* g2 = (*c2)[0];
  EXPECT_TRUE(g2->Focused());
  EXPECT_FALSE(g2->HasChildren());
  EXPECT_EQ(g2->StateIndex(), 5);
  // Both expanded flags were restored, so all four nodes are visible again.
  EXPECT_EQ(back.view.VisibleCount, 4);
  EXPECT_EQ(back.view.VisibleCount, Visible(back.nodes));
  const std::vector<std::string> calls = back.view.Take();
  // Selection and focus reach the view while reading, so the view can follow the new nodes. The
  // focus goes through SetFocusedItem and not just into the node's flag.
  EXPECT_NE(std::find(calls.begin(), calls.end(), "Selected:Gr\u00FC\u00DFe \u20AC?"), calls.end());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "SetFocusedItem:leaf"), calls.end());

  Tree empty;
  // An empty store is just the root count 0, four bytes.
  EXPECT_EQ(Written(empty.nodes), (std::vector<std::uint8_t>{0, 0, 0, 0}));
  // Reading replaces the content: a count of 0 empties the store that was filled above.
  Read(back.nodes, {0, 0, 0, 0});
  EXPECT_EQ(back.nodes.GetCount(), 0);
  EXPECT_EQ(back.view.VisibleCount, 0);
}

TEST(TreeNodes, ALongerRecordIsReadAndItsRestSkipped) {
  StreamBuilder s;
  // The first record has 300 bytes, 20 more than the fields take. A reader that moved on by 280
  // would take those bytes for the size of "b".
  s.Int(2).Record("a", false, false, false, 7, -1, -1, 0, 300).Leaf("b");
  Tree t;
  Read(t.nodes, s.bytes);
  ASSERT_EQ(t.nodes.GetCount(), 2);
  EXPECT_EQ(t.nodes[0]->GetImageIndex(), 7);
  EXPECT_EQ(t.nodes[1]->Text(), u"b");
}

TEST(TreeNodes, ABrokenStreamRaisesTheReadErrorAndLeavesTheStoreEmpty) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  auto truncated = StreamBuilder().Int(1).Leaf("a").bytes;
  // One byte short of 4 + 4 + 280 = 288, so the record begins well and ends too early.
  truncated.resize(truncated.size() - 1);
  auto oversized = StreamBuilder().Int(1).Leaf("a").bytes;
  // Byte 5 is the second byte of the size prefix, behind the four bytes of the root count, so the
  // record claims far more than follows.
  oversized[5] = 0x10;  // record size 0x1118, the stream holds 280 bytes
  const Case cases[] = {
      {"record size 279", StreamBuilder().Int(1).Record("a", 0, 0, 0, -1, -1, -1, 0, 279).bytes},
      {"record size -1", StreamBuilder().Int(1).Int(-1).bytes},
      {"negative root count", StreamBuilder().Int(-1).bytes},
      {"root count beyond the stream", StreamBuilder().Int(3).Leaf("a").Leaf("b").bytes},
      {"child count beyond the stream", StreamBuilder().Int(1).Leaf("a", 2).Leaf("b").bytes},
      {"huge child count", StreamBuilder().Int(1).Leaf("a", 0x7FFFFFFF).bytes},
      {"negative child count", StreamBuilder().Int(1).Leaf("a", -1).bytes},
      {"record size beyond the stream", oversized},
      {"truncated record", truncated},
      {"short count", {1, 0}},
      {"nothing", {}},
  };
  for (const Case& k : cases) {
    Tree t;
    // An old node makes the check of the empty store mean something: it has to go even when the
    // first count cannot be read.
    t.nodes.Add(nullptr, u"old");
    EXPECT_THROW(Read(t.nodes, k.bytes), EReadError) << k.name;
    EXPECT_EQ(t.nodes.GetCount(), 0) << k.name;
    EXPECT_EQ(t.view.VisibleCount, 0) << k.name;
    // Reading is bracketed as an update, and the bracket has to close on the error path too, or
    // the store would stay in its updating state.
    EXPECT_EQ(t.nodes.UpdateCount(), 0) << k.name;
  }
}

TEST(TreeNodes, AChainIsReadToTheDepthLimitAndRefusedBeyondIt) {
  // The last depth accepted and the first one refused, so a limit that is off by one fails on one
  // side.
  for (int depth : {TKytTreeNodes::kMaxStreamDepth, TKytTreeNodes::kMaxStreamDepth + 1}) {
    StreamBuilder s;
    s.Int(1);
    // Every record but the last announces one child, so the chain goes one level down per record.
    // All are expanded, so the visible count equals the depth.
    for (int i = 0; i < depth; ++i) s.Record("n", false, false, true, -1, -1, -1, i + 1 < depth ? 1 : 0);
    Tree t;
    if (depth > TKytTreeNodes::kMaxStreamDepth) {
      EXPECT_THROW(Read(t.nodes, s.bytes), EReadError);
      // The levels read before the limit was met are removed again.
      EXPECT_EQ(t.nodes.GetCount(), 0);
      continue;
    }
    Read(t.nodes, s.bytes);
    EXPECT_EQ(t.view.VisibleCount, depth);
    EXPECT_EQ(Written(t.nodes), s.bytes);
  }
}

TEST(TreeNodes, DataIsStoredOnlyWhenItDiffersFromTheAncestor) {
  Tree t, ancestor;
  TFiler plain;
  // Collect notes what the store offers to a stream, including whether there is data at that
  // moment. After the store has changed, it has to be run again.
  plain.Collect(&t.nodes);
  ASSERT_NE(plain.Find(u"Data"), nullptr);
  EXPECT_FALSE(plain.Find(u"Data")->HasData);  // no roots
  t.nodes.Add(nullptr, u"a");
  plain.Collect(&t.nodes);
  EXPECT_TRUE(plain.Find(u"Data")->Binary);
  EXPECT_TRUE(plain.Find(u"Data")->HasData);

  // With an ancestor given, the store is compared with it before it says that it has data.
  TFiler inherited(&ancestor.nodes);
  ancestor.nodes.Add(nullptr, u"a");
  inherited.Collect(&t.nodes);
  EXPECT_TRUE(inherited.Find(u"Data")->HasData);  // equal texts, other nodes
  ancestor.nodes.Assign(&t.nodes);
  inherited.Collect(&t.nodes);
  EXPECT_TRUE(inherited.Find(u"Data")->HasData);  // a copy is still another node
  // The store as its own ancestor is the one case of sameness: the comparison goes by the nodes
  // themselves, not by their content.
  TFiler self(&t.nodes);
  self.Collect(&t.nodes);
  EXPECT_FALSE(self.Find(u"Data")->HasData);

  TMemoryStream stream;
  // Runs the writer registered for "Data", the way a form stream would, and not WriteData
  // directly.
  plain.Find(u"Data")->WriteData(&stream);
  stream.SetPosition(0);
  Tree copy;
  TFiler reader;
  // Collecting from the empty copy binds the reader's "Data" to that store, so the bytes end up
  // there.
  reader.Collect(&copy.nodes);
  reader.Find(u"Data")->ReadData(&stream);
  EXPECT_EQ(copy.nodes[0]->Text(), u"a");
}
