/*
 * Sends requests to the update service over SOAP and sorts out how they ended.
 * RegisterServiceInterface must run before a proxy is made; after that FetchUpdateInfo goes
 * through SendServiceRequest, which builds a new proxy for each request and classifies the text
 * that comes back.
 */
#include "faltis/Regservice.h"

#include "platform/vcl/InvokeRegistry.h"
#include "platform/vcl/SOAPHTTPClient.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "shared/Zorbregistry.h"

std::atomic<bool> AbortServiceRequests{false};

namespace {

constexpr char16_t kSettingsKey[] = u"SOFTWARE\\Quenta\\Faltis\\";
constexpr char16_t kInterface[] = u"RegServiceSoap";

class TRegServiceProxy : public RegServiceSoap {
 public:
  explicit TRegServiceProxy(std::unique_ptr<THTTPRIO> Rio) : FRio(std::move(Rio)) {}
  String ZorbRequest(int num, const String& strReq) override {
    return FRio->Invoke(kInterface, u"ZorbRequest", {{u"num", IntToStr(num)}, {u"strReq", strReq}});
  }

 private:
  std::unique_ptr<THTTPRIO> FRio;
};

String Setting(const char16_t* Name) { return ZorbRegistry(HKEY_LOCAL_MACHINE, kSettingsKey).ReadString(Name, u""); }

}  // namespace

String UpdateServiceUrl() { return Setting(u"UpdateServiceUrl"); }

String UpdateServiceNamespace() {
  const String configured = Setting(u"UpdateServiceNamespace");
  if (!configured.empty()) return configured;
  // Scheme, host and port: everything before the endpoint's path.
  const String url = UpdateServiceUrl();
  // With a five-letter scheme "://" is found at 5 and the slash is searched from 8, past the
  // scheme's own. Without a path the search finds nothing and substr keeps the whole address.
  const std::size_t host = url.find(u"://");
  if (host == String::npos) return String();
  return url.substr(0, url.find(u'/', host + 3)) + u"/ZorbWebService/";
}

void RegisterServiceInterface() {
  const String space = UpdateServiceNamespace();
  InvRegistry()->RegisterInterface(kInterface, space, u"utf-8");
  // The two parts are joined as they are, so a configured namespace needs its own trailing slash
  // if the action is to have one.
  InvRegistry()->RegisterDefaultSOAPAction(kInterface, space + u"ZorbRequest");
  InvRegistry()->RegisterInvokeOptions(kInterface, ioDocument);
}

std::unique_ptr<RegServiceSoap> CreateServiceProxy(const String& Endpoint) {
  auto rio = std::make_unique<THTTPRIO>();
  rio->SetURL(Endpoint.empty() ? UpdateServiceUrl() : Endpoint);
  rio->HTTPWebNode()->SetAbortFlag(&AbortServiceRequests);
  if (!rio->Supports(kInterface)) return nullptr;
  return std::make_unique<TRegServiceProxy>(std::move(rio));
}

int SendServiceRequest(const String& Request, String& Answer, int Code) {
  Answer.clear();
  try {
    const std::unique_ptr<RegServiceSoap> service = CreateServiceProxy(u"");
    if (!service) return -1;
    // If this throws, Answer stays empty; an answer classed as 0 keeps its text for the caller.
    Answer = service->ZorbRequest(Code, Request);
  } catch (...) {
    return -1;
  }
  return ClassifyServiceAnswer(Answer);
}

std::unique_ptr<TXMLUpdateInfoType> FetchUpdateInfo(int& Result, int Product) {
  String answer;
  Result = SendServiceRequest(IntToStr(Product), answer, UpdateInfoRequest);
  if (Result != 1) return nullptr;
  // Result is already 1 when this throws for a malformed document.
  return GetUpdateInfo(answer);
}
