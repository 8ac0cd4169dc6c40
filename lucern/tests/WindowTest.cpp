// The control window: mouse events in picture coordinates, cursors, the extent rule, painting,
// GetScreen and fitting.

#include <memory>

#include "lucern/tests/LucernHostTesting.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Screen.h"

namespace {

using lucerntest::Array;
using lucerntest::LucernHost;

using WindowTest = LucernHost;

// The arguments arrive in the order button, shift, x, y. The size is asserted before any indexing;
// a failed assertion returns only from this helper, so the calling test goes on.
void ExpectMouse(const std::vector<double>& event, double button, double shift, double x, double y) {
  ASSERT_EQ(event.size(), 4u);
  EXPECT_EQ(event[0], button);
  EXPECT_EQ(event[1], shift);
  EXPECT_NEAR(event[2], x, 1e-9);
  EXPECT_NEAR(event[3], y, 1e-9);
}

// Holds the grabbed bitmap just long enough to read one pixel, given as a COLORREF so that it
// compares directly with RGB().
COLORREF WindowPixel(TForm* form, int x, int y) {
  std::unique_ptr<TBitmap> picture(GrabControl(form));
  return static_cast<COLORREF>(picture->Canvas()->Pixels(x, y));
}

// The shift argument is a sum of bits, Shift 1, Ctrl 2 and Alt 4: Shift with Ctrl gives 3, Alt
// with Shift gives 5.
TEST_F(WindowTest, MouseEventsComeInPictureCoordinates) {
  ShowPicture();
  InjectMouse(window, TestMouse::Move, 0, 0);
  InjectMouse(window, TestMouse::Move, 50, 50, {ssShift, ssCtrl});
  InjectMouse(window, TestMouse::Move, 20, 30, {ssAlt, ssShift});
  const auto moves = lucern->Of(DISPID_MouseMove);
  ASSERT_EQ(moves.size(), 3u);
  ExpectMouse(moves[0], 0, 0, 0, 0);
  ExpectMouse(moves[1], 0, 3, 50, 50);
  ExpectMouse(moves[2], 0, 5, 20, 30);
}

// Each coordinate is clamped on its own: x 150 becomes 100 and y -20 becomes 0. The right edge
// counts as 100, not as the last pixel, 99.
TEST_F(WindowTest, ACapturedMoveOutsideReportsTheNearestEdge) {
  ShowPicture();
  control->put_Tracking(kTrackPoint);
  Press(50, 50);
  Drag(150, -20);
  Release(150, -20);
  ExpectMouse(lucern->Of(DISPID_MouseMove).back(), 1, 0, 100, 0);
}

// Left is 1, right 2 and middle 4. A Down already includes its own button, while an Up no longer
// does, so releasing the last held button reports 0.
TEST_F(WindowTest, ButtonsAreThoseHeldWhileTheMessageIsHandled) {
  ShowPicture();
  Press(10, 10, true);
  Release(10, 10, true);
  InjectMouse(window, TestMouse::Down, 10, 10);
  InjectMouse(window, TestMouse::Up, 10, 10);
  InjectMouse(window, TestMouse::DoubleClick, 10, 10);
  InjectMouse(window, TestMouse::Up, 10, 10);
  InjectMouse(window, TestMouse::Down, 10, 10, {}, mbMiddle);
  InjectMouse(window, TestMouse::Up, 10, 10, {}, mbMiddle);
  InjectMouse(window, TestMouse::DoubleClick, 10, 10, {}, mbMiddle);
  InjectMouse(window, TestMouse::Up, 10, 10, {}, mbMiddle);
  // The right button outranks the middle one while both are down.
  Press(10, 10, true);
  // ssRight marks the right button as still held, so the middle button's Down and Up both report
  // 2, not 4 and 0.
  InjectMouse(window, TestMouse::Down, 10, 10, {ssRight}, mbMiddle);
  InjectMouse(window, TestMouse::Up, 10, 10, {ssRight}, mbMiddle);
  Release(10, 10, true);
  std::vector<std::pair<DISPID, double>> seen;
  // Moves are dropped so that the comparison covers just the order of clicks and the button
  // argument of each.
  for (const auto& e : lucern->events)
    if (e.id != DISPID_MouseMove) seen.push_back({e.id, e.arguments[0]});
  const std::vector<std::pair<DISPID, double>> expected{
      {DISPID_MouseDown, 2}, {DISPID_MouseUp, 0},       {DISPID_MouseDown, 1},
      {DISPID_MouseUp, 0},   {DISPID_MouseDblClick, 1}, {DISPID_MouseUp, 0},
      {DISPID_MouseDown, 4}, {DISPID_MouseUp, 0},       {DISPID_MouseDblClick, 4},
      {DISPID_MouseUp, 0},   {DISPID_MouseDown, 2},     {DISPID_MouseDown, 2},
      {DISPID_MouseUp, 2},   {DISPID_MouseUp, 0}};
  EXPECT_EQ(seen, expected);
}

TEST_F(WindowTest, TheDefaultPointerIsTheHandOnlyOverAHandle) {
  ShowPicture();
  control->BeginTrackPoint(40, 40);
  // The handle lies at 40: a pointer 4 pixels away is still on it, 5 pixels away is not. Pointer 2
  // replaces the hand even right on the handle.
  const struct {
    LONG pointer;
    int x;
    LPCWSTR cursor;
  } cases[] = {{0, 44, IDC_HAND}, {0, 45, IDC_ARROW}, {2, 40, IDC_CROSS}, {2, 80, IDC_CROSS},
               {9, 80, IDC_SIZEWE}, {16, 80, IDC_ARROW}};
  for (const auto& c : cases) {
    control->put_MousePointer(c.pointer);
    // The move follows the property change, so the cursor read back reflects both the new pointer
    // value and the new position.
    InjectMouse(window, TestMouse::Move, c.x, 40);
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, c.cursor)) << c.pointer << " at " << c.x;
  }
}

