// The check list box's input side: hit testing, presses with the check-box zone and the three
// selection models, drags with auto-scroll past an edge, the wheel, focus and hover, and the key
// table with its key anchor and Shift range.

#include <algorithm>

#include "kyt/Kytchecklistbox.h"
#include "kyt/Kythscrollbar.h"
#include "kyt/Kytvscrollbar.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Timer.h"

// --- Hit testing --------------------------------------------------------------------------------

int TKytCheckListBox::HitItem(int X, int Y) const {
  // The row is counted from one pixel inside the border, and the bar's value adds the items
  // scrolled away. In columns that value counts whole columns: with border 1, height 16, ten rows,
  // value 1 and column 1, Y 40 gives row 2 and item 22. The result is not checked against Count(),
  // so callers do that where it matters.
  const int row = (Y - BorderWidth() - 1) / FItemHeight;
  if (!ColumnLayout()) return row + FVScrollBar->Value();
  const int column = X / std::max(Width() / FColumns, 1);
  return row + (FHScrollBar->Value() + column) * FRows;
}

bool TKytCheckListBox::InCheckZone(int X) const {
  // The zone begins two pixels inside the border of the column under X. With columns 100 wide,
  // border 1 and a box of 13, X 107 gives left 103, so 104 to 115 count as the box.
  const int b = BorderWidth();
  int left = b + 2;
  if (ColumnLayout()) {
    const int width = std::max(Width() / FColumns, 1);
    left += X / width * width;
  }
  return left < X && X < left + FCheckSize;
}

bool TKytCheckListBox::InEmptyLastColumn(int X, int Y) const {
  // Only the last column can be partly filled, and it is on show when the bar stands at its
  // maximum. With 23 items in rows of 10, rest is 3 and anything below the third row there is
  // empty.
  const int b = BorderWidth(), n = Count(), rest = n % FRows;
  return FHScrollBar->Value() == FHScrollBar->Max() && X >= (FColumns - 1) * (Width() - 2 * b) / FColumns &&
         rest != 0 && Y > rest * FItemHeight + b;
}

// --- Mouse --------------------------------------------------------------------------------------

void TKytCheckListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TKytSkinned::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  // Set before the position is examined, because MouseMove and TimerExec rely on it until MouseUp
  // clears it.
  FButtonDown = true;
  for (TKytScrollBar* bar : {static_cast<TKytScrollBar*>(FVScrollBar), static_cast<TKytScrollBar*>(FHScrollBar)})
    if (bar->Visible() && bar->CanFocus()) bar->SetFocus();
  // Simple multi-selection is made to act as if Ctrl were held, so the press ends in the branch
  // that toggles one item.
  if (FMultiSelect && !FExtendedSelect) {
    FCtrlFlag = true;
    FShiftFlag = false;
  }
  const int b = BorderWidth(), w = Width(), h = Height(), n = Count();
  if (Enabled()) {
    if (TabStop() && CanFocus()) SetFocus();
    const int shown = std::min(FRows, n) * FItemHeight + b;
    if (!ColumnLayout()) {
      // A press on the border or the bar ends here and leaves selection and cursor alone.
      if (Y < b || Y > h - b || X < b + 2 || X > w - VBarWidth() - b) return;
    } else if (Y < b || Y > h - HBarHeight() - b || X < b || X > w - b) {
      return;
    }
    // A press below the last item clears the selection but keeps FItemIndex.
    if (Y > shown || (ColumnLayout() && InEmptyLastColumn(X, Y))) {
      DeselectAllBut(-1);
      Invalidate();
      return;
    }
    FItemIndex = HitItem(X, Y);
    // In columns the index can still lie past the end; such a press changes no item, and the range
    // check further down keeps the focus where it was.
    if (!ColumnLayout() || FItemIndex < n) {
      if (InCheckZone(X)) FItems->ToggleChecked(FItemIndex);
      // Ctrl with Shift adds the range from the mouse anchor and keeps what is selected elsewhere.
      // FKeyAnchor takes the same anchor, and FShiftRange tells the key code that a range is open,
      // so Shift with an arrow carries on from it.
      if (FCtrlFlag && FShiftFlag) {
        FShiftRange = false;
        if (n > 0) {
          FKeyAnchor = FMouseAnchor;
          SelectRange(FMouseAnchor, FItemIndex, true);
          FShiftRange = true;
        }
      } else if (FCtrlFlag) {
        FShiftRange = false;
        FItems->ToggleSelected(FItemIndex);
      } else if (FShiftFlag) {
        // Shift alone makes the range the whole selection: with the anchor at 5, a press on 2
        // clears everything outside 2 to 5 and selects 5 down to 2.
        if (n > 0) {
          const int lo = std::min(FItemIndex, FMouseAnchor), hi = std::max(FItemIndex, FMouseAnchor);
          for (int i = 0; i < n; ++i)
            if (i < lo || i > hi) FItems->SetSelected(i, false);
          FKeyAnchor = FMouseAnchor;
          SelectRange(FMouseAnchor, FItemIndex, true);
          FShiftRange = true;
        }
      } else {
        FShiftRange = false;
        DeselectAllBut(FItemIndex);
      }
      // Skipped for Ctrl alone, where it would undo a toggle that has just deselected the item.
      if (!FCtrlFlag || FShiftFlag) FItems->SetSelected(FItemIndex, true);
    }
  }
  if (FItemIndex >= 0 && FItemIndex < n) {
    FFocusIndex = FItemIndex;
    // Shift leaves the anchor in place, so a series of Shift presses pivots on the same item.
    if (!FShiftFlag) FMouseAnchor = FItemIndex;
  }
  if (FMultiSelect && FExtendedSelect && !FShiftFlag) FKeyAnchor = FFocusIndex;
  Invalidate();
}

