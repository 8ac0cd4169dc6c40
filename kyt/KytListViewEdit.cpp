// The list view's in-place editor (an edit in the list and report views, a memo in the icon
// views) and the tooltip over texts the view shows clipped.

#include <algorithm>

#include "kyt/Kythscrollbar.h"
#include "kyt/Kytlistview.h"
#include "kyt/Kytvscrollbar.h"
#include "platform/vcl/CommCtrl.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/vcl/WindowFunctions.h"

// --- In-place editing ---------------------------------------------------------------------------

bool TKytListView::EditsSubItem(TKytListItem* Item) const {
  // FColumnEdit counts sub-items from 1, as column 0 is the caption; the count test keeps index
  // FColumnEdit - 1 valid for EditedText and EditExit.
  return FViewStyle == vsReport && FColumnEdit >= 1 && Item->SubItems()->Count() >= FColumnEdit;
}

// Serves as the reference text: OpenEditor loads it, Escape puts it back, and EditExit compares
// against it to see whether something changed.
String TKytListView::EditedText(TKytListItem* Item) const {
  return EditsSubItem(Item) ? Item->SubItems()->Strings(static_cast<int>(FColumnEdit) - 1) : Item->Caption();
}

TCustomEdit* TKytListView::Editor() const {
  if (FViewStyle == vsIcon || FViewStyle == vsSmallIcon) return FMemo;
  return FEdit;
}

// Breaks by characters, not words. With 10 pixels a character and Width 35, ten characters go 3,
// 3, 3, 1 and give 4. fits starts at 1, so even a character wider than Width uses up text and the
// loop ends.
int TKytListView::MemoLines(const String& Text, int Width) {
  TCanvas* canvas = MeasureCanvas();
  canvas->Font()->Assign(Font());
  int lines = 1;
  String rest = Text;
  while (Width > 0 && rest.size() > 1 && canvas->TextWidth(rest) > Width) {
    size_t fits = 1;
    while (fits < rest.size() && canvas->TextWidth(rest.substr(0, fits + 1)) <= Width) ++fits;
    rest = rest.substr(fits);
    ++lines;
  }
  return lines;
}

// FItemIndex must be valid here; OpenEditor checks it first.
void TKytListView::PositionEditor() {
  TKytListItem* item = FItems->GetItem(FItemIndex);
  TCanvas* canvas = MeasureCanvas();
  canvas->Font()->Assign(Font());
  const int l = GetBorderWidth(-1), t = GetBorderHeight(-1), index = static_cast<int>(FItemIndex);
  if (FViewStyle == vsIcon || FViewStyle == vsSmallIcon) {
    int o = 8;
    if (FViewStyle == vsSmallIcon && FThumbImages) o += FThumbImages->Height();
    if (FViewStyle == vsIcon && FLargeImages) o += FLargeImages->Height();
    // Icon views fill rows from left to right: with 3 items per line, index 7 lies in row 2,
    // column 1. The image height in o moves the memo down to the caption.
    const int top = index / FItemsPerLine * FRowHeight + o + t - FVScroll->Value() - 1;
    const int left = index % FItemsPerLine * FCellWidth + l + 3;
    FMemo->SetFont(Font());
    FMemo->SetText(item->Caption());
    const int height = (canvas->TextHeight(u"Wq") + 2) * MemoLines(item->Caption(), FCellWidth - 6);
    FMemo->SetBounds(left, top, FCellWidth - 6, height);
    return;
  }
  const int nonText = CalculateNonTextWidth(canvas, index);
  int top = 0, left = 0;
  if (FViewStyle == vsReport) {
    top = index * FRowHeight + FHeaderBandHeight + t - FVScroll->Value();
    int x = nonText;
    if (EditsSubItem(item)) {
      x = 0;
      for (int i = 0; i < FColumnEdit; ++i) x += static_cast<int>(FColumns->GetItem(i)->Width());
    }
    left = l + x - FHScroll->Value() - 1;
  } else {
    // The list view fills columns from top to bottom and its scroll bar counts whole columns, not
    // pixels: with 10 items per line, index 23 and scroll value 1 give row 3 of the second shown
    // column.
    top = index % FItemsPerLine * FRowHeight + t;
    left = (index / FItemsPerLine - FHScroll->Value()) * (FListColWidth + 10) + l + nonText - 1;
  }
  FEdit->SetFont(Font());
  FEdit->SetBounds(left, top, EditWidth(left, EditedText(item)), FRowHeight);
}

