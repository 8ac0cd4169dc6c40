/*
 * Reads and writes a component's texts by the name of the property. Both entry points try the same
 * casts in the same order, control, menu item, then action, so a text that can be read can also be
 * written. For a control, Caption and Text name the same text; menu items and actions have no
 * Text. A list travels as one string with its lines separated by newlines.
 */
#include "platform/langpack/TextProperties.h"

#include "platform/vcl/ActnList.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/rtl/StringList.h"

namespace {

// Asks whether the property is published before fetching it; the result is also null when the
// object is not a string list.
TStrings* ItemsOf(TComponent* target) {
  return IsPublishedProp(target, u"Items")
             ? dynamic_cast<TStrings*>(GetObjectProp(target, u"Items"))
             : nullptr;
}

String JoinLines(TStrings* items) {
  String text;
  for (int i = 0; i < items->Count(); ++i) {
    if (i > 0) text += u'\n';
    text += items->Strings(i);
  }
  return text;
}

// Replaces the texts of the items there are, so their number and objects stay as built.
void SetLines(TStrings* items, const String& text) {
  // Writing "a\nb" to three items moves start from 0 to 2 to 4, past the size of 3, so the third
  // item keeps its text; surplus lines are dropped. The <= lets a trailing newline set an empty
  // last line.
  size_t start = 0;
  items->BeginUpdate();
  for (int i = 0; i < items->Count() && start <= text.size(); ++i) {
    size_t end = text.find(u'\n', start);
    if (end == String::npos) end = text.size();
    items->SetStrings(i, text.substr(start, end - start));
    start = end + 1;
  }
  items->EndUpdate();
}

}  // namespace

std::optional<String> ReadTextProperty(TComponent* Target, const String& Property) {
  if (Property == u"Items") {
    // An empty list gives an empty string; no value means there is no list.
    if (TStrings* items = ItemsOf(Target)) return JoinLines(items);
    return std::nullopt;
  }
  const bool caption = Property == u"Caption" || Property == u"Text";
  if (!caption && Property != u"Hint") return std::nullopt;
  if (auto* control = dynamic_cast<TControl*>(Target))
    return caption ? control->Caption() : control->Hint();
  if (Property == u"Text") return std::nullopt;
  if (auto* item = dynamic_cast<TMenuItem*>(Target))
    return caption ? item->Caption() : item->Hint();
  if (auto* action = dynamic_cast<TCustomAction*>(Target))
    return caption ? action->Caption() : action->Hint();
  return std::nullopt;
}

bool WriteTextProperty(TComponent* Target, const String& Property, const String& Value) {
  if (Property == u"Items") {
    TStrings* items = ItemsOf(Target);
    if (items != nullptr) SetLines(items, Value);
    return items != nullptr;
  }
  const bool caption = Property == u"Caption" || Property == u"Text";
  if (!caption && Property != u"Hint") return false;
  if (auto* control = dynamic_cast<TControl*>(Target)) {
    caption ? control->SetCaption(Value) : control->SetHint(Value);
    return true;
  }
  if (Property == u"Text") return false;
  if (auto* item = dynamic_cast<TMenuItem*>(Target)) {
    caption ? item->SetCaption(Value) : item->SetHint(Value);
    return true;
  }
  if (auto* action = dynamic_cast<TCustomAction*>(Target)) {
    caption ? action->SetCaption(Value) : action->SetHint(Value);
    return true;
  }
  return false;
}
