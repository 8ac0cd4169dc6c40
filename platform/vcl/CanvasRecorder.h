#pragma once
// A test recorder of drawing calls: while a TCanvasRecorder exists, every GDI drawing call (the
// TCanvas members go through them; Draw, StretchDraw and CopyRect log under their own names) is
// logged with its arguments and the device context's text colour, background, text alignment,
// brush, pen and font at that moment. The calls still draw. Nested calls the layer makes inside
// a call are not logged.

#include <string>
#include <vector>

#include "platform/vcl/Gdi.h"

struct TRecordedCall {
  std::string Name;       // the GDI function: "FillRect", "DrawTextW", "ExtTextOutW", "BitBlt"...
  HDC DC = nullptr;
  HDC Source = nullptr;   // the source of a block copy
  std::vector<int> Args;  // the integer arguments in call order (coordinates, flags, modes, rops)
  RECT Rect{};            // the rectangle argument, when the call has one
  String Text;            // the text argument
  UINT Flags = 0;         // DT_*, ETO_*, DFC*/DFCS_* flags
  COLORREF TextColor = 0;
  COLORREF BkColor = 0;
  int BkMode = 0;
  UINT TextAlign = 0;     // TA_* of the device context
  COLORREF BrushColor = 0;  // the brush argument's colour for FillRect, FrameRect and FillRgn
  COLORREF PenColor = 0;
  String FontFace;
  LONG FontHeight = 0;
  LONG FontWeight = 0;
  LONG FontEscapement = 0;  // tenths of a degree, counterclockwise
};

class TCanvasRecorder {
 public:
  TCanvasRecorder();
  ~TCanvasRecorder();
  TCanvasRecorder(const TCanvasRecorder&) = delete;
  TCanvasRecorder& operator=(const TCanvasRecorder&) = delete;

  const std::vector<TRecordedCall>& Calls() const { return FCalls; }
  std::vector<TRecordedCall> Named(const std::string& Name) const;
  void Clear() { FCalls.clear(); }

 private:
  friend struct RecordedCallScope;
  std::vector<TRecordedCall> FCalls;
  TCanvasRecorder* FOuter;
};
