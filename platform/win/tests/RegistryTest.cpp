/*
 * Checks the registry calls against hive files in a temporary folder that an environment variable
 * selects. Writes go through the key functions, and the results are then read back through the
 * same functions, through a separate hive parser, from the raw file text or from a second process.
 * The fixture sets the variable before a test body runs and gives every test its own folder, so no
 * keys carry over. The last test uses the parser alone and needs no folder.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "platform/win/Windows.h"
#include "platform/win/tests/TempFolder.h"

namespace {

// Binary mode keeps line ends as stored, which the comparisons of whole files rely on. A file that
// cannot be opened gives an empty string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Points the registry at a fresh folder for one test.
class RegistryTest : public testing::Test {
 protected:
  // Members are constructed before this body runs, so the folder already exists when its path is
  // published.
  RegistryTest() { setenv("ZORB_REGISTRY_DIR", folder_.Path().c_str(), 1); }
  // Runs before folder_ is destroyed, so the variable does not outlive the folder it names.
  ~RegistryTest() override { unsetenv("ZORB_REGISTRY_DIR"); }

  // Creates missing parents on the way, so a deep path takes one call. The caller owns the key; a
  // failure is recorded against the test and does not stop it.
  HKEY Create(const char16_t* path, REGSAM access = KEY_ALL_ACCESS) {
    HKEY key = nullptr;
    EXPECT_EQ(
        RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, access, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    return key;
  }

  // The size is in bytes and includes the terminator: "Zorb" gives (4 + 1) * 2 = 10. A null name
  // addresses the key's default value.
  static LSTATUS SetText(HKEY key, const char16_t* name, const String& text, DWORD type = REG_SZ) {
    return RegSetValueExW(key, name, 0, type, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR)));
  }

  std::string HivePath() const { return folder_.Native("HKEY_CURRENT_USER.reg"); }

  // Runs the helper program and answers its exit code.
  static int RunHelper(const std::vector<std::string>& arguments) {
    const pid_t child = fork();
    if (child == 0) {
      // These pointers borrow the strings in the argument list, which stay alive up to the execv
      // call. The list must end in a null pointer.
      std::vector<char*> argv{const_cast<char*>(ZORB_WIN_TEST_HELPER)};
      for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
      argv.push_back(nullptr);
      execv(ZORB_WIN_TEST_HELPER, argv.data());
      // Reached only when execv fails. _exit skips the exit handlers and stream buffers that the
      // child copied from the test process, so they are not run or written twice.
      _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A helper ended by a signal has no exit code; -1 cannot be mistaken for one, as those run
    // from 0 to 255.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  TempFolder folder_;
};

// One value in its stored form: the data are raw bytes, with text as little-endian UTF-16. The
// bytes 'A', 0, 0xE4, 0, 0, 0 are "Aä" and its terminator.
struct TypeCase {
  const char* name;
  DWORD type;
  std::vector<BYTE> data;
};

TEST_F(RegistryTest, EveryTypeRoundTripsThroughTheFile) {
  // The last two cases do not fit their declared type: a string without a terminator and a DWORD
  // of two bytes. They have to come back byte for byte, neither repaired nor refused.
  const TypeCase cases[] = {
      {"sz", REG_SZ, {'A', 0, 0xE4, 0, 0, 0}},
      {"expand_sz", REG_EXPAND_SZ, {'%', 0, 'H', 0, '%', 0, 0, 0}},
      {"dword", REG_DWORD, {0x78, 0x56, 0x34, 0x12}},
      {"qword", REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"binary", REG_BINARY, {0, 0xFF, 0x10}},
      {"empty_binary", REG_BINARY, {}},
      {"multi_sz", REG_MULTI_SZ, {'a', 0, 0, 0, 'b', 0, 0, 0, 0, 0}},
      {"none", REG_NONE, {9}},
      {"sz_with_line_break", REG_SZ, {'a', 0, '\n', 0, 'b', 0, 0, 0}},
      {"sz_without_terminator", REG_SZ, {'x', 0}},
      {"short_dword", REG_DWORD, {1, 2}},
  };
  HKEY key = Create(u"Software\\Quenta\\Types");
  for (const TypeCase& c : cases) {
    const String name = Utf8ToString(c.name);
    ASSERT_EQ(RegSetValueExW(key, name.c_str(), 0, c.type, c.data.data(),
                             static_cast<DWORD>(c.data.size())),
              ERROR_SUCCESS)
        << c.name;
  }
  RegCloseKey(key);
  // Another process's view: parse the file afresh.
  RegistryHive hive(u"HKEY_CURRENT_USER");
  ASSERT_TRUE(hive.Parse(ReadAll(HivePath())));
  // The path leaves out the root key's name, and its case differs from the one used for writing.
  const RegistryKey* stored = hive.Find(u"software\\QUENTA\\types");
  ASSERT_NE(stored, nullptr);
  for (const TypeCase& c : cases) {
    const RegistryValue* value = stored->Value(Utf8ToString(c.name));
    ASSERT_NE(value, nullptr) << c.name;
    EXPECT_EQ(value->type, c.type) << c.name;
    EXPECT_EQ(value->data, c.data) << c.name;
  }
}

TEST_F(RegistryTest, ASmallHiveEqualsTheGoldenFile) {
  HKEY quenta = Create(u"Software\\Quenta");
  HKEY brennor = Create(u"Software\\Quenta\\ZorbBrennor");
  Create(u"Software\\Quenta\\Faltis");  // handle left open on purpose: closing is not saving
  EXPECT_EQ(SetText(brennor, u"CurLang", u"German"), ERROR_SUCCESS);
  const DWORD count = 10;
  RegSetValueExW(brennor, u"Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), 4);
  EXPECT_EQ(SetText(brennor, nullptr, u"C:\\Path \"quoted\""), ERROR_SUCCESS);
  SetText(brennor, u"LogPath", u"%HOME%/logs", REG_EXPAND_SZ);
  const BYTE bytes[] = {0xDE, 0xAD};
  RegSetValueExW(quenta, u"Blob", 0, REG_BINARY, bytes, 2);
  RegCloseKey(quenta);
  RegCloseKey(brennor);
  // Compared byte for byte, so key order, value order, escaping and line ends all count. A
  // deliberate change of the file format has to update the stored file as well.
  EXPECT_EQ(ReadAll(HivePath()), ReadAll(std::string(ZORB_SOURCE_DIR) +
                                         "/platform/win/tests/data/HKEY_CURRENT_USER.reg"));
}

TEST_F(RegistryTest, SizesMoreDataAndMissingValues) {
  HKEY key = Create(u"Software\\Sizes");
  SetText(key, u"Name", u"Zorb");
  DWORD type = 0, size = 0;
  // A null buffer asks for the type and size alone; the name's case differs on purpose.
  EXPECT_EQ(RegQueryValueExW(key, u"NAME", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(size, 10u);  // four characters and the terminator
  WCHAR small[2];
  // Size is the buffer's capacity going in and the value's size coming out, so it is set again
  // before each read. Two characters are 4 bytes, too few for the 10 needed, and the call answers
  // with the required size.
  size = sizeof small;
  EXPECT_EQ(
      RegQueryValueExW(key, u"Name", nullptr, nullptr, reinterpret_cast<LPBYTE>(small), &size),
      ERROR_MORE_DATA);
  EXPECT_EQ(size, 10u);
  WCHAR text[8];
  size = sizeof text;
  EXPECT_EQ(RegQueryValueExW(key, u"Name", nullptr, nullptr, reinterpret_cast<LPBYTE>(text), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(String(text), u"Zorb");
  EXPECT_EQ(RegQueryValueExW(key, u"Missing", nullptr, nullptr, nullptr, &size),
            ERROR_FILE_NOT_FOUND);
  HKEY missing;
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\None", 0, KEY_READ, &missing),
            ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
  // A closed key is recognised as such, both by a second close and by the query after it.
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegQueryValueExW(key, u"Name", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, AWriteThroughAReadOnlyKeyIsDenied) {
  // The key is created with full access first, because the test needs an existing key to open for
  // reading.
  RegCloseKey(Create(u"Software\\ReadOnly"));
  HKEY key;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\ReadOnly", 0, KEY_READ, &key),
            ERROR_SUCCESS);
  EXPECT_EQ(SetText(key, u"x", u"y"), ERROR_ACCESS_DENIED);
  // The value "x" does not exist, yet the answer is a denial: access is checked before the value
  // is looked for.
  EXPECT_EQ(RegDeleteValueW(key, u"x"), ERROR_ACCESS_DENIED);
  RegCloseKey(key);
}

TEST_F(RegistryTest, NamesKeepTheirFirstSpellingAndEnumerateInOrder) {
  HKEY key = Create(u"Software\\Order");
  SetText(key, u"Zeta", u"1");
  SetText(key, u"alpha", u"2");
  SetText(key, u"ZETA", u"3");  // same value, first spelling kept
  RegCloseKey(Create(u"Software\\Order\\b"));
  RegCloseKey(Create(u"Software\\Order\\A"));
  // Runs through the existing "b" in another case. It adds no third subkey to the list below, but
  // gives "b" the child that later blocks its deletion.
  RegCloseKey(Create(u"Software\\ORDER\\B\\deep"));

  WCHAR name[16];
  // Counted in characters, not bytes: the capacity going in, the name's length coming out. Hence
  // the reset before each call.
  DWORD nameSize = 16;
  ASSERT_EQ(RegEnumValueW(key, 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(String(name), u"Zeta");
  nameSize = 16;
  ASSERT_EQ(RegEnumValueW(key, 1, name, &nameSize, nullptr, nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(String(name), u"alpha");
  nameSize = 16;
  EXPECT_EQ(RegEnumValueW(key, 2, name, &nameSize, nullptr, nullptr, nullptr, nullptr),
            ERROR_NO_MORE_ITEMS);

  std::vector<String> subkeys;
  for (DWORD i = 0;; ++i) {
    nameSize = 16;
    if (RegEnumKeyExW(key, i, name, &nameSize, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      break;
    subkeys.push_back(name);
  }
  // Subkeys come out sorted without regard to case, although "b" was created before "A". Values,
  // checked above, keep the order in which they were first set.
  EXPECT_EQ(subkeys, (std::vector<String>{u"A", u"b"}));
  DWORD subKeyCount = 0, valueCount = 0, longestName = 0;
  ASSERT_EQ(RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subKeyCount, nullptr, nullptr,
                             &valueCount, &longestName, nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(subKeyCount, 2u);
  EXPECT_EQ(valueCount, 2u);
  // The longest value name is "alpha"; its terminator is not counted.
  EXPECT_EQ(longestName, 5u);

  // A plain delete refuses a key with subkeys, whereas the tree delete on the next line takes the
  // whole branch.
  EXPECT_EQ(RegDeleteKeyW(key, u"b"), ERROR_ACCESS_DENIED);  // it has a subkey
  EXPECT_EQ(RegDeleteTreeW(key, u"b"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKeyW(key, u"A"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKeyW(key, u"A"), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
}

// Values are found by any spelling of their names, through deletes that move the others up.
TEST_F(RegistryTest, ValuesAreFoundByAnySpellingAfterDeletes) {
  HKEY key = Create(u"Software\\Lookups");
  for (const char16_t* name : {u"First", u"Second", u"Third", u"Fourth"}) SetText(key, name, name);
  EXPECT_EQ(RegDeleteValueW(key, u"SECOND"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueW(key, u"second"), ERROR_FILE_NOT_FOUND);
  SetText(key, u"fourth", u"Four");  // in its place, under its first spelling
  SetText(key, u"Second", u"Again");  // at the end
  // After the delete the order is First, Third, Fourth. Writing "fourth" changes the text in
  // place, and "Second", set anew, goes to the end.
  const std::vector<std::pair<const char16_t*, const char16_t*>> expected = {
      {u"First", u"First"}, {u"Third", u"Third"}, {u"Fourth", u"Four"}, {u"Second", u"Again"}};
  for (DWORD i = 0; i < expected.size(); ++i) {
    WCHAR name[16], text[16];
    DWORD nameSize = 16, size = sizeof text;
    ASSERT_EQ(RegEnumValueW(key, i, name, &nameSize, nullptr, nullptr, reinterpret_cast<LPBYTE>(text), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(String(name), expected[i].first);
    // The enumeration has just replaced the capacity with the value's size, such as 12 bytes for
    // "First".
    size = sizeof text;
    // CharUpperW changes the buffer in place, so the stored spelling is compared before this call.
    const String upper = CharUpperW(name);
    ASSERT_EQ(RegQueryValueExW(key, upper.c_str(), nullptr, nullptr, reinterpret_cast<LPBYTE>(text), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(String(text), expected[i].second);
  }
  RegCloseKey(key);
}

// ASCII and other letters alike: a name is found by its folded spelling only.
TEST_F(RegistryTest, NamesOutsideAsciiAreFoundByTheirFoldedSpelling) {
  HKEY key = Create(u"Software\\Folding");
  SetText(key, u"\u00c4rger \u0393\u03ac\u03bc\u03bf\u03c2 Size", u"found");
  // The first two spellings fold to the stored name. The others differ by an accent, by the last
  // letter and by one missing letter, so a match on part of the name would show up.
  const struct {
    const char16_t* name;
    bool found;
  } cases[] = {
      {u"\u00e4RGER \u03b3\u0386\u039c\u039f\u03a3 size", true},  // final sigma folds as sigma
      {u"\u00c4rger \u0393\u03ac\u03bc\u03bf\u03c2 Size", true},
      {u"Arger \u0393\u03ac\u03bc\u03bf\u03c2 Size", false},  // no accent folding
      {u"\u00c4rger \u0393\u03ac\u03bc\u03bf\u03c2 Sizf", false},
      {u"\u00c4rger \u0393\u03ac\u03bc\u03bf\u03c2 Siz", false},
  };
  for (const auto& c : cases) {
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(key, c.name, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS, c.found)
        << StringToUtf8(c.name);
  }
  RegCloseKey(key);
}

// An opened key stays with the hive it was opened in; the predefined keys follow the folder.
TEST_F(RegistryTest, AnOpenKeyStaysWithTheFolderItWasOpenedIn) {
  HKEY key = Create(u"Software\\Moves");
  SetText(key, u"Where", u"first");
  TempFolder second;
  setenv("ZORB_REGISTRY_DIR", second.Path().c_str(), 1);
  WCHAR text[16];
  DWORD size = sizeof text;
  // The variable now names the second folder, but the open key still reads from the first.
  ASSERT_EQ(RegQueryValueExW(key, u"Where", nullptr, nullptr, reinterpret_cast<LPBYTE>(text), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(String(text), u"first");
  // Writes have to follow the open key too; the read of "Later" at the end confirms that this one
  // reached the first folder.
  EXPECT_EQ(SetText(key, u"Later", u"first too"), ERROR_SUCCESS);
  HKEY again = nullptr;
  // A fresh open from the predefined root goes to the second folder, where the key was not
  // created.
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Moves", 0, KEY_READ, &again),
            ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
  setenv("ZORB_REGISTRY_DIR", folder_.Path().c_str(), 1);
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Moves", 0, KEY_READ, &again),
            ERROR_SUCCESS);
  size = sizeof text;
  EXPECT_EQ(RegQueryValueExW(again, u"Later", nullptr, nullptr, reinterpret_cast<LPBYTE>(text), &size),
            ERROR_SUCCESS);
  RegCloseKey(again);
}

TEST_F(RegistryTest, AValueWrittenByOneProcessIsReadByAnother) {
  HKEY key = Create(u"Software\\Shared");
  SetText(key, u"Value", u"before");
  WCHAR text[16];
  DWORD size = sizeof text;
  // Reads the old text on purpose: a copy kept from this read would show up as "before" after the
  // helper has written.
  RegQueryValueExW(key, u"Value", nullptr, nullptr, reinterpret_cast<LPBYTE>(text), &size);
  ASSERT_EQ(RunHelper({"reg-sz", folder_.Path(), "Software\\Shared", "Value", "after"}), 0);
  size = sizeof text;
  ASSERT_EQ(
      RegQueryValueExW(key, u"Value", nullptr, nullptr, reinterpret_cast<LPBYTE>(text), &size),
      ERROR_SUCCESS);
  EXPECT_EQ(String(text), u"after");
  RegCloseKey(key);
}

TEST_F(RegistryTest, TwoProcessesWritingTwoHundredValuesEachKeepThemAll) {
  // Starts one helper process per thread so that the two really overlap. The prefix is captured by
  // value because the lambda's parameter is gone by the time the thread runs.
  auto writer = [&](const char* prefix) {
    return std::thread([this, prefix] {
      EXPECT_EQ(RunHelper({"reg-set", folder_.Path(), "Software\\Race", prefix, "200"}), 0);
    });
  };
  std::thread first = writer("a"), second = writer("b");
  first.join();
  second.join();
  HKEY key;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Race", 0, KEY_READ, &key), ERROR_SUCCESS);
  DWORD values = 0;
  RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr,
                   nullptr, nullptr, nullptr);
  // The prefixes differ, so no names collide and 2 times 200 values must remain. A smaller count
  // means that one process saved over the other's additions.
  EXPECT_EQ(values, 400u);
  RegCloseKey(key);
}

TEST_F(RegistryTest, ALeftoverTemporaryFileIsIgnored) {
  HKEY key = Create(u"Software\\Temp");
  SetText(key, u"Kept", u"yes");
  // Looks like what an interrupted save would leave beside the hive. The next write must neither
  // read it nor remove it.
  std::ofstream(HivePath() + ".AbC123") << "half-written garbage";
  SetText(key, u"More", u"also");
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExW(key, u"Kept", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(ReadAll(HivePath() + ".AbC123"), "half-written garbage");
  RegCloseKey(key);
}

TEST_F(RegistryTest, ABrokenHiveIsUnchangedAfterARefusedWrite) {
  // The middle entry cannot be parsed. The one before it stays readable, while the one after it is
  // not found, as the checks below show.
  const std::string broken =
      "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Good]\n"
      "\"Name\"=\"value\"\n\"Bad\"=nonsense\n\"Later\"=\"lost\"\n";
  std::ofstream(HivePath(), std::ios::binary) << broken;
  HKEY key;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Good", 0, KEY_ALL_ACCESS, &key),
            ERROR_SUCCESS);
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExW(key, u"Name", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueExW(key, u"Later", nullptr, nullptr, nullptr, &size),
            ERROR_FILE_NOT_FOUND);
  // Saving only what was understood would drop "Later" from the file, so the write is refused and
  // the file stays byte for byte as it was.
  EXPECT_EQ(SetText(key, u"New", u"x"), ERROR_REGISTRY_CORRUPT);
  EXPECT_EQ(ReadAll(HivePath()), broken);
  RegCloseKey(key);
}

TEST(RegistryHive, ReadsContinuedHexLinesEscapesAndCarriageReturns) {
  RegistryHive hive(u"HKEY_LOCAL_MACHINE");
  // The text covers a byte order mark, CRLF line ends, escaped backslashes and quotes, and a hex
  // list continued by a backslash at the line's end.
  ASSERT_TRUE(
      hive.Parse("\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n\r\n"
                 "[HKEY_LOCAL_MACHINE\\Software\\Quenta\\Faltis]\r\n"
                 "\"PathToExe\"=\"C:\\\\Program Files\\\\\\\"Faltis\\\"\"\r\n"
                 "\"Data\"=hex:01,02,\\\r\n  03,04\r\n"
                 "\"Q\"=hex(b):01,00,00,00,00,00,00,00\r\n"));
  const RegistryKey* key = hive.Find(u"Software\\Quenta\\Faltis");
  ASSERT_NE(key, nullptr);
  const RegistryValue* path = key->Value(u"PathToExe");
  ASSERT_NE(path, nullptr);
  const String text = u"C:\\Program Files\\\"Faltis\"";
  // The data hold the unescaped text in UTF-16, two bytes per character, with the terminator.
  EXPECT_EQ(path->data.size(), (text.size() + 1) * 2);
  EXPECT_EQ(key->Value(u"Data")->data, (std::vector<BYTE>{1, 2, 3, 4}));
  EXPECT_EQ(key->Value(u"Q")->type, REG_QWORD);

  RegistryHive again(u"HKEY_LOCAL_MACHINE");
  // Writing and parsing again must give an equal hive, so nothing is lost in the written form.
  ASSERT_TRUE(again.Parse(hive.Write()));
  EXPECT_TRUE(again == hive);

  RegistryHive wrongRoot(u"HKEY_CURRENT_USER");
  std::size_t badLine = 0;
  EXPECT_FALSE(wrongRoot.Parse(hive.Write(), &badLine));
  // Lines count from 1: the header, a blank line, then the first key, whose root does not match
  // this hive.
  EXPECT_EQ(badLine, 3u);
}

}  // namespace
