/*
 * Drives SHBrowseForFolderW through a test hook and checks how the dialog and its caller's
 * callback work together. Each test fills a Rules object and passes it to Choose, which installs
 * the hook, opens the dialog and turns the answer into a path. While the dialog is open, Callback
 * receives its messages, records them in the same Rules object and sends back the starting
 * selection, the status text or a refusal. The hook has to press OK or Cancel to end the dialog,
 * and the test then reads what was recorded.
 */
#include <algorithm>

#include "platform/shell/FolderChooser.h"
#include "platform/shell/tests/ShellFixture.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/VclTesting.h"
#include "platform/vcl/WindowFunctions.h"
#include "platform/win/Drives.h"
#include "platform/win/Messages.h"

namespace {

// The options of a caller's chooser, and what its callback heard.
struct Rules {
  // Read only when `fixedDrive` is false, since Callback tests that one first.
  bool notRoot = false;
  bool fixedDrive = false;
  String initial;
  std::vector<String> selected;
  std::vector<String> failed;
  // The callback's answer to a name that failed validation: nonzero keeps the dialog open, 0 lets
  // it close.
  int keepOpen = 1;
  std::vector<UINT> heard;  // the callback's messages, in order
};

// A drive root is a path that names a drive of Computer.
bool IsDriveRoot(const String& path) {
  ComPtr<IShellFolder> desktop;
  SHGetDesktopFolder(desktop.ReleaseAndGetAddressOf());
  String text = path;
  PIDLIST_RELATIVE list = nullptr;
  if (FAILED(desktop->ParseDisplayName(nullptr, nullptr, text.data(), nullptr, &list, nullptr)))
    return false;
  // Computer > the drive, and nothing below it.
  const auto* bytes = reinterpret_cast<const unsigned char*>(list);
  int items = 0;
  // Each item starts with a two-byte count of its whole length, and a zero count ends the list.
  // The count is copied out with memcpy because items can start at odd addresses: after a 3-byte
  // item, the next begins at offset 3.
  for (USHORT count; std::memcpy(&count, bytes, 2), count != 0; bytes += count) ++items;
  // The byte after the first count is the item's kind. Two items are required so that Computer
  // alone, or a folder below a drive, does not count as a root.
  const bool root = reinterpret_cast<const unsigned char*>(list)[2] == 2 && items == 2;
  CoTaskMemFree(list);
  return root;
}

int Callback(HWND hwnd, UINT message, LPARAM lParam, LPARAM data) {
  auto& rules = *reinterpret_cast<Rules*>(data);
  // Recorded before anything is sent, since setting the selection can call back in here; this
  // keeps BFFM_INITIALIZED at the front.
  rules.heard.push_back(message);
  if (message == BFFM_INITIALIZED && !rules.initial.empty()) {
    // TRUE in wParam says that lParam is a path string and not an item list.
    SendMessageW(hwnd, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(rules.initial.c_str()));
  }
  if (message == BFFM_SELCHANGED) {
    WCHAR path[MAX_PATH];
    // An item without a file system path, such as Computer, is only recorded. The rules below need
    // a path, so turning OK off for such an item is left to the dialog.
    if (!SHGetPathFromIDListW(reinterpret_cast<LPCITEMIDLIST>(lParam), path)) {
      rules.selected.push_back(u"<none>");
      return 0;
    }
    rules.selected.push_back(path);
    const UINT type = GetDriveTypeW(path);
    bool refused = false;
    if (rules.fixedDrive) {
      refused = type != DRIVE_FIXED && type != DRIVE_RAMDISK;
    } else if (rules.notRoot) {
      // A folder below the root of a removable or RAM drive is refused as well, by its drive type,
      // so "stick/photos" fails although it is no root.
      refused = IsDriveRoot(path) || type == DRIVE_REMOVABLE || type == DRIVE_RAMDISK;
    }
    if (refused) {
      // A refused path is not written to the status text, which is why the tests compare that text
      // only where OK stays on.
      SendMessageW(hwnd, BFFM_ENABLEOK, 0, FALSE);
    } else {
      SendMessageW(hwnd, BFFM_SETSTATUSTEXTW, 0, reinterpret_cast<LPARAM>(path));
    }
  }
  if (message == BFFM_VALIDATEFAILEDW) {
    rules.failed.push_back(reinterpret_cast<LPCWSTR>(lParam));
    return rules.keepOpen;
  }
  return 0;
}

class FolderChooser : public ShellFixture {
 protected:
  void SetUp() override {
    InitVclTesting();
    ShellFixture::SetUp();
    WriteMounts({"cd", "stick", "ram"});
  }
  // Runs a chooser whose hook is `drive`; answers the chosen path ("" when none).
  String Choose(Rules& rules, std::function<void(FolderChooserDriver&)> drive, HWND owner = nullptr) {
    SetFolderChooserHook(std::move(drive));
    WCHAR name[MAX_PATH] = u"";
    BROWSEINFOW info{owner, nullptr, name, u"Choose a folder",
                     BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT | BIF_NEWDIALOGSTYLE, Callback,
                     reinterpret_cast<LPARAM>(&rules), 0};
    LPITEMIDLIST chosen = SHBrowseForFolderW(&info);
    if (!chosen) return u"";
    WCHAR path[MAX_PATH];
    EXPECT_TRUE(SHGetPathFromIDListW(chosen, path));
    CoTaskMemFree(chosen);
    return path;
  }
};

TEST_F(FolderChooser, TheInitialPathIsReportedAndOkReturnsTheFolder) {
  Rules rules;
  rules.initial = Wide("home/Documents");
  const String chosen = Choose(rules, [&](FolderChooserDriver& chooser) {
    EXPECT_TRUE(chooser.OkEnabled());
    EXPECT_EQ(chooser.StatusText(), Wide("home/Documents"));
    EXPECT_EQ(chooser.SelectedName(), u"Documents");
    chooser.PressOk();
  });
  EXPECT_EQ(chosen, Wide("home/Documents"));
  // Exactly one selection is reported: a starting path set during BFFM_INITIALIZED takes the place
  // of the desktop, which is otherwise selected first.
  EXPECT_EQ(rules.selected, std::vector<String>{Wide("home/Documents")});
  ASSERT_FALSE(rules.heard.empty());
  EXPECT_EQ(rules.heard.front(), BFFM_INITIALIZED);
  EXPECT_EQ(std::count(rules.heard.begin(), rules.heard.end(), BFFM_INITIALIZED), 1);
}

TEST_F(FolderChooser, ItsWindowGoesTopmost) {
  Rules rules;
  Choose(rules, [](FolderChooserDriver& chooser) {
    EXPECT_FALSE(chooser.Topmost());
    // SWP_NOMOVE and SWP_NOSIZE make the four zeros meaningless, so only the stacking order
    // changes.
    EXPECT_TRUE(SetWindowPos(chooser.Window(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_TRUE(chooser.Topmost());
    chooser.PressCancel();
  });
}

TEST_F(FolderChooser, ItStandsOverTheMiddleOfItsOwner) {
  TForm owner(nullptr);
  owner.SetBounds(100, 80, 600, 500);
  owner.Show();
  RECT frame{};
  // The frame is read back from the window instead of being taken from SetBounds. With the frame
  // at exactly those bounds, the middle would be 100 + 600 / 2 = 400 across and 80 + 500 / 2 = 330
  // down.
  ASSERT_TRUE(GetWindowRect(owner.Handle(), &frame));
  Rules rules;
  RECT bounds{};
  Choose(
      rules,
      [&](FolderChooserDriver& chooser) {
        bounds = chooser.Bounds();
        chooser.PressCancel();
      },
      owner.Handle());
  EXPECT_EQ((bounds.left + bounds.right) / 2, (frame.left + frame.right) / 2);
  EXPECT_EQ((bounds.top + bounds.bottom) / 2, (frame.top + frame.bottom) / 2);
}

TEST_F(FolderChooser, CancelReturnsNothing) {
  Rules rules;
  EXPECT_EQ(Choose(rules, [](FolderChooserDriver& chooser) { chooser.PressCancel(); }), u"");
  // The desktop is selected first, and reported.
  ASSERT_FALSE(rules.selected.empty());
  EXPECT_EQ(rules.selected.front(), Wide("home/Desktop"));
}

struct RuleCase {
  bool notRoot, fixedDrive;
  std::string path;  // "::computer" for Computer
  bool okEnabled;
};

TEST_F(FolderChooser, TheCallersRulesTurnOkOff) {
  MakeFolder("stick/photos");
  MakeFolder("ram/cache");
  const RuleCase cases[] = {
      {false, false, "::computer", false}, {true, false, "/", false},
      {true, false, "stick/photos", false}, {true, false, "home/Music", true},
      {false, true, "stick", false},        {false, true, "ram/cache", true},
      {false, true, "home/Music", true},
  };
  // Each row gets its own Rules and its own dialog, so a refusal in one row cannot carry over into
  // the next.
  for (const RuleCase& row : cases) {
    Rules rules;
    rules.notRoot = row.notRoot;
    rules.fixedDrive = row.fixedDrive;
    LPITEMIDLIST computer = nullptr;
    SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &computer);
    // Computer has no path, so the dialog is given its parsing name instead.
    const String computerName = NameOf(desktop_.Get(), computer, SHGDN_FORPARSING);
    CoTaskMemFree(computer);
    const String path = row.path == "::computer" ? computerName
                        : row.path == "/"        ? String(u"/")
                                                 : Wide(row.path);
    Choose(rules, [&](FolderChooserDriver& chooser) {
      EXPECT_TRUE(chooser.SelectPath(path)) << row.path;
      EXPECT_EQ(chooser.OkEnabled(), row.okEnabled) << row.path;
      if (row.okEnabled) {
        EXPECT_EQ(chooser.StatusText(), path);
      }
      chooser.PressCancel();
    });
  }
}

TEST_F(FolderChooser, ATypedNameThatIsNoFolderAsksTheCallback) {
  Make("home/Music/song.mp3");
  MakeFolder("home/Music/Albums");
  Rules rules;
  rules.initial = Wide("home/Music");
  const String chosen = Choose(rules, [&](FolderChooserDriver& chooser) {
    // The file exists but is no folder, so validation fails, and the callback gets the text as
    // typed, not a full path. "Albums" is then looked up in the selected folder.
    chooser.TypeText(u"song.mp3");
    chooser.PressOk();  // kept open by the callback
    chooser.TypeText(u"Albums");
    chooser.PressOk();
  });
  EXPECT_EQ(rules.failed, std::vector<String>{u"song.mp3"});
  EXPECT_EQ(chosen, Wide("home/Music/Albums"));
}

TEST_F(FolderChooser, MakeNewFolderMakesAndSelectsIt) {
  Rules rules;
  rules.initial = Wide("home/Music");
  const String chosen = Choose(rules, [&](FolderChooserDriver& chooser) {
    // The folder is made inside the current selection, home/Music, and becomes the selection
    // itself, so OK returns it with no further step.
    chooser.PressMakeNewFolder();
    EXPECT_EQ(chooser.SelectedName(), u"New Folder");
    chooser.PressOk();
  });
  EXPECT_EQ(chosen, Wide("home/Music/New Folder"));
}

}  // namespace
