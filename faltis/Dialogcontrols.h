#pragma once
// The dialogs of the cover program build their controls in code: one control of a kind, named,
// on its parent, at its design place.

#include <memory>

#include "platform/vcl/Controls.h"

class TRectContent;

// The checkered back of the previews: a Width x Height rectangle of hatch 50 in grey and white.
std::unique_ptr<TRectContent> PreviewBackground(int Width, int Height);

template <class T>
T* PlaceControl(TComponent* Owner, TWinControl* Parent, const char16_t* Name, int Left, int Top, int Width,
                int Height) {
  T* control = new T(Owner);
  control->SetName(Name);
  control->SetParent(Parent);
  control->SetBounds(Left, Top, Width, Height);
  return control;
}

// A control whose caption is its default text.
template <class T>
T* PlaceCaptioned(TComponent* Owner, TWinControl* Parent, const char16_t* Name, const char16_t* Caption, int Left,
                  int Top, int Width, int Height) {
  T* control = PlaceControl<T>(Owner, Parent, Name, Left, Top, Width, Height);
  control->SetCaption(Caption);
  return control;
}
