// The tooltip window class: tools, their texts, and the tip shown for the tool under the mouse.

#include <memory>
#include <vector>

#include "platform/vcl/CommCtrl.h"
#include "platform/vcl/WindowFunctions.h"

namespace {

struct Tool {
  UINT flags;
  HWND hwnd;
  UINT_PTR id;
  RECT rect;
  String text;
  bool callback;  // LPSTR_TEXTCALLBACK: asked for with TTN_GETDISPINFO
  LPARAM lParam;
};

String FromAnsi(LPCSTR text) {
  if (!text) return String();
  String wide(static_cast<size_t>(MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0)), u'\0');
  MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), static_cast<int>(wide.size()));
  if (!wide.empty()) wide.pop_back();  // the terminator
  return wide;
}

class TTooltipWindow : public TCustomControl {
 public:
  TTooltipWindow(DWORD style, DWORD exStyle, HWND owner) : TCustomControl(nullptr), style_(style), exStyle_(exStyle), owner_(owner) {
    SetVisible(false);
    SetColor(clInfoBk);
  }
  String ClassName() const override { return u"tooltips_class32"; }

 protected:
  void CreateParams(TCreateParams& Params) override {
    TCustomControl::CreateParams(Params);
    Params.Style = WS_POPUP | style_;
    Params.ExStyle = exStyle_ | WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
    Params.WndParent = owner_;
  }

  void Paint() override {
    TCanvas* canvas = Canvas();
    canvas->Brush()->SetColor(clInfoBk);
    canvas->Pen()->SetColor(clInfoText);
    canvas->Rectangle(0, 0, Width(), Height());
    canvas->Font()->SetColor(clInfoText);
    canvas->Brush()->SetStyle(bsClear);
    RECT text{4, 2, Width() - 4, Height() - 2};
    DrawTextW(canvas->Handle(), shownText_.c_str(), static_cast<int>(shownText_.size()), &text, Format());
  }

  void WndProc(TMessage& Message) override;

 private:
  UINT Format() const {
    UINT format = DT_LEFT | DT_TOP;
    if (style_ & TTS_NOPREFIX) format |= DT_NOPREFIX;
    if (maxWidth_ >= 0) format |= DT_WORDBREAK;
    else format |= DT_SINGLELINE;
    return format;
  }

  Tool* Find(HWND hwnd, UINT_PTR id) {
    for (Tool& tool : tools_)
      if (tool.hwnd == hwnd && tool.id == id) return &tool;
    return nullptr;
  }

  // The tool's rectangle in screen coordinates.
  TRect ScreenRect(const Tool& tool) {
    TWinControl* window = FindControl((tool.flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(tool.id) : tool.hwnd);
    if (!window) return TRect();
    const TPoint origin = window->ClientToScreen({0, 0});
    if (tool.flags & TTF_IDISHWND) return TRect(origin.X, origin.Y, origin.X + window->ClientWidth(), origin.Y + window->ClientHeight());
    return TRect(origin.X + tool.rect.left, origin.Y + tool.rect.top, origin.X + tool.rect.right, origin.Y + tool.rect.bottom);
  }

  String TextOf(Tool& tool) {
    if (!tool.callback) return tool.text;
    NMTTDISPINFOA info{};
    info.hdr = {Handle(), tool.id, TTN_GETDISPINFOA};
    info.uFlags = tool.flags;
    info.lParam = tool.lParam;
    if (TWinControl* window = FindControl(tool.hwnd)) window->Perform(WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&info));
    return FromAnsi(info.lpszText ? info.lpszText : info.szText);
  }

  void Show(Tool& tool, TPoint cursor) {
    shown_ = &tool - tools_.data();
    shownText_ = TextOf(tool);
    Measure(cursor);
    NMHDR show{Handle(), tool.id, TTN_SHOW};
    LRESULT kept = 0;
    if (TWinControl* window = FindControl(tool.hwnd)) kept = window->Perform(WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&show));
    if (!kept) SetBounds(cursor.X, cursor.Y + 20, Width(), Height());
    SetVisible(true);
    Invalidate();
  }

  void Measure(TPoint cursor) {
    HDC dc = GetDC(Handle());
    RECT text{0, 0, maxWidth_ >= 0 ? maxWidth_ : 0, 0};
    DrawTextW(dc, shownText_.c_str(), static_cast<int>(shownText_.size()), &text, Format() | DT_CALCRECT);
    ReleaseDC(Handle(), dc);
    SetBounds(cursor.X, cursor.Y + 20, text.right - text.left + 8, text.bottom - text.top + 4);
  }

  void Pop() {
    if (shown_ < 0) return;
    shown_ = -1;
    SetVisible(false);
  }

  // A mouse message of a tool window (subclassed or relayed): shows or pops the tip.
  void Track(HWND from, UINT message, LPARAM lParam) {
    if (!active_ && !(style_ & TTS_ALWAYSTIP)) return;
    TWinControl* window = FindControl(from);
    if (!window) return;
    const TPoint cursor = window->ClientToScreen({static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam))),
                                                  static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(lParam)))});
    if (message != WM_MOUSEMOVE) return Pop();
    for (Tool& tool : tools_) {
      if (ScreenRect(tool).Contains(cursor)) {
        if (shown_ != &tool - tools_.data()) Show(tool, cursor);
        return;
      }
    }
    Pop();
  }

  void Subclass(Tool& tool) {
    TWinControl* window = FindControl((tool.flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(tool.id) : tool.hwnd);
    if (!window || !(tool.flags & TTF_SUBCLASS)) return;
    TWndMethod previous = window->WindowProc;
    HWND self = Handle(), from = window->Handle();
    window->WindowProc = [previous, self, from](TMessage& message) {
      if (message.Msg == WM_MOUSEMOVE || message.Msg == WM_LBUTTONDOWN || message.Msg == CM_MOUSELEAVE) {
        if (auto* tip = dynamic_cast<TTooltipWindow*>(FindControl(self))) tip->Track(from, message.Msg, message.LParam);
      }
      previous(message);
    };
  }

  template <class Info>
  void Add(const Info& info, String text) {
    Tool tool{info.uFlags, info.hwnd, info.uId, info.rect, std::move(text), false, info.lParam};
    tool.callback = reinterpret_cast<const void*>(info.lpszText) == reinterpret_cast<const void*>(-1);
    tools_.push_back(tool);
    Subclass(tools_.back());
  }

  DWORD style_, exStyle_;
  HWND owner_;
  std::vector<Tool> tools_;
  bool active_ = true;
  int maxWidth_ = -1;
  std::ptrdiff_t shown_ = -1;
  String shownText_;
};