// A held button past an edge steps the cursor on the timer, faster the further out.
void TKytCheckListBox::ScrollZone(int Distance) {
  // The timer is stopped so that it restarts with the new interval: 192 ms one pixel out, 62 ms at
  // ten, 15 ms at fifty. One step is taken at once; without a held button TimerExec does nothing
  // and the timer stays off.
  FScrollTimer->SetEnabled(false);
  FScrollTimer->SetInterval(static_cast<UINT>(2500 / (3 * Distance + 10)));
  TimerExec();
  if (FButtonDown) FScrollTimer->SetEnabled(true);
}

// A drag with the button held over Index.
void TKytCheckListBox::DragTo(int Index) {
  FItemIndex = Index;
  const int lo = std::min(FKeyAnchor, Index), hi = std::max(FKeyAnchor, Index);
  const bool extended = FMultiSelect && FExtendedSelect;
  // Items that survive the clearing below: the one under the mouse and, in the extended model, the
  // range back to the key anchor.
  auto keep = [&](int I) { return I == Index || (extended && I >= lo && I <= hi); };
  if (FCtrlFlag || (!ColumnLayout() && FShiftFlag)) {
    // The first item met in a drag supplies the value that is then painted over the others, so a
    // drag that begins on a freshly toggled item spreads its new state.
    if (!FDragStarted) {
      FDragValue = FItems->GetSelected(Index);
      FDragStarted = true;
    }
    // In simple multi-selection the drag moves only the cursor and leaves the selection as the
    // press made it.
    if (FExtendedSelect || !FMultiSelect) FItems->SetSelected(Index, FDragValue);
  } else if (!ColumnLayout()) {
    // Only the rows on show are cleared here; in the extended model the pass below takes care of
    // the rest of the list.
    const int top = FVScrollBar->Value(), shown = std::min(FRows, Count());
    for (int i = top; i < top + shown; ++i)
      if (!keep(i)) FItems->SetSelected(i, false);
    FItems->SetSelected(Index, true);
  } else {
    const int first = FHScrollBar->Value() * FRows, shown = std::min(FRows, Count());
    for (int c = 0; c < FColumns; ++c)
      for (int r = 0; r < shown; ++r) {
        const int i = first + c * FRows + r;
        if (!keep(i)) FItems->SetSelected(i, false);
      }
    FItems->SetSelected(Index, true);
  }
  // Sets the whole list to exactly the range, so it also shrinks again: with the anchor at 4,
  // dragging to 7 and back to 5 deselects 6 and 7.
  if (extended && !FCtrlFlag)
    for (int i = 0; i < Count(); ++i) FItems->SetSelected(i, i >= lo && i <= hi);
  FFocusIndex = Index;
  FHotIndex = -1;
  Invalidate();
}

