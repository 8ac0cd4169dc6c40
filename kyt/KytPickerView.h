#pragma once
// The magnifier of the colour dialog's screen pipette: an image view that shows a pixel array
// enlarged. Programs get the Lucern2 control; tests put their own view in its place.

#include <functional>

#include "platform/com/SafeArray.h"
#include "platform/vcl/Controls.h"

class TKytPickerView {
 public:
  virtual ~TKytPickerView() = default;
  // The view's window, owned by the component the maker was given.
  virtual TWinControl* ViewControl() = 0;
  virtual void SetShowBorder(bool Value) = 0;
  virtual void SetWindowStyle(LONG Value) = 0;
  // Shows a (4, width, height) pixel array at once; null empties the view.
  virtual void SetImage(SAFEARRAY* Image) = 0;
  // Scales the shown picture to the view's size.
  virtual void ZoomToFit() = 0;
};

using TKytPickerViewMaker = std::function<TKytPickerView*(TComponent* Owner)>;

// Every colour dialog window made from now on gets its view from Maker; null restores the
// Lucern2 control.
void SetPickerViewMaker(TKytPickerViewMaker Maker);
// A new view owned by Owner; null when the image view cannot be created (no magnifier then).
TKytPickerView* MakePickerView(TComponent* Owner);
