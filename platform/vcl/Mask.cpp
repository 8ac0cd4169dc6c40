/*
 * Runs each change to a masked field through a copy of mask_, which itself never holds typed
 * characters: the copy is filled from the text on display or from a new value, changed, and its
 * EditText written back through the base class. The display is thus the only store of what was
 * typed, and without a mask the calls go straight to the base edit.
 */
#include "platform/vcl/Mask.h"

EditMaskText TCustomMaskEdit::Current() const {
  EditMaskText mask = mask_;
  mask.SetEditText(EditText());
  return mask;
}

void TCustomMaskEdit::Show(const EditMaskText& mask, int caret) {
  TCustomEdit::SetText(mask.EditText());
  SetSelStart(caret);
}

void TCustomMaskEdit::SetEditMask(const String& Value) {
  if (editMask_ == Value) return;
  // Read before mask_ changes, because Text() decodes the display through the current mask.
  const String value = Text();
  editMask_ = Value;
  mask_ = EditMaskText(Value);
  SetText(value);
}

void TCustomMaskEdit::SetEditText(const String& Value) {
  if (!IsMasked()) {
    TCustomEdit::SetText(Value);
    return;
  }
  EditMaskText mask = mask_;
  mask.SetEditText(Value);
  TCustomEdit::SetText(mask.EditText());
}

String TCustomMaskEdit::Text() const { return IsMasked() ? Current().Text() : TCustomEdit::Text(); }

void TCustomMaskEdit::SetText(const String& Value) {
  if (!IsMasked()) {
    TCustomEdit::SetText(Value);
    return;
  }
  EditMaskText mask = mask_;
  mask.SetText(Value);
  TCustomEdit::SetText(mask.EditText());
}

void TCustomMaskEdit::TypeChar(char16_t Key) {
  if (!IsMasked()) {
    TCustomEdit::TypeChar(Key);
    return;
  }
  if (ReadOnly()) return;
  EditMaskText mask = Current();
  int caret = SelStart();
  // The selection is cleared in the copy only, so a key the mask refuses leaves the display
  // untouched.
  if (SelLength() > 0) mask.Clear(caret, SelLength());
  if (mask.TypeChar(caret, Key)) Show(mask, caret);
}

void TCustomMaskEdit::DefaultHandler(TMessage& Message) {
  const bool backspace = Message.Msg == WM_CHAR && Message.WParam == VK_BACK;
  const bool del = Message.Msg == WM_KEYDOWN && Message.WParam == VK_DELETE && !KeyboardStateToShiftState().Contains(ssShift);
  if (!IsMasked() || !(backspace || del)) {
    TCustomEdit::DefaultHandler(Message);
    return;
  }
  if (ReadOnly()) return;
  EditMaskText mask = Current();
  const int start = SelStart(), length = SelLength();
  if (length > 0) {
    mask.Clear(start, length);
    Show(mask, start);
  } else if (backspace) {
    const int caret = mask.Backspace(start);
    Show(mask, caret);
  } else {
    mask.Clear(start, 1);
    Show(mask, start);
  }
}
