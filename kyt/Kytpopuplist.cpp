/*
 * Drives a separate form that shows the items, by hooking its window procedure and its key, mouse
 * and paint events. PopUp measures the texts, lets ReSize set the height and the scroll bar,
 * resets the selection and then shows the window. Keys and mouse moves both end in SetActiveItem,
 * which limits the index and reports changes; Return or a click ends in Choose. The scroll bar's
 * value is the index of the first visible row, so hit-testing and key scrolling both depend on it.
 */
#include "kyt/Kytpopuplist.h"

#include <algorithm>
#include <cstdlib>

#include "platform/vcl/WindowFunctions.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "platform/win/Clock.h"
#include "platform/win/Messages.h"
#include "platform/win/WindowHandles.h"

TKytPopUpList::TKytPopUpList(TComponent* AOwner)
    : TKytSkinned<TComponent>(AOwner, u"TKytPopUpList"), FFont(new TFont()), FItems(new TStringList()) {
  FPopupForm = new TKytListForm(this);
  // The form's own procedure is kept because the hook passes on to it each message it does not
  // finish itself, and the destructor puts it back.
  FOldFormWindowProc = FPopupForm->WindowProc;
  FPopupForm->WindowProc = [this](TMessage& Message) { FormWindowProcHook(Message); };
  FPopupForm->OnPaint = [this] { PopupFormPaint(); };
  FPopupForm->OnKeyPress = [this](TObject* Sender, char16_t& Key) { FormKeyPressHook(Sender, Key); };
  FPopupForm->SetKeyPreview(true);
  FPopupForm->SetBorderStyle(bsNone);
  FPopupForm->OnMouseDown = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    FormMouseDown(Sender, Button, Shift, X, Y);
  };
  FPopupForm->OnMouseUp = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    FormMouseUp(Sender, Button, Shift, X, Y);
  };
  FPopupForm->OnMouseMove = [this](TObject* Sender, TShiftState Shift, int X, int Y) {
    FormMouseMove(Sender, Shift, X, Y);
  };
  FPopupForm->OnClick = [this](TObject* Sender) { FormMouseClick(Sender); };
  FPopupForm->SetColor(FFaceColor);
  FPopupForm->OnShortCut = [this](TWMKey& Message, bool& Handled) { FormShortCut(Message, Handled); };
  FPopupForm->SetFormStyle(fsStayOnTop);
  FPopupForm->SetWidth(100);

  FScrollBar = new TKytVScrollBar(this);
  FScrollBar->SetWidth(GetSystemMetrics(SM_CXVSCROLL));
  FScrollBar->SetParent(FPopupForm);
  FScrollBar->SetVisible(false);
  FScrollBar->SetTabStop(false);
  FScrollBar->OnChange = [this](TObject*) { FPopupForm->Repaint(); };
}

TKytPopUpList::~TKytPopUpList() {
  // The window goes with the component: hiding it on the way must not call back.
  FPopupForm->WindowProc = FOldFormWindowProc;
  FPopupForm->OnPaint = nullptr;
  FScrollBar->OnChange = nullptr;
  FItems->Clear();
  delete FItems;
  delete FFont;
}

// Properties.

void TKytPopUpList::SetFont(TFont* Value) {
  FFont->Assign(Value);
  ReSize();
}

void TKytPopUpList::SetGradient(bool Value) {
  FGradient = Value;
  FScrollBar->SetGradient(Value);
}

void TKytPopUpList::SetDropDownCount(int Value) {
  FDropDownCount = std::max(Value, 1);
  ReSize();
}

void TKytPopUpList::SetItemHeight(int Value) {
  FItemHeight = std::max(Value, 15);
  ReSize();
}

void TKytPopUpList::SetBorderStyle(TKytBorderStyle Value) {
  FBorderStyle = Value;
  FScrollBar->SetBorderStyle(Value);
  ReSize();
}

void TKytPopUpList::SetItems(TStrings* Value) {
  FItems->Assign(Value);
  RepaintVisible();
  ReSize();
}

void TKytPopUpList::SetTextItem(const String& Value) {
  FTextItem = Value;
  RepaintVisible();
}

void TKytPopUpList::SetTextOf(const String& Value) {
  FTextOf = Value;
  RepaintVisible();
}

// Skin.

void TKytPopUpList::SetSkinContainer(TKytSkinContainer* Value) {
  if (Value == SkinContainer()) return;
  FScrollBar->SetSkinContainer(Value);
  TKytSkinned<TComponent>::SetSkinContainer(Value);
}

