#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <vector>

#include "platform/win/Windows.h"
#include "platform/win/tests/TempFolder.h"

namespace {

std::vector<String> FindAll(const String& pattern, std::vector<DWORD>* attributes = nullptr) {
  std::vector<String> names;
  WIN32_FIND_DATAW data;
  HANDLE search = FindFirstFileW(pattern, &data);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    names.push_back(data.cFileName);
    if (attributes) attributes->push_back(data.dwFileAttributes);
  } while (FindNextFileW(search, &data));
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
  EXPECT_TRUE(FindClose(search));
  return names;
}

TEST(FindFiles, DotEntriesFirstThenNamesInOrder) {
  TempFolder folder;
  for (const char* name : {"b.jpg", "a.jpg", "C.JPG", "notes.txt"}) {
    std::ofstream(folder.Native(name)) << "1234";
  }
  ASSERT_TRUE(CreateDirectoryW(folder / "sub", nullptr));
  std::vector<DWORD> attributes;
  EXPECT_EQ(FindAll(folder / "*", &attributes),
            (std::vector<String>{u".", u"..", u"C.JPG", u"a.jpg", u"b.jpg", u"notes.txt", u"sub"}));
  EXPECT_EQ(attributes[0], FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(attributes[6], FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(FindAll(folder / "*.JPG"), (std::vector<String>{u"C.JPG", u"a.jpg", u"b.jpg"}));
  EXPECT_EQ(FindAll(folder / "NOTES.TXT"), (std::vector<String>{u"notes.txt"}));
}

TEST(FindFiles, SizesLinksAndUndecodableNames) {
  TempFolder folder;
  std::ofstream(folder.Native("four")) << "1234";
  ASSERT_EQ(symlink("four", folder.Native("link").c_str()), 0);
  std::ofstream(folder.Native("bad\xFFname")) << "";
  WIN32_FIND_DATAW data;
  HANDLE search = FindFirstFileW(folder / "four", &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_EQ(data.nFileSizeLow, 4u);
  EXPECT_EQ(data.nFileSizeHigh, 0u);
  FindClose(search);

  std::vector<DWORD> attributes;
  EXPECT_EQ(FindAll(folder / "link", &attributes), (std::vector<String>{u"link"}));
  EXPECT_EQ(attributes[0], FILE_ATTRIBUTE_REPARSE_POINT);

  // A name that is not UTF-8 is listed and reopens.
  const std::vector<String> odd = FindAll(folder / "bad*");
  ASSERT_EQ(odd.size(), 1u);
  HANDLE file = CreateFileW(Utf8ToString(folder.Path()) + PathDelim + odd[0], GENERIC_READ, 0,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
}

TEST(FindFiles, MissingFolderAndNoMatchGiveWindowsErrors) {
  TempFolder folder;
  WIN32_FIND_DATAW data;
  EXPECT_EQ(FindFirstFileW(folder / "none/*", &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(FindFirstFileW(folder / "*.iso", &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

}  // namespace
