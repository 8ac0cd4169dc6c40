#include <gtest/gtest.h>

#include <memory>

#include "platform/vcl/CommCtrl.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/VclTesting.h"
#include "platform/vcl/WindowFunctions.h"

namespace {

// A form whose TTN_SHOW handler may move the tip and keep it there.
class TipForm : public TForm {
 public:
  explicit TipForm(TComponent* owner) : TForm(owner) { SetBounds(0, 0, 300, 200); }
  bool moveTip = false;
  int shows = 0;

 protected:
  void WndProc(TMessage& Message) override {
    const auto* header = reinterpret_cast<const NMHDR*>(Message.LParam);
    if (Message.Msg == WM_NOTIFY && header->code == TTN_SHOW) {
      ++shows;
      if (moveTip) {
        SetWindowPos(header->hwndFrom, nullptr, 321, 123, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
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
  char text[] = "Caf\xE9";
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
  const LONG narrow = WindowRect(tip).right - WindowRect(tip).left;
  char longer[] = "A much longer tip text";
  info.lpszText = longer;
  SendMessageW(tip, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_GT(WindowRect(tip).right - WindowRect(tip).left, narrow);  // the shown text changed

  InjectMouseLeave(tool);
  EXPECT_FALSE(IsWindowVisible(tip));
  form->moveTip = true;
  InjectMouse(tool, TestMouse::Move, 6, 6);
  ASSERT_TRUE(IsWindowVisible(tip));
  EXPECT_EQ(WindowRect(tip).left, 321);
  EXPECT_EQ(WindowRect(tip).top, 123);
  SendMessageW(tip, TTM_ACTIVATE, FALSE, 0);
  EXPECT_FALSE(IsWindowVisible(tip));
  EXPECT_EQ(CreateWindowExA(0, "SomethingElse", nullptr, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr), nullptr);
}

}  // namespace