// Leaves room for one more wide letter after the text, but stops at the right border and scroll
// bar. EditChange calls it again as the text grows or shrinks.
int TKytListView::EditWidth(int Left, const String& Text) {
  TCanvas* canvas = MeasureCanvas();
  canvas->Font()->Assign(Font());
  const int room = Width() - (GetBorderWidth(1) + IsVScrollVisible()) - Left;
  const int wanted = canvas->TextWidth(u"W") + canvas->TextWidth(Text) + 2;
  return wanted < room ? wanted : room;
}

bool TKytListView::MayOpenEditor() const {
  return FItemIndex >= 0 && FItemIndex < FItems->Count() && !FReadOnly && !ShiftDown() && !CtrlDown();
}

// The editor is filled and placed before it gets its OnChange, so loading the text does not run
// EditChange. OnEditStart can refuse by clearing process, before the editor has moved.
void TKytListView::OpenEditor() {
  FEditTimer->SetEnabled(false);
  if (FItemIndex < 0 || FItemIndex >= FItems->Count() || !HandleAllocated()) return;
  TKytListItem* item = FItems->GetItem(FItemIndex);
  bool process = true;
  if (OnEditStart) OnEditStart(this, item, process);
  if (!process) return;
  PositionEditor();
  TCustomEdit* editor = Editor();
  if (editor == FEdit) {
    const String text = EditedText(item);
    FEdit->SetText(text);
    if (EditsSubItem(item)) {
      TCanvas* canvas = MeasureCanvas();
      canvas->Font()->Assign(Font());
      const int column = static_cast<int>(FColumns->GetItem(static_cast<int>(FColumnEdit))->Width());
      // A sub-item's edit fills its column: a column of 80 gives 80 for a text of 60, but a text
      // of 100 gets its own width plus a Q.
      FEdit->SetWidth(column < canvas->TextWidth(text) ? canvas->TextWidth(text + u"Q") : column);
    }
  }
  editor->ClearUndo();
  editor->SetCtl3D(false);
  // A set OnChange also marks this editor as the open one for EditExit.
  editor->OnChange = [this](TObject*) { EditChange(); };
  editor->SetVisible(true);
  FRegenerate = true;  // the next paint clears the caption under the editor
  InheritedInvalidate();
  if (editor->CanFocus()) editor->SetFocus();
}

// Takes back a change that makes the text 256 characters or longer or that OnEditing refuses, then
// fits the editor to the text that remains.
void TKytListView::EditChange() {
  TCustomEdit* editor = Editor();
  if (!IsEditing() || FItemIndex < 0) return;
  TKytListItem* item = FItems->GetItem(FItemIndex);
  const String text = editor->Text();
  bool allow = text.size() < 256;
  if (allow && OnEditing) {
    String s = text;
    OnEditing(this, item, s, allow);
  }
  if (!allow) {
    // OnChange is taken out while Undo and the caret change the editor, otherwise the undo would
    // come back into this method.
    TNotifyEvent handler = std::move(editor->OnChange);
    editor->OnChange = nullptr;
    // The caret is kept by its distance from the end: typing X into abc after b gives length 4 and
    // caret 3, so 1; after Undo the caret goes to 3 - 1 = 2.
    const int fromEnd = static_cast<int>(text.size()) - editor->SelStart();
    editor->Undo();
    editor->SetSelStart(std::max(static_cast<int>(editor->Text().size()) - fromEnd, 0));
    editor->OnChange = std::move(handler);
  }
  // With the undo buffer emptied after each change, a later Undo takes back just the newest one.
  editor->ClearUndo();
  if (editor == FEdit) {
    const int caret = FEdit->SelStart();  // a resized edit puts its caret at the end
    FEdit->SetWidth(EditWidth(FEdit->Left(), FEdit->Text()));
    FEdit->SetSelStart(caret);
    return;
  }
  TCanvas* canvas = MeasureCanvas();
  canvas->Font()->Assign(Font());
  const int height = (canvas->TextHeight(u"Wq") + 2) * MemoLines(FMemo->Text(), FMemo->Width());
  int top = FMemo->Top();
  // A memo that would pass the bottom border grows upwards instead.
  if (top + height > Height() - GetBorderHeight(1)) top = Height() - GetBorderHeight(1) - height;
  FMemo->SetBounds(FMemo->Left(), top, FMemo->Width(), height);
}

// Both keys end the edit through HideEditors and are cleared so the edit control does not handle
// them too. Escape first puts the item's text back, so EditExit finds no difference and stores
// nothing.
void TKytListView::EditKeyPress(char16_t& Key) {
  if (Key == u'\r') {
    Key = 0;
    HideEditors();
  } else if (Key == 27) {
    Key = 0;
    if (FItemIndex >= 0 && FItemIndex < FItems->Count()) {
      const String text = EditedText(FItems->GetItem(FItemIndex));
      FEdit->SetText(text);
      FMemo->SetText(text);
    }
    HideEditors();
  }
}

