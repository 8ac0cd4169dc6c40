#include <gtest/gtest.h>

#include <memory>

#include "platform/vcl/Application.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/VclTesting.h"
#include "platform/vcl/WindowFunctions.h"

namespace {

class TSizeableWindow : public TWinControl {
 public:
  TSizeableWindow() : TWinControl(nullptr) {}

 protected:
  void CreateParams(TCreateParams& Params) override {
    TWinControl::CreateParams(Params);
    Params.Style = WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_VISIBLE;
  }
};

TEST(NonClient, SizeableFrameSurroundsTheClientArea) {
  TSizeableWindow window;
  window.HandleNeeded();
  window.SetClientSize(300, 200);
  EXPECT_EQ(window.Width(), 300 + 2 * GetSystemMetrics(SM_CXFRAME));
  EXPECT_EQ(window.Height(), 200 + GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYFRAME));
  EXPECT_EQ(window.ClientWidth(), 300);
  const TPoint origin = window.ClientOrigin();
  const int captionY = origin.Y - GetSystemMetrics(SM_CYCAPTION) / 2;
  EXPECT_EQ(window.Perform(WM_NCHITTEST, 0, PointToLParam(origin.X + 100, captionY)), HTCAPTION);
  EXPECT_EQ(window.Perform(WM_NCHITTEST, 0, PointToLParam(origin.X + 100, origin.Y + 50)), HTCLIENT);
  EXPECT_EQ(window.Perform(WM_NCHITTEST, 0, PointToLParam(window.Left() + 1, origin.Y + 50)), HTLEFT);
}

TEST(NonClient, WindowProcPaintingTheFrameShowsInTheGrab) {
  TSizeableWindow window;
  window.SetBounds(50, 50, 200, 120);
  window.HandleNeeded();
  auto previous = window.WindowProc;
  window.WindowProc = [&](TMessage& Message) {
    if (Message.Msg != WM_NCPAINT) return previous(Message);
    HDC dc = GetWindowDC(window.Handle());
    HBRUSH brush = CreateSolidBrush(RGB(0, 128, 0));
    RECT all{0, 0, window.Width(), window.Height()};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    ReleaseDC(window.Handle(), dc);
  };
  ShowWindow(window.Handle(), SW_SHOW);
  Application->ProcessMessages();
  std::unique_ptr<TBitmap> picture(GrabControl(&window));
  EXPECT_EQ(picture->Canvas()->Pixels(1, 1), static_cast<TColor>(RGB(0, 128, 0)));
  EXPECT_EQ(picture->Canvas()->Pixels(100, 5), static_cast<TColor>(RGB(0, 128, 0)));
}

TEST(NonClient, RoundedWindowRegionHidesTheCorner) {
  TSizeableWindow window;
  window.SetBounds(50, 50, 80, 40);
  HRGN region = CreateRoundRectRgn(0, 0, 81, 41, 5, 5);
  EXPECT_EQ(SetWindowRgn(window.Handle(), region, TRUE), 1);
  HRGN copy = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(window.Handle(), copy), RGN_ERROR);
  EXPECT_FALSE(PtInRegion(copy, 0, 0));
  EXPECT_TRUE(PtInRegion(copy, 40, 0));
  DeleteObject(copy);
}

}  // namespace
