/*
 * Tests ZorbRegistry against a temporary registry, looking from both sides: values written by the
 * class are read back by a new instance or by the raw API, and values stored raw are read through
 * the class. Together the tests fix which calls may create a key (writes and ReadSubKeys) and
 * which may not (the value reads, ReadNames and the deletes on a missing key). They also hold that
 * an instance stays usable after a read has thrown.
 */
#include "shared/Zorbregistry.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/vcl/rtl/StringList.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "shared/tests/SharedTesting.h"

namespace {

constexpr char16_t kKey[] = u"SOFTWARE\\Quenta\\Brennor";

using ZorbRegistryTest = RegistryTest;

TEST_F(ZorbRegistryTest, MissingValuesGiveTheDefaultAndAnEmptyStringItsOwnValue) {
  ZorbRegistry registry(HKEY_CURRENT_USER, kKey);
  EXPECT_EQ(registry.ReadString(u"Missing", u"fallback"), u"fallback");
  EXPECT_EQ(registry.ReadInteger(u"Missing", 42), 42);
  EXPECT_TRUE(registry.ReadBool(u"Missing", true));
  EXPECT_EQ(registry.ReadFloat(u"Missing", 2.5), 2.5);
  EXPECT_FALSE(KeyThere(HKEY_CURRENT_USER, kKey));  // reads never create the key

  // Two bytes are the terminator alone, so the value exists and is empty; the default is for
  // missing values.
  Store(HKEY_CURRENT_USER, kKey, u"Empty", REG_SZ, u"", 2);
  EXPECT_EQ(registry.ReadString(u"Empty", u"fallback"), u"");
  const char16_t expand[] = u"%HOME%\\x";
  // The size covers eight characters and the terminator, 18 bytes. The variable in the text must
  // come back unexpanded.
  Store(HKEY_CURRENT_USER, kKey, u"Expand", REG_EXPAND_SZ, expand, sizeof expand);
  EXPECT_EQ(registry.ReadString(u"Expand", u""), expand);  // as stored
}

TEST_F(ZorbRegistryTest, WritesCreateTheWholePathAndANewInstanceReadsThemBack) {
  {
    ZorbRegistry registry(HKEY_CURRENT_USER, u"Software\\Quenta\\Brennor\\Manager");
    registry.WriteString(u"Text", u"Zorb");
    registry.WriteInteger(u"Category", 3);
    registry.WriteBool(u"Flag", true);
    registry.WriteFloat(u"Ratio", 1.25);
    // Text was a string a few lines up; the write changes the type along with the data, so
    // ReadInteger finds 7 later and does not throw.
    registry.WriteInteger(u"Text", 7);  // replaces the string, whatever its type
  }
  ZorbRegistry again(HKEY_CURRENT_USER, u"Software\\Quenta\\Brennor\\Manager");
  EXPECT_EQ(again.ReadInteger(u"Category", 0), 3);
  EXPECT_EQ(again.ReadInteger(u"Text", 0), 7);
  EXPECT_EQ(again.ReadFloat(u"Ratio", 0), 1.25);
  EXPECT_TRUE(again.ValueExists(u"Flag"));
  // Read through the raw API because ReadBool accepts any non-zero number and could not tell a
  // stored 1 from another value.
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Quenta\\Brennor\\Manager", 0, KEY_READ, &key),
            ERROR_SUCCESS);
  // The size goes in as the room in the buffer, so it must be set before the query.
  DWORD type = 0, value = 0, size = sizeof value;
  ASSERT_EQ(RegQueryValueExW(key, u"Flag", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size),
            ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(value, 1u);  // true is stored as 1
}

TEST_F(ZorbRegistryTest, AValueOfAnotherTypeRaisesAndTheInstanceStillWorks) {
  const DWORD two = 2;
  Store(HKEY_CURRENT_USER, kKey, u"Number", REG_DWORD, &two, sizeof two);
  const float single = 1.5f;
  // The type is binary but the data is a float of four bytes, which ReadFloat below refuses
  // instead of converting.
  Store(HKEY_CURRENT_USER, kKey, u"Short", REG_BINARY, &single, sizeof single);
  ZorbRegistry registry(HKEY_CURRENT_USER, kKey);
  EXPECT_TRUE(registry.ReadBool(u"Number", false));  // any non-zero DWORD
  EXPECT_THROW(registry.ReadString(u"Number", u"x"), ERegistryException);
  EXPECT_THROW(registry.ReadFloat(u"Short", 0), ERegistryException);
  EXPECT_THROW(registry.ReadInteger(u"Short", 0), ERegistryException);
  // The full mask is back: the delete goes through.
  EXPECT_TRUE(registry.DeleteValue(u"Number"));
  EXPECT_FALSE(registry.ValueExists(u"Number"));
  EXPECT_FALSE(registry.DeleteValue(u"Number"));
}

TEST_F(ZorbRegistryTest, ListsCreateTheKeyOnlyForSubkeys) {
  TStringList list;
  // The old entry shows that the list is emptied even when there is no key to read from.
  list.Add(u"stale");
  ZorbRegistry names(HKEY_CURRENT_USER, u"Software\\Quenta\\Names");
  names.ReadNames(&list);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_FALSE(KeyThere(HKEY_CURRENT_USER, u"Software\\Quenta\\Names"));

  list.Add(u"stale");
  ZorbRegistry subkeys(HKEY_CURRENT_USER, u"Software\\Quenta\\Subkeys");
  subkeys.ReadSubKeys(&list);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_TRUE(KeyThere(HKEY_CURRENT_USER, u"Software\\Quenta\\Subkeys"));

  const DWORD one = 1;
  // B is stored before A, yet the list is expected as A, B, so the order is not that of creation.
  Store(HKEY_CURRENT_USER, u"Software\\Quenta\\Subkeys\\B", u"v", REG_DWORD, &one, sizeof one);
  Store(HKEY_CURRENT_USER, u"Software\\Quenta\\Subkeys\\A", u"w", REG_DWORD, &one, sizeof one);
  Store(HKEY_CURRENT_USER, u"Software\\Quenta\\Subkeys", u"x", REG_DWORD, &one, sizeof one);
  subkeys.ReadSubKeys(&list);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list[0], u"A");
  EXPECT_EQ(list[1], u"B");
  // The same key holds subkeys A and B and one value x; the two listings must not mix, nor take in
  // v and w from the level below.
  subkeys.ReadNames(&list);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list[0], u"x");
  EXPECT_TRUE(subkeys.KeyExists(u"A"));
  EXPECT_FALSE(subkeys.KeyExists(u"C"));
}

