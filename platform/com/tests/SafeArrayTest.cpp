#include <gtest/gtest.h>

#include <cstring>

#include "platform/com/Com.h"

namespace {

struct ArrayDeleter {
  void operator()(SAFEARRAY* array) const { SafeArrayDestroy(array); }
};
using ArrayPtr = std::unique_ptr<SAFEARRAY, ArrayDeleter>;

TEST(SafeArray, VectorDescribesItself) {
  ArrayPtr a(SafeArrayCreateVector(VT_R8, 1, 5));
  ASSERT_TRUE(a);
  EXPECT_EQ(SafeArrayGetDim(a.get()), 1u);
  EXPECT_EQ(SafeArrayGetElemsize(a.get()), 8u);
  VARTYPE type;
  EXPECT_EQ(SafeArrayGetVartype(a.get(), &type), S_OK);
  EXPECT_EQ(type, VT_R8);
  LONG low, high;
  EXPECT_EQ(SafeArrayGetLBound(a.get(), 1, &low), S_OK);
  EXPECT_EQ(SafeArrayGetUBound(a.get(), 1, &high), S_OK);
  EXPECT_EQ(low, 1);
  EXPECT_EQ(high, 5);
  EXPECT_EQ(SafeArrayGetLBound(a.get(), 2, &low), DISP_E_BADINDEX);
  EXPECT_EQ(SafeArrayGetLBound(a.get(), 0, &low), DISP_E_BADINDEX);
}

TEST(SafeArray, ElementsByIndexAndData) {
  ArrayPtr a(SafeArrayCreateVector(VT_UI1, 0, 4));
  for (LONG i = 0; i < 4; ++i) {
    BYTE value = static_cast<BYTE>(10 + i);
    ASSERT_EQ(SafeArrayPutElement(a.get(), &i, &value), S_OK);
  }
  LONG outside = 4;
  BYTE value = 0;
  EXPECT_EQ(SafeArrayGetElement(a.get(), &outside, &value), DISP_E_BADINDEX);
  void* data;
  ASSERT_EQ(SafeArrayAccessData(a.get(), &data), S_OK);
  EXPECT_EQ(static_cast<BYTE*>(data)[3], 13);
  EXPECT_EQ(SafeArrayDestroy(a.get()), DISP_E_ARRAYISLOCKED);
  SAFEARRAYBOUND bigger{8, 0};
  EXPECT_EQ(SafeArrayRedim(a.get(), &bigger), DISP_E_ARRAYISLOCKED);
  EXPECT_EQ(SafeArrayUnaccessData(a.get()), S_OK);
  EXPECT_EQ(SafeArrayUnaccessData(a.get()), E_UNEXPECTED);
}

TEST(SafeArray, RedimKeepsAndClearsElements) {
  ArrayPtr a(SafeArrayCreateVector(VT_BSTR, 0, 2));
  for (LONG i = 0; i < 2; ++i) {
    Bstr text(i == 0 ? u"first" : u"second");
    ASSERT_EQ(SafeArrayPutElement(a.get(), &i, text.Get()), S_OK);  // stores a copy
  }
  SAFEARRAYBOUND grown{4, 0};
  ASSERT_EQ(SafeArrayRedim(a.get(), &grown), S_OK);
  LONG index = 1;
  Bstr out;
  ASSERT_EQ(SafeArrayGetElement(a.get(), &index, out.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(out.View(), u"second");
  index = 3;
  ASSERT_EQ(SafeArrayGetElement(a.get(), &index, out.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_TRUE(out.IsNull());
  SAFEARRAYBOUND shrunk{1, 0};  // frees "second" (ASan reports a leak otherwise)
  ASSERT_EQ(SafeArrayRedim(a.get(), &shrunk), S_OK);
  LONG high;
  SafeArrayGetUBound(a.get(), 1, &high);
  EXPECT_EQ(high, 0);
}

TEST(SafeArray, CopyIsDeep) {
  ArrayPtr a(SafeArrayCreateVector(VT_VARIANT, 0, 2));
  LONG index = 0;
  Variant text(std::u16string_view(u"track"));
  ASSERT_EQ(SafeArrayPutElement(a.get(), &index, &text), S_OK);
  SAFEARRAY* raw = nullptr;
  ASSERT_EQ(SafeArrayCopy(a.get(), &raw), S_OK);
  ArrayPtr copy(raw);
  Variant original, copied;
  SafeArrayGetElement(a.get(), &index, &original);
  SafeArrayGetElement(copy.get(), &index, &copied);
  EXPECT_EQ(BstrView(copied.bstrVal), u"track");
  EXPECT_NE(copied.bstrVal, original.bstrVal);

  ArrayPtr bytes(SafeArrayCreateVector(VT_UI1, 0, 3));
  for (LONG i = 0; i < 3; ++i) {
    BYTE value = static_cast<BYTE>(7 * i);
    SafeArrayPutElement(bytes.get(), &i, &value);
  }
  ASSERT_EQ(SafeArrayCopy(bytes.get(), &raw), S_OK);
  ArrayPtr bytesCopy(raw);
  EXPECT_EQ(std::memcmp(bytesCopy->pvData, bytes->pvData, 3), 0);
  EXPECT_NE(bytesCopy->pvData, bytes->pvData);
}

TEST(SafeArray, ThreeDimensionsPixelLayout) {
  // (channel, x, y) of a 4 x 3 x 2 pixel array lies at c + 4 * (x + 3 * y).
  const SAFEARRAYBOUND bounds[3] = {{4, 0}, {3, 0}, {2, 0}};
  ArrayPtr a(SafeArrayCreate(VT_UI1, 3, bounds));
  ASSERT_TRUE(a);
  LONG high;
  for (UINT dim = 1; dim <= 3; ++dim) {
    ASSERT_EQ(SafeArrayGetUBound(a.get(), dim, &high), S_OK);
    EXPECT_EQ(high, static_cast<LONG>(bounds[dim - 1].cElements) - 1);
  }
  const LONG indices[3] = {2, 1, 1};
  void* element;
  ASSERT_EQ(SafeArrayPtrOfIndex(a.get(), indices, &element), S_OK);
  EXPECT_EQ(static_cast<BYTE*>(element) - static_cast<BYTE*>(a->pvData), 2 + 4 * (1 + 3 * 1));
  const LONG outside[3] = {0, 3, 0};
  EXPECT_EQ(SafeArrayPtrOfIndex(a.get(), outside, &element), DISP_E_BADINDEX);
}

TEST(SafeArray, OversizedArraysAreRefused) {
  const SAFEARRAYBOUND huge[3] = {{4, 0}, {0xFFFFFFFF, 0}, {0xFFFFFFFF, 0}};
  EXPECT_EQ(SafeArrayCreate(VT_UI1, 3, huge), nullptr);  // the product overflows 64 bits
  const SAFEARRAYBOUND large[2] = {{4, 0}, {0x40000000, 0}};
  EXPECT_EQ(SafeArrayCreate(VT_UI1, 2, large), nullptr);  // past the size cap
  EXPECT_EQ(SafeArrayCreateVector(VT_VARIANT, 0, 0x7FFFFFFF), nullptr);
  ArrayPtr a(SafeArrayCreateVector(VT_R8, 0, 1));
  SAFEARRAYBOUND toLarge{0x20000000, 0};
  EXPECT_EQ(SafeArrayRedim(a.get(), &toLarge), E_OUTOFMEMORY);
  EXPECT_EQ(SafeArrayCreateVector(VT_VOID, 0, 1), nullptr);
}

}  // namespace
