/*
 * Implements the closed combo box: building its child controls, choosing items by index, text, key
 * or wheel, and handling messages and typing in the inner edit. Selection runs through
 * SetItemIndex, which updates FItemIndex and FText and then the edit. A changed edit comes back
 * through edChange, so FText follows whatever the edit holds. OnClick is raised by the key and
 * wheel handlers, not by SetItemIndex. FTyped links two edit events: edKeyPress sets it and the
 * edChange that follows uses it up to decide on completion.
 */
#include "kyt/Kytcombobox.h"

#include <algorithm>

#include "platform/vcl/WindowFunctions.h"
#include "platform/win/WinCase.h"

namespace {

const String kSeparator = u"-";

// Text is a by-value copy, so it can be lowered in place. The length stays the same, which
// GetSimilarText relies on when it compares prefixes.
String Lower(String Text) {
  if (!Text.empty()) CharLowerBuffW(reinterpret_cast<LPWSTR>(Text.data()), static_cast<DWORD>(Text.size()));
  return Text;
}

bool StartsWith(const String& Text, const String& Prefix) {
  return Text.size() >= Prefix.size() && Text.compare(0, Prefix.size(), Prefix) == 0;
}

}  // namespace

TKytComboBox::TKytComboBox(TComponent* AOwner)
    : TKytSkinned(AOwner, u"TKytComboBox", {u"COMBOBOX", u"SCROLLBAR"}), FItems(std::make_unique<TStringList>()) {
  SetControlStyle({csCaptureMouse, csDoubleClicks});
  SetTabStop(true);

  FEdit = new TEdit(this);
  FEdit->SetParent(this);
  FEdit->SetBorderStyle(bsNone);
  FEdit->SetLeft(3);
  FEdit->SetHeight(FItemHeight + 2);
  FEdit->SetTop((Height() - FEdit->Height()) / 2);
  // The width left after the drop button and 3 pixels on either side: a 145 pixel control with a
  // 17 pixel scroll bar metric gives 122. The max keeps a very narrow control from producing a
  // negative width.
  FEdit->SetWidth(std::max(Width() - GetSystemMetrics(SM_CXVSCROLL) - 6, 0));
  FEdit->SetColor(FFaceColor);
  FEdit->Font()->Assign(Font());
  FEdit->OnEnter = [this](TObject* Sender) { edEnter(Sender); };
  FEdit->OnExit = [this](TObject* Sender) { edExit(Sender); };
  FEdit->OnKeyDown = [this](TObject* Sender, WORD& Key, TShiftState Shift) { edKeyDown(Sender, Key, Shift); };
  FEdit->OnKeyPress = [this](TObject* Sender, char16_t& Key) { edKeyPress(Sender, Key); };
  FEdit->OnKeyUp = [this](TObject* Sender, WORD& Key, TShiftState Shift) { edKeyUp(Sender, Key, Shift); };
  FEdit->OnChange = [this](TObject* Sender) { edChange(Sender); };

  FList = new TKytListForm(this);
  FList->SetBorderStyle(bsNone);
  FList->SetKeyPreview(true);
  FList->SetColor(FFaceColor);
  FList->SetFormStyle(fsStayOnTop);
  // The form's own window procedure is kept before the hook replaces it, because the destructor
  // has to put it back.
  FSavedListProc = FList->WindowProc;
  FList->WindowProc = [this](TMessage& Message) { FormWindowProcHook(Message); };
  FList->OnPaint = [this] { PopupFormPaint(); };
  FList->OnKeyPress = [this](TObject* Sender, char16_t& Key) { FormKeyPressHook(Sender, Key); };
  FList->OnMouseMove = [this](TObject* Sender, TShiftState Shift, int X, int Y) { FormMouseMove(Sender, Shift, X, Y); };
  FList->OnClick = [this](TObject* Sender) { FormMouseClick(Sender); };
  FList->OnShortCut = [this](TWMKey& Message, bool& Handled) { FormShortCut(Message, Handled); };

  FScrollBar = new TKytVScrollBar(this);
  FScrollBar->SetParent(FList);
  FScrollBar->SetWidth(GetSystemMetrics(SM_CXVSCROLL));
  FScrollBar->SetVisible(false);
  FScrollBar->SetTabStop(false);
  FScrollBar->OnChange = [this](TObject* Sender) { ScrollChange(Sender); };
  FScrollBar->SetDownFaceColor(FDownBtnFaceColor);
  FScrollBar->SetDownFaceColorEnd(FDownBtnFaceColorEnd);
  FScrollBar->SetGradient(FGradient);
}

TKytComboBox::~TKytComboBox() {
  // The list window goes first: hiding it while the combo is half gone must not call back.
  FList->WindowProc = FSavedListProc;
  FList->OnPaint = nullptr;
  FItems->Clear();
}

