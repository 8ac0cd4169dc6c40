// The tooltip window class: tools, their texts, and the tip shown for the tool under the mouse.

#include <QTimer>
#include <memory>
#include <algorithm>
#include <map>
#include <vector>

#include "platform/vcl/AnsiText.h"
#include "platform/vcl/CommCtrl.h"
#include "platform/vcl/WindowFunctions.h"

namespace {

// The text buffer TTM_GETTEXTA and TTM_GETTOOLINFOA fill, as the messages assume it.
constexpr std::size_t kTextBuffer = 80;

struct Tool {
  UINT flags;
  HWND hwnd;
  UINT_PTR id;
  RECT rect;
  String text;
  bool callback;  // LPSTR_TEXTCALLBACK: asked for with TTN_GETDISPINFO
  LPARAM lParam;
};

bool IsCallback(const void* text) { return text == reinterpret_cast<const void*>(-1); }

// The tips that follow one tool window, held by the hook on that window; the hook goes with the
// window's procedure, and with it the entry here.
struct Followers {
  std::vector<HWND> tips;
};
std::map<TWinControl*, std::weak_ptr<Followers>>& Hooks() {
  static std::map<TWinControl*, std::weak_ptr<Followers>> hooks;
  return hooks;
}

class TTooltipWindow : public TCustomControl {
 public:
  TTooltipWindow(DWORD style, DWORD exStyle, HWND owner) : TCustomControl(nullptr), style_(style), exStyle_(exStyle), owner_(owner) {
    SetVisible(false);
    SetColor(clInfoBk);
  }
  String ClassName() const override { return u"tooltips_class32"; }

 protected:
  // The tip never takes activation, and the mouse passes through it to the windows below, so a
  // tip placed over its tool keeps the tool's mouse messages coming.
  void CreateParams(TCreateParams& Params) override {
    TCustomControl::CreateParams(Params);
    Params.Style = WS_POPUP | style_;
    Params.ExStyle = exStyle_ | WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TRANSPARENT;
    Params.WndParent = owner_;
  }

  void Paint() override {
    TCanvas* canvas = Canvas();
    canvas->Brush()->SetColor(clInfoBk);
    canvas->Pen()->SetColor(clInfoText);
    canvas->Rectangle(0, 0, Width(), Height());
    canvas->Font()->SetColor(clInfoText);
    canvas->Brush()->SetStyle(bsClear);
    HDC dc = canvas->Handle();
    if (font_) SelectObject(dc, font_);
    RECT text{4, 2, Width() - 4, Height() - 2};
    DrawTextW(dc, shownText_.c_str(), static_cast<int>(shownText_.size()), &text, Format());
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

  // The window whose client area holds the tool.
  static HWND AreaWindow(const Tool& tool) { return (tool.flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(tool.id) : tool.hwnd; }

  // The tool's rectangle in screen coordinates.
  TRect ScreenRect(const Tool& tool) {
    TWinControl* window = FindControl(AreaWindow(tool));
    if (!window) return TRect();
    const TPoint origin = window->ClientToScreen({0, 0});
    if (tool.flags & TTF_IDISHWND) return TRect(origin.X, origin.Y, origin.X + window->ClientWidth(), origin.Y + window->ClientHeight());
    return TRect(origin.X + tool.rect.left, origin.Y + tool.rect.top, origin.X + tool.rect.right, origin.Y + tool.rect.bottom);
  }

  Tool* ToolAt(TPoint screen) {
    for (Tool& tool : tools_)
      if (ScreenRect(tool).Contains(screen)) return &tool;
    return nullptr;
  }

  String TextOf(Tool& tool) {
    if (!tool.callback) return tool.text;
    NMTTDISPINFOA info{};
    info.hdr = {Handle(), tool.id, TTN_GETDISPINFOA};
    info.uFlags = tool.flags;
    info.lParam = tool.lParam;
    if (TWinControl* window = FindControl(tool.hwnd)) window->Perform(WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&info));
    return AnsiToString(info.lpszText ? info.lpszText : info.szText);
  }

  // A text given with a tool: the callback marker, none, or 8-bit or wide characters.
  static void TakeText(Tool& tool, const void* text, bool wide) {
    tool.callback = IsCallback(text);
    if (tool.callback || !text) tool.text.clear();
    else tool.text = wide ? String(static_cast<LPCWSTR>(text)) : AnsiToString(static_cast<LPCSTR>(text));
  }

  void FillInfo(Tool& tool, TOOLINFOA& info) {
    info.uFlags = tool.flags;
    info.hwnd = tool.hwnd;
    info.uId = tool.id;
    info.rect = tool.rect;
    info.lParam = tool.lParam;
    if (tool.callback) info.lpszText = LPSTR_TEXTCALLBACKA;
    else if (info.lpszText) StringToAnsi(tool.text, info.lpszText, kTextBuffer);
  }

  void Show(Tool& tool, TPoint cursor) {
    shown_ = &tool - tools_.data();
    shownText_ = TextOf(tool);
    Measure(cursor);
    NMHDR show{Handle(), tool.id, TTN_SHOW};
    LRESULT kept = 0;
    if (TWinControl* window = FindControl(tool.hwnd)) kept = window->Perform(WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&show));
    if (!kept) SetBounds(cursor.X, cursor.Y + 20, Width(), Height());
    ShowWindow(Handle(), SW_SHOWNA);
    Invalidate();
  }

  void Measure(TPoint cursor) {
    HDC dc = GetDC(Handle());
    if (font_) SelectObject(dc, font_);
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
    if (Tool* tool = ToolAt(cursor)) {
      if (shown_ != tool - tools_.data()) Show(*tool, cursor);
      return;
    }
    Pop();
  }

