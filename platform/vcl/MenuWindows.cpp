// Menu windows: a tracked menu opens as a pop-up window with one window per open sub-menu; the
// mouse and keys move the hot entry, open sub-menus, choose or cancel, and the call that opened
// the menu returns when it closes. A window's menu bar is a row of its frame; a click there opens
// the entry's drop-down, and the mouse moving onto another bar entry switches to that one.

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <memory>

#include "platform/vcl/Bitmap.h"
#include "platform/vcl/FormsTesting.h"
#include "platform/vcl/MenuPrivate.h"
#include "platform/vcl/WindowState.h"

namespace {

// A menu window reserves this many pixels on each side: Render's two edge rings take two and the
// third keeps the menu background. Sub-menu placement uses the same number to line rows up.
constexpr int kBorder = 3;

class MenuSession;

// One open menu level. It draws into a backing image and passes its input to the session, which
// decides what happens and closes the window.
class MenuWindow : public QWidget {
 public:
  MenuWindow(MenuSession* session, HMENU menu)
      : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint), menu(menu), session(session) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt reports moves only while a button is held, and hovering would not
    // change the hot entry.
    setMouseTracking(true);
    dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, gdi::StockBitmap());
    dc->memory = false;
    // The device context draws straight into the member image. The pointer stays good when Layout
    // assigns a new image, because the member itself does not move. This must come before Layout,
    // which measures and draws through dc.
    dc->surface = &backing;
    Layout();
  }
  ~MenuWindow() override { DeleteDC(dc); }

  // Stacks the rows at their own sizes, then widens them all to the widest so that the whole row
  // reacts to the mouse. Entries measuring 80x20 and 120x20 get rows at y 3 and 23, both 120 wide,
  // in a window of 126x46.
  void Layout() {
    const HMENU__* found = menus::Find(menu);
    int width = 0, y = kBorder;
    rects.clear();
    for (const MenuEntry& entry : found->entries) {
      int w = 0, h = 0;
      menus::Measure(menu, entry, dc, w, h);
      rects.emplace_back(kBorder, y, w, h);
      width = std::max(width, w);
      y += h;
    }
    for (QRect& rect : rects) rect.setWidth(width);
    resize(width + 2 * kBorder, y + kBorder);
    backing = QImage(size(), QImage::Format_RGB32);
    Render();
  }

  // Redraws the whole image. A menu that was destroyed while open leaves the last picture in
  // place.
  void Render() {
    const HMENU__* found = menus::Find(menu);
    if (!found) return;
    RECT all{0, 0, width(), height()};
    FillRect(dc, &all, menus::Background(menu));
    // Outer ring first, then inner, as pairs of top-left and bottom-right colours. The bottom and
    // right strips are filled last, so the dark colour takes the corners where the two meet.
    const int edges[][2] = {{COLOR_3DLIGHT, COLOR_3DDKSHADOW}, {COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW}};
    for (int ring = 0; ring < 2; ++ring) {
      auto fill = [&](int l, int t, int r, int b, int color) {
        HBRUSH brush = CreateSolidBrush(GetSysColor(color));
        RECT rect{l, t, r, b};
        FillRect(dc, &rect, brush);
        DeleteObject(brush);
      };
      const int w = width() - ring, h = height() - ring;
      fill(ring, ring, w, ring + 1, edges[ring][0]);
      fill(ring, ring, ring + 1, h, edges[ring][0]);
      fill(ring, h - 1, w, h, edges[ring][1]);
      fill(w - 1, ring, w, h, edges[ring][1]);
    }
    // Bounded by both lists, since the menu's entries may have changed since Layout measured them.
    for (size_t i = 0; i < rects.size() && i < found->entries.size(); ++i) {
      const MenuEntry& entry = found->entries[i];
      UINT state = 0;
      if (static_cast<int>(i) == hot) state |= ODS_SELECTED;
      if (!entry.Enabled()) state |= ODS_GRAYED | ODS_DISABLED;
      if (entry.state & MFS_CHECKED) state |= ODS_CHECKED;
      if (entry.state & MFS_DEFAULT) state |= ODS_DEFAULT;
      const QRect& r = rects[i];
      // QRect's right() and bottom() name the last pixel inside, while a RECT ends one past it: a
      // row at left 3, width 120, has right() 122 and needs 123.
      menus::Draw(menu, entry, dc, RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1}, state);
    }
    update();
  }

  // Returns -1 on the border. Separators and disabled entries are found too, so callers must check
  // for them.
  int EntryAt(QPoint global) const {
    const QPoint local = mapFromGlobal(global);
    for (size_t i = 0; i < rects.size(); ++i)
      if (rects[i].contains(local)) return static_cast<int>(i);
    return -1;
  }

  QRect ScreenRect(int entry) const { return QRect(mapToGlobal(rects[static_cast<size_t>(entry)].topLeft()), rects[static_cast<size_t>(entry)].size()); }

  HMENU menu;
  MenuSession* session;  // null once the session ended
  std::vector<QRect> rects;
  // Index into both rects and the menu's entries, -1 for none. SetHot changes it and redraws.
  int hot = -1;
  QImage backing;
  HDC dc;

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    painter.drawImage(event->rect(), backing, event->rect());
  }
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
};

