// The check list box's model side: construction, properties, the item list's callbacks, the
// layout of rows and columns with their bars, selection in code and scrolling into view.

#include <algorithm>

#include "kyt/Kytchecklistbox.h"
#include "kyt/Kythscrollbar.h"
#include "kyt/Kytvscrollbar.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Timer.h"
#include "platform/vcl/WindowFunctions.h"

// Keeps items, bars, focus and selection in step with each other. A change in the item list comes
// back through ItemsChanged, which runs ReSize and then corrects the focused index. ReSize derives
// FRows and decides which bar is shown and over what range; hit testing and key navigation build
// on those values. Setters that affect geometry run ReSize too, the others just repaint, and
// values shared with the bars are passed to both.
TKytCheckListBox::TKytCheckListBox(TComponent* AOwner)
    : TKytSkinned(AOwner, u"TKytCheckListBox", {u"BUTTON", u"TREEVIEW"}),
      FItems(std::make_unique<TCheckListItems>()),
      FHotFont(std::make_unique<TFont>()),
      FScrollTimer(new TTimer(this)),
      FVScrollBar(new TKytVScrollBar(this)),
      FHScrollBar(new TKytHScrollBar(this)) {
  FItems->OnItemsChange = [this](int Index) { ItemsChanged(Index); };
  PublishFont(u"HotFont", &TKytCheckListBox::HotFont, &TKytCheckListBox::SetHotFont);
  // The handlers are looked up when an event arrives, so they may be assigned after construction.
  FItems->OnCheckChange = [this](int Index) {
    if (OnChange) OnChange(this, Index);
  };
  FItems->OnSelectChange = [this](int Index, bool Selected) {
    if (OnSelect) OnSelect(this, Index, Selected);
  };
  // Stays off until a drag leaves the list; ScrollZone then sets its own interval.
  FScrollTimer->SetEnabled(false);
  FScrollTimer->SetInterval(250);
  FScrollTimer->OnTimer = [this](TObject*) { TimerExec(); };
  SetControlStyle({csCaptureMouse, csDoubleClicks});
  SetTabStop(true);
  // The bars are children of the list and start hidden, since ReSize decides which one is needed.
  // They take over the list's current colours here, and later changes reach them through the
  // setters.
  for (TKytScrollBar* bar : {static_cast<TKytScrollBar*>(FVScrollBar), static_cast<TKytScrollBar*>(FHScrollBar)}) {
    bar->SetParent(this);
    bar->SetVisible(false);
    bar->SetTabStop(false);
    bar->OnChange = [this](TObject*) { ScrollChange(); };
    bar->SetBorderStyle(FBorderStyle);
    bar->SetBorderColor(FBorderColor);
    bar->SetActBorderColor(FActBorderColor);
    bar->SetBackColor(FFaceColor);
    bar->SetFaceColor(FScrollFaceColor);
    bar->SetFaceColorEnd(FScrollFaceColorEnd);
    bar->SetActFaceColor(FActScrollFaceColor);
    bar->SetActFaceColorEnd(FActScrollFaceColorEnd);
    bar->SetDownFaceColor(FDownScrollFaceColor);
    bar->SetDownFaceColorEnd(FDownScrollFaceColorEnd);
  }
  FVScrollBar->SetWidth(GetSystemMetrics(SM_CXVSCROLL));
  // The vertical bar's width is used for both, so the two bars are equally thick.
  FHScrollBar->SetHeight(GetSystemMetrics(SM_CXVSCROLL));
}

// The item and check callbacks are unhooked before Clear, so that emptying the list does not start
// a layout on a control that is being destroyed.
TKytCheckListBox::~TKytCheckListBox() {
  FItems->OnItemsChange = nullptr;
  FItems->OnCheckChange = nullptr;
  FItems->Clear();
}

// --- Properties ---------------------------------------------------------------------------------

void TKytCheckListBox::SetItems(TStrings* Value) {
  FItems->Assign(Value);
  ReSize();
  Invalidate();
}

void TKytCheckListBox::SetHotFont(TFont* Value) {
  FHotFont->Assign(Value);
  Invalidate();
}

void TKytCheckListBox::SetBorderStyle(TKytBorderStyle Value) {
  FBorderStyle = Value;
  FVScrollBar->SetBorderStyle(Value);
  FHScrollBar->SetBorderStyle(Value);
  // The border's width enters into the number of rows and the place of the bars.
  ReSize();
  Invalidate();
}

void TKytCheckListBox::SetColumns(int Value) {
  FColumns = std::max(Value, 0);
  ReSize();
  Invalidate();
}

void TKytCheckListBox::SetItemHeight(int Value) {
  // At least 1, as ReSize and HitItem divide by it.
  FItemHeight = std::max(Value, 1);
  ReSize();
  Invalidate();
}

