/*
 * Puts a Qt tree view inside a control's window and routes input through that window first. The
 * event filter turns Qt's events into events for the window; MouseDefault and KeyDefault later
 * build new Qt events from the messages and send them to the view, with `replaying` set so that
 * the filter lets them pass. CellCanvas and the text helpers let the control paint rows with its
 * own canvas in client coordinates, which differ from the viewport's by ViewportOffset.
 */
#include "platform/vcl/ItemViewHost.h"

#include <QApplication>
#include <algorithm>
#include <QMouseEvent>
#include <QScrollBar>

#include "platform/vcl/GdiPrivate.h"
#include "platform/vcl/WindowState.h"

namespace {

// Lists the keys the view may act on. Others give 0, and KeyDefault then leaves the view alone.
int QtKeyOfView(WORD vk) {
  static const std::pair<WORD, int> kKeys[] = {
      {VK_LEFT, Qt::Key_Left},    {VK_RIGHT, Qt::Key_Right},   {VK_UP, Qt::Key_Up},
      {VK_DOWN, Qt::Key_Down},    {VK_HOME, Qt::Key_Home},     {VK_END, Qt::Key_End},
      {VK_PRIOR, Qt::Key_PageUp}, {VK_NEXT, Qt::Key_PageDown}, {VK_SPACE, Qt::Key_Space}};
  for (const auto& [key, qt] : kKeys)
    if (key == vk) return qt;
  return 0;
}

Qt::KeyboardModifiers KeysToModifiers(WPARAM keys) {
  Qt::KeyboardModifiers modifiers;
  if (keys & MK_SHIFT) modifiers |= Qt::ShiftModifier;
  if (keys & MK_CONTROL) modifiers |= Qt::ControlModifier;
  return modifiers;
}

Qt::MouseButtons KeysToButtons(WPARAM keys) {
  Qt::MouseButtons buttons;
  if (keys & MK_LBUTTON) buttons |= Qt::LeftButton;
  if (keys & MK_RBUTTON) buttons |= Qt::RightButton;
  if (keys & MK_MBUTTON) buttons |= Qt::MiddleButton;
  return buttons;
}

}  // namespace

ItemViewHost::ItemViewHost(TWinControl* owner, QAbstractItemModel* model,
                           QAbstractItemDelegate* delegate)
    : control(owner) {
  // The control's window must exist already: the view becomes a child of its widget.
  QWidget* window = control->Window()->widget;
  view = new PaintedItemView(window);
  view->setFrameShape(QFrame::NoFrame);
  view->setModel(model);
  view->setItemDelegate(delegate);
  // Lets Qt take the height of one row for the rest, so a long list is not measured row by row.
  view->setUniformRowHeights(true);
  // Qt opens no editor by itself; editing starts when the control calls edit().
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setExpandsOnDoubleClick(false);
  view->setDragEnabled(false);
  view->setAllColumnsShowFocus(true);
  view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  for (QWidget* part : {view->viewport(), view->header()->viewport(),
                        static_cast<QWidget*>(view->verticalScrollBar()),
                        static_cast<QWidget*>(view->horizontalScrollBar())})
    part->installEventFilter(this);
  view->installEventFilter(this);
  // Focus given to the window lands on the view, whose focus events the filter passes back to the
  // window.
  window->setFocusProxy(view);
  for (QScrollBar* bar : {view->verticalScrollBar(), view->horizontalScrollBar()}) {
    // `scrolled` is tested when the signal comes, because the owner sets it after this constructor
    // has run.
    QObject::connect(bar, &QScrollBar::valueChanged, this, [this] {
      if (scrolled) scrolled();
    });
    QObject::connect(bar, &QScrollBar::rangeChanged, this, [this] {
      if (scrolled) scrolled();
    });
  }
  Place();
  view->show();
}

ItemViewHost::~ItemViewHost() {
  // The filter goes first, so that focus events caused by hiding the view no longer reach this
  // half-destroyed host. Deletion is deferred because the view may still be handling an event
  // further up the stack.
  view->removeEventFilter(this);
  view->hide();
  view->deleteLater();
}

void ItemViewHost::Place() {
  const QRect client = control->Window()->ClientArea();
  view->setGeometry(client);
}

// With a header 20 pixels high this is (0, 20), so client y 50 is viewport y 30.
QPoint ItemViewHost::ViewportOffset() const { return view->viewport()->geometry().topLeft(); }

int ItemViewHost::RowHeight() const {
  // An empty model has no row to measure and gives no positive height; the font then supplies an
  // estimate.
  const int height = view->sizeHintForRow(0);
  return height > 0 ? height : view->fontMetrics().height() + 2;
}