// Properties.

void TKytComboBox::StoreColor(TColor& Field, TColor Value) {
  Field = Value;
  Invalidate();
}

void TKytComboBox::SetBorderStyle(TKytBorderStyle Value) {
  FBorderStyle = Value;
  // The layout comes before the pictures and the repaint last, the same order as in the WM_SIZE
  // case.
  ReSize();
  GenerateMaskedPictures();
  Invalidate();
}

void TKytComboBox::SetStyle(TKytCBStyle Value) {
  FStyle = Value;
  if (Value == sDrobDownList) {
    FEdit->SetVisible(false);
    FEdit->SetEnabled(false);
  }
  Invalidate();
}

void TKytComboBox::SetGradient(bool Value) {
  FGradient = Value;
  Invalidate();
}

void TKytComboBox::SetDownBtnFaceColor(TColor Value) {
  FDownBtnFaceColor = Value;
  // The list's scroll bar holds its own copy of this colour, so it has to be told as well.
  FScrollBar->SetDownFaceColor(Value);
  Invalidate();
}

void TKytComboBox::SetDownBtnFaceColorEnd(TColor Value) {
  FDownBtnFaceColorEnd = Value;
  FScrollBar->SetDownFaceColorEnd(Value);
  Invalidate();
}

void TKytComboBox::SetFaceColor(TColor Value) {
  FFaceColor = Value;
  FEdit->SetColor(Value);
  Invalidate();
}

void TKytComboBox::SetEnabled(bool Value) {
  TKytSkinned::SetEnabled(Value);
  Invalidate();
}

void TKytComboBox::SetItems(TStrings* Value) {
  FItems->Assign(Value);
  Invalidate();
}

void TKytComboBox::SetItemHeight(int Value) {
  if (Value <= 0) Value = 1;
  // Heights under 15 are raised to 15, so a Value of 10 is stored as 15.
  FItemHeight = std::max(Value, 15);
}

void TKytComboBox::SetSkinPostfix(const String& Value) {
  FScrollBar->SetSkinPostfix(Value);
  TKytSkinned::SetSkinPostfix(Value);
}

void TKytComboBox::SetSkinContainer(TKytSkinContainer* Value) {
  // The scroll bar is a separate skinned control and gets the same container as the combo, just as
  // SetSkinPostfix hands on the postfix.
  FScrollBar->SetSkinContainer(Value);
  TKytSkinned::SetSkinContainer(Value);
}

// Selecting by index and by text.

void TKytComboBox::PutEditText(const String& Value) {
  // Skipping equal text avoids a needless change event and ends the recursion when edChange itself
  // calls this method.
  if (FEdit->Text() != Value) FEdit->SetText(Value);
}

void TKytComboBox::SetItemIndex(int Value) {
  if (ValidIndex(Value)) {
    // Index and text are stored before the edit is touched, because the edit's change event can
    // reach the user's OnChange, which should already see the new selection.
    FItemIndex = Value;
    FText = FItems->Strings(Value);
    PutEditText(FText);
  } else {
    FItemIndex = -1;
    FText.clear();
  }
  Invalidate();
}

void TKytComboBox::SetText(const String& Value) {
  // Only the editable style takes Value. The pick-only style ignores it and restores the text of
  // the selected item, or empty text when there is none.
  if (FStyle == sDrobDown) {
    FText = Value;
  } else if (ValidIndex(FItemIndex)) {
    FText = FItems->Strings(FItemIndex);
  } else {
    FText.clear();
    FItemIndex = -1;
  }
  PutEditText(FText);
  Invalidate();
}

void TKytComboBox::Clear() {
  FText.clear();
  FItems->Clear();
  FItemIndex = -1;
  FActiveItem = -1;
}

// Stepping.

int TKytComboBox::GetNextIndex(int Start, bool Forward, bool IncludeStart) {
  const int count = FItems->Count();
  if (count == 0) return Start;
  const int start = std::clamp(Start, 0, count - 1);
  const int step = Forward ? 1 : -1;
  // With the items "A", "-", "B", stepping forward from 0 without the start passes the separator
  // at 1 and returns 2. Stepping forward again from 2 leaves the loop and returns 2, which callers
  // read as no move.
  for (int i = IncludeStart ? start : start + step; i >= 0 && i < count; i += step)
    if (FItems->Strings(i) != kSeparator) return i;
  return start;
}

