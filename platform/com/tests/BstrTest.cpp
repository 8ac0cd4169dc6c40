/*
 * Checks the BSTR functions and the Bstr owner built on them: stored lengths, null strings,
 * reallocation and the passing on of ownership.
 */
#include <gtest/gtest.h>

#include "platform/com/Com.h"

namespace {

TEST(Bstr, KeepsLengthAndEmbeddedNuls) {
  const String text(u"a\0b\u00FC", 4);
  BSTR b = SysAllocStringLen(text.data(), 4);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(SysStringLen(b), 4u);
  // Four UTF-16 units of two bytes each make 8; the terminator is not counted.
  EXPECT_EQ(SysStringByteLen(b), 8u);
  EXPECT_EQ(b[4], 0);  // terminated for callers that read it as a C string
  EXPECT_EQ(BstrView(b), text);
  SysFreeString(b);
}

TEST(Bstr, NullReadsAsEmpty) {
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  EXPECT_TRUE(BstrView(nullptr).empty());
  SysFreeString(nullptr);
  EXPECT_EQ(SysAllocString(static_cast<const OLECHAR*>(nullptr)), nullptr);
  Bstr none;
  EXPECT_TRUE(none.IsNull());
  // A null BSTR and an empty one compare equal, although only the first is IsNull.
  EXPECT_EQ(none, Bstr(u""));
}

TEST(Bstr, ZeroFilledWhenNoSource) {
  BSTR b = SysAllocStringLen(nullptr, 3);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(BstrView(b), String(3, u'\0'));
  SysFreeString(b);
}

TEST(Bstr, ReallocateReplacesText) {
  BSTR b = SysAllocString(u"old");
  EXPECT_TRUE(SysReAllocString(&b, u"newer"));
  EXPECT_EQ(BstrView(b), u"newer");
  // The given length wins over the terminator: 2 units of "xyz" leave "xy".
  EXPECT_TRUE(SysReAllocStringLen(&b, u"xyz", 2));
  EXPECT_EQ(BstrView(b), u"xy");
  SysFreeString(b);
}

TEST(Bstr, OwnerCopiesMovesAndHandsOut) {
  Bstr a(u"disc");
  Bstr b = a;
  EXPECT_NE(a.Get(), b.Get());
  EXPECT_EQ(a, b);
  Bstr c = std::move(b);
  EXPECT_TRUE(b.IsNull());
  EXPECT_EQ(c.ToString(), u"disc");
  BSTR out = c.Detach();
  // Detach and Attach pass the same string on, so it has one owner at a time and is freed once.
  Bstr d = Bstr::Attach(out);
  EXPECT_EQ(d.Length(), 4u);
  BSTR* slot = d.ReleaseAndGetAddressOf();
  *slot = SysAllocString(u"filled");
  EXPECT_EQ(d.View(), u"filled");
}

}  // namespace
