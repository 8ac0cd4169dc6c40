/*
 * Checks what windows hear and in what order, and how the screen object keeps cursors and sizes.
 * Messages are recorded either by installed hook procedures, which append to shared vectors, or by
 * a replaced WindowProc that notes a message and passes it to the previous handler. The screen,
 * the application and the hooks outlive a single test, so hooks are removed, and replaced handlers
 * are put back before the variables they use go away.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Hooks.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Screen.h"
#include "platform/vcl/VclTesting.h"
#include "platform/vcl/WindowFunctions.h"

namespace {

// A hook procedure is a plain function without a pointer to the test's own data, so the records
// and the hook handles live at file level.
std::vector<UINT> gBefore, gAfter;
HHOOK gCallHook = nullptr, gReturnHook = nullptr;

LRESULT CALLBACK_Call(int code, WPARAM wParam, LPARAM lParam) {
  // Only for HC_ACTION does lParam point to a message record that may be read.
  if (code == HC_ACTION) gBefore.push_back(reinterpret_cast<CWPSTRUCT*>(lParam)->message);
  // Passing the call on lets other hooks in the chain see the message too.
  return CallNextHookEx(gCallHook, code, wParam, lParam);
}

LRESULT CALLBACK_Return(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) gAfter.push_back(reinterpret_cast<CWPRETSTRUCT*>(lParam)->message);
  return CallNextHookEx(gReturnHook, code, wParam, lParam);
}

TEST(Hooks, CallWndProcHooksSeeTheSystemsMessagesBeforeAndAfter) {
  gCallHook = SetWindowsHookEx(WH_CALLWNDPROC, CALLBACK_Call, nullptr, 0);
  gReturnHook = SetWindowsHookEx(WH_CALLWNDPROCRET, CALLBACK_Return, nullptr, 0);
  ASSERT_NE(gCallHook, nullptr);
  EXPECT_EQ(InstalledHookCount(WH_CALLWNDPROC), 1);
  EXPECT_EQ(InstalledHookCount(WH_CALLWNDPROCRET), 1);
  {
    // The inner block destroys the window while the hooks are still installed; otherwise
    // WM_DESTROY would not be recorded.
    TWinControl window(nullptr);
    window.HandleNeeded();
    window.SetBounds(10, 10, 120, 80);
  }
  UnhookWindowsHookEx(gCallHook);
  UnhookWindowsHookEx(gReturnHook);
  EXPECT_EQ(InstalledHookCount(WH_CALLWNDPROC) + InstalledHookCount(WH_CALLWNDPROCRET), 0);
  for (UINT message : {WM_CREATE, WM_MOVE, WM_SIZE, WM_DESTROY}) {
    EXPECT_NE(std::find(gBefore.begin(), gBefore.end(), message), gBefore.end()) << message;
    EXPECT_NE(std::find(gAfter.begin(), gAfter.end(), message), gAfter.end()) << message;
  }
  // The count is taken after unhooking, so the messages of the second window would show as growth.
  const size_t seen = gAfter.size();
  TWinControl later(nullptr);
  later.HandleNeeded();
  EXPECT_EQ(gAfter.size(), seen);  // unhooked: nothing more
}

TEST(Hooks, ANewWindowHearsItsSizeThenItsPlaceAfterCreate) {
  TWinControl window(nullptr);
  // The bounds are set before the window has a handle, so creating it must report them.
  window.SetBounds(7, 9, 120, 80);
  std::vector<std::pair<UINT, LPARAM>> heard;
  const TWndMethod previous = window.WindowProc;
  window.WindowProc = [&](TMessage& Message) {
    // The message is noted before the previous handler runs, so the list keeps the order of
    // arrival.
    if (Message.Msg == WM_CREATE || Message.Msg == WM_SIZE || Message.Msg == WM_MOVE) heard.emplace_back(Message.Msg, Message.LParam);
    previous(Message);
  };
  window.HandleNeeded();
  // MAKELPARAM puts the first value in the low word: the width 120 and the height 80, then x = 7
  // and y = 9.
  const std::vector<std::pair<UINT, LPARAM>> expected{{WM_CREATE, 0}, {WM_SIZE, MAKELPARAM(120, 80)}, {WM_MOVE, MAKELPARAM(7, 9)}};
  EXPECT_EQ(heard, expected);
  // The lambda refers to locals that are destroyed before the window, so the old handler must be
  // back by then.
  window.WindowProc = previous;
}

TEST(Screen, CursorsByNumberAndTestSizes) {
  EXPECT_NE(Screen->Cursors(crHourGlass), nullptr);
  HCURSOR custom = LoadCursor(nullptr, IDC_HAND);
  Screen->SetCursors(5, custom);
  EXPECT_EQ(Screen->Cursors(5), custom);
  // The first rectangle is the whole screen, the second the work area, which is what
  // WorkAreaHeight reads.
  Screen->SetBounds(Rect(0, 0, 1280, 1024), Rect(0, 0, 1280, 990));
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
  EXPECT_EQ(Screen->WorkAreaHeight(), 990);
  EXPECT_EQ(Screen->MonitorFromPoint(Point(5, 5))->Width(), 1280);
}

TEST(MessageBeep, IsRecordedWhileATestAsks) {
  std::vector<UINT> beeps;
  RecordBeeps(&beeps);
  MessageBeep(MB_OK);
  MessageBeep(0x10);
  // The recorder holds a pointer to a local vector, so recording stops before that vector goes
  // away.
  RecordBeeps(nullptr);
  EXPECT_EQ(beeps, (std::vector<UINT>{MB_OK, 0x10}));
}

// A cursor of our own (not a shared system one), as a caller hands it to the screen.
HCURSOR OwnCursor() {
  TIcon system, copy;
  system.SetHandle(LoadCursor(nullptr, IDC_HAND));
  copy.Assign(&system);
  // The system's handle is taken out of the icon again, so destroying the icon cannot free a
  // shared cursor. The last line hands the copy to the caller, who then owns it.
  system.ReleaseHandle();
  return copy.ReleaseHandle();
}

// The sanitized run reports a cursor the screen forgets to free or frees twice.
TEST(Screen, OwnsTheCursorsItIsGivenAndFreesTheOneItReplaces) {
  HCURSOR first = OwnCursor(), second = OwnCursor();
  Screen->SetCursors(7, first);
  Screen->SetCursors(7, first);  // the same one again is kept
  EXPECT_EQ(Screen->Cursors(7), first);
  Screen->SetCursors(7, second);
  EXPECT_EQ(Screen->Cursors(7), second);
  // A null cursor empties the entry, and a number without a cursor gives the arrow.
  Screen->SetCursors(7, nullptr);
  EXPECT_EQ(Screen->Cursors(7), Screen->Cursors(crArrow));
}

}  // namespace

TEST(Hooks, ShowingAndHidingAWindowSendsWmShowWindowFirst) {
  TForm form(nullptr);
  form.SetBounds(10, 10, 120, 80);
  form.HandleNeeded();
  std::vector<std::pair<WPARAM, bool>> heard;  // wParam, and whether the window had WS_VISIBLE then
  const TWndMethod previous = form.WindowProc;
  form.WindowProc = [&](TMessage& Message) {
    if (Message.Msg == WM_SHOWWINDOW) heard.emplace_back(Message.WParam, (GetWindowLongW(form.Handle(), GWL_STYLE) & WS_VISIBLE) != 0);
    previous(Message);
  };
  form.Show();
  form.Show();  // no change: nothing sent
  // Disabling the form in between must not add a WM_SHOWWINDOW to the record.
  form.SetEnabled(false);
  form.Hide();
  // On showing, wParam is 1 and the style is not yet set; on hiding, wParam is 0 and the style is
  // still there. The message thus comes before the change both times.
  const std::vector<std::pair<WPARAM, bool>> expected{{1, false}, {0, true}};
  EXPECT_EQ(heard, expected);
  form.WindowProc = previous;
}

TEST(Hooks, AWindowGivenAsInsertAfterPlacesWithoutActivating) {
  EXPECT_TRUE(CanRestackTopLevelWindows());  // offscreen, as on X11
  TForm front(nullptr), back(nullptr);
  front.SetBounds(10, 10, 120, 80);
  back.SetBounds(300, 10, 120, 80);
  front.Show();
  back.Show();
  // Activation messages from showing the two forms are worked off here, before recording starts.
  Application->ProcessMessages();
  std::vector<UINT> heard;
  const TWndMethod previous = front.WindowProc;
  front.WindowProc = [&](TMessage& Message) {
    if (Message.Msg == WM_ACTIVATE || Message.Msg == WM_NCACTIVATE) heard.push_back(Message.Msg);
    previous(Message);
  };
  // SWP_NOSIZE makes the two zero sizes count for nothing, so back keeps its 120 x 80 and its
  // right and bottom edges become 160 and 130.
  EXPECT_TRUE(SetWindowPos(back.Handle(), front.Handle(), 40, 50, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE));
  Application->ProcessMessages();
  EXPECT_EQ(back.BoundsRect(), TRect(40, 50, 160, 130));
  EXPECT_EQ(front.BoundsRect(), TRect(10, 10, 130, 90));
  EXPECT_TRUE(heard.empty());
  front.WindowProc = previous;
}
