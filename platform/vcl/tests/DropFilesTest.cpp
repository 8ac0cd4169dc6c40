#include <gtest/gtest.h>

#include <vector>

#include "platform/vcl/DropFiles.h"

namespace {

// As a drop handler reads it: the count, then each name's length, then the name.
std::vector<String> ReadDrop(HDROP drop) {
  std::vector<String> names;
  UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    UINT length = DragQueryFileW(drop, i, nullptr, 0);
    String name(length + 1, u'\0');
    EXPECT_EQ(DragQueryFileW(drop, i, name.data(), length + 1), length);
    name.resize(length);
    names.push_back(name);
  }
  return names;
}

TEST(DropFiles, NamesComeInDropOrderAsUtf16) {
  const std::vector<String> files = {u"/tmp/a.iso", u"/tmp/\u0444\u0430\u0439\u043b \u00e9.mp3", u"/tmp/c"};
  HDROP drop = CreateDropHandle(files, POINT{12, 34});
  EXPECT_EQ(ReadDrop(drop), files);
  POINT point{};
  EXPECT_TRUE(DragQueryPoint(drop, &point));
  EXPECT_EQ(point.x, 12);
  WCHAR small[4];
  EXPECT_EQ(DragQueryFileW(drop, 0, small, 4), 3u);  // cut to fit, with its zero
  EXPECT_EQ(String(small), u"/tm");
  EXPECT_EQ(DragQueryFileW(drop, 3, nullptr, 0), 0u);
  DragFinish(drop);
  EXPECT_EQ(DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0), 0u);  // freed
}

}  // namespace
