#pragma once
// The masked edit: an edit whose text follows a VCL edit mask ("!99:99:99.999;1;0"). Typing
// fills input positions and skips literals, Backspace and Delete unfill them; EditText is what
// the edit shows, Text the value (literals only when the mask saves them).

#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/rtl/EditMask.h"

class TCustomMaskEdit : public TCustomEdit {
 public:
  using TCustomEdit::TCustomEdit;

  const String& EditMask() const { return editMask_; }
  // Keeps the value: it is shown again under the new mask.
  void SetEditMask(const String& Value);
  String EditText() const { return TCustomEdit::Text(); }
  void SetEditText(const String& Value);
  // Without a mask these are the plain edit's text.
  String Text() const;
  void SetText(const String& Value);
  bool IsMasked() const { return mask_.IsMasked(); }

 protected:
  void TypeChar(char16_t Key) override;
  void DefaultHandler(TMessage& Message) override;

 private:
  // The mask filled from what the edit shows now.
  EditMaskText Current() const;
  void Show(const EditMaskText& mask, int caret);

  String editMask_;
  EditMaskText mask_;
};

class TMaskEdit : public TCustomMaskEdit {
 public:
  using TCustomMaskEdit::TCustomMaskEdit;
};
