/*
 * Points the registry functions at a folder of the test's own through an environment variable, and
 * offers static helpers that call the registry API directly, so a test can prepare or check keys
 * without the class it is testing.
 */
#pragma once
// A temporary registry for each test, and raw values stored as another program would.

#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/win/Registry.h"
#include "platform/win/WinErrors.h"
#include "platform/win/WinStrings.h"
#include "platform/win/tests/TempFolder.h"

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { setenv("ZORB_REGISTRY_DIR", folder_.Path().c_str(), 1); }
  // The size counts bytes, including a string's terminator. A failed ASSERT returns from Store
  // alone; the calling test runs on.
  static void Store(HKEY root, const char16_t* path, const char16_t* name, DWORD type,
                    const void* data, DWORD size) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
    RegCloseKey(key);
  }
  static bool KeyThere(HKEY root, const char16_t* path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
  }
  TempFolder folder_;
};
