/*
 * Checks the shell namespace: what folders list and in which order, how items compare, which
 * attributes and paths they report, and who owns the memory handed out. Most tests build a small
 * tree through the fixture, parse a path into an item list, bind it to a folder and query that
 * folder. Several change the disk after binding or after a first query, to show that answers
 * follow its present state.
 */
#include <algorithm>

#include "platform/shell/tests/ShellFixture.h"

namespace {

using ShellNamespace = ShellFixture;
using ::testing::ElementsAre;

TEST_F(ShellNamespace, TheDesktopListsThePlacesThenItsOwnEntries) {
  Make("home/Desktop/notes.txt");
  MakeFolder("home/Desktop/Work");
  EXPECT_THAT(Listed(desktop_.Get(), SHCONTF_FOLDERS | SHCONTF_NONFOLDERS),
              ElementsAre("Home", "Computer", "Network", "Work", "notes.txt"));
  EXPECT_EQ(NameOf(desktop_.Get(), Parse(Wide("home/Desktop/notes.txt")), SHGDN_FORPARSING),
            Wide("home/Desktop/notes.txt"));
  // A zeroed list has a first count of 0, so it holds no items and names the desktop itself.
  const ITEMIDLIST empty{};
  EXPECT_EQ(NameOf(desktop_.Get(), &empty, SHGDN_FORPARSING), Wide("home/Desktop"));
  std::filesystem::remove_all(Native("home/Desktop"));
  // With its folder gone, the desktop answers with the home folder. The same `desktop_` object
  // gives both answers, so the path is worked out per call.
  EXPECT_EQ(NameOf(desktop_.Get(), &empty, SHGDN_FORPARSING), Wide("home"));
}

// One set of enumeration flags and the names expected for it, in listing order.
struct EnumerationCase {
  SHCONTF flags;
  std::vector<std::string> names;
};

// Names with a leading dot count as hidden, and a link to a folder is listed as a folder. Folders
// come before files, and each group is sorted by name.
TEST_F(ShellNamespace, EnumerationFollowsTheFlags) {
  MakeFolder("home/list/.hidden folder");
  MakeFolder("home/list/shown");
  Make("home/list/.hidden file");
  Make("home/list/file");
  ::symlink(Native("home/list/shown").c_str(), Native("home/list/link").c_str());
  const EnumerationCase cases[] = {
      {SHCONTF_FOLDERS, {"link", "shown"}},
      {SHCONTF_NONFOLDERS, {"file"}},
      {SHCONTF_FOLDERS | SHCONTF_INCLUDEHIDDEN, {".hidden folder", "link", "shown"}},
      {SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN, {".hidden file", "file"}},
      {SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, {"link", "shown", "file"}},
      {SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN,
       {".hidden folder", "link", "shown", ".hidden file", "file"}},
  };
  ComPtr<IShellFolder> folder = Bind(Parse(Wide("home/list")));
  ASSERT_TRUE(folder);
  for (const EnumerationCase& row : cases) {
    EXPECT_EQ(Listed(folder.Get(), row.flags), row.names) << row.flags;
  }
}

TEST_F(ShellNamespace, AFolderDeletedAfterBindingFailsToEnumerate) {
  MakeFolder("home/gone");
  ComPtr<IShellFolder> folder = Bind(Parse(Wide("home/gone")));
  ASSERT_TRUE(folder);
  // Binding succeeded while the folder existed, so its loss has to show up as an error from
  // EnumObjects, not as an empty listing.
  std::filesystem::remove(Native("home/gone"));
  ComPtr<IEnumIDList> items;
  EXPECT_TRUE(
      FAILED(folder->EnumObjects(nullptr, SHCONTF_FOLDERS, items.ReleaseAndGetAddressOf())));
  Make("home/file");
  // Binding to a file must give no folder.
  EXPECT_FALSE(Bind(Parse(Wide("home/file"))));
}

TEST_F(ShellNamespace, EnumeratorsSkipAndReset) {
  for (const char* name : {"home/e/1", "home/e/2", "home/e/3"}) {
    MakeFolder("home/e");
    Make(name);
  }
  ComPtr<IShellFolder> folder = Bind(Parse(Wide("home/e")));
  ComPtr<IEnumIDList> items;
  ASSERT_EQ(folder->EnumObjects(nullptr, SHCONTF_NONFOLDERS, items.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(items->Skip(2), S_OK);
  PITEMID_CHILD got[2] = {};
  ULONG fetched = 0;
  // Two of the three items were skipped, so a request for two yields one: S_FALSE reports the
  // shortfall and `fetched` the true number. Only got[0] holds an item to free.
  EXPECT_EQ(items->Next(2, got, &fetched), S_FALSE);
  ASSERT_EQ(fetched, 1u);
  EXPECT_EQ(NameOf(folder.Get(), got[0], SHGDN_NORMAL), u"3");
  CoTaskMemFree(got[0]);
  // Skipping past the end also gives S_FALSE, and Reset then makes the first item available again.
  EXPECT_EQ(items->Skip(1), S_FALSE);
  EXPECT_EQ(items->Reset(), S_OK);
  EXPECT_EQ(items->Next(2, got, &fetched), S_OK);
  EXPECT_EQ(NameOf(folder.Get(), got[1], SHGDN_NORMAL), u"2");
  CoTaskMemFree(got[0]);
  CoTaskMemFree(got[1]);
}

// CompareIDs puts its result in the low 16 bits of the HRESULT as a signed number, so 0xFFFF is
// -1, "comes before", and 1 is "comes after". The expected order has a folder ahead of its
// contents, folders ahead of files, and digits compared as numbers, so file2 precedes file10.
// Everything under Home precedes Computer, because the first items already differ.
TEST_F(ShellNamespace, CompareIDsOrdersNamesFoldersPlacesAndDescendants) {
  MakeFolder("home/c/z folder/inner");
  for (const char* name : {"file2", "file10", "a", "A", "b", "Ä", "x01", "x1"}) {
    Make("home/c/" + std::string(name));
  }
  Make("home/Desktop/desk.txt");
  const ITEMIDLIST empty{};
  LPITEMIDLIST home = nullptr, computer = nullptr, network = nullptr;
  SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &computer);
  SHGetSpecialFolderLocation(nullptr, CSIDL_NETWORK, &network);
  home = Parse(Wide("home"));
  // Absolute lists at the desktop, each before the next.
  const std::vector<LPITEMIDLIST> ordered = {home,
                                             Parse(Wide("home/c")),
                                             Parse(Wide("home/c/z folder")),
                                             Parse(Wide("home/c/z folder/inner")),
                                             Parse(Wide("home/c/A")),
                                             Parse(Wide("home/c/a")),
                                             Parse(Wide("home/c/b")),
                                             Parse(Wide("home/c/file2")),
                                             Parse(Wide("home/c/file10")),
                                             Parse(Wide("home/c/x01")),
                                             Parse(Wide("home/c/x1")),
                                             Parse(Wide("home/c/Ä")),
                                             computer,
                                             network};
  for (std::size_t i = 0; i < ordered.size(); ++i) {
    ASSERT_NE(ordered[i], nullptr) << i;
    EXPECT_EQ(desktop_->CompareIDs(0, ordered[i], ordered[i]), 0) << i;
    // All 91 pairs of the 14 lists are compared in both directions, not just neighbours, since a
    // sort needs an order that is consistent throughout.
    for (std::size_t j = i + 1; j < ordered.size(); ++j) {
      EXPECT_EQ(desktop_->CompareIDs(0, ordered[i], ordered[j]), 0xFFFF) << i << " " << j;
      EXPECT_EQ(desktop_->CompareIDs(0, ordered[j], ordered[i]), 1) << i << " " << j;
    }
  }
  // Home < Computer < Network < the desktop's entries, as the desktop lists them.
  ComPtr<IEnumIDList> items;
  ASSERT_EQ(desktop_->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS,
                                  items.ReleaseAndGetAddressOf()),
            S_OK);
  std::vector<PITEMID_CHILD> listed;
  // `fetched` may be null here because only one item is asked for at a time.
  for (PITEMID_CHILD item; items->Next(1, &item, nullptr) == S_OK;) listed.push_back(item);
  // The three places and desk.txt.
  ASSERT_EQ(listed.size(), 4u);
  for (std::size_t i = 0; i + 1 < listed.size(); ++i) {
    EXPECT_EQ(desktop_->CompareIDs(0, listed[i], listed[i + 1]), 0xFFFF) << i;
  }
  // Relative lists inside a folder.
  ComPtr<IShellFolder> folder = Bind(Parse(Wide("home/c")));
  ComPtr<IEnumIDList> children;
  ASSERT_EQ(folder->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS,
                                children.ReleaseAndGetAddressOf()),
            S_OK);
  std::vector<std::string> names = Listed(folder.Get(), SHCONTF_FOLDERS | SHCONTF_NONFOLDERS);
  // The listing has to agree with the CompareIDs order checked above.
  EXPECT_THAT(names, ElementsAre("z folder", "A", "a", "b", "file2", "file10", "x01", "x1", "Ä"));
  // The empty list, the desktop itself, sorts before Home.
  EXPECT_EQ(desktop_->CompareIDs(0, &empty, home), 0xFFFF);
  // `home`, `computer` and `network` are elements of this vector too, so they are freed here.
  for (LPITEMIDLIST list : ordered) CoTaskMemFree(list);
  for (PITEMID_CHILD item : listed) CoTaskMemFree(item);
}

