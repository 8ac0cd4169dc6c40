// The tree view's input side: hit testing, the mouse and the wheel, focus and hover, the key
// table, selection gestures with Shift and Ctrl, the in-place editor and the tooltip over a
// clipped node text.

#include <algorithm>

#include "kyt/Kythscrollbar.h"
#include "kyt/Kyttreeview.h"
#include "kyt/Kytvscrollbar.h"
#include "platform/vcl/CommCtrl.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/WindowFunctions.h"

// --- Hit testing --------------------------------------------------------------------------------

// The text's left edge from a row's indent origin: past the button column and, with Images, the
// image column.
int TKytTreeView::ImageOffset() const {
  if (!FImages) return FIndent + 4;
  const int iw = FImages->Width();
  // The image is centred under the column of the child line, which DrawNodeLine draws at the row's
  // origin plus 7 plus FIndent. With an indent of 19 and images 16 wide it starts at 7 + 19 - 8 =
  // 18. An indent under iw / 2 + 9 would push the image into the button column, so the offset then
  // stays at 16.
  return 7 + (FIndent < iw / 2 + 9 ? 9 : FIndent - iw / 2);
}

// Tells which part of Node's row holds the point. X0 and RowTop are the row's origin in control
// coordinates. The tests run from button to image to text and a later hit replaces an earlier one.
// On a miss Parts keeps the caller's value.
bool TKytTreeView::CheckPointInItem(int X0, int RowTop, TKytNodeParts& Parts, TKytTreeNode* Node, int X, int Y) {
  // The top edge is excluded and the bottom edge included, so neighbouring rows share no pixel:
  // with RowTop 1 and a row height of 16 the row owns Y from 2 to 17.
  if (!(RowTop < Y && Y <= RowTop + FRowHeight)) return false;
  bool hit = false;
  // This is the 9 pixel square that DrawNode gives the button: it is drawn from X + 3 to X + 11,
  // which is 7 plus or minus 4.
  if (FShowButtons && Node->GetChildren() && std::abs(X0 + 7 - X) <= 4 &&
      std::abs(RowTop + FRowHeight / 2 - Y) <= 4) {
    Parts = npButton;
    hit = true;
  }
  int p = X0 + ImageOffset();
  if (FImages && Node->GetImageIndex() >= 0) {
    const int iw = FImages->Width();
    // The gap of 3 pixels behind the image still counts as image.
    if (p <= X && X < p + iw + 3) {
      Parts = npImage;
      hit = true;
    }
    p += iw + 3;
  }
  // The text is measured on a bitmap's canvas, so hit testing leaves the control's own canvas and
  // its font alone.
  TBitmap measure;
  measure.Canvas()->SetFont(Font());
  const int textWidth = measure.Canvas()->TextWidth(Node->Text());
  // One pixel on either side counts as text. The left one is also the last pixel of the image gap,
  // and there the text wins.
  if (X >= p - 1 && X <= p + textWidth + 1) {
    Parts = npText;
    hit = true;
  }
  // With row selection the rest of the row is a hit too. It reports the image, not the text, so a
  // click there selects the node but cannot open the editor, which MouseUp ties to npText.
  if (!hit && FRowSelect) {
    Parts = npImage;
    hit = true;
  }
  // A hit also records where the text lies. MouseMove compares these edges with the visible area
  // to decide on a tooltip, and ShowToolTip places the tip by them, so they describe the node hit
  // last.
  if (hit) {
    FHotTextLeft = p;
    FHotTextRight = p + textWidth + 1;
    FHotTextTop = RowTop + (FRowHeight - measure.Canvas()->TextHeight(Node->Text())) / 2;
  }
  return hit;
}

// Walks the visible nodes down from FTopNode, the row with visible index FTopIndex, and returns
// the first one that CheckPointInItem accepts. The result is null for an empty tree or a point
// outside all parts.
TKytTreeNode* TKytTreeView::GetNodeAt(int X, int Y, TKytNodeParts& Parts) {
  if (!FTopNode) return nullptr;
  // Two rows more than fit are tried, since the first and the last row may be cut by the window's
  // edges.
  const int rows = (Height() - GetBorderHeight(0)) / FRowHeight + 2;
  TKytTreeNode* node = FTopNode;
  for (int k = 0; node && k < rows; ++k, node = node->GetNextVisible()) {
    // With FTopIndex 10, rows of 16, a top border of 2 and a scroll value of 165 the first row
    // starts at 160 + 2 - 165 + 1 = -2. DrawNodes must use the same arithmetic, less the border,
    // or clicks would land on the wrong row.
    const int rowTop = (FTopIndex + k) * FRowHeight + GetBorderHeight(-1) - FVScrollBar->Value() + 1;
    const int x0 = GetBorderWidth(-1) + node->GetLevel() * FIndent - FHScrollBar->Value() - (FShowRoot ? 0 : 12);
    if (CheckPointInItem(x0, rowTop, Parts, node, X, Y)) return node;
  }
  return nullptr;
}

