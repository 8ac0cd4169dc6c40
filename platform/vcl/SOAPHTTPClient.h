#pragma once
// The SOAP 1.1 client: stands for an interface declared in InvRegistry and calls its operations
// document/literal wrapped over THTTPReqResp. A call sends the parameters, in order, as children
// of an element named after the operation in the interface's namespace, and returns the text of
// the first child of the answer's "<operation>Response" element.

#include <vector>

#include "platform/vcl/SOAPHTTPTrans.h"

// The service answered with a SOAP fault.
class ERemotableException : public Exception {
 public:
  ERemotableException(String Message, String FaultCode) : Exception(std::move(Message)), FFaultCode(std::move(FaultCode)) {}
  const String& FaultCode() const { return FFaultCode; }

 private:
  String FFaultCode;
};

struct TSOAPParam {
  String Name;
  String Value;
};

class THTTPRIO {
 public:
  const String& URL() const { return FWebNode.URL(); }
  void SetURL(const String& Value) { FWebNode.SetURL(Value); }
  THTTPReqResp* HTTPWebNode() { return &FWebNode; }

  // True when the interface is declared document style: the client can stand for it.
  bool Supports(const String& Interface) const;
  // Raises ESOAPHTTPException when the call fails on its way or the answer is no SOAP answer to
  // it, and ERemotableException for a fault.
  String Invoke(const String& Interface, const String& Operation, const std::vector<TSOAPParam>& Params);

 private:
  THTTPReqResp FWebNode;
};
