/*
 * Puts a registered format and Unicode text on the clipboard side by side and reads both back. The
 * test keeps to the clipboard's order of calls: open, empty, set, close, then open again to read.
 * Data can be fetched only while the clipboard is open, but whether a format is present can be
 * asked at any time.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/vcl/Clipboard.h"
#include "platform/vcl/tests/FormsTestApp.h"

namespace {

// The block is unlocked before its handle is passed on. Once SetClipboardData succeeds the
// clipboard owns the block, so the callers do not free it.
HGLOBAL BlockOf(const void* data, size_t size) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  std::memcpy(GlobalLock(block), data, size);
  GlobalUnlock(block);
  return block;
}

std::string BytesOf(HANDLE block) {
  // The length comes from the block and not from a terminator, so zeros inside or at the end are
  // kept and compared.
  std::string bytes(static_cast<const char*>(GlobalLock(block)), GlobalSize(block));
  GlobalUnlock(block);
  return bytes;
}

TEST(Clipboard, RegisteredFormatRoundTripsBesideText) {
  EnsureTestApplication();
  UINT format = RegisterClipboardFormatW(u"ZorbFaltisCliboardFormat");
  // Registered formats get ids from 0xC000 up, and names are matched without regard to case, so
  // the lower-case spelling must give the same id.
  EXPECT_GE(format, 0xC000u);
  EXPECT_EQ(RegisterClipboardFormatW(u"zorbfaltiscliboardformat"), format);
  EXPECT_NE(RegisterClipboardFormatW(u"Another"), format);

  const char layer[] = "<layer name=\"QQ==\" enabled=\"1\"/>";
  ASSERT_TRUE(OpenClipboard(nullptr));
  // A second open is refused while the first one is still in force.
  EXPECT_FALSE(OpenClipboard(nullptr));
  ASSERT_TRUE(EmptyClipboard());
  EXPECT_NE(SetClipboardData(format, BlockOf(layer, sizeof layer)), nullptr);
  const char16_t text[] = u"caf\u00e9";
  EXPECT_NE(SetClipboardData(CF_UNICODETEXT, BlockOf(text, sizeof text)), nullptr);
  ASSERT_TRUE(CloseClipboard());

  EXPECT_TRUE(IsClipboardFormatAvailable(format));
  EXPECT_FALSE(IsClipboardFormatAvailable(RegisterClipboardFormatW(u"Another")));
  EXPECT_EQ(GetClipboardData(format), nullptr);  // not open
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE got = GetClipboardData(format);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(BytesOf(got), std::string(layer, sizeof layer));
  HANDLE gotText = GetClipboardData(CF_UNICODETEXT);
  ASSERT_NE(gotText, nullptr);
  EXPECT_EQ(String(static_cast<const char16_t*>(GlobalLock(gotText))), u"caf\u00e9");
  GlobalUnlock(gotText);
  ASSERT_TRUE(EmptyClipboard());
  EXPECT_FALSE(IsClipboardFormatAvailable(format));
  CloseClipboard();
}

}  // namespace
