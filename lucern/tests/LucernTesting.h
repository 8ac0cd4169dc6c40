#pragma once
// Pixel arrays as callers hand them to the control, and a control made for a test.

#include <cstdint>
#include <functional>

#include "lucern/Lucern2.h"

namespace lucerntest {

// A VT_UI1 (or `type`) array of (channels, width, height) with the given lower bounds; `fill`
// gives each byte from its channel, column and memory row (0 is the picture's bottom row).
inline SAFEARRAY* MakeArray(LONG channels, LONG width, LONG height,
                            const std::function<BYTE(int, int, int)>& fill = {},
                            VARTYPE type = VT_UI1, LONG lower = 0) {
  const SAFEARRAYBOUND bounds[3] = {{static_cast<ULONG>(channels), lower},
                                    {static_cast<ULONG>(width), lower},
                                    {static_cast<ULONG>(height), lower}};
  SAFEARRAY* array = SafeArrayCreate(type, 3, bounds);
  if (array != nullptr && fill && type == VT_UI1) {
    BYTE* data = static_cast<BYTE*>(array->pvData);
    for (int row = 0; row < height; ++row)
      for (int x = 0; x < width; ++x)
        for (int c = 0; c < channels; ++c)
          data[(std::int64_t{row} * width + x) * channels + c] = fill(c, x, row);
  }
  return array;
}

// Owns an array for the length of a test.
struct Array {
  explicit Array(SAFEARRAY* made) : array(made) {}
  ~Array() { SafeArrayDestroy(array); }
  Array(const Array&) = delete;
  Array& operator=(const Array&) = delete;
  SAFEARRAY* array;
};

inline ComPtr<CLucern2> NewControl() {
  ComPtr<CLucern2> control;
  CLucern2::Create(control);
  return control;
}

// A picture whose pixel at column x and memory row r is (blue x, green r, red 200).
inline void SetGradient(CLucern2* control, LONG width, LONG height) {
  Array picture(MakeArray(4, width, height, [](int c, int x, int r) {
    return static_cast<BYTE>(c == 0 ? x : c == 1 ? r : c == 2 ? 200 : 0);
  }));
  control->SetImage(&picture.array);
}

}  // namespace lucerntest