void TTooltipWindow::WndProc(TMessage& Message) {
  const auto* toolA = reinterpret_cast<const TOOLINFOA*>(Message.LParam);
  const auto* toolW = reinterpret_cast<const TOOLINFOW*>(Message.LParam);
  switch (Message.Msg) {
    case TTM_ACTIVATE:
      active_ = Message.WParam != 0;
      if (!active_) Pop();
      return;
    case TTM_SETDELAYTIME:  // tips show at once: the layer has no hover delay
      return;
    case WM_MOUSEACTIVATE:
      Message.Result = MA_NOACTIVATE;
      return;
    case TTM_ADDTOOLA:
      Add(*toolA, toolA->lpszText == LPSTR_TEXTCALLBACKA ? String() : FromAnsi(toolA->lpszText));
      Message.Result = TRUE;
      return;
    case TTM_ADDTOOLW:
      Add(*toolW, toolW->lpszText == LPSTR_TEXTCALLBACKW || !toolW->lpszText ? String() : String(toolW->lpszText));
      Message.Result = TRUE;
      return;
    case TTM_DELTOOLA:
    case TTM_DELTOOLW:
      if (Tool* tool = Find(toolA->hwnd, toolA->uId)) {
        if (shown_ == tool - tools_.data()) Pop();
        tools_.erase(tools_.begin() + (tool - tools_.data()));
      }
      return;
    case TTM_NEWTOOLRECTA:
      if (Tool* tool = Find(toolA->hwnd, toolA->uId)) tool->rect = toolA->rect;
      return;
    case TTM_UPDATETIPTEXTA:
    case TTM_UPDATETIPTEXTW:
      if (Tool* tool = Find(toolA->hwnd, toolA->uId)) {
        tool->callback = reinterpret_cast<const void*>(toolA->lpszText) == reinterpret_cast<const void*>(-1);
        if (tool->callback || !toolA->lpszText) tool->text.clear();
        else tool->text = Message.Msg == TTM_UPDATETIPTEXTA ? FromAnsi(toolA->lpszText) : String(toolW->lpszText);
        if (shown_ == tool - tools_.data()) {
          shownText_ = TextOf(*tool);
          Measure({Left(), Top() - 20});
          Invalidate();
        }
      }
      return;
    case TTM_GETTOOLCOUNT:
      Message.Result = static_cast<LRESULT>(tools_.size());
      return;
    case TTM_RELAYEVENT: {
      const auto* msg = reinterpret_cast<const MSG*>(Message.LParam);
      if (msg) Track(msg->hwnd, msg->message, msg->lParam);
      return;
    }
    case TTM_SETMAXTIPWIDTH:
      Message.Result = std::exchange(maxWidth_, static_cast<int>(Message.LParam));
      return;
    case TTM_POP:
      Pop();
      return;
    case TTM_UPDATE:
      Invalidate();
      return;
    case TTM_ADJUSTRECT: {
      // Text rectangle <-> window rectangle: the frame and margins of Paint.
      auto* rect = reinterpret_cast<RECT*>(Message.LParam);
      const int grow = Message.WParam ? 1 : -1;
      rect->left -= 4 * grow, rect->right += 4 * grow, rect->top -= 2 * grow, rect->bottom += 2 * grow;
      Message.Result = TRUE;
      return;
    }
    default:
      TCustomControl::WndProc(Message);
  }
}

}  // namespace

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR, DWORD style, int, int, int, int, HWND parent, HMENU,
                     HINSTANCE, LPVOID) {
  if (!className || std::string_view(className) != TOOLTIPS_CLASSA) return nullptr;
  // The tip lives as long as the program, as the system's windows of an application do.
  auto* tip = new TTooltipWindow(style, exStyle, parent);
  return tip->Handle();
}