void TKytPopUpList::SetSkinPostfix(const String& Value) {
  if (Value == SkinPostfix()) return;
  FScrollBar->SetSkinPostfix(Value);
  TKytSkinned<TComponent>::SetSkinPostfix(Value);
}

void TKytPopUpList::SkinChanged() {
  if (TKytSkinElement* element = Element()) {
    // Word 0 names the frame: 0 the bevelled one, 1 and 2 the flat ones, anything else flat.
    const int style = element->GetData(0);
    if (style != kKytMissingData)
      FBorderStyle = style == 0 ? sRect3D : style == 2 ? sFlatRoundRect : sFlatRect;
    if (!element->Colors().empty()) FFaceColor = element->GetColor(0);
    if (TFont* font = element->GetFont(0)) FFont->Assign(font);
  }
  RepaintVisible();
}

// The element's colour wins whenever there is an element; Plain is the fallback without one.
TColor TKytPopUpList::SkinColor(int Index, TColor Plain) const {
  return Element() ? Element()->GetColor(static_cast<WORD>(Index)) : Plain;
}

// Layout.

int TKytPopUpList::FooterHeight() const { return std::abs(FFont->Height()) + 2; }

// Uses the full count in both places, as no item number has more digits than the count. It also
// leaves the list's font on the form's canvas, which PopUp relies on when it measures the items
// next.
int TKytPopUpList::WidestFooterWidth() {
  const String count = IntToStr(FItems->Count());
  TCanvas* canvas = FPopupForm->Canvas();
  canvas->Font()->Assign(FFont);
  return canvas->TextWidth(FTextItem + u" " + count + u" " + FTextOf + u" " + count);
}

void TKytPopUpList::ReSize() {
  const int fh = FooterHeight(), e = Inset();
  if (FItemHeight < fh) FItemHeight = fh;
  if (FItemHeight < 15) FItemHeight = 15;
  const int count = FItems->Count();
  const int rows = std::min(count, FDropDownCount);
  // Three insets are added to the rows and the footer: 8 rows of 15 with a footer of 13 and an
  // inset of 3 give 120 + 13 + 9 = 142.
  FPopupForm->SetClientHeight(rows * FItemHeight + fh + 3 * e);
  // Everything fits, so the bar is hidden and set back to 0; otherwise the row offset in
  // FormMouseMove would be wrong. Past this point count is above FDropDownCount, so the division
  // below cannot meet a zero.
  if (count <= FDropDownCount) {
    FScrollBar->SetVisible(false);
    FScrollBar->SetValue(0);
    FScrollBar->SetMax(0);
    return;
  }
  int top = e, height = FPopupForm->ClientHeight() - fh - 3 * e;
  if (FBorderStyle == sRect3D) {
    --top;
    ++height;
  }
  FScrollBar->SetBounds(FPopupForm->ClientWidth() - FScrollBar->Width() - e, top, FScrollBar->Width(), height);
  // The visible share in hundredths: 8 rows of 40 items give 20. The maximum is then 32, the first
  // row at which the last 8 items show.
  FScrollBar->SetThumbSize(FDropDownCount * 100 / count);
  FScrollBar->SetValue(FActiveItem);
  FScrollBar->SetLargeChange(FDropDownCount);
  FScrollBar->SetMax(count - FDropDownCount);
  FScrollBar->SetVisible(true);
  FScrollBar->SetValue(FActiveItem);
}

void TKytPopUpList::RepaintVisible() {
  if (FPopupForm->Visible()) FPopupForm->Repaint();
}

// Showing and hiding.

