#pragma once
// The Qt item view inside a tree or list view's window. Private to the layer.
//
// Input order: mouse and key events on the view's parts (rows, header, scroll bars) are turned
// into messages to the control's window and stopped there; the default handling of those
// messages (the end of the control's WndProc) hands them back to the part under the mouse. So
// the control's window procedure, and any procedure that replaces it, sees a click before Qt's
// selection does, and a click it swallows neither selects nor starts a drag.

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <functional>

#include "platform/vcl/Canvas.h"
#include "platform/vcl/Controls.h"

// A QTreeView whose rows, tree buttons included, are painted by the control.
class PaintedItemView : public QTreeView {
 public:
  using QTreeView::QTreeView;
  std::function<void(QPainter*, const QRect&, const QModelIndex&)> paintRow;
  bool Editing() const { return state() == EditingState; }

 protected:
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
    if (paintRow) paintRow(painter, option.rect, index);
  }
  void drawBranches(QPainter*, const QRect&, const QModelIndex&) const override {}
};

struct ItemViewHost : QObject {
  // Shows a view over the control's client area.
  ItemViewHost(TWinControl* control, QAbstractItemModel* model, QAbstractItemDelegate* delegate);
  ~ItemViewHost() override;

  bool eventFilter(QObject* watched, QEvent* event) override;
  // Default handling of a mouse message: the view's part under the point acts on it.
  void MouseDefault(const TMessage& Message);
  // Default handling of WM_KEYDOWN: the view moves its current row.
  void KeyDefault(WORD Key);
  // Mouse wheel not taken by the control: scroll three rows a notch.
  void Wheel(int Delta);
  void Place();  // fills the control's client area
  // Client coordinates of the control and the view's viewport differ by the header.
  QPoint ViewportOffset() const;
  QRect ToClient(const QRect& viewportRect) const {
    return viewportRect.translated(ViewportOffset());
  }
  QPoint ToViewport(int X, int Y) const { return QPoint(X, Y) - ViewportOffset(); }
  int RowHeight() const;

  TWinControl* control;
  PaintedItemView* view;
  QWidget* pressTarget = nullptr;
  bool holdMoves = false;  // a press on an item: moving is the control's drag, not Qt's
  bool replaying = false;
  // Set by the view: whether a left press at a viewport point lies on an item (no Qt drag select).
  std::function<bool(QPoint)> pressOnItem;
  std::function<void()> scrolled;
};

// Cells are painted on the control's Canvas: a picture of the cell with a device context whose
// logical coordinates are the control's client coordinates, then copied onto the view.
class CellCanvas {
 public:
  explicit CellCanvas(TCanvas* canvas);
  ~CellCanvas();
  void Begin(const QRect& clientCell);
  void End(QPainter* painter, const QRect& viewportCell);

 private:
  TCanvas* canvas_;
  QImage image_;
  HDC dc_;
};

// A Qt scroll bar's range as the system's scroll information gives it (Max is the last position
// plus the page).
void ScrollBarInfo(QTreeView* View, bool Vertical, int& Min, int& Max, int& Page, int& Pos);
// Shown[0] horizontal, Shown[1] vertical: as needed, or never.
void ShowOwnScrollBars(QTreeView* View, const bool Shown[2]);

// The plain look of a cell: the canvas's brush behind, its font's text from TextLeft on.
void DrawCellText(TCanvas* Canvas, const TRect& Cell, const String& Text, int TextLeft,
                  TAlignment Alignment = taLeftJustify);
