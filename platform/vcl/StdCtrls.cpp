/*
 * Puts a Qt editor behind the message interface of the Windows edit control, for single-line edits
 * and memos. Selection, clipboard and undo methods send a message through Perform and
 * DefaultHandler does the work, so sending the message directly has the same effect. The editor is
 * created in WM_CREATE and dropped in WM_DESTROY; without it the selection and look live in
 * fields. BoxChanged brings the editor's text into the control and CM_TEXTCHANGED carries the
 * control's text to the editor, with syncing_ stopping the echo between them. A memo adds a list
 * of lines worked out from the text.
 */
#include "platform/vcl/StdCtrls.h"

#include <QKeyEvent>
#include <cstring>
#include <span>

#include "platform/vcl/Clipboard.h"
#include "platform/vcl/EditBox.h"
#include "platform/vcl/GdiPrivate.h"
#include "platform/vcl/QtText.h"
#include "platform/vcl/WindowState.h"
#include "platform/vcl/rtl/StringList.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "platform/win/GlobalMemory.h"

namespace {

// Has to match the two rings drawn in WM_PAINT.
constexpr int kFrame = 2;  // the sunken frame of bsSingle

int QtKeyOf(WORD vk) {
  static const std::pair<WORD, int> kKeys[] = {
      {VK_LEFT, Qt::Key_Left}, {VK_RIGHT, Qt::Key_Right}, {VK_UP, Qt::Key_Up},         {VK_DOWN, Qt::Key_Down},
      {VK_HOME, Qt::Key_Home}, {VK_END, Qt::Key_End},     {VK_PRIOR, Qt::Key_PageUp}, {VK_NEXT, Qt::Key_PageDown},
      {VK_DELETE, Qt::Key_Delete}, {VK_BACK, Qt::Key_Backspace}};
  for (const auto& [key, qt] : kKeys)
    if (key == vk) return qt;
  // Zero tells WM_KEYDOWN that the editor has no use for the key.
  return 0;
}

Qt::KeyboardModifiers ModifiersNow() {
  const TShiftState shift = KeyboardStateToShiftState();
  Qt::KeyboardModifiers modifiers;
  if (shift.Contains(ssShift)) modifiers |= Qt::ShiftModifier;
  if (shift.Contains(ssCtrl)) modifiers |= Qt::ControlModifier;
  return modifiers;
}

}  // namespace

TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner) {
  SetBounds(Left(), Top(), 121, 21);
  SetTabStop(true);
  SetColor(clWindow);
}

// The editor was given a pointer to this control, so it goes first, while the control's other
// members still exist.
TCustomEdit::~TCustomEdit() { box_.reset(); }

// Runs after the base class has handled WM_CREATE, since the editor is placed in the window's
// widget. The text goes in before the selection, which needs something to select, and ApplyLook
// catches up on properties set while there was no editor.
void TCustomEdit::CreateBox() {
  box_ = std::make_unique<EditBox>(this, Window()->widget, MultiLine());
  box_->SetText(MultiLine() ? ToEditor(Text()) : ToQString(Text()));
  box_->Select(selStart_, selLength_);
  ApplyLook();
}

