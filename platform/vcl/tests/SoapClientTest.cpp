/*
 * Runs the SOAP client against a local HTTP stub and checks both the bytes it sends and what it
 * makes of the answers. The fixture registers one interface, then Call builds a fresh THTTPRIO,
 * sets its address, timeout and abort flag, and invokes Echo. Refusals are checked twice where it
 * matters: the call must raise, and the stub must have recorded no request. The last tests feed
 * THttpAnswer directly, without a socket, to cover how a body ends and which answers are rejected.
 */
#include <gtest/gtest.h>

#include <QtNetwork/QHostAddress>
#include <QtNetwork/QNetworkInterface>
#include <QtNetwork/QTcpServer>

#include <atomic>
#include <string>
#include <thread>

#include "platform/vcl/HttpAnswer.h"
#include "platform/vcl/InvokeRegistry.h"
#include "platform/vcl/SOAPHTTPClient.h"
#include "platform/vcl/testing/HttpStub.h"
#include "platform/win/WinStrings.h"

namespace {

// The closing slash matters: the SOAPAction is this text with "Echo" put straight after it.
const std::string kNamespace = "http://127.0.0.1/EchoService/";

class SoapClient : public testing::Test {
 protected:
  void SetUp() override {
    InvRegistry()->RegisterInterface(u"EchoSoap", Utf8ToString(kNamespace), u"utf-8");
    InvRegistry()->RegisterDefaultSOAPAction(u"EchoSoap", Utf8ToString(kNamespace) + u"Echo");
    InvRegistry()->RegisterInvokeOptions(u"EchoSoap", ioDocument);
  }
  // The trusted certificate is kept outside the fixture, so it is reset even when a failed
  // assertion ended the test early.
  void TearDown() override { SetTrustedCertificateForTesting(""); }

