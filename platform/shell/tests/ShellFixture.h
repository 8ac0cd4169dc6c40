/*
 * Builds a throwaway folder tree and points the environment at it, so that shell code reading
 * these variables works on this tree. SetUp writes the folders, the mount table and the variables
 * before it starts COM and takes the desktop folder; TearDown goes the opposite way. Parse turns a
 * path into an item list and Bind a list into a folder, both through the shared desktop_, while
 * NameOf and Listed read names back from a given folder. Tests give paths relative to root_, which
 * Native puts in front.
 */
#pragma once
// A temporary tree for shell tests: $HOME and the XDG folders inside it, a mount table with "/",
// a disc in /dev/sr0, a removable stick on /dev/sdb1 and a RAM disk, and a sysfs to match.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/com/Apartment.h"
#include "platform/com/ComPtr.h"
#include "platform/com/TaskMemory.h"
#include "platform/com/TaskMemoryBlocks.h"
#include "platform/shell/ShlObj.h"
#include "platform/win/WinStrings.h"

class ShellFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "zorb-shell-XXXXXX").string();
    // mkdtemp writes the final name over the six X's in place, so it needs the string's own
    // writable buffer.
    root_ = ::mkdtemp(pattern.data());
    for (const char* folder :
         {"home", "home/Desktop", "home/Documents", "home/Music", "cd", "stick", "ram", "sys",
          "sys/block", "sys/block/sr0", "sys/block/sr0/device", "sys/block/sdb", "dev"}) {
      std::filesystem::create_directories(Native(folder));
    }
    std::ofstream(Native("sys/block/sdb/removable")) << "1\n";
    std::ofstream(Native("sys/block/sr0/device/model")) << "DVD-RW DRIVE   \n";
    // The folder "ram" exists but is not mounted until a test calls WriteMounts with that name.
    WriteMounts({"cd", "stick"});
    Set("HOME", Native("home"));
    Set("XDG_CONFIG_HOME", Native("home/.config"));
    Set("XDG_DESKTOP_DIR", Native("home/Desktop"));
    Set("XDG_DOCUMENTS_DIR", Native("home/Documents"));
    Set("XDG_MUSIC_DIR", Native("home/Music"));
    // Videos and Pictures get a variable but no folder, unlike Desktop, Documents and Music, so a
    // test can meet a known folder that is not there yet.
    Set("XDG_VIDEOS_DIR", Native("home/Videos"));
    Set("XDG_PICTURES_DIR", Native("home/Pictures"));
    Set("ZORB_MOUNTINFO", Native("mountinfo"));
    Set("ZORB_SYSFS", Native("sys"));
    Set("ZORB_DEV", Native("dev"));
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    ASSERT_EQ(SHGetDesktopFolder(desktop_.ReleaseAndGetAddressOf()), S_OK);
  }

  void TearDown() override {
    // The last reference held here must go before CoUninitialize, while COM is still up for its
    // release.
    desktop_ = nullptr;
    CoUninitialize();
    for (const auto& [name, value] : saved_) {
      if (value.empty())
        ::unsetenv(name.c_str());
      else
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    std::error_code ignored;
    // A test may have taken rights away from the root folder; without them remove_all could not
    // empty it. Errors are ignored so that cleaning up does not fail a test.
    std::filesystem::permissions(root_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(root_, ignored);
  }

 public:
  // "/" always, and the named ones of: the disc "cd", the stick "stick", the RAM disk "ram".
  void WriteMounts(const std::vector<std::string>& mounted) {
    // The table is written beside the real one and renamed over it, so a reader finds the old
    // table or the new one, not half of one. The close comes first because it flushes the text.
    std::ofstream out(Native("mountinfo.new"));
    out << "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n";
    for (const std::string& name : mounted) {
      // Fields in the kernel's mountinfo order: mount id, parent id, major:minor, root, mount
      // point, options, then after the dash the file system, source and its options.
      if (name == "cd") out << "2 1 11:0 / " << Native("cd") << " ro - iso9660 /dev/sr0 ro\n";
      if (name == "stick") out << "3 1 8:17 / " << Native("stick") << " rw - vfat /dev/sdb1 rw\n";
      if (name == "ram") out << "4 1 0:52 / " << Native("ram") << " rw - tmpfs tmpfs rw\n";
    }
    out.close();
    std::filesystem::rename(Native("mountinfo.new"), Native("mountinfo"));
  }

  std::string Native(const std::string& name) const { return root_ + "/" + name; }
  String Wide(const std::string& name) const { return Utf8ToString(Native(name)); }
  void Make(const std::string& name) { std::ofstream(Native(name)) << "x"; }
  void MakeFolder(const std::string& name) { std::filesystem::create_directories(Native(name)); }

  // The desktop's list of a path (absolute or a special name); null when it fails.
  LPITEMIDLIST Parse(const String& name, HRESULT* result = nullptr) {
    // ParseDisplayName takes a writable string, hence the copy. A list returned from here belongs
    // to the caller.
    String text = name;
    LPITEMIDLIST list = nullptr;
    const HRESULT hr =
        desktop_->ParseDisplayName(nullptr, nullptr, text.data(), nullptr,
                                   reinterpret_cast<PIDLIST_RELATIVE*>(&list), nullptr);
    if (result) *result = hr;
    return SUCCEEDED(hr) ? list : nullptr;
  }

  static String NameOf(IShellFolder* folder, LPCITEMIDLIST item, SHGDNF flags) {
    STRRET name{};
    if (FAILED(folder->GetDisplayNameOf(item, flags, &name))) return u"<failed>";
    String text = name.pOleStr;
    CoTaskMemFree(name.pOleStr);
    return text;
  }

  ComPtr<IShellFolder> Bind(LPCITEMIDLIST list) {
    ComPtr<IShellFolder> folder;
    if (FAILED(desktop_->BindToObject(list, nullptr, IID_IShellFolder,
                                      reinterpret_cast<void**>(folder.ReleaseAndGetAddressOf()))))
      return nullptr;
    return folder;
  }

  // The in-folder names a folder lists with these flags.
  static std::vector<std::string> Listed(IShellFolder* folder, SHCONTF flags) {
    std::vector<std::string> names;
    ComPtr<IEnumIDList> items;
    if (FAILED(folder->EnumObjects(nullptr, flags, items.ReleaseAndGetAddressOf())))
      return {"<failed>"};
    PITEMID_CHILD item = nullptr;
    // Next gives S_OK only while it delivers an item. Each item is ours to free once its name is
    // read.
    while (items->Next(1, &item, nullptr) == S_OK) {
      names.push_back(StringToUtf8(NameOf(folder, item, SHGDN_INFOLDER)));
      CoTaskMemFree(item);
    }
    return names;
  }

  std::string root_;
  ComPtr<IShellFolder> desktop_;

 private:
  void Set(const std::string& name, const std::string& value) {
    const char* old = std::getenv(name.c_str());
    // The old value is copied before setenv, which may invalidate the pointer from getenv.
    saved_.emplace_back(name, old ? old : "");
    ::setenv(name.c_str(), value.c_str(), 1);
  }
  // One entry for a name: TearDown restores in order, so a second entry would put back the
  // fixture's own value.
  std::vector<std::pair<std::string, std::string>> saved_;
};
