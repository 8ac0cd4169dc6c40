#pragma once
// The Qt editor inside an edit's window, and the conversions between the edit's CR LF text and
// the editor's. Private to the layer.

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>

#include "platform/vcl/QtText.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/WindowState.h"

// A memo's text keeps CR LF line breaks; Qt's editor has "\n".
inline QString ToEditor(const String& text) {
  QString result = ToQString(text);
  result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return result;
}

inline String FromEditor(const QString& text) {
  String result;
  for (QChar c : text) {
    if (c == QLatin1Char('\n')) result += u'\r';
    result += static_cast<char16_t>(c.unicode());
  }
  return result;
}

// Positions in CR LF text and in the editor's "\n" text.
inline int ToCrLfPosition(const QString& text, int position) {
  position = std::clamp<int>(position, 0, static_cast<int>(text.size()));
  return position + static_cast<int>(text.left(position).count(QLatin1Char('\n')));
}

inline int ToEditorPosition(const QString& text, int crlfPosition) {
  int units = 0;
  for (int i = 0; i < text.size(); ++i) {
    const int width = text[i] == QLatin1Char('\n') ? 2 : 1;
    if (units + width > crlfPosition) return i;
    units += width;
  }
  return static_cast<int>(text.size());
}

// The Qt editor inside the edit's window. Its own key input goes to the edit's window as
// messages first; the default handling of those messages then edits.
struct EditBox : QObject {
  EditBox(TCustomEdit* owner, QWidget* parent, bool multiLine) : edit(owner) {
    if (multiLine) {
      memo = new QPlainTextEdit(parent);
      memo->setFrameShape(QFrame::NoFrame);
      memo->viewport()->installEventFilter(this);
      QObject::connect(memo, &QPlainTextEdit::textChanged, this, [this] { edit->BoxChanged(); });
    } else {
      line = new QLineEdit(parent);
      line->setFrame(false);
      QObject::connect(line, &QLineEdit::textChanged, this, [this] { edit->BoxChanged(); });
    }
    Widget()->installEventFilter(this);
    parent->setFocusProxy(Widget());
    Widget()->show();
  }
  ~EditBox() override {
    QWidget* widget = Widget();
    widget->removeEventFilter(this);
    widget->hide();
    widget->deleteLater();
  }

  QWidget* Widget() const { return line ? static_cast<QWidget*>(line) : memo; }
  QString Text() const { return line ? line->text() : memo->toPlainText(); }
  void SetText(const QString& text) {
    const QSignalBlocker block(Widget());
    if (line) line->setText(text);
    else memo->setPlainText(text);
  }
  // Selection as (anchor, caret) in editor positions.
  std::pair<int, int> Selection() const {
    if (line) {
      if (!line->hasSelectedText()) return {line->cursorPosition(), line->cursorPosition()};
      const int start = line->selectionStart(), end = start + static_cast<int>(line->selectedText().size());
      return line->cursorPosition() == start ? std::pair{end, start} : std::pair{start, end};
    }
    const QTextCursor cursor = memo->textCursor();
    return {cursor.anchor(), cursor.position()};
  }
  void Select(int start, int length) {
    if (line) {
      line->setSelection(start, length);
      if (length == 0) line->setCursorPosition(start);
      return;
    }
    QTextCursor cursor = memo->textCursor();
    cursor.setPosition(start);
    cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    memo->setTextCursor(cursor);
  }
  void Insert(const QString& text) {
    if (line) line->insert(text);
    else memo->insertPlainText(text);
  }
  // A key the editor handles itself (caret moves, deletes), without text.
  // A key the editor ignores (Up in a one-line edit) goes no further: passed up to the window it
  // would come back here as WM_KEYDOWN.
  void Replay(int qtKey, Qt::KeyboardModifiers modifiers) {
    QKeyEvent press(QEvent::KeyPress, qtKey, modifiers);
    QWidget* window = edit->Window() ? edit->Window()->widget : nullptr;
    if (window) window->installEventFilter(this);
    replaying = true;
    QApplication::sendEvent(Widget(), &press);
    replaying = false;
    if (window) window->removeEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    QWidget* window = edit->Window() ? edit->Window()->widget : nullptr;
    if (!window) return false;
    if (watched == window) return replaying && event->type() == QEvent::KeyPress;
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
        if (replaying) return false;
        QApplication::sendEvent(window, event);  // as WM_KEYDOWN / WM_CHAR / WM_KEYUP
        return true;
      case QEvent::FocusIn:
      case QEvent::FocusOut:
        if (watched == Widget()) QApplication::sendEvent(window, event);
        return false;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove: {
        // The control hears the mouse as messages too; the editor then places the caret.
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPointF global = mouse->globalPosition();
        QMouseEvent copy(mouse->type(), window->mapFromGlobal(global), global, mouse->button(), mouse->buttons(),
                         mouse->modifiers());
        QApplication::sendEvent(window, &copy);
        return false;
      }
      default:
        return false;
    }
  }

  TCustomEdit* edit;
  QLineEdit* line = nullptr;
  QPlainTextEdit* memo = nullptr;
  bool replaying = false;
};

