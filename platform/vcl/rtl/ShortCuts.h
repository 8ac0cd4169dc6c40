#pragma once
// Menu and action shortcuts: a virtual-key code with modifier bits, and their texts
// ("Ctrl+S", "Shift+Ctrl+S", "F2", "Ins", "Del").

#include "platform/vcl/rtl/Sets.h"
#include "platform/win/WinTypes.h"

using TShortCut = WORD;

constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
constexpr TShortCut scNone = 0;

TShortCut ShortCut(WORD Key, TShiftState Shift);
// The key and modifiers of a shortcut.
void ShortCutToKey(TShortCut ShortCut, WORD& Key, TShiftState& Shift);
WORD ShortCutKey(TShortCut Value);  // the key without modifiers
String ShortCutToText(TShortCut Value);
// The inverse of ShortCutToText, without case; 0 for an unknown text.
TShortCut TextToShortCut(const String& Text);
