#pragma once
// The class tables of the translator: which texts of a component a language's elements replace,
// and which texts of a component built-in English mode records.

#include <functional>

#include "faltis/Zorblanguage.h"
#include "platform/vcl/rtl/Component.h"

namespace LANG {

// The first element of a name in the form's entry, or null.
using ElementLookup = std::function<const ZorbLanguage::Element*(const String& Name)>;

// The element of the component's own name applied by the first element applier of its class;
// false when no applier matched.
bool ApplyElement(TComponent* Component, const ZorbLanguage::Element& Element);
// The hint and the item texts of the first item applier of its class.
void ApplyItems(TComponent* Component, const ElementLookup& Find);
// The component's texts appended to the form's entry by the first collector that handles it.
void CollectComponent(TComponent* Component, ZorbLanguage::RootElement& Form);
// The face of every font the object publishes as "Font", "HotFont", "HeaderFont" or
// "FontInactive"; size and style stay.
void ReplaceFontsOf(TObject* Object, const String& FaceName);

template <class T>
bool Is(TComponent* Component) {
  return Component->InheritsFrom<T>();
}
// A menu item without an action that is no line: the only ones whose texts are the form's.
bool IsPlainMenuItem(TComponent* Component);

// The hint of a control, action or menu item ("" for other components), and its setter.
String HintOf(TComponent* Component);
void SetHintOf(TComponent* Component, const String& Hint);

}  // namespace LANG
