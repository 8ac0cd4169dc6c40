#pragma once
// The real window behind a TWinControl: a QWidget, its handle, and a backing store that all
// drawing lands on (paint messages and drawing outside them alike), so what a control draws is
// shown at once and seen by a grab. Private to the layer.

#include <QImage>
#include <QRegion>
#include <QWidget>
#include <map>

#include "platform/vcl/Controls.h"
#include "platform/vcl/GdiPrivate.h"
#include "platform/vcl/WindowFunctions.h"

class VclWidget : public QWidget {
 public:
  VclWidget(TWinControl* control, QWidget* parent, Qt::WindowFlags flags);
  TWinControl* control;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool focusNextPrevChild(bool) override { return false; }  // Tab is the controls' business
};

struct WindowState {
  explicit WindowState(TWinControl* control);
  ~WindowState();

  void EnsureBacking();
  // Paints what is invalid: the frame (WM_NCPAINT), then WM_ERASEBKGND and WM_PAINT.
  void PaintPending();
  void InvalidateClient(const QRect& clientRect);
  QRect ClientArea() const;  // in window coordinates
  // A device context on the backing store: the client area, or the whole window.
  HDC CreateDC(bool wholeWindow);
  HDC CreateDCFor(QPoint origin, QRect bounds);

  TWinControl* control;
  VclWidget* widget;
  HWND handle;
  QImage backing;
  QRegion invalid;  // window coordinates
  bool frameInvalid = true;
  bool painting = false;
  bool mouseInNonClient = false;  // a WM_NCMOUSEMOVE came last: WM_NCMOUSELEAVE is owed
  HDC paintDC = nullptr;  // the DC of the WM_PAINT being handled
  HRGN windowRegion = nullptr;
  std::map<String, HANDLE> props;
};

// Input from Qt, delivered as Windows messages through the application's message filter.
void DeliverInput(TWinControl* control, UINT message, WPARAM wParam, LPARAM lParam);
// Makes a shown top-level window the active one.
void ActivateWindow(QWidget* window);
// The window is shown without taking the activation (WS_EX_NOACTIVATE, SW_SHOWNA).
bool ShowsWithoutActivation(TWinControl* control);
// The control under the mouse changed: CM_MOUSELEAVE to the old one, CM_MOUSEENTER to the new.
void TrackMouseControl(TControl* control);
void ForgetControl(TControl* control);
// Focus moved between windows: CM_EXIT up the old chain, CM_ENTER down the new one.
void FocusMoved(TWinControl* from, TWinControl* to);
TWinControl* FocusedControl();
TControl* CaptureControl();
void SetCaptureControl(TControl* control);
WORD VirtualKeyFromQt(int key);
void SetKeyDown(WORD key, bool down);
