/*
 * Exercises string lists through their public calls: the comma and line text forms, sorting and
 * lookup, name=value pairs, attached objects, change events, and loading and saving. The tests
 * fill a list, call an operation and often compare the whole content through Lines, so a wrong
 * order or a surplus item fails as well as a wrong string. Recording derives from TStrings
 * directly and logs the calls that reach its overrides, which shows what the base class builds out
 * of them. One test goes through a real file; the encoding cases use a memory stream.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/vcl/rtl/StringList.h"
#include "platform/vcl/rtl/Streams.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "platform/win/WinStrings.h"

namespace {

std::vector<String> Lines(TStrings& list) {
  std::vector<String> lines;
  for (int i = 0; i < list.Count(); ++i) lines.push_back(list[i]);
  return lines;
}

// The tests compare tags by address and keep them on the stack, so a list that freed its objects
// would break them.
struct Tag : TObject {
  explicit Tag(int v) : value(v) {}
  int value;
};

// One empty string and no string at all are different lists: the case with a single u"" has to
// come back as one item, which works because it is written as a pair of quotes.
TEST(StringList, CommaTextRoundTrips) {
  const std::vector<std::vector<String>> cases = {
      {u"plain", u"two words", u"with,comma", u"say \"hi\"", u"", u"tail"},
      {u""},
      {u" leading", u"trailing ", u"tab\there"},
      {u"\u00e9t\u00e9", u"\u041f\u0440\u0438\u0432\u0435\u0442"},
  };
  for (const auto& strings : cases) {
    TStringList source;
    for (const String& s : strings) source.Add(s);
    TStringList copy;
    copy.SetCommaText(source.CommaText());
    EXPECT_EQ(Lines(copy), strings) << StringToUtf8(source.CommaText());
  }
}

// Blanks separate items just as commas do, and blanks around a comma belong to that separator.
// Inside quotes a doubled quote stands for one. A trailing comma opens one more, empty item, so
// "a," gives two items while the empty text gives none.
TEST(StringList, CommaTextParsesAsVcl) {
  const std::vector<std::pair<String, std::vector<String>>> cases = {
      {u"a, b ,c", {u"a", u"b", u"c"}},
      {u"a b", {u"a", u"b"}},
      {u"\"a b\",\"x\"\"y\"", {u"a b", u"x\"y"}},
      {u"a,,b", {u"a", u"", u"b"}},
      {u"a,", {u"a", u""}},
      {u"", {}},
  };
  for (const auto& [text, expected] : cases) {
    TStringList list;
    list.SetCommaText(text);
    EXPECT_EQ(Lines(list), expected) << StringToUtf8(text);
  }
  TStringList one;
  one.Add(u"");
  EXPECT_EQ(one.CommaText(), u"\"\"");
}

TEST(StringList, TextUsesCrLfAndSplitsAnyLineBreak) {
  TStringList list;
  // The final break ends the fourth line and does not open a fifth. Text writes CR LF after every
  // line, the last included, so the mixed breaks come back uniform.
  list.SetText(u"one\r\ntwo\nthree\rfour\r\n");
  EXPECT_EQ(Lines(list), (std::vector<String>{u"one", u"two", u"three", u"four"}));
  EXPECT_EQ(list.Text(), u"one\r\ntwo\r\nthree\r\nfour\r\n");
}

TEST(StringList, ObjectsFollowSortMoveAndExchange) {
  Tag c(3), a(1), b(2);
  TStringList list;
  list.AddObject(u"c", &c);
  list.AddObject(u"A", &a);
  list.AddObject(u"b", &b);
  list.Sort();
  EXPECT_EQ(Lines(list), (std::vector<String>{u"A", u"b", u"c"}));
  EXPECT_EQ(list.Objects(0), &a);
  EXPECT_EQ(list.Objects(2), &c);
  // Move takes the item out and puts it back at the target index, so A, b, c becomes b, c, A; the
  // object travels with its string.
  list.Move(0, 2);
  EXPECT_EQ(Lines(list), (std::vector<String>{u"b", u"c", u"A"}));
  EXPECT_EQ(list.Objects(2), &a);
  // Swapping the first two gives c, b, A, which leaves b at index 1.
  list.Exchange(0, 1);
  EXPECT_EQ(list.Objects(0), &c);
  EXPECT_EQ(list.IndexOfObject(&b), 1);
}

TEST(StringList, SortedListFindsWithoutCaseAndRefusesInsert) {
  TStringList list;
  list.SetSorted(true);
  // "apple" equals "Apple" when case is ignored, so the fourth Add is dropped and the first
  // spelling stays.
  for (String s : {u"pear", u"Apple", u"fig", u"apple"}) list.Add(s);
  EXPECT_EQ(Lines(list), (std::vector<String>{u"Apple", u"fig", u"pear"}));  // dupIgnore
  EXPECT_EQ(list.IndexOf(u"PEAR"), 2);
  // In a sorted list the order decides the position, so a caller may neither insert at an index
  // nor replace a string in place.
  EXPECT_THROW(list.Insert(0, u"kiwi"), EStringListError);
  EXPECT_THROW(list.SetStrings(0, u"kiwi"), EStringListError);
  // From here a match raises an error instead of being dropped: "FIG" meets "fig".
  list.SetDuplicates(dupError);
  EXPECT_THROW(list.Add(u"FIG"), EStringListError);
  // The list holds three items, so 3 is the first index past the end.
  EXPECT_THROW(list.Strings(3), EStringListError);
  EXPECT_THROW(list.Delete(-1), EStringListError);
}

// The name ends at the first equals sign, so "name=x=y" has the value "x=y", and a line without
// one has an empty name. Names match without regard to case. Setting a value for an unknown name
// appends a line, here at index 3; setting an empty value removes the line.
TEST(StringList, ValuesAndNames) {
  TStringList list;
  list.SetText(u"Width=10\r\nname=x=y\r\nplain\r\n");
  EXPECT_EQ(list.Values(u"WIDTH"), u"10");
  EXPECT_EQ(list.Values(u"name"), u"x=y");
  EXPECT_EQ(list.Names(2), u"");
  list.SetValues(u"height", u"5");
  EXPECT_EQ(list.Strings(3), u"height=5");
  list.SetValues(u"width", u"");
  EXPECT_EQ(list.IndexOfName(u"Width"), -1);
}

TEST(StringList, OnChangeComesOncePerUpdate) {
  TStringList list;
  int changes = 0;
  list.OnChange = [&](TObject* sender) {
    EXPECT_EQ(sender, &list);
    ++changes;
  };
  list.Add(u"a");
  EXPECT_EQ(changes, 1);
  // Replacing the text drops one line and adds three, yet the count may rise by one only.
  list.SetText(u"x\r\ny\r\nz");
  EXPECT_EQ(changes, 2);
  TStringList other;
  other.Add(u"q");
  list.AddStrings(&other);
  EXPECT_EQ(changes, 3);
}

// A descendant that keeps its strings elsewhere and overrides only the core, as item lists of
// list controls do; texts, AddStrings, Assign and Put come from TStrings.
class Recording : public TStrings {
 public:
  // items and objects run in parallel: each override that adds or removes a string does the same
  // to both at the same index, with nullptr where no object was given.
  std::vector<String> items;
  std::vector<TObject*> objects;
  std::vector<String> calls;

  void Clear() override {
    calls.push_back(u"Clear");
    items.clear();
    objects.clear();
  }
  void Delete(int Index) override {
    calls.push_back(u"Delete");
    items.erase(items.begin() + Index);
    objects.erase(objects.begin() + Index);
  }
  void Insert(int Index, const String& S) override {
    calls.push_back(u"Insert");
    items.insert(items.begin() + Index, S);
    objects.insert(objects.begin() + Index, nullptr);
  }
  // Goes through Insert, so it is logged as "Insert" and the object slot exists before it is
  // filled.
  void InsertObject(int Index, const String& S, TObject* AObject) override {
    Insert(Index, S);
    objects[Index] = AObject;
  }
  int Add(const String& S) override {
    calls.push_back(u"Add");
    items.push_back(S);
    objects.push_back(nullptr);
    return 0;
  }

 protected:
  String Get(int Index) override { return items.at(Index); }
  int GetCount() override { return static_cast<int>(items.size()); }
  TObject* GetObject(int Index) override { return objects.at(Index); }
};

TEST(StringList, DescendantGetsTextAddStringsAndPut) {
  Recording list;
  list.SetText(u"a\r\nb");
  EXPECT_EQ(list.items, (std::vector<String>{u"a", u"b"}));
  // The base class turns a new text into one Clear and then one Add per line.
  EXPECT_EQ(list.calls, (std::vector<String>{u"Clear", u"Add", u"Add"}));
  EXPECT_EQ(list.Text(), u"a\r\nb\r\n");

  TStringList more;
  more.Add(u"c");
  list.AddStrings(&more);
  EXPECT_EQ(list.items.back(), u"c");

  Tag kept(7);
  list.objects[0] = &kept;
  // Recording has no Put of its own, so the base class replaces the string by way of the overrides
  // and must carry the object over to the new entry.
  list.SetStrings(0, u"A");
  EXPECT_EQ(list.items[0], u"A");
  EXPECT_EQ(list.Objects(0), &kept);
  list.SetObjects(1, &kept);  // the default PutObject stores nothing
  EXPECT_EQ(list.Objects(1), nullptr);

  TStringList copy;
  copy.Assign(&list);
  EXPECT_EQ(Lines(copy), (std::vector<String>{u"A", u"b", u"c"}));
  EXPECT_EQ(copy.Objects(0), &kept);
}

TEST(StringList, FilesAreUtf8WithCrLf) {
  // The process id keeps test processes that run at the same time out of each other's folder.
  auto folder = std::filesystem::temp_directory_path() / ("strings-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  String path = Utf8ToString((folder / "list.txt").string());
  {
    std::ofstream out(StringToUtf8(path), std::ios::binary);
    // The literal is split because "c" is a hex digit and would otherwise be read as part of the
    // escape before it. The inner block closes the stream, so the bytes are on file before the
    // list loads them.
    out << "\xEF\xBB\xBF" "caf\xC3\xA9\r\nsecond";
  }
  TStringList list;
  list.LoadFromFile(path);
  EXPECT_EQ(Lines(list), (std::vector<String>{u"caf\u00e9", u"second"}));
  list.SaveToFile(path);
  std::ifstream in(StringToUtf8(path), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  // The byte order mark is gone after loading and saving, and the last line has gained its CR LF.
  EXPECT_EQ(bytes, "caf\xC3\xA9\r\nsecond\r\n");
  EXPECT_THROW(list.LoadFromFile(path + u".missing"), EFOpenError);
  std::filesystem::remove_all(folder);
}

// The choice of encoding is made for the whole text, not per line or character. In the third case
// C3 A9 alone would be one UTF-8 character, but the lone E9 at the end is not valid UTF-8, so all
// the bytes are read as ANSI and C3 A9 becomes two characters.
TEST(StringList, TextThatIsNotUtf8ReadsInTheAnsiPage) {
  struct Case {
    std::string bytes;
    std::vector<String> lines;
  } cases[] = {
      {"caf\xE9\r\n\x80 5", {u"caf\u00e9", u"\u20ac 5"}},             // Windows-1252
      {"\xF0\x90\x82\x80 ok\r\n\xC3\xA9", {u"\U00010080 ok", u"\u00e9"}},  // UTF-8 with a pair
      {"\xC3\xA9 \xE9", {u"\u00c3\u00a9 \u00e9"}},                      // one bad byte: all ANSI
  };
  for (const Case& c : cases) {
    TMemoryStream stream;
    stream.WriteBuffer(c.bytes.data(), static_cast<int>(c.bytes.size()));
    // Writing leaves the position at the end; without the rewind the list would have nothing to
    // read.
    stream.SetPosition(0);
    TStringList list;
    list.LoadFromStream(&stream);
    EXPECT_EQ(Lines(list), c.lines) << c.bytes;
  }
}

}  // namespace
