#pragma once
// Removable per-control message hooks. Each hook sees every message sent to its control (Perform
// and the window procedure) before the control's WindowProc, the newest hook first; one that
// returns true has handled the message and WindowProc is not called. Unlike a replaced
// WindowProc, any hook can be removed whatever was hooked after it. A control's hooks go with it.

#include <functional>

#include "platform/vcl/rtl/Messages.h"

class TControl;

using TMessageHook = std::function<bool(TMessage& Message)>;

// Returns the hook's id, for RemoveMessageHook.
int AddMessageHook(TControl* Control, TMessageHook Hook);
void RemoveMessageHook(TControl* Control, int Id);