TEST_F(WindowTest, AResizedWindowSnapsBackToTheExtentAndTellsTheHost) {
  // Asks for 50 by 40 behind the control's back; the client area must still measure 100 by 100
  // afterwards.
  SetWindowPos(window, nullptr, 0, 0, 50, 40, SWP_NOZORDER);
  RECT client{};
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, 100);
  EXPECT_EQ(client.bottom, 100);
  // back() on an empty vector is undefined, so the test stops here if the host was told nothing.
  ASSERT_FALSE(lucern->positions.empty());
  EXPECT_EQ(lucern->positions.back().right - lucern->positions.back().left, 100);
}

TEST_F(WindowTest, ResizingTheHostSetsTheExtent) {
  lucern->SetBounds(0, 0, 30, 20);
  SIZEL extent{};
  control->GetExtent(DVASPECT_CONTENT, &extent);
  // Extents are in HIMETRIC, 2540 to the inch: 30 * 2540 / 96 = 793.75 rounds to 794, and 20 *
  // 2540 / 96 = 529.17 to 529.
  EXPECT_EQ(extent.cx, 794);  // 30 pixels at 96 per inch
  EXPECT_EQ(extent.cy, 529);
  SAFEARRAY* screen = nullptr;
  VARIANT_BOOL success = VARIANT_FALSE;
  control->GetScreen(&screen, &success);
  Array owned(screen);
  EXPECT_EQ(success, VARIANT_TRUE);
  ASSERT_NE(screen, nullptr);
  LONG upper[3];
  // SAFEARRAY dimensions are numbered from 1. Upper bounds are inclusive, so 3, 29 and 19 stand
  // for 4 bytes a pixel, 30 columns and 20 rows.
  for (UINT d = 1; d <= 3; ++d) SafeArrayGetUBound(screen, d, &upper[d - 1]);
  EXPECT_EQ(upper[0], 3);
  EXPECT_EQ(upper[1], 29);
  EXPECT_EQ(upper[2], 19);
}