// The innermost running session. Each session keeps the one before it in outer_, so a menu opened
// from within another's handler stacks on top, and the test hooks reach only the newest.
MenuSession* current = nullptr;
// When set, Run calls this in place of its event loop, so a test can drive the menu synchronously.
std::function<void(HMENU)> openedHandler;

// The state of one tracked menu and its open sub-menus. Input handlers record the outcome in
// chosen_ or switchTo_ and call Finish; the caller reads both after Run returns.
class MenuSession {
 public:
  MenuSession(TWinControl* barWindow, HMENU bar, int barEntry)
      : outer_(std::exchange(current, this)), barWindow_(barWindow), bar_(bar), barEntry_(barEntry) {}
  // Restoring outer_ requires sessions to end in reverse order of creation, which holds for the
  // local variables in Track and TrackBar.
  ~MenuSession() {
    Finish();
    current = outer_;
  }

  // Shows the menu and waits until it closes; the chosen command or 0.
  UINT Run(HMENU menu, QPoint at, UINT flags) {
    Open(menu, at, flags, nullptr);
    if (openedHandler) {
      openedHandler(menu);
      if (!finished_) Finish();  // a test that left the menu open cancels it
    } else if (!finished_) {
      // Skipped if the session already ended while the window was being shown, because nothing
      // would be left to quit the loop. loop_ is set only while the loop runs, since it points at
      // a local.
      QEventLoop loop;
      loop_ = &loop;
      loop.exec();
      loop_ = nullptr;
    }
    return chosen_;
  }

  // The bar entry to open next, or -1 when the menu closed for good.
  int SwitchTo() const { return switchTo_; }

  MenuWindow* WindowOf(HMENU menu) const {
    for (MenuWindow* window : windows_)
      if (window->menu == menu) return window;
    return nullptr;
  }
  MenuWindow* Top() const { return windows_.empty() ? nullptr : windows_.back(); }

  // Menu windows are tested before the bar because they may cover it. A move outside both leaves
  // the hot entry and open sub-menus as they are.
  void MouseMove(QPoint global) {
    if (MenuWindow* window = WindowAt(global)) {
      Hover(window, window->EntryAt(global));
    } else if (const int entry = BarEntryAt(global); entry >= 0 && entry != barEntry_) {
      switchTo_ = entry;
      Finish();
    }
  }

  void MousePress(QPoint global) {
    // A press inside a menu does nothing yet; the entry is chosen on release.
    if (WindowAt(global)) return;
    const int entry = BarEntryAt(global);
    if (entry >= 0 && entry != barEntry_) switchTo_ = entry;
    Finish();  // outside every menu, or the open bar entry again: closes
  }

  // A release outside the menus is ignored, so letting go of the button that opened the menu does
  // not close it.
  void MouseRelease(QPoint global) {
    MenuWindow* window = WindowAt(global);
    if (!window) return;
    if (const int entry = window->EntryAt(global); entry >= 0) Choose(window, entry);
  }

