#pragma once
// The update service as a local stub configured in the registry, today fixed, and the update
// dialog's shows recorded in its place.

#include <memory>
#include <string>
#include <vector>

#include "faltis/General.h"
#include "faltis/Myutils.h"
#include "faltis/Regservice.h"
#include "faltis/Updatezorb.h"
#include "faltis/tests/program/FaltisTesting.h"
#include "platform/vcl/SOAPHTTPTrans.h"
#include "platform/vcl/testing/HttpStub.h"
#include "platform/win/WinStrings.h"
#include "shared/Zorbregistry.h"

constexpr int kToday = 46000;  // 9 December 2025
constexpr char16_t kSettingsKey[] = u"SOFTWARE\\Quenta\\Faltis\\";

// An answer document: the version (none for "-") and per language its message and address.
inline std::string UpdateDocument(const std::string& Version,
                                  const std::vector<std::pair<std::string, std::string>>& Languages) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?><UpdateInfo>";
  if (Version != "-") xml += "<Version>" + Version + "</Version>";
  xml += "<UpdateType>Release</UpdateType>";
  for (const auto& [text, url] : Languages)
    xml += "<InfoLanguage><LanguageName>L</LanguageName><InfoText>" + Myutils::Base64Encode(text) + "</InfoText><URL>" +
           Myutils::Base64Encode(url) + "</URL><Reserved/></InfoLanguage>";
  return xml + "</UpdateInfo>";
}

inline TStubAnswer UpdateAnswer(const std::string& Text) {
  return SoapAnswer("ZorbRequest", "http://127.0.0.1/ZorbWebService/", Text);
}

class UpdateTest : public FaltisTest {
 protected:
  struct Shown {
    String caption;
    update_info info;
  };

  void SetUp() override {
    FaltisTest::SetUp();
    savedToday_ = UpdateToday;
    UpdateToday = [] { return kToday; };
    UpdateDialogHook = [this](const String& Caption, const update_info& Info) {
      shown_.push_back({Caption, Info});
      return 7;
    };
  }
  void TearDown() override {
    WaitForUpdateChecks();
    UpdateDialogHook = nullptr;
    UpdateToday = savedToday_;
    SetTrustedCertificateForTesting("");
    FaltisTest::TearDown();
  }

  // A stub with these answers as the configured service.
  THttpStub& Serve(std::vector<TStubAnswer> Answers, const TTlsIdentity* Identity = nullptr) {
    stub_ = std::make_unique<THttpStub>(std::move(Answers), Identity);
    SetServiceUrl(stub_->Url("/zorbwebservice/service.asmx"));
    return *stub_;
  }
  static void SetServiceUrl(const String& Url) {
    ZorbRegistry(HKEY_LOCAL_MACHINE, kSettingsKey).WriteString(u"UpdateServiceUrl", Url);
    RegisterServiceInterface();
  }
  // One check as the main window starts it, waited for.
  static void Check(bool OfferSameVersion = false) {
    StartUpdateCheck(ProgramKey, ProgramKey, 75, OfferSameVersion);
    WaitForUpdateChecks();
  }
  static int UserValue(const char16_t* Name) { return ZorbRegistry(HKEY_CURRENT_USER, ProgramKey).ReadInteger(Name, -999); }
  static void SetUserValue(const char16_t* Name, int Value) {
    ZorbRegistry(HKEY_CURRENT_USER, ProgramKey).WriteInteger(Name, Value);
  }

  std::vector<Shown> shown_;
  std::unique_ptr<THttpStub> stub_;

 private:
  std::function<int()> savedToday_;
};