void TKytListView::HideEditors() {
  // Asked before hiding, since the answer decides whether EditExit has an edit to finish.
  const bool shown = IsEditing();
  FEdit->SetVisible(false);
  FMemo->SetVisible(false);
  if (shown) EditExit();
}

// The editor's exit: also when it was hidden; a second exit of the same edit does nothing.
void TKytListView::EditExit() {
  if (FResizingColumn == -255 || FItemIndex < 0 || FItemIndex >= FItems->Count()) return;
  // The editor may be hidden by now, so the one with an OnChange counts as open.
  TCustomEdit* editor = FEdit->OnChange ? static_cast<TCustomEdit*>(FEdit) : FMemo->OnChange ? FMemo : nullptr;
  if (!editor) return;
  // Cleared before the hiding and SetFocus below, which can cause another exit; that one then
  // finds no editor and returns.
  FEdit->OnChange = nullptr;
  FMemo->OnChange = nullptr;
  FEdit->SetVisible(false);
  FMemo->SetVisible(false);
  if (CanFocus()) SetFocus();
  TKytListItem* item = FItems->GetItem(FItemIndex);
  String old = item->Caption();
  FHotItem = -255;
  const String text = editor->Text();
  if (text != EditedText(item)) {
    String s = text;
    if (OnEdited) OnEdited(this, item, s);
    if (EditsSubItem(item))
      item->SubItems()->SetStrings(static_cast<int>(FColumnEdit) - 1, s);
    else
      item->SetCaption(s);
  }
  ReSize(true);
  InheritedInvalidate();
  if (OnEditEnd) OnEditEnd(this, item, old);
}

// --- Tooltips -----------------------------------------------------------------------------------

void TKytListView::CreateToolTip(long Index) {
  if (Index < 0 || Index >= FItems->Count()) return;
  DestroyToolTip();
  TKytListItem* item = FItems->GetItem(Index);
  TCanvas* canvas = MeasureCanvas();
  canvas->Font()->Assign(Font());
  const int l = GetBorderWidth(-1), t = GetBorderHeight(-1), index = static_cast<int>(Index);
  const int imageShift = FSmallImages && item->ImageIndex() != -1 ? FSmallImages->Width() + 4 : 0;
  TRect r;
  String text;
  const bool icons = FViewStyle == vsIcon || FViewStyle == vsSmallIcon;
  if (FViewStyle == vsReport) {
    const int c = FHitColumn;
    // Column c shows sub-item c - 1, so an item with fewer than c sub-items has no text there.
    if (c < 0 || c >= FColumns->Count() || item->SubItems()->Count() < c) return;
    text = c == 0 ? item->Caption() : item->SubItems()->Strings(c - 1);
    // For column 0 the image and check box take up width as well: image shift 20, box 13, text 60
    // and 8 spare pixels need 101, so a column of 100 gets a tip.
    const int need = c == 0 ? imageShift + (FCheckBoxes ? FCheckBoxSize : 0) + canvas->TextWidth(text) + 8
                            : canvas->TextWidth(text) + 8;
    int before = 0;
    for (int i = 0; i < c; ++i) before += static_cast<int>(FColumns->GetItem(i)->Width());
    const int width = static_cast<int>(FColumns->GetItem(c)->Width());
    if (!ForceInfoTip && width >= need) return;
    const int hv = FHScroll->Value(), vv = FVScroll->Value();
    r.Left = l + before - hv + 4;
    r.Top = (FRowHeight - canvas->TextHeight(u"W")) / 2 + t + index * FRowHeight + FHeaderBandHeight - vv;
    r.Right = l + before + width - hv;
    r.Bottom = t + (index + 1) * FRowHeight + FHeaderBandHeight - vv;
    if (c == 0) r.Left += (FCheckBoxes ? FCheckBoxSize + 4 : 0) + imageShift;
  } else if (FViewStyle == vsList) {
    const int itemWidth = CalculateItemWidth(canvas, index);
    if (!ForceInfoTip && FListColWidth >= itemWidth) return;
    const int k = index / FItemsPerLine - FHScroll->Value(), row = index % FItemsPerLine;
    r.Left = (FListColWidth + 10) * k + l + 4 + (FCheckBoxes ? FCheckBoxSize + 4 : 0) + imageShift;
    r.Top = (FRowHeight - canvas->TextHeight(u"W")) / 2 + row * FRowHeight + t;
    r.Right = (FListColWidth + 10) * k + std::min(itemWidth, FListColWidth) + l;
    r.Bottom = (row + 1) * FRowHeight + t;
    text = item->Caption();
  } else {
    text = item->Caption();
    const int room = FCellWidth - 8, width = canvas->TextWidth(text);
    // The item at FItemIndex may show its caption on several lines, so it gets a tip from three
    // times the room: with room 70 a text of 200 has none there, but has one on another item.
    if (!ForceInfoTip && (width <= room || (index == FItemIndex && width < 3 * room))) return;
    const int w = std::min(width, room), row = index / FItemsPerLine, k = index % FItemsPerLine;
    int h = 0;
    if (FViewStyle == vsSmallIcon && FThumbImages) h = FThumbImages->Height();
    if (FViewStyle == vsIcon && FLargeImages) h = FLargeImages->Height();
    r.Left = k * FCellWidth + (FCellWidth - w) / 2 + l;
    r.Top = row * FRowHeight + h + t - FVScroll->Value() + 8;
    r.Right = k * FCellWidth + (FCellWidth + w) / 2 + l;
    const int lines = index == FItemIndex ? CaptionLineCount(text, room) : 1;
    r.Bottom = r.Top + lines * canvas->TextHeight(text.empty() ? String(u"W") : text);
  }
  FToolTipAnchor = {r.Left, r.Top};
  FToolTipRect = r;
  if (OnInfoTip) OnInfoTip(this, item, text);
  if (text.empty()) return;
  if (icons) text = WrapTipText(text, FCellWidth - 8);
  // Kept in the class because the tool points at these characters and ShowToolTip counts their
  // line breaks.
  FToolTipText = text;
  FToolTipWindow = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT, TOOLTIPS_CLASSA, nullptr,
                                   WS_POPUP | TTS_NOPREFIX, 0, 0, 0, 0, Handle(), nullptr, nullptr, nullptr);
  if (!FToolTipWindow) return;
  SetWindowPos(FToolTipWindow, Handle(), 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  // TTF_SUBCLASS lets the tip window watch the view's mouse messages itself, and TTF_TRANSPARENT
  // passes those over the tip on to the view.
  tool.uFlags = TTF_SUBCLASS | TTF_TRANSPARENT;
  tool.hwnd = Handle();
  tool.rect = {r.Left, r.Top, r.Right, r.Bottom};
  tool.lpszText = FToolTipText.data();
  SendMessageW(FToolTipWindow, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  SendMessageW(FToolTipWindow, WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), 0);
  // A tooltip control breaks its text into lines just when a maximum width is set.
  if (icons) SendMessageW(FToolTipWindow, TTM_SETMAXTIPWIDTH, 0, FCellWidth);
}

