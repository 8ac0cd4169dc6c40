#pragma once
// The keys of the slider and the track bar, which answer the key pre-processing (CN_KEYDOWN)
// alike: Tab moves the focus to the next control of the owner's form, Shift or not; End, Home and
// the arrows of the orientation set the value; any other key goes to OnShortCut, and a Result of
// 7 there hands it on to the control's inherited handling.

#include <cstdint>
#include <functional>

#include "platform/vcl/Controls.h"

using TKytSliderShortCutEvent = std::function<void(TObject* Sender, TWMKey& Key)>;

// Up raises a vertical control's value. True when the key goes on to the inherited handling.
bool SliderKeyDown(TControl* Control, TMessage& Message, bool Vertical, std::int64_t Value, std::int64_t MinValue,
                   std::int64_t MaxValue, const TKytSliderShortCutEvent& OnShortCut,
                   const std::function<void(std::int64_t)>& SetValue);
