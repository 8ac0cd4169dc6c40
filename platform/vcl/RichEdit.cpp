/*
 * Finds URLs in the memo's text, colours them as links and tells the parent window about mouse
 * messages over them. The text is scanned afresh on each use, so no link positions are stored that
 * could go stale; the lasting state is the event mask and the detection flag, both set by messages
 * in DefaultHandler. WndProc offers mouse messages to the parent before the memo sees them, while
 * Change renews the marks and may start a resize request. Such a request counts the wrapped lines,
 * turns them into a height and reports the resulting rectangle.
 */
#include "platform/vcl/RichEdit.h"

#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <vector>

#include "platform/vcl/EditBox.h"

namespace {

// URLs as the rich edit finds them: a scheme or "www.", up to a blank, without trailing
// punctuation. Ranges are editor positions (a line break counts one).
std::vector<CHARRANGE> FindUrls(const QString& text) {
  static const QRegularExpression url(QStringLiteral(R"((?:https?://|ftp://|mailto:|file:|www\.)[^\s<>"]+)"),
                                      QRegularExpression::CaseInsensitiveOption);
  std::vector<CHARRANGE> ranges;
  for (auto it = url.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    qsizetype end = match.capturedEnd();
    while (end > match.capturedStart() && QStringLiteral(".,;:!?)'").contains(text[end - 1])) --end;
    ranges.push_back({static_cast<LONG>(match.capturedStart()), static_cast<LONG>(end)});
  }
  return ranges;
}

bool IsLinkMouseMessage(UINT message) {
  // The range spans down, up and double-click of the left, right and middle buttons; wheel
  // messages lie above it and are never reported.
  return message == WM_MOUSEMOVE || (message >= WM_LBUTTONDOWN && message <= WM_MBUTTONDBLCLK);
}

}  // namespace

TCustomRichEdit::TCustomRichEdit(TComponent* AOwner) : TCustomMemo(AOwner) { SetReadOnly(false); }

CHARRANGE TCustomRichEdit::LinkAt(int x, int y) {
  EditBox* box = Box();
  if (!box || !box->memo) return {-1, -1};
  QWidget* viewport = box->memo->viewport();
  // The point arrives in client coordinates, but the memo answers only for its viewport, so it is
  // mapped through the window's widget.
  const QPoint point = viewport->mapFrom(Window()->widget, Window()->ClientArea().topLeft() + QPoint(x, y));
  const QTextCursor cursor = box->memo->cursorForPosition(point);
  // cursorForPosition gives the nearest position even for a point in empty space, so a point more
  // than 8 pixels to the side of that caret, or above or below it, counts as no link.
  if (!box->memo->cursorRect(cursor).adjusted(-8, 0, 8, 0).contains(point)) return {-1, -1};  // beside the text
  const int position = cursor.position();
  for (const CHARRANGE& range : FindUrls(box->Text()))
    if (position >= range.cpMin && position < range.cpMax) return range;
  return {-1, -1};
}

void TCustomRichEdit::MarkLinks() {
  EditBox* box = Box();
  if (!box || !box->memo) return;
  QList<QTextEdit::ExtraSelection> marks;
  if (detectUrls_) {
    for (const CHARRANGE& range : FindUrls(box->Text())) {
      QTextEdit::ExtraSelection mark;
      mark.cursor = QTextCursor(box->memo->document());
      mark.cursor.setPosition(range.cpMin);
      mark.cursor.setPosition(range.cpMax, QTextCursor::KeepAnchor);
      mark.format.setForeground(QColor(0, 0, 255));
      mark.format.setFontUnderline(true);
      marks.push_back(mark);
    }
  }
  // Setting the list replaces the former one, so an empty list clears the old marks once detection
  // is off. Extra selections are only painted and leave the document itself unchanged.
  box->memo->setExtraSelections(marks);
}

void TCustomRichEdit::Change() {
  // Marks are renewed first, so they already fit the new text when the inherited Change runs.
  MarkLinks();
  TCustomMemo::Change();
  if (eventMask_ & ENM_REQUESTRESIZE) Perform(EM_REQUESTRESIZE, 0, 0);
}

