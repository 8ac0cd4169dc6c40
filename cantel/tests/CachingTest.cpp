// Values by name and the source cache: which tracks are copied, where, under which names, and
// how the cache folder is removed.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "cantel/SourceCache.h"
#include "cantel/tests/CantelTestSupport.h"
#include "platform/com/ModuleLock.h"

namespace canteltest {
namespace {

namespace fs = std::filesystem;

// Read in binary so that copies compare byte for byte. A file that cannot be opened gives an empty
// string, just as an empty file does.
std::string Contents(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

void SetParam(ICantel3* cantel, const String& name, const VARIANT& value) {
  Bstr text(name);
  cantel->SetAdditionalParam(text.Get(), value);
}

// The caller's start value goes in and comes back changed only if the object writes to it, so its
// type shows whether a name was recognised.
Variant GetParam(ICantel3* cantel, const String& name, Variant start = Variant()) {
  Bstr text(name);
  cantel->GetAdditionalParam(text.Get(), &start);
  return start;
}

String TempFolderOf(ICantel3* cantel) {
  const Variant value = GetParam(cantel, u"Temp folder");
  return value.vt == VT_BSTR ? String(BstrView(value.bstrVal)) : String();
}

// Gives each test three folders posing as drives: "media" is removable, while "local" and "tmp"
// are fixed. Tests add tracks with AddWav, run Cache, and then compare ItemPaths with the paths
// they added.
class CachingTest : public CantelTest {
 protected:
  void SetUp() override {
    CantelTest::SetUp();
    fs::create_directories(Path("media"));
    fs::create_directories(Path("local"));
    fs::create_directories(Path("tmp"));
    RegisterVirtualDrive(PathString(Path("media")), DRIVE_REMOVABLE, u"STICK");
    RegisterVirtualDrive(PathString(Path("local")), DRIVE_FIXED, u"DISK");
    RegisterVirtualDrive(PathString(Path("tmp")), DRIVE_FIXED, u"DISK");
  }
  void TearDown() override {
    for (const char* folder : {"media", "local", "tmp"}) UnregisterVirtualDrive(PathString(Path(folder)));
    CantelTest::TearDown();
  }

  // The temp folder is set before a test adds tracks, so the copies land under the test's own
  // "tmp".
  ComPtr<ICantel3> CachingObject() {
    ComPtr<ICantel3> cantel = CreateDetected();
    SetParam(cantel.Get(), u"Temp folder", Variant(std::u16string_view(PathString(Path("tmp")))));
    return cantel;
  }
  String AddWav(ICantel3* cantel, const std::string& relative, std::uint32_t milliseconds) {
    fs::create_directories(Path(relative).parent_path());
    WriteSineWav(Path(relative), 8000, 1, 16, milliseconds);
    const String path = PathString(Path(relative));
    Call(cantel, &ICantel3::ItemAdd, path);
    return path;
  }
  void Cache(ICantel3* cantel) {
    SetParam(cantel, u"Cashing", Variant());
    // Setting the parameter only starts the copying, so the item paths may be read only once the
    // object is idle.
    EXPECT_EQ(WaitIdle(cantel), 257);
  }
  std::vector<String> ItemPaths(ICantel3* cantel) {
    std::vector<String> paths;
    for (const cantel::TrackItem& item : Object(cantel)->TrackItems().Items()) paths.push_back(item.path);
    return paths;
  }
  // The cache is a subfolder of the temp folder, which lets a test check that files beside it are
  // left alone.
  fs::path CacheFolder() const { return Path("tmp") / "Tavemund"; }
};

TEST_F(CachingTest, NamesAreMatchedByTheirBeginningAndExactCase) {
  ComPtr<ICantel3> cantel = Create();
  const String original = TempFolderOf(cantel.Get());
  struct Case {
    const char16_t* name;
    Variant value;
    const char16_t* expected;  // null: unchanged
  };
  // The rows run in order on one object, and a null row expects the value left by the row before.
  // A longer name that begins with "Temp folder" sets it, a different case does not, and the
  // number 42 is stored as text. Empty values and other names change nothing.
  const Case cases[] = {
      {u"Temp folder", Variant(std::u16string_view(u"/first")), u"/first"},
      {u"Temp folder and more", Variant(std::u16string_view(u"/second")), u"/second"},
      {u"temp folder", Variant(std::u16string_view(u"/lower")), nullptr},
      {u"Temp folder", Variant(LONG{42}), u"42"},
      {u"Temp folder", Variant(), nullptr},
      {u"Temp folder", Variant(std::u16string_view(u"")), nullptr},
      {u"Stop Cashing", Variant(std::u16string_view(u"/x")), nullptr},
      {u"ProcessingPathMode", Variant(LONG{1}), nullptr},
  };
  String current = original;
  for (const Case& c : cases) {
    SetParam(cantel.Get(), c.name, c.value);
    if (c.expected != nullptr) current = c.expected;
    EXPECT_EQ(TempFolderOf(cantel.Get()), current) << StringToUtf8(c.name);
    // The object must still be at operation 0 after each row, "Stop Cashing" included.
    EXPECT_EQ(Get(cantel.Get(), &ICantel3::get_operation), 0);
  }
  Variant nullValue;
  nullValue.vt = VT_NULL;
  SetParam(cantel.Get(), u"Temp folder", nullValue);
  EXPECT_EQ(TempFolderOf(cantel.Get()), current);

  // Each query starts with a LONG, so VT_I4 in the result means the name was not matched. Reading
  // is stricter than setting: "Temp folder" with a trailing space is not found, though a longer
  // name could set it above.
  const std::pair<const char16_t*, VARTYPE> values[] = {{u"Total file size", VT_I8},
                                                        {u"File transfer bytes", VT_I8},
                                                        {u"Item processing path", VT_BSTR},
                                                        {u"total file size", VT_I4},
                                                        {u"Temp folder ", VT_I4}};
  for (const auto& [name, type] : values)
    EXPECT_EQ(GetParam(cantel.Get(), name, Variant(LONG{7})).vt, type) << StringToUtf8(name);
}

TEST_F(CachingTest, TracksOnRemovableMediaAreCopiedUnderTheirOwnNames) {
  ComPtr<ICantel3> cantel = CachingObject();
  // Both tracks are called 01.wav and a stale 01.wav is already in the cache, so three files
  // compete for one name.
  const String first = AddWav(cantel.Get(), "media/one/01.wav", 1000);
  const String second = AddWav(cantel.Get(), "media/two/01.wav", 2000);
  const String local = AddWav(cantel.Get(), "local/fixed.wav", 500);
  const String readOnly = AddWav(cantel.Get(), "media/locked.wav", 700);
  // The source is made read-only to check that its copy is writable all the same.
  fs::permissions(Path("media/locked.wav"), fs::perms::owner_read | fs::perms::group_read);
  // A stale file of the same name from an earlier run stays as it is.
  fs::create_directories(CacheFolder());
  std::ofstream(CacheFolder() / "01.wav") << "stale";

  Cache(cantel.Get());
  const std::vector<String> paths = ItemPaths(cantel.Get());
  // The indexes below need all four items, so a wrong count ends the test here.
  ASSERT_EQ(paths.size(), 4u);
  const std::pair<String, std::string> copies[] = {{paths[0], "media/one/01.wav"},
                                                   {paths[1], "media/two/01.wav"},
                                                   {paths[3], "media/locked.wav"}};
  for (const auto& [copy, source] : copies) {
    EXPECT_TRUE(cantel::IsInsideFolder(copy, PathString(CacheFolder()))) << StringToUtf8(copy);
    EXPECT_EQ(Contents(StringToUtf8(copy)), Contents(Path(source))) << source;
  }
  EXPECT_NE(paths[0], paths[1]);
  // The track on the fixed drive keeps its own path, as it needs no copy.
  EXPECT_EQ(paths[2], local);
  EXPECT_EQ(Contents(CacheFolder() / "01.wav"), "stale");
  EXPECT_NE(fs::status(StringToUtf8(paths[3])).permissions() & fs::perms::owner_write, fs::perms::none);

  // locked.wav was added last, so the three transfer values must describe it, with the bytes
  // transferred equal to the full size.
  const auto size = static_cast<LONGLONG>(fs::file_size(Path("media/locked.wav")));
  EXPECT_EQ(GetParam(cantel.Get(), u"Total file size").llVal, size);
  EXPECT_EQ(GetParam(cantel.Get(), u"File transfer bytes").llVal, size);
  const Variant processing = GetParam(cantel.Get(), u"Item processing path");
  EXPECT_EQ(BstrView(processing.bstrVal), paths[3]);

  // A second caching finds every track on a local disk and copies nothing.
  Cache(cantel.Get());
  EXPECT_EQ(ItemPaths(cantel.Get()), paths);
  // The stale file and three copies make 4; a fifth would mean that the second run had copied a
  // track again.
  EXPECT_EQ(std::distance(fs::directory_iterator(CacheFolder()), fs::directory_iterator()), 4);
}

TEST_F(CachingTest, AnUnmeasuredTrackStopsTheCaching) {
  ComPtr<ICantel3> cantel = CachingObject();
  // The text cannot be measured as audio. Caching stops at this first item, so the good track
  // after it keeps its path on the removable drive too.
  std::ofstream(Path("media/broken.wav")) << "not audio";
  Call(cantel.Get(), &ICantel3::ItemAdd, PathString(Path("media/broken.wav")));
  const String later = AddWav(cantel.Get(), "media/later.wav", 300);
  Cache(cantel.Get());
  EXPECT_EQ(ItemPaths(cantel.Get()), (std::vector<String>{PathString(Path("media/broken.wav")), later}));
}

TEST_F(CachingTest, NamesThatLeaveTheCacheFolderStayInsideOrAreNotCached) {
  ComPtr<ICantel3> cantel = CachingObject();
  // The folder x has to exist, because the path added below passes through it before ".." leads
  // back.
  fs::create_directories(Path("media/x"));
  WriteSineWav(Path("media/y.wav"), 8000, 1, 16, 300);
  Call(cantel.Get(), &ICantel3::ItemAdd, PathString(Path("media")) + u"/x/../y.wav");
  Cache(cantel.Get());
  const String cached = ItemPaths(cantel.Get()).at(0);
  // Only the part after the last separator names the copy, so the ".." in the middle of the source
  // path has no effect on where it goes.
  EXPECT_EQ(cached, PathString(CacheFolder() / "y.wav"));
  EXPECT_EQ(Contents(StringToUtf8(cached)), Contents(Path("media/y.wav")));

  // The last two rows give ".." and an empty name, which FileNameOfPath passes on as they are;
  // IsCacheableName is what turns them down.
  const std::pair<String, String> names[] = {{u"/a/b.wav", u"b.wav"},     {u"a\\b\\c.wav", u"c.wav"},
                                             {u"/a/folder/", u"folder"}, {u"plain.wav", u"plain.wav"},
                                             {u"/a/..", u".."},           {u"/", u""}};
  for (const auto& [path, name] : names) EXPECT_EQ(cantel::FileNameOfPath(path), name) << StringToUtf8(path);
  EXPECT_FALSE(cantel::IsCacheableName(u".."));
  EXPECT_FALSE(cantel::IsCacheableName(u"."));
  EXPECT_FALSE(cantel::IsCacheableName(u""));
}

TEST_F(CachingTest, ClearTempFolderRemovesLinksNotTheirTargets) {
  ComPtr<ICantel3> cantel = CachingObject();
  // The cache gets a nested folder, a link to a file and a link to a folder, both links leading
  // outside it, and the temp folder gets one file next to the cache.
  fs::create_directories(CacheFolder() / "inner");
  std::ofstream(CacheFolder() / "inner" / "copy.wav") << "copy";
  fs::create_directories(Path("outside/folder"));
  std::ofstream(Path("outside/file.txt")) << "keep";
  std::ofstream(Path("outside/folder/deep.txt")) << "keep too";
  fs::create_symlink(Path("outside/file.txt"), CacheFolder() / "file-link");
  fs::create_directory_symlink(Path("outside/folder"), CacheFolder() / "folder-link");
  std::ofstream(Path("tmp/beside.txt")) << "not the cache";

  SetParam(cantel.Get(), u"Clear temp folder", Variant());
  // The status of the path itself is asked, so even a dangling link left in place of the folder
  // would count as existing.
  EXPECT_FALSE(fs::exists(fs::symlink_status(CacheFolder())));
  EXPECT_EQ(Contents(Path("outside/file.txt")), "keep");
  // This file would be gone if the deletion had gone through the folder link.
  EXPECT_EQ(Contents(Path("outside/folder/deep.txt")), "keep too");
  EXPECT_EQ(Contents(Path("tmp/beside.txt")), "not the cache");
}

TEST_F(CachingTest, ReleaseDuringCachingEndsEverything) {
  // Counted before the object exists, so the same number is expected once it has gone.
  const LONG locks = ModuleLocksWithEngines();
  {
    ComPtr<ICantel3> cantel = CachingObject();
    // Four tracks of 60,000 ms at 8,000 Hz, mono and 16 bits, hold about 960,000 bytes each, to
    // give the copying enough work to be still under way after the short sleep.
    for (int i = 0; i < 4; ++i) AddWav(cantel.Get(), "media/big" + std::to_string(i) + ".wav", 60000);
    SetParam(cantel.Get(), u"Cashing", Variant());
    Sleep(5);
  }
  // The scope has released the object without waiting for it to go idle. Anything that outlived
  // the release and still held a module lock would leave the count higher.
  EXPECT_EQ(ModuleLocksWithEngines(), locks);
}

}  // namespace
}  // namespace canteltest
