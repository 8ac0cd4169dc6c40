/*
 * Checks variant coercion, copying, clearing and construction. A table of ChangeCase rows drives
 * one parameterized test: each row builds a source, coerces it under the invariant locale, and
 * compares the result through Same or checks that a failure left the destination empty. Tests of
 * the user's locale use LocaleEnvironment, which clears the locale variables first and restores
 * them afterwards, so results do not depend on the machine. The remaining tests cover who owns
 * text and arrays after a copy, and which type each constructor picks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "platform/com/Com.h"

namespace {

// Writes the bits through the 64-bit member; on a little-endian machine a narrower member such as
// iVal then reads the low bytes. Meant for plain numbers: the Variant would try to free a string
// or array pointer given this way.
Variant Of(VARTYPE type, LONGLONG bits) {
  Variant v;
  v.vt = type;
  v.llVal = bits;
  return v;
}
Variant Real(double value) { return Variant(value); }
Variant Text(std::u16string_view text) { return Variant(text); }
// VT_CY counts ten-thousandths, so 25000 stands for 2.5 and -15000 for -1.5.
Variant Currency(LONGLONG scaled) { return Of(VT_CY, scaled); }

// Whether two values have the same type and value (text compared as text).
bool Same(const VARIANT& a, const VARIANT& b) {
  if (a.vt != b.vt) return false;
  // Members of equal width share storage, so one comparison serves the signed and unsigned types.
  // The default compares all 64 bits, which suits VT_I8 and VT_CY; an array would compare by
  // address and not by content.
  switch (a.vt) {
    case VT_EMPTY: return true;
    case VT_BSTR: return BstrView(a.bstrVal) == BstrView(b.bstrVal);
    case VT_R8: return a.dblVal == b.dblVal;
    case VT_R4: return a.fltVal == b.fltVal;
    case VT_I1: case VT_UI1: return a.bVal == b.bVal;
    case VT_I2: case VT_UI2: case VT_BOOL: return a.iVal == b.iVal;
    case VT_I4: case VT_UI4: case VT_INT: case VT_UINT: return a.lVal == b.lVal;
    default: return a.llVal == b.llVal;
  }
}

// Source and result are functions, so their variants are built when the case runs and not when the
// table is registered. Rows that expect a failure pass nullptr as the result, which is never
// called because the test asks for it only on S_OK.
struct ChangeCase {
  const char* name;
  std::function<Variant()> source;
  VARTYPE target;
  HRESULT expected;
  std::function<Variant()> result;  // when expected is S_OK
  USHORT flags = 0;
};

// gtest finds this function by argument type and prints the row's name instead of its raw bytes.
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class ChangeType : public testing::TestWithParam<ChangeCase> {};

TEST_P(ChangeType, FollowsAutomationRules) {
  const ChangeCase& c = GetParam();
  Variant source = c.source();
  // Starts as VT_EMPTY, which is what lets the failure branch see whether the call touched it.
  Variant destination;
  ASSERT_EQ(VariantChangeTypeEx(&destination, &source, LOCALE_INVARIANT, c.flags, c.target),
            c.expected);
  if (c.expected == S_OK) {
    const Variant want = c.result();
    EXPECT_TRUE(Same(destination, want)) << "got vt " << destination.vt;
  } else {
    EXPECT_EQ(destination.vt, VT_EMPTY);  // a failed coercion leaves the destination alone
  }
}

// Lives at namespace scope because the by-reference row stores its address and the pointer has to
// stay valid until the test body runs.
LONG byrefTarget = 7;

// Halves round to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. Range is checked
// after rounding, so 32767.5 becomes 32768 and overflows VT_I2, while 32766.5 becomes 32766 and
// fits. For currency, 1.23456 * 10000 = 12345.6 rounds to 12346. The largest VT_I8 has to come
// through exactly, which a detour over double would break, as a double cannot hold
// 9223372036854775807. Text that is no number is a type mismatch; a number too large for the
// target is an overflow.
INSTANTIATE_TEST_SUITE_P(
    Table, ChangeType,
    testing::Values(
        ChangeCase{"half_to_even_down", [] { return Real(2.5); }, VT_I4, S_OK, [] { return Variant(2); }},
        ChangeCase{"half_to_even_up", [] { return Real(3.5); }, VT_I4, S_OK, [] { return Variant(4); }},
        ChangeCase{"half_negative", [] { return Real(-2.5); }, VT_I4, S_OK, [] { return Variant(-2); }},
        ChangeCase{"above_half", [] { return Real(2.5000001); }, VT_I4, S_OK, [] { return Variant(3); }},
        ChangeCase{"i2_rounds_over", [] { return Real(32767.5); }, VT_I2, DISP_E_OVERFLOW, nullptr},
        ChangeCase{"i2_rounds_in", [] { return Real(32766.5); }, VT_I2, S_OK, [] { return Of(VT_I2, 32766); }},
        ChangeCase{"ui1_overflow", [] { return Variant(256); }, VT_UI1, DISP_E_OVERFLOW, nullptr},
        ChangeCase{"ui4_negative", [] { return Variant(-1); }, VT_UI4, DISP_E_OVERFLOW, nullptr},
        ChangeCase{"i4_nan", [] { return Real(std::nan("")); }, VT_I4, DISP_E_OVERFLOW, nullptr},
        ChangeCase{"r4_overflow", [] { return Real(1e300); }, VT_R4, DISP_E_OVERFLOW, nullptr},
        ChangeCase{"r4_text_past_double", [] { return Text(u"47.e57717773"); }, VT_R4, DISP_E_OVERFLOW, nullptr},
        ChangeCase{"currency_half_even", [] { return Currency(25000); }, VT_I4, S_OK, [] { return Variant(2); }},
        ChangeCase{"real_to_currency", [] { return Real(1.23456); }, VT_CY, S_OK, [] { return Currency(12346); }},
        ChangeCase{"currency_text", [] { return Currency(-15000); }, VT_BSTR, S_OK, [] { return Text(u"-1.5"); }},
        ChangeCase{"i8_exact", [] { return Text(u"9223372036854775807"); }, VT_I8, S_OK,
                   [] { return Of(VT_I8, 9223372036854775807LL); }},
        ChangeCase{"i8_overflow", [] { return Text(u"9223372036854775808"); }, VT_I8, DISP_E_OVERFLOW, nullptr},
        ChangeCase{"text_rounds", [] { return Text(u"2.5"); }, VT_I4, S_OK, [] { return Variant(2); }},
        ChangeCase{"text_exponent", [] { return Text(u" 1.5e2 "); }, VT_R8, S_OK, [] { return Real(150); }},
        ChangeCase{"text_signed", [] { return Text(u"-.25"); }, VT_R8, S_OK, [] { return Real(-0.25); }},
        ChangeCase{"text_no_number", [] { return Text(u"abc"); }, VT_R8, DISP_E_TYPEMISMATCH, nullptr},
        ChangeCase{"text_empty", [] { return Text(u""); }, VT_I4, DISP_E_TYPEMISMATCH, nullptr},
        ChangeCase{"text_group_separator", [] { return Text(u"1,500"); }, VT_I4, DISP_E_TYPEMISMATCH, nullptr},
        ChangeCase{"text_comma_invariant", [] { return Text(u"1,5"); }, VT_R8, DISP_E_TYPEMISMATCH, nullptr},
        ChangeCase{"text_huge", [] { return Text(u"1e400"); }, VT_R8, DISP_E_OVERFLOW, nullptr},
        ChangeCase{"real_text", [] { return Real(1.5); }, VT_BSTR, S_OK, [] { return Text(u"1.5"); }},
        ChangeCase{"real_text_digits", [] { return Real(0.1); }, VT_BSTR, S_OK, [] { return Text(u"0.1"); }},
        ChangeCase{"integer_text", [] { return Variant(-42); }, VT_BSTR, S_OK, [] { return Text(u"-42"); }},
        ChangeCase{"true_to_i4", [] { return Variant(true); }, VT_I4, S_OK, [] { return Variant(-1); }},
        ChangeCase{"number_to_bool", [] { return Variant(5); }, VT_BOOL, S_OK, [] { return Variant(true); }},
        ChangeCase{"zero_to_bool", [] { return Real(0.0); }, VT_BOOL, S_OK, [] { return Variant(false); }},
        ChangeCase{"bool_text", [] { return Variant(true); }, VT_BSTR, S_OK, [] { return Text(u"-1"); }},
        ChangeCase{"bool_alpha_text", [] { return Variant(false); }, VT_BSTR, S_OK,
                   [] { return Text(u"False"); }, VARIANT_ALPHABOOL},
        ChangeCase{"text_true", [] { return Text(u"TRUE"); }, VT_BOOL, S_OK, [] { return Variant(true); }},
        ChangeCase{"text_false", [] { return Text(u"false"); }, VT_BOOL, S_OK, [] { return Variant(false); }},
        ChangeCase{"text_number_bool", [] { return Text(u"0"); }, VT_BOOL, S_OK, [] { return Variant(false); }},
        ChangeCase{"text_yes_bool", [] { return Text(u"yes"); }, VT_BOOL, DISP_E_TYPEMISMATCH, nullptr},
        ChangeCase{"byref_followed", [] { Variant v; v.vt = VT_I4 | VT_BYREF; v.plVal = &byrefTarget; return v; },
                   VT_R8, S_OK, [] { return Real(7); }},
        ChangeCase{"empty_is_zero", [] { return Variant(); }, VT_I4, S_OK, [] { return Variant(0); }},
        ChangeCase{"empty_is_empty_text", [] { return Variant(); }, VT_BSTR, S_OK, [] { return Text(u""); }},
        ChangeCase{"null_refused", [] { return Of(VT_NULL, 0); }, VT_I4, DISP_E_TYPEMISMATCH, nullptr},
        ChangeCase{"byref_target_refused", [] { return Variant(1); }, VT_I4 | VT_BYREF, DISP_E_BADVARTYPE, nullptr},
        ChangeCase{"array_to_number", [] { Variant v; v.vt = VT_ARRAY | VT_UI1;
                                           // The variant takes ownership of the array and frees it
                                           // when destroyed.
                                           v.parray = SafeArrayCreateVector(VT_UI1, 0, 1); return v; },
                   VT_I4, DISP_E_TYPEMISMATCH, nullptr}));

TEST(ChangeType, InPlaceReplacesText) {
  Variant v(std::u16string_view(u"12"));
  // Source and destination are one variant, so the text has to be read before it is freed and the
  // number stored over it.
  ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_I4), S_OK);
  EXPECT_EQ(v.vt, VT_I4);
  EXPECT_EQ(v.lVal, 12);
}

TEST(ChangeType, SameTypeArrayIsCopied) {
  Variant v;
  v.vt = VT_ARRAY | VT_R8;
  v.parray = SafeArrayCreateVector(VT_R8, 0, 3);
  Variant copy;
  // Arrays do not convert to other types, but asking for the type they already have is a copy.
  // Each variant then owns its own array, so both can be cleared without a double free.
  ASSERT_EQ(VariantChangeType(&copy, &v, 0, VT_ARRAY | VT_R8), S_OK);
  EXPECT_NE(copy.parray, v.parray);
  LONG high;
  SafeArrayGetUBound(copy.parray, 1, &high);
  EXPECT_EQ(high, 2);
}

// Reads and restores the locale variables around a test.
class LocaleEnvironment : public testing::Test {
 protected:
  // Removing all three variables gives each test a known start. A variable that was unset is saved
  // as nullopt, which differs from one set to empty text. The value is copied before unsetenv,
  // since the pointer from getenv may not outlive that call.
  void SetUp() override {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
      unsetenv(name);
    }
  }
  // Entry i of saved_ belongs to kNames[i], as SetUp filled it in that order. Variables that were
  // unset before are removed again, or a test's setting would leak into later ones.
  void TearDown() override {
    for (std::size_t i = 0; i < std::size(kNames); ++i) {
      if (saved_[i])
        setenv(kNames[i], saved_[i]->c_str(), 1);
      else
        unsetenv(kNames[i]);
    }
  }
  static constexpr const char* kNames[] = {"LC_ALL", "LC_NUMERIC", "LANG"};
  std::vector<std::optional<std::string>> saved_;
};

TEST_F(LocaleEnvironment, UserDefaultFollowsCommaLanguage) {
  // LANG decides here because the fixture has removed LC_ALL and LC_NUMERIC, which would take
  // precedence.
  setenv("LANG", "de_DE.UTF-8", 1);
  Variant comma(std::u16string_view(u"1,5")), point(std::u16string_view(u"1.5")), out;
  ASSERT_EQ(VariantChangeType(&out, &comma, 0, VT_R8), S_OK);
  EXPECT_EQ(out.dblVal, 1.5);
  // A point is no group separator here: the text is refused rather than read as 15.
  EXPECT_EQ(VariantChangeType(&out, &point, 0, VT_R8), DISP_E_TYPEMISMATCH);
  // Naming the invariant locale bypasses LANG, so the text refused just above now reads as 1.5.
  ASSERT_EQ(VariantChangeTypeEx(&out, &point, LOCALE_INVARIANT, 0, VT_R8), S_OK);
  EXPECT_EQ(out.dblVal, 1.5);
  Variant real(2.25);
  ASSERT_EQ(VariantChangeType(&out, &real, 0, VT_BSTR), S_OK);
  // Formatting follows the same separator as parsing: 2.25 is written with a comma.
  EXPECT_EQ(BstrView(out.bstrVal), u"2,25");
}

TEST_F(LocaleEnvironment, UserDefaultPointLanguage) {
  setenv("LANG", "en_US.UTF-8", 1);
  setenv("LC_NUMERIC", "C", 1);
  Variant point(std::u16string_view(u"1.5")), out;
  ASSERT_EQ(VariantChangeType(&out, &point, 0, VT_R8), S_OK);
  EXPECT_EQ(out.dblVal, 1.5);
  // French uses a decimal comma, so the text accepted a moment ago is refused. The changed result
  // also shows that the variables are read again for this call and not remembered from the first.
  setenv("LC_ALL", "fr_FR.UTF-8", 1);  // LC_ALL wins over the others
  EXPECT_EQ(VariantChangeType(&out, &point, 0, VT_R8), DISP_E_TYPEMISMATCH);
}

TEST(Variant, CopyDuplicatesTextAndCountsReferences) {
  Variant text(std::u16string_view(u"abc"));
  Variant copy;
  ASSERT_EQ(VariantCopy(&copy, &text), S_OK);
  EXPECT_NE(copy.bstrVal, text.bstrVal);
  EXPECT_EQ(BstrView(copy.bstrVal), u"abc");

  // The test owns this string. `byref` and `shallow` merely point at the variable, so it has to
  // outlive their use and is freed by hand at the end.
  BSTR shared = SysAllocString(u"ref");
  Variant byref;
  byref.vt = VT_BSTR | VT_BYREF;
  byref.pbstrVal = &shared;
  Variant direct;
  // VariantCopyInd follows the reference and yields a plain VT_BSTR with its own string, where
  // VariantCopy keeps the VT_BYREF pointer.
  ASSERT_EQ(VariantCopyInd(&direct, &byref), S_OK);
  EXPECT_EQ(direct.vt, VT_BSTR);
  EXPECT_NE(direct.bstrVal, shared);
  Variant shallow;
  ASSERT_EQ(VariantCopy(&shallow, &byref), S_OK);
  EXPECT_EQ(shallow.pbstrVal, &shared);  // a by-reference copy points at the same text
  VariantClear(&shallow);                 // and clearing it leaves that text alone
  EXPECT_EQ(BstrView(shared), u"ref");
  SysFreeString(shared);
}

// Pointers never pick the bool constructor.
static_assert(!std::is_constructible_v<Variant, const int*>);
// C++ converts any pointer to bool implicitly, so without this rule narrow text would silently
// become a VT_BOOL holding true.
static_assert(!std::is_constructible_v<Variant, const char*>);

TEST(Variant, ConstructorsPickTheMatchingType) {
  const char16_t* pointer = u"ptr";
  const char16_t* none = nullptr;
  String owned = u"owned";
  struct Case {
    Variant value;
    VARTYPE vt;
    std::u16string_view text;  // for VT_BSTR
  };
  const Case cases[] = {
      {Variant(u"literal"), VT_BSTR, u"literal"},
      {Variant(pointer), VT_BSTR, u"ptr"},
      {Variant(none), VT_BSTR, u""},
      {Variant(owned), VT_BSTR, u"owned"},
      {Variant(u""), VT_BSTR, u""},
      {Variant(true), VT_BOOL, {}},
      {Variant(LONG{7}), VT_I4, {}},
      {Variant(2.5), VT_R8, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.value.vt, c.vt);
    // The union holds a string pointer only for VT_BSTR; reading bstrVal for the other rows would
    // treat a number as an address.
    if (c.vt == VT_BSTR) {
      EXPECT_EQ(BstrView(c.value.bstrVal), c.text);
    }
  }
  // VARIANT_TRUE is -1, with all 16 bits set, so storing a C++ true as 1 would fail here.
  EXPECT_EQ(Variant(true).boolVal, VARIANT_TRUE);
  EXPECT_EQ(Variant(false).boolVal, VARIANT_FALSE);
}

TEST(Variant, ClearRefusesUnknownType) {
  // A plain VARIANT has no destructor, so the invalid type is cleared just once, by the call under
  // test.
  VARIANT v;
  VariantInit(&v);
  v.vt = 0x0FFF;
  EXPECT_EQ(VariantClear(&v), DISP_E_BADVARTYPE);
}

}  // namespace
