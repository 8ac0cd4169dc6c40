/*
 * Tests folder change notifications on real temporary folders: signalling, re-arming, subtrees, a
 * deleted folder and the limit on watched folders. Each test starts a watch, changes the folder
 * and waits on the handle. Expected changes get up to ten seconds, which a passing run does not
 * use up; the absence of a change is shown by a time-out.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "platform/win/Windows.h"
#include "platform/win/tests/TempFolder.h"

namespace {

constexpr DWORD kNames = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME;
constexpr DWORD kSettle = 300;  // a change would have arrived by then

TEST(ChangeNotifications, ACreatedFileSignalsAndRearmingWorks) {
  TempFolder folder;
  HANDLE change = FindFirstChangeNotificationW(Utf8ToString(folder.Path()).c_str(), FALSE, kNames);
  ASSERT_NE(change, INVALID_HANDLE_VALUE);
  // Nothing has happened yet, so the signal seen below must come from the new file.
  EXPECT_EQ(WaitForSingleObject(change, 0), WAIT_TIMEOUT);
  std::ofstream(folder.Native("new")) << "x";
  EXPECT_EQ(WaitForSingleObject(change, 10000), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(change, 0), WAIT_OBJECT_0);  // stays signalled until re-armed
  // Re-arming clears the signal, and the same handle then reports the deletion.
  ASSERT_TRUE(FindNextChangeNotification(change));
  EXPECT_EQ(WaitForSingleObject(change, 0), WAIT_TIMEOUT);
  unlink(folder.Native("new").c_str());
  EXPECT_EQ(WaitForSingleObject(change, 10000), WAIT_OBJECT_0);
  EXPECT_TRUE(FindCloseChangeNotification(change));
}

TEST(ChangeNotifications, AChangeBeforeRearmingSignalsAgainAtOnce) {
  TempFolder folder;
  HANDLE change = FindFirstChangeNotificationW(Utf8ToString(folder.Path()).c_str(), FALSE, kNames);
  ASSERT_NE(change, INVALID_HANDLE_VALUE);
  std::ofstream(folder.Native("first")) << "x";
  EXPECT_EQ(WaitForSingleObject(change, 10000), WAIT_OBJECT_0);
  // The watcher is busy with the first change when the second comes.
  std::ofstream(folder.Native("second")) << "x";
  // The second file came before this call, so the re-armed handle must be signalled without a
  // further change.
  ASSERT_TRUE(FindNextChangeNotification(change));
  EXPECT_EQ(WaitForSingleObject(change, 0), WAIT_OBJECT_0);
  // Both changes are now used up, and the handle has to stay quiet.
  ASSERT_TRUE(FindNextChangeNotification(change));
  EXPECT_EQ(WaitForSingleObject(change, kSettle), WAIT_TIMEOUT);
  FindCloseChangeNotification(change);
}

TEST(ChangeNotifications, ASubtreeWatchSeesNewSubSubFoldersAndAPlainOneDoesNot) {
  TempFolder folder;
  mkdir(folder.Native("a").c_str(), 0755);
  const String root = Utf8ToString(folder.Path());
  HANDLE subtree = FindFirstChangeNotificationW(root.c_str(), TRUE, kNames);
  HANDLE plain = FindFirstChangeNotificationW(root.c_str(), FALSE, kNames);
  ASSERT_NE(subtree, INVALID_HANDLE_VALUE);
  ASSERT_NE(plain, INVALID_HANDLE_VALUE);
  // This signals the subtree watch by itself, so the handle is re-armed before the file is made.
  // The second signal then proves that the new folder is watched too.
  mkdir(folder.Native("a/b").c_str(), 0755);  // made after the watch began
  EXPECT_EQ(WaitForSingleObject(subtree, 10000), WAIT_OBJECT_0);
  ASSERT_TRUE(FindNextChangeNotification(subtree));
  std::ofstream(folder.Native("a/b/deep")) << "x";
  EXPECT_EQ(WaitForSingleObject(subtree, 10000), WAIT_OBJECT_0);
  // Both changes lie below "a", not directly in the root, so the plain watch has nothing to
  // report.
  EXPECT_EQ(WaitForSingleObject(plain, kSettle), WAIT_TIMEOUT);
  FindCloseChangeNotification(subtree);
  FindCloseChangeNotification(plain);
}

TEST(ChangeNotifications, DeletingTheFolderSignalsOnceThenRearmingFails) {
  TempFolder folder;
  mkdir(folder.Native("watched").c_str(), 0755);
  HANDLE change = FindFirstChangeNotificationW((folder / "watched").c_str(), FALSE, kNames);
  ASSERT_NE(change, INVALID_HANDLE_VALUE);
  rmdir(folder.Native("watched").c_str());
  EXPECT_EQ(WaitForSingleObject(change, 10000), WAIT_OBJECT_0);
  // There is no folder left to watch.
  EXPECT_FALSE(FindNextChangeNotification(change));
  FindCloseChangeNotification(change);
}

TEST(ChangeNotifications, ATreeAboveTheCapIsRefused) {
  TempFolder folder;
  for (const char* name : {"a", "b", "c", "d"}) mkdir(folder.Native(name).c_str(), 0755);
  // The limit outlasts this test unless it is put back.
  const DWORD saved = SubtreeWatchLimit();
  // The root and its four subfolders make five folders, above a limit of 3.
  SetSubtreeWatchLimit(3);
  EXPECT_EQ(FindFirstChangeNotificationW(Utf8ToString(folder.Path()).c_str(), TRUE, kNames),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_QUOTA);
  SetSubtreeWatchLimit(saved);
  // The same tree is accepted under the former limit, so the refusal came from the limit alone.
  HANDLE change = FindFirstChangeNotificationW(Utf8ToString(folder.Path()).c_str(), TRUE, kNames);
  EXPECT_NE(change, INVALID_HANDLE_VALUE);
  FindCloseChangeNotification(change);
}

}  // namespace
