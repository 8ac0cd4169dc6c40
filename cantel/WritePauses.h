#pragma once
// The fixed pauses of a write (the start, a dry queue). They all read one scale, which tests
// lower so that a write does not spend seconds asleep.

#include "platform/win/Windows.h"

namespace cantel {

// Sleeps `milliseconds` times the scale (1 unless a test set another).
void WritePause(DWORD milliseconds);
void SetWritePauseScale(double scale);

}  // namespace cantel
