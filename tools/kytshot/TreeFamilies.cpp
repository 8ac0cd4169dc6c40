// The tree view in its states: lines and buttons, a scrolled tree with both bars, selection with
// and without the focus, images, hot tracking, a running edit, the border styles.

#include "kyt/Kythscrollbar.h"
#include "kyt/Kyttreeview.h"
#include "kyt/Kytvscrollbar.h"
#include "platform/vcl/WindowFunctions.h"
#include "tools/kytshot/Gallery.h"

namespace kytshot {

namespace {

TKytTreeView* PlaceTree(Sheet& S, int Left, int Top, int Width, int Height) {
  auto* tree = Place<TKytTreeView>(S.form, Left, Top, Width, Height);
  tree->SetSkinContainer(S.container);
  return tree;
}

// Two folders with children, one of them open with a deeper level, and a leaf.
void Fill(TKytTreeView* Tree, int Roots = 3) {
  // Each pass adds a root with three children, one grandchild under the middle child, and a leaf
  // beside the root: six nodes. The default of 3 gives 18 nodes, and 8 gives 48.
  TKytTreeNodes* items = Tree->Items();
  for (int i = 0; i < Roots; ++i) {
    TKytTreeNode* root = items->AddChild(nullptr, i == 0 ? u"Desktop" : u"Folder " + IntToStr(i));
    root->SetImageIndex(0);
    root->SetSelectedIndex(1);
    for (int k = 0; k < 3; ++k) {
      TKytTreeNode* child = items->AddChild(root, u"Documents " + IntToStr(k));
      child->SetImageIndex(2);
      if (k == 1) items->AddChild(child, u"Pictures of the summer")->SetImageIndex(3);
    }
    items->AddChild(nullptr, u"Leaf " + IntToStr(i))->SetImageIndex(3);
  }
  TKytTreeNode* first = (*items)[0];
  // The root has to be open as well as its middle child, or the deeper level would stay out of
  // sight.
  first->Expand(false);
  (*first)[1]->Expand(false);
  if (items->GetCount() > 2) (*items)[2]->SetChildren(true);  // a folder filled on expansion
}

}  // namespace

// Each sample is placed, given its options, filled and then put into its state. Node access and
// scrolling rely on that order, since a tree has no nodes before Fill.
void BuildTrees(Sheet& S) {
  S.form->SetBounds(20, 20, 720, 540);
  Note(S.form, 8, 4, u"Unfocused; focused with a selection; images; row select without lines");
  TKytTreeView* plain = PlaceTree(S, 8, 24, 170, 220);
  Fill(plain);
  // The middle child of the first root is chosen without a call to Focus, which gives the look of
  // a selection in a tree that is not focused.
  plain->SetFocusedItem((*(*plain->Items())[0])[1]);

  TKytTreeView* focused = PlaceTree(S, 186, 24, 170, 220);
  Fill(focused);
  focused->SetFocusedItem((*(*focused->Items())[0])[0]);
  Focus(focused);

  TKytTreeView* images = PlaceTree(S, 364, 24, 170, 220);
  images->SetImages(Glyphs(S, 16, 4, clTeal));
  images->SetMaskImages(GlyphMasks(S, 16, 4));
  Fill(images);
  images->SetFocusedItem((*images->Items())[0]);

  TKytTreeView* rows = PlaceTree(S, 542, 24, 170, 220);
  rows->SetShowLines(false);
  rows->SetRowSelect(true);
  // This tree is not given the focus, so its selection must be kept visible for the full row to
  // show.
  rows->SetHideSelection(false);
  Fill(rows);
  rows->SetFocusedItem((*(*rows->Items())[0])[2]);

  Note(S.form, 8, 252, u"Scrolled, both bars; hot node; editing; flat, round, no border; disabled");
  TKytTreeView* scrolled = PlaceTree(S, 8, 272, 170, 150);
  Fill(scrolled, 8);
  (*(*scrolled->Items())[0])[0]->SetText(u"A folder whose name is wider than the view");
  // Opens every level first, because the scroll range depends on the rows that are open and on the
  // long name set above.
  scrolled->FullExpand();
  // A multiple of the row height leaves a whole row at the top edge.
  scrolled->VScrollBar()->SetValue(3 * scrolled->RowHeight());
  scrolled->HScrollBar()->SetValue(10);

  TKytTreeView* hot = PlaceTree(S, 186, 272, 170, 150);
  hot->SetHotTrack(true);
  Fill(hot);
  Hover(hot);
  // Hover alone names no node; this move aims at the middle of the first row, 3 pixels being
  // allowed for the edge.
  hot->Perform(WM_MOUSEMOVE, 0, PointToLParam(50, 3 + hot->RowHeight() / 2));

  TKytTreeView* editing = PlaceTree(S, 364, 272, 170, 150);
  Fill(editing);
  editing->SetFocusedItem((*editing->Items())[0]);
  Focus(editing);
  // The edit starts on the focused node, so the item and the focus are set before this.
  editing->EditRequest = true;
  editing->EditText(editing->FocusedNode());

  const TKytBorderStyle styles[] = {sFlatRect, sFlatRoundRect};
  // Two trees 72 high at 272 and 352 fill about the height of one neighbour of 150; a single root
  // is enough for them.
  for (int i = 0; i < 2; ++i) {
    TKytTreeView* tree = PlaceTree(S, 542, 272 + i * 80, 170, 72);
    tree->SetBorderStyle(styles[i]);
    Fill(tree, 1);
  }
  TKytTreeView* bare = PlaceTree(S, 8, 430, 170, 72);
  bare->SetShowBorder(false);
  bare->SetShowRoot(false);
  Fill(bare, 1);
  TKytTreeView* disabled = PlaceTree(S, 186, 430, 170, 72);
  Fill(disabled, 1);
  disabled->SetEnabled(false);
}

}  // namespace kytshot
