/*
 * Tests how drives and network shares appear in the namespace: what Computer lists, how an optical
 * drive's list survives the removal of its disc, and under which place a path is filed. The tests
 * change the mounts underneath and look at the result through names, comparisons and bound
 * folders. The lists they receive are task memory, which they free themselves.
 */
#include "platform/shell/tests/ShellFixture.h"
#include "platform/win/Drives.h"

namespace {

using ShellDrives = ShellFixture;
using ::testing::ElementsAre;

TEST_F(ShellDrives, ComputerListsTheRootTheDiscAndTheStick) {
  LPITEMIDLIST computer = nullptr;
  ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &computer), S_OK);
  ComPtr<IShellFolder> folder = Bind(computer);
  ASSERT_TRUE(folder);
  // WriteMounts is not called in this test, so these are the drives that the fixture starts with.
  EXPECT_THAT(Listed(folder.Get(), SHCONTF_FOLDERS), ElementsAre("File System", "cd", "stick"));
  ComPtr<IEnumIDList> items;
  ASSERT_EQ(folder->EnumObjects(nullptr, SHCONTF_FOLDERS, items.ReleaseAndGetAddressOf()), S_OK);
  std::vector<String> normal, parsing;
  // Asking for one item at a time allows a null fetched count. The loop's last clause frees each
  // item after use, and the call that ends the loop hands out none.
  for (PITEMID_CHILD item; items->Next(1, &item, nullptr) == S_OK; CoTaskMemFree(item)) {
    normal.push_back(NameOf(folder.Get(), item, SHGDN_NORMAL));
    parsing.push_back(NameOf(folder.Get(), item, SHGDN_FORPARSING));
  }
  EXPECT_THAT(normal, ElementsAre(u"File System", u"cd", u"stick"));
  EXPECT_THAT(parsing, ElementsAre(u"/", Wide("cd"), Wide("stick")));
  CoTaskMemFree(computer);
}

TEST_F(ShellDrives, TheDiscDriveKeepsItsListWithoutADisc) {
  // Taken while the disc is mounted and used again after it is gone, which is the point of the
  // test.
  LPITEMIDLIST mounted = Parse(Wide("cd"));
  ASSERT_NE(mounted, nullptr);
  LPITEMIDLIST byLetter = nullptr;
  HRESULT hr = S_OK;
  // "/" is C:, the drives then get D:, E: ... in the order they are first seen.
  LPITEMIDLIST c = Parse(u"C:\\", &hr);
  ASSERT_NE(c, nullptr) << hr;
  EXPECT_EQ(NameOf(desktop_.Get(), c, SHGDN_FORPARSING), u"/");
  WCHAR letter = 0;
  // The disc's letter depends on the order in which drives were first seen, so it is searched for
  // by its parsing name. The search starts at D because C is the root.
  for (WCHAR candidate = u'D'; candidate <= u'U' && !letter; ++candidate) {
    LPITEMIDLIST list = Parse(String{candidate, u':'});
    if (list && NameOf(desktop_.Get(), list, SHGDN_FORPARSING) == Wide("cd")) letter = candidate;
    CoTaskMemFree(list);
  }
  ASSERT_NE(letter, 0);
  // Adding 32 makes the letter lower case (D is 68, d is 100), so this also checks that case and a
  // trailing backslash do not matter.
  byLetter = Parse(String{static_cast<WCHAR>(letter + 32), u':', u'\\'});
  ASSERT_NE(byLetter, nullptr);
  EXPECT_EQ(desktop_->CompareIDs(0, mounted, byLetter), 0);

  // Takes the disc out. Both lists must still name the same drive, though its parsing name changes
  // from the mount folder to the device and its normal name from "cd" to the drive's own.
  WriteMounts({"stick"});
  EXPECT_EQ(desktop_->CompareIDs(0, mounted, byLetter), 0);
  EXPECT_EQ(NameOf(desktop_.Get(), mounted, SHGDN_FORPARSING), u"/dev/sr0");
  EXPECT_EQ(NameOf(desktop_.Get(), mounted, SHGDN_NORMAL), u"DVD-RW DRIVE");
  WCHAR path[MAX_PATH];
  // A parsing name is not enough for a path: with nothing mounted there is no folder to give.
  EXPECT_FALSE(SHGetPathFromIDListW(mounted, path));
  LPITEMIDLIST device = Parse(u"/dev/sr0");
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(desktop_->CompareIDs(0, mounted, device), 0);
  ComPtr<IShellFolder> empty = Bind(mounted);
  // The empty drive can still be opened as a folder; it merely lists nothing.
  ASSERT_TRUE(empty);
  EXPECT_TRUE(Listed(empty.Get(), SHCONTF_FOLDERS | SHCONTF_NONFOLDERS).empty());
  EXPECT_EQ(GetDriveTypeW(u"/dev/sr0"), DRIVE_CDROM);
  EXPECT_EQ(GetDriveTypeW(u""), DRIVE_NO_ROOT_DIR);
  for (LPITEMIDLIST list : {mounted, byLetter, c, device}) CoTaskMemFree(list);
}