void TKytCheckListBox::MouseMove(TShiftState Shift, int X, int Y) {
  FMouseInside = Enabled();
  // Windows also sends move messages when the pointer has not moved; ignoring them keeps a mouse
  // at rest from taking the highlight back.
  if (Count() == 0 || (X == FLastMouseX && Y == FLastMouseY)) return;
  // Kept for TimerExec too, which reads from these which edge the mouse has passed.
  FLastMouseX = X;
  FLastMouseY = Y;
  const int b = BorderWidth(), w = Width(), h = Height(), bottom = FRows * FItemHeight + b;
  if (!ColumnLayout()) {
    // The strip between the last shown item and the lower border holds nothing to hit, so
    // scrolling down starts only once Y is past h - b.
    if (std::min(FRows, Count()) * FItemHeight + b <= Y && Y <= h - b) return TKytSkinned::MouseMove(Shift, X, Y);
    if (Y < b || Y > bottom) return ScrollZone(Y < b ? b - Y : Y - bottom);
    if (X < b || X > w - VBarWidth() - b) return;
  } else {
    // Columns scroll sideways only, so leaving them above or below starts no scrolling.
    if (Y < b || Y > bottom || InEmptyLastColumn(X, Y)) return TKytSkinned::MouseMove(Shift, X, Y);
    if (X < b || X > w - b) return ScrollZone(X < b ? b - X : X - (w - b));
  }
  const int item = HitItem(X, Y);
  if (!FButtonDown) {
    FHotIndex = item;
    Invalidate();
  } else if (!ColumnLayout() || item < Count()) {
    DragTo(item);
  } else {
    FItemIndex = item;
  }
  TKytSkinned::MouseMove(Shift, X, Y);
}

void TKytCheckListBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TKytSkinned::MouseUp(Button, Shift, X, Y);
  if (Enabled()) Click();
  // Clearing FDragStarted makes the next drag take its value afresh.
  FButtonDown = FDragStarted = false;
  FScrollTimer->SetEnabled(false);
  // Without Shift the item of the release becomes the anchor for a later Shift press, even if the
  // button went down on another.
  if (!FShiftFlag) FMouseAnchor = FItemIndex;
  Invalidate();
}

void TKytCheckListBox::MouseWheelHandler(TMessage& Message) {
  TKytSkinned::MouseWheelHandler(Message);
  // The high word is signed and counts 120 per notch: -240 gives -2 steps and moves the value up
  // by two. Parts of a notch give no step.
  const int steps = static_cast<short>(HIWORD(Message.WParam)) / 120;
  for (TKytScrollBar* bar : {static_cast<TKytScrollBar*>(FVScrollBar), static_cast<TKytScrollBar*>(FHScrollBar)})
    bar->SetValue(std::clamp(bar->Value() - steps, bar->Min(), bar->Max()));
  Invalidate();
}

// The timer steps the cursor with the key the edge stands for, extending the selection in the
// multi-selection models.
void TKytCheckListBox::TimerExec() {
  // A tick that arrives after the release must not move the cursor.
  if (!FButtonDown) return;
  // The flags are set only for the one key sent below and then put back. With all three set,
  // NavigateRanges extends the open range from FKeyAnchor instead of starting a new selection.
  const bool ctrl = FCtrlFlag, shift = FShiftFlag, range = FShiftRange;
  if (FMultiSelect) FCtrlFlag = FShiftFlag = FShiftRange = true;
  const int b = BorderWidth();
  WORD key = 0;
  if (ColumnLayout()) {
    if (FLastMouseX < b) key = VK_LEFT;
    else if (FLastMouseX > Width() - b) key = VK_RIGHT;
  } else if (FLastMouseY < b) {
    key = VK_UP;
  } else if (FLastMouseY > FRows * FItemHeight + b) {
    key = VK_DOWN;
  }
  // Perform returns only after CNKeyDown has run, so the flags can be restored right after it.
  // Inside the edges key stays 0 and nothing is sent.
  if (key) Perform(CN_KEYDOWN, key, 0);
  FCtrlFlag = ctrl;
  FShiftFlag = shift;
  FShiftRange = range;
}