// --- Mouse --------------------------------------------------------------------------------------

void TKytTreeView::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Read before the focus is taken, because afterwards FHasFocus no longer tells whether this
  // press brought the focus in.
  const bool wasFocused = FHasFocus;
  FHasFocus = Enabled();
  if (!Enabled()) return;
  if (TabStop() && CanFocus()) SetFocus();
  if (Button == mbMiddle || !FItems->GetCount()) return;
  FButtonDown = true;
  // A new press cancels the editor that an earlier click may have scheduled.
  FEditTimer->SetEnabled(false);
  // The code below and the drag test work from a focused node, so the first node takes that role
  // when there is none. The count was checked above.
  if (!FFocusedNode) {
    FItems->BeginUpdate();
    SetFocusedItem(FItems->GetFirstNode());
    FFocusedNode->SetSelected(true);
    FItems->EndUpdate();
  }
  FDownPos = {X, Y};
  TKytNodeParts part = npImage;
  if (TKytTreeNode* node = GetNodeAt(X, Y, part)) {
    // Must be decided before ProcessSelection moves the focus: a click asks for editing only if
    // the node was focused already and the tree had the focus. The click that first selects a node
    // therefore doesn't edit it.
    EditRequest = node == FFocusedNode && wasFocused;
    bool process = true;
    // A handler that clears the flag stops selecting, expanding and the right button's temporary
    // selection alike, and the inherited MouseDown is skipped as well.
    if (OnChanging) OnChanging(this, node, process);
    if (!process) return;
    if (Button == mbLeft || FRightClickSelect) {
      if (part != npButton) {
        ProcessSelection(node);
      } else {
        FItems->BeginUpdate();
        node->SetExpanded(!node->Expanded());
        if (node->Expanded()) {
          // Expanding can change the scroll range, so the update ends without a refresh, ReSize
          // runs before CheckExpandVisible, and a single repaint follows.
          FItems->EndUpdate_NoRefresh();
          ReSize();
          CheckExpandVisible(node);
          InheritedInvalidate();
        } else {
          ShiftCollapsed(node);
          FItems->EndUpdate();
        }
      }
    } else if (Button == mbRight && !node->Focused() && !node->Selected()) {
      // Without FRightClickSelect the right button only lends the selection to the node. Tracking
      // is off meanwhile, so FSelectionList keeps the real selection, and MouseUp gives the flag
      // back through FRightClickNode.
      FItems->BeginUpdate();
      FRightClickNode = node;
      FSelectTracking = false;
      if (FFocusedNode) FFocusedNode->SetSelected(false);
      node->SetSelected(true);
      FSelectTracking = true;
      FItems->EndUpdate();
    }
  }
  TKytSkinned::MouseDown(Button, Shift, X, Y);
}

void TKytTreeView::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (!Enabled()) return;
  FButtonDown = false;
  if (!FPrepareToDrag) {
    if (Button == mbLeft) {
      TKytNodeParts part = npImage;
      TKytTreeNode* node = GetNodeAt(X, Y, part);
      // The editor opens through the timer, not at once, so that a double click can still stop it
      // in DoubleClick.
      if (node && node == FFocusedNode && part == npText && EditRequest && !FReadOnly) FEditTimer->SetEnabled(true);
    } else if (Button == mbRight && !FRightClickSelect && FRightClickNode) {
      FItems->BeginUpdate();
      FSelectTracking = false;
      FRightClickNode->SetSelected(false);
      FSelectTracking = true;
      if (FFocusedNode) {
        FFocusedNode->SetSelected(false);  // only its flag was cleared: select it through the list again
        FFocusedNode->SetSelected(true);
      }
      FRightClickNode = nullptr;
      FItems->EndUpdate();
    }
  }
  // The negative X marks that no press is pending, which MouseMove checks before it starts a drag.
  FDownPos = {-1, -1};
  TKytSkinned::MouseUp(Button, Shift, X, Y);
  // Click comes only when the button is released over the control, so dragging off it cancels the
  // click.
  if (X >= 0 && X <= Width() && Y >= 0 && Y <= Height()) Click();
}

