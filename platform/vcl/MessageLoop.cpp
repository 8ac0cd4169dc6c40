/*
 * Connects the thread's message queue to Qt: a wake queues one drain on the application object,
 * and the drain empties the queue through Application.
 */
#include "platform/vcl/MessageLoop.h"

#include <QCoreApplication>
#include <atomic>

#include "platform/vcl/Application.h"
#include "platform/vcl/rtl/Thread.h"
#include "platform/win/Messages.h"

namespace {

// One drain waits in Qt's queue at a time, however many messages were posted meanwhile.
std::atomic<bool> drainQueued{false};

void WakeGuiThread() {
  if (drainQueued.exchange(true)) return;
  QCoreApplication* application = QCoreApplication::instance();
  if (!application) {
    // Reset so that a wake after the application exists can queue a drain.
    drainQueued = false;
    return;
  }
  QMetaObject::invokeMethod(
      application,
      [] {
        // Cleared before draining, so a message posted during the drain queues another one.
        drainQueued = false;
        DispatchQueuedMessages();
      },
      Qt::QueuedConnection);
}

}  // namespace

void HookGuiQueue() {
  static bool hooked = false;
  if (hooked || !IsMainThread()) return;
  hooked = true;
  SetThreadWakeHook(WakeGuiThread);
}

bool DispatchQueuedMessages() {
  bool handled = false;
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    Application->ProcessMessage(msg);
    handled = true;
  }
  return handled;
}
