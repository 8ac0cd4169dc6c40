/*
 * Checks child windows made with CreateWindowExW on a form's handle, each run by a window
 * procedure of its own. The fixture shows a borderless form and puts one such child on it; the
 * tests then inject mouse input, paint, or destroy the child or the form. ChildProc is a plain
 * function and carries no state, so it reports through the file-level seen and destroyed. SetUp
 * clears seen for every test, while the tests that count destructions zero destroyed themselves.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/CursorFunctions.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Screen.h"
#include "platform/vcl/WindowTesting.h"
#include "platform/vcl/WindowFunctions.h"
#include "platform/win/WindowHandles.h"

namespace {

// A window procedure of the kind an embedded object brings: it records mouse messages with the
// buttons GetKeyState reports meanwhile, paints a colour through GetDC, and sets the cross cursor
// over its left half only.
struct Seen {
  UINT message;
  int x;
  int y;
  bool left;
  bool right;
  bool middle;
  // Lets a test compare the whole recorded sequence with an expected vector in one EXPECT_EQ.
  bool operator==(const Seen&) const = default;
};
std::vector<Seen> seen;
int destroyed = 0;

LRESULT ChildProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) {
    // The point is packed as two signed 16-bit halves, so the casts to SHORT keep a point above or
    // left of the window negative: -10 travels as 0xFFF6 and would read as 65526 without them.
    // GetKeyState sets the sign bit for a key that is down, hence the tests for less than zero.
    seen.push_back({message, static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam)),
                    GetKeyState(VK_LBUTTON) < 0, GetKeyState(VK_RBUTTON) < 0, GetKeyState(VK_MBUTTON) < 0});
    return 0;
  }
  if (message == WM_PAINT) {
    HDC dc = GetDC(window);
    RECT client;
    GetClientRect(window, &client);
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    ReleaseDC(window, dc);
    return 0;
  }
  if (message == WM_SETCURSOR) {
    POINT cursor;
    GetCursorPos(&cursor);
    ScreenToClient(window, &cursor);
    // Returning without setting a cursor leaves the choice to whoever sent the message. In the
    // cursor test x = 5 goes on to the cross, and x = 30 returns here and ends as the arrow.
    if (cursor.x >= 20) return 0;
    SetCursor(LoadCursor(nullptr, IDC_CROSS));
    return 0;
  }
  // Only counted here; the message still goes on to DefWindowProcW like any other that is not
  // handled above.
  if (message == WM_DESTROY) ++destroyed;
  return DefWindowProcW(window, message, wParam, lParam);
}

class ChildWindows : public testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<TForm>(nullptr);
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, 120, 100);
    form->Show();
    // Taken before the child exists, so the tests compare against the form's own count and need
    // not assume that it is zero.
    before = form->ControlCount();
    child = CreateWindowExW(0, u"TChild", u"", WS_CHILD | WS_VISIBLE, form->Handle(), ChildProc, nullptr);
    SetWindowPos(child, nullptr, 10, 20, 40, 30, SWP_NOZORDER);
    // The vector outlives each test, so records of the previous one have to go before this one
    // injects anything.
    seen.clear();
  }
  void TearDown() override {
    // Some tests have already destroyed the child, directly or through the form, so the handle is
    // checked before it is used.
    if (IsWindow(child)) DestroyWindow(child);
    form.reset();
  }
  std::unique_ptr<TForm> form;
  int before = 0;
  HWND child = nullptr;
};

TEST_F(ChildWindows, AChildOfAControlsWindowGetsAWidgetAtItsPosition) {
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(form->ControlCount(), before + 1);
  RECT rect;
  ASSERT_TRUE(GetWindowRect(child, &rect));
  RECT formRect;
  GetWindowRect(form->Handle(), &formRect);
  // Both rectangles are in screen coordinates, so their difference is the child's position in the
  // form. This holds because bsNone leaves no frame between the form's window corner and its
  // client corner.
  EXPECT_EQ(rect.left - formRect.left, 10);
  EXPECT_EQ(rect.top - formRect.top, 20);
  EXPECT_EQ(rect.right - rect.left, 40);
  EXPECT_EQ(rect.bottom - rect.top, 30);
  EXPECT_TRUE(IsWindowVisible(child));
}

TEST_F(ChildWindows, ItsProcedurePaintsThroughGetDCOntoTheForm) {
  InvalidateRect(child, nullptr, TRUE);
  UpdateWindow(child);
  std::unique_ptr<TBitmap> picture(GrabControl(form.get()));
  // The child covers columns 10 to 49 and rows 20 to 49 of the form. So (15, 25) lies inside it,
  // (49, 49) is its very last pixel, and (5, 5) is form that must not turn blue.
  EXPECT_EQ(picture->Canvas()->Pixels(15, 25), static_cast<TColor>(RGB(0, 0, 255)));
  EXPECT_EQ(picture->Canvas()->Pixels(49, 49), static_cast<TColor>(RGB(0, 0, 255)));
  EXPECT_NE(picture->Canvas()->Pixels(5, 5), static_cast<TColor>(RGB(0, 0, 255)));
}

TEST_F(ChildWindows, MouseMessagesCarryClientPointsAndTheButtonsHeldMeanwhile) {
  // A pressed button already counts as held in its own Down or DoubleClick, and no longer in its
  // Up. For moves the held buttons come from the shift set. The trailing true stands for the right
  // button, mbMiddle for the middle one.
  InjectMouse(child, TestMouse::Down, 5, 6);
  InjectMouse(child, TestMouse::Move, 7, 8, {ssLeft});
  InjectMouse(child, TestMouse::Up, 7, 8);
  InjectMouse(child, TestMouse::Down, 1, 2, {}, true);
  InjectMouse(child, TestMouse::Up, 1, 2, {}, true);
  InjectMouse(child, TestMouse::Move, 3, 3, {ssMiddle});
  InjectMouse(child, TestMouse::DoubleClick, 4, 4);
  InjectMouse(child, TestMouse::Up, 4, 4);
  InjectMouse(child, TestMouse::Down, 2, 3, {}, mbMiddle);
  InjectMouse(child, TestMouse::Up, 2, 3, {}, mbMiddle);
  InjectMouse(child, TestMouse::DoubleClick, 6, 7, {}, mbMiddle);
  InjectMouse(child, TestMouse::Up, 6, 7, {}, mbMiddle);
  const std::vector<Seen> expected{
      {WM_LBUTTONDOWN, 5, 6, true, false, false}, {WM_MOUSEMOVE, 7, 8, true, false, false},
      {WM_LBUTTONUP, 7, 8, false, false, false},  {WM_RBUTTONDOWN, 1, 2, false, true, false},
      {WM_RBUTTONUP, 1, 2, false, false, false},  {WM_MOUSEMOVE, 3, 3, false, false, true},
      {WM_LBUTTONDBLCLK, 4, 4, true, false, false}, {WM_LBUTTONUP, 4, 4, false, false, false},
      {WM_MBUTTONDOWN, 2, 3, false, false, true},   {WM_MBUTTONUP, 2, 3, false, false, false},
      {WM_MBUTTONDBLCLK, 6, 7, false, false, true}, {WM_MBUTTONUP, 6, 7, false, false, false}};
  EXPECT_EQ(seen, expected);
}

TEST_F(ChildWindows, ACapturedMoveOutsideTheWindowStillReachesIt) {
  InjectMouse(child, TestMouse::Down, 5, 5);
  SetCapture(child);
  EXPECT_EQ(GetCapture(), child);
  // (60, -10) lies outside the 40 by 30 window on both axes, so it tests capture as well as the
  // sign of y. The Up that follows ReleaseCapture is expected too, which makes three records.
  InjectMouse(child, TestMouse::Move, 60, -10, {ssLeft});
  ReleaseCapture();
  InjectMouse(child, TestMouse::Up, 60, -10);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[1], (Seen{WM_MOUSEMOVE, 60, -10, true, false, false}));
}

TEST_F(ChildWindows, TheCursorIsTheProceduresOrElseTheArrow) {
  InjectMouse(child, TestMouse::Move, 5, 5);
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_CROSS));
  InjectMouse(child, TestMouse::Move, 30, 5);
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
}

TEST_F(ChildWindows, DestroyingTheWindowRemovesItsWrapper) {
  destroyed = 0;
  ASSERT_TRUE(DestroyWindow(child));
  // The procedure must see WM_DESTROY exactly once, after which the form has dropped the wrapper
  // and a lookup by handle finds nothing.
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(form->ControlCount(), before);
  EXPECT_EQ(FindControl(child), nullptr);
}

TEST_F(ChildWindows, FreeingTheFormFirstLeavesTheWindowToBeDestroyedOnce) {
  destroyed = 0;
  // The reverse order: the form takes the child window down with it. A second destruction would
  // raise the count to 2, and TearDown then finds no window left to destroy.
  form.reset();
  EXPECT_FALSE(IsWindow(child));
  EXPECT_EQ(destroyed, 1);
}

}  // namespace