  // Keys act on the deepest open menu. Escape and Left close one level; at the first level Escape
  // ends the session and Left moves along the bar if there is one.
  void Key(WORD key) {
    MenuWindow* window = Top();
    if (!window) return;
    const std::vector<MenuEntry>& entries = menus::Find(window->menu)->entries;
    switch (key) {
      case VK_ESCAPE:
        if (windows_.size() > 1) CloseAfter(windows_[windows_.size() - 2]);
        else Finish();
        break;
      case VK_UP:
      case VK_DOWN: {
        const int count = static_cast<int>(entries.size());
        int next = window->hot;
        // At most one full round, so a menu of nothing but separators still ends the loop. With
        // three entries and none hot, Down starts at 0 and Up at 2; Down from 2 wraps to 0.
        // Disabled entries can become hot.
        for (int step = 0; step < count; ++step) {
          next = key == VK_DOWN ? (next + 1) % count : (next <= 0 ? count - 1 : next - 1);
          if (!entries[static_cast<size_t>(next)].Separator()) break;
        }
        if (count > 0) SetHot(window, next);
        break;
      }
      case VK_RIGHT:
        if (window->hot >= 0 && entries[static_cast<size_t>(window->hot)].subMenu) {
          OpenSub(window, window->hot);
          // Once OpenSub has opened a window it is the top one, so this call makes its first entry
          // that is not a separator hot.
          Key(VK_DOWN);
        } else if (bar_) {
          SwitchBar(+1);
        }
        break;
      case VK_LEFT:
        if (windows_.size() > 1) CloseAfter(windows_[windows_.size() - 2]);
        else if (bar_) SwitchBar(-1);
        break;
      case VK_RETURN:
        if (window->hot >= 0) Choose(window, window->hot);
        break;
      default:
        break;
    }
  }

  // Can be called repeatedly; later calls do nothing. Under a test handler there is no loop to
  // quit, and Run returns when the handler does.
  void Finish() {
    if (finished_) return;
    finished_ = true;
    for (MenuWindow* window : windows_) Dispose(window);
    windows_.clear();
    if (loop_) loop_->quit();
  }

 private:
  // The flags shift the menu relative to the given point; with none of them set, its top left
  // corner goes there. parent is null for the first menu.
  void Open(HMENU menu, QPoint at, UINT flags, MenuWindow* parent) {
    auto* window = new MenuWindow(this, menu);
    const QSize size = window->size();
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    int x = at.x(), y = at.y();
    if (flags & TPM_RIGHTALIGN) x -= size.width();
    else if (flags & TPM_CENTERALIGN) x -= size.width() / 2;
    if (flags & TPM_BOTTOMALIGN) y -= size.height();
    else if (flags & TPM_VCENTERALIGN) y -= size.height() / 2;
    // A sub-menu that would pass the right edge flips to its parent's left, overlapping it by the
    // border. On a screen 1000 wide, a sub-menu 100 wide whose parent is at x 850 moves to 753. A
    // first menu is pushed back inside instead.
    if (x + size.width() > screenWidth) x = parent ? parent->x() - size.width() + kBorder : screenWidth - size.width();
    if (y + size.height() > screenHeight) y = screenHeight - size.height();
    // Clamping to zero comes last, so a menu larger than the screen keeps its top left corner
    // visible.
    window->move(std::max(0, x), std::max(0, y));
    windows_.push_back(window);
    window->show();
  }

  // Searches newest first, because a sub-menu overlaps the edge of its parent and lies on top.
  MenuWindow* WindowAt(QPoint global) const {
    for (auto it = windows_.rbegin(); it != windows_.rend(); ++it)
      if ((*it)->geometry().contains(global)) return *it;
    return nullptr;
  }

  // Returns -1 for a menu tracked without a bar, which turns off bar switching in the mouse
  // handlers.
  int BarEntryAt(QPoint global) const {
    if (!bar_ || !barWindow_ || !barWindow_->Window()) return -1;
    return menus::BarEntryAt(barWindow_, bar_, barWindow_->Window()->widget->mapFromGlobal(global));
  }