void TKytTreeView::MouseMove(TShiftState Shift, int X, int Y) {
  if (!Enabled()) return;
  // Windows also sends mouse moves when the pointer has not moved, for instance after a window
  // appears beneath it. Dropping these keeps a tooltip from setting off another round.
  if (FLastMousePos.X == X && FLastMousePos.Y == Y) return;
  // Recorded even while editing, since DoubleClick looks up its node by this point.
  FLastMousePos = {X, Y};
  if (IsEditing()) return;
  TKytSkinned::MouseMove(Shift, X, Y);
  if (FHotTrack || FToolTips) {
    TKytNodeParts part = npButton;
    TKytTreeNode* node = GetNodeAt(X, Y, part);
    if (node) {
      // Over an expand button the former hot node stays as it is. The tooltip and the hot font
      // change only when the pointer reaches another node's image or text.
      if (part != npButton && node != FHotNode) {
        FHotNode = node;
        if (FToolTips) {
          const int right = Width() - GetBorderWidth(1) - (FVScrollBar->Visible() ? FVScrollBar->Width() : 0);
          // GetNodeAt has just stored the edges of this node's text. A tip is needed only where
          // the border or the vertical bar cuts the text off.
          if (FHotTextLeft < GetBorderWidth(-1) || FHotTextRight > right)
            CreateToolTip(node, 0, 0, Width(), Height());
          else
            DestroyToolTip();
        }
        if (FHotTrack) InheritedInvalidate();
      }
      TKytSkinned::SetCursor(FHotCursor);
    } else {
      if (FHotNode) {
        FHotNode = nullptr;
        if (FToolTips) DestroyToolTip();
        if (FHotTrack) InheritedInvalidate();
      }
      TKytSkinned::SetCursor(FNormalCursor);
    }
  }
  // A drag needs more than 2 pixels along either axis from the press: pressed at X 100, it starts
  // at 103 and not at 102.
  if (FButtonDown && DragMode() == dmAutomatic && FFocusedNode && FDownPos.X >= 0 &&
      (std::abs(X - FDownPos.X) > 2 || std::abs(Y - FDownPos.Y) > 2)) {
    // Otherwise the release after the drag could still schedule the in-place editor.
    EditRequest = false;
    BeginDrag(true, -1);
  }
}

void TKytTreeView::DoubleClick() {
  if (!Enabled()) return;
  // The first click of the pair may have started the edit timer, so both the timer and the request
  // are withdrawn before the node is toggled.
  FEditTimer->SetEnabled(false);
  EditRequest = false;
  TKytNodeParts part = npButton;
  TKytTreeNode* node = GetNodeAt(FLastMousePos.X, FLastMousePos.Y, part);
  // The button is left out because the first press has already toggled the node there.
  if (node && node->GetChildren() && part != npButton) {
    FItems->BeginUpdate();
    node->SetExpanded(!node->Expanded());
    // Runs after the collapse, since ShiftCollapsed finds the hidden nodes by what is no longer
    // visible.
    if (!node->Expanded()) ShiftCollapsed(node);
    FItems->EndUpdate();
  }
  DblClick();
}

void TKytTreeView::MouseWheelHandler(TMessage& Message) {
  TKytSkinned::MouseWheelHandler(Message);
  // The high word is signed and a wheel notch counts 120, so a value of -240 gives -2 steps and
  // scrolls down by two rows. The vertical bar has priority; the horizontal one moves 5 pixels a
  // step and only when the vertical bar is hidden.
  const int steps = static_cast<short>(HIWORD(Message.WParam)) / 120;
  if (FVScrollBar->Visible())
    FVScrollBar->SetValue(FVScrollBar->Value() - steps * FRowHeight);
  else if (FHScrollBar->Visible())
    FHScrollBar->SetValue(FHScrollBar->Value() - steps * 5);
  ReSize();
}

// --- Keys and selection -------------------------------------------------------------------------

