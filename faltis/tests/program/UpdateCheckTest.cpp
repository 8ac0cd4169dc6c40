// The update check as the main window starts it: what goes on the wire, how the answers end,
// the schedule and the service settings. The dialog's show is recorded in its place.

#include <gtest/gtest.h>

#include "faltis/tests/program/UpdateTesting.h"
#include "platform/vcl/Application.h"

namespace {

// Runs the update check against a stub web server on this machine and looks at three results: the
// requests the stub received, the dialogs recorded in shown_, and the registry value "DataCheck",
// the day of the last check. Serve sets up the stub with its answers, and Check runs one check to
// its end. An offer is recorded without touching "DataCheck"; an answer without information or an
// unreachable service writes today's date, which puts off the next check; an unreadable document
// leaves the value unwritten, which reads as -999.
const std::string kOffer = UpdateDocument("1.3.2.0", {{"A newer version is ready.", "https://example.com/get"}});

TEST_F(UpdateTest, AsksTheServiceWithTheProductNumber) {
  THttpStub& stub = Serve({UpdateAnswer("false")});
  Check();
  const auto requests = stub.Requests();
  ASSERT_EQ(requests.size(), 1u);
  // The namespace is made from the stub's own host and port and keeps its capitals, while the path
  // of the POST line is in lower case.
  const std::string space = "http://127.0.0.1:" + std::to_string(stub.Port()) + "/ZorbWebService/";
  EXPECT_TRUE(requests[0].Head.starts_with("POST /zorbwebservice/service.asmx HTTP/1.1\r\n"));
  EXPECT_EQ(requests[0].Header("SOAPAction"), "\"" + space + "ZorbRequest\"");
  EXPECT_NE(requests[0].Body.find("<ZorbRequest xmlns=\"" + space + "\"><num>256103</num><strReq>75</strReq></ZorbRequest>"),
            std::string::npos)
      << requests[0].Body;
}

TEST_F(UpdateTest, ANewerVersionShowsTheDecodedMessage) {
  Serve({UpdateAnswer(kOffer)});
  Check();
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].caption, Application->Title());
  EXPECT_EQ(shown_[0].info.MessageText, u"A newer version is ready.");
  EXPECT_EQ(shown_[0].info.DownloadUrl, u"https://example.com/get");
  EXPECT_EQ(shown_[0].info.MachineKey, ProgramKey);
  EXPECT_EQ(shown_[0].info.UserKey, ProgramKey);
  EXPECT_EQ(UserValue(u"DataCheck"), -999);  // the dialog's closing writes it
}

TEST_F(UpdateTest, AnswersWithoutInformationPostponeTheNextCheck) {
  const std::pair<const char*, TStubAnswer> cases[] = {
      {"false", UpdateAnswer("false")},
      {"FALSE", UpdateAnswer("FALSE")},
      {"error", UpdateAnswer("Error: busy")},
      {"empty", UpdateAnswer("")},
      {"fault", SoapFault("soap:Server", "down")},
      {"no SOAP", {404, "not here"}},
  };
  for (const auto& [name, answer] : cases) {
    SCOPED_TRACE(name);
    // Makes the check due again. The case before has written today's date, and with that the next
    // one would not ask at all.
    SetUserValue(u"DataCheck", 0);
    Serve({answer});
    Check();
    EXPECT_TRUE(shown_.empty());
    EXPECT_EQ(UserValue(u"DataCheck"), kToday);
  }
}

TEST_F(UpdateTest, AClosedPortIsAnUnreachableService) {
  // Serve is still needed, as it points the service setting at a port; removing the stub then
  // closes that port.
  Serve({});
  stub_.reset();  // nothing listens there any more
  Check();
  EXPECT_TRUE(shown_.empty());
  EXPECT_EQ(UserValue(u"DataCheck"), kToday);
}

TEST_F(UpdateTest, UnreadableAnswersShowNothingAndCheckAgainNextTime) {
  // The version is newer wherever there is one, so it is the message that stops the offer and not
  // the comparison. "*" is no Base64 character.
  const std::pair<const char*, std::string> cases[] = {
      {"no XML", "this is no document <"},
      {"bad Base64", "<UpdateInfo><Version>9.0.0.0</Version><InfoLanguage><InfoText>*</InfoText><URL></URL>"
                     "</InfoLanguage></UpdateInfo>"},
      {"no entry", "<UpdateInfo><Version>9.0.0.0</Version></UpdateInfo>"},
  };
  for (const auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    Serve({UpdateAnswer(text)});
    Check();
    EXPECT_TRUE(shown_.empty());
    EXPECT_EQ(UserValue(u"DataCheck"), -999);
  }
}