  static String Call(const String& Url, int Timeout = THTTPReqResp::DefaultTimeout,
                     const std::atomic<bool>* Abort = nullptr) {
    THTTPRIO rio;
    rio.SetURL(Url);
    rio.HTTPWebNode()->SetTimeout(Timeout);
    rio.HTTPWebNode()->SetAbortFlag(Abort);
    // The second value holds a less-than sign, an ampersand and quotes, so a request is well
    // formed only if they are escaped.
    return rio.Invoke(u"EchoSoap", u"Echo", {{u"num", u"256103"}, {u"strReq", u"7<5 & \"x\""}});
  }
};

TEST_F(SoapClient, PostsADocumentLiteralRequestAndReturnsTheResult) {
  THttpStub stub({SoapAnswer("Echo", kNamespace, "<UpdateInfo/> & more")});
  EXPECT_EQ(Call(stub.Url("/echo/service.asmx?x=1")), u"<UpdateInfo/> & more");
  const auto requests = stub.Requests();
  ASSERT_EQ(requests.size(), 1u);
  const TRecordedRequest& request = requests[0];
  EXPECT_TRUE(request.Head.starts_with("POST /echo/service.asmx?x=1 HTTP/1.1\r\n")) << request.Head;
  EXPECT_EQ(request.Header("SOAPAction"), "\"" + kNamespace + "Echo\"");
  EXPECT_EQ(request.Header("Content-Type"), "text/xml; charset=\"utf-8\"");
  EXPECT_EQ(request.Header("Host"), "127.0.0.1:" + std::to_string(stub.Port()));
  EXPECT_NE(request.Body.find("encoding=\"UTF-8\""), std::string::npos) << request.Body;
  EXPECT_NE(request.Body.find("<Echo xmlns=\"" + kNamespace + "\"><num>256103</num><strReq>7&lt;5 &amp; &quot;x&quot;</strReq></Echo>"),
            std::string::npos)
      << request.Body;
  EXPECT_NE(request.Body.find("http://schemas.xmlsoap.org/soap/envelope/"), std::string::npos);
}

// Each case names the exception it must end in: a SOAP fault raises ERemotableException with the
// fault's own text and code, other bad answers raise ESOAPHTTPException. Status 500 alone does not
// make a fault.
TEST_F(SoapClient, FailedAnswersRaise) {
  struct Case {
    const char* name;
    TStubAnswer answer;
    bool fault;
  } cases[] = {
      {"fault", SoapFault("soap:Server", "Server was unable to process request"), true},
      {"not found", {404, "<html/>"}, false},
      {"server error without fault", {500, "<html>oops</html>"}, false},
      {"no envelope", {200, "<Envelope><Body/></Envelope>"}, false},
      {"other operation", SoapAnswer("Other", kNamespace, "x"), false},
      {"truncated", {200, "<?xml version=\"1.0\"?><soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"}, false},
      {"document type",
       {200, "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY a \"aaaa\">]><soap:Envelope "
             "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><EchoResponse><EchoResult>&a;"
             "</EchoResult></EchoResponse></soap:Body></soap:Envelope>"},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    THttpStub stub({c.answer});
    try {
      Call(stub.Url("/s"));
      // Reached only when the call returned normally. It records a failure without throwing, so
      // the remaining cases still run.
      ADD_FAILURE() << "no exception";
    } catch (const ERemotableException& e) {
      EXPECT_TRUE(c.fault);
      EXPECT_EQ(e.Message(), u"Server was unable to process request");
      EXPECT_EQ(e.FaultCode(), u"soap:Server");
    } catch (const ESOAPHTTPException&) {
      EXPECT_FALSE(c.fault);
    }
  }
}

TEST_F(SoapClient, AnEmptyResultIsEmptyText) {
  THttpStub stub({SoapAnswer("Echo", kNamespace, "")});
  EXPECT_EQ(Call(stub.Url("/s")), u"");
}

TEST_F(SoapClient, OnlyHttpsOrLoopbackHttpEndpointsArePermitted) {
  const std::pair<const char16_t*, bool> cases[] = {
      {u"https://updates.example.com/zorbwebservice/service.asmx", true},
      {u"HTTPS://updates.example.com:8443/x", true},
      {u"http://127.0.0.1:8080/x", true},
      {u"http://127.200.1.9/x", true},
      {u"http://[::1]:81/x", true},
      {u"http://LocalHost/x", true},
      {u"http://updates.example.com/x", false},
      {u"http://10.0.0.1/x", false},
      {u"http://128.0.0.1/x", false},
      {u"http://localhost.example.com/x", false},
      {u"ftp://127.0.0.1/x", false},
      {u"file:///etc/passwd", false},
      {u"https://", false},
      {u"", false},
      {u"javascript:x", false},
  };
  for (const auto& [url, permitted] : cases) EXPECT_EQ(IsPermittedEndpoint(url), permitted) << StringToUtf8(url);
}

TEST_F(SoapClient, PlainHttpToAnotherHostSendsNothing) {
  QHostAddress outside;
  // Keeps the last IPv4 address that is not loopback. It belongs to this machine, yet must be
  // treated as another host.
  for (const QHostAddress& address : QNetworkInterface::allAddresses())
    if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback()) outside = address;
  if (outside.isNull()) GTEST_SKIP() << "no address but loopback";
  THttpStub stub({SoapAnswer("Echo", kNamespace, "x")}, nullptr, true);
  const String url = Utf8ToString("http://" + outside.toString().toStdString() + ":" + std::to_string(stub.Port()) + "/s");
  EXPECT_THROW(Call(url), ESOAPHTTPException);
  EXPECT_TRUE(stub.Requests().empty());
}

TEST_F(SoapClient, AClosedPortRaises) {
  quint16 port;
  {
    QTcpServer probe;
    // Port 0 lets the system pick a free port. The probe closes at the end of the block, leaving a
    // port number on which it no longer listens.
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    port = probe.serverPort();
  }
  EXPECT_THROW(Call(Utf8ToString("http://127.0.0.1:" + std::to_string(port) + "/s")), ESOAPHTTPException);
}

TEST_F(SoapClient, ASilentServiceTimesOut) {
  THttpStub stub({{200, "", true}});
  try {
    Call(stub.Url("/s"), 200);
    ADD_FAILURE() << "no exception";
  } catch (const ESOAPHTTPException& e) {
    EXPECT_EQ(e.Message(), u"The request timed out");
  }
}

TEST_F(SoapClient, RaisingTheAbortFlagEndsAWaitingCall) {
  THttpStub stub({{200, "", true}});
  std::atomic<bool> abort{false};
  std::thread aborter([&] {
    // The flag is raised only after the request has reached the stub, so the call is already
    // waiting for its answer.
    stub.WaitForRequests(1);
    abort = true;
  });
  try {
    // The timeout is far longer than the 200 of the test before, so that the flag and not the
    // clock ends the call.
    Call(stub.Url("/s"), 600000, &abort);
    ADD_FAILURE() << "no exception";
  } catch (const ESOAPHTTPException& e) {
    EXPECT_EQ(e.Message(), u"The request was aborted");
  }
  // A std::thread must be joined before it is destroyed, and it uses stub and abort by reference.
  aborter.join();
}

TEST_F(SoapClient, HttpsTalksOnlyToAVerifiedCertificate) {
  const TTlsIdentity trusted = MakeSelfSignedIdentity(), other = MakeSelfSignedIdentity();
  {
    // The system's authorities know no test certificate.
    THttpStub stub({SoapAnswer("Echo", kNamespace, "secret")}, &trusted);
    EXPECT_THROW(Call(stub.Url("/s")), ESOAPHTTPException);
    EXPECT_TRUE(stub.Requests().empty());
  }
  // Must follow the block above, which needs the same certificate to be still unknown. From here
  // on only this one is trusted by the test.
  SetTrustedCertificateForTesting(trusted.CertificatePem);
  {
    THttpStub stub({SoapAnswer("Echo", kNamespace, "secret")}, &trusted);
    EXPECT_EQ(Call(stub.Url("/s")), u"secret");
    EXPECT_EQ(stub.Requests().size(), 1u);
  }
  {
    THttpStub stub({SoapAnswer("Echo", kNamespace, "secret")}, &other);
    try {
      Call(stub.Url("/s"));
      ADD_FAILURE() << "no exception";
    } catch (const ESOAPHTTPException& e) {
      EXPECT_TRUE(e.Message().starts_with(u"Secure connection refused")) << StringToUtf8(e.Message());
    }
    // The refusal comes during the handshake, before the request is sent.
    EXPECT_TRUE(stub.Requests().empty());
  }
}

TEST_F(SoapClient, OnlyDeclaredDocumentInterfacesAreSupported) {
  THTTPRIO rio;
  EXPECT_TRUE(rio.Supports(u"EchoSoap"));
  EXPECT_FALSE(rio.Supports(u"UnknownSoap"));
  // Registered without RegisterInvokeOptions and ioDocument, so being known is not enough to be
  // supported.
  InvRegistry()->RegisterInterface(u"RpcSoap", u"urn:rpc", u"utf-8");
  EXPECT_FALSE(rio.Supports(u"RpcSoap"));
  THttpStub stub({SoapAnswer("Echo", kNamespace, "x")});
  rio.SetURL(stub.Url("/s"));
  EXPECT_THROW(rio.Invoke(u"UnknownSoap", u"Echo", {}), ESOAPHTTPException);
  EXPECT_TRUE(stub.Requests().empty());
}

// The answer reader on its own: how bodies end, and what it refuses.
TEST(HttpAnswerReader, ReadsTheWaysABodyEnds) {
  // Status and body are compared only for complete answers; in the other cases those two columns
  // are placeholders.
  struct Case {
    const char* name;
    std::string bytes;
    bool closed;  // the peer closes after the bytes
    bool complete;
    int status;
    std::string body;
  } cases[] = {
      {"length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhelloEXTRA", false, true, 200, "hello"},
      {"length short", "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nhello", true, false, 200, ""},
      {"chunked", "HTTP/1.1 500 Error\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\nA;x=1\r\n0123456789\r\n0\r\n\r\n",
       false, true, 500, "abc0123456789"},
      {"chunked unfinished", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n", true, false, 200, ""},
      {"until closed", "HTTP/1.0 200 OK\r\nContent-Type: text/xml\r\n\r\n<a/>", true, true, 200, "<a/>"},
      {"interim first", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", false, true, 200, "ok"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    THttpAnswer answer(1024);
    // Byte by byte, as the slowest network would hand it over.
    for (const char b : c.bytes) ASSERT_TRUE(answer.Add(&b, 1));
    // Closing completes a body that has no announced length, but not one cut short of its length
    // or last chunk.
    if (c.closed) answer.Closed();
    EXPECT_EQ(answer.Complete(), c.complete);
    if (!c.complete) continue;
    EXPECT_EQ(answer.StatusCode(), c.status);
    EXPECT_EQ(answer.Body(), c.body);
  }
}

TEST(HttpAnswerReader, RefusesMalformedOrOversizedAnswers) {
  const std::pair<const char*, std::string> cases[] = {
      {"no status", "HTTP/1.1 OK\r\n\r\n"},
      {"not http", "SSH-2.0-OpenSSH\r\n\r\n"},
      {"bad length", "HTTP/1.1 200 OK\r\nContent-Length: -4\r\n\r\n"},
      {"two lengths", "HTTP/1.1 200 OK\r\nContent-Length: 4\r\nContent-Length: 5\r\n\r\n"},
      {"too long", "HTTP/1.1 200 OK\r\nContent-Length: 4096\r\n\r\n"},
      {"other coding", "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n\r\n"},
      {"bad chunk size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n"},
      {"chunk too long", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1000\r\n"},
      {"chunk without end", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nabcd\r\n"},
      {"header without colon", "HTTP/1.1 200 OK\r\nbroken\r\n\r\n"},
  };
  for (const auto& [name, bytes] : cases) {
    // The limit of 1024 is what makes two cases fail: a length of 4096, and a chunk size of 1000,
    // which is hexadecimal for 4096. Both are refused from the announced size, before any body
    // arrives.
    THttpAnswer answer(1024);
    // The whole answer goes in with one call, so that call itself must report the refusal. In
    // "chunk without end", "cd" stands where the line end should follow the 2 bytes "ab".
    EXPECT_FALSE(answer.Add(bytes.data(), bytes.size())) << name;
  }
}

}  // namespace