void TKytTreeView::HandleKey(TMessage& Message) {
  const WORD key = static_cast<WORD>(Message.WParam);
  if (key == VK_TAB) {
    // Climbs from the owner through the parents to the form and asks it to focus the next control.
    // The loop ends without effect when no form is found.
    for (TComponent* c = Owner(); c; c = dynamic_cast<TControl*>(c) ? static_cast<TControl*>(c)->Parent() : nullptr)
      if (auto* form = dynamic_cast<TForm*>(c)) {
        form->Perform(WM_NEXTDLGCTL, 0, 0);
        break;
      }
    Message.Result = 0;
    return;
  }
  // For keys the tree doesn't use. OnShortCut gets a copy of the message, and only a result of 7
  // passes the original on to the base class; in the other cases, also without a handler, the
  // result is 0.
  auto shortCut = [&] {
    TWMKey record;
    record.Msg = Message.Msg;
    record.WParam = Message.WParam;
    record.LParam = Message.LParam;
    record.Result = 0;
    if (OnShortCut) OnShortCut(this, record);
    if (record.Result == 7)
      TKytSkinned::Dispatch(Message);
    else
      Message.Result = 0;
  };
  if (!FItems->GetCount()) return shortCut();
  FItems->BeginUpdate();
  if (!FFocusedNode) {
    SetFocusedItem(FItems->GetFirstNode());
    FFocusedNode->SetSelected(true);
  }
  TKytTreeNode* focused = FFocusedNode;
  TKytTreeNode* target = nullptr;
  // Cleared by keys that change the tree or open the editor instead of moving, so that the step
  // after the switch leaves focus and selection alone.
  bool navigation = true;
  switch (key) {
    case VK_UP:
      target = focused->GetPrevVisible();
      break;
    case VK_DOWN:
      target = focused->GetNextVisible();
      break;
    case VK_LEFT:
      // Left first closes an open node and only the next press goes to the parent. At a closed
      // root the target is null and nothing moves.
      if (focused->GetChildren() && focused->Expanded()) {
        focused->Collapse(false);
        ShiftCollapsed(focused);
        navigation = false;
      } else {
        target = focused->Parent();
      }
      break;
    case VK_RIGHT:
      if (focused->GetChildren()) {
        // The mirror of Left: a closed node opens and keeps the focus, an open one passes it to
        // its first child.
        if (!focused->Expanded()) {
          focused->Expand(false);
          ReSize();
          CheckExpandVisible(focused);
          navigation = false;
        } else {
          target = focused->getFirstChild();
        }
      }
      break;
    case VK_HOME:
      target = FItems->GetFirstNode();
      break;
    case VK_END:
      // The last visible node is found by starting at the last root and going down through last
      // children while the nodes are expanded.
      target = FItems->FItems.back();
      while (target->Expanded() && target->GetLastChild()) target = target->GetLastChild();
      break;
    case VK_PRIOR:
    case VK_NEXT: {
      // A page is the number of whole rows that fit: a height of 200 with rows of 16 moves 12
      // nodes. Near either end the walk stops at the last node it reached.
      const int rows = ClientRowsHeight() / FRowHeight;
      target = focused;
      for (int i = 0; i < rows; ++i) {
        TKytTreeNode* step = key == VK_PRIOR ? target->GetPrevVisible() : target->GetNextVisible();
        if (!step) break;
        target = step;
      }
      break;
    }
    case VK_F2:
      navigation = false;
      // EditText refuses to start without this flag, which otherwise only a mouse click sets.
      EditRequest = true;
      EditText(focused);
      break;
    case VK_F5:
      FItems->EndUpdate();
      Message.Result = 0;
      return;
    default:
      // The update must be closed on this way out too, before a handler runs, or the Begin and End
      // calls would no longer pair up.
      FItems->EndUpdate_NoRefresh();
      return shortCut();
  }
  if (navigation && target && target != focused) {
    ScrollTo(target);
    // Ctrl alone moves the focus and leaves the selection as it is. Without Ctrl, or with Shift
    // held as well, the move selects like a click.
    if (!FCtrlDown || FShiftDown) {
      ProcessSelection(target);
    } else {
      focused->SetFocused(false);
      FFocusedNode = target;
      target->SetFocused(true);
    }
  }
  FItems->EndUpdate_NoRefresh();
  InheritedInvalidate();
  Message.Result = 0;
}