TEST_F(ZorbRegistryTest, DeleteKeyRemovesTheWholeBranch) {
  const DWORD one = 1;
  // Storing a value this deep also creates the keys above it. Branch therefore has two levels of
  // subkeys and a value of its own when it is deleted.
  Store(HKEY_CURRENT_USER, u"Software\\Quenta\\Tree\\Branch\\Leaf\\Deeper", u"v", REG_DWORD, &one, sizeof one);
  Store(HKEY_CURRENT_USER, u"Software\\Quenta\\Tree\\Branch", u"w", REG_DWORD, &one, sizeof one);
  ZorbRegistry registry(HKEY_CURRENT_USER, u"Software\\Quenta\\Tree");
  EXPECT_TRUE(registry.DeleteKey(u"Branch"));
  EXPECT_FALSE(KeyThere(HKEY_CURRENT_USER, u"Software\\Quenta\\Tree\\Branch"));
  EXPECT_TRUE(KeyThere(HKEY_CURRENT_USER, u"Software\\Quenta\\Tree"));
  // Deleting what is already gone gives false and does not throw.
  EXPECT_FALSE(registry.DeleteKey(u"Branch"));
  ZorbRegistry missing(HKEY_CURRENT_USER, u"Software\\Quenta\\Nowhere");
  EXPECT_FALSE(missing.DeleteKey(u"Branch"));
  EXPECT_FALSE(missing.DeleteValue(u"v"));
  EXPECT_FALSE(KeyThere(HKEY_CURRENT_USER, u"Software\\Quenta\\Nowhere"));
}

}  // namespace
