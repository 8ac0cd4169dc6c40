/*
 * Replaces the magnifier by a logging view and reads a dialog window's state back as plain values.
 * The view maker is set before the window is created and reset after it is deleted, so the view's
 * log outlives it.
 */
#include "kyt/tests/ColorDialogTesting.h"

#include "platform/vcl/VclTesting.h"

namespace kyttest {

void TRecordingPickerView::SetImage(SAFEARRAY* Image) {
  if (!Image) {
    FLog->push_back("SetImage none");
    return;
  }
  LONG w = 0, h = 0;
  SafeArrayGetUBound(Image, 2, &w);
  SafeArrayGetUBound(Image, 3, &h);
  ++w;
  ++h;
  FLog->push_back("SetImage " + std::to_string(w) + "x" + std::to_string(h));
  BYTE* data = nullptr;
  SafeArrayAccessData(Image, reinterpret_cast<void**>(&data));
  // Rows are stored bottom up with four bytes a pixel, blue first. For 50x24 this is stored row
  // 11, column 25, byte 2300, which is row 12 from the top.
  const BYTE* p = data + ((h - 1 - h / 2) * w + w / 2) * 4;
  Centre = static_cast<TColor>(p[2] | p[1] << 8 | p[0] << 16);
  SafeArrayUnaccessData(Image);
}

RecordingPickers::RecordingPickers() {
  SetPickerViewMaker([this](TComponent* Owner) {
    Last = new TRecordingPickerView(Owner, &Log);
    return Last;
  });
}

RecordingPickers::~RecordingPickers() { SetPickerViewMaker(nullptr); }

ColorForm::ColorForm(TColor Start, bool Show) {
  InitVclTesting();
  form = new TfrmColorDialog(nullptr);
  form->FColor = Start;
  if (Show) form->Show();
}

ColorForm::~ColorForm() { delete form; }

TColor ColorForm::Spins() const {
  return static_cast<TColor>(form->FixedR->GetValue() | form->FixedG->GetValue() << 8 |
                             form->FixedB->GetValue() << 16);
}

std::vector<String> ColorForm::Names() const {
  std::vector<String> names;
  TStrings* items = form->FixedName->GetItems();
  for (int i = 0; i < items->Count(); ++i) names.push_back(items->Strings(i));
  return names;
}

}  // namespace kyttest