  // One hook per tool window, whichever tips come and go: each tip follows the window through
  // the hook's list, and a tip destroyed drops out of it.
  void Subclass(Tool& tool) {
    TWinControl* window = FindControl(AreaWindow(tool));
    if (!window || !(tool.flags & TTF_SUBCLASS)) return;
    std::shared_ptr<Followers> followers = Hooks()[window].lock();
    if (!followers) {
      followers = std::make_shared<Followers>();
      std::erase_if(Hooks(), [](const auto& entry) { return entry.second.expired(); });
      Hooks()[window] = followers;
      TWndMethod previous = window->WindowProc;
      HWND from = window->Handle();
      window->WindowProc = [previous, followers, from](TMessage& message) {
        if (message.Msg == WM_MOUSEMOVE || message.Msg == WM_LBUTTONDOWN || message.Msg == CM_MOUSELEAVE) {
          std::erase_if(followers->tips, [](HWND tip) { return !IsWindow(tip); });
          for (HWND tip : std::vector<HWND>(followers->tips)) {
            if (auto* shown = dynamic_cast<TTooltipWindow*>(FindControl(tip))) shown->Track(from, message.Msg, message.LParam);
          }
        }
        previous(message);
      };
    }
    if (std::find(followers->tips.begin(), followers->tips.end(), Handle()) == followers->tips.end())
      followers->tips.push_back(Handle());
  }

  void Add(const TOOLINFOA& info, bool wide) {
    Tool tool{info.uFlags, info.hwnd, info.uId, info.rect, String(), false, info.lParam};
    TakeText(tool, info.lpszText, wide);
    tools_.push_back(tool);
    Subclass(tools_.back());
  }

  void Remove(Tool* tool) {
    if (shown_ == tool - tools_.data()) Pop();
    else if (shown_ > tool - tools_.data()) --shown_;
    tools_.erase(tools_.begin() + (tool - tools_.data()));
  }

  // The shown tip's text changed: measured again where it stands.
  void Reshow(Tool& tool) {
    if (shown_ != &tool - tools_.data()) return;
    shownText_ = TextOf(tool);
    Measure({Left(), Top() - 20});
    Invalidate();
  }

  DWORD style_, exStyle_;
  HWND owner_;
  std::vector<Tool> tools_;
  bool active_ = true;
  int maxWidth_ = -1;
  std::ptrdiff_t shown_ = -1;
  String shownText_;
  HFONT font_ = nullptr;  // WM_SETFONT's; the caller keeps it alive
};

void TTooltipWindow::WndProc(TMessage& Message) {
  // The A and W records differ only in the text pointer's type.
  auto* info = reinterpret_cast<TOOLINFOA*>(Message.LParam);
  const bool wide = Message.Msg == TTM_ADDTOOLW || Message.Msg == TTM_UPDATETIPTEXTW;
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
    case WM_SETFONT:
      font_ = reinterpret_cast<HFONT>(Message.WParam);
      if (Message.LParam) Invalidate();
      return;
    case WM_GETFONT:
      Message.Result = reinterpret_cast<LRESULT>(font_);
      return;
    case WM_NCDESTROY:
      // DestroyWindow of the tip's handle: the window is gone, the object follows.
      Pop();
      QTimer::singleShot(0, [this] { delete this; });
      return;
    case TTM_ADDTOOLA:
    case TTM_ADDTOOLW:
      Add(*info, wide);
      Message.Result = TRUE;
      return;
    case TTM_DELTOOLA:
    case TTM_DELTOOLW:
      if (Tool* tool = Find(info->hwnd, info->uId)) Remove(tool);
      return;
    case TTM_NEWTOOLRECTA:
      if (Tool* tool = Find(info->hwnd, info->uId)) tool->rect = info->rect;
      return;
    case TTM_GETTOOLINFOA:
      if (Tool* tool = Find(info->hwnd, info->uId)) {
        FillInfo(*tool, *info);
        Message.Result = TRUE;
      }
      return;
    case TTM_SETTOOLINFOA:
      if (Tool* tool = Find(info->hwnd, info->uId)) {
        tool->flags = info->uFlags;
        tool->rect = info->rect;
        tool->lParam = info->lParam;
        TakeText(*tool, info->lpszText, false);
        Reshow(*tool);
      }
      return;
    case TTM_HITTESTA: {
      auto* hit = reinterpret_cast<TTHITTESTINFOA*>(Message.LParam);
      TWinControl* window = FindControl(hit->hwnd);
      Tool* tool = window ? ToolAt(window->ClientToScreen({hit->pt.x, hit->pt.y})) : nullptr;
      if (tool) FillInfo(*tool, hit->ti);
      Message.Result = tool ? TRUE : FALSE;
      return;
    }
    case TTM_GETTEXTA:
      if (Tool* tool = Find(info->hwnd, info->uId); tool && info->lpszText) StringToAnsi(TextOf(*tool), info->lpszText, kTextBuffer);
      return;
    case TTM_UPDATETIPTEXTA:
    case TTM_UPDATETIPTEXTW:
      if (Tool* tool = Find(info->hwnd, info->uId)) {
        TakeText(*tool, info->lpszText, wide);
        Reshow(*tool);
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

void InitCommonControls() {}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR, DWORD style, int, int, int, int, HWND parent, HMENU,
                     HINSTANCE, LPVOID) {
  if (!className || std::string_view(className) != TOOLTIPS_CLASSA) return nullptr;
  // Freed when its handle is destroyed (DestroyWindow), else with the program.
  auto* tip = new TTooltipWindow(style, exStyle, parent);
  return tip->Handle();
}