void TKytPopUpList::PopUp(int X, int Y, int Width) {
  // Must be read before Show, which can make the list itself the active window.
  FPrevActiveWindow = GetActiveWindow();
  TCanvas* canvas = FPopupForm->Canvas();
  int widest = WidestFooterWidth() + 10;
  for (int i = 0; i < FItems->Count(); ++i) widest = std::max(widest, canvas->TextWidth(FItems->Strings(i)));
  FPopupForm->SetClientWidth(FScrollBar->Width() + widest + 10);
  // Widths from 1 to 25 are raised to 26; zero or less keeps the measured width.
  if (Width >= 1 && Width <= 25) Width = 26;
  if (Width > 0) FPopupForm->SetWidth(Width);
  FResizing = false;
  ReSize();
  FPopupForm->SetLeft(X);
  FPopupForm->SetTop(Y);
  FScrollBar->SetValue(0);
  // Raises OnSelect if the previous selection was not 0, even before the window is shown.
  SetActiveItem(0);
  const bool history = FPopupListStyle == psUndoRedo;
  if (history) {
    // The window has to be fully transparent before Show, or it would flash up opaque ahead of the
    // fade.
    FPopupForm->SetAlphaBlend(true);
    FPopupForm->SetAlphaBlendValue(0);
  }
  // The manual style leaves the activation, and so the focus, with its owner.
  const LONG exStyle = GetWindowLongW(FPopupForm->Handle(), GWL_EXSTYLE);
  SetWindowLongW(FPopupForm->Handle(), GWL_EXSTYLE,
                 history ? exStyle & ~static_cast<LONG>(WS_EX_NOACTIVATE) : exStyle | static_cast<LONG>(WS_EX_NOACTIVATE));
  FPopupForm->Show();
  if (history) FPopupForm->SetFocus();
  FPopupForm->Repaint();
  if (!history) return;
  int alpha = 0;
  // Ten steps take alpha from 25 to 250, which still fits a byte, and the line after the loop
  // makes it 255. The caller is blocked for the whole fade, at least about 100 ms.
  while (alpha <= 230) {
    alpha += 25;
    FPopupForm->SetAlphaBlendValue(static_cast<BYTE>(alpha));
    FPopupForm->Repaint();
    Sleep(10);
  }
  FPopupForm->SetAlphaBlendValue(255);
}

void TKytPopUpList::Hide() { FPopupForm->Hide(); }

bool TKytPopUpList::Popuped() const { return FPopupForm && FPopupForm->Visible(); }

bool TKytPopUpList::Focused() const { return FPopupForm->Focused(); }

void TKytPopUpList::SetActiveItem(int Value) {
  if (!FItems) return;
  if (Value < 0) Value = 0;
  // In an empty list the index becomes -1, since 0 is not below a count of 0. Setting the index it
  // already has neither repaints nor raises OnSelect.
  if (Value >= FItems->Count()) Value = FItems->Count() - 1;
  if (Value == FActiveItem) return;
  FActiveItem = Value;
  FPopupForm->Repaint();
  if (OnSelect) OnSelect(this);
}

// Hides first, so the OnClick handler runs with the list already off the screen.
void TKytPopUpList::Choose() {
  FPopupForm->Hide();
  if (OnClick) OnClick(this, FActiveItem);
}

// Keys.

bool TKytPopUpList::MoveByKey(WORD Key) {
  // The virtual key codes from VK_PRIOR to VK_DOWN are consecutive: Page Up, Page Down, End, Home,
  // Left, Up, Right, Down. The default branch below is therefore Right or Down.
  if (Key < VK_PRIOR || Key > VK_DOWN) return false;
  int index = FActiveItem;
  switch (Key) {
    case VK_PRIOR:
      index -= FDropDownCount;
      break;
    case VK_NEXT:
      index += FDropDownCount;
      break;
    case VK_END:
      index = FItems->Count() - 1;
      break;
    case VK_HOME:
      index = 0;
      break;
    case VK_LEFT:
    case VK_UP:
      --index;
      break;
    default:
      ++index;
      break;
  }
  // Overshooting is limited here: Page Up from item 2 with 8 rows asks for -6 and lands on 0.
  SetActiveItem(index);
  // Scrolls just far enough to show the item. With 8 rows from row 0, moving to item 8 sets the
  // bar to 1 and puts the item on the last row.
  if (FActiveItem < FScrollBar->Value())
    FScrollBar->SetValue(FActiveItem);
  else if (FActiveItem >= FScrollBar->Value() + FDropDownCount)
    FScrollBar->SetValue(FActiveItem - FDropDownCount + 1);
  return true;
}

void TKytPopUpList::SendKeyPress(WORD Key) {
  if (Popuped()) MoveByKey(Key);
}

void TKytPopUpList::FormShortCut(TWMKey& Message, bool& Handled) {
  // Handled is left alone for other keys, so Return and Escape go on to FormKeyPressHook.
  if (MoveByKey(Message.CharCode())) Handled = true;
}

void TKytPopUpList::FormKeyPressHook(TObject*, char16_t& Key) {
  if (Key == 13)
    Choose();
  else if (Key == 27)
    FPopupForm->Hide();
}

// The window's messages.