void TKytTreeView::ProcessSelection(TKytTreeNode* Node) {
  FItems->BeginUpdate();
  auto moveFocus = [this](TKytTreeNode* To) {
    if (FFocusedNode == To) return;
    if (FFocusedNode) FFocusedNode->SetFocused(false);
    FFocusedNode = To;
    To->SetFocused(true);
  };
  // Three cases follow: a plain selection of one node, Ctrl toggling one node, and Shift selecting
  // from the anchor to Node. Without multiple selection the first case applies whatever keys are
  // held.
  if (!FMultiSelect || (!FShiftDown && !FCtrlDown)) {
    // Tracking is off while FSelectionList is rewritten by hand here, so the flags and the list
    // are set separately and must end up equal.
    FSelectTracking = false;
    // With multiple selection, a plain click on a node that is already selected keeps the others
    // selected too.
    if (!Node->Selected() || !FMultiSelect) {
      for (TKytTreeNode* other : std::vector<TKytTreeNode*>(FSelectionList))
        if (other != Node) other->SetSelected(false);
      FSelectionList.assign(1, Node);
    }
    SelectAndExpand(Node);
    moveFocus(Node);
    Node->SetSelected(true);
    FSelectTracking = true;
  } else if (!FShiftDown) {
    moveFocus(Node);
    Node->SetSelected(!Node->Selected());
  } else {
    // Without an anchor (no node was focused when Shift went down) the range starts at Node.
    TKytTreeNode* anchor = FAnchorNode ? FAnchorNode : Node;
    // Finds on which side of Node the anchor lies by stepping up and down by turns. With the
    // anchor in row 3 and Node in row 7, the upward walk meets it after four steps and the range
    // runs from 3 to 7.
    bool anchorFirst = anchor == Node;
    for (TKytTreeNode *back = Node, *ahead = Node; !anchorFirst && (back || ahead);) {
      if (back) back = back->GetPrevVisible();
      if (ahead) ahead = ahead->GetNextVisible();
      if (back == anchor) anchorFirst = true;
      if (ahead == anchor) break;
    }
    TKytTreeNode* from = anchorFirst ? anchor : Node;
    TKytTreeNode* to = anchorFirst ? Node : anchor;
    const bool visibleOnly = FMultiSelectStyle.Contains(sVisibleOnly);
    const bool siblingOnly = FMultiSelectStyle.Contains(sSiblingOnly);
    std::vector<TKytTreeNode*> range;
    // Without sVisibleOnly the walk uses GetNext and so takes in nodes inside collapsed branches.
    // With sSiblingOnly it still passes all nodes between the ends but keeps those that share
    // Node's parent.
    for (TKytTreeNode* n = from; n; n = visibleOnly ? n->GetNextVisible() : n->GetNext()) {
      if (!siblingOnly || (n->GetLevel() == Node->GetLevel() && n->Parent() == Node->Parent())) range.push_back(n);
      if (n == to) break;
    }
    for (TKytTreeNode* n : range) n->SetSelected(true);
    // Shift without Ctrl replaces the selection. The marks let each selected node be checked
    // against the range without searching it, and they are cleared again for the next call.
    if (!FCtrlDown) {
      for (TKytTreeNode* n : range) n->SetRangeMark(true);
      FSelectTracking = false;
      // A copy is walked because the loop erases from the list itself, which tracking would
      // otherwise keep.
      for (TKytTreeNode* other : std::vector<TKytTreeNode*>(FSelectionList))
        if (!other->RangeMark()) {
          other->SetSelected(false);
          std::erase(FSelectionList, other);
        }
      FSelectTracking = true;
      for (TKytTreeNode* n : range) n->SetRangeMark(false);
    }
    moveFocus(Node);
  }
  if (FAutoExpand) {
    FItems->EndUpdate_NoRefresh();
    ReSize();
    CheckExpandVisible(Node);
    InheritedInvalidate();
  } else {
    FItems->EndUpdate();
  }
}

// After a collapse with Shift held, takes the nodes that became hidden out of the selection and
// moves an anchor among them to Node. It applies only with sVisibleOnly or sSiblingOnly.
void TKytTreeView::ShiftCollapsed(TKytTreeNode* Node) {
  if (!FShiftDown || (!FMultiSelectStyle.Contains(sVisibleOnly) && !FMultiSelectStyle.Contains(sSiblingOnly)) ||
      !Node->GetChildren())
    return;
  // Needs Node to be collapsed already: then the next visible node is the first one behind the
  // whole branch, while for an open node it would be the first child and the loop would do
  // nothing. At the last row it is null and the walk runs to the end.
  TKytTreeNode* end = Node->GetNextVisible();
  for (TKytTreeNode* n = Node->GetNext(); n && n != end; n = n->GetNext()) {
    n->SetSelected(false);
    if (n == FAnchorNode) FAnchorNode = Node;
  }
}

