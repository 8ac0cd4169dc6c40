/*
 * Runs the application object on top of Qt: start-up, the event loop, message dispatch, hints and
 * application-wide events. Run initialises, installs the hooks for worker threads and queued
 * messages, shows the main form and processes events until Terminate sets the flag. Input reaches
 * DispatchInput with its target control, while ProcessMessage finds the target from the window
 * handle; both let filters and the key check go first. Most notices go to the application's own
 * handler and then to the TApplicationEvents in creation order.
 */
#include "platform/vcl/Application.h"

#include <QApplication>
#include <filesystem>
#include <string>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <QToolTip>

#include "platform/vcl/AppEvnts.h"
#include "platform/vcl/MessageLoop.h"
#include "platform/vcl/UxTheme.h"
#include "platform/win/Messages.h"
#include "platform/win/WindowHandles.h"

#include "platform/vcl/WindowState.h"
#include "platform/vcl/rtl/Thread.h"

namespace {
TApplication theApplication(nullptr);
}

TApplication* Application = &theApplication;

namespace {
// Worker threads' Synchronize calls run from the GUI thread's event loop.
void HookSynchronize() {
  // Called on each pump, so a hook that is already installed stays.
  if (WakeMainThread) return;
  WakeMainThread = [] {
    if (QCoreApplication* application = QCoreApplication::instance()) {
      // The queued call returns to the worker at once and runs CheckSynchronize later in the
      // thread of the Qt application object.
      QMetaObject::invokeMethod(application, [] { CheckSynchronize(); }, Qt::QueuedConnection);
    }
  };
}
}  // namespace

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {}

TApplication::~TApplication() = default;

void TApplication::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Drops the pointer when the main form goes away, so that Run cannot show a destroyed form.
  if (Operation == opRemove && AComponent == FMainForm) FMainForm = nullptr;
}

// Once per process: a test's recording theme library installed afterwards stays. A program
// gets its window system here; tests have made theirs before.
void TApplication::Initialize() {
  static bool initialized = false;
  if (initialized) return;
  if (!QCoreApplication::instance()) {
    static std::string program = std::filesystem::read_symlink("/proc/self/exe").filename().string();
    // QApplication keeps references to argc and argv, so these have to live as long as it does;
    // hence the statics.
    static int argc = 1;
    static char* argv[] = {program.data(), nullptr};
    new QApplication(argc, argv);
  }
  initialized = true;
  InstallUxTheme();
}

HWND TApplication::Handle() {
  // The window is made on first request with the title of that moment; SetTitle passes later
  // changes on.
  if (!FHandle) FHandle = CreateWindowExW(0, u"TApplication", FTitle.c_str(), WS_POPUP, nullptr, nullptr, nullptr);
  return FHandle;
}

void TApplication::SetTitle(const String& Value) {
  FTitle = Value;
  if (FHandle) SetWindowTextW(FHandle, FTitle.c_str());
}

// Synchronize calls and queued messages are handled even without a Qt application; only the Qt
// events after them need one.
void TApplication::ProcessMessages() {
  HookSynchronize();
  HookGuiQueue();
  CheckSynchronize();
  DispatchQueuedMessages();
  if (!QCoreApplication::instance()) return;
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TApplication::Run() {
  Initialize();
  HookSynchronize();
  HookGuiQueue();
  if (!QCoreApplication::instance()) return;
  // Terminate may have been called before Run, in which case the form is not shown and the loop
  // ends at once.
  if (FMainForm && !FTerminated) FMainForm->SetVisible(true);
  while (!FTerminated) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void TApplication::Terminate() {
  // The flag ends the loop in Run; the exit call below is for event loops started through exec.
  FTerminated = true;
  if (QCoreApplication::instance()) QCoreApplication::instance()->exit(0);
}

void TApplication::Minimize() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    // Only the library's own windows are touched, not other top-level Qt widgets such as tooltips.
    if (dynamic_cast<VclWidget*>(window) && window->isVisible()) window->showMinimized();
  }
  if (OnMinimize) OnMinimize(this);
  for (TApplicationEvents* events : TApplicationEvents::All()) {
    if (events->OnMinimize) events->OnMinimize(this);
  }
}

void TApplication::Restore() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (dynamic_cast<VclWidget*>(window) && window->isMinimized()) window->showNormal();
  }
  if (OnRestore) OnRestore(this);
  for (TApplicationEvents* events : TApplicationEvents::All()) {
    if (events->OnRestore) events->OnRestore(this);
  }
}

void TApplication::HandleException(TObject* Sender, const std::exception& E) {
  if (OnException) OnException(Sender, E);
  for (TApplicationEvents* events : TApplicationEvents::All()) {
    if (events->OnException) events->OnException(Sender, E);
  }
}

bool TApplication::IsKeyMsg(MSG& Msg, TWinControl* Target) {
  const bool key = Msg.message >= WM_KEYDOWN && Msg.message <= WM_SYSCHAR;
  if (!key || !Target) return false;
  // The control first gets the key as a CN_ notification; a nonzero answer means it used the key,
  // and the ordinary message is then not sent.
  return Target->Perform(CN_BASE + Msg.message, Msg.wParam, Msg.lParam) != 0;
}

