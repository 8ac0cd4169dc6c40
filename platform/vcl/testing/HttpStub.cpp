/*
 * Serves canned HTTP answers from a background thread and records what clients send. The
 * constructor starts that thread and waits until it listens, so the port and URL are valid once it
 * returns. Run polls for connections and hands them to Serve, which completes a TLS handshake if
 * there is one, reads a whole request, records it and writes the answer. The request list is
 * shared under the lock, and the condition variable wakes whoever waits for it. The stop flag is
 * checked between short waits, which lets the destructor join the thread soon.
 */
#include "platform/vcl/testing/HttpStub.h"

#include <QtNetwork/QSslKey>
#include <QtNetwork/QSslSocket>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <memory>

#include "platform/win/WinStrings.h"

namespace {

// Milliseconds per blocking Qt wait, and so the longest a stop goes unnoticed within one wait.
constexpr int kSlice = 20;
// 1,048,576 bytes, head and body together; a request still incomplete beyond that is dropped
// unrecorded.
constexpr std::size_t kRequestLimit = 1 << 20;

// Hands out TLS sockets: the handshake runs in the serving loop's waits.
class TlsServer : public QTcpServer {
 public:
  explicit TlsServer(const TTlsIdentity& Identity) : FIdentity(Identity) {}

 protected:
  // Replaces the plain socket Qt would create. startServerEncryption only begins the handshake, so
  // the socket is queued unencrypted and Serve waits for the rest. Without addPendingConnection,
  // Run would never receive it.
  void incomingConnection(qintptr Descriptor) override {
    auto* socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(Descriptor)) {
      delete socket;
      return;
    }
    // The algorithm named here must match the key in the identity, which is an EC key.
    socket->setPrivateKey(QSslKey(QByteArray::fromStdString(FIdentity.KeyPem), QSsl::Ec));
    socket->setLocalCertificate(QSslCertificate(QByteArray::fromStdString(FIdentity.CertificatePem)));
    socket->setPeerVerifyMode(QSslSocket::VerifyNone);
    socket->startServerEncryption();
    addPendingConnection(socket);
  }

 private:
  // Only a reference: the identity must outlive the server. Run passes the stub's own copy, and
  // the stub joins the thread before its members go.
  const TTlsIdentity& FIdentity;
};

// Covers element text only, so quotes stay as they are. Working character by character keeps the
// ampersands it produces from being escaped again: "a<b" becomes "a&lt;b".
std::string Escape(const std::string& Text) {
  std::string out;
  for (const char c : Text) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string Envelope(const std::string& Body) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
         "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>" +
         Body + "</soap:Body></soap:Envelope>";
}

std::string Reason(int Status) { return Status == 200 ? "OK" : Status == 500 ? "Internal Server Error" : "Other"; }

}  // namespace

TStubAnswer SoapAnswer(const std::string& Operation, const std::string& Namespace, const std::string& Result) {
  return {200, Envelope("<" + Operation + "Response xmlns=\"" + Namespace + "\"><" + Operation + "Result>" +
                        Escape(Result) + "</" + Operation + "Result></" + Operation + "Response>")};
}

TStubAnswer SoapFault(const std::string& Code, const std::string& Text) {
  // SOAP 1.1 over HTTP sends faults with status 500.
  return {500, Envelope("<soap:Fault><faultcode>" + Code + "</faultcode><faultstring>" + Escape(Text) +
                        "</faultstring></soap:Fault>")};
}

// Searches a lower-case copy but cuts the value out of Head itself, which works because lowering
// keeps every offset. The line break in the key ties the match to the start of a line, so "Length"
// does not find "Content-Length". Of repeated headers the first counts.
std::string TRecordedRequest::Header(const std::string& Name) const {
  auto lower = [](std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
  };
  const std::string head = lower(Head), key = "\r\n" + lower(Name) + ":";
  const std::size_t at = head.find(key);
  if (at == std::string::npos) return "";
  std::size_t start = at + key.size();
  const std::size_t end = Head.find("\r\n", start);
  while (start < end && Head[start] == ' ') ++start;
  return Head.substr(start, end - start);
}

THttpStub::THttpStub(std::vector<TStubAnswer> Answers, const TTlsIdentity* Identity, bool AnyAddress)
    : FAnswers(std::move(Answers)) {
  // Copied before the thread starts, since Run reads it there; the caller's identity may go away
  // afterwards.
  if (Identity) FIdentity = *Identity;
  FThread = std::thread([this, AnyAddress] { Run(AnyAddress); });
  std::unique_lock lock(FLock);
  FChanged.wait(lock, [&] { return FListening; });
}

THttpStub::~THttpStub() {
  // The flag must come before the join, or Run would not end. The join must finish before the
  // members that Run and Serve use are destroyed.
  FStop = true;
  FThread.join();
}

