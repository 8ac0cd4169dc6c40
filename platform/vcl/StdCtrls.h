#pragma once
// Edits: TEdit (one line) and TMemo (lines) over Qt's text editors. As with Windows' edit
// control, keys reach the editor as messages: WM_KEYDOWN and WM_CHAR pass OnKeyDown and
// OnKeyPress first (a key set to 0 is not typed) and the default handling edits. Text, Lines and
// the selection count UTF-16 units, a memo's line break as CR LF. OnChange follows every change
// of the text, typed or set. Copy, cut and paste go through the clipboard's CF_UNICODETEXT.

#include <memory>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"  // TFormBorderStyle: bsNone, bsSingle

class TStrings;
struct EditBox;

using TBorderStyle = TFormBorderStyle;
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

// Edit messages.
constexpr UINT EM_GETSEL = 0x00B0, EM_SETSEL = 0x00B1, EM_GETMODIFY = 0x00B8, EM_SETMODIFY = 0x00B9,
               EM_REPLACESEL = 0x00C2, EM_LIMITTEXT = 0x00C5, EM_CANUNDO = 0x00C6, EM_UNDO = 0x00C7,
               EM_EMPTYUNDOBUFFER = 0x00CD, EM_SETPASSWORDCHAR = 0x00CC, EM_SETREADONLY = 0x00CF;

class TCustomEdit : public TWinControl {
 public:
  explicit TCustomEdit(TComponent* AOwner);
  ~TCustomEdit() override;

  // bsSingle draws a sunken two-pixel frame around the text.
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle Value);
  // Off: bsSingle draws a flat one-pixel frame instead of the sunken one.
  bool Ctl3D() const { return ctl3D_; }
  void SetCtl3D(bool Value);
  // 0: no limit. Typing and pasting stop at the limit; setting Text does not.
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int Value);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool Value);
  // Non-zero shows every character as this one (one-line edits).
  char16_t PasswordChar() const { return passwordChar_; }
  void SetPasswordChar(char16_t Value);
  // Selects the whole text when the edit gets the focus.
  bool AutoSelect() const { return autoSelect_; }
  void SetAutoSelect(bool Value) { autoSelect_ = Value; }
  // Off: a memo keeps showing its selection while another control has the focus (a one-line
  // edit drops its selection when it loses the focus).
  bool HideSelection() const { return hideSelection_; }
  void SetHideSelection(bool Value);
  bool Modified() const { return modified_; }
  void SetModified(bool Value) { modified_ = Value; }

  int SelStart();
  void SetSelStart(int Value);
  int SelLength();
  void SetSelLength(int Value);
  String SelText();
  // Replaces the selection as typing would (undoable).
  void SetSelText(const String& Value);
  void SelectAll();
  void ClearSelection();
  void Clear() { SetText(String()); }

  bool CanUndo();
  void Undo();
  void ClearUndo();
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();

  TNotifyEvent OnChange;

 protected:
  virtual void Change();
  virtual bool MultiLine() const { return false; }
  virtual bool WantReturnsKey() const { return false; }
  virtual bool WantTabsKey() const { return false; }
  void WndProc(TMessage& Message) override;
  void DefaultHandler(TMessage& Message) override;
  void DoEnter() override;
  // Types one character at the caret (the default handling of WM_CHAR); masked edits override.
  virtual void TypeChar(char16_t Key);
  // The Qt editor, while the window exists.
  EditBox* Box() const { return box_.get(); }
  // Keeps the text for Undo before an edit; a run of typing keeps it once.
  void SaveUndo(bool typing);

 private:
  friend struct EditBox;
  void CreateBox();
  void ApplyLook();
  // The editor's text changed: Text follows (CR LF lines) and OnChange runs.
  void BoxChanged();

  TBorderStyle borderStyle_ = bsSingle;
  bool ctl3D_ = true;
  int maxLength_ = 0;
  bool readOnly_ = false;
  char16_t passwordChar_ = 0;
  bool autoSelect_ = true;
  bool hideSelection_ = true;
  bool modified_ = false;
  bool syncing_ = false;
  String undoText_;
  int undoSelStart_ = 0;
  bool canUndo_ = false, typing_ = false;
  std::unique_ptr<EditBox> box_;
  int selStart_ = 0, selLength_ = 0;  // kept while there is no window
};

class TEdit : public TCustomEdit {
 public:
  using TCustomEdit::TCustomEdit;
};

class TCustomMemo : public TCustomEdit {
 public:
  explicit TCustomMemo(TComponent* AOwner);
  ~TCustomMemo() override;

  // The text's lines; changing them changes the text.
  TStrings* Lines() const { return lines_; }
  void SetLines(TStrings* Value);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool Value);
  // Enter breaks the line (else it goes to the form, as to a default button).
  bool WantReturns() const { return wantReturns_; }
  void SetWantReturns(bool Value) { wantReturns_ = Value; }
  // Tab types a tab (else it moves the focus).
  bool WantTabs() const { return wantTabs_; }
  void SetWantTabs(bool Value) { wantTabs_ = Value; }
  TScrollStyle ScrollBars() const { return scrollBars_; }
  void SetScrollBars(TScrollStyle Value);

 protected:
  bool MultiLine() const override { return true; }
  bool WantReturnsKey() const override { return wantReturns_; }
  bool WantTabsKey() const override { return wantTabs_; }

 private:
  TStrings* lines_;
  bool wordWrap_ = true;
  bool wantReturns_ = true;
  bool wantTabs_ = false;
  TScrollStyle scrollBars_ = ssNone;
};

class TMemo : public TCustomMemo {
 public:
  using TCustomMemo::TCustomMemo;
};
