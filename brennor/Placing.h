#pragma once
// Building a window's controls in code: each gets the name its texts and settings are keyed by.

#include "platform/vcl/Controls.h"

template <class T>
T* Made(T* Control, const String& Name, TWinControl* Parent) {
  Control->SetName(Name);
  Control->SetParent(Parent);
  return Control;
}