// An item and the exact attributes that should remain of those asked for.
struct AttributeCase {
  std::string name;
  SFGAOF expected;
};

TEST_F(ShellNamespace, AttributesTellFoldersSubfoldersLinksAndReadOnlyFiles) {
  // A hidden folder does not count as a subfolder, so this one must not report SFGAO_HASSUBFOLDER.
  MakeFolder("home/attr/only git/.git");
  MakeFolder("home/attr/with sub/sub");
  Make("home/attr/plain");
  Make("home/attr/locked");
  ::chmod(Native("home/attr/locked").c_str(), 0444);
  MakeFolder("home/attr/locked folder");
  ::chmod(Native("home/attr/locked folder").c_str(), 0555);
  ::symlink(Native("home/attr/with sub").c_str(), Native("home/attr/folder link").c_str());
  ::symlink(Native("home/attr/plain").c_str(), Native("home/attr/file link").c_str());
  const SFGAOF asked =
      SFGAO_FOLDER | SFGAO_HASSUBFOLDER | SFGAO_LINK | SFGAO_READONLY | SFGAO_FILESYSTEM;
  const AttributeCase cases[] = {
      {"only git", SFGAO_FOLDER | SFGAO_FILESYSTEM},
      {"with sub", SFGAO_FOLDER | SFGAO_HASSUBFOLDER | SFGAO_FILESYSTEM},
      {"plain", SFGAO_FILESYSTEM},
      {"locked", SFGAO_READONLY | SFGAO_FILESYSTEM},
      {"locked folder", SFGAO_FOLDER | SFGAO_READONLY | SFGAO_FILESYSTEM},
      {"folder link", SFGAO_FOLDER | SFGAO_HASSUBFOLDER | SFGAO_LINK | SFGAO_FILESYSTEM},
      {"file link", SFGAO_LINK | SFGAO_FILESYSTEM},
  };
  ComPtr<IShellFolder> folder = Bind(Parse(Wide("home/attr")));
  ASSERT_TRUE(folder);
  for (const AttributeCase& row : cases) {
    String name = Utf8ToString(row.name);
    PIDLIST_RELATIVE child = nullptr;
    ASSERT_EQ(folder->ParseDisplayName(nullptr, nullptr, name.data(), nullptr, &child, nullptr),
              S_OK)
        << row.name;
    // Set again for each row because GetAttributesOf uses the value both ways: it takes the bits
    // asked for and leaves those that apply.
    SFGAOF attributes = asked;
    PCUITEMID_CHILD items[] = {child};
    ASSERT_EQ(folder->GetAttributesOf(1, items, &attributes), S_OK);
    EXPECT_EQ(attributes, row.expected) << row.name;
    CoTaskMemFree(child);
  }
}

