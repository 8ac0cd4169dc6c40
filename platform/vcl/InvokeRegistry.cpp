/*
 * Keeps one record per interface name behind a mutex, and hands out copies, so a reader needs no
 * lock once Find returns.
 */
#include "platform/vcl/InvokeRegistry.h"

void TInvokableClassRegistry::RegisterInterface(const String& Name, const String& Namespace, const String& Encoding) {
  std::lock_guard lock(FLock);
  // Creates the record when the name is new. The three Register methods can therefore come in any
  // order, and a second declaration keeps the SOAP action and options.
  TInvokableInterface& entry = FInterfaces[Name];
  entry.Namespace = Namespace;
  entry.Encoding = Encoding;
}

void TInvokableClassRegistry::RegisterDefaultSOAPAction(const String& Name, const String& Action) {
  std::lock_guard lock(FLock);
  FInterfaces[Name].SOAPAction = Action;
}

void TInvokableClassRegistry::RegisterInvokeOptions(const String& Name, TIntfInvokeOption Options) {
  std::lock_guard lock(FLock);
  FInterfaces[Name].Options = Options;
}

std::optional<TInvokableInterface> TInvokableClassRegistry::Find(const String& Name) const {
  std::lock_guard lock(FLock);
  const auto found = FInterfaces.find(Name);
  if (found == FInterfaces.end()) return std::nullopt;
  return found->second;
}

TInvokableClassRegistry* InvRegistry() {
  static TInvokableClassRegistry registry;
  return &registry;
}
