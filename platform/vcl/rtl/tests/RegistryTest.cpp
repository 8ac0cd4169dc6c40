/*
 * Checks TRegistry against a registry kept in a temporary folder, which the fixture names in an
 * environment variable before a test opens any key. Values are written and read back through the
 * class, or stored raw through the Windows calls to get types the class must refuse. The tests
 * also follow the open key, since value calls and relative paths work from it.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

#include "platform/vcl/rtl/Registry.h"
#include "platform/vcl/rtl/StringList.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "platform/win/WinErrors.h"

namespace {

std::vector<String> Lines(TStrings& list) {
  std::vector<String> lines;
  for (int i = 0; i < list.Count(); ++i) lines.push_back(list[i]);
  return lines;
}

class RegistryClass : public ::testing::Test {
 protected:
  // The process id keeps test processes that run at the same time from sharing a registry.
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("vcl-registry-" + std::to_string(::getpid()));
  void SetUp() override {
    std::filesystem::create_directories(folder);
    setenv("ZORB_REGISTRY_DIR", folder.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("ZORB_REGISTRY_DIR");
    std::filesystem::remove_all(folder);
  }
  // Stores a raw value under HKEY_CURRENT_USER\Path, as another program would.
  static void Store(const char16_t* path, const char16_t* name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    // A failed ASSERT returns from this function only, so the calling test goes on and fails later
    // at its own checks.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
    RegCloseKey(key);
  }
};

TEST_F(RegistryClass, TypedValuesRoundTripUnderANewlyCreatedPath) {
  {
    TRegistry reg;
    reg.SetRootKey(HKEY_CURRENT_USER);
    // The path does not exist yet, so opening without permission to create must fail. The second
    // call creates all its levels, and the trailing backslash is gone from the current path.
    ASSERT_FALSE(reg.OpenKey(u"Software\\Quenta\\Brennor\\", false));
    ASSERT_TRUE(reg.OpenKey(u"Software\\Quenta\\Brennor\\", true));
    EXPECT_EQ(reg.CurrentPath(), u"Software\\Quenta\\Brennor");
    reg.WriteString(u"Path", u"/home/ü");
    reg.WriteString(u"Empty", u"");
    reg.WriteInteger(u"Count", -16777201);
    reg.WriteBool(u"Flag", true);
    reg.WriteFloat(u"Ratio", 0.625);
  }
  // The block above has ended, so the values come from the store and not from the first object. No
  // root key is set here, and the path is still found under the current user.
  TRegistry reg(KEY_READ);
  ASSERT_TRUE(reg.OpenKey(u"\\Software\\Quenta\\Brennor", false));
  EXPECT_EQ(reg.ReadString(u"Path"), u"/home/ü");
  EXPECT_EQ(reg.ReadString(u"Empty"), u"");
  EXPECT_TRUE(reg.ValueExists(u"Empty"));
  // A missing string reads as empty, just like a stored empty one, so only ValueExists tells them
  // apart. A missing integer raises an exception instead.
  EXPECT_EQ(reg.ReadString(u"Missing"), u"");
  EXPECT_FALSE(reg.ValueExists(u"Missing"));
  EXPECT_EQ(reg.ReadInteger(u"Count"), -16777201);
  EXPECT_EQ(reg.ReadInteger(u"Flag"), 1);  // true is stored as 1
  EXPECT_TRUE(reg.ReadBool(u"Flag"));
  EXPECT_EQ(reg.ReadFloat(u"Ratio"), 0.625);
  EXPECT_THROW(reg.ReadInteger(u"Missing"), ERegistryException);
  // A write through a key opened for reading fails loudly.
  EXPECT_THROW(reg.WriteInteger(u"Count", 1), ERegistryException);
}

TEST_F(RegistryClass, ValuesOfAnotherTypeRaiseAndTheNextCallWorks) {
  const DWORD two = 2;
  const float single = 1.5f;
  const char16_t text[] = u"12";
  // The sizes matter here: the float has 4 bytes where ReadFloat wants a double of 8, and the size
  // of the text includes its closing zero.
  Store(u"K", u"dword", REG_DWORD, &two, sizeof two);
  Store(u"K", u"float4", REG_BINARY, &single, sizeof single);
  Store(u"K", u"text", REG_SZ, text, sizeof text);
  struct Case {
    const char16_t* value;
    std::function<void(TRegistry&, const String&)> read;
  } cases[] = {
      {u"dword", [](TRegistry& r, const String& n) { r.ReadString(n); }},
      {u"dword", [](TRegistry& r, const String& n) { r.ReadFloat(n); }},
      {u"float4", [](TRegistry& r, const String& n) { r.ReadFloat(n); }},
      {u"float4", [](TRegistry& r, const String& n) { r.ReadInteger(n); }},
      {u"text", [](TRegistry& r, const String& n) { r.ReadInteger(n); }},
      {u"text", [](TRegistry& r, const String& n) { r.ReadBool(n); }},
  };
  // One object serves all the cases, so an exception must leave the key open and usable for the
  // next read.
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(u"K", false));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value, c.value + std::char_traits<char16_t>::length(c.value)));
    EXPECT_THROW(c.read(reg, c.value), ERegistryException);
  }
  EXPECT_TRUE(reg.ReadBool(u"dword"));  // any non-zero DWORD is true
  EXPECT_TRUE(reg.DeleteValue(u"dword"));
  // The value is already gone, and deleting it again reports false without raising.
  EXPECT_FALSE(reg.DeleteValue(u"dword"));
  EXPECT_FALSE(reg.ValueExists(u"dword"));
}

TEST_F(RegistryClass, ExpandableStringsComeBackUnexpanded) {
  const char16_t text[] = u"%TEMP%\\zorb";
  Store(u"K", u"Temp folder", REG_EXPAND_SZ, text, sizeof text);
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(u"K", false));
  // The text comes back as stored; putting in the value of the variable is left to the caller.
  EXPECT_EQ(reg.ReadString(u"Temp folder"), u"%TEMP%\\zorb");
}

TEST_F(RegistryClass, KeysListDeleteAsBranchesAndOpenRelativeToTheOpenKey) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(u"Root\\b\\deep\\deeper", true));
  reg.WriteInteger(u"x", 1);
  // A leading backslash starts at the root key. Without it the path would continue from the key
  // that is open, here deeper.
  ASSERT_TRUE(reg.OpenKey(u"\\Root\\a", true));
  reg.WriteString(u"second", u"2");
  reg.WriteString(u"first", u"1");
  ASSERT_TRUE(reg.OpenKey(u"\\Root", false));
  EXPECT_TRUE(reg.KeyExists(u"b\\deep"));
  EXPECT_TRUE(reg.KeyExists(u"\\Root\\a"));
  EXPECT_FALSE(reg.KeyExists(u"c"));
  TStringList names;
  reg.GetKeyNames(&names);
  // Subkeys come out as a, b although b was made first. Values further down keep the order in
  // which they were written.
  EXPECT_EQ(Lines(names), (std::vector<String>{u"a", u"b"}));

  ASSERT_TRUE(reg.OpenKey(u"a", false));  // relative to \Root
  EXPECT_EQ(reg.CurrentPath(), u"Root\\a");
  // The list still holds the key names from before, and the call replaces them instead of adding
  // to them.
  reg.GetValueNames(&names);
  EXPECT_EQ(Lines(names), (std::vector<String>{u"second", u"first"}));

  EXPECT_TRUE(reg.DeleteKey(u"\\Root\\b"));  // has subkeys of its own
  EXPECT_FALSE(reg.KeyExists(u"\\Root\\b"));
  EXPECT_FALSE(reg.DeleteKey(u"\\Root\\b"));
  // With no key open, a path without a leading backslash is taken from the root again.
  reg.CloseKey();
  EXPECT_TRUE(reg.KeyExists(u"Root\\a"));
  reg.GetKeyNames(&names);  // no key open: nothing listed
  EXPECT_EQ(names.Count(), 0);
}

}  // namespace
