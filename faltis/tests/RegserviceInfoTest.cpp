/*
 * Covers how a text sent back by a service is judged and read: raw answers are sorted into 0 and
 * 1, base64 texts are decoded, and an UpdateInfo document is bound to an object. InfoText and URL
 * are stored as base64 and come out of the binding decoded, so the decoding rules matter there
 * too. Refused input is nullopt from the decoder but an EUpdateInfoError from the binding. The
 * binding tests run between CoInitialize and CoUninitialize, which their fixture calls around each
 * test body.
 */
#include <gtest/gtest.h>

#include "faltis/Myutils.h"
#include "faltis/Regservice.h"
#include "platform/com/Apartment.h"
#include "platform/win/WinStrings.h"

namespace {

TEST(ServiceAnswer, ClassifiesWithoutRegardToCase) {
  // The result is 0 for an empty answer, for "false" as the whole text, and for "error:" at any
  // place. The colon counts, so plain "error" gives 1, and so does "false " with its trailing
  // blank. Well-formed XML is not asked for at this step.
  const std::pair<const char16_t*, int> cases[] = {
      {u"", 0},           {u"false", 0},     {u"FALSE", 0},    {u"False", 0},          {u"Error: busy", 0},
      {u"xx eRRor: yy", 0}, {u"error", 1},   {u"false ", 1},   {u"<UpdateInfo/>", 1}, {u"true", 1},
      {u"no xml at all", 1},
  };
  for (const auto& [answer, result] : cases) EXPECT_EQ(ClassifyServiceAnswer(answer), result) << StringToUtf8(answer);
}

TEST(ServiceAnswer, DecodesBase64StrictlyButAcrossLines) {
  // The optional keeps two outcomes apart: an empty string is a successful decode, nullopt a
  // refusal. Blanks, tabs and line breaks are dropped before the length is judged.
  const std::pair<const char16_t*, std::optional<String>> cases[] = {
      {u"SGVsbG8=", u"Hello"},
      {u"SGVs\r\nbG8=", u"Hello"},
      {u" SG\tVs\nbG8=\n", u"Hello"},
      {u"SGVsbA==", u"Hell"},
      {u"", u""},
      {u"AA==", u""},                   // a zero byte ends the text
      {u"w6k=", u"\u00e9"},             // UTF-8
      {u"6Q==", u"\u00e9"},             // not UTF-8: Windows-1252
      {u"gA==", u"\u20ac"},             // 0x80 in Windows-1252
      {u"SGVsbG8", std::nullopt},       // not a multiple of four
      {u"SG*sbG8=", std::nullopt},      // outside the alphabet
      {u"*", std::nullopt},
      {u"SG=sbG8=", std::nullopt},      // "=" before the end
      {u"SGVsbG8=AAAA", std::nullopt},  // data after the padding
      {u"SGVsb===", std::nullopt},      // three "="
      {u"SGVs\u00e9G8=", std::nullopt},
  };
  for (const auto& [encoded, decoded] : cases) EXPECT_EQ(DecodeServiceText(encoded), decoded) << StringToUtf8(encoded);
}

String Encoded(const std::string& Text) { return Utf8ToString(Myutils::Base64Encode(Text)); }

class UpdateInfoBinding : public testing::Test {
 protected:
  void SetUp() override { CoInitialize(nullptr); }
  // The test's local objects are destroyed when its body ends, so they are released before COM is
  // closed here.
  void TearDown() override { CoUninitialize(); }
};

TEST_F(UpdateInfoBinding, ReadsTheAnswerByPosition) {
  const String text = u"<?xml version=\"1.0\"?><UpdateInfo><Version>1.3.2.0</Version><UpdateType>minor</UpdateType>"
                      u"<InfoLanguage><LanguageName>English</LanguageName><InfoText>" + Encoded("New version") +
                      u"</InfoText><URL>" + Encoded("https://example.com/dl") +
                      u"</URL><Reserved><ReservedItem>a</ReservedItem><ReservedItem>b</ReservedItem></Reserved>"
                      u"</InfoLanguage><InfoLanguage><LanguageName>Deutsch</LanguageName><InfoText>" +
                      Encoded("Neue Version f\xc3\xbcr Sie") + u"</InfoText><URL></URL></InfoLanguage></UpdateInfo>";
  const auto info = GetUpdateInfo(text);
  EXPECT_EQ(info->Version(), u"1.3.2.0");
  EXPECT_EQ(info->UpdateType(), u"minor");
  ASSERT_EQ(info->InfoLanguage().Count(), 2);
  const TXMLInfoLanguageType english = info->InfoLanguage().Item(0), german = info->InfoLanguage().Item(1);
  EXPECT_EQ(english.LanguageName(), u"English");
  EXPECT_EQ(english.InfoText(), u"New version");
  EXPECT_EQ(english.URL(), u"https://example.com/dl");
  ASSERT_EQ(english.Reserved().Count(), 2);
  EXPECT_EQ(english.Reserved().Item(1), u"b");
  EXPECT_EQ(german.InfoText(), u"Neue Version f\u00fcr Sie");
  EXPECT_EQ(german.URL(), u"");  // an empty element
  EXPECT_EQ(german.Reserved().Count(), 0);
  // Item counts from zero, so with two languages index 2 is the first one out of range.
  EXPECT_THROW(info->InfoLanguage().Item(2), EUpdateInfoError);
}

TEST_F(UpdateInfoBinding, MissingElementsReadEmptyAndBadTextsRaise) {
  const auto bare = GetUpdateInfo(u"<UpdateInfo><InfoLanguage/></UpdateInfo>");
  EXPECT_EQ(bare->Version(), u"");
  EXPECT_EQ(bare->InfoLanguage().Item(0).InfoText(), u"");
  EXPECT_EQ(bare->InfoLanguage().Item(0).URL(), u"");

  const auto starred = GetUpdateInfo(u"<UpdateInfo><InfoLanguage><InfoText>*</InfoText></InfoLanguage></UpdateInfo>");
  // Loading the document succeeded above; the bad base64 raises only when InfoText is read.
  EXPECT_THROW(starred->InfoLanguage().Item(0).InfoText(), EUpdateInfoError);
  for (const char16_t* text : {u"no xml at all", u"<UpdateInfo>", u"", u"<a/><b/>"})
    EXPECT_THROW(GetUpdateInfo(text), EUpdateInfoError) << StringToUtf8(text);
}

}  // namespace
