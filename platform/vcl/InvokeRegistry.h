#pragma once
// The registry of the interfaces the SOAP client can stand for: each is declared once, by name,
// with its namespace, text encoding, SOAP action and invocation style. Declared on any thread,
// read by the client on the thread that calls.

#include <map>
#include <mutex>
#include <optional>

#include "platform/win/WinTypes.h"

enum TIntfInvokeOption { ioDefault, ioDocument };

struct TInvokableInterface {
  String Namespace;
  String Encoding;
  String SOAPAction;  // empty: the namespace followed by the operation's name
  TIntfInvokeOption Options = ioDefault;
};

class TInvokableClassRegistry {
 public:
  // Declares the interface, or declares it again with a new namespace and encoding.
  void RegisterInterface(const String& Name, const String& Namespace, const String& Encoding);
  void RegisterDefaultSOAPAction(const String& Name, const String& Action);
  void RegisterInvokeOptions(const String& Name, TIntfInvokeOption Options);
  std::optional<TInvokableInterface> Find(const String& Name) const;

 private:
  mutable std::mutex FLock;
  std::map<String, TInvokableInterface> FInterfaces;
};

TInvokableClassRegistry* InvRegistry();