bool ItemViewHost::eventFilter(QObject* watched, QEvent* event) {
  // Without this test a replayed event would be sent to the window again and come back without
  // end.
  if (replaying) return false;
  QWidget* window = control->Window() ? control->Window()->widget : nullptr;
  if (!window) return false;
  switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
      // The window hears of the focus change, and the view still gets it because the filter
      // returns false.
      if (watched == view) QApplication::sendEvent(window, event);
      return false;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      if (watched != view) return false;
      QApplication::sendEvent(window, event);  // as WM_KEYDOWN / WM_CHAR / WM_KEYUP
      return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      const QPointF global = mouse->globalPosition();
      // The position is given again in the window's coordinates, since the event arrived in those
      // of the header, a scroll bar or the rows.
      QMouseEvent copy(mouse->type(), window->mapFromGlobal(global), global, mouse->button(),
                       mouse->buttons(), mouse->modifiers());
      QApplication::sendEvent(window, &copy);
      return true;
    }
    case QEvent::Wheel: {
      if (watched == view) return false;
      QApplication::sendEvent(window, event);  // WM_MOUSEWHEEL first
      return true;
    }
    default:
      return false;
  }
}

// Chooses the part that should act, then sends it a Qt event built from the message. Messages
// outside the switch are ignored.
void ItemViewHost::MouseDefault(const TMessage& Message) {
  QEvent::Type type;
  Qt::MouseButton button = Qt::NoButton;
  switch (Message.Msg) {
    case WM_MOUSEMOVE:
      type = QEvent::MouseMove;
      break;
    case WM_LBUTTONDOWN:
      type = QEvent::MouseButtonPress, button = Qt::LeftButton;
      break;
    case WM_LBUTTONDBLCLK:
      type = QEvent::MouseButtonDblClick, button = Qt::LeftButton;
      break;
    case WM_LBUTTONUP:
      type = QEvent::MouseButtonRelease, button = Qt::LeftButton;
      break;
    case WM_RBUTTONDOWN:
      type = QEvent::MouseButtonPress, button = Qt::RightButton;
      break;
    case WM_RBUTTONUP:
      type = QEvent::MouseButtonRelease, button = Qt::RightButton;
      break;
    default:
      return;
  }
  // The halves are signed: during a drag the mouse may be left of or above the window, and 0xFFFB
  // has to read as -5, not 65531.
  const QPoint client(static_cast<SHORT>(Message.LParamLo()),
                      static_cast<SHORT>(Message.LParamHi()));
  const bool held = KeysToButtons(Message.WParam) != Qt::NoButton;
  QWidget* target = nullptr;
  if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
      (type == QEvent::MouseMove && !held)) {
    target = view->childAt(client);
    if (!target) target = view->viewport();
  } else {
    // Moves and releases after a press belong to the part that had the press; after a press the
    // control kept to itself, or during its drag, Qt hears nothing.
    if (!pressTarget || control->Dragging() || (type == QEvent::MouseMove && holdMoves)) {
      if (type == QEvent::MouseButtonRelease) pressTarget = nullptr, holdMoves = false;
      return;
    }
    target = pressTarget;
  }
  if (type == QEvent::MouseButtonPress && button == Qt::LeftButton) {
    // Remembers the part for the moves and the release that follow. On an item, moves are held
    // back so that Qt starts no drag selection.
    pressTarget = target;
    holdMoves = target == view->viewport() && pressOnItem && pressOnItem(client - ViewportOffset());
  }
  // Client coordinates serve as view coordinates here because Place lays the view over the client
  // area.
  const QPoint local = target->mapFrom(view, client);
  const QPointF global = target->mapToGlobal(QPointF(local));
  QMouseEvent event(type, QPointF(local), global, button, KeysToButtons(Message.WParam),
                    KeysToModifiers(Message.WParam));
  replaying = true;
  // sendEvent returns after the part has handled the event, so the flag covers just this one.
  QApplication::sendEvent(target, &event);
  replaying = false;
  if (type == QEvent::MouseButtonRelease && button == Qt::LeftButton)
    pressTarget = nullptr, holdMoves = false;
}

// Shift and Ctrl go along because Qt's extended selection depends on them.
void ItemViewHost::KeyDefault(WORD Key) {
  const int qtKey = QtKeyOfView(Key);
  if (!qtKey) return;
  Qt::KeyboardModifiers modifiers;
  const TShiftState shift = KeyboardStateToShiftState();
  if (shift.Contains(ssShift)) modifiers |= Qt::ShiftModifier;
  if (shift.Contains(ssCtrl)) modifiers |= Qt::ControlModifier;
  QKeyEvent press(QEvent::KeyPress, qtKey, modifiers);
  replaying = true;
  QApplication::sendEvent(view, &press);
  replaying = false;
}

