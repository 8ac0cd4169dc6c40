/*
 * Carries one SOAP envelope to its endpoint and brings the answer back, all on the calling thread.
 * Execute parses the URL, connects a non-blocking system socket, hands its descriptor to a Qt
 * socket, encrypts when the endpoint is secure, writes the request and feeds the incoming bytes to
 * a THttpAnswer until that is complete. One Watch made before connecting goes through these steps,
 * so they share a single deadline and abort flag. The certificate list for tests is the state
 * shared between calls, and a mutex guards it.
 */
#include "platform/vcl/SOAPHTTPTrans.h"

#include <QtNetwork/QHostAddress>
#include <QtNetwork/QNetworkProxy>
#include <QtNetwork/QSslConfiguration>
#include <QtNetwork/QSslSocket>
#include <QtNetwork/QTcpSocket>
#include <QUrl>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/vcl/HttpAnswer.h"
#include "platform/vcl/QtText.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kSlice = 50;  // how often a wait looks at the abort flag, in milliseconds
// 4 << 20 is 4,194,304 bytes, handed to THttpAnswer as its limit.
constexpr std::size_t kAnswerLimit = 4 << 20;

std::mutex gTrustLock;
QList<QSslCertificate> gTrusted;  // testing only; empty: the system's authorities

struct Endpoint {
  bool secure = false;
  QString host;
  quint16 port = 0;
  QByteArray target;     // path and query
  QByteArray authority;  // the Host header
};

bool IsLoopbackHost(const QString& Host) {
  if (Host.compare(u"localhost", Qt::CaseInsensitive) == 0) return true;
  QHostAddress address;
  return address.setAddress(Host) && address.isLoopback();
}

std::optional<Endpoint> ParseEndpoint(const String& URL) {
  const QUrl url(ToQString(URL), QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty()) return std::nullopt;
  Endpoint endpoint;
  const QString scheme = url.scheme().toLower();
  if (scheme == u"https") {
    endpoint.secure = true;
  } else if (scheme != u"http" || !IsLoopbackHost(url.host())) {
    return std::nullopt;
  }
  endpoint.host = url.host();
  const int port = url.port(endpoint.secure ? 443 : 80);
  // Tested before the cast to quint16, which would silently wrap a number out of range.
  if (port <= 0 || port > 65535) return std::nullopt;
  endpoint.port = quint16(port);
  endpoint.target = url.path(QUrl::FullyEncoded).toLatin1();
  if (endpoint.target.isEmpty()) endpoint.target = "/";
  if (url.hasQuery()) endpoint.target += "?" + url.query(QUrl::FullyEncoded).toLatin1();
  // A user name or password in the URL stays out of the Host header, while an explicit port is
  // kept.
  endpoint.authority = url.adjusted(QUrl::RemoveUserInfo).authority(QUrl::FullyEncoded).toLatin1();
  return endpoint;
}

// The deadline and the abort flag every wait looks at.
class Watch {
 public:
  // A negative timeout counts as zero, so the first Slice already raises.
  Watch(int Timeout, const std::atomic<bool>* Abort)
      : FEnd(Clock::now() + std::chrono::milliseconds(std::max(Timeout, 0))), FAbort(Abort) {}

  // The next wait's length; raises when the call is aborted or out of time.
  int Slice() const {
    if (FAbort && FAbort->load()) throw ESOAPHTTPException(u"The request was aborted");
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(FEnd - Clock::now()).count();
    if (left <= 0) throw ESOAPHTTPException(u"The request timed out");
    // The result lies between 1 and 50: with 200 ms left it is 50, with 30 left it is 30. It must
    // not turn negative, since poll and Qt's wait functions take -1 as waiting without limit.
    return int(std::min<long long>(left, kSlice));
  }

 private:
  Clock::time_point FEnd;
  const std::atomic<bool>* FAbort;
};

struct AddressList {
  addrinfo* list = nullptr;
  ~AddressList() {
    if (list) freeaddrinfo(list);
  }
};

// Owns a descriptor until Release, which leaves -1 behind so that the destructor closes nothing.
// In Connect's loop this closes each failed socket before the next address is tried.
struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
  int Release() { return std::exchange(fd, -1); }
};

// A connected socket to the host, tried address by address. The name lookup itself cannot be
// cut short.
int Connect(const Endpoint& Target, const Watch& Wait) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  AddressList addresses;
  const std::string port = std::to_string(Target.port);
  if (getaddrinfo(Target.host.toUtf8().constData(), port.c_str(), &hints, &addresses.list) != 0)
    throw ESOAPHTTPException(u"Host not found: " + FromQString(Target.host));
  for (const addrinfo* a = addresses.list; a; a = a->ai_next) {
    // Non-blocking, so connect returns at once with EINPROGRESS and the waiting can be done in
    // slices below.
    Descriptor socket{::socket(a->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)};
    if (socket.fd < 0) continue;
    if (::connect(socket.fd, a->ai_addr, a->ai_addrlen) == 0) return socket.Release();
    if (errno != EINPROGRESS) continue;
    for (;;) {
      pollfd p{socket.fd, POLLOUT, 0};
      const int ready = ::poll(&p, 1, Wait.Slice());
      if (ready < 0 && errno != EINTR) break;
      // An elapsed slice or an interrupted poll goes round again; Slice is what ends the loop by
      // raising.
      if (ready <= 0) continue;
      int error = 0;
      socklen_t size = sizeof error;
      // A failed connection makes the socket writable too, so only SO_ERROR tells success from
      // failure.
      if (getsockopt(socket.fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0) return socket.Release();
      break;
    }
  }
  throw ESOAPHTTPException(u"Cannot connect to " + FromQString(Target.host));
}