void TKytCheckListBox::SetCheck(bool Value) {
  FCheck = Value;
  Invalidate();
}

void TKytCheckListBox::SetMultiSelect(bool Value) {
  FMultiSelect = Value;
  // A modifier still held would otherwise keep steering the keys as if several items could be
  // selected.
  if (!Value) FCtrlFlag = FShiftFlag = false;
  Invalidate();
}

void TKytCheckListBox::SetExtendedSelect(bool Value) {
  FExtendedSelect = Value;
  Invalidate();
}

void TKytCheckListBox::SetGradient(bool Value) {
  FGradient = Value;
  FVScrollBar->SetGradient(Value);
  FHScrollBar->SetGradient(Value);
  Invalidate();
}

void TKytCheckListBox::SetSorted(bool Value) {
  FItems->SetSorted(Value);
  Invalidate();
}

// Field refers to one of the list's own colour members, and Setter names the bar method that
// receives the same value, so list and bars cannot drift apart.
void TKytCheckListBox::StoreBarColor(TColor& Field, TColor Value, void (TKytScrollBar::*Setter)(TColor)) {
  Field = Value;
  (FVScrollBar->*Setter)(Value);
  (FHScrollBar->*Setter)(Value);
  Invalidate();
}

void TKytCheckListBox::SetActBorderColor(TColor Value) {
  StoreBarColor(FActBorderColor, Value, &TKytScrollBar::SetActBorderColor);
}
void TKytCheckListBox::SetBorderColor(TColor Value) {
  StoreBarColor(FBorderColor, Value, &TKytScrollBar::SetBorderColor);
}
void TKytCheckListBox::SetScrollFaceColor(TColor Value) {
  StoreBarColor(FScrollFaceColor, Value, &TKytScrollBar::SetFaceColor);
}
void TKytCheckListBox::SetScrollFaceColorEnd(TColor Value) {
  StoreBarColor(FScrollFaceColorEnd, Value, &TKytScrollBar::SetFaceColorEnd);
}
void TKytCheckListBox::SetActScrollFaceColor(TColor Value) {
  StoreBarColor(FActScrollFaceColor, Value, &TKytScrollBar::SetActFaceColor);
}
void TKytCheckListBox::SetActScrollFaceColorEnd(TColor Value) {
  StoreBarColor(FActScrollFaceColorEnd, Value, &TKytScrollBar::SetActFaceColorEnd);
}
void TKytCheckListBox::SetDownScrollFaceColor(TColor Value) {
  StoreBarColor(FDownScrollFaceColor, Value, &TKytScrollBar::SetDownFaceColor);
}
void TKytCheckListBox::SetDownScrollFaceColorEnd(TColor Value) {
  StoreBarColor(FDownScrollFaceColorEnd, Value, &TKytScrollBar::SetDownFaceColorEnd);
}
void TKytCheckListBox::SetFaceColor(TColor Value) {
  // The list's face colour becomes the bars' back colour; their face colour comes from
  // SetScrollFaceColor.
  StoreBarColor(FFaceColor, Value, &TKytScrollBar::SetBackColor);
}

void TKytCheckListBox::SetActFaceColor(TColor Value) {
  // Belongs to the list alone and is not passed to the bars.
  FActFaceColor = Value;
  Invalidate();
}

void TKytCheckListBox::SetSkinContainer(TKytSkinContainer* Value) {
  // Both bars have switched to the new container by the time the base class reacts to it.
  FVScrollBar->SetSkinContainer(Value);
  FHScrollBar->SetSkinContainer(Value);
  TKytSkinned::SetSkinContainer(Value);
}

void TKytCheckListBox::SetSkinPostfix(const String& Value) {
  FVScrollBar->SetSkinPostfix(Value);
  FHScrollBar->SetSkinPostfix(Value);
  TKytSkinned::SetSkinPostfix(Value);
}

void TKytCheckListBox::Notification(TComponent* AComponent, TOperation Operation) {
  TKytSkinned::Notification(AComponent, Operation);
  // Drops the pointer when the menu is destroyed, so that it does not dangle.
  if (Operation == opRemove && PopupMenu() && AComponent == static_cast<TComponent*>(PopupMenu()))
    SetPopupMenu(nullptr);
}

void TKytCheckListBox::CreateWnd() {
  TKytSkinned::CreateWnd();
  // Without a skin the bars take the system's thickness again, and ReSize then places them by it.
  if (!Element()) {
    FVScrollBar->SetWidth(GetSystemMetrics(SM_CXVSCROLL));
    FHScrollBar->SetHeight(GetSystemMetrics(SM_CXVSCROLL));
  }
  ReSize();
}