  void SwitchBar(int step) {
    const int count = GetMenuItemCount(bar_);
    if (count <= 0) return;
    // Adding count keeps the sum from going negative: with four entries, a step of -1 from entry 0
    // gives 3, and +1 from entry 3 gives 0.
    switchTo_ = (barEntry_ + step + count) % count;
    Finish();
  }

  // The window may be the one whose event handler is running, so it is hidden now and deleted
  // later from the event loop. Clearing session first makes it ignore events that still arrive.
  void Dispose(MenuWindow* window) {
    window->session = nullptr;
    window->hide();
    window->deleteLater();
  }

  // Closes from the deepest menu back until window is the last one open. A window that is not in
  // the list would close them all.
  void CloseAfter(MenuWindow* window) {
    while (!windows_.empty() && windows_.back() != window) {
      Dispose(windows_.back());
      windows_.pop_back();
    }
  }

  void SetHot(MenuWindow* window, int entry) {
    // Done even when the entry stays the same, so that going back to a parent menu closes what is
    // open below it.
    CloseAfter(window);
    if (window->hot == entry) return;
    window->hot = entry;
    window->Render();
  }

  void OpenSub(MenuWindow* window, int entry) {
    const MenuEntry& item = menus::Find(window->menu)->entries[static_cast<size_t>(entry)];
    if (!item.subMenu || !item.Enabled() || !menus::Find(item.subMenu)) return;
    const QRect rect = window->ScreenRect(entry);
    // One border up puts the sub-menu's first row level with the entry that opened it.
    Open(item.subMenu, QPoint(rect.right() + kBorder, rect.top() - kBorder), 0, window);
  }

  // Returns early when nothing would change. With the window on top, moving within the same entry
  // does not reopen a sub-menu just closed by Escape or Left; with its sub-menu open, that stays
  // open. An entry of -1 clears the hot entry and closes deeper menus.
  void Hover(MenuWindow* window, int entry) {
    if (window->hot == entry && (entry < 0 || window == Top() || WindowOf(SubMenuOf(window, entry)))) return;
    SetHot(window, entry);
    if (entry >= 0) OpenSub(window, entry);
  }

  static HMENU SubMenuOf(MenuWindow* window, int entry) {
    return menus::Find(window->menu)->entries[static_cast<size_t>(entry)].subMenu;
  }

  // Separators and disabled entries leave the menu open, and an entry with a sub-menu goes through
  // Hover instead of ending the session.
  void Choose(MenuWindow* window, int entry) {
    const MenuEntry& item = menus::Find(window->menu)->entries[static_cast<size_t>(entry)];
    if (item.Separator() || !item.Enabled()) return;
    if (item.subMenu) {
      Hover(window, entry);
      return;
    }
    chosen_ = item.id;
    Finish();
  }

  MenuSession* outer_;
  TWinControl* barWindow_;
  HMENU bar_;
  int barEntry_;
  // The open path, first menu at the front and deepest at the back.
  std::vector<MenuWindow*> windows_;
  QEventLoop* loop_ = nullptr;
  bool finished_ = false;
  UINT chosen_ = 0;
  int switchTo_ = -1;
};

// Passes screen coordinates because a pop-up can receive events for points outside itself; the
// session works out which menu or bar entry lies there.
void MenuWindow::mouseMoveEvent(QMouseEvent* event) {
  if (session) session->MouseMove(event->globalPosition().toPoint());
}
void MenuWindow::mousePressEvent(QMouseEvent* event) {
  if (session) session->MousePress(event->globalPosition().toPoint());
}
void MenuWindow::mouseReleaseEvent(QMouseEvent* event) {
  if (session) session->MouseRelease(event->globalPosition().toPoint());
}
void MenuWindow::keyPressEvent(QKeyEvent* event) {
  if (session) session->Key(VirtualKeyFromQt(event->key()));
}
void MenuWindow::closeEvent(QCloseEvent* event) {
  // The desktop closed the pop-up (a click in another program): the menu is cancelled.
  if (session) session->Finish();
  QWidget::closeEvent(event);
}