void TCustomEdit::ApplyLook() {
  if (!box_) return;
  QWidget* widget = box_->Widget();
  // A 121 by 21 edit with the sunken frame has an inset of 2, which leaves 117 by 17 for the
  // editor.
  const int inset = borderStyle_ == bsSingle ? (ctl3D_ ? kFrame : 1) : 0;
  widget->setGeometry(inset, inset, std::max(0, Width() - 2 * inset), std::max(0, Height() - 2 * inset));
  widget->setFont(Font()->Handle()->native->font);
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Base, gdi::ToQColor(ColorToRGB(Color())));
  palette.setColor(QPalette::Text, gdi::ToQColor(ColorToRGB(Font()->Color())));
  // Without the focus the editor draws its selection in the inactive colours.
  palette.setColor(QPalette::Inactive, QPalette::Highlight,
                   hideSelection_ ? palette.color(QPalette::Base) : palette.color(QPalette::Active, QPalette::Highlight));
  // With hideSelection_ the selected text is drawn in the ordinary text colour on the ordinary
  // background, so the selection is still there but cannot be seen.
  palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                   hideSelection_ ? palette.color(QPalette::Text)
                                  : palette.color(QPalette::Active, QPalette::HighlightedText));
  widget->setPalette(palette);
  widget->setEnabled(Enabled());
  if (box_->line) {
    box_->line->setReadOnly(readOnly_);
    // Setting the limit sets the text again, which would put the caret at the end.
    const int limit = maxLength_ > 0 ? maxLength_ : 32767;
    // A maxLength_ of 0 sets no limit of its own, and 32767 applies.
    if (box_->line->maxLength() != limit) box_->line->setMaxLength(limit);
    // Any nonzero character switches to Qt's own mask; which character it is makes no difference
    // to the drawing. It also keeps WM_COPY and WM_CUT from copying.
    box_->line->setEchoMode(passwordChar_ ? QLineEdit::Password : QLineEdit::Normal);
  } else if (auto* memo = dynamic_cast<TCustomMemo*>(this)) {
    box_->memo->setReadOnly(readOnly_);
    box_->memo->setLineWrapMode(memo->WordWrap() ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    const TScrollStyle bars = memo->ScrollBars();
    box_->memo->setVerticalScrollBarPolicy(bars == ssVertical || bars == ssBoth ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    box_->memo->setHorizontalScrollBarPolicy(bars == ssHorizontal || bars == ssBoth ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  }
}

void TCustomEdit::BoxChanged() {
  // The change came from the control's side, which already has this text.
  if (syncing_) return;
  modified_ = true;
  // Makes the CM_TEXTCHANGED branch keep the undo state and leave the editor alone while both
  // texts agree. Otherwise each typed character would set the editor's text again and disturb the
  // caret. modified_ is set earlier, so an OnChange handler already sees it.
  syncing_ = true;
  SetText(MultiLine() ? FromEditor(box_->Text()) : FromQString(box_->Text()));
  syncing_ = false;
}

void TCustomEdit::Change() {
  if (OnChange) OnChange(this);
}

void TCustomEdit::SetBorderStyle(TBorderStyle Value) {
  if (borderStyle_ == Value) return;
  borderStyle_ = Value;
  ApplyLook();
  Invalidate();
}

void TCustomEdit::SetCtl3D(bool Value) {
  if (ctl3D_ == Value) return;
  ctl3D_ = Value;
  ApplyLook();
  Invalidate();
}

void TCustomEdit::SetMaxLength(int Value) {
  if (maxLength_ == Value || Value < 0) return;
  // The field is stored by the message's handler, not here, so the test above still sees the old
  // value. SetReadOnly and SetPasswordChar work the same way.
  Perform(EM_LIMITTEXT, static_cast<WPARAM>(Value), 0);
}

void TCustomEdit::SetReadOnly(bool Value) {
  if (readOnly_ == Value) return;
  Perform(EM_SETREADONLY, Value, 0);
}

void TCustomEdit::SetHideSelection(bool Value) {
  if (hideSelection_ == Value) return;
  hideSelection_ = Value;
  ApplyLook();
}

void TCustomEdit::SetPasswordChar(char16_t Value) {
  if (passwordChar_ == Value) return;
  Perform(EM_SETPASSWORDCHAR, Value, 0);
}

int TCustomEdit::SelStart() {
  DWORD start = 0;
  // The position comes back through the pointer because the message's result has only 16 bits for
  // each end.
  Perform(EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
  return static_cast<int>(start);
}

int TCustomEdit::SelLength() {
  DWORD start = 0, end = 0;
  Perform(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return static_cast<int>(end - start);
}

void TCustomEdit::SetSelStart(int Value) { Perform(EM_SETSEL, static_cast<WPARAM>(Value), Value); }

void TCustomEdit::SetSelLength(int Value) {
  const int start = SelStart();
  Perform(EM_SETSEL, static_cast<WPARAM>(start), start + Value);
}

String TCustomEdit::SelText() {
  const int start = SelStart();
  // The start is capped because substr raises when it lies beyond the end; a length that is too
  // great is cut by substr itself.
  return Text().substr(static_cast<size_t>(std::min<int>(start, static_cast<int>(Text().size()))), static_cast<size_t>(SelLength()));
}

// TRUE makes the replacement undoable.
void TCustomEdit::SetSelText(const String& Value) { Perform(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(Value.c_str())); }

// An end below zero stands for the end of the text.
void TCustomEdit::SelectAll() { Perform(EM_SETSEL, 0, -1); }
void TCustomEdit::ClearSelection() { Perform(WM_CLEAR, 0, 0); }
bool TCustomEdit::CanUndo() { return Perform(EM_CANUNDO, 0, 0) != 0; }
void TCustomEdit::Undo() { Perform(WM_UNDO, 0, 0); }
void TCustomEdit::ClearUndo() { Perform(EM_EMPTYUNDOBUFFER, 0, 0); }
void TCustomEdit::CopyToClipboard() { Perform(WM_COPY, 0, 0); }
void TCustomEdit::CutToClipboard() { Perform(WM_CUT, 0, 0); }
void TCustomEdit::PasteFromClipboard() { Perform(WM_PASTE, 0, 0); }

void TCustomEdit::DoEnter() {
  // Selecting comes before the base class's DoEnter, so whatever that triggers can still change
  // the selection.
  if (autoSelect_ && !MultiLine()) SelectAll();
  TWinControl::DoEnter();
}

// Must run before the text changes, as it records the text and caret to go back to. Typing "abc"
// saves once, before the "a", so one undo removes all three. Moving the caret or setting the
// selection clears typing_, and the next character then starts a new step.
void TCustomEdit::SaveUndo(bool typing) {
  if (typing && typing_ && canUndo_) return;  // a run of typing undoes as one
  undoText_ = Text();
  undoSelStart_ = SelStart();
  canUndo_ = true;
  typing_ = typing;
}

void TCustomEdit::TypeChar(char16_t Key) {
  if (readOnly_ || !box_) return;
  // Selected text does not count, since the character replaces it: with a limit of 10, a full text
  // of 10 with 3 selected still takes a character.
  if (maxLength_ > 0 && static_cast<int>(Text().size()) - SelLength() >= maxLength_) return;
  box_->Insert(QString(QChar(Key)));
}

void TCustomEdit::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_CREATE:
      TWinControl::WndProc(Message);
      CreateBox();
      return;
    case WM_DESTROY:
      if (box_) {
        // The selection is kept in the fields so that CreateBox can restore it if the window is
        // created again.
        const auto [anchor, caret] = box_->Selection();
        selStart_ = std::min(anchor, caret);
        selLength_ = std::abs(caret - anchor);
      }
      box_.reset();
      break;
    case CM_TEXTCHANGED:
      if (!syncing_) canUndo_ = false;  // a set text starts a new history
      // A text set from inside OnChange of a typed change reaches the editor too.
      if (box_ && (!syncing_ || (MultiLine() ? FromEditor(box_->Text()) : FromQString(box_->Text())) != Text())) {
        // The earlier value is put back rather than false, because this can run inside BoxChanged
        // or an undo, which still need the flag set.
        const bool wasSyncing = syncing_;
        syncing_ = true;
        box_->SetText(MultiLine() ? ToEditor(Text()) : ToQString(Text()));
        syncing_ = wasSyncing;
      }
      TWinControl::WndProc(Message);
      Change();
      return;
    // These four messages touch what ApplyLook derives its settings from: size, font, colours and
    // the enabled state.
    case WM_SIZE:
    case CM_FONTCHANGED:
    case CM_COLORCHANGED:
    case CM_ENABLEDCHANGED:
      TWinControl::WndProc(Message);
      ApplyLook();
      return;
    case WM_PAINT:
      if (borderStyle_ == bsSingle) {
        // A sunken frame around the editor, which paints the inside itself.
        TWinControl::WndProc(Message);
        HDC dc = GetDC(Handle());
        RECT r{0, 0, Width(), Height()};
        const int rings[][2] = {{COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT}, {COLOR_3DDKSHADOW, COLOR_3DLIGHT}};
        const int flat[][2] = {{COLOR_WINDOWFRAME, COLOR_WINDOWFRAME}};
        // Two rings of one pixel for the 3D look and one for the flat look, matching the inset in
        // ApplyLook; with a different count the editor would cover the frame or leave a gap.
        for (const auto& ring : ctl3D_ ? std::span<const int[2]>(rings) : std::span<const int[2]>(flat)) {
          HBRUSH dark = CreateSolidBrush(GetSysColor(ring[0])), light = CreateSolidBrush(GetSysColor(ring[1]));
          const RECT edges[] = {{r.left, r.top, r.right, r.top + 1}, {r.left, r.top, r.left + 1, r.bottom},
                                {r.left, r.bottom - 1, r.right, r.bottom}, {r.right - 1, r.top, r.right, r.bottom}};
          FillRect(dc, &edges[0], dark);
          FillRect(dc, &edges[1], dark);
          // Drawn after the dark edges, so the light colour wins in the two corners they share,
          // bottom left and top right.
          FillRect(dc, &edges[2], light);
          FillRect(dc, &edges[3], light);
          DeleteObject(dark);
          DeleteObject(light);
          // The next ring lies one pixel further in: 0, 0, 121, 21 becomes 1, 1, 120, 20.
          r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
        }
        ReleaseDC(Handle(), dc);
        return;
      }
      break;
    default:
      break;
  }
  TWinControl::WndProc(Message);
}

void TCustomEdit::DefaultHandler(TMessage& Message) {
  const QString editorText = box_ ? box_->Text() : QString();
  // A memo's text has CR LF at each line end where the editor has a single character, so positions
  // differ. In "ab", a break and "cd", the "c" is at 4 in the control and at 3 in the editor.
  // Messages speak in the control's positions and box_ in the editor's.
  auto toUnits = [&](int position) { return MultiLine() ? ToCrLfPosition(editorText, position) : position; };
  auto toEditor = [&](int units) { return MultiLine() ? ToEditorPosition(editorText, units) : std::clamp<int>(units, 0, static_cast<int>(editorText.size())); };
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | (WantReturnsKey() ? DLGC_WANTALLKEYS : 0) |
                       (WantTabsKey() ? DLGC_WANTTAB : 0);
      return;
    case WM_KEYDOWN: {
      const WORD key = static_cast<WORD>(Message.WParam);
      const TShiftState shift = KeyboardStateToShiftState();
      const bool ctrl = shift.Contains(ssCtrl), shifted = shift.Contains(ssShift);
      // The clipboard keys are tested before the general branch; otherwise Shift+Delete would be
      // replayed as a plain Delete and nothing would be cut.
      if ((ctrl && key == 'C') || (ctrl && key == VK_INSERT)) Perform(WM_COPY, 0, 0);
      else if ((ctrl && key == 'X') || (shifted && key == VK_DELETE)) Perform(WM_CUT, 0, 0);
      else if ((ctrl && key == 'V') || (shifted && key == VK_INSERT)) Perform(WM_PASTE, 0, 0);
      else if (ctrl && key == 'Z') Perform(WM_UNDO, 0, 0);
      else if (ctrl && key == 'A') SelectAll();
      else if (box_ && key != VK_BACK && QtKeyOf(key)) {
        // Delete is a step of its own for undo, saved before the editor acts on it.
        if (key == VK_DELETE) SaveUndo(false);
        else typing_ = false;  // the caret moved
        box_->Replay(QtKeyOf(key), ModifiersNow());
      }
      return;
    }
    case WM_CHAR: {
      const char16_t key = static_cast<char16_t>(Message.WParam);
      if (!readOnly_ && (key == VK_BACK || key >= 0x20)) SaveUndo(true);
      // Backspace is acted on here and skipped in WM_KEYDOWN, or one key press would delete twice.
      // Other control characters, such as the 3 that Ctrl+C produces, match no branch and are
      // dropped.
      if (key == VK_BACK) {
        if (box_ && !readOnly_) box_->Replay(Qt::Key_Backspace, Qt::NoModifier);
      } else if (key == VK_RETURN) {
        if (MultiLine() && WantReturnsKey()) TypeChar(u'\n');
      } else if (key == VK_TAB) {
        if (MultiLine() && WantTabsKey()) TypeChar(u'\t');
      } else if (key >= 0x20 && key != 0x7F) {  // Delete is a key, not a character
        TypeChar(key);
      }
      return;
    }
    case EM_GETSEL: {
      // Without an editor the remembered selection answers.
      DWORD start = static_cast<DWORD>(selStart_), end = static_cast<DWORD>(selStart_ + selLength_);
      if (box_) {
        const auto [anchor, caret] = box_->Selection();
        start = static_cast<DWORD>(toUnits(std::min(anchor, caret)));
        end = static_cast<DWORD>(toUnits(std::max(anchor, caret)));
      }
      if (Message.WParam) *reinterpret_cast<DWORD*>(Message.WParam) = start;
      if (Message.LParam) *reinterpret_cast<DWORD*>(Message.LParam) = end;
      // Each half keeps only 16 bits: position 70000 would read as 4464. The pointers above carry
      // the full values.
      Message.Result = MAKELONG(static_cast<WORD>(start), static_cast<WORD>(end));
      return;
    }
    case EM_SETSEL: {
      const int length = static_cast<int>(Text().size());
      // Going through LONG makes -1 negative even when the sender passed it as a 32-bit value
      // without sign extension.
      int start = static_cast<int>(static_cast<LONG>(Message.WParam)), end = static_cast<int>(Message.LParam);
      if (start < 0) {  // -1 removes the selection
        // Both ends collapse to the start of the present selection; being zero or more, they pass
        // the test below unchanged.
        end = start = SelStart();
      }
      // On a text of five characters, 0 and -1 select 0 to 5, and so do 0 and 99.
      if (end < 0 || end > length) end = length;
      start = std::clamp(start, 0, length);
      // A selection set here ends the run of typing, so the next character saves a new undo state.
      typing_ = false;
      if (box_) {
        // The ends are put in order, so 7 to 3 selects the same text as 3 to 7.
        const int a = toEditor(std::min(start, end)), b = toEditor(std::max(start, end));
        box_->Select(a, b - a);
      } else {
        selStart_ = std::min(start, end);
        selLength_ = std::abs(end - start);
      }
      return;
    }
    case EM_REPLACESEL:
      if (box_ && Message.LParam) {
        // The sender chooses whether the replacement can be undone. readOnly_ is not consulted: it
        // holds back typing, pasting and clearing, while the program may still replace text.
        if (Message.WParam) SaveUndo(false);
        const String text(reinterpret_cast<LPCWSTR>(Message.LParam));
        box_->Insert(MultiLine() ? ToEditor(text) : ToQString(text));
      }
      return;
    case EM_LIMITTEXT:
      // ApplyLook passes the limit on to a single-line editor; for a memo it is TypeChar and
      // WM_PASTE that look at it.
      maxLength_ = static_cast<int>(Message.WParam);
      ApplyLook();
      return;
    case EM_SETREADONLY:
      readOnly_ = Message.WParam != 0;
      ApplyLook();
      Message.Result = TRUE;
      return;
    case EM_SETPASSWORDCHAR:
      passwordChar_ = static_cast<char16_t>(Message.WParam);
      ApplyLook();
      return;
    case EM_GETMODIFY:
      Message.Result = modified_;
      return;
    case EM_SETMODIFY:
      modified_ = Message.WParam != 0;
      return;
    case EM_CANUNDO:
      Message.Result = canUndo_;
      return;
    case EM_UNDO:
    case WM_UNDO:
      // One level, as the system's edit: undoing again redoes.
      if (canUndo_ && !readOnly_) {
        // The present text and caret are kept first, because they become the next undo state. If
        // typing turned "ab" into "abc", one undo gives "ab" and the next gives "abc" again.
        const String text = Text();
        const int selStart = SelStart();
        // Without the flag, CM_TEXTCHANGED would take this for a newly set text and clear
        // canUndo_, and the redo would be lost.
        syncing_ = true;
        TWinControl::SetText(undoText_);
        if (box_) box_->SetText(MultiLine() ? ToEditor(undoText_) : ToQString(undoText_));
        syncing_ = false;
        Perform(EM_SETSEL, static_cast<WPARAM>(undoSelStart_), undoSelStart_);
        undoText_ = text;
        undoSelStart_ = selStart;
      }
      Message.Result = TRUE;
      return;
    case EM_EMPTYUNDOBUFFER:
      canUndo_ = false;
      return;
    case WM_COPY:
    case WM_CUT: {
      // A password yields an empty text, so the test below also stops a cut before anything is
      // deleted.
      const String selected = passwordChar_ ? String() : SelText();
      const int start = SelStart(), length = SelLength();
      if (selected.empty() || !OpenClipboard(Handle())) return;
      EmptyClipboard();
      // One unit more than the text, for the terminating zero that c_str supplies.
      HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (selected.size() + 1) * sizeof(char16_t));
      std::memcpy(GlobalLock(memory), selected.c_str(), (selected.size() + 1) * sizeof(char16_t));
      GlobalUnlock(memory);
      // The clipboard owns the memory from here on, so it is not freed.
      SetClipboardData(CF_UNICODETEXT, memory);
      CloseClipboard();
      if (Message.Msg == WM_CUT && !readOnly_) {
        // Taking the clipboard may drop the editor's selection (the desktop's selection buffer).
        Perform(EM_SETSEL, static_cast<WPARAM>(start), start + length);
        // WM_CLEAR saves the undo state, so a cut can be undone.
        Perform(WM_CLEAR, 0, 0);
      }
      return;
    }
    case WM_PASTE: {
      if (readOnly_ || !OpenClipboard(Handle())) return;
      String text;
      if (HANDLE memory = GetClipboardData(CF_UNICODETEXT)) {
        text = static_cast<const char16_t*>(GlobalLock(memory));
        GlobalUnlock(memory);
      }
      CloseClipboard();
      // A single-line edit takes the text up to the first break: "one", a break and "two" pastes
      // "one". Without a break find_first_of gives npos and the whole text stays.
      if (!MultiLine()) text = text.substr(0, text.find_first_of(u"\r\n"));
      if (maxLength_ > 0) {
        // The selection will be replaced, so it counts as room: a limit of 10 with 8 characters, 3
        // of them selected, leaves 5. The clamp covers a text that is already over the limit.
        const int room = maxLength_ - (static_cast<int>(Text().size()) - SelLength());
        text.resize(static_cast<size_t>(std::clamp(room, 0, static_cast<int>(text.size()))));
      }
      // Pasting nothing must not reach SetSelText, which would delete the selection.
      if (!text.empty()) SetSelText(text);
      return;
    }
    case WM_CLEAR:
      // With nothing selected no undo state is saved, so the earlier one survives.
      if (box_ && !readOnly_ && SelLength() > 0) {
        SaveUndo(false);
        box_->Insert(QString());
      }
      return;
    default:
      break;
  }
  TWinControl::DefaultHandler(Message);
}

