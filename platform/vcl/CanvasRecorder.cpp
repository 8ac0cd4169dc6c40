/*
 * Logs GDI drawing calls into the innermost live TCanvasRecorder. A RecordedCallScope stands for
 * one call: its constructor copies the arguments and the context's state into the log, and its
 * destructor ends the call. Recorders form a stack through FOuter, and callDepth keeps calls made
 * inside another call out of the log.
 */
#include "platform/vcl/CanvasRecorder.h"

#include <algorithm>
#include <cstring>

#include "platform/vcl/GdiPrivate.h"
#include "platform/vcl/GdiRecording.h"

namespace {

TCanvasRecorder* activeRecorder = nullptr;  // drawing belongs to the GUI thread
int callDepth = 0;

}  // namespace

TCanvasRecorder::TCanvasRecorder() : FOuter(std::exchange(activeRecorder, this)) {}

// Reinstates the recorder that was active before, so nested recorders must be destroyed in reverse
// order of creation.
TCanvasRecorder::~TCanvasRecorder() { activeRecorder = FOuter; }

std::vector<TRecordedCall> TCanvasRecorder::Named(const std::string& Name) const {
  std::vector<TRecordedCall> calls;
  for (const TRecordedCall& call : FCalls) {
    if (call.Name == Name) calls.push_back(call);
  }
  return calls;
}

RecordedCallScope::RecordedCallScope(HDC dc, const char* name, std::initializer_list<int> args,
                                     const RECT* rect, LPCWSTR text, int length, UINT flags) {
  // The depth is raised even when nothing is logged, because the destructor lowers it
  // unconditionally.
  if (callDepth++ > 0 || !activeRecorder) return;
  TRecordedCall call;
  call.Name = name;
  call.DC = dc;
  call.Args = args;
  if (rect) call.Rect = *rect;
  // A negative length means the text ends at its terminating zero.
  if (text) call.Text = length < 0 ? String(text) : String(text, static_cast<size_t>(length));
  call.Flags = flags;
  if (dc) {
    const GdiDCState& state = dc->state;
    call.TextColor = state.textColor;
    call.BkColor = state.bkColor;
    call.BkMode = state.bkMode;
    call.TextAlign = state.textAlign;
    if (state.brush) call.BrushColor = state.brush->color;
    if (state.pen) call.PenColor = state.pen->color;
    const GdiFont* font = state.font ? state.font : gdi::DefaultFont();
    // LOGFONTW is packed, so its face name may lie at an odd address: copied out as bytes.
    WCHAR face[LF_FACESIZE];
    std::memcpy(face, font->logFont.lfFaceName, sizeof(face));
    call.FontFace.assign(face, std::find(face, face + LF_FACESIZE, u'\0'));
    call.FontHeight = font->logFont.lfHeight;
    call.FontWeight = font->logFont.lfWeight;
    call.FontEscapement = font->logFont.lfEscapement;
  }
  activeRecorder->FCalls.push_back(std::move(call));
  // Points into the vector, so it holds only until the log grows or is cleared; nested scopes add
  // no entry while this one lives.
  FCall = &activeRecorder->FCalls.back();
}

RecordedCallScope::~RecordedCallScope() { --callDepth; }
