/*
 * Checks the layered window calls on real forms, both with a picture that carries alpha per pixel
 * and with one alpha for the whole window. SetAlphaBlend is what makes a form layered, so it comes
 * before any call that should succeed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/FormsTesting.h"
#include "platform/vcl/LayeredWindows.h"
#include "platform/vcl/VclTesting.h"

namespace {

TEST(LayeredWindows, UpdateLayeredWindowPlacesAndShowsAPremultipliedPicture) {
  InitVclTesting();
  TForm form(nullptr);
  form.SetBorderStyle(bsNone);
  form.SetAlphaBlend(true);
  form.Show();
  // 20 × 10: opaque red on the left half, fully transparent on the right.
  DWORD pixels[200];
  for (int i = 0; i < 200; ++i) pixels[i] = (i % 20) < 10 ? 0xFFFF0000u : 0u;
  HBITMAP picture = CreateBitmap(20, 10, 1, 32, pixels);
  ASSERT_TRUE(picture);
  HDC memory = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(memory, picture);
  POINT at{50, 60}, from{0, 0};
  SIZE size{20, 10};
  // 200 is the alpha for the whole window, applied on top of the alpha in the pixels. It is read
  // back separately below, while the stored pixels keep their own values.
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 200, AC_SRC_ALPHA};
  ASSERT_TRUE(UpdateLayeredWindow(form.Handle(), nullptr, &at, &size, memory, &from, 0, &blend, ULW_ALPHA));
  // The call moves and sizes the form: 50 + 20 and 60 + 10 give the corner 70, 70.
  EXPECT_EQ(form.BoundsRect(), TRect(50, 60, 70, 70));
  EXPECT_EQ(LayeredWindowPixel(form.Handle(), 2, 2), 0xFFFF0000u);
  EXPECT_EQ(LayeredWindowPixel(form.Handle(), 15, 2), 0u);
  BYTE alpha = 0;
  ASSERT_TRUE(GetLayeredWindowAttributes(form.Handle(), nullptr, &alpha, nullptr));
  EXPECT_EQ(alpha, 200);
  std::unique_ptr<TBitmap> shown(GrabControl(&form));
  EXPECT_EQ(shown->Canvas()->Pixels(2, 2), clRed);
  // A bitmap still selected into a device context cannot be deleted, so the old one goes back
  // first.
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(picture);
}

TEST(LayeredWindows, OnlyLayeredWindowsTakeLayeredCalls) {
  InitVclTesting();
  TForm form(nullptr);
  form.Show();
  EXPECT_FALSE(SetLayeredWindowAttributes(form.Handle(), 0, 128, LWA_ALPHA));
  // Set while blending is still off; the value takes effect once it is turned on.
  form.SetAlphaBlendValue(128);
  form.SetAlphaBlend(true);
  BYTE alpha = 0;
  ASSERT_TRUE(GetLayeredWindowAttributes(form.Handle(), nullptr, &alpha, nullptr));
  EXPECT_EQ(alpha, 128);
  EXPECT_TRUE(SetLayeredWindowAttributes(form.Handle(), 0, 90, LWA_ALPHA));
  ASSERT_TRUE(GetLayeredWindowAttributes(form.Handle(), nullptr, &alpha, nullptr));
  EXPECT_EQ(alpha, 90);
}

}  // namespace
