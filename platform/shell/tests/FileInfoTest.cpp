/*
 * Checks what SHGetFileInfoW reports for names and item lists, and how a shell link object
 * resolves symbolic links. The icon tests compare indexes with each other instead of with fixed
 * numbers, since an index means something only within the system image lists. The link tests need
 * the shell classes registered first; they then load a link by path and compare its item list with
 * one parsed from the target.
 */
#include <set>

#include "platform/com/ObjectCreation.h"
#include "platform/shell/ShellApi.h"
#include "platform/shell/ShellLink.h"
#include "platform/shell/tests/ShellFixture.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/VclTesting.h"

namespace {

class ShellFileInfo : public ShellFixture {
 protected:
  void SetUp() override {
    InitVclTesting();
    ShellFixture::SetUp();
  }
  // Answers the system icon index for a name in the fixture's tree. The index starts at -1, so a
  // call that leaves the structure untouched cannot pass for a real picture.
  int IconOf(const std::string& name, UINT flags) {
    SHFILEINFOW info{};
    info.iIcon = -1;
    SHGetFileInfoW(Wide(name).c_str(), 0, &info, sizeof info, SHGFI_SYSICONINDEX | flags);
    return info.iIcon;
  }
};

TEST_F(ShellFileInfo, IconIndexesNameOnePictureInBothLists) {
  Make("home/a.txt");
  Make("home/b.txt");
  Make("home/c.png");
  MakeFolder("home/folder");
  const int text = IconOf("home/a.txt", SHGFI_SMALLICON);
  // One file is asked with the small flag and the other without it, so equal indexes show that the
  // type decides the picture and that both lists number it alike.
  EXPECT_EQ(IconOf("home/b.txt", 0), text);
  EXPECT_GT(text, 0);
  const int folder = IconOf("home/folder", SHGFI_SMALLICON);
  const int open = IconOf("home/folder", SHGFI_SMALLICON | SHGFI_OPENICON);
  EXPECT_NE(folder, text);
  EXPECT_NE(open, folder);
  EXPECT_NE(IconOf("home/c.png", 0), text);
  // By name alone: a missing name with the folder attribute is a folder.
  SHFILEINFOW info{};
  SHGetFileInfoW(Wide("home/missing").c_str(), 0x10, &info, sizeof info,
                 SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES);
  EXPECT_EQ(info.iIcon, folder);
  // By list.
  LPITEMIDLIST list = Parse(Wide("home/folder"));
  // SHGFI_PIDL makes the first argument an item list instead of a string, hence the cast.
  SHGetFileInfoW(reinterpret_cast<LPCWSTR>(list), 0, &info, sizeof info,
                 SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_OPENICON);
  EXPECT_EQ(info.iIcon, open);
  CoTaskMemFree(list);
  // The lists are the same for any path, and hold a picture for every index given.
  const auto small =
      SHGetFileInfoW(u"C:\\", 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
  const auto large = SHGetFileInfoW(u"C:\\", 0, &info, sizeof info, SHGFI_SYSICONINDEX);
  EXPECT_NE(small, 0u);
  EXPECT_NE(small, large);
  EXPECT_EQ(SHGetFileInfoW(Wide("home/a.txt").c_str(), 0, &info, sizeof info,
                           SHGFI_SYSICONINDEX | SHGFI_SMALLICON),
            small);
  const int count = ImageList_GetImageCount(reinterpret_cast<HIMAGELIST>(small));
  // Indexes start at 0, so a count above `open` proves that index has a cell; the equal count
  // below extends this to the large list.
  EXPECT_GT(count, open);
  EXPECT_EQ(ImageList_GetImageCount(reinterpret_cast<HIMAGELIST>(large)), count);
}

TEST_F(ShellFileInfo, TypeNamesComeFromTheMimeDatabase) {
  Make("home/picture.png");
  Make("home/data.zzq");
  const std::pair<std::string, String> rows[] = {
      {"home/picture.png", u"PNG image"},
      {"home/data.zzq", u"ZZQ File"},
  };
  for (const auto& [name, type] : rows) {
    SHFILEINFOW info{};
    ASSERT_NE(SHGetFileInfoW(Wide(name).c_str(), 0, &info, sizeof info, SHGFI_TYPENAME), 0u);
    EXPECT_EQ(String(info.szTypeName), type) << name;
  }
  // Computer has no file system path, so its type name can only be asked by item list.
  LPITEMIDLIST computer = nullptr;
  SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &computer);
  SHFILEINFOW info{};
  SHGetFileInfoW(reinterpret_cast<LPCWSTR>(computer), 0, &info, sizeof info,
                 SHGFI_PIDL | SHGFI_TYPENAME);
  EXPECT_EQ(String(info.szTypeName), u"System Folder");
  CoTaskMemFree(computer);
}

TEST_F(ShellFileInfo, AnImageListSharingTheSystemListShowsIconsAddedLater) {
  SHFILEINFOW info{};
  const auto small =
      SHGetFileInfoW(u"/", 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
  TImageList images(nullptr);
  // Sharing is set before the handle is given, because a TImageList that does not share destroys
  // its handle along with itself, and this one belongs to the system.
  images.SetShareImages(true);
  images.SetHandle(reinterpret_cast<HIMAGELIST>(small));
  const int before = images.Count();
  Make("home/tune.mid");
  const int tune = IconOf("home/tune.mid", SHGFI_SMALLICON);
  // The file's type must be new to the list: its picture is then appended, so with 7 pictures
  // before, the index is 7 and the shared list counts 8 without a new SetHandle.
  ASSERT_GE(tune, before);
  EXPECT_EQ(images.Count(), tune + 1);
  // A picture, not a blank cell.
  TBitmap picture;
  ASSERT_TRUE(images.GetBitmap(tune, &picture));
  std::set<TColor> colours;
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) colours.insert(picture.Canvas()->Pixels(x, y));
  }
  EXPECT_GT(colours.size(), 2u);
}

