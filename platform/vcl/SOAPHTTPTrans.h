#pragma once
// The SOAP client's HTTP transport: one POST per call, blocking on the calling thread (it needs
// no event loop), bounded by a timeout and given up as soon as an abort flag is raised. Only
// https endpoints whose certificate verifies for the host are used; plain http only on a loopback
// host (127.0.0.0/8, ::1, "localhost"). Connections go straight to the host, never through a
// proxy, and redirects are not followed.

#include <atomic>
#include <string>

#include "platform/vcl/rtl/SysUtils.h"

class ESOAPHTTPException : public Exception {
 public:
  using Exception::Exception;
};

// True for an endpoint the transport talks to (see above).
bool IsPermittedEndpoint(const String& URL);

struct THTTPResponse {
  int StatusCode = 0;
  std::string ContentType;
  std::string Body;
};

class THTTPReqResp {
 public:
  static constexpr int DefaultTimeout = 30000;

  const String& URL() const { return FURL; }
  void SetURL(const String& Value) { FURL = Value; }
  const String& SoapAction() const { return FSoapAction; }
  void SetSoapAction(const String& Value) { FSoapAction = Value; }
  // The whole exchange, name lookup excepted, ends within this many milliseconds.
  int Timeout() const { return FTimeout; }
  void SetTimeout(int Milliseconds) { FTimeout = Milliseconds; }
  // Watched while the call waits; raising it from another thread ends the call with an error.
  void SetAbortFlag(const std::atomic<bool>* Flag) { FAbort = Flag; }

  // Posts the envelope as text/xml in UTF-8 and returns the answer whatever its status; raises
  // ESOAPHTTPException when the endpoint is refused or no complete answer arrives.
  THTTPResponse Execute(const std::string& Envelope) const;

 private:
  String FURL;
  String FSoapAction;
  int FTimeout = DefaultTimeout;
  const std::atomic<bool>* FAbort = nullptr;
};

// Testing only: https trusts exactly this PEM certificate in place of the system's authorities;
// an empty text returns to the system's.
void SetTrustedCertificateForTesting(const std::string& Pem);
