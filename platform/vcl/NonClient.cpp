// The emulated window frame of top-level windows: hit testing, plain painting, and the frame's
// mouse actions (move, resize, caption buttons, maximise on double click) as system commands.

#include <QWindow>

#include "platform/vcl/NonClient.h"
#include "platform/vcl/WindowState.h"

namespace {

constexpr WPARAM WMSZ_LEFT = 1;

// The caption buttons from the right edge: close, maximise, minimise (when the styles have them).
struct CaptionButton {
  // The HT code that a press on the button reports; NonClientDefault turns it into a system
  // command.
  LRESULT hit;
  UINT glyph;
  QRect rect;  // window coordinates
};

// Computes the button rectangles afresh from the current size and styles. Painting and hit testing
// both use this list, so what is drawn and what reacts to the mouse stay the same.
std::vector<CaptionButton> CaptionButtons(TWinControl* window) {
  std::vector<CaptionButton> buttons;
  const DWORD style = window->WindowStyle();
  // WS_CAPTION is made of two bits, one of which is WS_BORDER, so a plain non-zero test would take
  // a bordered window for one with a caption.
  if (!(style & WS_SYSMENU) || (style & WS_CAPTION) != WS_CAPTION) return buttons;
  const TRect insets = window->NonClientInsets();
  const int frame = insets.Left;
  // The top inset covers frame, caption and menu bar; taking off the other two leaves the caption.
  const int captionHeight = insets.Top - frame - window->MenuBarHeight();
  const int size = captionHeight - 4;
  int right = window->Width() - frame - 2;
  auto add = [&](LRESULT hit, UINT glyph) {
    // With a width of 200, a frame of 4 and a caption of 19, size is 15 and right starts at 194.
    // Close covers x 177 to 193, then right becomes 175 and the next button covers 158 to 174, two
    // pixels away.
    buttons.push_back({hit, glyph, QRect(right - size - 2, frame + 2, size + 2, size)});
    right -= size + 4;
  };
  // The order of these calls sets the places from right to left; a button the style lacks leaves
  // no gap.
  add(HTCLOSE, DFCS_CAPTIONCLOSE);
  if (style & WS_MAXIMIZEBOX) add(HTMAXBUTTON, DFCS_CAPTIONMAX);
  if (style & WS_MINIMIZEBOX) add(HTMINBUTTON, DFCS_CAPTIONMIN);
  return buttons;
}

// Needs a window whose Window() is not null; both callers check that first.
void Paint(TWinControl* window, bool active) {
  const TRect insets = window->NonClientInsets();
  HDC dc = GetWindowDC(window->Handle());
  const int width = window->Width(), height = window->Height();
  const QRect client = window->Window()->ClientArea();
  // Frame: face colour with a raised classic edge, around the client area only.
  dc->state.clipped = true;
  // The button face drawn next fills the whole window rectangle, so without this clip it would
  // paint over the client area.
  dc->state.clip = QRegion(0, 0, width, height) - QRegion(client);
  RECT all{0, 0, width, height};
  DrawFrameControl(dc, &all, DFC_BUTTON, DFCS_BUTTONPUSH);
  const int frame = insets.Left;
  const int captionBottom = insets.Top - window->MenuBarHeight();
  if ((window->WindowStyle() & WS_CAPTION) == WS_CAPTION && (window->WindowStyle() & WS_VISIBLE)) {
    RECT caption{frame, frame, width - frame, captionBottom - 1};
    HBRUSH brush = CreateSolidBrush(GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    FillRect(dc, &caption, brush);
    DeleteObject(brush);
    LOGFONTW font{};
    font.lfHeight = -11;
    font.lfWeight = FW_BOLD;
    HGDIOBJ old = SelectObject(dc, CreateFontIndirectW(&font));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    RECT text{caption.left + 4, caption.top, caption.right, caption.bottom};
    const String title = window->Text();
    DrawTextW(dc, title.c_str(), static_cast<int>(title.size()), &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    // Selecting the old font returns the bold one, which may be deleted only once the context no
    // longer uses it.
    DeleteObject(SelectObject(dc, old));
    for (const CaptionButton& button : CaptionButtons(window)) {
      // QRect's right() and bottom() are the last pixels inside, while a RECT ends one past them,
      // hence the added 1.
      RECT r{button.rect.left(), button.rect.top(), button.rect.right() + 1, button.rect.bottom() + 1};
      DrawFrameControl(dc, &r, DFC_CAPTION, button.glyph);
    }
  }
  ReleaseDC(window->Handle(), dc);
}

}  // namespace

bool NonClientDefault(TWinControl* window, TMessage& Message) {
  WindowState* state = window->Window();
  switch (Message.Msg) {
    case WM_NCPAINT:
      // Empty insets mean there is no frame to paint; the message still counts as handled.
      if (state && window->NonClientInsets() != TRect()) Paint(window, state->widget->isActiveWindow());
      return true;
    case WM_NCACTIVATE:
      if (state && window->NonClientInsets() != TRect()) Paint(window, Message.WParam != 0);
      Message.Result = TRUE;
      return true;
    case WM_NCLBUTTONDOWN: {
      const LRESULT hit = static_cast<LRESULT>(Message.WParam);
      if (hit == HTCAPTION) {
        window->Perform(WM_SYSCOMMAND, SC_MOVE | HTCAPTION, Message.LParam);
      } else if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT) {
        // The HT codes from HTLEFT to HTBOTTOMRIGHT run in the same order as the WMSZ sides, which
        // start at 1. HTBOTTOM is 15, so it gives 15 - 10 + 1 = 6, the bottom side, in the low
        // bits of SC_SIZE.
        window->Perform(WM_SYSCOMMAND, SC_SIZE | (WMSZ_LEFT + static_cast<WPARAM>(hit - HTLEFT)), Message.LParam);
      } else if (hit == HTCLOSE) {
        window->Perform(WM_SYSCOMMAND, SC_CLOSE, Message.LParam);
      } else if (hit == HTMAXBUTTON) {
        const bool maximized = state && state->widget->isMaximized();
        window->Perform(WM_SYSCOMMAND, maximized ? SC_RESTORE : SC_MAXIMIZE, Message.LParam);
      } else if (hit == HTMINBUTTON) {
        window->Perform(WM_SYSCOMMAND, SC_MINIMIZE, Message.LParam);
      }
      return true;
    }
    case WM_NCLBUTTONDBLCLK:
      if (Message.WParam == static_cast<WPARAM>(HTCAPTION) && (window->WindowStyle() & WS_MAXIMIZEBOX) && state) {
        window->Perform(WM_SYSCOMMAND, state->widget->isMaximized() ? SC_RESTORE : SC_MAXIMIZE, Message.LParam);
      }
      return true;
    case WM_SYSCOMMAND: {
      if (!state) return true;
      QWidget* widget = state->widget;
      // The low four bits carry a detail, such as the side to size or HTCAPTION for a move, and
      // must be masked off before the comparison.
      switch (Message.WParam & 0xFFF0) {
        case SC_CLOSE:
          window->Perform(WM_CLOSE, 0, 0);
          break;
        case SC_MINIMIZE:
          widget->showMinimized();
          break;
        case SC_MAXIMIZE:
          widget->showMaximized();
          break;
        case SC_RESTORE:
          widget->showNormal();
          break;
        case SC_MOVE:
          // windowHandle() is null until the widget has a native window; the move itself is left
          // to the window system.
          if (widget->windowHandle()) widget->windowHandle()->startSystemMove();
          break;
        case SC_SIZE: {
          // Indexed by WMSZ side minus one, so the order of the entries must not change: side 6
          // reads entry 5, the bottom edge.
          static const Qt::Edges kEdges[] = {Qt::LeftEdge, Qt::RightEdge, Qt::TopEdge,
                                             Qt::TopEdge | Qt::LeftEdge, Qt::TopEdge | Qt::RightEdge,
                                             Qt::BottomEdge, Qt::BottomEdge | Qt::LeftEdge,
                                             Qt::BottomEdge | Qt::RightEdge};
          // The value is unsigned: SC_SIZE without a side wraps round to a huge number, fails the
          // test below and starts nothing.
          const WPARAM side = (Message.WParam & 0xF) - WMSZ_LEFT;
          if (widget->windowHandle() && side < 8) widget->windowHandle()->startSystemResize(kEdges[side]);
          break;
        }
        default:
          break;
      }
      return true;
    }
    case WM_CLOSE:
      // Closing by default only hides the window; it is not destroyed here.
      window->Hide();
      return true;
    default:
      return false;
  }
}

// Takes coordinates from the window's top left corner, frame included, as the button rectangles
// do.
LRESULT CaptionButtonAt(TWinControl* window, int x, int y) {
  for (const CaptionButton& button : CaptionButtons(window)) {
    if (button.rect.contains(x, y)) return button.hit;
  }
  return HTNOWHERE;
}