bool TApplication::FilterMessage(MSG& Msg) {
  bool handled = false;
  if (OnMessage) OnMessage(Msg, handled);
  for (TApplicationEvents* events : TApplicationEvents::All()) {
    // Once a handler has set handled, the remaining ones are not asked.
    if (!handled && events->OnMessage) events->OnMessage(Msg, handled);
  }
  return handled;
}

void TApplication::DispatchInput(MSG& Msg, TWinControl* Target) {
  try {
    // Filters run even when there is no target, so handlers also see messages that reach no
    // control.
    if (FilterMessage(Msg) || IsKeyMsg(Msg, Target) || !Target) return;
    Target->Perform(Msg.message, Msg.wParam, Msg.lParam);
  } catch (const std::exception& error) {
    HandleException(this, error);
  }
}

void TApplication::ProcessMessage(MSG& Msg) {
  // WM_QUIT is taken before the filters, so no OnMessage handler can hold it back.
  if (Msg.message == WM_QUIT) return Terminate();
  try {
    if (FilterMessage(Msg) || IsKeyMsg(Msg, FindControl(Msg.hwnd))) return;
    DispatchMessageW(&Msg);
  } catch (const std::exception& error) {
    HandleException(this, error);
  }
}

namespace {
// Returns null until a Qt application exists, so callers have to check. The one timer is shared by
// all controls and belongs to the application.
QTimer* HintTimer() {
  static QTimer* timer = nullptr;
  if (!timer && QCoreApplication::instance()) {
    timer = new QTimer(QCoreApplication::instance());
    timer->setSingleShot(true);
  }
  return timer;
}
}  // namespace

void TApplication::HintMouseMessage(TControl* Control) {
  // Moving within the same control neither restarts the pause nor hides a hint that is showing.
  if (Control == FHintControl) return;
  CancelHint();
  // Has to follow CancelHint, which clears the field. It is set even for a control without a hint,
  // so further moves over that control return early.
  FHintControl = Control;
  QTimer* timer = HintTimer();
  if (!Control || !timer || !FShowHint || !Control->ShowHint() || GetShortHint(Control->Hint()).empty()) return;
  // Without this the timer would collect one connection per control visited and run them all at
  // each timeout.
  QObject::disconnect(timer, nullptr, nullptr, nullptr);
  QObject::connect(timer, &QTimer::timeout, [this, Control] {
    // The hint appears only if the mouse is still over the control the timer was started for.
    if (FHintControl == Control) ShowHintFor(Control);
  });
  timer->start(FHintPause);
}

void TApplication::CancelHint() {
  FHintControl = nullptr;
  if (QTimer* timer = HintTimer()) timer->stop();
  if (QCoreApplication::instance()) QToolTip::hideText();
}

void TApplication::ShowHintFor(TControl* Control) {
  THintInfo info;
  info.HintControl = Control;
  const QPoint cursor = QCursor::pos();
  info.CursorPos = Control->ScreenToClient({cursor.x(), cursor.y()});
  // Places the hint 20 pixels below the cursor position so the pointer does not cover it; handlers
  // may move it.
  info.HintPos = {cursor.x(), cursor.y() + 20};
  info.CursorRect = Control->ClientRect();
  info.HideTimeout = FHintHidePause;
  info.HintStr = GetShortHint(Control->Hint());
  // Handlers receive this text apart from the record, and it is the one shown. Each handler sees
  // the changes of those before it, and an empty text cancels the hint.
  String text = info.HintStr;
  bool canShow = true;
  if (OnShowHint) OnShowHint(text, canShow, info);
  for (TApplicationEvents* events : TApplicationEvents::All()) {
    if (events->OnShowHint) events->OnShowHint(text, canShow, info);
  }
  if (!canShow || text.empty()) return;
  QToolTip::showText(QPoint(info.HintPos.X, info.HintPos.Y), QString::fromStdU16String(text), nullptr, QRect(),
                     info.HideTimeout);
}

void TApplication::SettingChange(int Flag, const String& Section) {
  for (TApplicationEvents* events : TApplicationEvents::All()) {
    // Starts at zero for each component, so one handler's answer does not reach the next.
    LRESULT result = 0;
    if (events->OnSettingChange) events->OnSettingChange(this, Flag, Section, result);
  }
}

void DeliverInput(TWinControl* control, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!control) return;
  // Keys go to the focused window, as Windows sends them.
  if (message >= WM_KEYDOWN && message <= WM_SYSCHAR && FocusedControl()) control = FocusedControl();
  const QPoint cursor = QCursor::pos();
  // Handle would create a window that does not exist yet, so a control without one gets a null
  // handle.
  MSG msg{control->HandleAllocated() ? control->Handle() : nullptr, message, wParam, lParam, 0,
          {cursor.x(), cursor.y()}};
  // The control is passed beside the message, so it is reached even when the handle is null.
  Application->DispatchInput(msg, control);
}
