// The container's grey-fading overlay: a borderless form over the owner form showing a picture
// of its old look, greyed further as the controls re-bind.

#include <cstdlib>

#include "kyt/Kytdrawing.h"
#include "kyt/Kytskincontainer.h"
#include "platform/vcl/Forms.h"

namespace {

constexpr int kRegreyStep = 5;  // percentage points the progress must move before a new greying
// Starting at -10 lets a first percentage of 0 be drawn, since a distance of 10 exceeds the step
// of 5.
int lastDrawnPercent = -10;     // one per process, never reset

}  // namespace

void TKytSkinContainer::CreateScreenShot() {
  auto* form = dynamic_cast<TForm*>(Owner());
  if (!FGrayscaleChanging || !form || (ComponentState() & (csDesigning | csLoading))) return;
  FShot = new TBitmap;
  const TPoint client = form->ClientOrigin();
  CaptureWindowArea(form->Left() - client.X, form->Top() - client.Y, form->Width(), form->Height(), form->Handle(),
                    FShot);
  FOverlay = new TForm(form);
  FOverlay->SetBorderStyle(bsNone);
  FOverlay->SetBounds(form->Left(), form->Top(), form->Width(), form->Height());
  FOverlayWindowProc = FOverlay->WindowProc;
  FOverlay->WindowProc = [this](TMessage& Message) { FrmWndMeth(Message); };
  // Must exist before Show, because a paint message arriving from then on reaches FrmWndMeth,
  // which draws through the canvas without testing it.
  FOverlayCanvas = new TControlCanvas(FOverlay);
  FOverlay->Show();
  FOverlay->BringToFront();
  FOverlayCanvas->Draw(0, 0, FShot);
}

void TKytSkinContainer::FrmWndMeth(TMessage& Message) {
  if (Message.Msg == WM_ERASEBKGND) {
    Message.Result = 0;
    return;
  }
  if (Message.Msg == WM_PAINT) {
    if (FShot) FOverlayCanvas->Draw(0, 0, FShot);
    Message.Result = 0;
  }
  FOverlayWindowProc(Message);
}

void TKytSkinContainer::UpdateScreenShot() {
  if (!FOverlay || FFrozenCount <= 0) return;
  // Whole percent, rounded down: 3 of 8 gives 37. The guard above also keeps the divisor from
  // being zero.
  const int percent = FProgress * 100 / FFrozenCount;
  // With 20 drawn last, 25 is skipped and 26 is drawn, which spares the pixel conversion for small
  // moves.
  if (std::abs(lastDrawnPercent - percent) <= kRegreyStep) return;
  lastDrawnPercent = percent;
  SAFEARRAY* pixels = BitmapToImageArray(FShot);
  BYTE* data = nullptr;
  if (pixels && SUCCEEDED(SafeArrayAccessData(pixels, reinterpret_cast<void**>(&data)))) {
    const int width = FShot->Width(), height = FShot->Height();
    TKytGrayscaler grayscaler;
    GreyBlendPixels(&grayscaler, data, width * height * 4, percent / 100.0);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, 32, BI_RGB,
                      static_cast<DWORD>(width) * 4 * height, 0, 0, 0, 0};
    SetDIBitsToDevice(FOverlayCanvas->Handle(), 0, 0, width, height, 0, 0, 0, height, data, &info, DIB_RGB_COLORS);
    // Released before the destroy below, because an array still being accessed counts as locked
    // and cannot be destroyed.
    SafeArrayUnaccessData(pixels);
  }
  if (pixels) SafeArrayDestroy(pixels);
}

void TKytSkinContainer::DeleteScreenShot() {
  // With FShot null a late WM_PAINT no longer draws, so the canvas can go while the overlay is
  // still hooked.
  delete FShot;
  FShot = nullptr;
  delete FOverlayCanvas;
  FOverlayCanvas = nullptr;
  // Unhooked before deletion, so that messages sent while the form is destroyed no longer enter
  // this container.
  if (FOverlay) FOverlay->WindowProc = FOverlayWindowProc;
  delete FOverlay;
  FOverlay = nullptr;
}