TEST_F(ShellNamespace, SpecialFoldersAndTheirPaths) {
  for (int csidl : {CSIDL_DESKTOP, CSIDL_DRIVES, CSIDL_NETWORK, CSIDL_CONTROLS, CSIDL_BITBUCKET}) {
    LPITEMIDLIST list = nullptr;
    ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, csidl, &list), S_OK) << csidl;
    ComPtr<IShellFolder> folder;
    // The desktop is not bound from its own list; the tests reach it through `desktop_`.
    if (csidl != CSIDL_DESKTOP) {
      folder = Bind(list);
      ASSERT_TRUE(folder) << csidl;
    }
    if (csidl == CSIDL_CONTROLS || csidl == CSIDL_BITBUCKET) {
      // These two can be bound like any folder but have nothing to list.
      EXPECT_TRUE(Listed(folder.Get(), SHCONTF_FOLDERS | SHCONTF_NONFOLDERS).empty());
    }
    // The "x" makes it visible that a failed call empties the buffer instead of leaving it alone.
    WCHAR path[MAX_PATH] = u"x";
    EXPECT_EQ(SHGetPathFromIDListW(list, path), csidl == CSIDL_DESKTOP) << csidl;
    if (csidl != CSIDL_DESKTOP) {
      EXPECT_EQ(path[0], 0);
      // Places without a path still have a parsing name, made of "::" and a class identifier in
      // braces.
      EXPECT_TRUE(NameOf(desktop_.Get(), list, SHGDN_FORPARSING).starts_with(u"::{"));
    }
    CoTaskMemFree(list);
  }
  const std::pair<int, const char*> users[] = {{CSIDL_PERSONAL, "home/Documents"},
                                               {CSIDL_MYDOCUMENTS, "home/Documents"},
                                               {CSIDL_MYMUSIC, "home/Music"}};
  for (const auto& [csidl, folder] : users) {
    LPITEMIDLIST list = nullptr;
    ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, csidl, &list), S_OK);
    WCHAR path[MAX_PATH];
    ASSERT_TRUE(SHGetPathFromIDListW(list, path));
    EXPECT_EQ(String(path), Wide(folder));
    CoTaskMemFree(list);
  }
  LPITEMIDLIST missing = nullptr;
  EXPECT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_MYVIDEO, &missing), E_FAIL);
  // Removing the folder makes a location that was found a moment ago fail, so its existence is
  // checked on each call.
  std::filesystem::remove(Native("home/Music"));
  EXPECT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_MYMUSIC, &missing), E_FAIL);

  // A path of 300 units fits no MAX_PATH buffer, but fits the caller's own size.
  std::string deep = "home";
  while (Native(deep).size() < 300) deep += "/" + std::string(40, 'd');
  // Each step added 41 characters, a slash and 40 letters, so no single name is too long while the
  // whole path has at least 300, beyond MAX_PATH's 260.
  MakeFolder(deep);
  LPITEMIDLIST list = Parse(Wide(deep));
  ASSERT_NE(list, nullptr);
  WCHAR shortPath[MAX_PATH] = u"x";
  EXPECT_FALSE(SHGetPathFromIDListW(list, shortPath));
  EXPECT_EQ(shortPath[0], 0);
  WCHAR longPath[1024];
  // The size is given in characters, not bytes.
  EXPECT_TRUE(SHGetPathFromIDListEx(list, longPath, 1024, 0));
  EXPECT_EQ(String(longPath), Wide(deep));
  CoTaskMemFree(list);
}

