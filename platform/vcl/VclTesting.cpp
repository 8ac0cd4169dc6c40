/*
 * Feeds synthetic Qt events to controls and copies their pictures, so that tests exercise the same
 * handlers as real input. InitVclTesting must come first, since the rest needs a QApplication.
 * Mouse and wheel input turns a point in a control into a widget and a point in that widget, then
 * sends the event synchronously; keys go to whatever has the focus. GrabControl renders a control
 * into a new bitmap, which SaveControlPng writes to disk.
 */
#include "platform/vcl/VclTesting.h"

#include "platform/vcl/WindowTesting.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <cstring>
#include <memory>
#include <cstdlib>
#include <filesystem>

#include "platform/vcl/Application.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/WindowState.h"

void InitVclTesting() {
  // An existing application object makes this a no-op, so later calls change neither the
  // environment nor the fonts.
  if (QCoreApplication::instance()) return;
  // Qt reads this variable while QApplication is constructed, so it has to be set before that.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (!std::getenv("ZORB_REGISTRY_DIR")) {
    // The process's own registry, gone when the process ends.
    static struct Scratch {
      std::string path = (std::filesystem::temp_directory_path() / "zorb-vcl-XXXXXX").string();
      ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
      }
    } scratch;
    // mkdtemp writes the final name over the XXXXXX inside path, so the same string serves for the
    // variable and the later removal. If it fails, the variable stays unset.
    if (mkdtemp(scratch.path.data())) setenv("ZORB_REGISTRY_DIR", scratch.path.c_str(), 1);
  }
  // QApplication keeps references to argc and argv for its whole life, so they cannot be locals on
  // the stack.
  static int argc = 1;
  static char name[] = "zorb-vcl-test";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
  SetFontFaceOverride(u"DejaVu Sans");
  Application->Initialize();
}

namespace {

struct Target {
  QWidget* widget = nullptr;
  QPoint local;
};

// A control without a window has no widget of its own, so its parent's is used and the point is
// shifted by its position: (3, 4) in a control at (10, 20) becomes (13, 24) in the parent. The
// client area's offset inside the widget is added last. Such a control must have a parent.
Target Locate(TControl* control, int x, int y) {
  TWinControl* window = dynamic_cast<TWinControl*>(control);
  if (!window) {
    window = control->Parent();
    x += control->Left(), y += control->Top();
  }
  window->HandleNeeded();
  WindowState* state = window->Window();
  return {state->widget, state->ClientArea().topLeft() + QPoint(x, y)};
}

Qt::KeyboardModifiers Modifiers(TShiftState shift) {
  Qt::KeyboardModifiers modifiers;
  if (shift.Contains(ssShift)) modifiers |= Qt::ShiftModifier;
  if (shift.Contains(ssCtrl)) modifiers |= Qt::ControlModifier;
  if (shift.Contains(ssAlt)) modifiers |= Qt::AltModifier;
  return modifiers;
}

// Inverts VirtualKeyFromQt by trying the printable keys and then the special ones. The first Qt
// key that maps to vk wins; 0 means that none does.
int QtKey(WORD vk) {
  for (int key = Qt::Key_Space; key <= Qt::Key_AsciiTilde; ++key) {
    if (VirtualKeyFromQt(key) == vk) return key;
  }
  for (int key = Qt::Key_Escape; key <= Qt::Key_Direction_R; ++key) {
    if (VirtualKeyFromQt(key) == vk) return key;
  }
  return 0;
}

}  // namespace

void InjectMouse(TControl* control, TestMouse kind, int x, int y, TShiftState shift, bool rightButton) {
  InjectMouse(control, kind, x, y, shift, rightButton ? mbRight : mbLeft);
}

void InjectMouse(TControl* control, TestMouse kind, int x, int y, TShiftState shift, TMouseButton pressed) {
  const Target target = Locate(control, x, y);
  const QPointF local(target.local);
  const QPointF global(target.widget->mapToGlobal(target.local));
  // The cursor moves before the event is sent, so a handler that asks for the cursor position gets
  // the point of the event.
  QCursor::setPos(global.toPoint());
  const Qt::MouseButton button = pressed == mbRight    ? Qt::RightButton
                                 : pressed == mbMiddle ? Qt::MiddleButton
                                                       : Qt::LeftButton;
  QEvent::Type type = QEvent::MouseMove;
  Qt::MouseButton changed = Qt::NoButton;
  Qt::MouseButtons held = QApplication::mouseButtons();
  // Buttons named in the shift state are held down (a drag moves with the left button down).
  if (shift.Contains(ssLeft)) held |= Qt::LeftButton;
  if (shift.Contains(ssRight)) held |= Qt::RightButton;
  if (shift.Contains(ssMiddle)) held |= Qt::MiddleButton;
  switch (kind) {
    case TestMouse::Down:
      // Qt's convention for the held buttons is the state after the event: a press includes its
      // own button and a release leaves it out.
      type = QEvent::MouseButtonPress, changed = button, held |= button;
      break;
    case TestMouse::DoubleClick:
      type = QEvent::MouseButtonDblClick, changed = button, held |= button;
      break;
    case TestMouse::Up:
      type = QEvent::MouseButtonRelease, changed = button, held &= ~button;
      break;
    case TestMouse::Move:
      break;
  }
  QMouseEvent event(type, local, global, changed, held, Modifiers(shift));
  // While a pop-up (a menu) is open, the desktop gives it the mouse.
  QWidget* receiver = QWidget::mouseGrabber()           ? QWidget::mouseGrabber()
                      : QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                          : target.widget;
  // The event's local point is relative to the wrong widget here, so a second event is built with
  // the point mapped from global coordinates into the receiver.
  if (receiver != target.widget) {
    QMouseEvent moved(type, receiver->mapFromGlobal(global), global, changed, held, Modifiers(shift));
    QApplication::sendEvent(receiver, &moved);
    return;
  }
  if (kind == TestMouse::Move) {
    QEnterEvent enter(local, local, global);
    // A real pointer enters a widget before it moves over it, so the enter event goes first unless
    // Qt already counts the widget as under the mouse.
    if (!target.widget->underMouse()) QApplication::sendEvent(target.widget, &enter);
  }
  QApplication::sendEvent(target.widget, &event);
}

