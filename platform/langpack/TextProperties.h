#pragma once
// The texts a translation reaches by property name: Caption, Hint and Text of controls, menu
// items and actions, and the lines of a component's published "Items" string list (one line
// per item, objects kept).

#include <optional>

#include "platform/vcl/rtl/Component.h"

std::optional<String> ReadTextProperty(TComponent* Target, const String& Property);
// False when Target has no such text property.
bool WriteTextProperty(TComponent* Target, const String& Property, const String& Value);
