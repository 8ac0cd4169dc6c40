#pragma once
// Logging of drawing calls for TCanvasRecorder. Private to the layer.

#include <initializer_list>
#include <string>

#include "platform/vcl/CanvasRecorder.h"

// Logs the drawing call it is made in, unless it runs inside another logged call; a call
// records itself with `RecordedCallScope record(dc, "FillRect", {...}, rect);`.
struct RecordedCallScope {
  // `length` -1: the text ends at its terminator.
  RecordedCallScope(HDC dc, const char* name, std::initializer_list<int> args,
                    const RECT* rect = nullptr, LPCWSTR text = nullptr, int length = 0,
                    UINT flags = 0);
  ~RecordedCallScope();
  // The logged call, to add what the arguments alone do not tell; null when not logging.
  TRecordedCall* Call() const { return FCall; }
  RecordedCallScope(const RecordedCallScope&) = delete;
  RecordedCallScope& operator=(const RecordedCallScope&) = delete;

 private:
  TRecordedCall* FCall = nullptr;
};
