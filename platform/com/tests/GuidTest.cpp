/*
 * Checks GUID constants, formatting, parsing and creation, together with the HRESULT macros. One
 * identifier, kCantel, serves as the expected value for the constants, the text and the parser.
 */
#include <gtest/gtest.h>

#include <unordered_set>

#include "platform/com/Com.h"

namespace {

inline constexpr CLSID kCantel = MakeGuid("{EBDD5068-AF40-49C3-A6FE-C5CECCA32A1E}");
DEFINE_GUID(kCantelByParts, 0xEBDD5068, 0xAF40, 0x49C3, 0xA6, 0xFE, 0xC5, 0xCE, 0xCC, 0xA3, 0x2A,
            0x1E);

TEST(Guid, ConstantsFromTextAndPartsAgree) {
  EXPECT_TRUE(IsEqualGUID(kCantel, kCantelByParts));
  EXPECT_EQ(kCantel.Data1, 0xEBDD5068u);
  EXPECT_EQ(kCantel.Data4[7], 0x1E);
  EXPECT_FALSE(IsEqualCLSID(kCantel, CLSID_NULL));
}

TEST(Guid, FormatsUpperCaseWithBraces) {
  EXPECT_EQ(GuidToString(kCantel), u"{EBDD5068-AF40-49C3-A6FE-C5CECCA32A1E}");
  EXPECT_EQ(GuidToString(IID_IDispatch), u"{00020400-0000-0000-C000-000000000046}");
  OLECHAR buffer[39];
  // The text has 38 characters and the terminator makes 39, so a buffer of 38 is refused with 0.
  EXPECT_EQ(StringFromGUID2(kCantel, buffer, 39), 39);
  EXPECT_EQ(String(buffer), GuidToString(kCantel));
  EXPECT_EQ(StringFromGUID2(kCantel, buffer, 38), 0);
}

struct ParseCase {
  const char16_t* text;
  bool valid;
};

class GuidParse : public testing::TestWithParam<ParseCase> {};

TEST_P(GuidParse, AcceptsOnlyBracedHex) {
  const auto guid = GuidFromString(GetParam().text);
  ASSERT_EQ(guid.has_value(), GetParam().valid);
  // A refused text yields no value, so only the valid cases can be compared.
  if (guid) {
    EXPECT_EQ(*guid, kCantel);
  }
}

// Letter case does not matter, but braces, length, hyphen positions and hex digits do; the fifth
// case has the right length with one hyphen moved.
INSTANTIATE_TEST_SUITE_P(
    Table, GuidParse,
    testing::Values(ParseCase{u"{EBDD5068-AF40-49C3-A6FE-C5CECCA32A1E}", true},
                    ParseCase{u"{ebdd5068-af40-49c3-a6fe-c5cecca32a1e}", true},
                    ParseCase{u"EBDD5068-AF40-49C3-A6FE-C5CECCA32A1E", false},
                    ParseCase{u"{EBDD5068-AF40-49C3-A6FE-C5CECCA32A1}", false},
                    ParseCase{u"{EBDD5068-AF40-49C3-A6FEC-5CECCA32A1E}", false},
                    ParseCase{u"{EBDD5068-AF40-49C3-A6FE-C5CECCA32A1G}", false},
                    ParseCase{u"", false}));

TEST(Guid, IidFromStringReportsBadText) {
  IID iid;
  EXPECT_EQ(IIDFromString(u"{00020400-0000-0000-C000-000000000046}", &iid), S_OK);
  EXPECT_EQ(iid, IID_IDispatch);
  EXPECT_EQ(IIDFromString(u"IDispatch", &iid), E_INVALIDARG);
}

TEST(Guid, CreatedGuidsAreVersion4AndDistinct) {
  std::unordered_set<GUID> seen;
  for (int i = 0; i < 100; ++i) {
    GUID guid;
    ASSERT_EQ(CoCreateGuid(&guid), S_OK);
    // The top four bits of Data3 hold the version, and the top two bits of Data4[0] must be binary
    // 10, the standard variant.
    EXPECT_EQ(guid.Data3 >> 12, 4);
    EXPECT_EQ(guid.Data4[0] & 0xC0, 0x80);
    EXPECT_TRUE(seen.insert(guid).second);
  }
}

TEST(HResult, SeverityDecidesSuccess) {
  EXPECT_TRUE(SUCCEEDED(S_FALSE));
  EXPECT_TRUE(FAILED(E_FAIL));
  EXPECT_EQ(static_cast<unsigned>(DISP_E_TYPEMISMATCH), 0x80020005u);
  EXPECT_EQ(static_cast<unsigned>(RPC_E_DISCONNECTED), 0x80010108u);
  // Error 5 becomes 0x80070005, while 0 stays S_OK instead of turning into a failure code.
  EXPECT_EQ(HRESULT_FROM_WIN32(5), E_ACCESSDENIED);
  EXPECT_EQ(HRESULT_FROM_WIN32(0), S_OK);
}

}  // namespace
