/*
 * Adapts the Lucern2 control to the magnifier interface and decides which view a dialog gets: one
 * from the replaceable maker if that is set, else the control, or null when constructing the
 * control throws.
 */
#include "kyt/KytPickerView.h"

#include "interfaces/ZorbLucernControl.h"

namespace {

class TKytLucernPickerView : public TLucern2, public TKytPickerView {
 public:
  using TLucern2::TLucern2;
  TWinControl* ViewControl() override { return this; }
  void SetShowBorder(bool Value) override {
    TLucern2::SetShowBorder(Value ? VARIANT_TRUE : VARIANT_FALSE);
  }
  void SetWindowStyle(LONG Value) override { TLucern2::SetWindowStyle(Value); }
  void SetImage(SAFEARRAY* Image) override {
    SAFEARRAY* image = Image;
    // The control takes the address of an array pointer; a null array goes in as a null address.
    TLucern2::SetImage(image ? &image : nullptr);
  }
  void ZoomToFit() override { TLucern2::ZoomToFit(); }
};

TKytPickerViewMaker& Maker() {
  static TKytPickerViewMaker maker;
  return maker;
}

}  // namespace

void SetPickerViewMaker(TKytPickerViewMaker Value) { Maker() = std::move(Value); }

// A program without the registered control still gets its dialog, only without the magnifier.
TKytPickerView* MakePickerView(TComponent* Owner) {
  if (Maker()) return Maker()(Owner);
  try {
    return new TKytLucernPickerView(Owner);
  } catch (const std::exception&) {
    return nullptr;
  }
}