// --- In-place editing ---------------------------------------------------------------------------

bool TKytTreeView::IsEditing() const { return FEditor->Visible(); }

bool TKytTreeView::EditText(TKytTreeNode* Node) {
  if (FReadOnly || !Node || Node->GetTreeView() != this || !EditRequest) return false;
  bool process = true;
  if (OnEditStart) OnEditStart(this, Node, process);
  if (!process) return false;
  // Scrolling comes first because the editor's position below is computed from the bars' values.
  ScrollTo(Node);
  int x = GetBorderWidth(-1) + Node->GetLevel() * FIndent - FHScrollBar->Value() - 1 - (FShowRoot ? 0 : 12);
  if (!FImages) {
    x += FIndent + 4;
  } else {
    const int iw = FImages->Width();
    // With images 16 wide and an indent of 19 the column is 27. A node with an image gets 27 + 10
    // = 37, which equals ImageOffset 18 + 16 + 3; one without gets 27 + 7 - 16 = 18. The 1 taken
    // off above puts the editor a pixel left of the text.
    const int column = FIndent < iw / 2 + 9 ? iw + 9 : FIndent + iw / 2;
    x += Node->GetImageIndex() != -1 ? column + 10 : column + 7 - iw;
  }
  const int rowTop = RowsBefore(Node) * FRowHeight + GetBorderHeight(-1) - FVScrollBar->Value() + 1;
  // PrepareForEdit clears the row from the editor's left edge on, so that edge must be set before
  // the call.
  FEditor->SetLeft(x);
  PrepareForEdit(Node);
  TBitmap measure;
  measure.Canvas()->SetFont(Font());
  int th = measure.Canvas()->TextHeight(Node->Text());
  if (th == 0) th = FRowHeight;
  FEditor->SetFont(Font());
  FEditor->SetBounds(x, rowTop + (FRowHeight - th) / 2 - 1, FEditor->Width(), FRowHeight - (FRowHeight - th) / 2 + 1);
  FEditor->SetText(Node->Text());
  FEditor->SetCtl3D(false);
  // Sizes the editor to the text before it is shown. OnChange is bound only afterwards, so loading
  // the text doesn't report a change of its own; a bound OnChange also marks a running edit for
  // EditExit.
  EditChange();
  FEditor->OnChange = [this](TObject*) { EditChange(); };
  FEditor->SetVisible(true);
  if (FEditor->CanFocus()) FEditor->SetFocus();
  return true;
}

void TKytTreeView::PrepareForEdit(TKytTreeNode* Node) {
  // Wipes the node's text from the back buffer so that it doesn't show beside a narrower editor.
  // The buffer has no border, hence the missing border height and the subtracted border width.
  // Paint calls this again whenever it rebuilds the buffer during an edit.
  if (!FBackBuffer || FBackBuffer->Width() == 0) return;
  const int top = RowsBefore(Node) * FRowHeight - FVScrollBar->Value() + 1;
  TCanvas* canvas = FBackBuffer->Canvas();
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(BackNow());
  canvas->FillRect(Rect(FEditor->Left() - GetBorderWidth(-1), top, FBackBuffer->Width(), top + FRowHeight));
  if (HandleAllocated()) Paint();
}

void TKytTreeView::EditChange() {
  bool process = true;
  if (OnEditing) OnEditing(this, FFocusedNode, process);
  // Clearing the undo buffer after each accepted change limits this Undo to the change the handler
  // has just refused.
  if (!process) FEditor->Undo();
  FEditor->ClearUndo();
  if (!FFocusedNode) return;
  int left0 = GetBorderWidth(-1) + (FFocusedNode->GetLevel() + 1) * FIndent - FHScrollBar->Value() + 6 -
              (FShowRoot ? 0 : FIndent);
  if (FImages) left0 += FFocusedNode->GetImageIndex() >= 0 ? FImages->Width() / 2 + 3 : -FImages->Width() / 2;
  const int avail =
      Width() - GetBorderWidth(0) - left0 - (FVScrollBar->Visible() ? FVScrollBar->Width() : 0);
  TBitmap measure;
  measure.Canvas()->SetFont(Font());
  // Room for one more wide letter keeps the text from scrolling inside the editor while the next
  // character is typed. The width is capped at the space left before the border or the vertical
  // bar.
  const int wanted = measure.Canvas()->TextWidth(FEditor->Text()) + measure.Canvas()->TextWidth(u"W") + 2;
  FEditor->SetWidth(wanted < avail ? wanted : avail);
}