int TKytComboBox::NavigationIndex(WORD Key, int Current) {
  switch (Key) {
    case VK_PRIOR: return GetNextIndex(Current - FDropDownCount, false, true);
    // A page is FDropDownCount rows. From index 3 with a count of 8 the start is 11, which
    // GetNextIndex clamps to the last item in a shorter list.
    case VK_NEXT: return GetNextIndex(Current + FDropDownCount, true, true);
    case VK_END: return GetNextIndex(FItems->Count() - 1, false, true);
    case VK_HOME: return GetNextIndex(0, true, true);
    case VK_LEFT:
    case VK_UP: return GetNextIndex(Current, false, false);
    case VK_RIGHT:
    case VK_DOWN: return GetNextIndex(Current, true, false);
    default: return -1;
  }
}

// Keyboard and wheel on the closed control.

void TKytComboBox::WMChar(TMessage& Message) {
  // Dispatch calls this for CN_KEYDOWN, so WParam holds a virtual key code and not a character.
  const WORD key = static_cast<WORD>(Message.WParam);
  if (key == VK_TAB) {
    if (FEdit->Enabled() && FEdit->Visible()) FEdit->SetFocus();
    TControl* owner = dynamic_cast<TControl*>(Owner());
    TForm* form = nullptr;
    for (TControl* c = owner ? owner : this; c && !form; c = c->Parent()) form = dynamic_cast<TForm*>(c);
    // With both parameters 0, WM_NEXTDLGCTL moves the focus to the next control in tab order.
    if (form) form->Perform(WM_NEXTDLGCTL, 0, 0);
    Message.Result = 0;
    return;
  }
  // VK_PRIOR to VK_DOWN are eight consecutive codes, the same eight that NavigationIndex handles,
  // so its -1 result does not occur here.
  if (key >= VK_PRIOR && key <= VK_DOWN) {
    const int count = FItems->Count();
    const int index = count ? std::clamp(NavigationIndex(key, FItemIndex), 0, count - 1) : FItemIndex;
    Message.Result = 1;
    if (index != FItemIndex) {
      SetItemIndex(index);
      if (OnClick) OnClick(this);
    }
    Invalidate();
    return;
  }
  TWMKey record = MessageAs<TWMKey>(Message);
  record.Result = 0;
  if (OnShortCut) OnShortCut(this, record);
  // Other keys stop here unless an OnShortCut handler sets Result to 7, which passes the message
  // on to the base class.
  if (record.Result == 7) TKytSkinned::Dispatch(Message);
}

void TKytComboBox::MouseWheelHandler(TMessage& Message) {
  TKytSkinned::MouseWheelHandler(Message);
  const int notches = static_cast<short>(HIWORD(Message.WParam)) / 120;
  const int count = FItems->Count();
  if (!count) return;
  // Turning the wheel towards the user gives a negative delta and moves forward. One message moves
  // one step at most: a delta of -360 gives -3 notches but still advances a single item.
  const int index = std::clamp(GetNextIndex(FItemIndex, notches < 0, false), 0, count - 1);
  if (index == FItemIndex) return;
  SetItemIndex(index);
  if (OnClick) OnClick(this);
}

// Mouse on the control.

void TKytComboBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TKytSkinned::MouseDown(Button, Shift, X, Y);
  FPressed = true;
  if (Enabled()) {
    if (TabStop() && CanFocus()) SetFocus();
    if (Button == mbLeft) DropDown();
  }
  Invalidate();
}

void TKytComboBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TKytSkinned::MouseUp(Button, Shift, X, Y);
  FPressed = false;
  Invalidate();
}

// Messages.

void TKytComboBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_MOVE:
    case MSG_REFRESHBKGRND:
      // Without a window handle there is nothing to compose or repaint yet, so the message is
      // dropped.
      if (HandleAllocated()) {
        GenerateMaskedPictures();
        Invalidate();
      }
      return;
    case WM_SIZE:
      if (HandleAllocated()) {
        ReSize();
        GenerateMaskedPictures();
        Invalidate();
      }
      return;
    case WM_ERASEBKGND:
      // A result of 1 tells Windows the background is done, which avoids flicker before Paint
      // draws the control.
      Message.Result = 1;
      return;
    case WM_KEYDOWN:
    case WM_KEYUP: {
      // In the editable style the inner edit raises the key events through edKeyDown and edKeyUp,
      // so only the pick-only style raises them here.
      if (FStyle != sDrobDownList) return;
      WORD key = static_cast<WORD>(Message.WParam);
      TShiftState shift = KeyboardStateToShiftState();
      // Bit 29 of a keystroke's LParam is set while Alt is held down.
      if (Message.LParam & 0x20000000) shift << ssAlt;
      TKeyEvent& event = Message.Msg == WM_KEYDOWN ? OnKeyDown : OnKeyUp;
      if (event) event(this, key, shift);
      return;
    }
    case WM_SYSKEYDOWN:
      if (Message.WParam == VK_UP || Message.WParam == VK_DOWN) DropDown();
      return;
    case CM_MOUSEENTER:
      FHot = Enabled();
      Invalidate();
      if (OnMouseEnter) OnMouseEnter(this);
      return;
    case CM_MOUSELEAVE:
      FHot = false;
      Invalidate();
      if (OnMouseLeave) OnMouseLeave(this);
      return;
    case CM_ENTER:
      FFocused = Enabled() && TabStop();
      Invalidate();
      // The editable style hands the focus on to the inner edit, where the typing takes place.
      if (FStyle == sDrobDown && FEdit->CanFocus()) FEdit->SetFocus();
      return;
    case CM_EXIT:
      FFocused = false;
      Invalidate();
      return;
    case CN_KEYDOWN:
      return WMChar(Message);
    default:
      return TKytSkinned::Dispatch(Message);
  }
}

