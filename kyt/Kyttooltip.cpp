/*
 * Drives the common tooltip control through its messages. The constructors that take a parent,
 * SetParent and SetStyleToolTip all go through CreateToolTip; after that each tool method builds a
 * record with FillInToolInfo and passes it on with Send. The class keeps no list of tools itself,
 * so rectangles and texts are read back from the window. Tool methods called without a parent or a
 * window do nothing, and those with a result return zero or an empty one.
 */
#include "kyt/Kyttooltip.h"

#include "platform/vcl/AnsiText.h"
#include "platform/vcl/WindowFunctions.h"
#include "platform/win/WindowHandles.h"

namespace {

// The size of the record up to and including its application value, as the tooltip expects.
constexpr UINT kToolInfoSize = 44;
// TTM_GETTEXTA's buffer, the size that message assumes.
constexpr int kTextBuffer = 80;

}  // namespace

TTooltipWnd::TTooltipWnd(int Style, TCustomControl* Parent) : FStyle(Style), FParent(Parent) { CreateToolTip(); }

TTooltipWnd::TTooltipWnd(int Style, TCustomControl* Parent, const TRect* Rect, const char* Text)
    : TTooltipWnd(Style, Parent) {
  AddTool(0, Rect, Text);
}

TTooltipWnd::~TTooltipWnd() { DestroyToolTip(); }

void TTooltipWnd::SetStyleToolTip(int Style) {
  if (Style == FStyle) return;
  DestroyToolTip();
  FStyle = Style;
  CreateToolTip();
}

// A null Parent leaves no window: the old one is destroyed and CreateToolTip returns at once.
void TTooltipWnd::SetParent(TCustomControl* Parent) {
  if (Parent == FParent) return;
  DestroyToolTip();
  FParent = Parent;
  CreateToolTip();
}

void TTooltipWnd::CreateToolTip() {
  if (!FParent) return;
  InitCommonControls();
  DestroyToolTip();
  // TTS_NOPREFIX keeps ampersands in the texts. TTS_ALWAYSTIP lets the standard tip show even
  // while its owner window is inactive.
  if (FStyle != 0)
    FHandle = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_BALLOON | TTS_NOPREFIX, 0, 0, 0, 0,
                              nullptr, nullptr, nullptr, nullptr);
  else
    FHandle = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, FParent->Handle(), nullptr,
                              nullptr, nullptr);
}

void TTooltipWnd::DestroyToolTip() {
  if (!FHandle) return;
  DestroyWindow(FHandle);
  FHandle = nullptr;
}

// The tooltip finds a tool by hwnd and uId together, so every message about a tool must use the
// pair built here. For id 0 the uId is the control's own window handle, which TTF_IDISHWND
// announces.
TOOLINFOA TTooltipWnd::FillInToolInfo(UINT Id) {
  TOOLINFOA info{};
  info.cbSize = kToolInfoSize;
  if (Id == 0) {
    info.hwnd = FParent->Parent() ? FParent->Parent()->Handle() : nullptr;
    info.uFlags = TTF_IDISHWND;
    info.uId = reinterpret_cast<UINT_PTR>(FParent->Handle());
  } else {
    info.hwnd = FParent->Handle();
    info.uId = Id;
  }
  return info;
}

// The call is synchronous, so records and text buffers on the caller's stack stay valid long
// enough.
LRESULT TTooltipWnd::Send(UINT Message, TOOLINFOA& Info, WPARAM WParam) {
  return SendMessageW(FHandle, Message, WParam, reinterpret_cast<LPARAM>(&Info));
}

int TTooltipWnd::ToolCount() { return static_cast<int>(SendMessageW(FHandle, TTM_GETTOOLCOUNT, 0, 0)); }

