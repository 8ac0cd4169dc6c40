#pragma once
// TTooltipWnd: one window of the common tooltip class for one control, and its tools: the whole
// control (id 0) or rectangles inside it (other ids), each with a text. The window exists only
// while there is a parent control; a new parent or style makes a new window without the tools.

#include "platform/vcl/CommCtrl.h"
#include "platform/vcl/Controls.h"

class TTooltipWnd {
 public:
  TTooltipWnd() = default;
  // Style 0 is the standard tip, any other value the balloon.
  TTooltipWnd(int Style, TCustomControl* Parent);
  TTooltipWnd(int Style, TCustomControl* Parent, const TRect* Rect, const char* Text);
  TTooltipWnd(const TTooltipWnd&) = delete;
  TTooltipWnd& operator=(const TTooltipWnd&) = delete;
  ~TTooltipWnd();

  void SetStyleToolTip(int Style);
  void SetParent(TCustomControl* Parent);
  TCustomControl* Parent() const { return FParent; }
  HWND Handle() const { return FHandle; }
  void CreateToolTip();
  void DestroyToolTip();

  // The tooltip control's answer, 0 without a window. A null rectangle is empty; a null text
  // asks the tool's window for it when the tip shows.
  int AddTool(UINT Id, const TRect* Rect, const char* Text);
  void DelTool(UINT Id);
  void Clear();
  TRect GetToolRect(UINT Id);
  void SetToolRect(UINT Id, const TRect& Rect);
  String GetToolText(UINT Id);
  void SetToolText(UINT Id, const char* Text);
  void CopyTool(UINT Target, UINT Source);
  void Swap(UINT A, UINT B);
  bool GetVisible() const { return FHandle != nullptr; }
  void SetVisible(bool Value);

 private:
  bool Ready() const { return FParent && FHandle; }
  int ToolCount();
  // The record that names tool Id of the parent control.
  TOOLINFOA FillInToolInfo(UINT Id);
  LRESULT Send(UINT Message, TOOLINFOA& Info, WPARAM WParam = 0);

  HWND FHandle = nullptr;
  int FStyle = 0;
  TCustomControl* FParent = nullptr;
};
