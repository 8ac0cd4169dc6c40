/*
 * Tests opening an item through its context menu and through a rundll32 command line, and loading
 * the button icons. The fixture makes ZORB_OPENER name a small shell script that records its
 * argument count and arguments in a file. The tests then compare that record with the one path
 * they expect, which shows splitting or quoting mistakes.
 */
#include <sstream>

#include "platform/shell/ContextMenu.h"
#include "platform/shell/ShellIcons.h"
#include "platform/shell/ShellLink.h"
#include "platform/shell/tests/ShellFixture.h"
#include "platform/vcl/VclTesting.h"
#include "platform/win/Processes.h"
#include "platform/win/Threads.h"

namespace {

class ShellOpening : public ShellFixture {
 protected:
  void SetUp() override {
    InitVclTesting();
    ShellFixture::SetUp();
    ASSERT_EQ(RegisterShellClasses(), S_OK);
    // The script writes to "opened.new" and then renames it, so the polling reader finds either no
    // file or a complete one, never half a record.
    const std::string script = Native("opener.sh");
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" << Native("opened.new")
                          << "\"\nmv \"" << Native("opened.new") << "\" \"" << Native("opened")
                          << "\"\n";
    ::chmod(script.c_str(), 0755);
    ::setenv("ZORB_OPENER", script.c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("ZORB_OPENER");
    ShellFixture::TearDown();
  }
  // What the opener was given, once it ran.
  std::string Opened() {
    std::string text;
    // The opener runs in its own process, so its file is polled for: 1000 tries with 10 ms between
    // them, about ten seconds. After that the text stays empty and the caller's comparison fails.
    for (int tries = 0; tries < 1000 && text.empty(); ++tries, Sleep(10)) {
      std::ifstream in(Native("opened"));
      std::ostringstream all;
      all << in.rdbuf();
      text = all.str();
    }
    // Removed so that a later call waits for a new run and does not read this one again.
    std::remove(Native("opened").c_str());
    return text;
  }
};

TEST_F(ShellOpening, OpenInTheContextMenuOpensTheItem) {
  Make("home/a file.txt");
  ComPtr<IShellFolder> home = Bind(Parse(Wide("home")));
  String name = u"a file.txt";
  PIDLIST_RELATIVE child = nullptr;
  ASSERT_EQ(home->ParseDisplayName(nullptr, nullptr, name.data(), nullptr, &child, nullptr), S_OK);
  ComPtr<IContextMenu> menu;
  PCUITEMID_CHILD items[] = {child};
  ASSERT_EQ(home->GetUIObjectOf(nullptr, 1, items, IID_IContextMenu, nullptr,
                                reinterpret_cast<void**>(menu.ReleaseAndGetAddressOf())),
            S_OK);
  HMENU popup = CreatePopupMenu();
  // Command ids start at 1 here, and the result 1 says that one id was used.
  EXPECT_EQ(menu->QueryContextMenu(popup, 0, 1, 0x7FFF, CMF_NORMAL), 1);
  ASSERT_EQ(GetMenuItemCount(popup), 1);
  EXPECT_EQ(GetMenuItemID(popup, 0), 1u);
  // The verb is an offset from the first id, not the menu id itself: the item with id 1 is offset
  // 0. Offset 1, tried further down, lies past the only command.
  CMINVOKECOMMANDINFO invoke{sizeof invoke, 0, nullptr, reinterpret_cast<LPCSTR>(0), nullptr,
                             nullptr, SW_SHOWNORMAL, 0, nullptr};
  ASSERT_EQ(menu->InvokeCommand(&invoke), S_OK);
  EXPECT_EQ(Opened(), "1\n" + Native("home/a file.txt") + "\n");
  invoke.lpVerb = reinterpret_cast<LPCSTR>(1);
  EXPECT_EQ(menu->InvokeCommand(&invoke), E_INVALIDARG);
  DestroyMenu(popup);
  CoTaskMemFree(child);
}

TEST_F(ShellOpening, OpenWithRunsTheDesktopOpenerOnExactlyThePath) {
  // The double blank and the one before the dot would be lost if the parameters were split at
  // blanks and joined again.
  Make("home/two  blanks .txt");
  const String parameters = u"shell32.dll,OpenAs_RunDLL " + Wide("home/two  blanks .txt");
  const auto result = reinterpret_cast<UINT_PTR>(
      ShellExecuteW(nullptr, u"open", u"rundll32.exe", parameters.c_str(), nullptr, SW_SHOWNORMAL));
  // ShellExecuteW reports success by a value above 32; lower ones are error codes.
  EXPECT_GT(result, 32u);
  EXPECT_EQ(Opened(), "1\n" + Native("home/two  blanks .txt") + "\n");
}

TEST_F(ShellOpening, Shell32HoldsTheFourButtonIcons) {
  HMODULE shell32 = LoadLibraryW(u"shell32.dll");
  ASSERT_NE(shell32, nullptr);
  for (WORD id : {255, 319, 240, 326}) {
    HICON icon = LoadIconW(shell32, MAKEINTRESOURCEW(id));
    EXPECT_NE(icon, nullptr) << id;
    DestroyIcon(icon);
  }
  // First an unknown number in the right module, then a known number without a module: both must
  // match for an icon.
  EXPECT_EQ(LoadIconW(shell32, MAKEINTRESOURCEW(1)), nullptr);
  EXPECT_EQ(LoadIconW(nullptr, MAKEINTRESOURCEW(255)), nullptr);
  FreeLibrary(shell32);
}

}  // namespace
