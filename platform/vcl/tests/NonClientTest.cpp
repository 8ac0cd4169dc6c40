/*
 * Checks the non-client side of windows: frame sizes, hit tests, frame painting, regions, styles,
 * title text and the hooks that see messages before a control does. Most tests create a window
 * with a sizing frame, swap its WindowProc for a lambda that logs, answers or paints, and pass
 * everything else to the saved previous procedure. Results are read back through system calls,
 * message results or the pixels of a grabbed picture. Whatever a lambda refers to must outlive the
 * window or be captured by value, since a window can still send messages while it is destroyed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/Application.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/CanvasRecorder.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/MessageHooks.h"
#include "platform/vcl/WindowState.h"
#include "platform/vcl/VclTesting.h"
#include "platform/vcl/WindowFunctions.h"
#include "platform/win/Messages.h"

namespace {

class TSizeableWindow : public TWinControl {
 public:
  TSizeableWindow() : TWinControl(nullptr) {}

 protected:
  void CreateParams(TCreateParams& Params) override {
    TWinControl::CreateParams(Params);
    // Replaces the style the base class filled in instead of adding to it, so the frame depends on
    // these flags alone.
    Params.Style = WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_VISIBLE;
  }
};

TEST(NonClient, SizeableFrameSurroundsTheClientArea) {
  TSizeableWindow window;
  window.HandleNeeded();
  window.SetClientSize(300, 200);
  EXPECT_EQ(window.Width(), 300 + 2 * GetSystemMetrics(SM_CXFRAME));
  // The sizing frame counts twice, at top and bottom, but the caption only once.
  EXPECT_EQ(window.Height(), 200 + GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYFRAME));
  EXPECT_EQ(window.ClientWidth(), 300);
  const TPoint origin = window.ClientOrigin();
  // Half a caption height above the client origin lies in the middle of the title bar. Hit tests
  // take screen coordinates, hence the sums with the client origin and Left().
  const int captionY = origin.Y - GetSystemMetrics(SM_CYCAPTION) / 2;
  EXPECT_EQ(window.Perform(WM_NCHITTEST, 0, PointToLParam(origin.X + 100, captionY)), HTCAPTION);
  EXPECT_EQ(window.Perform(WM_NCHITTEST, 0, PointToLParam(origin.X + 100, origin.Y + 50)), HTCLIENT);
  // One pixel in from the outer left edge is still on the sizing frame, and 50 pixels below the
  // client's top is away from the corners, so the answer is plain HTLEFT.
  EXPECT_EQ(window.Perform(WM_NCHITTEST, 0, PointToLParam(window.Left() + 1, origin.Y + 50)), HTLEFT);
}

TEST(NonClient, AClientSizeSetBeforeTheHandleCountsTheFrame) {
  TSizeableWindow window;
  window.SetClientSize(300, 200);
  // There is no window to measure yet, but the outer width must already include both side frames.
  // Otherwise the client area would come out narrower than 300 once the handle exists.
  EXPECT_EQ(window.Width(), 300 + 2 * GetSystemMetrics(SM_CXFRAME));
  window.HandleNeeded();
  EXPECT_EQ(window.ClientWidth(), 300);
  EXPECT_EQ(window.ClientHeight(), 200);
}

// A WindowProc that answers for the frame can still ask the system's answer.
TEST(NonClient, DefWindowProcAGivesTheSystemsHitTestWhateverWindowProcSays) {
  TSizeableWindow window;
  window.HandleNeeded();
  window.SetClientSize(300, 200);
  const TWndMethod previous = window.WindowProc;
  window.WindowProc = [&](TMessage& Message) {
    if (Message.Msg == WM_NCHITTEST) Message.Result = HTCLIENT;
    else previous(Message);
  };
  const TPoint origin = window.ClientOrigin();
  const LPARAM onCaption = PointToLParam(origin.X + 100, origin.Y - GetSystemMetrics(SM_CYCAPTION) / 2);
  EXPECT_EQ(SendMessageW(window.Handle(), WM_NCHITTEST, 0, onCaption), HTCLIENT);
  // The same point gives two answers: the send passes through the replaced WindowProc, while
  // DefWindowProcA bypasses it. If it went through WindowProc too, it would also return HTCLIENT.
  EXPECT_EQ(DefWindowProcA(window.Handle(), WM_NCHITTEST, 0, onCaption), HTCAPTION);
  // The lambda holds previous by reference, and previous is destroyed before window. Putting the
  // old procedure back keeps messages sent during destruction from reaching a dead variable.
  window.WindowProc = previous;
}

TEST(NonClient, WindowProcPaintingTheFrameShowsInTheGrab) {
  TSizeableWindow window;
  window.SetBounds(50, 50, 200, 120);
  window.HandleNeeded();
  auto previous = window.WindowProc;
  window.WindowProc = [&window, previous](TMessage& Message) {
    if (Message.Msg != WM_NCPAINT) return previous(Message);
    // This device context starts at the window's outer corner, not the client's, so a rectangle
    // from 0, 0 to the full width and height covers the frame as well.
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
  // Both points lie outside the client area, one in the corner of the frame and one in the strip
  // along the top, so client painting cannot hide a frame left unpainted.
  EXPECT_EQ(picture->Canvas()->Pixels(1, 1), static_cast<TColor>(RGB(0, 128, 0)));
  EXPECT_EQ(picture->Canvas()->Pixels(100, 5), static_cast<TColor>(RGB(0, 128, 0)));
}

TEST(NonClient, RoundedWindowRegionHidesTheCorner) {
  TSizeableWindow window;
  window.SetBounds(50, 50, 80, 40);
  // The region leaves out its right and bottom edges, so an 80 by 40 window needs 81 by 41.
  HRGN region = CreateRoundRectRgn(0, 0, 81, 41, 5, 5);
  // After a successful call the system owns the region. The test must not delete it, and deletes
  // only its own copy below.
  EXPECT_EQ(SetWindowRgn(window.Handle(), region, TRUE), 1);
  // GetWindowRgn fills an existing region, so an empty one has to be made first.
  HRGN copy = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(window.Handle(), copy), RGN_ERROR);
  EXPECT_FALSE(PtInRegion(copy, 0, 0));
  EXPECT_TRUE(PtInRegion(copy, 40, 0));
  DeleteObject(copy);
}

}  // namespace

namespace {

// Turns the messages under test into text and gives an empty string for all others, which the
// caller takes as "do not log".
std::string Name(const TMessage& message) {
  switch (message.Msg) {
    case WM_NCMOUSEMOVE: return "WM_NCMOUSEMOVE";
    case WM_NCMOUSELEAVE: return "WM_NCMOUSELEAVE";
    case WM_MOUSEMOVE: return "WM_MOUSEMOVE";
    // The low word of LParam holds the hit-test code, which tells a cursor request on the caption
    // from one in the client area.
    case WM_SETCURSOR: return "WM_SETCURSOR " + std::to_string(static_cast<SHORT>(message.LParamLo()));
    default: return {};
  }
}

TEST(NonClient, LeavingTheFrameGivesOneNcMouseLeave) {
  std::vector<std::string> log;  // outlives the window, which still sends messages as it goes
  TSizeableWindow window;
  window.SetBounds(50, 50, 200, 120);
  window.HandleNeeded();
  ShowWindow(window.Handle(), SW_SHOW);
  Application->ProcessMessages();
  auto previous = window.WindowProc;
  // Installed after the window is shown and its queue drained, so the log starts with the injected
  // moves. The lambda stays in place until the window is gone, so it holds previous by value.
  window.WindowProc = [&log, previous](TMessage& Message) {
    if (const std::string name = Name(Message); !name.empty()) log.push_back(name);
    previous(Message);
  };
  // The moves use client coordinates, where a negative y lies above the client area, in the title
  // bar.
  const int caption = -GetSystemMetrics(SM_CYCAPTION) / 2;
  InjectMouse(&window, TestMouse::Move, 100, caption);
  InjectMouse(&window, TestMouse::Move, 101, caption);
  InjectMouse(&window, TestMouse::Move, 100, 50);
  InjectMouse(&window, TestMouse::Move, 100, 51);
  InjectMouse(&window, TestMouse::Move, 100, caption);
  InjectMouseLeave(&window);
  const std::string captionCursor = "WM_SETCURSOR " + std::to_string(HTCAPTION);
  const std::string clientCursor = "WM_SETCURSOR " + std::to_string(HTCLIENT);
  // Each move gives a cursor request and then a move message. The leave comes once when the mouse
  // first enters the client area, not again for the second client move, and once more when it
  // leaves the window straight from the caption.
  EXPECT_EQ(log, (std::vector<std::string>{captionCursor, "WM_NCMOUSEMOVE", captionCursor, "WM_NCMOUSEMOVE",
                                           "WM_NCMOUSELEAVE", clientCursor, "WM_MOUSEMOVE", clientCursor,
                                           "WM_MOUSEMOVE", captionCursor, "WM_NCMOUSEMOVE", "WM_NCMOUSELEAVE"}));
}

TEST(NonClient, StylesLiveInTheWindowTableAndACaptionPaintsOnlyWithWsVisible) {
  struct Case {
    bool clearVisible;
    COLORREF caption;
  };
  // With WS_VISIBLE left alone the caption is painted in the active caption colour; with it
  // cleared the same pixel must show the button face instead.
  for (const Case& c : {Case{false, GetSysColor(COLOR_ACTIVECAPTION)}, Case{true, GetSysColor(COLOR_BTNFACE)}}) {
    TSizeableWindow window;
    window.SetBounds(50, 50, 200, 120);
    window.HandleNeeded();
    ShowWindow(window.Handle(), SW_SHOW);
    Application->ProcessMessages();
    const LONG style = GetWindowLong(window.Handle(), GWL_STYLE);
    EXPECT_TRUE(style & WS_VISIBLE);
    EXPECT_EQ(static_cast<DWORD>(style), window.WindowStyle());
    auto previous = window.WindowProc;
    window.WindowProc = [&window, &c, previous](TMessage& Message) {
      if (Message.Msg != WM_NCACTIVATE || !c.clearVisible) return previous(Message);
      // A skinned frame hides the caption from the default painting this way.
      const LONG kept = GetWindowLong(window.Handle(), GWL_STYLE);
      // The bit is off only while the default handler runs. Putting back the kept style afterwards
      // lets the window count as visible again before it is grabbed.
      SetWindowLong(window.Handle(), GWL_STYLE, kept & ~static_cast<LONG>(WS_VISIBLE));
      previous(Message);
      SetWindowLong(window.Handle(), GWL_STYLE, kept);
    };
    window.Perform(WM_NCACTIVATE, 1, 0);
    std::unique_ptr<TBitmap> picture(GrabControl(&window));
    const int inCaption = GetSystemMetrics(SM_CXFRAME) + 2;
    EXPECT_EQ(ColorToRGB(picture->Canvas()->Pixels(inCaption + 40, inCaption)), c.caption) << c.clearVisible;
  }
  // Taking the sizing frame away turns it into a dialog frame at once.
  TSizeableWindow window;
  window.HandleNeeded();
  // Reads, masks and writes back, so that the other bits, such as WS_CAPTION, stay as they were.
  SetWindowLong(window.Handle(), GWL_STYLE, GetWindowLong(window.Handle(), GWL_STYLE) & ~static_cast<LONG>(WS_THICKFRAME));
  EXPECT_EQ(window.NonClientInsets().Left, GetSystemMetrics(SM_CXDLGFRAME));
}

}  // namespace

namespace {

// A form shows on its title bar the caption it has at that moment: one set while it was hidden,
// also when something painted it while hidden (its frame then had no caption: WS_VISIBLE was off),
// and one set while it is on show.
TEST(NonClient, TheTitleBarShowsTheCaptionSetWhileHiddenOrShown) {
  InitVclTesting();
  struct Case {
    const char* name;
    bool hideFirst, paintWhileHidden;
  };
  for (const Case& c : {Case{"set while hidden", true, false}, Case{"painted while hidden", true, true},
                        Case{"set while shown", false, false}}) {
    SCOPED_TRACE(c.name);
    TForm form(nullptr);
    form.SetBounds(40, 40, 260, 140);
    form.SetCaption(u"First");
    form.Show();
    Application->ProcessMessages();
    // Paints the form once with the first caption, so a title bar that was not painted anew would
    // still carry the old text. The temporary frees the bitmap at once.
    std::unique_ptr<TBitmap>(GrabControl(&form));
    if (c.hideFirst) form.Hide();
    form.SetCaption(u"Second title");
    if (c.paintWhileHidden) form.Repaint();
    // Recording starts after the hidden repaint, so only text drawn from the next Show onwards can
    // satisfy the check.
    TCanvasRecorder recorder;
    form.Show();
    Application->ProcessMessages();
    std::unique_ptr<TBitmap> picture(GrabControl(&form));
    bool titled = false;
    // Other text may be drawn with the same call, so one match among all recorded calls is enough.
    for (const TRecordedCall& call : recorder.Named("DrawTextW")) titled |= call.Text == u"Second title";
    EXPECT_TRUE(titled);
    // The left inset is the thickness of the frame without the caption. Used as a y coordinate it
    // gives a row just below the top frame, inside the title bar.
    const int inCaption = form.NonClientInsets().Left + 2;
    const COLORREF bar = ColorToRGB(picture->Canvas()->Pixels(form.Width() / 2, inCaption));
    // Either colour will do, since the check is that a caption was painted, not that the form is
    // active.
    EXPECT_TRUE(bar == GetSysColor(COLOR_ACTIVECAPTION) || bar == GetSysColor(COLOR_INACTIVECAPTION)) << std::hex << bar;
  }
}

// A window that draws its own frame answers WM_NCCALCSIZE with its own borders.
TEST(NonClient, AWindowsOwnAnswerToNcCalcSizeSetsItsInsets) {
  bool own = false;
  TSizeableWindow window;
  window.HandleNeeded();
  auto* child = new TSizeableWindow;  // owned through the parent's controls below
  std::unique_ptr<TSizeableWindow> owned(child);
  const TWndMethod previous = window.WindowProc;
  window.WindowProc = [&own, previous](TMessage& Message) {
    if (Message.Msg == WM_NCCALCSIZE && own) {
      auto* r = reinterpret_cast<RECT*>(Message.LParam);
      // The rectangle comes in as the outer window and goes out as the client area, so each side
      // moves inwards by its own border: 5 left, 28 top, 6 right and 7 bottom.
      r->left += 5, r->top += 28, r->right -= 6, r->bottom -= 7;
    } else {
      previous(Message);
    }
  };
  child->SetParent(&window);
  child->SetBounds(10, 20, 30, 40);
  own = true;
  // Nothing moves or changes size here. SWP_FRAMECHANGED alone makes the window ask for
  // WM_NCCALCSIZE again, now that own is true.
  SetWindowPos(window.Handle(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  // The child sits at 10, 20 in the client area, and its widget position includes the new borders:
  // 10 + 5 = 15 and 20 + 28 = 48.
  EXPECT_EQ(child->Window()->widget->pos(), QPoint(15, 48));
  // The four values are border widths, one for each side, not the corners of a rectangle.
  EXPECT_EQ(window.NonClientInsets(), TRect(5, 28, 6, 7));
  window.SetClientSize(644, 432);
  // The borders add 5 + 6 = 11 to the width and 28 + 7 = 35 to the height.
  EXPECT_EQ(window.Width(), 644 + 11);
  EXPECT_EQ(window.Height(), 432 + 35);
  EXPECT_EQ(window.ClientRect(), TRect(0, 0, 644, 432));
  EXPECT_EQ(window.ClientOrigin(), TPoint(window.Left() + 5, window.Top() + 28));
  // The child keeps its client coordinates.
  EXPECT_EQ(child->ClientOrigin(), TPoint(window.Left() + 5 + 10, window.Top() + 28 + 20));
  // Two pixels in is less than the left border of 5, so the hit test has to follow the window's
  // own insets.
  EXPECT_EQ(window.Perform(WM_NCHITTEST, 0, PointToLParam(window.Left() + 2, window.Top() + 100)), HTLEFT);
  // Detaches the child while both windows exist; owned is declared after window, so it then frees
  // the child first.
  child->SetParent(nullptr);
}

TEST(MessageHooks, HooksSeeMessagesFirstAndComeOffInAnyOrder) {
  std::vector<std::string> seen;
  TSizeableWindow window;
  const TWndMethod previous = window.WindowProc;
  window.WindowProc = [&seen, previous](TMessage& Message) {
    if (Message.Msg == WM_USER) seen.push_back("proc");
    previous(Message);
  };
  // A hook that returns false lets the message go on to the next hook and at last to WindowProc.
  const int first = AddMessageHook(&window, [&](TMessage& Message) {
    if (Message.Msg == WM_USER) seen.push_back("first");
    return false;
  });
  // Returning true ends the message here with this hook's result. Only WParam 1 does so; with 0
  // the hook just notes that it was called.
  const int second = AddMessageHook(&window, [&](TMessage& Message) {
    if (Message.Msg != WM_USER) return false;
    seen.push_back("second");
    if (Message.WParam != 1) return false;
    Message.Result = 42;
    return true;
  });
  window.Perform(WM_USER, 0, 0);
  // The newest hook runs first, and the window's own procedure comes last.
  EXPECT_EQ(seen, (std::vector<std::string>{"second", "first", "proc"}));
  seen.clear();
  EXPECT_EQ(window.Perform(WM_USER, 1, 0), 42);  // handled: nothing after it runs
  EXPECT_EQ(seen, (std::vector<std::string>{"second"}));
  seen.clear();
  RemoveMessageHook(&window, first);  // the older one goes first; the newer one stays in place
  window.Perform(WM_USER, 0, 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"second", "proc"}));
  window.HandleNeeded();
  EXPECT_EQ(SendMessageW(window.Handle(), WM_USER, 1, 0), 42);  // the window procedure's way in
  seen.clear();
  RemoveMessageHook(&window, second);
  window.Perform(WM_USER, 1, 0);
  // With both hooks gone, even WParam 1, which the second hook used to stop, reaches the
  // procedure.
  EXPECT_EQ(seen, (std::vector<std::string>{"proc"}));
}

}  // namespace