TEST_F(UpdateTest, Base64WrappedOverLinesDecodes) {
  std::string wrapped;
  const std::string encoded = Myutils::Base64Encode("Version 1.3.2.0 fixes the printing of labels.");
  // The 45 bytes of text give 60 characters, so there are three lines of 16 and one of 12, each
  // with a line break after it, the last one too.
  for (std::size_t i = 0; i < encoded.size(); i += 16) wrapped += encoded.substr(i, 16) + "\r\n";
  Serve({UpdateAnswer("<UpdateInfo><Version>1.3.2.0</Version><InfoLanguage><InfoText>" + wrapped +
                      "</InfoText><URL></URL></InfoLanguage></UpdateInfo>")});
  Check();
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].info.MessageText, u"Version 1.3.2.0 fixes the printing of labels.");
  EXPECT_EQ(shown_[0].info.DownloadUrl, u"");
}

TEST_F(UpdateTest, OnlyANewerVersionOrTheSameWithTheFlagIsOffered) {
  // The program is 1.3.1.96.
  const struct {
    const char* version;
    bool sameToo;
    bool offered;
  } cases[] = {
      {"1.3.2.0", false, true}, {"1.3.1.96", false, false}, {"1.3.1.96", true, true},
      {"1.2.9.9", true, false}, {"-", true, false},         {"2", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.version) + (c.sameToo ? " same too" : ""));
    // Only the record is cleared, not "DataCheck": a readable answer that is not offered must
    // leave the next check due, or the last case would never ask.
    shown_.clear();
    Serve({UpdateAnswer(UpdateDocument(c.version, {{"m", ""}}))});
    Check(c.sameToo);
    EXPECT_EQ(shown_.size(), c.offered ? 1u : 0u);
  }
}

TEST_F(UpdateTest, TheMachineLanguageChoosesTheEntryAndOutOfRangeMeansTheFirst) {
  const std::string three = UpdateDocument("1.3.2.0", {{"one", "https://a/1"}, {"two", "https://a/2"}, {"three", "https://a/3"}});
  // "CurLang" counts from 0, so with three entries 2 is the last valid value and 3 the first
  // beyond the end.
  const std::pair<int, const char16_t*> cases[] = {{2, u"three"}, {1, u"two"}, {5, u"one"}, {3, u"one"}, {-1, u"one"}};
  for (const auto& [language, text] : cases) {
    SCOPED_TRACE(language);
    shown_.clear();
    ZorbRegistry(HKEY_LOCAL_MACHINE, ProgramKey).WriteInteger(u"CurLang", language);
    Serve({UpdateAnswer(three)});
    Check();
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].info.MessageText, text);
  }
}