TEST_F(ShellDrives, PathsListUnderTheLongestDriveAndNetworkSharesUnderNetwork) {
  MakeFolder("stick/photos");
  MakeFolder("share/docs");
  MakeFolder("ram/tmp");
  WriteMounts({"cd", "stick", "ram"});
  // In a mountinfo line the file system type follows the dash. Here it is nfs4, which puts the
  // mount under Network and not under Computer.
  std::ofstream(Native("mountinfo"), std::ios::app)
      << "5 1 0:60 / " << Native("share") << " rw - nfs4 server:/export rw\n";
  LPITEMIDLIST network = nullptr;
  ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_NETWORK, &network), S_OK);
  ComPtr<IShellFolder> shares = Bind(network);
  EXPECT_THAT(Listed(shares.Get(), SHCONTF_FOLDERS), ElementsAre("share"));
  // `names` may stop before the end of the path. The RAM disk is no drive of its own, so its
  // folder falls under the root drive, and only the first two levels are checked there.
  struct Row {
    std::string path;
    std::vector<std::string> names;  // normal names from the desktop down
  } rows[] = {
      {"stick/photos", {"Computer", "stick", "photos"}},
      {"share/docs", {"Network", "share", "docs"}},
      {"ram/tmp", {"Computer", "File System"}},
      {"home/Documents", {"Home", "Documents"}},
  };
  for (const Row& row : rows) {
    LPITEMIDLIST list = Parse(Wide(row.path));
    ASSERT_NE(list, nullptr) << row.path;
    EXPECT_EQ(NameOf(desktop_.Get(), list, SHGDN_FORPARSING), Wide(row.path));
    // Walk down, binding each level.
    ComPtr<IShellFolder> folder = desktop_;
    auto* item = reinterpret_cast<const unsigned char*>(list);
    for (const std::string& expected : row.names) {
      USHORT count;
      std::memcpy(&count, item, 2);
      // A zero count is the end of the list and would mean fewer levels than expected.
      ASSERT_NE(count, 0);
      // Cuts one item out and adds a two-byte zero terminator, giving a list of its own: an item
      // of 12 bytes becomes 14. `child` points into this vector, so it is valid for this round
      // only.
      std::vector<unsigned char> single(item, item + count);
      single.push_back(0);
      single.push_back(0);
      const auto* child = reinterpret_cast<LPCITEMIDLIST>(single.data());
      EXPECT_EQ(StringToUtf8(NameOf(folder.Get(), child, SHGDN_NORMAL)), expected) << row.path;
      ComPtr<IShellFolder> next;
      ASSERT_EQ(folder->BindToObject(child, nullptr, IID_IShellFolder,
                                     reinterpret_cast<void**>(next.ReleaseAndGetAddressOf())),
                S_OK);
      // The next item is relative to the folder just bound, so the folder and the position must
      // advance together.
      folder = next;
      item += count;
    }
    CoTaskMemFree(list);
  }
  CoTaskMemFree(network);
}

}  // namespace