// --- Keys ---------------------------------------------------------------------------------------

void TKytCheckListBox::WMKeyDown(TMessage& Message) {
  WORD key = static_cast<WORD>(Message.WParam);
  // The flags rise only with multi-selection, so a single-selection list takes the plain paths
  // whatever is held. The cursor itself moves in CNKeyDown, not here.
  if (key == VK_SHIFT) FShiftFlag = FMultiSelect;
  if (key == VK_CONTROL) FCtrlFlag = FMultiSelect;
  KeyDown(key, KeyboardStateToShiftState());
  Message.Result = 0;
}

void TKytCheckListBox::WMKeyUp(TMessage& Message) {
  WORD key = static_cast<WORD>(Message.WParam);
  // Releasing Shift closes the range, so the next Shift move sets a new anchor.
  if (key == VK_SHIFT) FShiftFlag = FShiftRange = FDragStarted = false;
  if (key == VK_CONTROL) FCtrlFlag = FDragStarted = false;
  KeyUp(key, KeyboardStateToShiftState());
  Message.Result = 0;
}

// Every click or key toggles: only the cursor moves, Space ticks and selects.
void TKytCheckListBox::NavigateSimple(WORD Key) {
  const int n = Count();
  switch (Key) {
    case VK_SPACE:
      FItems->ToggleChecked(FFocusIndex);
      FItems->ToggleSelected(FFocusIndex);
      break;
    case VK_UP: --FItemIndex; break;
    case VK_DOWN: ++FItemIndex; break;
    case VK_PRIOR:
    // Left and Right move by FRows like the page keys, which in the column layout is one column.
    case VK_LEFT: FItemIndex -= FRows; break;
    case VK_NEXT:
    case VK_RIGHT: FItemIndex += FRows; break;
    case VK_HOME: FItemIndex = 0; break;
    case VK_END: FItemIndex = n - 1; break;
    default: break;
  }
  FCtrlFlag = true;
  FShiftFlag = false;
  // The lower bound is applied last, so an empty list ends at 0 and not at -1.
  FItemIndex = std::max(std::min(FItemIndex, n - 1), 0);
}

