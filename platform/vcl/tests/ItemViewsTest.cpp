/*
 * Drives the tree and list views inside a real form and checks what they paint, answer and report.
 * A test builds a World, fills a view through FolderTree, ReportList or by hand, shows the form,
 * then reads pixels, hit tests, editors or selection. Probe points come mostly from DisplayRect,
 * so they must be computed after images, columns and expansion are settled. Event handlers capture
 * the test's locals by reference and write into them, which is how painting and input come back to
 * the assertions.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "platform/vcl/Bitmap.h"
#include "platform/vcl/CanvasRecorder.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/ListView.h"
#include "platform/vcl/TreeView.h"
#include "platform/vcl/VclTesting.h"
#include "platform/vcl/WindowState.h"
#include "platform/vcl/rtl/StringList.h"

namespace {

// Renders the control afresh on every call, so the custom-draw handlers run again each time. The
// pointer owns the grabbed bitmap and frees it on return; x and y count from the grab's top left
// corner.
TColor PixelAt(TControl* control, int x, int y) {
  std::unique_ptr<TBitmap> grab(GrabControl(control));
  return grab->Canvas()->Pixels(x, y);
}

// A 16 x 16 image list whose image 0 is one solid colour.
std::unique_ptr<TImageList> SolidImages(TColor color) {
  auto images = std::make_unique<TImageList>(16, 16);
  TBitmap picture;
  picture.SetSize(16, 16);
  picture.Canvas()->Brush()->SetColor(color);
  picture.Canvas()->FillRect(TRect(0, 0, 16, 16));
  // The null second argument means the picture comes without a mask.
  images->Add(&picture, nullptr);
  return images;
}

// The line editor open in a view (a closed one may linger until deleted).
QLineEdit* OpenEditor(TWinControl* view) {
  // The search starts at the view's own widget and stops at the first visible line edit, so it
  // relies on one editor being open at a time. Null means none is open, which callers must check
  // before typing.
  for (QLineEdit* editor : view->Window()->widget->findChildren<QLineEdit*>())
    if (editor->isVisible()) return editor;
  return nullptr;
}

// Owns the form the views live in. Views are created with the form as owner, so the raw pointers
// from Add stay valid until the World goes out of scope.
struct World {
  World() {
    // Must come before the first form exists, which is why the form is made in the constructor
    // body and not by an initializer.
    InitVclTesting();
    form = std::make_unique<TForm>(nullptr);
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, 320, 240);
  }
  template <class View>
  View* Add() {
    // The form is passed twice for two roles: as owner it frees the view, as parent it gives the
    // view a place on screen.
    auto* view = new View(form.get());
    view->SetParent(form.get());
    view->SetBounds(0, 0, 300, 200);
    return view;
  }
  std::unique_ptr<TForm> form;
};

// Builds a two-level tree and hands both nodes back through the reference parameters.
TTreeView* FolderTree(World& world, TTreeNode*& root, TTreeNode*& child) {
  auto* tree = world.template Add<TTreeView>();
  root = tree->Items()->Add(nullptr, u"My Disc");
  child = tree->Items()->AddChild(root, u"Folder");
  // Without this the child has no visible row, and tests could not take its DisplayRect. False
  // expands this level alone, not the levels below.
  root->Expand(false);
  return tree;
}

TEST(TreeView, CustomDrawBrushAndPostPaintImageShowInTheGrab) {
  World world;
  TTreeNode *root, *child;
  TTreeView* tree = FolderTree(world, root, child);
  auto images = SolidImages(clFuchsia);
  tree->SetImages(images.get());
  // Changing the brush is enough to recolour a row: the bool is left as it came, so the view still
  // does its own drawing with that brush.
  tree->OnCustomDrawItem = [&](TCustomTreeView* sender, TTreeNode* node, TCustomDrawState, bool&) {
    if (node == child) sender->Canvas()->Brush()->SetColor(clRed);
  };
  int postPaints = 0;
  tree->OnAdvancedCustomDrawItem = [&](TCustomTreeView* sender, TTreeNode* node, TCustomDrawState,
                                       TCustomDrawStage stage, bool&, bool&) {
    // The event arrives for several nodes and stages; only the root after painting is of interest,
    // so the image goes on top of the finished row.
    if (stage != cdPostPaint || node != root) return;
    ++postPaints;
    const TRect r = node->DisplayRect(true);
    // A 16-pixel image placed 20 pixels left of the text ends 4 pixels before it.
    images->Draw(sender->Canvas(), r.Left - 20, r.Top, 0);
  };
  world.form->Show();
  const TRect label = child->DisplayRect(true);
  ASSERT_GT(label.Width(), 0);
  // The corner of the label is probed because the glyphs do not reach it, which leaves the pure
  // background colour.
  EXPECT_EQ(PixelAt(tree, label.Left, label.Top), clRed);
  const TRect rootText = root->DisplayRect(true);
  // This point is 8 across and 4 down inside the image drawn at Left - 20, so it equals Left - 12
  // in the row.
  EXPECT_EQ(PixelAt(tree, rootText.Left - 20 + 8, rootText.Top + 4), clFuchsia);
  EXPECT_GT(postPaints, 0);
  // Plain rows keep the window colour behind their text.
  EXPECT_EQ(PixelAt(tree, rootText.Left, rootText.Top), ColorToRGB(clWindow));
}

TEST(TreeView, ASelectedNodeWithChildrenKeepsItsHighlightBehindTheText) {
  World world;
  TTreeNode *root, *child;
  TTreeView* tree = FolderTree(world, root, child);
  // The form's focus must not decide the outcome: with HideSelection on, an unfocused tree would
  // not show the highlight.
  tree->SetHideSelection(false);
  tree->SetSelected(root);  // root has a child, so a button is drawn before its text
  world.form->Show();
  const TRect text = root->DisplayRect(true);
  EXPECT_EQ(PixelAt(tree, text.Left + 1, text.Top + 1), ColorToRGB(clHighlight));
}

TEST(TreeView, HitTestAnswersEachPartOfARow) {
  World world;
  TTreeNode *root, *child;
  TTreeView* tree = FolderTree(world, root, child);
  auto images = SolidImages(clFuchsia);
  tree->SetImages(images.get());
  world.form->Show();
  const TRect r = root->DisplayRect(true), c = child->DisplayRect(true);
  const int middle = (r.Top + r.Bottom) / 2, childMiddle = (c.Top + c.Bottom) / 2;
  // Walks left from the text over the 16-pixel icon and a 2-pixel gap to the middle of the button
  // column. With an indent of 19 that is r.Left - 27.
  const int button = r.Left - 16 - 2 - tree->Indent() / 2;
  // The sets are compared for equality, so an extra flag fails a case just as a missing one does.
  struct Case {
    const char* where;
    int x, y;
    THitTests expected;
  } cases[] = {
      {"label", r.Left + 3, middle, {htOnItem, htOnLabel}},
      {"icon", r.Left - 8, middle, {htOnItem, htOnIcon}},
      {"button", button, middle, {htOnButton}},
      {"right of the text", r.Right + 5, middle, {htOnRight}},
      {"child's empty button column",
       c.Left - 16 - 2 - tree->Indent() / 2,
       childMiddle,
       {htOnIndent}},
      {"child's indent", c.Left - 16 - 2 - tree->Indent() - 4, childMiddle, {htOnIndent}},
      {"below the last row", 50, c.Bottom + 30, {htNowhere}},
      {"above", 50, -1, {htAbove}},
      {"below", 50, tree->ClientHeight() + 1, {htBelow}},
      {"left", -1, middle, {htToLeft}},
  };
  for (const Case& t : cases) EXPECT_EQ(tree->GetHitTestInfoAt(t.x, t.y), t.expected) << t.where;
  // x comes from the root's label and y from the child's row, so it is the row that decides which
  // node is found.
  EXPECT_EQ(tree->GetNodeAt(r.Left + 3, childMiddle), child);
  EXPECT_EQ(tree->GetNodeAt(50, c.Bottom + 30), nullptr);
}

TEST(TreeView, WithoutShowRootTheFirstLevelSitsAtTheEdgeWithoutButtons) {
  World world;
  TTreeNode *root, *child;
  TTreeView* tree = FolderTree(world, root, child);
  // Gives the child a button although it has no child nodes; the button hit test below depends on
  // it.
  child->SetHasChildren(true);
  world.form->Show();
  // Taken before the switch, as the reference for how far the rows move.
  const int shown = root->DisplayRect(true).Left;
  tree->SetShowRoot(false);
  EXPECT_FALSE(tree->ShowRoot());
  const TRect r = root->DisplayRect(true), c = child->DisplayRect(true);
  // Hiding the root's button column shifts the whole tree left by one indent, while the child
  // keeps its distance of one indent from its parent.
  EXPECT_EQ(r.Left, shown - tree->Indent());
  EXPECT_EQ(c.Left, r.Left + tree->Indent());
  const int middle = (r.Top + r.Bottom) / 2, childMiddle = (c.Top + c.Bottom) / 2;
  // Nothing lies left of the root's text; the child's button column still answers.
  EXPECT_LT(r.Left, tree->Indent() / 2);
  EXPECT_TRUE(tree->GetHitTestInfoAt(0, middle).Contains(htOnItem));
  // No image list is set here, so the button column ends directly at the text and the icon's 18
  // pixels drop out of the sum.
  EXPECT_EQ(tree->GetHitTestInfoAt(c.Left - tree->Indent() / 2, childMiddle),
            THitTests{htOnButton});
  // A window made afterwards keeps it.
  tree->RecreateWnd();
  EXPECT_EQ(root->DisplayRect(true).Left, r.Left);
}

TEST(TreeView, TheButtonLoadsChildrenThroughOnExpandingOnce) {
  World world;
  auto* tree = world.template Add<TTreeView>();
  TTreeNode* root = tree->Items()->Add(nullptr, u"My Disc");
  // Promises children that do not exist yet. The row gets a button, and clicking it raises
  // OnExpanding before anything is shown.
  root->SetHasChildren(true);
  int loads = 0;
  tree->OnExpanding = [&](TObject*, TTreeNode* node, bool&) {
    // Expanding a second time finds the loaded child and leaves early. Across expand, collapse and
    // expand the counter therefore stays at 1.
    if (node->Count() > 0) return;
    ++loads;
    tree->Items()->AddChild(node, u"Loaded");
  };
  world.form->Show();
  const TRect r = root->DisplayRect(true);
  const int button = r.Left - tree->Indent() / 2, middle = (r.Top + r.Bottom) / 2;
  InjectClick(tree, button, middle);
  EXPECT_TRUE(root->Expanded());
  ASSERT_EQ(root->Count(), 1);
  InjectClick(tree, button, middle);
  EXPECT_FALSE(root->Expanded());
  InjectClick(tree, button, middle);
  EXPECT_TRUE(root->Expanded());
  EXPECT_EQ(loads, 1);
  // Rows follow each other without a gap: the loaded child starts exactly where the root's row
  // ends.
  EXPECT_EQ(root->getFirstChild()->DisplayRect(true).Top, r.Bottom);
}

TEST(TreeView, EditedTextGoesThroughOnEdited) {
  World world;
  TTreeNode *root, *child;
  TTreeView* tree = FolderTree(world, root, child);
  String seen;
  // The text is passed by reference, so the handler both sees what was typed and decides what is
  // stored: "Photos" comes in, "Photos!" ends up in the node.
  tree->OnEdited = [&](TObject*, TTreeNode* node, String& s) {
    EXPECT_EQ(node, child);
    seen = s;
    s += u"!";
  };
  world.form->Show();
  ASSERT_TRUE(child->EditText());
  EXPECT_TRUE(tree->IsEditing());
  QLineEdit* editor = OpenEditor(tree);
  ASSERT_NE(editor, nullptr);
  editor->setText(QStringLiteral("Photos"));
  // False accepts the edit; true would cancel it and drop the typed text.
  child->EndEdit(false);
  EXPECT_FALSE(tree->IsEditing());
  EXPECT_EQ(seen, u"Photos");
  EXPECT_EQ(child->Text(), u"Photos!");
  // A read-only tree refuses to open an editor, and EditText reports that by returning false.
  tree->SetReadOnly(true);
  EXPECT_FALSE(child->EditText());
}

TEST(TreeView, DeletingTheSelectedNodeSelectsAnotherAndSortingKeepsTheSelection) {
  World world;
  auto* tree = world.template Add<TTreeView>();
  TTreeNode* root = tree->Items()->Add(nullptr, u"root");
  TTreeNode* b = tree->Items()->AddChild(root, u"b");
  TTreeNode* a = tree->Items()->AddChild(root, u"A");
  world.form->Show();
  std::vector<TTreeNode*> changes;
  // Installed before the first selection, so the front entry is the node selected first and the
  // back entry the latest one.
  tree->OnChange = [&](TObject*, TTreeNode* node) { changes.push_back(node); };
  // b sits under a collapsed root; selecting it opens the root so that the selection can be seen.
  tree->SetSelected(b);
  EXPECT_TRUE(root->Expanded());
  // A was added after b, so reaching index 0 shows that the nodes really moved. The selection
  // belongs to the node, not to its position.
  root->AlphaSort();
  EXPECT_EQ(root->Item(0), a);
  EXPECT_EQ(tree->Selected(), b);
  // Frees the node. From here on b is only compared as an address and must not be dereferenced.
  b->Delete();
  EXPECT_NE(tree->Selected(), nullptr);
  EXPECT_EQ(changes.front(), b);
  EXPECT_EQ(changes.back(), tree->Selected());
  tree->Items()->Clear();
  EXPECT_EQ(tree->Selected(), nullptr);
  EXPECT_EQ(tree->Items()->Count(), 0);
}

// Fills a report view with three columns of 90 pixels, so the cells span 0 to 90, 90 to 180 and
// 180 to 270. Tests use these borders as plain numbers, and a change of width here breaks them.
TListView* ReportList(World& world, int rows) {
  auto* list = world.template Add<TListView>();
  list->SetViewStyle(vsReport);
  for (const char16_t* caption : {u"Name", u"Size", u"Date"}) {
    TListColumn* column = list->Columns()->Add();
    column->SetCaption(caption);
    column->SetWidth(90);
  }
  list->Items()->BeginUpdate();
  for (int i = 0; i < rows; ++i) {
    TListItem* item = list->Items()->Add();
    // The caption ends in a letter counted up from a: row 2 becomes "filec". More than 26 rows
    // would run past z.
    item->SetCaption(u"file" + std::u16string(1, static_cast<char16_t>(u'a' + i)));
    // The row number travels in the object slot as a bare value, not as a real object, so nothing
    // may dereference it. Row 0 yields a null pointer.
    item->SubItems()->AddObject(u"1 KB", reinterpret_cast<TObject*>(static_cast<intptr_t>(i)));
    item->SubItems()->Add(u"01.01.2024");
  }
  list->Items()->EndUpdate();
  return list;
}

TEST(ListView, CustomDrawItemAndSubItemColoursShowInTheGrab) {
  World world;
  TListView* list = ReportList(world, 3);
  list->OnCustomDrawItem = [&](TCustomListView* sender, TListItem* item, TCustomDrawState, bool&) {
    if (item->Index() == 1) sender->Canvas()->Brush()->SetColor(clRed);
  };
  list->OnCustomDrawSubItem = [&](TCustomListView* sender, TListItem* item, int sub,
                                  TCustomDrawState, bool&) {
    // Sub-items count from 1 because column 0 is the caption, so 2 is the Date column.
    if (item->Index() == 2 && sub == 2) sender->Canvas()->Brush()->SetColor(clLime);
  };
  world.form->Show();
  const TRect label = list->Items()->Item(1)->DisplayRect(drLabel);
  EXPECT_EQ(PixelAt(list, label.Left + 1, label.Top + 1), clRed);
  const TRect row2 = list->Items()->Item(2)->DisplayRect(drBounds);
  // x is 260, near the right end of the Date cell and one pixel below the row's top, away from its
  // text. The next probe, at 100, shows that the Size cell in the same row was left alone.
  EXPECT_EQ(PixelAt(list, 90 + 90 + 80, row2.Top + 1), clLime);
  EXPECT_EQ(PixelAt(list, 90 + 10, row2.Top + 1), ColorToRGB(clWindow));
  EXPECT_EQ(list->Items()->Item(0)->SubItems()->Objects(0), nullptr);
  EXPECT_EQ(list->Items()->Item(2)->SubItems()->Objects(0), reinterpret_cast<TObject*>(2));
}

// A column's alignment places its sub-item texts in the cell: at the left after the margin,
// centred, or at the right before the same margin.
TEST(ListView, SubItemTextsStandWhereTheirColumnAlignsThem) {
  World world;
  TListView* list = ReportList(world, 1);
  world.form->Show();
  TListColumn* size = list->Columns()->Items(1);
  EXPECT_EQ(size->Alignment(), taLeftJustify);
  TBitmap measure;
  // The width must be measured in the list's own font, or the expected centre and right positions
  // would be off.
  measure.Canvas()->Font()->Assign(list->Font());
  const int width = measure.Canvas()->TextWidth(u"1 KB");
  ASSERT_GT(width, 0);
  const int cellLeft = 90, cellRight = 180;
  struct Case {
    TAlignment alignment;
    int left;  // where the text starts
  };
  // The margin is 6 pixels on both sides. For a text 28 pixels wide the starts are 96 on the left,
  // 96 + (90 - 12 - 28) / 2 = 121 in the centre and 180 - 6 - 28 = 146 on the right.
  const Case cases[] = {{taLeftJustify, cellLeft + 6},
                        {taCenter, cellLeft + 6 + (cellRight - cellLeft - 12 - width) / 2},
                        {taRightJustify, cellRight - 6 - width}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alignment);
    size->SetAlignment(c.alignment);
    EXPECT_EQ(size->Alignment(), c.alignment);
    // Has to exist before the grab, because it is the grab's text calls that are examined.
    TCanvasRecorder recorder;
    // The picture is thrown away at once; it is the painting that matters.
    std::unique_ptr<TBitmap>(GrabControl(list));
    std::vector<int> lefts;
    for (const TRecordedCall& call : recorder.Named("ExtTextOutW"))
      if (call.Text == u"1 KB" && !call.Args.empty()) lefts.push_back(call.Args[0]);
    // Without this check the loop below would pass when the text was never drawn.
    ASSERT_FALSE(lefts.empty());
    for (const int left : lefts) EXPECT_EQ(left, c.left);
    // The first column's caption stays at the left whatever the other columns do.
    for (const TRecordedCall& call : recorder.Named("ExtTextOutW"))
      if (call.Text == u"filea") EXPECT_LT(call.Args.at(0), 10);
  }
}

TEST(ListView, OwnerDataAsksOnlyForTheRowsThatShow) {
  World world;
  auto* list = world.template Add<TListView>();
  list->SetViewStyle(vsReport);
  list->Columns()->Add()->SetWidth(200);
  // The list now keeps a count instead of stored rows and asks OnData for a row's content when it
  // needs it.
  list->SetOwnerData(true);
  std::set<int> asked;
  list->OnData = [&](TObject*, TListItem* item) {
    asked.insert(item->Index());
    item->SetCaption(u"row");
  };
  list->Items()->SetCount(10000);
  world.form->Show();
  // Forces a paint, and with it the requests for the visible rows.
  std::unique_ptr<TBitmap>(GrabControl(list));
  const int visible = list->VisibleRowCount();
  ASSERT_GT(visible, 3);
  ASSERT_FALSE(asked.empty());
  // The set is ordered, so its last element is the highest row asked for. With 10 visible rows
  // nothing beyond row 11 may be requested.
  EXPECT_LE(*asked.rbegin(), visible + 1);
  EXPECT_EQ(list->Items()->Count(), 10000);
  // Drops the requests from the top of the list, so the limits below judge the scrolled position
  // alone.
  asked.clear();
  list->Items()->Item(5000)->MakeVisible(false);
  std::unique_ptr<TBitmap>(GrabControl(list));
  ASSERT_FALSE(asked.empty());
  // Row 5000 may come to rest at the top or the bottom of the view, so a page is allowed on either
  // side. With 10 visible rows that is 4989 to 5011, and at most 13 different rows in total.
  EXPECT_GE(*asked.begin(), 5000 - visible - 1);
  EXPECT_LE(*asked.rbegin(), 5000 + visible + 1);
  EXPECT_LE(asked.size(), static_cast<size_t>(visible + 3));
}

TEST(ListView, HitTestAnswersEachPartOfARow) {
  World world;
  TListView* list = ReportList(world, 2);
  auto images = SolidImages(clFuchsia);
  list->SetSmallImages(images.get());
  world.form->Show();
  const TRect label = list->Items()->Item(0)->DisplayRect(drLabel);
  const TRect icon = list->Items()->Item(0)->DisplayRect(drIcon);
  const int y = (label.Top + label.Bottom) / 2;
  // The bottom of the second and last row, from which the empty area below is reached.
  const int last = list->Items()->Item(1)->DisplayRect(drBounds).Bottom;
  struct Case {
    const char* where;
    bool rowSelect;
    int x, y;
    THitTests expected;
  } cases[] = {
      {"icon", false, icon.Left + 4, y, {htOnItem, htOnIcon}},
      {"label", false, label.Left + 4, y, {htOnItem, htOnLabel}},
      {"sub-item", false, 200, y, {htNowhere}},
      {"sub-item, row select", true, 200, y, {htOnItem, htOnLabel}},
      {"below the rows", false, 20, last + 20, {htNowhere}},
      {"below", false, 20, list->ClientHeight() + 2, {htBelow}},
      {"right", false, list->ClientWidth() + 2, y, {htToRight}},
  };
  for (const Case& t : cases) {
    // Set for every case because they share one list. The same point at x 200 is nowhere without
    // row select and part of the label with it.
    list->SetRowSelect(t.rowSelect);
    EXPECT_EQ(list->GetHitTestInfoAt(t.x, t.y), t.expected) << t.where;
    // Both lookups have to agree: an item is returned exactly when the hit test contains htOnItem.
    EXPECT_EQ(list->GetItemAt(t.x, t.y) != nullptr, t.expected.Contains(htOnItem)) << t.where;
  }
}

TEST(ListView, EnterInTheEditorRaisesOnEditedEscapeDoesNot) {
  World world;
  TListView* list = ReportList(world, 2);
  int edits = 0;
  list->OnEdited = [&](TObject*, TListItem* item, String& s) {
    ++edits;
    EXPECT_EQ(item->Index(), 1);
    EXPECT_EQ(s, u"renamed");
  };
  world.form->Show();
  TListItem* item = list->Items()->Item(1);
  // Both rounds type the same text, so the key alone makes the difference. If Escape committed as
  // well, the count would end at 2.
  for (int key : {Qt::Key_Escape, Qt::Key_Return}) {
    ASSERT_TRUE(item->EditCaption());
    QLineEdit* editor = OpenEditor(list);
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("renamed"));
    // sendEvent delivers at once and does not take ownership, so the event can live on the stack.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(editor, &press);
    QApplication::processEvents();  // the delegate commits after the editor saw the key
    EXPECT_FALSE(list->IsEditing());
  }
  EXPECT_EQ(edits, 1);
  EXPECT_EQ(item->Caption(), u"renamed");
}

TEST(ListView, TheWindowProcedureSeesAClickBeforeTheSelection) {
  World world;
  TListView* list = ReportList(world, 3);
  list->SetMultiSelect(true);
  list->SetRowSelect(true);
  world.form->Show();
  TListItem* first = list->Items()->Item(0);
  const TRect row = first->DisplayRect(drBounds);
  std::vector<TListItem*> selectedAtMouseDown;
  list->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) {
    selectedAtMouseDown.push_back(list->Selected());
    // False delays the drag until the mouse has moved far enough, so Dragging is checked after a
    // move and not after the press.
    list->BeginDrag(false);
  };
  // A replaced procedure that swallows the press, as the task window does under its hint.
  TWndMethod original = list->WindowProc;
  list->WindowProc = [&](TMessage& message) {
    // Returning here keeps the press from the original procedure, and so from selection and
    // OnMouseDown. BeginDrag is then never called, and the following move cannot start a drag.
    if (message.Msg == WM_LBUTTONDOWN) return;
    original(message);
  };
  InjectMouse(list, TestMouse::Down, 20, row.Top + 3);
  InjectMouse(list, TestMouse::Move, 60, row.Top + 40);
  EXPECT_FALSE(list->Dragging());
  InjectMouse(list, TestMouse::Up, 60, row.Top + 40);
  EXPECT_EQ(list->SelCount(), 0);
  EXPECT_TRUE(selectedAtMouseDown.empty());
  // Put back before the second round; the replacement also refers to locals of this test.
  list->WindowProc = original;
  InjectMouse(list, TestMouse::Down, 20, row.Top + 3);
  // One entry, already the first item: the selection was made before OnMouseDown ran.
  EXPECT_EQ(selectedAtMouseDown, std::vector<TListItem*>{first});
  InjectMouse(list, TestMouse::Move, 40, row.Top + 40);
  EXPECT_TRUE(list->Dragging());
  // False ends the drag without a drop, before the button is released.
  list->EndDrag(false);
  InjectMouse(list, TestMouse::Up, 40, row.Top + 40);
  // Moving with the button down from an item drags; it does not extend the selection.
  EXPECT_EQ(list->SelCount(), 1);
}

TEST(ListView, SortingThroughOnCompareKeepsTheSelectedItems) {
  World world;
  TListView* list = ReportList(world, 4);
  list->SetMultiSelect(true);
  world.form->Show();
  TListItem* c = list->Items()->Item(2);
  c->SetSelected(true);
  list->OnCompare = [](TObject*, TListItem* a, TListItem* b, int, int& result) {
    // With the operands swapped, a larger caption in b gives a positive result and puts b first.
    result = b->Caption().compare(a->Caption());  // descending
  };
  // Sorts at once. The order becomes filed, filec, fileb, filea, so the selected filec moves from
  // index 2 to index 1 and must stay selected.
  list->SetSortType(stData);
  EXPECT_EQ(list->Items()->Item(0)->Caption(), u"filed");
  EXPECT_EQ(c->Index(), 1);
  EXPECT_TRUE(c->Selected());
  EXPECT_EQ(list->Selected(), c);
  EXPECT_EQ(list->SelCount(), 1);
}

}  // namespace