TEST_F(ShellNamespace, FindDataOfAnItem) {
  // The stream is a temporary that closes at the end of the statement, so all five bytes are in
  // the file before its size is asked.
  std::ofstream(Native("home/data.bin")) << "12345";
  LPITEMIDLIST list = Parse(Wide("home/data.bin"));
  ComPtr<IShellFolder> parent;
  PCUITEMID_CHILD last = nullptr;
  // `last` points into `list` and is not an allocation of its own: it must not be freed, and
  // `list` has to live until its last use.
  ASSERT_EQ(SHBindToParent(list, IID_IShellFolder,
                           reinterpret_cast<void**>(parent.ReleaseAndGetAddressOf()), &last),
            S_OK);
  WIN32_FIND_DATAW data{};
  ASSERT_EQ(SHGetDataFromIDListW(parent.Get(), last, SHGDFIL_FINDDATA, &data, sizeof data), S_OK);
  EXPECT_EQ(String(data.cFileName), u"data.bin");
  EXPECT_EQ(data.nFileSizeLow, 5u);
  EXPECT_EQ(NameOf(parent.Get(), last, SHGDN_FORPARSING), Wide("home/data.bin"));
  EXPECT_EQ(NameOf(parent.Get(), last, SHGDN_INFOLDER), u"data.bin");
  CoTaskMemFree(list);
}

TEST_F(ShellNamespace, TheAllocatorHandsOutTaskMemory) {
  ComPtr<IMalloc> allocator;
  ASSERT_EQ(SHGetMalloc(allocator.ReleaseAndGetAddressOf()), S_OK);
  void* block = allocator->Alloc(10);
  EXPECT_EQ(allocator->GetSize(block), 10u);
  // Realloc may move the block, so the old pointer is replaced.
  block = allocator->Realloc(block, 40);
  EXPECT_EQ(allocator->GetSize(block), 40u);
  int local = 0;
  // A pointer that did not come from the allocator gives -1, so callers can tell such memory from
  // a task block.
  EXPECT_EQ(allocator->GetSize(&local), static_cast<SIZE_T>(-1));
  // CoTaskMemFree accepts the block because SHGetMalloc hands out the task allocator itself.
  CoTaskMemFree(block);
}

}  // namespace