int TTooltipWnd::AddTool(UINT Id, const TRect* Rect, const char* Text) {
  if (!Ready()) return 0;
  TOOLINFOA info = FillInToolInfo(Id);
  // TTF_SUBCLASS lets the tooltip watch the mouse itself, so nobody has to relay messages;
  // TTF_TRANSPARENT passes mouse messages over the tip to the window below.
  info.uFlags |= TTF_SUBCLASS | TTF_TRANSPARENT;
  info.lpszText = Text ? const_cast<LPSTR>(Text) : LPSTR_TEXTCALLBACKA;
  if (Id != 0 && Rect) info.rect = {Rect->Left, Rect->Top, Rect->Right, Rect->Bottom};
  return static_cast<int>(Send(TTM_ADDTOOLA, info));
}

void TTooltipWnd::DelTool(UINT Id) {
  if (!Ready()) return;
  TOOLINFOA info = FillInToolInfo(Id);
  Send(TTM_DELTOOLA, info);
}

void TTooltipWnd::Clear() {
  if (!Ready()) return;
  // Expects ids numbered from 0 without gaps: with three tools it deletes 2, 1 and 0. The count is
  // read once, before the deletions lower it.
  for (int i = ToolCount() - 1; i >= 0; --i) DelTool(static_cast<UINT>(i));
}

TRect TTooltipWnd::GetToolRect(UINT Id) {
  if (!Ready() || static_cast<int>(Id) > ToolCount()) return TRect();
  TOOLINFOA info = FillInToolInfo(Id);
  Send(TTM_GETTOOLINFOA, info);
  return TRect(info.rect.left, info.rect.top, info.rect.right, info.rect.bottom);
}

void TTooltipWnd::SetToolRect(UINT Id, const TRect& Rect) {
  if (!Ready()) return;
  TOOLINFOA info = FillInToolInfo(Id);
  info.rect = {Rect.Left, Rect.Top, Rect.Right, Rect.Bottom};
  Send(TTM_NEWTOOLRECTA, info);
}

String TTooltipWnd::GetToolText(UINT Id) {
  if (!Ready() || static_cast<int>(Id) > ToolCount()) return String();
  char buffer[kTextBuffer] = {};
  TOOLINFOA info = FillInToolInfo(Id);
  info.lpszText = buffer;
  Send(TTM_GETTEXTA, info);
  return AnsiToString(buffer);
}

void TTooltipWnd::SetToolText(UINT Id, const char* Text) {
  if (!Ready()) return;
  TOOLINFOA info = FillInToolInfo(Id);
  info.lpszText = const_cast<LPSTR>(Text ? Text : "");
  Send(TTM_UPDATETIPTEXTA, info);
}

void TTooltipWnd::CopyTool(UINT Target, UINT Source) {
  if (!Ready()) return;
  char text[kTextBuffer] = {};
  TOOLINFOA info = FillInToolInfo(Source);
  info.lpszText = text;
  Send(TTM_GETTOOLINFOA, info);
  // Only the identity is taken from the target. TTM_SETTOOLINFOA changes an existing tool and adds
  // none, so Target must have been added before.
  const TOOLINFOA target = FillInToolInfo(Target);
  info.hwnd = target.hwnd;
  info.uId = target.uId;
  Send(TTM_SETTOOLINFOA, info);
}

// Each record is written back under the other tool's window and id: the tools exchange flags,
// rectangles and texts.
void TTooltipWnd::Swap(UINT A, UINT B) {
  if (!Ready()) return;
  char textA[kTextBuffer] = {}, textB[kTextBuffer] = {};
  TOOLINFOA a = FillInToolInfo(A), b = FillInToolInfo(B);
  a.lpszText = textA;
  b.lpszText = textB;
  // Both records are read before either is written, or the first write would destroy what the
  // second read needs.
  Send(TTM_GETTOOLINFOA, a);
  Send(TTM_GETTOOLINFOA, b);
  std::swap(a.hwnd, b.hwnd);
  std::swap(a.uId, b.uId);
  Send(TTM_SETTOOLINFOA, a);
  Send(TTM_SETTOOLINFOA, b);
}

void TTooltipWnd::SetVisible(bool Value) {
  if (FHandle) ShowWindow(FHandle, Value ? SW_SHOW : SW_HIDE);
}