// Lines of Width: each the shortest leading part that reaches it, cut back after its last space.
String TKytListView::WrapTipText(const String& Text, int Width) {
  // With 10 pixels a character and Width 60, "one two three" first reaches 60 at "one tw" and is
  // cut back to four characters; the next line goes the same way and "three" remains. A word
  // without a space before it is cut where it reaches Width.
  TCanvas* canvas = MeasureCanvas();
  canvas->Font()->Assign(Font());
  String result, rest = Text;
  while (!rest.empty() && canvas->TextWidth(rest) >= Width && Width > 0) {
    size_t n = 1;
    while (n < rest.size() && canvas->TextWidth(rest.substr(0, n)) < Width) ++n;
    const size_t space = rest.rfind(u' ', n - 1);
    if (space != String::npos && space + 1 < n) n = space + 1;
    result += rest.substr(0, n) + u"\r\n";
    rest = rest.substr(n);
  }
  return result + rest;
}

// With the handle cleared, a second call does nothing.
void TKytListView::DestroyToolTip() {
  if (!FToolTipWindow) return;
  DestroyWindow(FToolTipWindow);
  FToolTipWindow = nullptr;
}

void TKytListView::ShowToolTip(TMessage& Message) {
  const TPoint at = ClientToScreen(FToolTipAnchor);
  RECT r{at.X, at.Y, at.X + 100, at.Y + 100};
  // Turns the wanted text rectangle into the window rectangle around it, so the tip's letters lie
  // over the clipped ones. Just left and top are used, so the size of 100 does not matter.
  SendMessageW(FToolTipWindow, TTM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&r));
  if (FViewStyle == vsIcon || FViewStyle == vsSmallIcon) {
    TCanvas* canvas = MeasureCanvas();
    canvas->Font()->Assign(Font());
    int lines = 1;
    for (size_t i = 0; i + 1 < FToolTipText.size(); ++i) lines += FToolTipText[i] == u'\r';
    SetWindowPos(FToolTipWindow, nullptr, r.left, r.top, FCellWidth, canvas->TextHeight(u"Wq") * lines + 8,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    SetWindowPos(FToolTipWindow, nullptr, r.left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // A nonzero result tells the tooltip control to keep the position set here.
  Message.Result = 1;
}
