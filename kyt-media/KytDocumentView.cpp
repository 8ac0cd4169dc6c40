/*
 * Renders a document once into a tall bitmap and then scrolls by copying a slice of it, as high as
 * the view, over a background picture. LoadDocument builds the bitmaps, TimerEvent advances
 * FPosition, and Show joins slice and background into one frame. FPosition is shared by the timer,
 * the mouse and the resize code. A drag moves it only while the timer is off, so the two don't
 * compete.
 */
#include "kyt-media/KytDocumentView.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>
#include <filesystem>

#include "kyt-media/RftParser.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Screen.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Modules.h"
#include "platform/win/WinStrings.h"

namespace {

constexpr UINT kInterval = 25;
// The document bitmap holds at most this many rows; text beyond them is not shown.
constexpr int kMaxDocumentRows = 1 << 15;

// A white bitmap of the size with Font.
std::unique_ptr<TBitmap> WhiteBitmap(int Width, int Height, TFont* Font = nullptr) {
  // White matters beyond looks: Show treats it as the transparent colour, so whatever stays
  // unpainted here lets the background through.
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetSize(Width, Height);
  TCanvas* canvas = bitmap->Canvas();
  if (Font) canvas->SetFont(Font);
  canvas->Brush()->SetColor(clWhite);
  canvas->FillRect(Rect(0, 0, Width, Height));
  return bitmap;
}

}  // namespace

TKytDocumentView::TKytDocumentView(TComponent* AOwner)
    : TCustomControl(AOwner), FPictureBack(std::make_unique<TPicture>()) {
  Font()->SetName(u"Arial");
  Font()->SetSize(7);
  // The image fills the client area and so receives the mouse in place of the view; its three
  // handlers pass the events on.
  FImage = new TImage(this);
  FImage->SetParent(this);
  FImage->SetAlign(alClient);
  FImage->SetStretch(true);
  FImage->OnMouseDown = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    MouseDown1(Sender, Button, Shift, X, Y);
  };
  FImage->OnMouseMove = [this](TObject* Sender, TShiftState Shift, int X, int Y) { MouseMove1(Sender, Shift, X, Y); };
  FImage->OnMouseUp = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    MouseUp1(Sender, Button, Shift, X, Y);
  };
  FTimer = new TTimer(this);
  FTimer->SetEnabled(false);
  FTimer->SetInterval(kInterval);
  FTimer->OnTimer = [this](TObject* Sender) { TimerEvent(Sender); };
  Screen->SetCursors(crHand, LoadCursor(nullptr, u"CURSOR_HAND4"));
  Screen->SetCursors(crFist, LoadCursor(nullptr, u"CURSOR_FIST4"));
}

// The image and the timer are owned by this component and go with it; the bitmaps go with their
// unique_ptrs.
TKytDocumentView::~TKytDocumentView() = default;

void TKytDocumentView::SetPictureBack(TPicture* Value) {
  FPictureBack->Assign(Value);
  FImage->Picture()->Assign(FPictureBack.get());
  Invalidate();
}

void TKytDocumentView::SetMaxStep(int Value) {
  if (Value > 0) FMaxStep = Value;
}

void TKytDocumentView::SetHideDelay(int Value) {
  if (Value >= 0) FHideDelay = Value;
}

void TKytDocumentView::Execute() {
  if (Visible() && FControlScrollSpeedOnExecute && CanFocus()) SetFocus();
  // A running scroll is neither reloaded nor sent back to its start.
  if (FTimer->Enabled()) return;
  LoadDocument();
  // Started even if nothing could be loaded: the first tick finds no FDocument and switches the
  // timer off again.
  FTimer->SetEnabled(true);
  SetCursor(crHand);
}

void TKytDocumentView::Stop() { FTimer->SetEnabled(false); }

void TKytDocumentView::Pause() { FTimer->SetEnabled(!FTimer->Enabled()); }

bool TKytDocumentView::Running() const { return FTimer->Enabled(); }

void TKytDocumentView::LoadDocument() {
  if (!FImage || FFileName.empty()) return;
  // Never the current directory: a file planted there would be shown as ours.
  std::filesystem::path file(StringToUtf8(FFileName));
  if (file.is_relative()) file = std::filesystem::path(StringToUtf8(GetProgramFolder())) / file;
  // With the error code a failing file query gives false instead of throwing, which matters
  // because this line is outside the try block.
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return;
  const String name = Utf8ToString(file.string());
  try {
    const int width = Width(), height = Height();
    // A fresh reader a pass. The first measures at the view's width on one row.
    auto measure = WhiteBitmap(width, 1, Font());
    RFTParser first;
    first.ParseFile(name, measure->Canvas());
    // The height comes from the first pass. Both passes use the same width and font, so the lines
    // break alike.
    auto document = WhiteBitmap(width, std::min(first.DrawnHeight(), kMaxDocumentRows), Font());
    RFTParser second;
    second.ParseFile(name, document->Canvas());
    // Handed over only after the second pass is through, so an exception in either pass leaves the
    // previous document in place.
    FDocument = std::move(document);
    FBackground = WhiteBitmap(width, height);
    if (FPictureBack->Graphic())
      FBackground->Canvas()->StretchDraw(Rect(0, 0, FImage->Width(), FImage->Height()), FPictureBack->Graphic());
    FComposition = WhiteBitmap(width, height);
  } catch (const std::exception&) {
    // A document too big for its bitmaps shows what was drawn so far.
  }
  // Puts the first row just below the view. Resize1 overwrites this to keep its place.
  FPosition = -Height();
}