void TKytCheckListBox::ClearShiftFlags() { FButtonDown = FCtrlFlag = FShiftFlag = false; }

// --- Skin ---------------------------------------------------------------------------------------

bool TKytCheckListBox::FitsSkinElement(const TKytSkinElement& Element) const {
  // The two links are the frame and the check mark, and masked elements need more pictures.
  // BorderWidth follows link 0 without testing it, so an element without that link must not be
  // accepted.
  const TKytSkinElement* frame = Element.GetLink(0);
  const TKytSkinElement* check = Element.GetLink(1);
  if (!frame || !check || frame->GetPicturesCount() < (frame->Masked ? 32 : 16)) return false;
  return check->GetPicturesCount() >= (check->Masked ? 16 : 6);
}

void TKytCheckListBox::SkinChanged() {
  // Fonts are taken over even before there is a window; layout and pictures wait for the handle.
  if (TKytSkinElement* element = Element()) {
    if (TFont* font = element->GetFont(0)) Font()->Assign(font);
    if (TFont* font = element->GetFont(1)) FHotFont->Assign(font);
  }
  if (!HandleAllocated()) return;
  ReSize();
  GenerateSkinPictures();
  Invalidate();
}

// Rows, bars and hit testing all start from this width, so they must agree on it. A theme counts
// before a skin, and a skin gives the width of its first frame picture.
int TKytCheckListBox::BorderWidth() const {
  if (Themed()) return 4;
  if (TKytSkinElement* element = Element()) {
    TKytShareResBmp* corner = element->GetLink(0)->GetPicture(0);
    return corner ? corner->Width() : 0;
  }
  return FBorderStyle == sRect3D ? 2 : 1;
}

// --- Layout -------------------------------------------------------------------------------------

int TKytCheckListBox::VBarWidth() const { return FVScrollBar->Visible() ? FVScrollBar->Width() : 0; }

int TKytCheckListBox::HBarHeight() const { return FHScrollBar->Visible() ? FHScrollBar->Height() : 0; }

void TKytCheckListBox::ReSize() {
  // Enforces a minimum of 26 by 16. On a live window SetBounds can bring a WM_SIZE that runs this
  // method again, so the size is read only afterwards.
  if (HandleAllocated() && (Height() < 16 || Width() < 26))
    SetBounds(Left(), Top(), std::max(Width(), 26), std::max(Height(), 16));
  const int b = BorderWidth(), w = Width(), h = Height(), n = Count();
  // The plain 3D frame's outer line runs along the bar's side too.
  const int frame3D = FBorderStyle == sRect3D && !Element() ? 1 : 0;
  if (!ColumnLayout()) {
    // At least one row, because FRows serves as a divisor. A height of 100 with border 2 and items
    // of 16 gives 6.
    FRows = std::max((h - 2 * b) / FItemHeight, 1);
    FHScrollBar->SetWidth(0);
    FHScrollBar->SetVisible(false);
    // When everything fits, the bar's value returns to 0, since HitItem adds it even while the bar
    // is hidden.
    if (n <= FRows) {
      FVScrollBar->SetHeight(0);
      FVScrollBar->SetVisible(false);
      FVScrollBar->SetValue(0);
      FVScrollBar->SetMax(0);
      return;
    }
    const int barWidth = FVScrollBar->Width();
    FVScrollBar->SetBounds(w - barWidth - b, b - frame3D, barWidth, h - 2 * b + frame3D);
    // The thumb is a percentage: 6 rows of 24 items give 25. The maximum is then 18, the first
    // item of the last full page.
    FVScrollBar->SetThumbSize(FRows * 100 / n);
    // The value goes to 0 before the maximum changes and is set from the focused item only when
    // the new range stands.
    FVScrollBar->SetValue(0);
    FVScrollBar->SetLargeChange(FRows);
    FVScrollBar->SetMax(n - FRows);
    FVScrollBar->SetVisible(true);
    FVScrollBar->SetValue(FFocusIndex);
    return;
  }
  // The rows counted with the bar as it stood: when this layout shows or hides it, the rows are
  // counted again, else the last row would stay under the bar until the next change.
  const bool barShown = FHScrollBar->Visible();
  FRows = std::max((h - HBarHeight() - 2 * b) / FItemHeight, 1);
  FVScrollBar->SetHeight(0);
  FVScrollBar->SetVisible(false);
  // Rounded up, so 23 items in rows of 10 fill three columns.
  const int filled = n / FRows + (n % FRows != 0 ? 1 : 0);
  if (filled <= FColumns) {
    FHScrollBar->SetWidth(0);
    FHScrollBar->SetVisible(false);
    FHScrollBar->SetValue(0);
    FHScrollBar->SetMax(0);
    // The second run ends the recursion: without the bar there is room for as many rows or more,
    // so the items still fit and barShown is now false.
    if (barShown) ReSize();
    return;
  }
  const int barHeight = FHScrollBar->Height();
  FHScrollBar->SetBounds(b - frame3D, h - barHeight - b, w - 2 * b + frame3D, barHeight);
  FHScrollBar->SetThumbSize(FColumns * 100 / filled);
  FHScrollBar->SetValue(0);
  FHScrollBar->SetLargeChange(FColumns);
  // This bar counts columns, not items; its last value brings the last filled column to the right
  // edge.
  FHScrollBar->SetMax(filled - FColumns);
  FHScrollBar->SetVisible(true);
  FHScrollBar->SetValue(FFocusIndex / FRows);
  // Ends in the same way: with the bar in place the rows can only get fewer, so the bar stays and
  // barShown is true next time.
  if (!barShown) ReSize();
}