// Names the loopback address even when the stub listens on every address. Path has to bring its
// own leading slash.
String THttpStub::Url(const std::string& Path) const {
  return Utf8ToString((FIdentity ? "https" : "http") + std::string("://127.0.0.1:") + std::to_string(FPort) + Path);
}

// Returns a copy, so the caller can look through it without the lock while more requests arrive.
std::vector<TRecordedRequest> THttpStub::Requests() const {
  std::lock_guard lock(FLock);
  return FRequests;
}

bool THttpStub::WaitForRequests(std::size_t Count) const {
  std::unique_lock lock(FLock);
  return FChanged.wait_for(lock, std::chrono::seconds(10), [&] { return FRequests.size() >= Count; });
}

void THttpStub::Run(bool AnyAddress) {
  // Created on this thread because Qt sockets must be used on the thread they belong to.
  std::unique_ptr<QTcpServer> server;
  if (FIdentity) {
    server = std::make_unique<TlsServer>(*FIdentity);
  } else {
    server = std::make_unique<QTcpServer>();
  }
  // Port 0 lets the system pick a free one, which is read back below.
  server->listen(AnyAddress ? QHostAddress::AnyIPv4 : QHostAddress::LocalHost, 0);
  {
    std::lock_guard lock(FLock);
    FPort = server->serverPort();
    FListening = true;
  }
  FChanged.notify_all();
  std::size_t served = 0;
  while (!FStop) {
    if (!server->waitForNewConnection(kSlice)) continue;
    while (QTcpSocket* socket = server->nextPendingConnection()) {
      // The index counts connections, not finished requests: a client that connects and leaves
      // without sending still uses up an answer.
      if (served < FAnswers.size()) Serve(*socket, served++);
      socket->abort();
      delete socket;
    }
  }
}

void THttpStub::Serve(QTcpSocket& Socket, std::size_t Index) {
  const TStubAnswer& answer = FAnswers[Index];
  auto* secure = qobject_cast<QSslSocket*>(&Socket);
  while (secure && !secure->isEncrypted()) {
    if (FStop) return;
    // A timeout alone is no failure; it gives up only when the connection is gone too.
    if (!secure->waitForEncrypted(kSlice) && secure->state() != QAbstractSocket::ConnectedState) return;
  }
  std::string data;
  std::size_t headEnd = std::string::npos, length = 0;
  for (;;) {
    if (FStop || data.size() > kRequestLimit) return;
    const QByteArray more = Socket.readAll();
    data.append(more.constData(), std::size_t(more.size()));
    if (headEnd == std::string::npos && (headEnd = data.find("\r\n\r\n")) != std::string::npos) {
      // Keeps the line break of the last header, which Header needs to find the end of the value.
      // A missing Content-Length reads as "" and gives length 0, so the request ends with its
      // head.
      TRecordedRequest probe{data.substr(0, headEnd + 2), ""};
      length = std::size_t(std::atoll(probe.Header("Content-Length").c_str()));
    }
    // The four bytes are the blank line's separator: with the head ending at 100 and a length of
    // 20, the request is whole at 124 bytes.
    if (headEnd != std::string::npos && data.size() >= headEnd + 4 + length) break;
    // The peer has closed and nothing is left to read, so the request can never be completed.
    if (Socket.state() != QAbstractSocket::ConnectedState && Socket.bytesAvailable() == 0) return;
    Socket.waitForReadyRead(kSlice);
  }
  {
    // Recorded before the answer goes out, so a client that has its reply can count on finding its
    // request here.
    std::lock_guard lock(FLock);
    FRequests.push_back({data.substr(0, headEnd + 2), data.substr(headEnd + 4, length)});
  }
  FChanged.notify_all();
  if (answer.Hang) {
    while (!FStop && Socket.state() == QAbstractSocket::ConnectedState) Socket.waitForReadyRead(kSlice);
    return;
  }
  const std::string reply = "HTTP/1.1 " + std::to_string(answer.Status) + " " + Reason(answer.Status) +
                            "\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: " +
                            std::to_string(answer.Body.size()) + "\r\nConnection: close\r\n\r\n" + answer.Body;
  Socket.write(reply.data(), qint64(reply.size()));
  // write only queues the bytes, and no event loop runs on this thread, so these waits do the
  // sending. Run aborts the socket afterwards, which would discard what is still queued.
  while (!FStop && Socket.bytesToWrite() > 0 && Socket.state() == QAbstractSocket::ConnectedState)
    Socket.waitForBytesWritten(kSlice);
  Socket.disconnectFromHost();
  while (!FStop && Socket.state() != QAbstractSocket::UnconnectedState) Socket.waitForDisconnected(kSlice);
}