String SslErrorText(QSslSocket& Socket) {
  const QList<QSslError> errors = Socket.sslHandshakeErrors();
  return FromQString(errors.isEmpty() ? Socket.errorString() : errors.first().errorString());
}

void Encrypt(QSslSocket& Socket, const Endpoint& Target, const Watch& Wait) {
  QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
  configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
  configuration.setProtocol(QSsl::TlsV1_2OrLater);
  {
    std::lock_guard lock(gTrustLock);
    if (!gTrusted.isEmpty()) configuration.setCaCertificates(gTrusted);
  }
  Socket.setSslConfiguration(configuration);
  // The socket was adopted by descriptor and never learned a host name from Qt, so the name to
  // check the certificate against must be given here.
  Socket.setPeerVerifyName(Target.host);
  Socket.startClientEncryption();
  while (!Socket.isEncrypted()) {
    const int slice = Wait.Slice();
    // waitForEncrypted also returns false when a slice merely runs out, so only a lost connection
    // counts as refusal.
    if (!Socket.waitForEncrypted(slice) && Socket.state() != QAbstractSocket::ConnectedState)
      throw ESOAPHTTPException(u"Secure connection refused: " + SslErrorText(Socket));
  }
}

// Guards the quoted SOAPAction header: a line break would start another header and a quote would
// end the value early.
bool HasControlCharacters(const String& Text) {
  return std::any_of(Text.begin(), Text.end(), [](char16_t c) { return c < 0x20 || c == 0x7F || c == u'"'; });
}

}  // namespace

bool IsPermittedEndpoint(const String& URL) { return ParseEndpoint(URL).has_value(); }

void SetTrustedCertificateForTesting(const std::string& Pem) {
  std::lock_guard lock(gTrustLock);
  gTrusted = Pem.empty() ? QList<QSslCertificate>()
                         : QSslCertificate::fromData(QByteArray::fromStdString(Pem), QSsl::Pem);
}

THTTPResponse THTTPReqResp::Execute(const std::string& Envelope) const {
  const std::optional<Endpoint> target = ParseEndpoint(FURL);
  if (!target) throw ESOAPHTTPException(u"Endpoint refused: " + FURL);
  if (HasControlCharacters(FSoapAction)) throw ESOAPHTTPException(u"Invalid SOAP action");
  const Watch wait(FTimeout, FAbort);

  Descriptor connection{Connect(*target, wait)};
  std::unique_ptr<QTcpSocket> socket;
  if (target->secure) {
    socket = std::make_unique<QSslSocket>();
  } else {
    socket = std::make_unique<QTcpSocket>();
  }
  socket->setProxy(QNetworkProxy::NoProxy);
  if (!socket->setSocketDescriptor(connection.fd)) throw ESOAPHTTPException(u"Cannot use the connection");
  // Given up only after the Qt socket has taken the descriptor. Earlier, a failure would leak it;
  // without this, both owners would close it.
  connection.Release();
  if (target->secure) Encrypt(static_cast<QSslSocket&>(*socket), *target, wait);

  QByteArray request = "POST " + target->target + " HTTP/1.1\r\nHost: " + target->authority +
                       "\r\nContent-Type: text/xml; charset=\"utf-8\"\r\nSOAPAction: \"" +
                       ToQString(FSoapAction).toUtf8() + "\"\r\nContent-Length: " +
                       QByteArray::number(qsizetype(Envelope.size())) + "\r\nConnection: close\r\n\r\n";
  request += QByteArray::fromStdString(Envelope);
  socket->write(request);
  // With no event loop running, write only fills a buffer; these waits push it out.
  while (socket->bytesToWrite() > 0) {
    const int slice = wait.Slice();
    if (!socket->waitForBytesWritten(slice) && socket->state() != QAbstractSocket::ConnectedState)
      throw ESOAPHTTPException(u"The connection closed while sending");
  }

  THttpAnswer answer(kAnswerLimit);
  for (;;) {
    const QByteArray data = socket->readAll();
    if (!answer.Add(data.constData(), std::size_t(data.size()))) throw ESOAPHTTPException(u"Malformed HTTP answer");
    if (answer.Complete()) break;
    // Bytes that arrived after readAll get another round, even when the peer has already closed.
    // Only then does Closed decide whether the end of the connection completes the answer.
    if (socket->state() != QAbstractSocket::ConnectedState && socket->bytesAvailable() == 0) {
      if (answer.Closed()) break;
      throw ESOAPHTTPException(u"The connection closed before the answer was complete");
    }
    // The return value is not needed: after a slice without data the loop simply looks again.
    socket->waitForReadyRead(wait.Slice());
  }
  socket->abort();
  return {answer.StatusCode(), answer.ContentType(), answer.Body()};
}
