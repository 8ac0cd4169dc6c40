/*
 * Holds the test handlers by form name in a map built on first use, so registering works even
 * during static initialisation.
 */
#include "platform/vcl/ModalScript.h"

#include <map>

namespace {

std::map<String, std::function<void(TCustomForm*)>>& Handlers() {
  static std::map<String, std::function<void(TCustomForm*)>> handlers;
  return handlers;
}

}  // namespace

void SetModalFormHandler(const String& FormName, std::function<void(TCustomForm* Form)> Handler) {
  if (Handler) Handlers()[FormName] = std::move(Handler);
  else Handlers().erase(FormName);
}

std::function<void(TCustomForm* Form)> ModalFormHandler(const String& FormName) {
  const auto& handlers = Handlers();
  auto found = handlers.find(FormName);
  if (found == handlers.end()) found = handlers.find(String());
  // Returned as a copy, so a handler may replace or remove itself while running.
  return found == handlers.end() ? nullptr : found->second;
}