void TKytPopUpList::FormWindowProcHook(TMessage& Message) {
  // The remembered window may have been destroyed while the list was open, so its handle is
  // checked for each message.
  const bool previous = FPrevActiveWindow && IsWindow(FPrevActiveWindow);
  switch (Message.Msg) {
    case WM_ACTIVATE:
      if (Message.WParam != WA_INACTIVE) {
        // The window the list came from keeps its active caption.
        if (previous) {
          SendMessageW(FPrevActiveWindow, WM_NCACTIVATE, Message.WParam, 0);
          if (FPopupListStyle == psListManual)
            PostMessageW(FPrevActiveWindow, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(GetActiveWindow()));
        }
      } else {
        if (FPopupListStyle == psUndoRedo) FPopupForm->Hide();
        if (previous)
          PostMessageW(FPrevActiveWindow, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(GetActiveWindow()));
      }
      break;
    case WM_ERASEBKGND:
      Message.Result = 0;
      return;
    case WM_SHOWWINDOW:
      // WParam is nonzero when the window is being shown; hiding it does not raise OnPopUp.
      if (Message.WParam && OnPopUp) OnPopUp(this);
      break;
    case WM_MOUSEACTIVATE:
      // The click is still delivered, but it does not activate the window. SetWindowPos then
      // raises the list, again without activating it.
      Message.Result = MA_NOACTIVATE;
      SetWindowPos(FPopupForm->Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      return;
    case WM_MOUSEWHEEL:
      // Three rows a notch, and a turn away from the user scrolls up: from 10, one notch gives 7.
      FScrollBar->SetValue(FScrollBar->Value() - 3 * (static_cast<short>(HIWORD(Message.WParam)) / 120));
      Message.Result = 0;
      return;
    default:
      break;
  }
  FOldFormWindowProc(Message);
}

// The mouse.

void TKytPopUpList::FormMouseDown(TObject*, TMouseButton Button, TShiftState, int X, int Y) {
  const int e = Inset(), w = FPopupForm->ClientWidth(), h = FPopupForm->ClientHeight();
  if (Button == mbLeft && X > w - e - 10 && Y > h - e - 10) FResizing = true;
  // A press in the footer must not choose an item. The click event comes before the mouse-up
  // event, so FormMouseUp can safely set the flag again afterwards.
  if (Y > h - 2 * e - FooterHeight()) FClickSelects = false;
}

void TKytPopUpList::FormMouseMove(TObject*, TShiftState, int X, int Y) {
  const int e = Inset(), fh = FooterHeight(), w = FPopupForm->ClientWidth(), h = FPopupForm->ClientHeight();
  FPopupForm->SetCursor(X > w - e - 10 && Y > h - e - 10 ? crSizeNWSE : FCursor);
  if (FResizing) {
    // Skips the work while the width already matches the pointer and the height is less than one
    // row off.
    if (X + 5 == w && std::abs(h - (Y + e + 5)) < FItemHeight) return;
    const int footer = WidestFooterWidth(), bar = FScrollBar->Width();
    // The width follows the pointer plus 5 down to a minimum that fits the footer and the bar.
    // With a footer of 80, a bar of 17 and an inset of 3, X = 92 gives 97, and 91 or less gives
    // 96.
    FPopupForm->SetClientWidth(X > footer + 2 * e + 5 && X > bar + 10 ? X + 5
                                                                      : std::max(bar + 15, footer + 2 * e + 10));
    // Turns the pointer's height into whole rows, and ReSize then snaps the window to them: Y =
    // 142 with an inset of 3, a footer of 13 and rows of 15 gives 128 / 15 = 8. A list of several
    // items keeps at least two rows.
    int count = (Y - 2 * e - fh + 5) / FItemHeight;
    if (count < 1) count = 1;
    if (count == 1 && FItems->Count() > 1) count = 2;
    FDropDownCount = count;
    ReSize();
    FPopupForm->Repaint();
    return;
  }
  const int bar = FScrollBar->Visible() ? FScrollBar->Width() + 2 : 0;
  // The frame, the footer and the bar's strip leave the selection alone. Elsewhere the row under
  // the mouse is added to the first visible one: Y = 20 with rows of 15 and the bar at 4 gives 1 +
  // 4 = 5.
  if (Y >= e && Y <= h - fh - 3 * e && X >= e && X <= w - bar - 2 * e)
    SetActiveItem((Y - 1) / FItemHeight + FScrollBar->Value());
}

void TKytPopUpList::FormMouseClick(TObject*) {
  if (FClickSelects) Choose();
}

void TKytPopUpList::FormMouseUp(TObject*, TMouseButton, TShiftState, int, int) {
  // Releasing any button ends a resize.
  FResizing = false;
  FClickSelects = true;
  RepaintVisible();
}
