// The "Select Color" window of the Kyt colour dialog: the fixed grid with the hex field, the
// system colours with the pipette held over a picture of the screen, and the colour cube in the
// flat gradient look.

#include <memory>

#include "kyt/Kytcolordialog.h"
#include "kyt/Kytdrawing.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Screen.h"
#include "platform/vcl/VclTesting.h"
#include "tools/kytshot/Gallery.h"

namespace kytshot {

namespace {

// Stands in for the Lucern2 magnifier, which kytshot does not register: the picture stretched
// over the view.
class TStretchView : public TCustomControl, public TKytPickerView {
 public:
  using TCustomControl::TCustomControl;
  TWinControl* ViewControl() override { return this; }
  void SetShowBorder(bool) override {}
  void SetWindowStyle(LONG) override {}
  // Takes an array of three dimensions, of which the second gives the width and the third the
  // height, with four bytes to a pixel. The pixels are copied into a bitmap of its own, so the
  // array is not needed after the call.
  void SetImage(SAFEARRAY* Image) override {
    // The old picture goes first, so a null image leaves just the black ground that Paint fills
    // in.
    FPicture.reset();
    if (!Image) return Invalidate();
    LONG w = 0, h = 0;
    SafeArrayGetUBound(Image, 2, &w);
    SafeArrayGetUBound(Image, 3, &h);
    FPicture = std::make_unique<TBitmap>();
    FPicture->SetPixelFormat(pf32bit);
    // The upper bounds are inclusive and the arrays are taken to start at 0, hence the + 1 here
    // and the <= in the loops.
    FPicture->SetSize(w + 1, h + 1);
    BYTE* data = nullptr;
    SafeArrayAccessData(Image, reinterpret_cast<void**>(&data));
    for (int y = 0; y <= h; ++y)
      for (int x = 0; x <= w; ++x) {
        // The rows are stored bottom up, so y = 0 reads the last one. With w = 4 and h = 9 the top
        // left pixel starts at byte 9 * 5 * 4 = 180.
        const BYTE* p = data + ((h - y) * (w + 1) + x) * 4;
        // The bytes lie blue, green, red, while a TColor keeps red in its lowest byte: 10, 20, 30
        // (hex) becomes 0x102030.
        FPicture->Canvas()->SetPixels(x, y, p[2] | p[1] << 8 | p[0] << 16);
      }
    SafeArrayUnaccessData(Image);
    Invalidate();
  }
  // Paint always stretches the picture to the whole view, so there is no zoom to work out, only a
  // repaint.
  void ZoomToFit() override { Invalidate(); }

 protected:
  void Paint() override {
    Canvas()->Brush()->SetColor(clBlack);
    Canvas()->FillRect(ClientRect());
    if (FPicture) Canvas()->StretchDraw(ClientRect(), FPicture.get());
  }

 private:
  std::unique_ptr<TBitmap> FPicture;
};

// A desktop-like picture for the pipette: bands of colour with a white spot.
std::unique_ptr<TBitmap> ScreenPicture(int Width, int Height) {
  auto picture = std::make_unique<TBitmap>();
  picture->SetSize(Width, Height);
  for (int x = 0; x < Width; x += 8) {
    // Red runs three times as fast as green and blue is fixed, so neighbouring bands differ: at x
    // = 88 red is 264 % 256 = 8 and green is 88.
    picture->Canvas()->Brush()->SetColor(
        static_cast<TColor>((x * 3 % 256) | (x % 256) << 8 | 0xC00000));
    picture->Canvas()->FillRect(TRect(x, 0, x + 8, Height));
  }
  picture->Canvas()->Brush()->SetColor(clWhite);
  // The spot covers 100 to 105 across and 100 to 103 down. BuildColorDialogs aims the pipette at
  // 103, 102, inside it, so the two must be changed together.
  picture->Canvas()->FillRect(TRect(100, 100, 106, 104));
  return picture;
}

// Makes a new window from the dialog's current settings, so callers set the properties first. The
// window lives only for this call; what stays on the sheet is its picture.
void PlaceDialog(Sheet& S, TKytColorDialog* Dialog, int Left, int Top, const String& Title,
                 void (*Act)(TfrmColorDialog*)) {
  auto form = std::make_unique<TfrmColorDialog>(Dialog);
  Dialog->Initialize(form.get());
  PlaceWindowShot(S, form.get(), Left, Top, Title, [&] {
    if (Act) Act(form.get());
  });
}

}  // namespace

void BuildColorDialogs(Sheet& S) {
  S.form->SetBounds(20, 20, 1440, 420);
  S.form->Show();
  SetPickerViewMaker([](TComponent* Owner) -> TKytPickerView* { return new TStretchView(Owner); });
  auto* dialog = new TKytColorDialog(S.form);
  dialog->SetSkinContainer(S.container);
  dialog->SetStyle({cdsFixedColors, cdsSystemColors, cdsModel, cdsShowHex});
  dialog->SetColor(0x0080FF);
  // Aims 10 pixels into the cell in column 5, row 2, both counted from 0 at a step of 25: the
  // point 135, 60.
  PlaceDialog(S, dialog, 8, 4, u"Fixed page and hex field, a grid cell chosen",
              [](TfrmColorDialog* F) { InjectClick(F->ColorGridModel, 5 * 25 + 10, 2 * 25 + 10); });

  dialog->SetStyle({cdsSystemColors, cdsShowPicker});
  dialog->SetColor(clBtnFace);
  auto screen = ScreenPicture(640, 480);
  SetScreenPicture(screen.get());
  // The real screen size is kept here, because the pipette picture needs a Screen as large as its
  // 640 by 480 bitmap. Both values go back right after the shot.
  const TRect bounds(0, 0, Screen->Width(), Screen->Height());
  const TRect work = Screen->WorkAreaRect();
  Screen->SetBounds(TRect(0, 0, 640, 480), TRect(0, 0, 640, 480));
  PlaceDialog(S, dialog, 480, 4, u"System page only, the pipette held over the screen",
              [](TfrmColorDialog* F) {
                const TPoint origin = F->btnPicker->ClientToScreen(TPoint{0, 0});
                InjectMouse(F->btnPicker, TestMouse::Down, 5, 5);
                // The mouse position is relative to the button, so its screen origin is
                // subtracted: with the button at 60, 90 the move goes to 43, 12. No button release
                // follows, so the pipette is still held when the window is pictured.
                InjectMouse(F->btnPicker, TestMouse::Move, 103 - origin.X, 102 - origin.Y,
                            {ssLeft});
              });
  Screen->SetBounds(bounds, work);
  // The bitmap belongs to this function, so the pointer to it must be withdrawn before the
  // function ends.
  SetScreenPicture(nullptr);

  dialog->SetStyle({cdsModel, cdsShowHex});
  // One dialog object serves all three pictures and keeps its settings, so the flat gradient look
  // comes last and does not reach the others.
  dialog->SetBorderStyle(sFlatRect);
  dialog->SetGradient(true);
  dialog->SetColorFace(0xF0E0D0);
  dialog->SetColorFaceEnd(0xC0A080);
  dialog->SetColor(0x3080E0);
  PlaceDialog(S, dialog, 952, 4, u"The cube, flat and gradient", nullptr);
  SetPickerViewMaker(nullptr);
}

}  // namespace kytshot
