// The colour dialog's screen pipette: the screen is copied once per press, each move shows the
// neighbourhood of the pointer magnified and takes the colour under it.

#include <memory>

#include "kyt/KytColorDialogForm.h"
#include "kyt/Kytdrawing.h"
#include "kyt/base/KytPixels.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Screen.h"

namespace {

// Naming a VCL control can also fill its caption, which is why the empty caption is set last.
TKytPanel* MakePanel(TComponent* Owner, TWinControl* Parent, const char16_t* Name, int Left,
                     int Top, int Width, int Height) {
  auto* panel = new TKytPanel(Owner);
  panel->SetName(Name);
  panel->SetParent(Parent);
  panel->SetBounds(Left, Top, Width, Height);
  panel->SetCaption(u"");
  return panel;
}

TKytPanel* MakeCrossHair(TComponent* Owner, TWinControl* Parent, const char16_t* Name, int Left,
                         int Top, int Width, int Height) {
  TKytPanel* panel = MakePanel(Owner, Parent, Name, Left, Top, Width, Height);
  panel->SetBevelOuter(bvNone);
  panel->SetStyle(sFlatRect);
  panel->SetBorderColor(clWhite);
  return panel;
}

// The pixel (blue, green, red, fourth byte; rows bottom-up) at X, Y of a (4, W, H) array as a
// TColor; false outside it.
bool ImagePixel(SAFEARRAY* Pixels, int X, int Y, TColor& Color) {
  // SafeArrayGetUBound numbers dimensions from 1 and returns the last index, so a 100 by 50 image
  // gives 99 and 49; adding one turns them into sizes.
  LONG width = 0, height = 0;
  SafeArrayGetUBound(Pixels, 2, &width);
  SafeArrayGetUBound(Pixels, 3, &height);
  ++width;
  ++height;
  if (X < 0 || Y < 0 || X >= width || Y >= height) return false;
  BYTE* data = nullptr;
  if (FAILED(SafeArrayAccessData(Pixels, reinterpret_cast<void**>(&data)))) return false;
  // Y is flipped because of the bottom-up rows: in a 100 by 50 image the pixel (10, 0) starts at
  // byte (49 * 100 + 10) * 4 = 19640.
  const BYTE* pixel = data + (static_cast<std::size_t>(height - 1 - Y) * width + X) * 4;
  // TColor keeps red in its low byte, so the stored order is reversed and the fourth byte dropped.
  Color = static_cast<TColor>(pixel[2] | pixel[1] << 8 | pixel[0] << 16);
  SafeArrayUnaccessData(Pixels);
  return true;
}

// Lets a unique_ptr own the cut-out, so btnPickerMouseMove frees it on every way out, an exception
// included.
struct ArrayDeleter {
  void operator()(SAFEARRAY* Array) const { SafeArrayDestroy(Array); }
};

}  // namespace

// The label and the panel start hidden. Without ivPicker the button still takes colours; there is
// just no magnified view.
void TfrmColorDialog::BuildPicker() {
  lblPicker = new TKytLabel(this);
  lblPicker->SetName(u"lblPicker");
  lblPicker->SetParent(this);
  lblPicker->SetBounds(299, 207, 62, 13);
  lblPicker->SetColor(clBtnFace);
  lblPicker->SetCaption(u" Color picker ");
  lblPicker->SetVisible(false);
  pnlPicker = MakePanel(this, this, u"pnlPicker", 290, 214, 152, 78);
  pnlPicker->SetBevelInner(bvRaised);
  pnlPicker->SetBevelOuter(bvLowered);
  pnlPicker->SetVisible(false);
  pnlPickerView = MakePanel(this, pnlPicker, u"pnlPickerView", 11, 12, 104, 55);
  pnlPickerView->SetBevelOuter(bvLowered);
  pnlPickerView->SetBorderWidth(1);
  ivPicker = MakePickerView(this);
  if (ivPicker) {
    TWinControl* view = ivPicker->ViewControl();
    view->SetName(u"ivPicker");
    view->SetParent(pnlPickerView);
    view->SetBounds(2, 2, 100, 51);
  }
  // The four bars are centred on (52, 27), the middle of the view. Two pixels stay free on each
  // side of that point: the upper bar ends at row 24 and the lower one starts at row 30.
  KytPanel8 = MakeCrossHair(this, pnlPickerView, u"KytPanel8", 52, 18, 1, 7);
  KytPanel9 = MakeCrossHair(this, pnlPickerView, u"KytPanel9", 52, 30, 1, 7);
  KytPanel10 = MakeCrossHair(this, pnlPickerView, u"KytPanel10", 55, 27, 7, 1);
  KytPanel11 = MakeCrossHair(this, pnlPickerView, u"KytPanel11", 43, 27, 7, 1);
  btnPicker = new TKytButton(this);
  btnPicker->SetName(u"btnPicker");
  btnPicker->SetParent(pnlPicker);
  btnPicker->SetBounds(121, 12, 23, 23);
  btnPicker->SetTabStop(false);
  LoadPipettePictures();
  btnPicker->OnMouseDown = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                                  int Y) { btnPickerMouseDown(Sender, Button, Shift, X, Y); };
  btnPicker->OnMouseMove = [this](TObject* Sender, TShiftState Shift, int X, int Y) {
    btnPickerMouseMove(Sender, Shift, X, Y);
  };
  btnPicker->OnMouseUp = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                                int Y) { btnPickerMouseUp(Sender, Button, Shift, X, Y); };
}