void ItemViewHost::Wheel(int Delta) {
  QScrollBar* bar = view->verticalScrollBar();
  // A Delta of 240 lowers the value by 6 single steps and -120 raises it by 3; setValue keeps the
  // result within the bar's range.
  bar->setValue(bar->value() - Delta / 120 * 3 * bar->singleStep());  // 120 a notch
}

CellCanvas::CellCanvas(TCanvas* canvas) : canvas_(canvas), dc_(CreateCompatibleDC(nullptr)) {
  dc_->memory = false;
}

CellCanvas::~CellCanvas() {
  // The canvas lets go of the context before it is deleted, so it keeps no dead handle.
  canvas_->SetHandle(nullptr);
  DeleteDC(dc_);
}

void CellCanvas::Begin(const QRect& clientCell) {
  // The image is reused for cells of the same size and still holds the last one's pixels, so the
  // painter must cover the whole cell.
  if (image_.size() != clientCell.size()) image_ = QImage(clientCell.size(), QImage::Format_RGB32);
  dc_->surface = &image_;
  // Drawing at client coordinates lands inside the image: for a cell at (0, 40) the origin is (0,
  // -40), and client point (5, 45) becomes (5, 5).
  dc_->origin = -clientCell.topLeft();
  dc_->bounds = QRect();
  canvas_->SetHandle(dc_);
}

void CellCanvas::End(QPainter* painter, const QRect& viewportCell) {
  canvas_->SetHandle(nullptr);
  painter->drawImage(viewportCell.topLeft(), image_);
}

namespace {

// `Text` cut to `Width` pixels and ending in "..." when it does not fit, as the system's item
// views draw a clipped cell.
String EndEllipsis(TCanvas* Canvas, const String& Text, int Width) {
  if (Canvas->TextWidth(Text) <= Width) return Text;
  // Binary search for the longest start that fits together with the dots. The middle is rounded
  // up: with low 3 and high 4, rounding down would give 3 again and loop forever. If not even one
  // character fits, the result is "..." alone.
  size_t low = 0, high = Text.size();
  while (low < high) {
    const size_t middle = (low + high + 1) / 2;
    if (Canvas->TextWidth(Text.substr(0, middle) + u"...") <= Width)
      low = middle;
    else
      high = middle - 1;
  }
  if (low > 0 && Text[low - 1] >= 0xD800 && Text[low - 1] <= 0xDBFF) --low;  // whole characters
  return Text.substr(0, low) + u"...";
}

}  // namespace

void DrawCellText(TCanvas* Canvas, const TRect& Cell, const String& Text, int TextLeft,
                  TAlignment Alignment) {
  Canvas->FillRect(Cell);
  // Measured on a fixed text, so captions with and without descenders sit at the same height.
  const int height = Canvas->TextHeight(u"Wg");
  const TRect textRect(TextLeft, Cell.Top, Cell.Right, Cell.Bottom);
  const String shown = EndEllipsis(Canvas, Text, Cell.Right - TextLeft - 2);
  // Centred and right-aligned texts keep from the cell's right edge the margin a left-aligned
  // one keeps from its left.
  const int start = TextLeft + 2;
  // For a cell from 0 to 100, TextLeft 4 and a text 30 wide, start and margin are 6 and room is
  // 58. Right-aligned text begins at 64 and ends at 94; centred text begins at 35.
  const int margin = start - Cell.Left;
  const int room = std::max(0, Cell.Right - margin - start - Canvas->TextWidth(shown));
  const int x = start + (Alignment == taCenter ? room / 2 : Alignment == taRightJustify ? room : 0);
  Canvas->TextRect(textRect, x, Cell.Top + (Cell.Height() - height) / 2, shown);
}

void ShowOwnScrollBars(QTreeView* View, const bool Shown[2]) {
  View->setHorizontalScrollBarPolicy(Shown[0] ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  View->setVerticalScrollBarPolicy(Shown[1] ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void ScrollBarInfo(QTreeView* View, bool Vertical, int& Min, int& Max, int& Page, int& Pos) {
  const QScrollBar* bar = Vertical ? View->verticalScrollBar() : View->horizontalScrollBar();
  Min = bar->minimum();
  Page = bar->pageStep();
  // A bar from 0 to 90 with a page of 10 gives Max 100, so the last position is Max - Page.
  Max = bar->maximum() + Page;
  Pos = bar->value();
}