TEST_F(WindowTest, WithoutAWindowGetScreenFailsAndLeavesTheArray) {
  ComPtr<CLucern2> alone = lucerntest::NewControl();
  // A marker that is compared but not dereferenced. Both outputs start with values that show
  // whether the call wrote them: success has to change, the pointer must not.
  SAFEARRAY* untouched = reinterpret_cast<SAFEARRAY*>(0x1234);
  VARIANT_BOOL success = VARIANT_TRUE;
  alone->GetScreen(&untouched, &success);
  EXPECT_EQ(success, VARIANT_FALSE);
  EXPECT_EQ(untouched, reinterpret_cast<SAFEARRAY*>(0x1234));
}

TEST_F(WindowTest, WithoutAPictureTheWindowShowsBackColorAndGetScreenTheBackStyle) {
  control->put_BackStyle(0);
  control->put_BackColor(RGB(10, 200, 30));
  EXPECT_EQ(WindowPixel(form.get(), 50, 50), RGB(10, 200, 30));
  SAFEARRAY* screen = nullptr;
  VARIANT_BOOL success = VARIANT_FALSE;
  control->GetScreen(&screen, &success);
  Array owned(screen);
  // Row 50, column 50 of a picture 100 pixels wide at 4 bytes each: byte 20200. The sum is zero
  // only if all three colour bytes are; the fourth is not checked.
  const BYTE* middle = static_cast<const BYTE*>(screen->pvData) + (50 * 100 + 50) * 4;
  EXPECT_EQ(middle[0] + middle[1] + middle[2], 0);
}

TEST_F(WindowTest, WithAutoRefreshOffPaintingLeavesTheWindowAsItWas) {
  control->put_BackColor(RGB(10, 200, 30));
  control->put_AutoRefresh(VARIANT_FALSE);
  control->put_BackColor(RGB(200, 10, 30));
  // UpdateWindow sends WM_PAINT at once, so the old colour below is what survives a real paint,
  // not a paint still waiting.
  InvalidateRect(window, nullptr, TRUE);
  UpdateWindow(window);
  EXPECT_EQ(WindowPixel(form.get(), 50, 50), RGB(10, 200, 30));
  control->Refresh();
  EXPECT_EQ(WindowPixel(form.get(), 50, 50), RGB(200, 10, 30));
}

TEST_F(WindowTest, AQuickRepaintAfterAResizeRendersAfresh) {
  ShowPicture();
  control->put_BackStyle(1);
  control->put_BackColor(RGB(1, 2, 3));
  lucern->SetBounds(0, 0, 120, 120);  // the picture now ends 10 pixels before the right edge
  // The point lies far outside the view, so the repaint it causes draws no handle near the tested
  // pixel. The 100-pixel picture covers x 10 to 110, which puts 115 in the margin.
  control->BeginTrackPoint(-1000, -1000);
  EXPECT_EQ(WindowPixel(form.get(), 115, 60), RGB(1, 2, 3));
}

TEST_F(WindowTest, FittingZoomsToTheExtentAndCentresThePicture) {
  ShowPicture(200, 100);
  control->ZoomToFit();
  double zoom = 0, x = 0, y = 0;
  control->get_Zoom(&zoom);
  control->get_CenterX(&x);
  control->get_CenterY(&y);
  // The tighter side decides: min(100 / 200, 100 / 100) = 0.5. The centre is in picture
  // coordinates, half of 200 by 100.
  EXPECT_EQ(zoom, 0.5);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 50);
  ShowPicture(50, 40);
  // Fitting 50 by 40 would need min(2, 2.5) = 2, but shrinking stops at 1; ZoomToFit then does
  // enlarge to 2.
  control->ShrinkToFit();
  control->get_Zoom(&zoom);
  EXPECT_EQ(zoom, 1.0);
  control->ZoomToFit();
  control->get_Zoom(&zoom);
  EXPECT_EQ(zoom, 2.0);
}

}  // namespace