void TKytTreeView::HideEditor() {
  if (!IsEditing()) return;
  FEditor->SetVisible(false);
  EditExit();
}

void TKytTreeView::EditKeyPress(char16_t& Key) {
  if (Key == u'\r') {
    Key = 0;
    HideEditor();
    InheritedInvalidate();
  } else if (Key == 27) {
    Key = 0;
    // Cancelling puts the node's text back, so that EditExit finds no difference and stores
    // nothing.
    if (FFocusedNode) FEditor->SetText(FFocusedNode->Text());
    HideEditor();
    InheritedInvalidate();
  }
}

// The common end of each edit: returns the focus to the tree, hides the editor and stores a
// changed text. OnEditEnd follows even when nothing changed.
void TKytTreeView::EditExit() {
  if (Destroying() || !FFocusedNode) return;
  if (!FEditor->OnChange) return;  // this edit has ended already (taking the focus back exits again)
  FEditor->OnChange = nullptr;
  if (CanFocus()) SetFocus();
  FEditor->SetVisible(false);
  TKytTreeNode* node = FFocusedNode;
  String old = node->Text();
  if (FEditor->Text() != old) {
    String s = FEditor->Text();
    // The handler may alter s, and what it leaves there becomes the node's text. OnEditEnd later
    // gets the text from before the edit.
    if (OnEdited) OnEdited(this, node, s);
    node->SetText(s);
  }
  InheritedInvalidate();
  if (OnEditEnd) OnEditEnd(this, node, old);
}

void TKytTreeView::EndEdit(TKytTreeNode* Node, bool Cancel) {
  if (Cancel && Node) FEditor->SetText(Node->Text());
  HideEditor();
  InheritedInvalidate();
}

void TKytTreeView::EditTimerExec() {
  FEditTimer->SetEnabled(false);
  EditText(FFocusedNode);
}

// --- Tooltips -----------------------------------------------------------------------------------

void TKytTreeView::CreateToolTip(TKytTreeNode* Node, int Left, int Top, int Right, int Bottom) {
  if (!Node) return DestroyToolTip();
  FToolTipText = Node->Text();
  if (OnInfoTip) OnInfoTip(this, Node, FToolTipText);
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  // TTF_SUBCLASS lets the tip follow the tree's mouse messages by itself. TTF_TRANSPARENT passes
  // the mouse through the tip, which lies right over the node text and would otherwise block it.
  tool.uFlags = TTF_SUBCLASS | TTF_TRANSPARENT;
  tool.hwnd = Handle();
  tool.uId = 0;
  tool.rect = {Left, Top, Right, Bottom};
  tool.lpszText = FToolTipText.data();
  const LPARAM info = reinterpret_cast<LPARAM>(&tool);
  // An existing window is reused: switching it off and on around the new text takes down the tip
  // of the former node.
  if (FToolTipWindow) {
    SendMessageW(FToolTipWindow, TTM_ACTIVATE, FALSE, 0);
    SendMessageW(FToolTipWindow, TTM_UPDATETIPTEXTW, 0, info);
    SendMessageW(FToolTipWindow, TTM_ACTIVATE, TRUE, 0);
    SendMessageW(FToolTipWindow, TTM_UPDATE, 0, 0);
    return;
  }
  FToolTipWindow = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT, TOOLTIPS_CLASSA, nullptr,
                                   WS_POPUP | TTS_NOPREFIX, 0, 0, 0, 0, Handle(), nullptr, nullptr, nullptr);
  if (!FToolTipWindow) return;
  SetWindowPos(FToolTipWindow, Handle(), 0, 0, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  SendMessageW(FToolTipWindow, TTM_ADDTOOLW, 0, info);
  SendMessageW(FToolTipWindow, WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), 0);
  // The tip appears without delay and stays for up to 10 seconds.
  SendMessageW(FToolTipWindow, TTM_SETDELAYTIME, TTDT_INITIAL, 0);
  SendMessageW(FToolTipWindow, TTM_SETDELAYTIME, TTDT_AUTOPOP, 10000);
  SendMessageW(FToolTipWindow, TTM_SETDELAYTIME, TTDT_RESHOW, 0);
}

void TKytTreeView::DestroyToolTip() {
  if (!FToolTipWindow) return;
  DestroyWindow(FToolTipWindow);
  FToolTipWindow = nullptr;
}

