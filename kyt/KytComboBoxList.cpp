// The combo box's drop-down list: opening, the list window's messages and events, closing.

#include <algorithm>

#include "kyt/Kytcombobox.h"
#include "platform/vcl/Screen.h"
#include "platform/vcl/WindowFunctions.h"
#include "platform/win/Clock.h"
#include "platform/win/Messages.h"
#include "platform/win/WindowHandles.h"

// A positive FDropDownWidth is used as it is, zero means the control's width, and a negative one
// fits the widest item. Texts up to 120 pixels with a 17 pixel scroll bar give 120 + 7 + 17 = 144,
// or the control's width if that is greater.
int TKytComboBox::CalculateDropDownWidth() {
  if (FDropDownWidth > 0) return FDropDownWidth;
  if (FDropDownWidth == 0 || FItems->Count() == 0) return Width();
  Canvas()->Font()->Assign(Font());
  int widest = 0;
  for (int i = 0; i < FItems->Count(); ++i) widest = std::max(widest, Canvas()->TextWidth(FItems->Strings(i)));
  int width = widest + 7;
  if (FItems->Count() > FDropDownCount) width += FScrollBar->Width();
  return std::max(width, Width());
}

void TKytComboBox::DropDown() {
  if (!Enabled()) return;
  const int count = FItems->Count();
  if (count == 0) {
    if (FStyle == sDrobDown && FEdit->CanFocus()) FEdit->SetFocus();
    return;
  }
  if (OnDropDown) OnDropDown(this);
  const TPoint corner = ClientToScreen({0, Height()});
  FActiveItem = FItemIndex;
  const int width = CalculateDropDownWidth();
  const int rows = std::min(count, FDropDownCount);
  const int height = rows * FItemHeight + 2;
  FList->SetBounds(corner.X, corner.Y, FList->Width(), FList->Height());
  FList->SetClientWidth(width);
  FList->SetClientHeight(height);
  if (count <= FDropDownCount) {
    FScrollBar->SetVisible(false);
    FScrollBar->SetValue(0);
    FScrollBar->SetMax(0);
  } else {
    FScrollBar->SetBorderStyle(FBorderStyle);
    FScrollBar->SetBorderColor(FBorderColor);
    FScrollBar->SetActBorderColor(FActBorderColor);
    FScrollBar->SetBackColor(FActFaceColor);
    FScrollBar->SetFaceColor(FBtnFaceColor);
    FScrollBar->SetFaceColorEnd(FBtnFaceColorEnd);
    FScrollBar->SetActFaceColor(FActBtnFaceColor);
    FScrollBar->SetActFaceColorEnd(FActBtnFaceColorEnd);
    FScrollBar->SetBounds(width - FScrollBar->Width() - 1, 1, FScrollBar->Width(), height - 2);
    // The thumb size is a percentage and the maximum is the last possible top row: 8 visible rows
    // of 20 items give 40 and 12. The bar's value is the index of the item in the first row.
    FScrollBar->SetThumbSize(FDropDownCount * 100 / count);
    FScrollBar->SetValue(0);
    FScrollBar->SetLargeChange(FDropDownCount);
    FScrollBar->SetMax(count - FDropDownCount);
    FScrollBar->SetGradient(FGradient);
    FScrollBar->SetVisible(true);
    FScrollBar->SetValue(FActiveItem);
  }
  // Read before the list is shown and focused, because after that the list itself is the active
  // window.
  FPreviousActiveWindow = GetActiveWindow();
  FList->SetAlphaBlend(true);
  FList->SetAlphaBlendValue(0);
  // Near the bottom of the screen that holds the control the list opens above it.
  const TMonitor* monitor = Screen->MonitorFromWindow(Handle());
  const int bottom = monitor ? monitor->WorkareaRect.Bottom : GetSystemMetrics(SM_CYSCREEN);
  // With the control's lower edge at 1000, its height 24, a 122 pixel list and a work area ending
  // at 1040, the top becomes 1000 - 122 - 24 = 854, so the list ends at the control's upper edge.
  if (FList->Top() + FList->Height() > bottom) FList->SetTop(FList->Top() - FList->Height() - Height());
  FDroppedDown = true;
  FList->Show();
  FList->SetFocus();
  Repaint();
  FList->Repaint();
  int alpha = 0;
  // Runs through 25, 50 and so on up to 250, which still fits a BYTE. The loop handles no
  // messages, so each step repaints the list itself.
  while (alpha <= 230) {
    alpha += 25;
    FList->SetAlphaBlendValue(static_cast<BYTE>(alpha));
    FList->Repaint();
    Sleep(10);
  }
  FList->SetAlphaBlendValue(255);
}

// Moves only the highlight; FItemIndex waits for a click or Enter. On an empty list the clamp
// yields 0, which is then no valid index.
void TKytComboBox::SetActiveItem(int Index) {
  Index = std::clamp(Index, 0, std::max(FItems->Count() - 1, 0));
  if (Index == FActiveItem) return;
  FActiveItem = Index;
  FList->Repaint();
  if (OnSelect) OnSelect(this);
}

