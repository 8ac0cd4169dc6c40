// The size kept edit by edit against the composed image's: the two must never differ.

#include <unistd.h>

#include <random>

#include "platform/engines/tessel3/IncrementalLayout.h"
#include "platform/engines/tessel3/tests/Tessel3TestSupport.h"

namespace tessel3::test {
namespace {

std::int64_t Composed(const ItemTree& tree) {
  ComposeRequest request;
  request.tree = &tree;
  int error = 0;
  const std::int64_t sectors = ComposedSectors(request, &error);
  return error ? -error : sectors;
}

// Expects the kept size to be known and equal to the composed one.
void ExpectFollowed(const ItemTree& tree, IncrementalLayout& layout, const std::string& where) {
  const auto followed = layout.sectors();
  ASSERT_TRUE(followed.has_value()) << where;
  EXPECT_EQ(*followed, Composed(tree)) << where;
}

// Expects the kept size, when known, to equal the composed one.
void ExpectAgrees(const ItemTree& tree, IncrementalLayout& layout, const std::string& where) {
  const auto followed = layout.sectors();
  if (followed) {
    EXPECT_EQ(*followed, Composed(tree)) << where;
  }
}

struct NameCase {
  const char* what;
  std::vector<std::string> files;  // relative paths; a trailing "/" makes an empty folder
  bool followed;                   // false: only a compose tells
};

// Thirteen names equal in their first 31 characters: the numbers take two digits.
std::vector<std::string> LongClashes() {
  std::vector<std::string> names;
  for (int i = 0; i < 13; ++i) {
    names.push_back("Holiday photos from the summer of 2019 number " + std::to_string(i) + ".jpeg");
  }
  names.push_back("HOLIDAY_PHOTOS_FROM_THE_SUMMER_0.JPEG");
  names.push_back("Holiday photos folder/");
  return names;
}

const std::vector<NameCase>& NameCases() {
  static const std::vector<NameCase> cases = {
      {"short names", {"a.txt", "b", "README", "c.tar.gz", ".hidden", "trailing."}, true},
      {"names past 31 characters",
       {std::string(40, 'n') + ".text", std::string(29, 'x') + ".longextension",
        std::string(35, 'y'), "short." + std::string(40, 'e'), std::string(31, 'z') + ".c"},
       true},
      {"names past 103 characters",
       {std::string(104, 'j') + ".txt", std::string(106, 'k'), "a." + std::string(104, 'e')},
       true},
      {"folders with dots and long names",
       {"dir.with.dots/f", std::string(40, 'D') + "/g.txt", "Mixed Case Folder/h"},
       true},
      {"characters outside ISO 9660 and Joliet",
       {"Ünïcödé ファイル.txt", "a*b?c;d:e.txt", "sp ace.txt", "tab\tname", "emoji 😀.png"},
       true},
      {"deep folders", {"1/2/3/4/5/6/7/8/9/10/11/deep.txt"}, true},
      {"empty files and folders", {"empty.bin", "empty folder/", "nested/empty folder/"}, true},
      {"Rock Ridge name over a record", {std::string(200, 'r') + ".txt"}, false},
      {"ISO 9660 names clash", {"a.txt", "A.txt", "a+txt", "a_txt", "A_TXT", "b/", "B/"}, true},
      {"a dozen long names clash past 31 characters", LongClashes(), true},
      {"Joliet names clash", {"a*b.txt", "a?b.txt"}, false},
  };
  return cases;
}

TEST(IncrementalLayout, NamesOfEveryKindGiveTheComposedSize) {
  for (const NameCase& names : NameCases()) {
    TempFolder temp;
    for (std::size_t i = 0; i < names.files.size(); ++i) {
      const std::string& file = names.files[i];
      if (file.back() == '/') {
        temp.folder("src/" + file);
      } else {
        temp.write("src/" + file, std::string(i * 1500, 'c'));
      }
    }
    ItemTree tree;
    IncrementalLayout layout(tree);
    ASSERT_EQ(AddSource(tree, tree.root(), temp / "src", AddOptions{}), 0) << names.what;
    if (names.followed) {
      ExpectFollowed(tree, layout, names.what);
    } else {
      EXPECT_FALSE(layout.sectors().has_value()) << names.what;
    }
  }
}

// Enough records to fill several directory sectors and path table sectors, and file contents
// shared by a file added twice and by hard links.
TEST(IncrementalLayout, LargeFoldersAndSharedContentGiveTheComposedSize) {
  TempFolder temp;
  for (int i = 0; i < 300; ++i) {
    temp.write("src/flat/file number " + std::to_string(i) + ".data", std::string(i * 37, 'f'));
  }
  for (int i = 0; i < 150; ++i) temp.folder("src/folders/folder " + std::to_string(i));
  const std::string shared = temp.write("src/shared.bin", std::string(100000, 's'));
  ASSERT_EQ(link(shared.c_str(), (temp / "src/hard link.bin").c_str()), 0);
  ItemTree tree;
  IncrementalLayout layout(tree);
  ASSERT_EQ(AddSource(tree, tree.root(), temp / "src", AddOptions{}), 0);
  auto folder = std::make_unique<Item>();
  folder->folder = true;
  folder->name = "copies";
  Item& copies = tree.add(tree.root(), std::move(folder));
  ASSERT_EQ(AddSource(tree, copies, shared, AddOptions{}), 0);
  ExpectFollowed(tree, layout, "shared");
}

// Random adds, deletes, renames, moves and copies, the size compared after each.
TEST(IncrementalLayout, RandomEditsKeepTheComposedSize) {
  TempFolder temp;
  std::vector<std::string> sources;
  const std::vector<std::string> stems = {"alpha", "Beta", "gamma long name for a file", "δέλτα",
                                          "e", std::string(33, 'w'), "x.y.z", "data"};
  for (int i = 0; i < 40; ++i) {
    const std::string name = stems[i % stems.size()] + std::to_string(i) + (i % 3 ? ".bin" : "");
    sources.push_back(temp.write("pool/" + name, std::string((i * 7919) % 9000, 'p')));
  }
  for (int i = 0; i < 4; ++i) {
    for (int k = 0; k < 12; ++k) {
      temp.write("trees/t" + std::to_string(i) + "/sub " + std::to_string(k % 3) + "/f" +
                     std::to_string(k) + ".txt",
                 std::string(k * 500, 't'));
    }
    sources.push_back(temp / ("trees/t" + std::to_string(i)));
  }
  ItemTree tree;
  IncrementalLayout layout(tree);
  std::mt19937 random(23);
  auto pick = [&](bool foldersOnly) -> Item* {
    std::vector<Item*> all{&tree.root()};
    for (std::size_t i = 0; i < all.size(); ++i) {
      for (auto& child : all[i]->children) all.push_back(child.get());
    }
    if (foldersOnly) {
      std::erase_if(all, [](Item* item) { return !item->folder; });
    } else {
      all.erase(all.begin());  // not the root
    }
    return all.empty() ? nullptr : all[random() % all.size()];
  };
  for (int step = 0; step < 300; ++step) {
    const int what = static_cast<int>(random() % 10);
    const std::string where = "step " + std::to_string(step) + " edit " + std::to_string(what);
    if (what < 4) {
      Item* folder = pick(true);
      AddSource(tree, *folder, sources[random() % sources.size()], AddOptions{});
    } else if (what == 4) {
      auto made = std::make_unique<Item>();
      made->folder = true;
      made->name = "made " + std::to_string(step);
      Item* folder = pick(true);
      made->name = tree.freeName(*folder, made->name, false);
      tree.add(*folder, std::move(made));
    } else if (Item* item = pick(false); !item) {
      continue;
    } else if (what == 5) {
      tree.remove(*item);
    } else if (what == 6) {
      const std::string name = tree.freeName(*item->parent, "renamed " + std::to_string(step), !item->folder);
      tree.rename(*item, name);
    } else {
      Item* folder = pick(true);
      if (tree.isSameOrBelow(*folder, *item) || tree.childNamed(*folder, item->name)) continue;
      if (what <= 8) {
        tree.move(*item, *folder);
      } else {
        tree.copy(*item, *folder);
      }
    }
    ExpectAgrees(tree, layout, where);
    if (HasFailure()) return;
  }
  // The stems were chosen so that most states are followed, not composed.
  tree.clear();
  AddSource(tree, tree.root(), sources.back(), AddOptions{});
  ExpectFollowed(tree, layout, "after clearing");
}

// A source that vanishes, comes back, or is replaced by another file is seen at the next read,
// as a compose would see it, without an edit of the tree.
TEST(IncrementalLayout, ChangedSourcesAreSeenAtTheNextRead) {
  TempFolder temp;
  const std::string a = temp.write("src/sub/a.bin", std::string(10000, 'a'));
  const std::string b = temp.write("src/sub/b.bin", std::string(10000, 'b'));
  ItemTree tree;
  IncrementalLayout layout(tree);
  ASSERT_EQ(AddSource(tree, tree.root(), a, AddOptions{}), 0);
  ASSERT_EQ(AddSource(tree, tree.root(), b, AddOptions{}), 0);
  ExpectFollowed(tree, layout, "both there");

  fs::remove(a);
  EXPECT_FALSE(layout.sectors().has_value());
  EXPECT_LT(Composed(tree), 0);
  temp.write("src/sub/a.bin", "back");
  ExpectFollowed(tree, layout, "back again");

  // b made a hard link of a: one content, stored once.
  fs::remove(b);
  ASSERT_EQ(link(a.c_str(), b.c_str()), 0);
  ExpectFollowed(tree, layout, "linked");

  // The folder on the way renamed, then a folder of that name made again.
  fs::rename(temp / "src/sub", temp / "src/moved");
  EXPECT_FALSE(layout.sectors().has_value());
  temp.write("src/sub/a.bin", "new a");
  temp.write("src/sub/b.bin", "new b");
  ExpectFollowed(tree, layout, "folder made again");
  fs::remove(temp / "src/sub/b.bin");
  EXPECT_FALSE(layout.sectors().has_value());
  fs::create_directory(temp / "src/sub/b.bin");
  EXPECT_FALSE(layout.sectors().has_value()) << "a folder is no file";
}

// The writer's size against a compose of its own request, for the settings that the kept size
// follows and for those it leaves to a compose (UDF, DVD-Video, a boot image, an imported image).
class SizedWriter : public DataWriter {
 public:
  std::int64_t composed() { return ComposedSectors(composeRequest()); }
};

TEST(IncrementalLayout, TheWriterSizeIsTheComposedSizeUnderEverySetting) {
  TempFolder temp;
  temp.write("src/docs/readme.txt", std::string(3000, 'r'));
  temp.write("src/docs/Readme.TXT", std::string(5000, 'R'));
  const std::string boot = temp.write("boot.img", std::string(4 * 2048, 'b'));
  SizedWriter plain;
  plain.ItemAdd(S(temp / "src"));
  EXPECT_EQ(plain.volumeImageSizeSectors(), plain.composed());
  plain.ISOFileSaveStart(S(temp / "saved.iso"));
  WaitIdle(plain);
  ASSERT_EQ(plain.operationLastError(), 0);

  struct Setting {
    const char* what;
    std::function<void(SizedWriter&)> apply;
  };
  const std::vector<Setting> settings = {
      {"plain", [](SizedWriter&) {}},
      {"UDF bridge", [](SizedWriter& w) { w.setVolumeFileSystem(kFileSystemUdfBridge); }},
      {"DVD-Video", [](SizedWriter& w) { w.setVolumeFileSystem(kFileSystemDvdVideo); }},
      {"boot image",
       [&](SizedWriter& w) {
         w.SetAdditionalParam(u"BOOT IMAGE FILE NAME", S(boot));
         w.SetAdditionalParam(u"BOOT ENABLED", true);
       }},
      {"imported image", [&](SizedWriter& w) { w.ISOFileImport(S(temp / "saved.iso")); }},
  };
  for (const Setting& setting : settings) {
    SizedWriter writer;
    setting.apply(writer);
    writer.ItemMoveToRoot();
    writer.ItemAdd(S(temp / "src"));
    writer.ItemCreateFolder(S("made"));
    writer.ItemAdd(S(boot));
    EXPECT_EQ(writer.volumeImageSizeSectors(), writer.composed()) << setting.what;
    writer.ItemDelete();
    EXPECT_EQ(writer.volumeImageSizeSectors(), writer.composed()) << setting.what;
  }
}

// A source gone is seen at the next edit, as a compose sees it: the size is then 0.
TEST(IncrementalLayout, TheWriterReportsNoSizeOnceASourceIsGone) {
  TempFolder temp;
  const std::string file = temp.write("src/a.bin", std::string(9000, 'a'));
  SizedWriter writer;
  writer.ItemAdd(S(file));
  const std::int64_t before = writer.volumeImageSizeSectors();
  EXPECT_GT(before, 0);
  fs::remove(file);
  writer.ItemCreateFolder(S("edit"));
  EXPECT_EQ(writer.volumeImageSizeSectors(), 0);
  EXPECT_EQ(writer.composed(), 0);
  temp.write("src/a.bin", std::string(100, 'a'));
  writer.ItemRename(writer.itemID(), S("edited"));
  EXPECT_EQ(writer.volumeImageSizeSectors(), writer.composed());
  EXPECT_GE(writer.volumeImageSizeSectors(), before);
}

}  // namespace
}  // namespace tessel3::test
