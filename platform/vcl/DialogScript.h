#pragma once
// Inside the layer: every dialog calls AskScript before it shows itself; an answer means the
// dialog takes it instead of showing.

#include <optional>

#include "platform/vcl/FormsTesting.h"

std::optional<DialogAnswer> AskScript(const String& kind, const String& caption, const String& text);
