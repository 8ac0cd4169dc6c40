/*
 * Checks how window messages from any thread reach a control's Dispatch on the thread that owns
 * the window. The fixture puts a logging receiver inside a parent control, and the tests send or
 * post to the receiver's handle and compare what it logged. A sent message blocks its sender and
 * brings back a result, while a posted one stays queued until the GUI thread processes events. Two
 * tests therefore use a second thread, and the GUI thread has to wait or pump before the log is
 * read.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <memory>
#include <vector>

#include "platform/vcl/Application.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/rtl/Thread.h"
#include "platform/win/Messages.h"
#include "platform/win/Threads.h"
#include "platform/win/WindowHandles.h"

namespace {

constexpr UINT WM_POSTED = 0x8064, WM_SENT = 0x8065;

struct Received {
  UINT message;
  WPARAM wParam;
  DWORD thread;
  bool operator==(const Received&) const = default;
};

class TReceiver : public TCustomControl {
 public:
  explicit TReceiver(TComponent* owner) : TCustomControl(owner) {}
  std::vector<Received> log;
  std::function<void()> onPosted;

  // Logs and answers the two test messages itself, and leaves the rest to the base class so that
  // the control still works as a window. The result is ten times WParam: a send with 7 must bring
  // back 70 to the sending thread.
  void Dispatch(TMessage& Message) override {
    if (Message.Msg == WM_POSTED || Message.Msg == WM_SENT) {
      log.push_back({Message.Msg, Message.WParam, GetCurrentThreadId()});
      Message.Result = static_cast<LRESULT>(Message.WParam * 10);
      if (Message.Msg == WM_POSTED && onPosted) onPosted();
      return;
    }
    TCustomControl::Dispatch(Message);
  }
};

// Posts three messages, sends one, synchronizes, posts a fourth.
class TSender : public TThread {
 public:
  explicit TSender(HWND target) : TThread(true), target(target) {}
  HWND target;
  LRESULT sendResult = 0;
  bool synchronized = false;

 protected:
  void Execute() override {
    for (WPARAM i = 1; i <= 3; ++i) PostMessageW(target, WM_POSTED, i, 0);
    // Blocks until the GUI thread has handled the message, so that thread must serve sent messages
    // while it waits in WaitFor.
    sendResult = SendMessageW(target, WM_SENT, 7, 0);
    Synchronize([this] { synchronized = true; });
    PostMessageW(target, WM_POSTED, 4, 0);
  }
};

struct Messages : testing::Test {
  void SetUp() override {
    host = std::make_unique<TWinControl>(nullptr);
    host->SetBounds(0, 0, 200, 100);
    receiver = new TReceiver(host.get());
    receiver->SetParent(host.get());
    receiver->SetCaption(u"Receiver");
    host->HandleNeeded();
    Application->ProcessMessages();
  }
  std::unique_ptr<TWinControl> host;
  TReceiver* receiver;
};

TEST_F(Messages, ThreadMessagesReachDispatchOnTheGuiThreadInOrder) {
  const DWORD gui = GetCurrentThreadId();
  TSender sender(receiver->Handle());
  sender.Resume();
  sender.WaitFor();
  // WaitFor served the sent message and the Synchronize call, not the posted ones.
  EXPECT_EQ(sender.sendResult, 70);
  EXPECT_TRUE(sender.synchronized);
  // The sent message overtakes the three posted before it, which are still queued here.
  EXPECT_EQ(receiver->log, (std::vector<Received>{{WM_SENT, 7, gui}}));
  Application->ProcessMessages();
  EXPECT_EQ(receiver->log, (std::vector<Received>{{WM_SENT, 7, gui},
                                                  {WM_POSTED, 1, gui},
                                                  {WM_POSTED, 2, gui},
                                                  {WM_POSTED, 3, gui},
                                                  {WM_POSTED, 4, gui}}));
}

TEST_F(Messages, PostFromAThreadWakesTheEventLoop) {
  // Waits as Application->Run does. (A QEventLoop would return at once once an earlier test has
  // ended the application.)
  bool posted = false, late = false;
  receiver->onPosted = [&] { posted = true; };
  QTimer::singleShot(20000, [&] { late = true; });  // only stops a hang
  // The handle is read on the GUI thread and captured by value, so the poster thread never touches
  // the control itself.
  std::thread poster([target = receiver->Handle()] { PostMessageW(target, WM_POSTED, 9, 0); });
  while (!posted && !late) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  poster.join();
  ASSERT_EQ(receiver->log.size(), 1u);
  EXPECT_EQ(receiver->log[0].wParam, 9u);
}

TEST_F(Messages, HandlesAreWindowsOfTheWindowTable) {
  EXPECT_TRUE(IsWindow(receiver->Handle()));
  EXPECT_EQ(GetParent(receiver->Handle()), host->Handle());
  EXPECT_EQ(FindControl(receiver->Handle()), receiver);
  EXPECT_EQ(SendMessageW(receiver->Handle(), WM_SENT, 3, 0), 30);
  char16_t text[32];
  // The count leaves out the terminating null: "Receiver" has 8 characters.
  EXPECT_EQ(GetWindowTextW(receiver->Handle(), text, 32), 8);
  EXPECT_EQ(String(text), u"Receiver");
  // A message posted to a window freed before it is read never arrives.
  const HWND handle = receiver->Handle();
  PostMessageW(handle, WM_POSTED, 1, 0);
  // The handle was copied first, because the control cannot be asked for it after this.
  delete receiver;
  Application->ProcessMessages();
  EXPECT_FALSE(IsWindow(handle));
  EXPECT_EQ(FindControl(handle), nullptr);
}

}  // namespace
