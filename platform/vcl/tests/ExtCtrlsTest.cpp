/*
 * Puts panels, labels, shapes and images on a borderless form and checks their drawing by grabbing
 * a control into a bitmap and reading pixels. Controls get the form as owner and parent, are set
 * up, and are grabbed only after the form is shown. The label's automatic size and the image's
 * target rectangle are read directly, without a grab.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/VclTesting.h"

namespace {

// Grabs the whole control for one pixel, at coordinates relative to the control; the caller of
// GrabControl has to free the bitmap.
COLORREF PixelAt(TControl* control, int x, int y) {
  std::unique_ptr<TBitmap> grab(GrabControl(control));
  return static_cast<COLORREF>(grab->Canvas()->Pixels(x, y));
}

class ExtCtrlsForm : public ::testing::Test {
 protected:
  void SetUp() override {
    InitVclTesting();
    form = std::make_unique<TForm>(nullptr);
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, 240, 160);
  }
  std::unique_ptr<TForm> form;
};

TEST_F(ExtCtrlsForm, PanelBevelsAreTheClassicOnes) {
  auto* panel = new TPanel(form.get());
  panel->SetParent(form.get());
  panel->SetBounds(0, 0, 100, 50);
  panel->SetBevelInner(bvLowered);
  // With a width of 2, the outer bevel takes rings 0 and 1 and the inner one rings 2 and 3, so the
  // face begins at 4.
  panel->SetBevelWidth(2);
  form->Show();
  const COLORREF highlight = ColorToRGB(clBtnHighlight);
  const COLORREF shadow = ColorToRGB(clBtnShadow);
  const struct {
    int x, y;
    COLORREF expected;
  } cases[] = {
      {0, 0, highlight},   {1, 1, highlight},  {99, 49, shadow},    {98, 48, shadow},     // raised outer
      {2, 2, shadow},      {3, 3, shadow},     {97, 47, highlight}, {96, 46, highlight},  // lowered inner
      {50, 4, ColorToRGB(clBtnFace)},
  };
  for (const auto& c : cases) EXPECT_EQ(PixelAt(panel, c.x, c.y), c.expected) << c.x << "," << c.y;
}

TEST_F(ExtCtrlsForm, LabelSizesToItsTextAndLaysItOut) {
  auto* label = new TLabel(form.get());
  label->SetParent(form.get());
  label->SetCaption(u"Burn speed");
  EXPECT_GT(label->Width(), 40);
  // Taken while AutoSize still fits the label to one line; it is the yardstick for the ink search
  // below.
  int oneLine = label->Height();
  label->SetAutoSize(false);
  label->SetBounds(0, 0, 60, 60);
  label->SetWordWrap(true);
  label->SetLayout(tlBottom);
  form->Show();
  std::unique_ptr<TBitmap> grab(GrabControl(label));
  bool inkAtTop = false, inkAtBottom = false;
  for (int x = 0; x < 60; ++x) {
    // A pixel that differs from the label's colour counts as ink.
    for (int y = 0; y < oneLine / 2; ++y) inkAtTop |= static_cast<COLORREF>(grab->Canvas()->Pixels(x, y)) != ColorToRGB(label->Color());
    for (int y = 60 - oneLine; y < 60; ++y) inkAtBottom |= static_cast<COLORREF>(grab->Canvas()->Pixels(x, y)) != ColorToRGB(label->Color());
  }
  EXPECT_FALSE(inkAtTop);
  EXPECT_TRUE(inkAtBottom);
}

TEST_F(ExtCtrlsForm, ShapeAndImageDraw) {
  auto* shape = new TShape(form.get());
  shape->SetParent(form.get());
  shape->SetBounds(0, 0, 40, 20);
  shape->SetShape(stCircle);
  shape->Brush()->SetColor(clRed);
  auto* image = new TImage(form.get());
  image->SetParent(form.get());
  image->SetBounds(100, 0, 80, 40);
  TBitmap picture;
  picture.SetSize(20, 20);
  picture.Canvas()->Brush()->SetColor(clBlue);
  picture.Canvas()->FillRect(TRect{0, 0, 20, 20});
  image->Picture()->SetGraphic(&picture);
  image->SetProportional(true);
  image->SetStretch(true);
  image->SetCenter(true);
  // The 20 by 20 picture grows by the smaller of 80/20 and 40/20, to 40 by 40; centring leaves (80
  // - 40) / 2 = 20 on either side.
  EXPECT_EQ(image->DestRect(), (TRect{20, 0, 60, 40}));
  form->Show();
  EXPECT_EQ(PixelAt(shape, 20, 10), ColorToRGB(clRed));
  // The circle's diameter is the shorter side, 20, so it spans about x 10 to 30.
  EXPECT_NE(PixelAt(shape, 2, 10), ColorToRGB(clRed));  // outside the circle
  EXPECT_EQ(PixelAt(image, 40, 20), ColorToRGB(clBlue));
  EXPECT_NE(PixelAt(image, 10, 20), ColorToRGB(clBlue));
}

}  // namespace