bool TKytCheckListBox::InView(int Index) const {
  if (FVScrollBar->Visible()) {
    const int top = FVScrollBar->Value();
    // The upper bound takes in the item just after the last full row. ItemsChanged uses the answer
    // only to decide on a repaint, so this costs one at most.
    return Index >= top && Index <= top + FRows;
  }
  if (FHScrollBar->Visible()) {
    const int first = FHScrollBar->Value();
    return Index >= first * FRows && Index <= (first + FColumns) * FRows;
  }
  return true;
}

void TKytCheckListBox::ScrollChange() { Invalidate(); }

void TKytCheckListBox::ScrollIntoView(int Index) {
  if (ColumnLayout()) {
    // The column is counted from 1 and rounded up: item 20 in rows of 10 is in column 3. With two
    // columns on show from the first, the bar moves to 1 and column 3 becomes the right one.
    const int column = (Index + 1) / FRows + ((Index + 1) % FRows != 0 ? 1 : 0);
    const int first = FHScrollBar->Value();
    if (column < first + 1 || column > first + FColumns) FHScrollBar->SetValue(column - FColumns);
    return;
  }
  // Scrolls no further than needed: an item above the page becomes its first row, one below its
  // last. With ten rows from the top, item 12 moves the bar to 3.
  const int top = FVScrollBar->Value();
  if (Index < top)
    FVScrollBar->SetValue(Index);
  else if (Index >= top + FRows)
    FVScrollBar->SetValue(Index - FRows + 1);
}

// The list reports an insertion and a deletion alike: a count that grew was an insertion.
void TKytCheckListBox::ItemsChanged(int Index) {
  const bool grew = Count() > FKnownCount;
  // Stored at once, so the next call compares with this count.
  FKnownCount = Count();
  ReSize();
  if (Index == -2) {
    FFocusIndex = 0;
  } else if (Index >= 0) {
    // Keeps the focus on the same item: with the focus at 5, an insertion at 5 makes it 6 and a
    // deletion at 2 makes it 4. If the focused item itself goes, the focus returns to 0.
    if (grew) {
      if (Index <= FFocusIndex) ++FFocusIndex;
    } else if (Index == FFocusIndex) {
      FFocusIndex = 0;
    } else if (Index < FFocusIndex) {
      --FFocusIndex;
    }
  }
  const int changed = FItems->LastChanged;
  if (changed == -1) return;
  if (InView(changed)) Invalidate();
  // Back to -1, which means nothing is pending, so the same change is not handled twice.
  FItems->LastChanged = -1;
}

// --- Selection in code --------------------------------------------------------------------------

void TKytCheckListBox::DeselectAllBut(int Keep) {
  // An index outside the list, such as -1, matches no item and so clears the whole selection.
  for (int i = 0; i < Count(); ++i)
    if (i != Keep) FItems->SetSelected(i, false);
}

// Both ends are included and may come in either order: 5 and 2 set 5, 4, 3 and 2. At least First
// is set, so an empty range cannot be expressed and callers have to rule it out.
void TKytCheckListBox::SelectRange(int First, int Last, bool Value) {
  const int step = First <= Last ? 1 : -1;
  for (int i = First;; i += step) {
    FItems->SetSelected(i, Value);
    if (i == Last) break;
  }
}

void TKytCheckListBox::SetItemIndex(int Index) {
  // Any index outside the list means no item and is stored as -1 in both the cursor and the focus.
  // The anchors for Shift ranges stay as they were.
  if (Index < 0 || Index >= Count()) Index = -1;
  DeselectAllBut(Index);
  FItems->SetSelected(Index, true);
  FFocusIndex = FItemIndex = Index;
  ScrollIntoView(Index);
  Invalidate();
}