// Single selection and the extended one: the key table by the modifier flags.
void TKytCheckListBox::NavigateRanges(WORD Key) {
  // Old cursor and anchor are kept as o and a, since both fields change below. A plain key moves
  // the selection along, a fresh one opens a range at the old cursor, and a ranging one grows or
  // shrinks the open range. With Ctrl alone only the cursor moves.
  const int n = Count(), o = FItemIndex, r = FRows, a = FKeyAnchor;
  const bool plain = !FCtrlFlag && !FShiftFlag, ranging = FShiftFlag && FShiftRange;
  const bool fresh = FShiftFlag && !FShiftRange, ctrl = FCtrlFlag;
  auto deselectAll = [this] { DeselectAllBut(-1); };
  switch (Key) {
    case VK_UP:
      FItemIndex = std::max(o - 1, 0);
      if (plain) {
        DeselectAllBut(o - 1);
      } else if (fresh) {
        FKeyAnchor = o;
        if (!ctrl) deselectAll();
        FItems->SetSelected(o, true);
        FItems->ToggleSelected(std::max(o - 1, 0));
      } else if (ranging) {
        // An anchor above the cursor means the range shrinks: from anchor 3 and cursor 6, Up
        // deselects 6. Otherwise it grows: from anchor 6 and cursor 3, Up selects 2.
        if (a < o)
          FItems->SetSelected(o, false);
        else
          FItems->SetSelected(std::max(o - 1, 0), true);
      }
      break;
    case VK_DOWN:
      FItemIndex = std::min(o + 1, n - 1);
      if (plain) {
        DeselectAllBut(o + 1);
      } else if (fresh) {
        FKeyAnchor = o;
        if (!ctrl) deselectAll();
        FItems->SetSelected(o, true);
        FItems->ToggleSelected(std::min(o + 1, n - 1));
      } else if (ranging) {
        if (o < a)
          FItems->SetSelected(o, false);
        else
          FItems->SetSelected(std::min(o + 1, n - 1), true);
      }
      break;
    case VK_PRIOR:
    case VK_LEFT:
      FItemIndex = std::max(o - r, 0);
      if (plain) {
        DeselectAllBut(o - r);
      } else if (fresh) {
        if (!ctrl) deselectAll();
        FKeyAnchor = o;
        SelectRange(std::max(o - r, 0), o, true);
      } else if (ranging) {
        // A page can jump across the anchor. With anchor 10, cursor 12 and five rows, 12 and 11
        // are cleared and 10 down to 7 selected. With the anchor at 3 the range only shrinks: 12
        // down to 8 are cleared.
        if (a < o) {
          if (o - a < r) {
            SelectRange(o, a + 1, false);
            SelectRange(a, o - r, true);
          } else {
            SelectRange(o, o - r + 1, false);
          }
        } else {
          SelectRange(std::max(o - r, 0), a, true);
        }
      }
      break;
    case VK_NEXT:
    case VK_RIGHT:
      FItemIndex = std::min(o + r, n - 1);
      if (plain) {
        DeselectAllBut(Key == VK_RIGHT ? o + r : -1);
      } else if (fresh) {
        FKeyAnchor = o;
        if (!ctrl) deselectAll();
        SelectRange(std::min(o + r, n - 1), o, true);
      } else if (ranging) {
        // Mirror of the page up: anchor 10, cursor 8 and five rows clear 8 and 9 and select 10 to
        // 13.
        if (o < a) {
          if (a - o < r) {
            SelectRange(o, a - 1, false);
            SelectRange(a, o + r, true);
          } else {
            SelectRange(o, o + r - 1, false);
          }
        } else {
          SelectRange(std::min(o + r, n - 1), a, true);
        }
      }
      break;
    case VK_HOME:
      FItemIndex = 0;
      if (plain) {
        DeselectAllBut(0);
      } else if (fresh) {
        if (!ctrl) SelectRange(o + 1, n - 1, false);
        FKeyAnchor = o;
        SelectRange(0, o, true);
      } else if (ranging) {
        // The range flips to the other side of its anchor: with anchor 4 and cursor 7, items 7 to
        // 5 are cleared and 4 to 0 selected.
        if (a < o) {
          SelectRange(o, a + 1, false);
          SelectRange(a, 0, true);
        } else if (o < a) {
          deselectAll();
          SelectRange(0, a, true);
        } else {
          SelectRange(0, o, true);
        }
      }
      break;
    case VK_END:
      FItemIndex = n - 1;
      if (plain) {
        DeselectAllBut(n - 1);
        FKeyAnchor = n - 1;
      } else if (fresh) {
        if (!ctrl) SelectRange(0, o - 1, false);
        FKeyAnchor = o;
        SelectRange(o, n - 1, true);
      } else if (ranging) {
        if (o < a) {
          SelectRange(o, a - 1, false);
          SelectRange(a, n - 1, true);
        } else if (a < o) {
          deselectAll();
          SelectRange(a, n - 1, true);
        } else {
          SelectRange(o, n - 1, true);
        }
      }
      break;
    case VK_SPACE:
      FItems->ToggleChecked(FFocusIndex);
      break;
    default: break;
  }
  // Plain moves cleared the other items above and select the new one here. Setting FShiftRange
  // turns the next Shift key from fresh into ranging.
  if (Key != VK_SPACE) {
    if (plain) {
      FItems->SetSelected(FItemIndex, true);
      if (Key != VK_END) FShiftRange = false;
    } else if (FShiftFlag) {
      FShiftRange = true;
    }
  }
  // Space does not move the cursor, so the -1 that SetItemIndex uses for no item gets this far and
  // becomes a selected item 0.
  if (FItemIndex < 0) {
    FItemIndex = 0;
    FItems->SetSelected(0, true);
  } else if (FItemIndex >= n) {
    FItemIndex = n - 1;
    FItems->SetSelected(n - 1, true);
  }
}