// TTN_SHOW: the tip goes exactly over the node text.
void TKytTreeView::ShowToolTip(TMessage& Message) {
  const TPoint at = ClientToScreen({FHotTextLeft, FHotTextTop});
  RECT r{at.X, at.Y, at.X + 100, at.Y + 100};
  // Turns the wanted text rectangle into the window rectangle around it, so that the tip's text,
  // not its frame, covers the node's. Only the corner is used, since SWP_NOSIZE keeps the tip's
  // size.
  SendMessageW(FToolTipWindow, TTM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&r));
  SetWindowPos(FToolTipWindow, nullptr, r.left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Tells the tooltip control that the position has been set and its own must not be applied.
  Message.Result = 1;
}

// --- Messages -----------------------------------------------------------------------------------

void TKytTreeView::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_MOVE:
    case MSG_REFRESHBKGRND:
      // The skin pieces contain the parent's background, which is a different part of it after a
      // move.
      if (HandleAllocated()) {
        GenerateSkinPictures();
        InheritedInvalidate();
      }
      return TKytSkinned::Dispatch(Message);
    case WM_SIZE:
      if (HandleAllocated()) {
        // The edit ends before the layout changes, because the editor's bounds were computed for
        // the old size.
        HideEditor();
        if (OnResize) OnResize(this);
        GenerateSkinPictures();
        ReSize();
        InheritedInvalidate();
      }
      return;
    case WM_ERASEBKGND:
      // Paint covers the whole control from a bitmap, so erasing first would only flicker.
      Message.Result = 1;
      return;
    case MSG_SHAREIMAGE:
      if (FShareImage && reinterpret_cast<TKytShareImage*>(Message.WParam) == FShareImage) InheritedInvalidate();
      return;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(Message.LParam);
      if (header && header->code == TTN_SHOW && FToolTipWindow && header->hwndFrom == FToolTipWindow)
        return ShowToolTip(Message);
      return TKytSkinned::Dispatch(Message);
    }
    case WM_LBUTTONDBLCLK: {
      // The press's own point: the last move may not have reported it.
      const auto& mouse = MessageAs<TWMMouse>(Message);
      FLastMousePos = {mouse.XPos(), mouse.YPos()};
      return DoubleClick();
    }
    case CM_MOUSEENTER:
      FMouseInside = Enabled();
      InheritedInvalidate();
      return TKytSkinned::Dispatch(Message);
    case CM_MOUSELEAVE:
      DestroyToolTip();
      FMouseInside = false;
      FHotNode = nullptr;
      InheritedInvalidate();
      return TKytSkinned::Dispatch(Message);
    case CM_ENTER:
      FHasFocus = Enabled() && TabStop();
      TKytSkinned::Dispatch(Message);
      InheritedInvalidate();
      return;
    case CM_EXIT:
      DestroyToolTip();
      // The focus may have gone to the tree's own editor, and then the edit must go on.
      if (IsEditing() && !FEditor->Focused()) HideEditor();
      // The key and button releases now go to another control, so the held states would otherwise
      // stay set.
      FHasFocus = FShiftDown = FCtrlDown = FButtonDown = false;
      FHotNode = nullptr;
      TKytSkinned::Dispatch(Message);
      InheritedInvalidate();
      return;
    case WM_KEYDOWN: {
      const WORD key = static_cast<WORD>(Message.WParam);
      if (key == VK_SHIFT) {
        // A held key repeats this message. Only the first press sets the anchor, so the range
        // keeps its start while the arrow keys move the focus.
        if (!FShiftDown) FAnchorNode = FFocusedNode;
        FShiftDown = true;
      } else if (key == VK_CONTROL) {
        FCtrlDown = true;
      }
      WORD copy = key;
      KeyDown(copy, KeyboardStateToShiftState());
      Message.Result = 0;
      return;
    }
    case WM_KEYUP: {
      const WORD key = static_cast<WORD>(Message.WParam);
      if (key == VK_SHIFT) {
        FAnchorNode = nullptr;
        FShiftDown = false;
      } else if (key == VK_CONTROL) {
        FCtrlDown = false;
      }
      char16_t press = static_cast<char16_t>(key & 0xFF);
      KeyPress(press);
      WORD copy = key;
      KeyUp(copy, KeyboardStateToShiftState());
      Message.Result = 0;
      return;
    }
    case WM_CHAR:
      return;  // OnKeyPress comes with the key's release
    case CN_KEYDOWN:
      return HandleKey(Message);
    default:
      return TKytSkinned::Dispatch(Message);
  }
}
