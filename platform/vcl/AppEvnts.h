#pragma once
// TApplicationEvents: a component that hears the application's events (several may exist; each
// gets them in creation order), and the hint record OnShowHint may change.

#include <functional>

#include "platform/vcl/Application.h"

struct THintInfo {
  TControl* HintControl = nullptr;
  TPoint HintPos;  // screen position of the hint window
  int HintMaxWidth = 0;
  TColor HintColor = clInfoBk;
  TRect CursorRect;  // the hint hides when the mouse leaves it (control coordinates)
  TPoint CursorPos;
  int ReshowTimeout = 0;
  int HideTimeout = 0;  // milliseconds the hint stays
  String HintStr;
};

using TShowHintEvent = std::function<void(String& HintStr, bool& CanShow, THintInfo& HintInfo)>;
using TSettingChangeEvent = std::function<void(TObject* Sender, int Flag, const String& Section, LRESULT& Result)>;

class TApplicationEvents : public TComponent {
 public:
  explicit TApplicationEvents(TComponent* AOwner);
  ~TApplicationEvents() override;

  TMessageEvent OnMessage;
  TExceptionEvent OnException;
  TNotifyEvent OnRestore;
  TNotifyEvent OnMinimize;
  TShowHintEvent OnShowHint;
  TSettingChangeEvent OnSettingChange;

  // Every TApplicationEvents in creation order.
  static const std::vector<TApplicationEvents*>& All();
};

// The part of a hint before "|".
String GetShortHint(const String& Hint);
