#pragma once
// The update web service: its interface declared to the SOAP client, the request for update
// information, the classification of the answer and the binding of the UpdateInfo document it
// returns. The service's address is a setting with no built-in host: "UpdateServiceUrl" and
// "UpdateServiceNamespace" under HKEY_LOCAL_MACHINE "SOFTWARE\Quenta\Faltis\". An empty address
// asks nothing; only https with a verified certificate is used (http only on a loopback host).

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "platform/msxml/MsXml.h"
#include "platform/win/WinTypes.h"

// The request code for update information.
constexpr int UpdateInfoRequest = 256103;

// The service's one operation.
class RegServiceSoap {
 public:
  virtual ~RegServiceSoap() = default;
  virtual String ZorbRequest(int num, const String& strReq) = 0;
};

String UpdateServiceUrl();
// The setting, or the endpoint's scheme, host and port followed by "/ZorbWebService/".
String UpdateServiceNamespace();

// Declares RegServiceSoap to the SOAP client with the namespace setting, "utf-8", its SOAP action
// and document style.
void RegisterServiceInterface();
// A proxy for the endpoint (empty: the setting), or none when the client cannot stand for the
// interface.
std::unique_ptr<RegServiceSoap> CreateServiceProxy(const String& Endpoint);
// While raised, requests end at once, and a waiting one gives up; read by every proxy.
extern std::atomic<bool> AbortServiceRequests;
// -1 when the request failed on its way, 0 for an empty answer, one holding "error:" or one that
// is "false" (both without regard to case), 1 for any other; Answer holds the service's text.
int SendServiceRequest(const String& Request, String& Answer, int Code);
int ClassifyServiceAnswer(const String& Answer);

// Raised for an answer that is no UpdateInfo document or a Base64 text that does not decode.
class EUpdateInfoError : public std::exception {
 public:
  const char* what() const noexcept override { return "malformed update information"; }
};

// Strict Base64: blanks, tabs and line breaks are skipped; any other character outside the
// alphabet, "=" before the end or a length that is not a multiple of four give none. The bytes
// read as UTF-8, or as Windows-1252 where they are not valid UTF-8, up to a zero byte.
std::optional<String> DecodeServiceText(const String& Encoded);

// The binding of the answer document. Each text reads the child element of that name, empty when
// it is missing; InfoText and URL come decoded from Base64 (EUpdateInfoError when they do not).
class TXMLReservedType {
 public:
  explicit TXMLReservedType(ComPtr<IXMLDOMNode> Node) : FNode(std::move(Node)) {}
  int Count() const;
  String Item(int Index) const;

 private:
  ComPtr<IXMLDOMNode> FNode;
};

class TXMLInfoLanguageType {
 public:
  explicit TXMLInfoLanguageType(ComPtr<IXMLDOMNode> Node) : FNode(std::move(Node)) {}
  String LanguageName() const;
  String InfoText() const;
  String URL() const;
  TXMLReservedType Reserved() const;

 private:
  ComPtr<IXMLDOMNode> FNode;
};

class TXMLInfoLanguageTypeList {
 public:
  explicit TXMLInfoLanguageTypeList(ComPtr<IXMLDOMNode> Parent) : FParent(std::move(Parent)) {}
  int Count() const;
  // EUpdateInfoError for a position without an entry.
  TXMLInfoLanguageType Item(int Index) const;

 private:
  ComPtr<IXMLDOMNode> FParent;
};

class TXMLUpdateInfoType {
 public:
  explicit TXMLUpdateInfoType(ComPtr<IXMLDOMNode> Node) : FNode(std::move(Node)) {}
  String Version() const;
  String UpdateType() const;
  TXMLInfoLanguageTypeList InfoLanguage() const { return TXMLInfoLanguageTypeList(FNode); }

 private:
  ComPtr<IXMLDOMNode> FNode;
};

// The answer loaded as an XML document with its root bound; EUpdateInfoError when it does not load.
std::unique_ptr<TXMLUpdateInfoType> GetUpdateInfo(const String& Text);
// Result 1 gives the bound answer (its loading errors pass through); 0 and -1 give none.
std::unique_ptr<TXMLUpdateInfoType> FetchUpdateInfo(int& Result, int Product);