// The memo's lines are its text, split at CR LF.
class TMemoStrings : public TStrings {
 public:
  explicit TMemoStrings(TCustomMemo* memo) : memo_(memo) {}
  // Each access splits the whole memo text again, because no lines are stored here; a loop over a
  // long memo repeats that work for every index.
  String Get(int Index) override { return Lines().at(static_cast<size_t>(Index)); }
  int GetCount() override { return static_cast<int>(Lines().size()); }
  void Put(int Index, const String& S) override { Edit([&](std::vector<String>& lines) { lines.at(static_cast<size_t>(Index)) = S; }); }
  void Insert(int Index, const String& S) override {
    Edit([&](std::vector<String>& lines) {
      // An index equal to the count is allowed and appends.
      if (Index < 0 || Index > static_cast<int>(lines.size())) throw EStringListError(u"List index out of bounds");
      lines.insert(lines.begin() + Index, S);
    });
  }
  void Delete(int Index) override { Edit([&](std::vector<String>& lines) { lines.erase(lines.begin() + Index); }); }
  void Clear() override { memo_->SetText(String()); }
  String GetTextStr() override { return memo_->Text(); }
  void SetTextStr(const String& Value) override { memo_->SetText(Value); }

 private:
  std::vector<String> Lines() {
    TStringList list;
    list.SetText(memo_->Text());
    std::vector<String> lines;
    for (int i = 0; i < list.Count(); ++i) lines.push_back(list[i]);
    return lines;
  }
  template <class Change>
  void Edit(Change change) {
    std::vector<String> lines = Lines();
    change(lines);
    String text;
    // Every line gets a break, the last one included: "a" and "b" become "a", CR LF, "b", CR LF.
    for (const String& line : lines) text += line + u"\r\n";
    // Handing over the whole text at once means one change per edit. As a newly set text it also
    // ends the memo's undo history.
    memo_->SetText(text);
  }
  TCustomMemo* memo_;
};

// TMemoStrings only stores the pointer, so it can be made before the memo is complete. The memo
// owns the list and deletes it in its destructor.
TCustomMemo::TCustomMemo(TComponent* AOwner) : TCustomEdit(AOwner), lines_(new TMemoStrings(this)) {
  SetBounds(Left(), Top(), 185, 89);
  // Entering a memo leaves its selection as it was.
  SetAutoSelect(false);
}

TCustomMemo::~TCustomMemo() { delete lines_; }

// Copies the contents into the memo's own list; Value stays with the caller.
void TCustomMemo::SetLines(TStrings* Value) { lines_->Assign(Value); }

void TCustomMemo::SetWordWrap(bool Value) {
  if (wordWrap_ == Value) return;
  wordWrap_ = Value;
  // A new window builds a new editor, and ApplyLook gives it the changed wrapping. Without a
  // window the field is enough, since CreateBox reads it later through ApplyLook.
  if (HandleAllocated()) RecreateWnd();
}

void TCustomMemo::SetScrollBars(TScrollStyle Value) {
  if (scrollBars_ == Value) return;
  scrollBars_ = Value;
  if (HandleAllocated()) RecreateWnd();
}