void InjectMouse(HWND window, TestMouse kind, int x, int y, TShiftState shift, bool rightButton) {
  InjectMouse(window, kind, x, y, shift, rightButton ? mbRight : mbLeft);
}

void InjectMouse(HWND window, TestMouse kind, int x, int y, TShiftState shift, TMouseButton button) {
  // A handle that belongs to no control is ignored.
  if (TWinControl* control = FindControl(window)) InjectMouse(control, kind, x, y, shift, button);
}

void InjectClick(TControl* control, int x, int y) {
  InjectMouse(control, TestMouse::Down, x, y);
  InjectMouse(control, TestMouse::Up, x, y);
}

// The delta is passed as the vertical angle, where one notch of a common wheel is 120. Unlike
// InjectMouse, this goes straight to the control's widget, whatever grabs the mouse or pops up.
void InjectWheel(TControl* control, int x, int y, int delta, TShiftState shift) {
  const Target target = Locate(control, x, y);
  const QPointF global(target.widget->mapToGlobal(target.local));
  QWheelEvent event(QPointF(target.local), global, QPoint(), QPoint(0, delta), Qt::NoButton, Modifiers(shift),
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(target.widget, &event);
}

// Activations already posted (a pop-up handing the activation back) are handled first, and the
// deactivation is not followed by more: a window may take the activation back on the next ones.
void DeactivateApplication() {
  QCoreApplication::processEvents();
  QApplication::setActiveWindow(nullptr);
}

void InjectMouseLeave(TControl* control) {
  const Target target = Locate(control, 0, 0);
  // Takes the cursor far outside the windows first, so code that asks for its position while
  // handling the leave event does not find it over the control.
  QCursor::setPos(-10000, -10000);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(target.widget, &leave);
}

namespace {

// The focused control's own widget is preferred to Qt's focus widget. With neither, the key is
// dropped silently.
void SendKey(QEvent::Type type, WORD virtualKey, TShiftState shift, const String& text) {
  QWidget* receiver = QApplication::focusWidget();
  if (TWinControl* focused = FocusedControl(); focused && focused->Window()) receiver = focused->Window()->widget;
  if (!receiver) return;
  int key = QtKey(virtualKey);
  // Qt reports Shift+Tab as a key of its own, Key_Backtab, so the plain lookup result is replaced.
  if (key == Qt::Key_Tab && shift.Contains(ssShift)) key = Qt::Key_Backtab;
  QKeyEvent event(type, key, Modifiers(shift), QString::fromStdU16String(text));
  QApplication::sendEvent(receiver, &event);
}

}  // namespace

// The receiver is looked up anew for the release: when the press moves the focus, the release goes
// to the newly focused control.
void InjectKey(WORD virtualKey, TShiftState shift, const String& text) {
  SendKey(QEvent::KeyPress, virtualKey, shift, text);
  SendKey(QEvent::KeyRelease, virtualKey, shift, text);
}

void InjectKeyDown(WORD virtualKey, TShiftState shift, const String& text) {
  SendKey(QEvent::KeyPress, virtualKey, shift, text);
}

void InjectKeyUp(WORD virtualKey, TShiftState shift) {
  SendKey(QEvent::KeyRelease, virtualKey, shift, {});
  // Qt takes its modifier state from key presses only: a press of no key carries the state after
  // the release.
  if (QWidget* receiver = QApplication::focusWidget()) {
    QKeyEvent none(QEvent::KeyPress, Qt::Key_unknown, Modifiers(shift));
    QApplication::sendEvent(receiver, &none);
  }
}

// A windowed control is grabbed whole, with its frame and children. One without a window is cut
// out of its parent's widget, so the picture also holds whatever shows behind it.
TBitmap* GrabControl(TControl* control) {
  auto* window = dynamic_cast<TWinControl*>(control);
  QImage image;
  if (window) {
    window->HandleNeeded();
    image = window->Window()->widget->grab().toImage();
  } else {
    const Target target = Locate(control, 0, 0);
    image = target.widget->grab(QRect(target.local, QSize(control->Width(), control->Height()))).toImage();
  }
  image = image.convertToFormat(QImage::Format_RGB32);
  auto* bitmap = new TBitmap;
  bitmap->SetSize(image.width(), image.height());
  for (int y = 0; y < image.height(); ++y) {
    auto* row = static_cast<QRgb*>(bitmap->ScanLine(y));
    const auto* source = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    // Format_RGB32 keeps 0xFF in the top byte, which is cleared here: 0xFF336699 is stored as
    // 0x00336699.
    for (int x = 0; x < image.width(); ++x) row[x] = source[x] & 0x00FFFFFF;
  }
  return bitmap;
}

// Owns the grabbed bitmap and frees it on return. Rows are copied at 4 bytes per pixel; the
// cleared top byte does no harm because Format_RGB32 ignores it. False means that Qt could not
// write the picture.
bool SaveControlPng(TControl* control, const String& fileName) {
  std::unique_ptr<TBitmap> bitmap(GrabControl(control));
  QImage image(bitmap->Width(), bitmap->Height(), QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    std::memcpy(image.scanLine(y), bitmap->ScanLine(y), static_cast<size_t>(image.width()) * 4);
  }
  return image.save(QString::fromStdU16String(fileName), "PNG");
}
