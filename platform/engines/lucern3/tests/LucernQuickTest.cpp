/*
 * These tests save one-colour pictures as PNG files, show them in the control on a small visible
 * form and grab the control's pixels. The bounds of the pixels in the picture's colour are then
 * compared with positions worked out by hand. The fixture gives each test its own form, view and
 * temporary directory, and runs the message queue after each change so that painting is done
 * before the grab.
 */
#include <gtest/gtest.h>

#include <memory>

#include "interfaces/ZorbLucern3.h"
#include "platform/engines/picra/ImageFile.h"
#include "platform/engines/tamsel3/tests/AudioFixtures.h"
#include "platform/vcl/Vcl.h"
#include "platform/vcl/VclTesting.h"
#include "platform/win/WinStrings.h"

namespace {

constexpr COLORREF kPictureColour = 0x0000C0;  // dark red, as COLORREF 0x00BBGGRR

// A picture file of one colour.
std::string PictureFile(const audiofixtures::TempDir& dir, int width, int height) {
  picra::Picture picture;
  picture.Allocate(width, height);
  // Pixels are four bytes in the order blue, green, red, alpha, so offset 2 is red and matches the
  // low byte of `kPictureColour`.
  for (std::size_t i = 0; i < picture.bgra.size(); i += 4) picture.bgra[i + 2] = 0xC0;
  const std::string path = dir.File("picture" + std::to_string(width) + ".png");
  EXPECT_TRUE(picra::SavePictureFile(picture, path, picra::EncodePng));
  return path;
}

// The box of the grabbed control's pixels in the picture's colour.
TRect PictureBox(TControl* control) {
  std::unique_ptr<TBitmap> grab(GrabControl(control));
  // The box starts inside out, so `Right` stays -1 when no pixel matches; the tests read a
  // negative `Right` as "no picture shown".
  TRect box(INT32_MAX, INT32_MAX, -1, -1);
  for (int y = 0; y < control->Height(); ++y)
    for (int x = 0; x < control->Width(); ++x)
      if (static_cast<COLORREF>(grab->Canvas()->Pixels(x, y)) == kPictureColour) {
        box.Left = std::min<int>(box.Left, x), box.Top = std::min<int>(box.Top, y);
        box.Right = std::max<int>(box.Right, x + 1), box.Bottom = std::max<int>(box.Bottom, y + 1);
      }
  return box;
}

class LucernQuickTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { InitVclTesting(); }
  LucernQuickTest() {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    form = std::make_unique<TForm>(nullptr);
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, 200, 160);
    view = new TLucernQuick(form.get());
    view->SetParent(form.get());
    view->SetBounds(0, 0, 160, 120);
    form->Show();
    Application->ProcessMessages();
  }
  ~LucernQuickTest() override {
    // The form owns the view, and both must be gone before COM is shut down on this thread.
    form.reset();
    CoUninitialize();
  }
  void Show(const std::string& path) {
    view->SendImageFile(Utf8ToString(path));
    Application->ProcessMessages();
  }
  audiofixtures::TempDir dir;
  std::unique_ptr<TForm> form;
  TLucernQuick* view;
};

TEST_F(LucernQuickTest, ShrinksLargerPicturesToFitWhenAsked) {
  VARIANT on;
  VariantInit(&on);
  on.vt = VT_I2;
  on.iVal = -1;
  view->SetAdditionalParam(u"ZoomShrinked", on);
  EXPECT_TRUE(view->ShrinkToFit());
  Show(PictureFile(dir, 400, 200));  // fits as 160 x 80, centred
  const TRect box = PictureBox(view);
  EXPECT_EQ(box.Left, 0);
  EXPECT_EQ(box.Right, 160);
  // The scale is the smaller of 160/400 and 120/200, so 0.4; the 80 rows leave (120 - 80) / 2 = 20
  // above. One pixel of tolerance allows for rounding at the scaled edges.
  EXPECT_NEAR(box.Top, 20, 1);
  EXPECT_NEAR(box.Bottom, 100, 1);
}

TEST_F(LucernQuickTest, SmallerPicturesShowAtTheirSizeCentred) {
  VARIANT on;
  VariantInit(&on);
  on.vt = VT_I2;
  on.iVal = -1;
  view->SetAdditionalParam(u"ZoomShrinked", on);
  Show(PictureFile(dir, 50, 40));
  const TRect box = PictureBox(view);
  // Unscaled and centred: (160 - 50) / 2 = 55 and (120 - 40) / 2 = 40.
  EXPECT_EQ(box.Left, 55);
  EXPECT_EQ(box.Top, 40);
  EXPECT_EQ(box.Right, 105);
  EXPECT_EQ(box.Bottom, 80);
}

TEST_F(LucernQuickTest, ClearAndUnreadableFilesLeaveTheBackground) {
  Show(PictureFile(dir, 50, 40));
  // Without proof that the picture was visible first, the checks for an empty view would pass even
  // if nothing had ever been drawn.
  ASSERT_GE(PictureBox(view).Right, 0);
  view->Clear();
  Application->ProcessMessages();
  EXPECT_LT(PictureBox(view).Right, 0);
  Show(PictureFile(dir, 50, 40));
  Show(dir.File("missing.png"));
  EXPECT_LT(PictureBox(view).Right, 0);
}

}  // namespace