class ShellLinks : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    ASSERT_EQ(RegisterShellClasses(), S_OK);
  }
  // Loads a link file and hands out its target's item list, which the caller frees. The first
  // failure is returned as it is, and `list` is written only by the final GetIDList.
  HRESULT Resolve(const std::string& name, LPITEMIDLIST* list) {
    ComPtr<IUnknown> link;
    HRESULT hr =
        CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                         IID_IUnknown, reinterpret_cast<void**>(link.ReleaseAndGetAddressOf()));
    if (FAILED(hr)) return hr;
    ComPtr<IPersistFile> file;
    ComPtr<IShellLinkA> shortcut;
    link->QueryInterface(file.ReleaseAndGetAddressOf());
    link->QueryInterface(shortcut.ReleaseAndGetAddressOf());
    if (!file || !shortcut) return E_NOINTERFACE;
    hr = file->Load(Wide(name).c_str(), STGM_READ);
    if (FAILED(hr)) return hr;
    return shortcut->GetIDList(list);
  }
};

TEST_F(ShellLinks, ASymbolicLinkResolvesToItsTargetsList) {
  MakeFolder("home/docs folder");
  ::symlink(Native("home/docs folder").c_str(), Native("home/docs.lnk").c_str());
  ::symlink("docs.lnk", Native("home/again").c_str());
  ::symlink(Native("home/nowhere").c_str(), Native("home/dangling.lnk").c_str());
  Make("home/x.lnk");
  LPITEMIDLIST target = Parse(Wide("home/docs folder"));
  // The second name has no .lnk ending and points at the first by a relative path, so resolving
  // must follow a chain of links and not depend on the extension.
  for (const char* name : {"home/docs.lnk", "home/again"}) {
    LPITEMIDLIST list = nullptr;
    ASSERT_EQ(Resolve(name, &list), S_OK) << name;
    EXPECT_EQ(desktop_->CompareIDs(0, list, target), 0);
    CoTaskMemFree(list);
  }
  LPITEMIDLIST none = nullptr;
  EXPECT_TRUE(FAILED(Resolve("home/dangling.lnk", &none)));
  EXPECT_EQ(Resolve("home/x.lnk", &none), E_FAIL);
  // Still null after both failures, so there is no list to free.
  EXPECT_EQ(none, nullptr);
  CoTaskMemFree(target);
}

}  // namespace