void TKytComboBox::CloseUp() {
  if (!FDroppedDown) return;
  // Cleared before the focus moves and the list hides, because losing activation makes the hook
  // call CloseUp again. The nested call then returns at once and OnCloseUp runs once.
  FDroppedDown = false;
  if (FStyle == sDrobDown && FEdit->CanFocus()) FEdit->SetFocus();
  FList->Hide();
  if (OnCloseUp) OnCloseUp(this);
  const HWND previous = FPreviousActiveWindow;
  if (previous && IsWindow(previous)) {
    PostMessageW(previous, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(GetActiveWindow()));
  }
  Invalidate();
}

void TKytComboBox::FormWindowProcHook(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ACTIVATE:
      if (LOWORD(Message.WParam) != WA_INACTIVE) {
        // Keeps the previous window's title bar drawn as active while the list holds the
        // activation.
        if (FPreviousActiveWindow && IsWindow(FPreviousActiveWindow))
          SendMessageW(FPreviousActiveWindow, WM_NCACTIVATE, 1, 0);
      } else {
        CloseUp();
      }
      break;
    case WM_SHOWWINDOW:
      if (Message.WParam && OnDropDown) OnDropDown(this);
      break;
    case WM_MOUSEACTIVATE:
      Message.Result = MA_NOACTIVATE;
      SetWindowPos(FList->Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      return;
    case WM_MOUSEWHEEL:
      // One wheel notch is 120 and moves three rows. Turning down is negative, so -240 raises the
      // value by 6; the cast to short keeps the sign.
      FScrollBar->SetValue(FScrollBar->Value() - static_cast<short>(HIWORD(Message.WParam)) / 120 * 3);
      Message.Result = 0;
      return;
    default:
      break;
  }
  FSavedListProc(Message);
}

void TKytComboBox::FormMouseMove(TObject*, TShiftState, int X, int Y) {
  // Windows can report a move while the pointer rests; acting on it would pull the highlight away
  // from an item chosen by keyboard.
  if (FLastListPoint.X == X && FLastListPoint.Y == Y) return;
  FLastListPoint = {X, Y};
  const int bar = FScrollBar->Visible() ? FScrollBar->Width() + 2 : 0;
  // The border and the scroll bar do not count as rows. With 15 pixel rows and top item 4, Y = 50
  // gives 49 / 15 + 4 = item 7.
  if (Y >= 1 && Y <= FList->ClientHeight() - 2 && X >= 1 && X <= FList->ClientWidth() - bar - 2)
    SetActiveItem((Y - 1) / FItemHeight + FScrollBar->Value());
}

void TKytComboBox::FormMouseClick(TObject*) {
  if (ValidIndex(FActiveItem) && FItems->Strings(FActiveItem) == u"-") return;
  // FDroppedDown is still set here: hiding the active list deactivates it, and the hook then
  // finishes through CloseUp.
  FList->Hide();
  FItemIndex = FActiveItem;
  if (ValidIndex(FActiveItem)) {
    FText = FItems->Strings(FActiveItem);
    PutEditText(FText);
  } else {
    FText.clear();
  }
  if (FStyle == sDrobDown && FEdit->CanFocus()) FEdit->SetFocus();
  if (OnClick) OnClick(this);
}

void TKytComboBox::FormKeyPressHook(TObject*, char16_t& Key) {
  if (Key == 13) {
    if (ValidIndex(FActiveItem) && FItems->Strings(FActiveItem) == u"-") return;
    SetItemIndex(FActiveItem);
    FList->Hide();
    if (FStyle == sDrobDown && FEdit->CanFocus()) FEdit->SetFocus();
    if (OnClick) OnClick(this);
  } else if (Key == 27) {
    if (FStyle == sDrobDown && FEdit->CanFocus()) FEdit->SetFocus();
    FList->Hide();
  }
}

void TKytComboBox::FormShortCut(TWMKey& Message, bool& Handled) {
  const WORD key = Message.CharCode();
  if (key < VK_PRIOR || key > VK_DOWN) return;
  Handled = true;
  // Bit 29 of the key data is set while Alt is down; Alt with an arrow closes the list without
  // choosing.
  if (key >= VK_LEFT && ((Message.KeyData() & 0x20000000) || KeyboardStateToShiftState().Contains(ssAlt))) {
    CloseUp();
    return;
  }
  SetActiveItem(NavigationIndex(key, FActiveItem));
  // Scrolls just far enough to show the item: with 8 rows starting at 0, item 10 makes the top row
  // 10 - 8 + 1 = 3.
  if (FScrollBar->Value() > FActiveItem)
    FScrollBar->SetValue(FActiveItem);
  else if (FScrollBar->Value() + FDropDownCount <= FActiveItem)
    FScrollBar->SetValue(FActiveItem - FDropDownCount + 1);
}

void TKytComboBox::ScrollChange(TObject*) { FList->Repaint(); }