// A check is due when today and the last check lie at least the period apart, in either direction:
// 7 days ahead asks again, 6 days ahead does not. A missing period counts as one day, and -1 turns
// the check off.
TEST_F(UpdateTest, TheScheduleDecidesWhetherToAsk) {
  const struct {
    const char* name;
    std::optional<int> period, last;
    bool asks;
  } cases[] = {
      {"no values", std::nullopt, std::nullopt, true},
      {"never", -1, std::nullopt, false},
      {"six days of seven", 7, kToday - 6, false},
      {"seven days of seven", 7, kToday - 7, true},
      {"seven days ahead", 7, kToday + 7, true},
      {"six days ahead", 7, kToday + 6, false},
      {"daily, checked today", std::nullopt, kToday, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZorbRegistry user(HKEY_CURRENT_USER, ProgramKey);
    // Both values go first, so that a case without one really finds none and not what the case
    // before left.
    user.DeleteValue(u"PeriodCheck");
    user.DeleteValue(u"DataCheck");
    if (c.period) user.WriteInteger(u"PeriodCheck", *c.period);
    if (c.last) user.WriteInteger(u"DataCheck", *c.last);
    THttpStub& stub = Serve({UpdateAnswer(kOffer)});
    Check();
    EXPECT_EQ(stub.Requests().size(), c.asks ? 1u : 0u);
    EXPECT_EQ(shown_.size(), c.asks ? 1u : 0u);
    shown_.clear();
  }
}

TEST_F(UpdateTest, WithoutAServiceNothingIsAskedOrWritten) {
  // Made directly and not by Serve, which would point the service setting at it. Unlike an
  // unreachable service, having no service leaves "DataCheck" unwritten.
  THttpStub stub({UpdateAnswer(kOffer)});
  SetServiceUrl(u"");
  Check();
  EXPECT_TRUE(stub.Requests().empty());
  EXPECT_TRUE(shown_.empty());
  EXPECT_EQ(UserValue(u"DataCheck"), -999);
}

TEST_F(UpdateTest, RefusedEndpointsCountAsAnUnreachableService) {
  const TTlsIdentity identity = MakeSelfSignedIdentity();
  {
    // Plain http leaves this machine for no service.
    SetServiceUrl(u"http://192.0.2.1/zorbwebservice/service.asmx");
    Check();
    EXPECT_EQ(UserValue(u"DataCheck"), kToday);
  }
  // The refusal has just stored today's date; without this reset the next check would not be due
  // and the certificate would never be looked at.
  SetUserValue(u"DataCheck", 0);
  {
    // A certificate nobody vouches for.
    THttpStub& stub = Serve({UpdateAnswer(kOffer)}, &identity);
    Check();
    // The connection ends at the certificate, before any request is sent over it.
    EXPECT_TRUE(stub.Requests().empty());
    EXPECT_EQ(UserValue(u"DataCheck"), kToday);
  }
  EXPECT_TRUE(shown_.empty());
  // The same service with its certificate trusted is asked.
  SetTrustedCertificateForTesting(identity.CertificatePem);
  SetUserValue(u"DataCheck", 0);
  THttpStub& stub = Serve({UpdateAnswer(kOffer)}, &identity);
  Check();
  EXPECT_EQ(stub.Requests().size(), 1u);
  EXPECT_EQ(shown_.size(), 1u);
}

TEST_F(UpdateTest, AtExitAWaitingRequestGivesUpAndNothingShows) {
  // The third value makes the stub hold its answer back, so the request stays open until the
  // program gives up.
  THttpStub& stub = Serve({{200, "", true}});
  StartUpdateCheck(ProgramKey, ProgramKey, 75, false);
  // Makes sure the request is really under way; otherwise the check could be ended before it had
  // sent anything.
  ASSERT_TRUE(stub.WaitForRequests(1));
  FinishUpdateChecks();
  EXPECT_TRUE(shown_.empty());
  EXPECT_EQ(UserValue(u"DataCheck"), -999);  // giving up is no failed check
  // An answer that arrives as the program ends shows nothing either.
  Serve({UpdateAnswer(kOffer)});
  // There is no wait here on purpose of the case: whether the answer comes before or during the
  // finish, no dialog may follow.
  StartUpdateCheck(ProgramKey, ProgramKey, 75, false);
  FinishUpdateChecks();
  EXPECT_TRUE(shown_.empty());
  // Later checks ask again.
  Serve({UpdateAnswer(kOffer)});
  Check();
  EXPECT_EQ(shown_.size(), 1u);
}

TEST(UpdateVersions, CompareAsFourNumbers) {
  const struct {
    const char16_t *offered, *current;
    bool same, newer;
  } cases[] = {
      {u"2.1", u"2.0.9.9", false, true},      {u"2.0.9.9", u"2.1", false, false},
      {u"1.3.1.96", u"1.3.1.96", false, false}, {u"1.3.1.96", u"1.3.1.96", true, true},
      {u"2.1", u"2.1.0.0", true, true},       {u" 1. 4", u"1.3.1.96", false, true},
      {u"1.3.1.97beta", u"1.3.1.96", false, true}, {u"", u"1.3.1.96", true, false},
      {u"1.3.2.0", u"", true, false},         {u"v1.4", u"1.3.1.96", true, false},
      {u"1.4", u"unknown", true, false},      {u"10.0", u"9.99.99.99", false, true},
  };
  for (const auto& c : cases) {
    TUpdateZorb check;
    check.OfferSameVersion = c.same;
    EXPECT_EQ(check.CompareVersions(c.offered, c.current), c.newer)
        << StringToUtf8(c.offered) << " against " << StringToUtf8(c.current) << (c.same ? " (same too)" : "");
  }
}

}  // namespace