void TCustomRichEdit::RequestSize(const TRect& Rect) {
  if (OnResizeRequest) OnResizeRequest(this, Rect);
}

void TCustomRichEdit::WndProc(TMessage& Message) {
  if (IsLinkMouseMessage(Message.Msg) && detectUrls_ && (eventMask_ & ENM_LINK) && Parent()) {
    const auto& mouse = MessageAs<TWMMouse>(Message);
    const CHARRANGE range = LinkAt(mouse.XPos(), mouse.YPos());
    if (range.cpMin >= 0) {
      // The notice lives on the stack and carries the original message; the parent may use the
      // pointer only during the Perform call.
      ENLINK link{{Handle(), 0, EN_LINK}, Message.Msg, Message.WParam, Message.LParam, range};
      if (Parent()->Perform(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&link)) != 0) return;
    }
  }
  TCustomMemo::WndProc(Message);
  if (Message.Msg == WM_CREATE) {
    // A rich edit's text starts a pixel from its edge, with no margin of a memo's.
    if (EditBox* box = Box(); box && box->memo) box->memo->document()->setDocumentMargin(1);
    // Detection switched on before the memo existed only set the flag, so the marks are made here.
    MarkLinks();
  }
}

void TCustomRichEdit::DefaultHandler(TMessage& Message) {
  switch (Message.Msg) {
    case EM_SETEVENTMASK:
      // The answer is the former mask, which lets a caller restore it later.
      Message.Result = static_cast<LRESULT>(std::exchange(eventMask_, static_cast<DWORD>(Message.LParam)));
      return;
    case EM_GETEVENTMASK:
      Message.Result = static_cast<LRESULT>(eventMask_);
      return;
    case EM_AUTOURLDETECT:
      detectUrls_ = Message.WParam != 0;
      MarkLinks();
      Message.Result = 0;
      return;
    case EM_GETLINECOUNT: {
      // Lines as the text wraps at the client width.
      EditBox* box = Box();
      int lines = 0;
      if (box && box->memo) {
        // The control's own width, not the viewport's: a hidden form lays its widgets out only when shown.
        QWidget* bar = box->memo->verticalScrollBar();
        const int width = ClientWidth() - 2 * box->memo->frameWidth() -
                          (bar->isVisibleTo(box->memo) ? bar->sizeHint().width() : 0) -
                          2 * static_cast<int>(box->memo->document()->documentMargin());
        // Each paragraph is wrapped in a layout of its own, independent of what is on screen.
        for (QTextBlock block = box->memo->document()->begin(); block.isValid(); block = block.next()) {
          QTextLayout layout(block.text(), box->memo->font());
          layout.beginLayout();
          for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width decides where the next line starts, so it must be set before createLine is
            // called again; at least 1 keeps it positive in a very narrow control.
            line.setLineWidth(std::max(1, width));
            ++lines;
          }
          layout.endLayout();
        }
      }
      Message.Result = std::max(lines, 1);
      return;
    }
    case EM_REQUESTRESIZE: {
      EditBox* box = Box();
      if (!box || !box->memo) return;
      const int lines = static_cast<int>(Perform(EM_GETLINECOUNT, 0, 0));
      // Three lines of 16 pixels, a margin of 1 and a control 4 pixels taller than its memo need
      // 48 + 2 + 4 = 54.
      const int needed = lines * QFontMetrics(box->memo->font()).lineSpacing() +
                         2 * static_cast<int>(box->memo->document()->documentMargin()) + (Height() - box->memo->height());
      // Only the bottom edge differs from the present bounds; the control is not resized here,
      // that is left to whoever receives the request.
      const TRect rect(Left(), Top(), Left() + Width(), Top() + needed);
      if (Parent()) {
        REQRESIZE request{{Handle(), 0, EN_REQUESTRESIZE}, {rect.Left, rect.Top, rect.Right, rect.Bottom}};
        Parent()->Perform(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&request));
      }
      RequestSize(rect);
      return;
    }
    default:
      TCustomMemo::DefaultHandler(Message);
  }
}
