/*
 * A tray icon is added, changed, clicked and deleted through Shell_NotifyIconA, with each call
 * recorded. The window and the id 1006 together name the icon, and a click on it comes back to the
 * form as the callback message given in the icon's data.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cstring>

#include "platform/vcl/Forms.h"
#include "platform/vcl/FormsTesting.h"
#include "platform/vcl/Tray.h"
#include "platform/vcl/VclTesting.h"

namespace {

class TrayForm : public TForm {
 public:
  using TForm::TForm;
  std::vector<std::pair<WPARAM, LPARAM>> callbacks;

 protected:
  void WndProc(TMessage& Message) override {
    // The number matches uCallbackMessage in Data; WParam brings the icon's id and LParam the
    // mouse message.
    if (Message.Msg == 32898) callbacks.emplace_back(Message.WParam, Message.LParam);
    TForm::WndProc(Message);
  }
};

NOTIFYICONDATAA Data(HWND window, const char* tip) {
  NOTIFYICONDATAA data{};
  data.cbSize = sizeof data;
  data.hWnd = window;
  data.uID = 1006;
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  data.uCallbackMessage = 32898;
  // Copying one byte less than the size keeps the final zero of the cleared structure, even for a
  // tip that is too long.
  std::strncpy(data.szTip, tip, sizeof data.szTip - 1);
  return data;
}

TEST(Tray, AddModifyDeleteAndTheCallbackMessage) {
  InitVclTesting();
  RecordTray(true);
  TrayForm form(nullptr);
  HWND window = form.Handle();
  NOTIFYICONDATAA data = Data(window, "");
  EXPECT_EQ(Shell_NotifyIconA(NIM_MODIFY, &data), FALSE);  // nothing shown yet
  EXPECT_EQ(Shell_NotifyIconA(NIM_ADD, &data), TRUE);
  // The icon is already there, and adding it twice fails.
  EXPECT_EQ(Shell_NotifyIconA(NIM_ADD, &data), FALSE);
  NOTIFYICONDATAA tip = Data(window, "Burning 42%");
  EXPECT_EQ(Shell_NotifyIconA(NIM_MODIFY, &tip), TRUE);
  NOTIFYICONDATAA ansi = Data(window, "Caf\xE9 \x80");  // the tip's bytes are in the ANSI page
  ansi.uFlags = NIF_TIP;
  EXPECT_EQ(Shell_NotifyIconA(NIM_MODIFY, &ansi), TRUE);
  EXPECT_EQ(TrayIconTip(window, 1006), u"Caf\u00e9 \u20ac");
  EXPECT_TRUE(ClickTrayIcon(window, 1006, WM_LBUTTONUP));
  // The click's message reaches the form only once events are processed.
  QCoreApplication::processEvents();
  ASSERT_EQ(form.callbacks.size(), 1u);
  EXPECT_EQ(form.callbacks[0].first, 1006u);
  EXPECT_EQ(form.callbacks[0].second, static_cast<LPARAM>(WM_LBUTTONUP));
  EXPECT_EQ(Shell_NotifyIconA(NIM_DELETE, &data), TRUE);
  EXPECT_FALSE(ClickTrayIcon(window, 1006, WM_LBUTTONUP));
  auto calls = TakeTrayCalls();
  // Refused calls are recorded too: the failed modify, two adds, two modifies and the delete make
  // six, so index 3 is the first modify that worked.
  ASSERT_EQ(calls.size(), 6u);
  EXPECT_EQ(calls[3].tip, "Burning 42%");
  EXPECT_EQ(calls[5].message, NIM_DELETE);
  RecordTray(false);
}

}  // namespace