void TKytDocumentView::Show() {
  if (!FImage || !FDocument || !FBackground || !FComposition) return;
  const int width = FComposition->Width(), height = FComposition->Height();
  auto window = WhiteBitmap(width, height);
  const int top = static_cast<int>(std::trunc(FPosition));
  // The part of the document in the view; the rest stays white.
  const int from = std::max(top, 0), to = std::min(top + height, FDocument->Height());
  if (from < to)
    BitBlt(window->Canvas()->Handle(), 0, from - top, width, to - from, FDocument->Canvas()->Handle(), 0, from,
           SRCCOPY);
  // The order counts: background first, then the text with its white left out, and the window last
  // in one draw, so no half-made frame is seen.
  FComposition->Canvas()->Draw(0, 0, FBackground.get());
  window->SetTransparentColor(clWhite);
  window->SetTransparent(true);
  FComposition->Canvas()->Draw(0, 0, window.get());
  Canvas()->Draw(0, 0, FComposition.get());
}

void TKytDocumentView::TimerEvent(TObject*) {
  if (!FImage || !FDocument) {
    FTimer->SetEnabled(false);
    return;
  }
  try {
    const double old = std::trunc(FPosition);
    // At 5 pixels a second and 25 ms a tick the step is 0.125, which is why the position is a
    // double.
    FPosition += FScrollSpeed * (FTimer->Interval() * 0.001);
    // Leaving at one end brings the text back at the other, in either direction.
    if (FPosition > FDocument->Height())
      FPosition = -Height();
    else if (FPosition <= -Height())
      FPosition = FDocument->Height();
    // Draws only when a whole pixel is passed, at the default speed about every eighth tick.
    if (std::trunc(FPosition) != old) Show();
  } catch (const std::exception&) {
    // The next tick tries again.
  }
}

void TKytDocumentView::UpdateScrollSpeed(double Step) {
  const int s = FScrollSpeed;
  const double n = s + Step;
  // Reaching or crossing zero stops the text and arms FZeroHold, which swallows the next step.
  // Notches down from speed 1 give 0, 0, -1.
  if ((s < 0 && n >= 0) || (s > 0 && n <= 0)) {
    FScrollSpeed = 0;
    FZeroHold = true;
  } else if (n >= FMaxStep || n <= -FMaxStep) {
    // Also pulls in a speed that was set beyond the limit: 50 with a maximum of 30 becomes 30 at
    // the next step, whichever way it goes.
    FScrollSpeed = s > 0 ? FMaxStep : -FMaxStep;
  } else if (FZeroHold) {
    FZeroHold = false;
  } else {
    FScrollSpeed = static_cast<int>(std::trunc(n));
  }
}

void TKytDocumentView::UpdateScrollSpeedOnMouseWheel(int WheelDelta) {
  // The wheel has no effect while the scroll is stopped, a drag included.
  if (WheelDelta != 0 && FTimer->Enabled()) UpdateScrollSpeed(WheelDelta > 0 ? 1 : -1);
}

void TKytDocumentView::MouseWheel(int WheelDelta) { UpdateScrollSpeedOnMouseWheel(WheelDelta); }

bool TKytDocumentView::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  MouseWheel(WheelDelta);
  return true;
}

void TKytDocumentView::MouseDown1(TObject*, TMouseButton Button, TShiftState, int, int Y) {
  if (Visible() && FControlScrollSpeedOnClick && CanFocus()) SetFocus();
  if (Button != mbLeft) return;
  FDragging = true;
  FSavedCursor = Screen->Cursor();
  Screen->SetCursor(crFist);
  // The document row under the pointer, held there for the whole drag. Position 100 and Y 50 give
  // 150; moving to Y 70 then gives position 80.
  FDragAnchor = static_cast<int>(std::trunc(Y + FPosition));
  Pause();
}

void TKytDocumentView::MouseMove1(TObject*, TShiftState, int, int Y) {
  if (!FDragging || FTimer->Enabled()) return;
  // Not limited to the document; the first tick after the drag wraps a position that lies outside.
  const double position = static_cast<double>(FDragAnchor) - Y;
  // Dragged down, the text runs down afterwards.
  const int speed = FScrollSpeed == INT_MIN ? INT_MAX : std::abs(FScrollSpeed);
  FScrollSpeed = position < std::trunc(FPosition) ? -speed : speed;
  FPosition = position;
  // The timer is off during a drag, so the frame has to be drawn from here.
  Show();
}

void TKytDocumentView::MouseUp1(TObject*, TMouseButton Button, TShiftState, int, int) {
  // Only the release of a drag begun here: a stray release must not stop the scroll.
  if (Button != mbLeft || !FDragging) return;
  FDragging = false;
  Screen->SetCursor(FSavedCursor);
  Pause();
}

void TKytDocumentView::Resize() {
  TCustomControl::Resize();
  Resize1();
}

void TKytDocumentView::Resize1() {
  if (!FImage) return;
  FImage->Picture()->Assign(FPictureBack.get());
  if (!FTimer->Enabled()) return;
  const int oldHeight = DocumentHeight();
  // Keeps the reading place as a share of the height, since a new width breaks the lines anew: row
  // 300 of 1000 becomes row 240 of 800.
  const double relative = oldHeight != 0 ? FPosition / oldHeight : 0;
  LoadDocument();
  if (relative != 0) FPosition = relative * DocumentHeight();
}

void TKytDocumentView::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_ERASEBKGND) {
    Message.Result = 1;  // the image and the frames cover the view
    return;
  }
  TCustomControl::Dispatch(Message);
}
