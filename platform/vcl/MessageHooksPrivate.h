#pragma once
// The layer's side of the message hooks (MessageHooks.h). Private to the layer.

#include "platform/vcl/rtl/Messages.h"

class TControl;

// True when a hook of Control handled Message.
bool RunMessageHooks(const TControl* Control, TMessage& Message);
// Forgets the hooks of a control that is being destroyed.
void DropMessageHooks(const TControl* Control);
