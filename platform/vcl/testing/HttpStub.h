#pragma once
// Tests only: a local HTTP server on a thread of its own, for the SOAP client and its callers. It
// serves its canned answers in order, one per connection, and closes any connection beyond them
// unanswered; every request is recorded. With an identity it speaks TLS instead.

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/WinTypes.h"

struct TTlsIdentity {
  std::string KeyPem;
  std::string CertificatePem;
};

// A new EC key with a self-signed certificate for 127.0.0.1 and localhost, valid for a day.
TTlsIdentity MakeSelfSignedIdentity();

struct TStubAnswer {
  int Status = 200;
  std::string Body;
  bool Hang = false;  // read the request, then answer nothing until the stub stops
};

// The SOAP 1.1 answer a document/literal service gives: Result, escaped, in
// <Operation>Result inside <Operation>Response.
TStubAnswer SoapAnswer(const std::string& Operation, const std::string& Namespace, const std::string& Result);
TStubAnswer SoapFault(const std::string& Code, const std::string& Text);

struct TRecordedRequest {
  std::string Head;  // request line and headers
  std::string Body;
  // The value of the named header, or "" (the name without regard to case).
  std::string Header(const std::string& Name) const;
};

class THttpStub {
 public:
  // On 127.0.0.1, or on every address with AnyAddress.
  explicit THttpStub(std::vector<TStubAnswer> Answers, const TTlsIdentity* Identity = nullptr, bool AnyAddress = false);
  ~THttpStub();
  THttpStub(const THttpStub&) = delete;
  THttpStub& operator=(const THttpStub&) = delete;

  int Port() const { return FPort; }
  // "http://127.0.0.1:<port>" + Path, or https with an identity.
  String Url(const std::string& Path) const;
  std::vector<TRecordedRequest> Requests() const;
  // Waits (a few seconds at most) until Count requests have arrived.
  bool WaitForRequests(std::size_t Count) const;

 private:
  void Run(bool AnyAddress);
  void Serve(class QTcpSocket& Socket, std::size_t Index);

  std::vector<TStubAnswer> FAnswers;
  std::optional<TTlsIdentity> FIdentity;
  std::atomic<bool> FStop{false};
  mutable std::mutex FLock;
  mutable std::condition_variable FChanged;
  std::vector<TRecordedRequest> FRequests;
  int FPort = 0;
  bool FListening = false;
  std::thread FThread;
};
