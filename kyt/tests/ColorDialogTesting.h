#pragma once
// What the colour dialog's tests share: a recording magnifier in place of the image view, and a
// "Select Color" window shown offscreen without its modal loop.

#include <memory>
#include <string>
#include <vector>

#include "kyt/KytColorDialogForm.h"
#include "kyt/tests/KytControlTesting.h"

namespace kyttest {

// Logs "ShowBorder 0", "WindowStyle 0", "SetImage none", "SetImage 50x24", "ZoomToFit"; keeps
// the centre pixel of the last picture shown.
class TRecordingPickerView : public TCustomControl, public TKytPickerView {
 public:
  explicit TRecordingPickerView(TComponent* AOwner, std::vector<std::string>* Log)
      : TCustomControl(AOwner), FLog(Log) {}
  TWinControl* ViewControl() override { return this; }
  void SetShowBorder(bool Value) override {
    FLog->push_back("ShowBorder " + std::to_string(Value));
  }
  void SetWindowStyle(LONG Value) override {
    FLog->push_back("WindowStyle " + std::to_string(Value));
  }
  void SetImage(SAFEARRAY* Image) override;
  void ZoomToFit() override { FLog->push_back("ZoomToFit"); }
  TColor Centre = clNone;

 private:
  std::vector<std::string>* FLog;
};

// While it lives, every new colour dialog window gets a recording view logging into Log.
struct RecordingPickers {
  RecordingPickers();
  ~RecordingPickers();
  std::vector<std::string> Log;
  TRecordingPickerView* Last = nullptr;
};

// A colour dialog window starting at Start, shown without a modal loop.
struct ColorForm {
  explicit ColorForm(TColor Start = clWhite, bool Show = true);
  ~ColorForm();
  RecordingPickers pickers;
  TfrmColorDialog* form;
  // The new-colour swatch.
  TColor NewColor() const { return form->FixedNewColor->Brush()->Color(); }
  TColor Spins() const;
  std::vector<String> Names() const;
};

}  // namespace kyttest
