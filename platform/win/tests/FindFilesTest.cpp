/*
 * Checks folder searches through FindFirstFileW, FindNextFileW and FindClose: the order of names,
 * matching without regard to case, sizes, attributes and error codes. FindAll runs one search to
 * its end, so that tests can compare whole listings. Files and links are made with streams and
 * POSIX calls, because owners, mode bits and names that are not UTF-8 must be set exactly. The
 * attribute test lists one folder as root and again from a forked child without root's rights,
 * since the answer depends on who asks.
 */
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <vector>

#include "platform/win/Windows.h"
#include "platform/win/tests/TempFolder.h"

namespace {

// An empty result means that FindFirstFileW failed, because a successful search delivers its first
// match together with the handle. Attributes are appended and not cleared first, so they line up
// with the names only if the vector came in empty.
std::vector<String> FindAll(const String& pattern, std::vector<DWORD>* attributes = nullptr) {
  std::vector<String> names;
  WIN32_FIND_DATAW data;
  HANDLE search = FindFirstFileW(pattern, &data);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    names.push_back(data.cFileName);
    if (attributes) attributes->push_back(data.dwFileAttributes);
  } while (FindNextFileW(search, &data));
  // Shows that the loop ended for lack of further matches and not through another failure; read
  // before FindClose, which could change the code.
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
  // "C.JPG" comes before "a.jpg" because names are ordered by character code. Patterns ignore
  // case, so "*.JPG" below finds all three pictures.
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
  // The byte 0xFF cannot occur in UTF-8, so this name has no ordinary conversion to UTF-16.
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
  // Uses the name just as the search returned it: converting it back has to give the same bytes on
  // disk.
  HANDLE file = CreateFileW(Utf8ToString(folder.Path()) + PathDelim + odd[0], GENERIC_READ, 0,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
}

// Read-only means that the process may not write the file, as the file's owner, group, others
// or root; a link to a folder is both a link and a folder, a dot name is hidden.
TEST(FindFiles, AttributesSayWhatTheSearchingProcessMayDo) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make files of other owners";
  TempFolder folder;
  // The child running as another user needs to enter and list this folder.
  ASSERT_EQ(::chmod(folder.Path().c_str(), 0755), 0);
  constexpr uid_t kNobody = 65534;
  // The letter prefixes make the listing order equal the table order. Only the first permission
  // class that fits a process counts: in d (0464) the owner's 4 denies writing although the group
  // has 6, and in g (0646) the group's 4 denies it although others have 6. Root may write despite
  // the mode, yet b, with no write bit at all, is expected to be read-only for root too.
  const struct {
    const char* name;
    mode_t mode;
    uid_t owner;
    gid_t group;
    DWORD forRoot, forNobody;
  } files[] = {
      {"a_owner_writes", 0644, 0, 0, FILE_ATTRIBUTE_NORMAL, FILE_ATTRIBUTE_READONLY},
      {"b_no_write_bit", 0444, kNobody, kNobody, FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_READONLY},
      {"c_nobody_owns", 0600, kNobody, 0, FILE_ATTRIBUTE_NORMAL, FILE_ATTRIBUTE_NORMAL},
      {"d_owner_may_not", 0464, kNobody, kNobody, FILE_ATTRIBUTE_NORMAL, FILE_ATTRIBUTE_READONLY},
      {"e_group_writes", 0664, 0, kNobody, FILE_ATTRIBUTE_NORMAL, FILE_ATTRIBUTE_NORMAL},
      {"f_others_write", 0646, 0, 0, FILE_ATTRIBUTE_NORMAL, FILE_ATTRIBUTE_NORMAL},
      {"g_group_may_not", 0646, 0, kNobody, FILE_ATTRIBUTE_NORMAL, FILE_ATTRIBUTE_READONLY},
  };
  std::vector<DWORD> forRoot, forNobody;
  for (const auto& f : files) {
    std::ofstream(folder.Native(f.name)) << "1";
    ASSERT_EQ(::chown(folder.Native(f.name).c_str(), f.owner, f.group), 0);
    ASSERT_EQ(::chmod(folder.Native(f.name).c_str(), f.mode), 0);
    forRoot.push_back(f.forRoot);
    forNobody.push_back(f.forNobody);
  }
  ASSERT_TRUE(CreateDirectoryW(folder / "sub", nullptr));
  ASSERT_EQ(symlink("sub", folder.Native("h_link").c_str()), 0);
  std::ofstream(folder.Native(".i_dot")) << "1";
  for (auto* expected : {&forRoot, &forNobody}) {
    expected->push_back(FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY);
    // Root owns the dot file, and under the usual umask others may not write it.
    expected->push_back(expected == &forRoot ? FILE_ATTRIBUTE_HIDDEN
                                             : FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY);
  }
  // "?_*" does not match ".i_dot", so a second search fetches it; FindAll appends, which puts its
  // attributes last, as in the expected lists.
  const auto listed = [&folder] {
    std::vector<DWORD> attributes;
    FindAll(folder / "?_*", &attributes);
    FindAll(folder / ".?_*", &attributes);
    return attributes;
  };
  EXPECT_EQ(listed(), forRoot);
  for (std::size_t i = 0; i < std::size(files); ++i)
    EXPECT_EQ(GetFileAttributesW(folder / files[i].name), forRoot[i]) << files[i].name;

  // The same listing made by a process of another user: its exit code is 0 when all agree.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The groups go before the user id, because after setuid the process may no longer change
    // them. Exit code 2 marks a failed switch, 1 a wrong listing; _exit skips the exit handlers
    // and stream buffers inherited from the parent.
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(2);
    ::_exit(listed() == forNobody ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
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