// Measures through a temporary device context, so it needs no window.
QSize BarEntrySize(HMENU bar, const MenuEntry& entry) {
  HDC dc = CreateCompatibleDC(nullptr);
  int width = 0, height = 0;
  menus::Measure(bar, entry, dc, width, height);
  DeleteDC(dc);
  return QSize(width, height);
}

}  // namespace

// Without a bar, the outcome is the chosen command, or 0 if cancelled.
UINT menus::Track(HMENU menu, QPoint screen, UINT flags) {
  MenuSession session(nullptr, nullptr, -1);
  return session.Run(menu, screen, flags);
}

// In window coordinates: the row directly above where the top inset ends. With insets of 4 left,
// 50 top and 4 right, a bar height of 20 and a window 300 wide, it is at (4, 30), 292x20.
QRect menus::BarRect(TWinControl* window) {
  const TRect insets = window->NonClientInsets();
  const int height = window->MenuBarHeight();
  return QRect(insets.Left, insets.Top - height, window->Width() - insets.Left - insets.Right, height);
}

// Places the entries side by side without wrapping or cutting them off at the row's end. Painting,
// hit testing and drop-down placement all use it, so they agree.
std::vector<QRect> menus::BarLayout(TWinControl* window, HMENU bar) {
  std::vector<QRect> rects;
  const HMENU__* found = Find(bar);
  if (!found) return rects;
  const QRect row = BarRect(window);
  int x = row.left();
  for (const MenuEntry& entry : found->entries) {
    const int width = BarEntrySize(bar, entry).width();
    rects.emplace_back(x, row.top(), width, row.height());
    x += width;
  }
  return rects;
}

int menus::BarEntryAt(TWinControl* window, HMENU bar, QPoint windowPoint) {
  const std::vector<QRect> rects = BarLayout(window, bar);
  for (size_t i = 0; i < rects.size(); ++i)
    if (rects[i].contains(windowPoint)) return static_cast<int>(i);
  return -1;
}

void menus::PaintBar(TWinControl* window, HMENU bar, HDC windowDC) {
  const HMENU__* found = Find(bar);
  const QRect row = BarRect(window);
  if (!found || row.isEmpty()) return;
  RECT all{row.left(), row.top(), row.right() + 1, row.bottom() + 1};
  FillRect(windowDC, &all, Background(bar));
  const std::vector<QRect> rects = BarLayout(window, bar);
  for (size_t i = 0; i < rects.size(); ++i) {
    const MenuEntry& entry = found->entries[i];
    UINT state = 0;
    // The entry with an open drop-down is drawn as selected even if it is also the hot one.
    if (static_cast<int>(i) == found->openEntry) state |= ODS_SELECTED;
    else if (static_cast<int>(i) == found->hotEntry) state |= ODS_HOTLIGHT;
    if (!entry.Enabled()) state |= ODS_GRAYED | ODS_DISABLED;
    const QRect& r = rects[i];
    Draw(bar, entry, windowDC, RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1}, state);
  }
}

void menus::SetBarHot(TWinControl* window, HMENU bar, int entry) {
  HMENU__* found = Find(bar);
  // Redraws only on a change, so repeated moves over one entry cost nothing.
  if (!found || found->hotEntry == entry) return;
  found->hotEntry = entry;
  DrawMenuBar(window->Handle());
}

// Each pass opens one drop-down and SwitchTo names the next. Starting at entry 0, moving to entry
// 2 makes Run return 0 and next 2; choosing command 7 there returns 7 and leaves next at -1. The
// bar is looked up again each time, as handlers may change it while a menu is open.
UINT menus::TrackBar(TWinControl* window, HMENU bar, int entry) {
  UINT chosen = 0;
  for (int next = entry; next >= 0 && Find(bar) && static_cast<size_t>(next) < Find(bar)->entries.size();) {
    Find(bar)->openEntry = next;
    Find(bar)->hotEntry = -1;
    DrawMenuBar(window->Handle());
    // A copy, so it stays valid if the bar's entries are rebuilt.
    const MenuEntry item = Find(bar)->entries[static_cast<size_t>(next)];
    if (!item.Enabled()) break;
    // A bar entry without a drop-down is itself the command.
    if (!item.subMenu) {
      chosen = item.id;
      break;
    }
    const QRect rect = BarLayout(window, bar)[static_cast<size_t>(next)];
    // bottomLeft is the last pixel row of the entry, so one more puts the menu right below it.
    const QPoint below = window->Window()->widget->mapToGlobal(rect.bottomLeft() + QPoint(0, 1));
    MenuSession session(window, bar, next);
    chosen = session.Run(item.subMenu, below, 0);
    next = session.SwitchTo();
  }
  if (HMENU__* found = Find(bar)) found->openEntry = -1;
  DrawMenuBar(window->Handle());
  return chosen;
}