// A missing picture leaves the button without its image.
void TfrmColorDialog::LoadPipettePictures() {
  imgPipette = new TImageList(this);
  imgPipette->SetName(u"imgPipette");
  imgPipette->SetSize(18, 18);
  imgPipetteMask = new TImageList(this);
  imgPipetteMask->SetName(u"imgPipetteMask");
  imgPipetteMask->SetSize(18, 18);
  // Both pictures are loaded before either is added, so a failed load leaves both lists empty and
  // the button unlinked from them.
  try {
    TBitmap picture;
    picture.LoadFromResourceName(0, u"KYT_PIPETTE");
    TBitmap mask;
    mask.LoadFromResourceName(0, u"KYT_PIPETTE_MASK");
    imgPipette->Add(&picture, nullptr);
    imgPipetteMask->Add(&mask, nullptr);
  } catch (const std::exception&) {
    return;
  }
  btnPicker->SetImageList(imgPipette);
  btnPicker->SetMaskImageList(imgPipetteMask);
  btnPicker->SetImageIndex(0);
}

// A null pointer means that no capture is held, which btnPickerMouseMove tests. Resetting it also
// makes a repeated call harmless.
void TfrmColorDialog::ReleaseScreenPixels() {
  if (FScreenPixels) SafeArrayDestroy(FScreenPixels);
  FScreenPixels = nullptr;
}

// An earlier capture is freed first, since the new one overwrites its pointer. Moves read this
// frozen copy and not the live screen, so what the magnifier draws during the hold does not enter
// it.
void TfrmColorDialog::btnPickerMouseDown(TObject*, TMouseButton, TShiftState, int, int) {
  ReleaseScreenPixels();
  TBitmap screen;
  CopyScreenToBitmap(0, 0, Screen->Width(), Screen->Height(), &screen, nullptr);
  FScreenPixels = BitmapToImageArray(&screen);
  Screen->SetCursor(crKytPipette);
}

// Outside the capture the cut-out is black there and the colour stays as it was.
void TfrmColorDialog::btnPickerMouseMove(TObject*, TShiftState, int X, int Y) {
  if (!FScreenPixels) {
    if (ivPicker) ivPicker->SetImage(nullptr);
    return;
  }
  try {
    // The capture starts at screen point (0, 0), so screen coordinates serve as image coordinates.
    const TPoint p = btnPicker->ClientToScreen(TPoint{X, Y});
    // A quarter of the view is taken to each side of the pointer: 100 by 51 gives 25 across and 12
    // up and down. The cut-out is thus about half the view's size, and fitting it roughly doubles
    // it.
    const int w = (ivPicker ? ivPicker->ViewControl()->Width() : 100) / 4;
    const int h = (ivPicker ? ivPicker->ViewControl()->Height() : 51) / 4;
    std::unique_ptr<SAFEARRAY, ArrayDeleter> cut(
        CropImageArray(FScreenPixels, p.X - w, p.Y - h, p.X + w, p.Y + h));
    if (!cut) {
      if (ivPicker) ivPicker->SetImage(nullptr);
      return;
    }
    if (ivPicker) {
      ivPicker->SetImage(cut.get());
      ivPicker->ZoomToFit();
    }
    if (TColor color = 0; ImagePixel(FScreenPixels, p.X, p.Y, color)) {
      // The cube takes the colour first; FollowCube then carries the change to the other ways of
      // choosing.
      RGBModelFrame->SetMyColor2(color);
      FollowCube();
    }
  } catch (const std::exception&) {
    // The next move tries again.
  }
}

// Ends the hold but leaves the last colour taken. With the capture gone, later moves find null and
// only blank the view.
void TfrmColorDialog::btnPickerMouseUp(TObject*, TMouseButton, TShiftState, int, int) {
  ReleaseScreenPixels();
  if (ivPicker) ivPicker->SetImage(nullptr);
  Screen->SetCursor(crDefault);
}
