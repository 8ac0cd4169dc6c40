/*
 * Tooltip windows are created and driven through the Win32 messages a caller would send, while
 * injected mouse moves make them show and hide. The tests cover where a tip appears and how its
 * form can move it, how tool records are read, swapped and hit-tested, and what remains after a
 * tip is destroyed. Tools are registered with TTF_SUBCLASS, so the tip follows the mouse over the
 * owner by itself and no test relays messages to it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <utility>

#include "platform/vcl/Application.h"
#include "platform/vcl/CommCtrl.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/VclTesting.h"
#include "platform/vcl/WindowFunctions.h"
#include "platform/win/WindowHandles.h"

namespace {

// A form whose TTN_SHOW handler may move the tip and keep it there.
class TipForm : public TForm {
 public:
  explicit TipForm(TComponent* owner) : TForm(owner) { SetBounds(0, 0, 300, 200); }
  bool moveTip = false;
  int shows = 0;

 protected:
  void WndProc(TMessage& Message) override {
    // LParam is a notification header only for WM_NOTIFY, so the pointer is not read until the
    // message has been checked.
    const auto* header = reinterpret_cast<const NMHDR*>(Message.LParam);
    if (Message.Msg == WM_NOTIFY && header->code == TTN_SHOW) {
      ++shows;
      if (moveTip) {
        SetWindowPos(header->hwndFrom, nullptr, 321, 123, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // A nonzero result tells the tip to keep the place the handler gave it; with 0 it uses its
        // own place.
        Message.Result = 1;
      }
      return;
    }
    TForm::WndProc(Message);
  }
};

RECT WindowRect(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return rect;
}

TEST(Tooltips, ToolsShowTheirTipUnderTheMouse) {
  InitVclTesting();
  auto form = std::make_unique<TipForm>(nullptr);
  auto* tool = new TCustomControl(form.get());
  tool->SetParent(form.get());
  tool->SetBounds(10, 10, 100, 40);
  form->Show();
  HWND tip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, TTS_NOPREFIX | TTS_ALWAYSTIP, 0, 0, 0, 0,
                             form->Handle(), nullptr, nullptr, nullptr);
  ASSERT_NE(tip, nullptr);
  // The text is in the ANSI code page, as the A form of the message expects, so the accented
  // letter is the single byte E9.
  char text[] = "Caf\xE9";
  // With TTF_IDISHWND the id is the tool's window handle, and the whole window is the tool instead
  // of a rectangle.
  TOOLINFOA info{sizeof info, TTF_IDISHWND | TTF_SUBCLASS, form->Handle(), reinterpret_cast<UINT_PTR>(tool->Handle()),
                 {}, nullptr, text, 0, nullptr};
  EXPECT_TRUE(SendMessageW(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info)));
  EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
  EXPECT_FALSE(IsWindowVisible(tip));

  InjectMouse(tool, TestMouse::Move, 5, 5);
  ASSERT_TRUE(IsWindowVisible(tip));
  EXPECT_EQ(form->shows, 1);
  const TPoint cursor = tool->ClientToScreen({5, 5});
  EXPECT_EQ(WindowRect(tip).left, cursor.X);  // below the cursor without a handler's place
  EXPECT_EQ(WindowRect(tip).top, cursor.Y + 20);
  // Taken before the font and the text change, so that the width can be compared afterwards.
  const LONG narrow = WindowRect(tip).right - WindowRect(tip).left;
  LOGFONTA large{};
  large.lfHeight = -30;
  HFONT font = CreateFontIndirectA(&large);
  SendMessageW(tip, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(tip, WM_GETFONT, 0, 0)), font);
  // The same owner and id in info still name the tool, so only the text pointer has to change.
  char longer[] = "A much longer tip text";
  info.lpszText = longer;
  SendMessageW(tip, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_GT(WindowRect(tip).bottom - WindowRect(tip).top, 30);  // measured in the tip's font
  EXPECT_GT(WindowRect(tip).right - WindowRect(tip).left, narrow);  // the shown text changed

  InjectMouseLeave(tool);
  EXPECT_FALSE(IsWindowVisible(tip));
  form->moveTip = true;
  // The tip was hidden by the leave, so this move shows it anew and sends TTN_SHOW again, now with
  // moveTip set.
  InjectMouse(tool, TestMouse::Move, 6, 6);
  ASSERT_TRUE(IsWindowVisible(tip));
  EXPECT_EQ(WindowRect(tip).left, 321);
  EXPECT_EQ(WindowRect(tip).top, 123);
  // Deactivating hides a tip that is showing, without the mouse leaving the tool.
  SendMessageW(tip, TTM_ACTIVATE, FALSE, 0);
  EXPECT_FALSE(IsWindowVisible(tip));
  // The tip gives up the font before it is deleted, so it never holds a dead handle.
  SendMessageW(tip, WM_SETFONT, 0, FALSE);
  DeleteObject(font);
  EXPECT_EQ(CreateWindowExA(0, "SomethingElse", nullptr, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr), nullptr);
}

// Reads a tool's text back by owner and id. The tip writes into the local buffer, which must hold
// the text and its final zero; it starts empty, so the result is empty if nothing is written.
String TextOf(HWND tip, HWND owner, UINT_PTR id) {
  char text[80] = "";
  TOOLINFOA info{sizeof info, 0, owner, id, {}, nullptr, text, 0, nullptr};
  SendMessageW(tip, TTM_GETTEXTA, 0, reinterpret_cast<LPARAM>(&info));
  return String(text, text + std::strlen(text));
}

// Two rectangle tools exchange their settings through TTM_GETTOOLINFOA/TTM_SETTOOLINFOA, as a
// caller swapping them does; hit tests find them where they now are; DestroyWindow ends the tip.
TEST(Tooltips, ToolRecordsReadBackAndTheTipEndsWithItsHandle) {
  InitVclTesting();
  InitCommonControls();
  TForm form(nullptr);
  form.SetBounds(0, 0, 300, 200);
  form.Show();
  HWND tip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, form.Handle(), nullptr, nullptr, nullptr);
  char one[] = "One", two[] = "Two";
  // Without TTF_IDISHWND a tool is a rectangle in the owner's client area with a number as its id.
  // The two rectangles do not overlap, so a point belongs to one tool at most.
  TOOLINFOA first{sizeof first, TTF_SUBCLASS, form.Handle(), 5, {10, 10, 50, 30}, nullptr, one, 0, nullptr};
  TOOLINFOA second{sizeof second, TTF_SUBCLASS, form.Handle(), 6, {60, 10, 100, 30}, nullptr, two, 0, nullptr};
  SendMessageW(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&first));
  SendMessageW(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&second));
  EXPECT_EQ(TextOf(tip, form.Handle(), 5), u"One");

  // Each record needs a buffer of its own: the tip copies the text there, and the same pointer
  // hands it back when the record is set.
  char textA[80], textB[80];
  TOOLINFOA a{sizeof a, 0, form.Handle(), 5, {}, nullptr, textA, 0, nullptr};
  TOOLINFOA b{sizeof b, 0, form.Handle(), 6, {}, nullptr, textB, 0, nullptr};
  ASSERT_TRUE(SendMessageW(tip, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&a)));
  ASSERT_TRUE(SendMessageW(tip, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&b)));
  EXPECT_EQ(b.rect.left, 60);
  // Only the ids change places, so each record carries its text and rectangle to the other tool.
  // Tool 5 becomes "Two" at 60 to 100, and tool 6 becomes "One" at 10 to 50.
  std::swap(a.uId, b.uId);
  SendMessageW(tip, TTM_SETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&a));
  SendMessageW(tip, TTM_SETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&b));
  EXPECT_EQ(TextOf(tip, form.Handle(), 5), u"Two");
  EXPECT_EQ(TextOf(tip, form.Handle(), 6), u"One");
  // The point (70, 20) lies in the rectangle that started with id 6 and now belongs to 5.
  TTHITTESTINFOA hit{form.Handle(), {70, 20}, {sizeof(TOOLINFOA), 0, nullptr, 0, {}, nullptr, nullptr, 0, nullptr}};
  ASSERT_TRUE(SendMessageW(tip, TTM_HITTESTA, 0, reinterpret_cast<LPARAM>(&hit)));
  EXPECT_EQ(hit.ti.uId, 5u);
  // This point is inside the form but outside both rectangles.
  hit.pt = {200, 150};
  EXPECT_FALSE(SendMessageW(tip, TTM_HITTESTA, 0, reinterpret_cast<LPARAM>(&hit)));

  DestroyWindow(tip);
  EXPECT_FALSE(IsWindow(tip));
  Application->ProcessMessages();  // the tip object goes
  InjectMouse(&form, TestMouse::Move, 70, 20);  // the subclassed form still works
  // The handle is dead by now, so the message reaches no window and gives 0.
  EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 0);
}

// A view makes a new tip for each hot item: every one follows the window while it lives.
TEST(Tooltips, TipsMadeAgainAndAgainForOneWindowEachFollowIt) {
  InitVclTesting();
  auto form = std::make_unique<TipForm>(nullptr);
  auto* tool = new TCustomControl(form.get());
  tool->SetParent(form.get());
  tool->SetBounds(10, 10, 100, 40);
  form->Show();
  char text[] = "tip";
  TOOLINFOA info{sizeof info, TTF_IDISHWND | TTF_SUBCLASS, form->Handle(), reinterpret_cast<UINT_PTR>(tool->Handle()),
                 {}, nullptr, text, 0, nullptr};
  // Registers the same tool with every new tip, so two tips watch one window at the same time.
  const auto make = [&] {
    HWND tip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, TTS_NOPREFIX | TTS_ALWAYSTIP, 0, 0, 0, 0,
                               form->Handle(), nullptr, nullptr, nullptr);
    SendMessageW(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info));
    return tip;
  };
  for (int round = 0; round < 3; ++round) {
    HWND first = make();
    HWND second = make();
    // The position shifts by one each round, so no round repeats the previous move.
    InjectMouse(tool, TestMouse::Move, 5 + round, 5);
    EXPECT_TRUE(IsWindowVisible(first)) << round;
    EXPECT_TRUE(IsWindowVisible(second)) << round;
    // The first tip goes while both are showing. The second must still hear the mouse leave, so
    // ending one tip may not cut the other off from the window.
    DestroyWindow(first);
    InjectMouseLeave(tool);
    EXPECT_FALSE(IsWindowVisible(second)) << round;
    DestroyWindow(second);
    // Lets the destroyed tips' objects go before the next round makes new ones on the same window.
    Application->ProcessMessages();
  }
}

}  // namespace
