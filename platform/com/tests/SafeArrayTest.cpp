/*
 * Exercises the SAFEARRAY functions: bounds, element access, locks, resizing, copying, size limits
 * and reuse of freed memory. An ArrayPtr destroys its array at scope exit, so locks have to be
 * released before that. The later tests fill byte vectors through FilledShareable, whose contents
 * follow from a seed, and duplicate them with CopyOf; comparing pvData addresses then tells
 * whether two arrays use one block. Shared data splits at the first access that could write. The
 * reuse tests depend on one array being destroyed before the next of the same size is created.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/com/Com.h"

namespace {

// The result is dropped, and a locked array refuses destruction with DISP_E_ARRAYISLOCKED, so an
// array still locked when its ArrayPtr goes away would stay allocated.
struct ArrayDeleter {
  void operator()(SAFEARRAY* array) const { SafeArrayDestroy(array); }
};
using ArrayPtr = std::unique_ptr<SAFEARRAY, ArrayDeleter>;

TEST(SafeArray, VectorDescribesItself) {
  // Lower bound 1 and 5 elements give an upper bound of 1 + 5 - 1 = 5: the last valid index, not a
  // count.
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
  // The access above holds a lock. The refused call leaves the array whole, so `a` still owns it
  // and can destroy it after the unlock.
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
  // Index 3 exists only since the array grew from 2 to 4 elements; its slot starts as a null BSTR.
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
  // The offset is 2 + 4 * (1 + 3 * 1) = 18. The first index moves fastest, so a step in x skips 4
  // bytes and a step in y skips 4 * 3 = 12.
  const LONG indices[3] = {2, 1, 1};
  void* element;
  ASSERT_EQ(SafeArrayPtrOfIndex(a.get(), indices, &element), S_OK);
  EXPECT_EQ(static_cast<BYTE*>(element) - static_cast<BYTE*>(a->pvData), 2 + 4 * (1 + 3 * 1));
  // Only the second index is wrong: 3 is one past its upper bound 2. Its offset, 12, would still
  // fall inside the 24 bytes, so a check of the total offset alone would miss it.
  const LONG outside[3] = {0, 3, 0};
  EXPECT_EQ(SafeArrayPtrOfIndex(a.get(), outside, &element), DISP_E_BADINDEX);
}

TEST(SafeArray, OversizedArraysAreRefused) {
  const SAFEARRAYBOUND huge[3] = {{4, 0}, {0xFFFFFFFF, 0}, {0xFFFFFFFF, 0}};
  EXPECT_EQ(SafeArrayCreate(VT_UI1, 3, huge), nullptr);  // the product overflows 64 bits
  // 4 * 0x40000000 is 4294967296 bytes. That fits in 64 bits, but a product kept in 32 bits would
  // wrap to 0 and look tiny.
  const SAFEARRAYBOUND large[2] = {{4, 0}, {0x40000000, 0}};
  EXPECT_EQ(SafeArrayCreate(VT_UI1, 2, large), nullptr);  // past the size cap
  EXPECT_EQ(SafeArrayCreateVector(VT_VARIANT, 0, 0x7FFFFFFF), nullptr);
  ArrayPtr a(SafeArrayCreateVector(VT_R8, 0, 1));
  SAFEARRAYBOUND toLarge{0x20000000, 0};
  EXPECT_EQ(SafeArrayRedim(a.get(), &toLarge), E_OUTOFMEMORY);
  EXPECT_EQ(SafeArrayCreateVector(VT_VOID, 0, 1), nullptr);
}

// A shareable vector filled with `seed`, `seed + 1`, ...
ArrayPtr FilledShareable(ULONG bytes, BYTE seed) {
  ArrayPtr a(SafeArrayCreateVectorShareable(VT_UI1, 0, bytes));
  if (a) {
    auto* data = static_cast<BYTE*>(a->pvData);
    // Writing straight through pvData is fine while no copy shares the block. The cast wraps at
    // 256: with seed 9, byte 524287 becomes 524296 % 256 = 8.
    for (ULONG i = 0; i < bytes; ++i) data[i] = static_cast<BYTE>(seed + i);
  }
  return a;
}

ArrayPtr CopyOf(SAFEARRAY* source) {
  SAFEARRAY* raw = nullptr;
  // EXPECT is needed here: gtest's ASSERT macros return without a value, which a function
  // returning ArrayPtr cannot do.
  EXPECT_EQ(SafeArrayCopy(source, &raw), S_OK);
  return ArrayPtr(raw);
}

TEST(SafeArray, CopiesOfAShareableVectorShareItsDataUntilOneIsWritten) {
  // Small arrays live on the heap, large ones in the reused store: both share alike.
  for (const ULONG bytes : {ULONG{3}, ULONG{602112}}) {
    SCOPED_TRACE(bytes);
    ArrayPtr a = FilledShareable(bytes, 7);
    ASSERT_TRUE(a);
    ArrayPtr copy = CopyOf(a.get());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->pvData, a->pvData);
    ArrayPtr copyOfCopy = CopyOf(copy.get());
    EXPECT_EQ(copyOfCopy->pvData, a->pvData);

    // Each way of writing gives the writer its own data; the others still see the old bytes.
    void* data = nullptr;
    // Asking for the data pointer already counts as writing, before anything is stored, so `a`
    // leaves the shared block here while `copy` and `copyOfCopy` stay on it.
    ASSERT_EQ(SafeArrayAccessData(a.get(), &data), S_OK);
    EXPECT_NE(data, copy->pvData);
    static_cast<BYTE*>(data)[0] = 100;
    SafeArrayUnaccessData(a.get());
    LONG last = static_cast<LONG>(bytes - 1);
    BYTE value = 200;
    ASSERT_EQ(SafeArrayPutElement(copy.get(), &last, &value), S_OK);
    EXPECT_NE(copy->pvData, copyOfCopy->pvData);

    BYTE read = 0;
    LONG first = 0;
    SafeArrayGetElement(a.get(), &first, &read);
    EXPECT_EQ(read, 100);
    SafeArrayGetElement(copy.get(), &first, &read);
    EXPECT_EQ(read, 7);
    SafeArrayGetElement(copy.get(), &last, &read);
    EXPECT_EQ(read, 200);
    SafeArrayGetElement(copyOfCopy.get(), &last, &read);
    // For 3 bytes this is 9; for 602112 bytes it is 602118 % 256 = 6.
    EXPECT_EQ(read, static_cast<BYTE>(7 + bytes - 1));

    // The only holder left writes in place.
    copyOfCopy.reset();
    void* before = copy->pvData;
    ASSERT_EQ(SafeArrayPtrOfIndex(copy.get(), &first, &data), S_OK);
    EXPECT_EQ(data, before);
  }
}

TEST(SafeArray, ALockedOrResizedShareableVectorIsNotShared) {
  ArrayPtr a = FilledShareable(16, 1);
  void* data = nullptr;
  ASSERT_EQ(SafeArrayAccessData(a.get(), &data), S_OK);
  ArrayPtr copy = CopyOf(a.get());
  EXPECT_NE(copy->pvData, a->pvData);  // the lock holder may still write through `data`
  SafeArrayUnaccessData(a.get());

  ArrayPtr locked = CopyOf(a.get());
  ASSERT_EQ(locked->pvData, a->pvData);
  ASSERT_EQ(SafeArrayLock(locked.get()), S_OK);  // its holder may now write through pvData
  EXPECT_NE(locked->pvData, a->pvData);
  SafeArrayUnlock(locked.get());

  ArrayPtr shared = CopyOf(a.get());
  SAFEARRAYBOUND grown{20, 0};
  // Resizing splits as well: the first 16 bytes come along, and the new ones, 16 to 19, are zero.
  ASSERT_EQ(SafeArrayRedim(shared.get(), &grown), S_OK);
  EXPECT_NE(shared->pvData, a->pvData);
  EXPECT_EQ(std::memcmp(shared->pvData, a->pvData, 16), 0);
  EXPECT_EQ(static_cast<BYTE*>(shared->pvData)[19], 0);

  // Elements that own a string or another resource need a copy each, so shareable vectors of them
  // are refused.
  EXPECT_EQ(SafeArrayCreateVectorShareable(VT_BSTR, 0, 1), nullptr);
  EXPECT_EQ(SafeArrayCreateVectorShareable(VT_VARIANT, 0, 1), nullptr);
}

TEST(SafeArray, LargeArraysReuseTheirMemoryAndStillStartCleared) {
  constexpr ULONG kBytes = 524288;
  void* first = nullptr;
  {
    ArrayPtr a = FilledShareable(kBytes, 9);
    first = a->pvData;
  }
  ArrayPtr again(SafeArrayCreateVector(VT_UI1, 0, kBytes));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->pvData, first);
  const auto* bytes = static_cast<const BYTE*>(again->pvData);
  EXPECT_TRUE(std::all_of(bytes, bytes + kBytes, [](BYTE b) { return b == 0; }));

  // Shrinking and growing a large array moves it between sizes of the store.
  for (LONG i : {LONG{0}, LONG{kBytes - 1}}) {
    // Marks byte 0 and byte 524287. The cut to 300000 elements drops the second mark, so after
    // growing again that place has to read 0 and not an old 5.
    BYTE value = 5;
    SafeArrayPutElement(again.get(), &i, &value);
  }
  SAFEARRAYBOUND smaller{300000, 0};
  ASSERT_EQ(SafeArrayRedim(again.get(), &smaller), S_OK);
  SAFEARRAYBOUND larger{1500000, 0};
  ASSERT_EQ(SafeArrayRedim(again.get(), &larger), S_OK);
  bytes = static_cast<const BYTE*>(again->pvData);
  EXPECT_EQ(bytes[0], 5);
  EXPECT_EQ(bytes[kBytes - 1], 0);
  EXPECT_EQ(bytes[1499999], 0);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
constexpr bool kSanitized = __has_feature(address_sanitizer);
#else
constexpr bool kSanitized = false;
#endif

// An array of many megabytes that shrinks keeps its first elements where they lie (under ASan it
// takes a new block, which the sanitizer checks); one whose data another copy shares moves, and
// the copy keeps all of it.
TEST(SafeArray, AVeryLargeArrayShrinksWhereItLies) {
  constexpr ULONG kBytes = 8 << 20, kKept = 3 << 20;
  ArrayPtr a = FilledShareable(kBytes, 3);
  ASSERT_TRUE(a);
  ArrayPtr copy = CopyOf(a.get());
  const SAFEARRAYBOUND smaller{kKept, 0};
  ASSERT_EQ(SafeArrayRedim(copy.get(), &smaller), S_OK);
  EXPECT_NE(copy->pvData, a->pvData);
  EXPECT_EQ(static_cast<const BYTE*>(a->pvData)[kBytes - 1], static_cast<BYTE>(3 + kBytes - 1));

  void* where = a->pvData;
  // `copy` has moved to its own block, so `a` is the sole holder and can shrink in place.
  ASSERT_EQ(SafeArrayRedim(a.get(), &smaller), S_OK);
  if (!kSanitized) EXPECT_EQ(a->pvData, where);
  LONG high = 0;
  SafeArrayGetUBound(a.get(), 1, &high);
  EXPECT_EQ(high, LONG{kKept - 1});
  for (const auto* array : {a.get(), copy.get()}) {
    const auto* bytes = static_cast<const BYTE*>(array->pvData);
    EXPECT_EQ(bytes[0], 3);
    EXPECT_EQ(bytes[kKept - 1], static_cast<BYTE>(3 + kKept - 1));
  }

  const SAFEARRAYBOUND larger{kBytes, 0};  // grows into a new block, cleared past the kept part
  ASSERT_EQ(SafeArrayRedim(a.get(), &larger), S_OK);
  const auto* bytes = static_cast<const BYTE*>(a->pvData);
  EXPECT_EQ(bytes[kKept - 1], static_cast<BYTE>(3 + kKept - 1));
  // This byte held 3 before the cut, so 0 shows that the regrown part was cleared and not taken
  // back as it was.
  EXPECT_EQ(bytes[kKept], 0);
  EXPECT_EQ(bytes[kBytes - 1], 0);
}

// An uncleared array is laid out as SafeArrayCreate's, owns its data, and takes reused memory as
// it is: its creator writes every element.
TEST(SafeArray, AnUnclearedArrayIsLeftForItsCreatorToFill) {
  constexpr ULONG kBytes = 524288;
  void* first = nullptr;
  {
    ArrayPtr a = FilledShareable(kBytes, 9);
    first = a->pvData;
  }
  // 4 * 128 * 1024 = 524288 bytes, the size of the block just freed, which makes that block fit
  // for reuse.
  const SAFEARRAYBOUND bounds[3] = {{4, 0}, {128, 0}, {1024, 0}};
  // `made` has to be created before `cleared`, which could otherwise take the freed block.
  ArrayPtr made(SafeArrayCreateUncleared(VT_UI1, 3, bounds));
  ArrayPtr cleared(SafeArrayCreate(VT_UI1, 3, bounds));
  ASSERT_TRUE(made && cleared);
  EXPECT_EQ(made->pvData, first);
  EXPECT_EQ(static_cast<const BYTE*>(made->pvData)[kBytes - 1], static_cast<BYTE>(9 + kBytes - 1));
  EXPECT_EQ(made->cDims, cleared->cDims);
  EXPECT_EQ(made->fFeatures, cleared->fFeatures);
  for (UINT d = 0; d < 3; ++d) EXPECT_EQ(made->rgsabound[d].cElements, cleared->rgsabound[d].cElements) << d;
  EXPECT_NE(CopyOf(made.get())->pvData, made->pvData);
  // Leftover bytes in such elements would later be freed or released as if they were valid
  // pointers, so these types cannot start uncleared.
  EXPECT_EQ(SafeArrayCreateUncleared(VT_BSTR, 3, bounds), nullptr);
  EXPECT_EQ(SafeArrayCreateUncleared(VT_VARIANT, 3, bounds), nullptr);
  EXPECT_EQ(SafeArrayCreateUncleared(VT_UNKNOWN, 3, bounds), nullptr);
}

TEST(SafeArray, SharedArraysPassBetweenThreads) {
  // As a copier hands its arrays on: one thread fills and copies, another reads and destroys
  // the copies while the first writes into its own arrays.
  constexpr int kArrays = 64;
  constexpr ULONG kBytes = 602112;
  std::vector<SAFEARRAY*> handed(kArrays, nullptr);
  std::vector<ArrayPtr> kept;
  for (int i = 0; i < kArrays; ++i) {
    kept.push_back(FilledShareable(kBytes, static_cast<BYTE>(i)));
    ASSERT_TRUE(kept.back());
    ASSERT_EQ(SafeArrayCopy(kept.back().get(), &handed[i]), S_OK);
  }
  int intact = 0;
  std::thread reader([&] {
    for (int i = 0; i < kArrays; ++i) {
      // Reads pvData directly, since SafeArrayAccessData counts as writing and would split a
      // shared block.
      const auto* bytes = static_cast<const BYTE*>(handed[i]->pvData);
      bool same = true;
      // Samples 147 of the bytes. As 4099 % 256 is 3, the expected value rises by 3 from one
      // sample to the next, so a block filled with one value cannot pass.
      for (ULONG j = 0; j < kBytes; j += 4099) same = same && bytes[j] == static_cast<BYTE>(i + j);
      intact += same;
      SafeArrayDestroy(handed[i]);
    }
  });
  for (auto& array : kept) {
    void* data = nullptr;
    // If the reader still holds the copy, `array` moves to a new block here; if the copy is
    // already destroyed, the write can go in place. Either way the 0xEE bytes must not reach a
    // copy that is still to be read.
    ASSERT_EQ(SafeArrayAccessData(array.get(), &data), S_OK);
    std::memset(data, 0xEE, kBytes);
    SafeArrayUnaccessData(array.get());
  }
  // Joining first makes the plain int `intact` readable here without a lock or an atomic.
  reader.join();
  EXPECT_EQ(intact, kArrays);
}

}  // namespace