void TKytCheckListBox::CNKeyDown(TMessage& Message) {
  const WORD key = static_cast<WORD>(Message.WParam);
  Message.Result = 0;
  // Tab looks for the nearest form, from the owner up through its parents, and asks it to focus
  // the next control. Without such a form the key does nothing.
  if (key == VK_TAB) {
    TControl* owner = dynamic_cast<TControl*>(Owner());
    TForm* form = nullptr;
    for (TControl* c = owner; c && !form; c = c->Parent()) form = dynamic_cast<TForm*>(c);
    if (form) form->Perform(WM_NEXTDLGCTL, 0, 0);
    return;
  }
  switch (key) {
    case VK_SPACE: case VK_PRIOR: case VK_NEXT: case VK_END: case VK_HOME:
    case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN:
      break;
    // Other keys are offered to OnShortCut as a copy, and only an answer of 7 passes the original
    // message on to the base class.
    default: {
      TWMKey copy = MessageAs<TWMKey>(Message);
      copy.Result = 0;
      if (OnShortCut) OnShortCut(this, copy);
      if (copy.Result == 7) TKytSkinned::Dispatch(Message);
      return;
    }
  }
  if (FMultiSelect && !FExtendedSelect) {
    NavigateSimple(key);
  } else {
    // End on the last item is ignored, so a selection of several items survives it.
    if (key == VK_END && FItemIndex == Count() - 1) return;
    NavigateRanges(key);
  }
  ScrollIntoView(FItemIndex);
  // The focus follows only after navigating, because Space acts on the item that had it before.
  FFocusIndex = FItemIndex;
  char16_t pressed = static_cast<char16_t>(key & 0xFF);
  KeyPress(pressed);
  Invalidate();
}

// --- Messages -----------------------------------------------------------------------------------

void TKytCheckListBox::Dispatch(TMessage& Message) {
  // Cases that return end the handling here; only messages not listed go on to the base class from
  // this switch.
  switch (Message.Msg) {
    case WM_MOVE:
    case MSG_REFRESHBKGRND:
      if (HandleAllocated()) {
        GenerateSkinPictures();
        Invalidate();
      }
      return;
    // Unlike a move, a new size needs ReSize before the pictures, because it changes the rows and
    // bars.
    case WM_SIZE:
      if (HandleAllocated()) {
        ReSize();
        GenerateSkinPictures();
        Invalidate();
      }
      return;
    case WM_ERASEBKGND:
      // Reporting the background as erased keeps Windows from filling it before the list paints,
      // which would flicker.
      Message.Result = 1;
      return;
    case WM_KEYDOWN: return WMKeyDown(Message);
    case WM_KEYUP: return WMKeyUp(Message);
    case WM_LBUTTONDBLCLK: return DblClick();
    case CM_MOUSEENTER:
      FMouseInside = Enabled();
      Invalidate();
      return;
    case CM_MOUSELEAVE:
      FMouseInside = false;
      FHotIndex = -1;
      Invalidate();
      return;
    case CM_ENTER:
      FFocused = Enabled() && TabStop();
      Invalidate();
      return DoEnter();
    case CM_EXIT:
      // Once the focus is gone, the release of a held key may go to another window, so the flags
      // are dropped here.
      FFocused = FButtonDown = FCtrlFlag = FShiftFlag = false;
      FHotIndex = -1;
      Invalidate();
      return DoExit();
    case CN_KEYDOWN: return CNKeyDown(Message);
    default: TKytSkinned::Dispatch(Message);
  }
}
