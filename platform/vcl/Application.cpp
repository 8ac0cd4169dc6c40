#include "platform/vcl/Application.h"

#include <QApplication>
#include <QEventLoop>
#include <QThread>

#include "platform/vcl/WindowState.h"

namespace {
TApplication theApplication(nullptr);
}

TApplication* Application = &theApplication;

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {}

TApplication::~TApplication() = default;

void TApplication::ProcessMessages() {
  if (!QCoreApplication::instance()) return;
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TApplication::Run() {
  if (!QCoreApplication::instance()) return;
  while (!FTerminated) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void TApplication::Terminate() {
  FTerminated = true;
  if (QCoreApplication::instance()) QCoreApplication::instance()->exit(0);
}

void TApplication::Minimize() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (dynamic_cast<VclWidget*>(window) && window->isVisible()) window->showMinimized();
  }
  if (OnMinimize) OnMinimize(this);
}

void TApplication::Restore() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (dynamic_cast<VclWidget*>(window) && window->isMinimized()) window->showNormal();
  }
  if (OnRestore) OnRestore(this);
}

void TApplication::HandleException(TObject* Sender, const std::exception& E) {
  if (OnException) OnException(Sender, E);
}

bool TApplication::IsKeyMsg(MSG& Msg, TWinControl* Target) {
  const bool key = Msg.message >= WM_KEYDOWN && Msg.message <= WM_SYSCHAR;
  if (!key || !Target) return false;
  return Target->Perform(CN_BASE + Msg.message, Msg.wParam, Msg.lParam) != 0;
}

void TApplication::DispatchInput(MSG& Msg, TWinControl* Target) {
  try {
    bool handled = false;
    if (OnMessage) OnMessage(Msg, handled);
    if (handled || IsKeyMsg(Msg, Target) || !Target) return;
    Target->Perform(Msg.message, Msg.wParam, Msg.lParam);
  } catch (const std::exception& error) {
    HandleException(this, error);
  }
}

void DeliverInput(TWinControl* control, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!control) return;
  // Keys go to the focused window, as Windows sends them.
  if (message >= WM_KEYDOWN && message <= WM_SYSCHAR && FocusedControl()) control = FocusedControl();
  const QPoint cursor = QCursor::pos();
  MSG msg{control->HandleAllocated() ? control->Handle() : nullptr, message, wParam, lParam, 0,
          {cursor.x(), cursor.y()}};
  Application->DispatchInput(msg, control);
}