// The inner edit.

void TKytComboBox::edEnter(TObject*) {
  FHot = true;
  if (OnEnter) OnEnter(this);
  Invalidate();
}

int TKytComboBox::VisibleRowEnd() {
  // The end is exclusive. With top row 5, a drop-down count of 8 and 10 items, 13 is cut to 10 and
  // the rows are 5 to 9.
  return std::min(FScrollBar->Value() + std::min(FDropDownCount, FItems->Count()), FItems->Count());
}

void TKytComboBox::edExit(TObject*) {
  FHot = false;
  const String text = FEdit->Text();
  int found = -1;
  // The comparison is exact, including case, and covers only the rows from the scroll position to
  // VisibleRowEnd. Without a match the typed text stays and only the index is reset.
  for (int i = FScrollBar->Value(); i < VisibleRowEnd() && found < 0; ++i)
    if (FItems->Strings(i) == text) found = i;
  if (found >= 0)
    SetItemIndex(found);
  else
    FItemIndex = -1;
  if (OnExit) OnExit(this);
  Invalidate();
}

void TKytComboBox::edKeyDown(TObject*, WORD& Key, TShiftState Shift) {
  if (Key == VK_DOWN && Shift.Contains(ssAlt)) {
    DropDown();
    return;
  }
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TKytComboBox::edKeyUp(TObject*, WORD& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

int TKytComboBox::GetSimilarText(const String& Text) {
  const String wanted = FUpperCaseSensitive ? Text : Lower(Text);
  for (int i = 0; i < FItems->Count(); ++i) {
    // An item shorter than Text cannot match, since its cut piece is shorter too. An empty Text
    // matches the first item.
    const String item = FItems->Strings(i).substr(0, Text.size());
    if ((FUpperCaseSensitive ? item : Lower(item)) == wanted) return i;
  }
  return -1;
}

void TKytComboBox::edKeyPress(TObject*, char16_t& Key) {
  if (Key == 8) {
    // Backspace must not trigger completion, or edChange would put back the characters just
    // deleted.
    FTyped = false;
    return;
  }
  FTyped = true;
  if (FAutoFill) {
    const String text = FEdit->Text();
    // The selection is clamped to the text because substr throws when its start lies past the end.
    const auto start = static_cast<size_t>(std::clamp(FEdit->SelStart(), 0, static_cast<int>(text.size())));
    const auto length = std::min(static_cast<size_t>(std::max(FEdit->SelLength(), 0)), text.size() - start);
    // This is the text as it will be once the key replaces the selection: "ab" with "b" selected
    // and the key "c" gives "ac". If "Acorn" is found, the edit shows it with "orn" selected, so
    // further typing overwrites the suggestion.
    const String search = text.substr(0, start) + Key + text.substr(start + length);
    const int found = GetSimilarText(search);
    if (found >= 0) {
      SetItemIndex(found);
      const String item = FItems->Strings(found);
      PutEditText(item);
      FEdit->SetSelStart(static_cast<int>(search.size()));
      FEdit->SetSelLength(static_cast<int>(item.size() - std::min(search.size(), item.size())));
      // The character is already part of the item's text, so clearing Key keeps the edit from
      // inserting it again. OnKeyPress then receives 0.
      Key = 0;
    }
  }
  if (OnKeyPress) OnKeyPress(this, Key);
}

void TKytComboBox::edChange(TObject*) {
  FText = FEdit->Text();
  if (FTyped) {
    for (int i = FScrollBar->Value(); i < VisibleRowEnd(); ++i) {
      const String item = FItems->Strings(i);
      if (!StartsWith(item, FText)) continue;
      // The length is taken before PutEditText, because the change that raises re-enters edChange
      // and sets FText to the whole item. Typing "Re" with "Red" among the rows shows "Red" with
      // the "d" selected.
      const int typed = static_cast<int>(FText.size());
      PutEditText(item);
      FEdit->SetSelStart(typed);
      FEdit->SetSelLength(static_cast<int>(item.size()) - typed);
      break;
    }
    FTyped = false;
  }
  if (OnChange) OnChange(this);
}