// Test hooks.

void SetMenuOpenedHandler(std::function<void(HMENU Menu)> handler) { openedHandler = std::move(handler); }

namespace {

MenuWindow* Shown(HMENU menu) { return current ? current->WindowOf(menu) : nullptr; }

// Mouse input as the desktop delivers it while a menu is open: to the newest menu window.
void SendMouse(QEvent::Type type, QPoint global) {
  MenuWindow* receiver = current ? current->Top() : nullptr;
  if (!receiver) return;
  // Follows Qt's conventions: a move names no button, a press has the left button held, and a
  // release names it but no longer holds it.
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
  QMouseEvent event(type, QPointF(receiver->mapFromGlobal(global)), QPointF(global), button, held, Qt::NoModifier);
  QApplication::sendEvent(receiver, &event);
}

}  // namespace

// In screen coordinates. The result is empty if the menu is not open or the position is out of
// range, which the hover and click hooks turn into false.
TRect MenuItemRect(HMENU Menu, int Position) {
  MenuWindow* window = Shown(Menu);
  if (!window || Position < 0 || static_cast<size_t>(Position) >= window->rects.size()) return TRect();
  const QRect r = window->ScreenRect(Position);
  return TRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
}

bool HoverMenuItem(HMENU Menu, int Position) {
  const TRect r = MenuItemRect(Menu, Position);
  if (r.IsEmpty()) return false;
  SendMouse(QEvent::MouseMove, QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
  return true;
}

// Moves first, as a real pointer would, so the entry becomes hot before the press. The return
// value says only that the events were sent; a disabled entry also gives true.
bool ClickMenuItem(HMENU Menu, int Position) {
  const TRect r = MenuItemRect(Menu, Position);
  if (r.IsEmpty()) return false;
  const QPoint center((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  SendMouse(QEvent::MouseMove, center);
  SendMouse(QEvent::MouseButtonPress, center);
  SendMouse(QEvent::MouseButtonRelease, center);
  return true;
}

void ClickOutsideMenus(POINT Screen) {
  SendMouse(QEvent::MouseButtonPress, QPoint(Screen.x, Screen.y));
  // If the press closed the menus, no window is left to receive this and it is dropped.
  SendMouse(QEvent::MouseButtonRelease, QPoint(Screen.x, Screen.y));
}

// Goes through a Qt key event so that the window's own key translation runs too. Keys not in the
// table return false.
bool PressMenuKey(WORD Key) {
  MenuWindow* window = current ? current->Top() : nullptr;
  if (!window) return false;
  static const std::pair<WORD, Qt::Key> kKeys[] = {{VK_ESCAPE, Qt::Key_Escape}, {VK_RETURN, Qt::Key_Return},
                                                   {VK_UP, Qt::Key_Up},         {VK_DOWN, Qt::Key_Down},
                                                   {VK_LEFT, Qt::Key_Left},     {VK_RIGHT, Qt::Key_Right}};
  for (const auto& [vk, key] : kKeys) {
    if (vk != Key) continue;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(window, &press);
    return true;
  }
  return false;
}

// Copies the backing image, so changes not yet painted on screen are included. The caller owns the
// bitmap; null means the menu is not open.
TBitmap* GrabMenu(HMENU Menu) {
  MenuWindow* window = Shown(Menu);
  if (!window) return nullptr;
  auto* bitmap = new TBitmap;
  bitmap->SetSize(window->width(), window->height());
  BitBlt(bitmap->Canvas()->Handle(), 0, 0, window->width(), window->height(), window->dc, 0, 0, SRCCOPY);
  return bitmap;
}
