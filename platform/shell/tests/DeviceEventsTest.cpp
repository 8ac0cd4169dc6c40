/*
 * Tests that mounting and unmounting drives reaches top-level windows as WM_DEVICECHANGE. The test
 * rewrites the mount table, Listener appends each broadcast to the shared `heard`, and WaitFor
 * dispatches messages until enough have arrived. Windows, order, unit bits and media flags are
 * then compared with a fixed table.
 */
#include "platform/shell/DeviceEvents.h"
#include "platform/shell/tests/ShellFixture.h"
#include "platform/win/DeviceBroadcasts.h"
#include "platform/win/Messages.h"
#include "platform/win/WindowHandles.h"

namespace {

struct Heard {
  HWND window;
  WPARAM event;
  DEV_BROADCAST_VOLUME volume;
};
std::vector<Heard> heard;

LRESULT Listener(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DEVICECHANGE) {
    // The volume record is copied by value, because the pointer in lParam need not outlive the
    // message.
    heard.push_back({hwnd, wParam, *reinterpret_cast<const DEV_BROADCAST_VOLUME*>(lParam)});
    return TRUE;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

using DeviceEvents = ShellFixture;

// Serves this thread's messages until `count` broadcasts were heard.
void WaitFor(std::size_t count) {
  // `count` is the total since `heard` was cleared, not the number of new broadcasts.
  while (heard.size() < count) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10000, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
}

// The unit letter of a drive as the desktop parses it.
DWORD UnitOf(ShellFixture& fixture, const std::string& path) {
  LPITEMIDLIST wanted = fixture.Parse(fixture.Wide(path));
  DWORD unit = 0;
  // Tries letters until one parses to the same item as the path. Bit 0 stands for A, so a drive at
  // D: gives 1 << 3, which is 8; 0 means that no letter matched.
  for (WCHAR letter = u'C'; letter <= u'U' && !unit; ++letter) {
    LPITEMIDLIST list = fixture.Parse(String{letter, u':'});
    if (list && fixture.desktop_->CompareIDs(0, list, wanted) == 0) unit = 1u << (letter - u'A');
    CoTaskMemFree(list);
  }
  CoTaskMemFree(wanted);
  return unit;
}

TEST_F(DeviceEvents, MountsAndUnmountsReachEveryTopLevelWindow) {
  heard.clear();
  // Starting with no mounts makes each drive mounted later an arrival.
  WriteMounts({});
  HWND first = CreateWindowExW(0, u"Listener", u"", 0, nullptr, Listener, nullptr);
  HWND second = CreateWindowExW(0, u"Listener", u"", 0, nullptr, Listener, nullptr);
  // Started after both windows exist, so that neither misses the first broadcast.
  ASSERT_TRUE(StartDeviceNotifications());
  WriteMounts({"cd", "stick", "ram"});  // the RAM disk is no drive of Computer
  // Two drives times two windows make four broadcasts.
  WaitFor(4);
  // The letters are looked up while both drives are still mounted, since the paths are used to
  // find them.
  const DWORD cd = UnitOf(*this, "cd"), stick = UnitOf(*this, "stick");
  ASSERT_NE(cd, 0u);
  ASSERT_NE(stick, 0u);
  // Drops the disc and the RAM disk, but only the disc is announced: two more broadcasts, six in
  // total.
  WriteMounts({"stick"});
  WaitFor(6);
  StopDeviceNotifications();
  ASSERT_EQ(heard.size(), 6u);
  struct Expected {
    HWND window;
    WPARAM event;
    DWORD unit;
    WORD flags;
  };
  // Arrivals come in the order of the drives' keys: "/dev/sr0" before the stick's folder.
  const Expected expected[] = {
      {first, DBT_DEVICEARRIVAL, cd, DBTF_MEDIA},
      {second, DBT_DEVICEARRIVAL, cd, DBTF_MEDIA},
      {first, DBT_DEVICEARRIVAL, stick, 0},
      {second, DBT_DEVICEARRIVAL, stick, 0},
      {first, DBT_DEVICEREMOVECOMPLETE, cd, DBTF_MEDIA},
      {second, DBT_DEVICEREMOVECOMPLETE, cd, DBTF_MEDIA},
  };
  for (std::size_t i = 0; i < heard.size(); ++i) {
    EXPECT_EQ(heard[i].window, expected[i].window) << i;
    EXPECT_EQ(heard[i].event, expected[i].event) << i;
    EXPECT_EQ(heard[i].volume.dbcv_devicetype, DBT_DEVTYP_VOLUME);
    EXPECT_EQ(heard[i].volume.dbcv_size, sizeof(DEV_BROADCAST_VOLUME));
    EXPECT_EQ(heard[i].volume.dbcv_unitmask, expected[i].unit) << i;
    EXPECT_EQ(heard[i].volume.dbcv_flags, expected[i].flags) << i;
  }
  DestroyWindow(first);
  DestroyWindow(second);
}

}  // namespace
