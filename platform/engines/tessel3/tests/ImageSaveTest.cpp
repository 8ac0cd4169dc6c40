// Saving the compilation as an image file, and importing images, checked with xorriso and isoinfo.

#include <sys/resource.h>

#include <csignal>
#include <set>

#include "platform/engines/tessel3/Tessel3Codes.h"
#include "platform/engines/tessel3/tests/Tessel3TestSupport.h"

namespace tessel3::test {
namespace {

// Each test fills a writer from files made in a temporary folder, saves it as an image, and reads
// the result back with outside tools or with a second DataWriter. A save runs in the background,
// so WaitIdle has to come before the final error, the ISOSaved flag or the saved file is looked
// at. The save helper covers saves that must succeed; tests of a second writer, a cancel or a
// failure start the save themselves and check the answers that differ. Images serve as input too,
// taken either as a tree of items or whole as one item.
class ImageSave : public ::testing::Test {
 protected:
  // Saves the compilation to `image` and checks the operation frame on the way.
  void save(const std::string& image) {
    writer.ISOFileSaveStart(S(image));
    const auto operation = writer.operation();
    // A small save may be over before this read, so 0 is as good an answer as the save code.
    EXPECT_TRUE(operation == kOperationImageSave || operation == 0);
    WaitIdle(writer);
    EXPECT_EQ(writer.operationLastError(), 0);
    EXPECT_EQ(writer.writePhase(), kPhaseDone);
    EXPECT_TRUE(std::get<bool>(writer.GetAdditionalParam(u"ISOSaved")));
    // The file must end exactly at the last counted sector of 2048 bytes: 400 sectors written
    // means 819200 bytes, with no tail and no gap.
    EXPECT_EQ(writer.sectorsWritten() * 2048, static_cast<std::int64_t>(fs::file_size(image)));
  }
  std::string extract(const std::string& image) {
    // The folder is named after the image's stem, "tree.iso" giving "out-tree", so images
    // extracted in one test need different stems.
    const std::string out = temp / ("out-" + fs::path(image).stem().string());
    Shell("xorriso -osirrox on -indev " + Quote(image) + " -extract / " + Quote(out));
    return out;
  }
  void importImage(const std::string& image) {
    writer.ISOFileImport(S(image));
    WaitIdle(writer);
  }
  // A second writer holding the image's tree, ready to edit.
  static void importTree(DataWriter& editor, const std::string& image) {
    // True asks for the files inside the image as items; false would give the image itself as a
    // single item.
    editor.SetAdditionalParam(u"ParseISOFile", true);
    editor.ISOFileImport(S(image));
    // ASSERT_EQ needs a function returning void. A failure here marks the test as failed but
    // leaves only this helper; the caller runs on.
    ASSERT_EQ(editor.operationLastError(), 0);
  }

  // Declared before the writer so that it is destroyed after it: the writer is gone before the
  // folder that holds its sources.
  TempFolder temp;
  DataWriter writer;
};

// The source tree of the round trip: deep folders, Unicode and long names, an empty file, a link.
std::string MakeSourceTree(const TempFolder& temp) {
  const std::string root = temp.folder("src/Data");
  std::string deep = "src/Data";
  // Ten levels below Data go past the eight directory levels of plain ISO 9660.
  for (int level = 1; level <= 10; ++level) deep += "/level" + std::to_string(level);
  temp.write(deep + "/bottom.txt", "ten folders down\n");
  temp.write("src/Data/Ünïcödé ファイル.txt", "Unicode name\n");
  // The name has 94 characters, too long for the 31 of ISO 9660 and the 64 of standard Joliet;
  // Rock Ridge must keep it whole.
  temp.write("src/Data/" + std::string(90, 'L') + ".dat", std::string(5000, 'l'));
  temp.write("src/Data/empty.bin", "");
  std::string binary(70000, '\0');
  // The i / 13 term keeps sectors from repeating: byte 0 is 0, while byte 2048 is 14336 + 157,
  // which is 157 modulo 256. A sector stored in the wrong place therefore shows up in the
  // comparison.
  for (std::size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>(i * 7 + i / 13);
  const std::string target = temp.write("elsewhere/target.bin", binary);
  // The target lies outside the folder that is added, so its bytes reach the image only if the
  // link is followed.
  fs::create_symlink(target, temp / "src/Data/link.bin");
  return root;
}

TEST_F(ImageSave, RoundTripOfAFolderTree) {
  const std::string source = MakeSourceTree(temp);
  writer.ItemAdd(S(source));
  ASSERT_EQ(writer.operationLastError(), 0);
  writer.setVolumeLabel(u"Round trip");
  const std::string image = temp / "tree.iso";
  save(image);

  // With -type f, link.bin is found only if it was stored as a regular file and not as a link.
  const std::string found = Shell("xorriso -indev " + Quote(image) + " -find / -type f");
  const std::string joliet = Shell("isoinfo -i " + Quote(image) + " -J -l");
  // isoinfo prints Joliet names in single-byte sets only; xorriso reads the Joliet tree in UTF-8.
  const std::string jolietTree =
      Shell("xorriso -rockridge off -joliet on -indev " + Quote(image) + " -find /");
  const std::string rock = Shell("isoinfo -i " + Quote(image) + " -R -l");
  for (const std::string name : {"bottom.txt", "Ünïcödé ファイル.txt", "empty.bin", "link.bin"}) {
    EXPECT_NE(found.find(name), std::string::npos) << name;
    EXPECT_NE(jolietTree.find(name), std::string::npos) << name;
    EXPECT_NE(rock.find(name), std::string::npos) << name;
  }
  // The whole path is matched, so a deep folder moved elsewhere or flattened would fail.
  EXPECT_NE(found.find("/Data/level1/level2/level3/level4/level5/level6/level7/level8/level9/"
                       "level10/bottom.txt"),
            std::string::npos);
  EXPECT_NE(rock.find(std::string(90, 'L') + ".dat"), std::string::npos);
  EXPECT_NE(rock.find("70000"), std::string::npos);
  // The long-named file is looked for by its size, 5000, since only the Rock Ridge listing is held
  // to its full name.
  for (const std::string line : {"70000 ", "link.bin", "5000 ", "empty.bin", "bottom.txt"}) {
    EXPECT_NE(joliet.find(line), std::string::npos) << line;
  }
  // The comparison with false passes only when the text is found. ISO 9660 identifiers have no
  // lower case or spaces, hence ROUND_TRIP, and the line end in the search rules out a longer
  // label.
  EXPECT_EQ(Shell("isoinfo -d -i " + Quote(image)).find("Volume id: ROUND_TRIP\n") ==
                std::string::npos,
            false);

  const std::string out = extract(image);
  const std::string expected = temp / "expected";
  // -L copies what links point to, so the expected tree holds link.bin as a plain file, as the
  // image does.
  Shell("cp -rL " + Quote(source) + " " + Quote(expected));
  // diff prints nothing for equal trees, and so might a command that failed to run; the echo after
  // && appears only on success.
  EXPECT_EQ(Shell("diff -r " + Quote(expected) + " " + Quote(out + "/Data") + " && echo same"),
            "same\n");
}

TEST_F(ImageSave, EditedImageSavedOverItself) {
  temp.write("disc/keep/a.txt", "kept a");
  writer.ItemAdd(S(temp / "disc/keep"));
  writer.ItemAdd(S(temp.write("disc/drop.txt", "dropped")));
  writer.ItemAdd(S(temp.write("disc/b.bin", std::string(9000, 'b'))));
  const std::string image = temp / "edit.iso";
  save(image);

  DataWriter editor;
  importTree(editor, image);
  EXPECT_FALSE(std::get<bool>(editor.GetAdditionalParam(u"BootEnabled")));
  EXPECT_EQ(std::get<std::int64_t>(editor.GetAdditionalParam(u"Record File System Type")), 0);
  auto listing = Listing(editor);
  ASSERT_EQ(listing.count("\\drop.txt"), 1u);
  EXPECT_EQ(listing.at("\\keep\\a.txt"), 6);
  // Image items name the image and the path inside it.
  editor.ItemMoveToRoot();
  // The count asserted above guarantees that \drop.txt exists at the root. Without it the loop
  // would not end, as ItemMoveToNext stays on the last item.
  editor.ItemMoveToChild();
  while (U(editor.itemDestination()) != "\\drop.txt") editor.ItemMoveToNext();
  EXPECT_EQ(U(editor.itemSource()), image + "\\drop.txt");
  editor.ItemDelete();
  // The target is also the source of what is kept: a.txt and b.bin are still read from edit.iso,
  // so its old bytes must last until the new image has them.
  editor.ISOFileSaveStart(S(image));
  WaitIdle(editor);
  ASSERT_EQ(editor.operationLastError(), 0);
  ASSERT_TRUE(std::get<bool>(editor.GetAdditionalParam(u"ISOSaved")));

  const std::string out = extract(image);
  EXPECT_FALSE(fs::exists(out + "/drop.txt"));
  EXPECT_EQ(ReadFile(out + "/keep/a.txt"), "kept a");
  EXPECT_EQ(ReadFile(out + "/b.bin"), std::string(9000, 'b'));
  // rfind with position 0 tests for a prefix only, so edit.iso itself passes while a leftover work
  // file named .edit.iso plus a suffix fails.
  for (const auto& entry : fs::directory_iterator(temp.path())) {
    EXPECT_EQ(entry.path().filename().string().rfind(".edit.iso", 0), std::string::npos);
  }
}

TEST_F(ImageSave, ProcessingPathNamesEveryFileReadOnce) {
  writer.ItemAdd(S(temp.write("disc/a.txt", "old a")));
  temp.write("disc/sub/b.bin", std::string(5000, 'b'));
  writer.ItemAdd(S(temp / "disc/sub"));
  const std::string image = temp / "old.iso";
  save(image);

  DataWriter editor;
  importTree(editor, image);
  const std::string own = temp.write("new/c.txt", "own c");
  editor.ItemAdd(S(own));
  editor.SetAdditionalParam(u"ProcessingPathMode", std::int64_t{1});
  editor.ISOFileSaveStart(S(temp / "new.iso"));
  WaitIdle(editor);
  ASSERT_EQ(editor.operationLastError(), 0);

  std::multiset<std::string> reported;
  // Each call hands out one path and an empty one ends the list. The multiset keeps duplicates, so
  // a file reported twice fails, while the order is left open.
  for (std::string path; !(path = U(editor.itemProcessingPath())).empty();) reported.insert(path);
  EXPECT_EQ(reported, (std::multiset<std::string>{image + "\\a.txt", image + "\\sub\\b.bin", own}));
  EXPECT_EQ(ReadFile(extract(temp / "new.iso") + "/sub/b.bin"), std::string(5000, 'b'));
}

TEST_F(ImageSave, ImageTakenWholeIsCopiedByteForByte) {
  writer.ItemAdd(S(temp.write("w/file.txt", "whole")));
  const std::string image = temp / "whole.iso";
  save(image);
  DataWriter whole;
  // Unparsed, the image is one item under its own file name. The size in sectors must then be that
  // of the image alone, not of a new file system wrapped around it.
  whole.SetAdditionalParam(u"ParseISOFile", false);
  whole.ISOFileImport(S(image));
  ASSERT_EQ(whole.operationLastError(), 0);
  const auto listing = Listing(whole);
  ASSERT_EQ(listing.size(), 1u);
  EXPECT_EQ(listing.begin()->first, "\\whole.iso");
  EXPECT_EQ(std::get<std::int64_t>(whole.GetAdditionalParam(u"volumeImageSizeSectors")) * 2048,
            static_cast<std::int64_t>(fs::file_size(image)));
  const std::string copy = temp / "copy.iso";
  whole.ISOFileSaveStart(S(copy));
  WaitIdle(whole);
  EXPECT_EQ(whole.operationLastError(), 0);
  EXPECT_EQ(ReadFile(copy), ReadFile(image));
}

// A CD image of another format: raw Mode 1 sectors (sync, header, user data, error fields), as
// ".bin" images hold them; only ZorbPellamy reads it.
std::string RawMode1(const std::string& iso) {
  // Packs two decimal digits into one byte: 59 gives 5 * 16 + 9, which is 0x59.
  const auto bcd = [](unsigned value) { return static_cast<char>(value / 10 * 16 + value % 10); };
  std::string raw;
  // Addresses count 75 frames a second and start at 150, the two seconds before the first data
  // sector. Sector 0 is 00:02:00; sector 16 has address 166, so 00:02:16.
  for (std::size_t at = 0, address = 150; at < iso.size(); at += 2048, ++address) {
    // The length is given because the pattern starts with a zero byte, at which a plain C string
    // would end.
    raw += std::string("\0\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\0", 12);
    raw += {bcd(address / 4500), bcd(address / 75 % 60), bcd(address % 75), '\x01'};
    raw += iso.substr(at, 2048);
    // Filler completes the 2352 bytes: 12 + 4 + 2048 + 288. These are no computed check codes, and
    // a reader that took them for data would put 0xA5 bytes into the copy.
    raw += std::string(288, '\xA5');
  }
  return raw;
}

TEST_F(ImageSave, OtherImageFormatsAreReadThroughTheImageLibrary) {
  writer.ItemAdd(S(temp.write("w/notes.txt", "notes in a raw image")));
  writer.ItemAdd(S(temp.write("w/data.bin", std::string(12000, 'd'))));
  const std::string iso = temp / "source.iso";
  save(iso);
  const std::string raw = temp.write("image.bin", RawMode1(ReadFile(iso)));

  for (const bool parse : {true, false}) {
    SCOPED_TRACE(parse ? "tree" : "whole");
    DataWriter reader;
    reader.SetAdditionalParam(u"ParseISOFile", parse);
    reader.ISOFileImport(S(raw));
    ASSERT_EQ(reader.operationLastError(), 0);
    EXPECT_FALSE(std::get<bool>(reader.GetAdditionalParam(u"IsEncryptedImage")));
    const std::string copy = temp / (parse ? "tree.iso" : "whole.iso");
    reader.ISOFileSaveStart(S(copy));
    WaitIdle(reader);
    ASSERT_EQ(reader.operationLastError(), 0);
    // A parsed image is laid out anew on saving, so only its files can be compared; the whole one
    // must give back the original image.
    if (parse) {
      EXPECT_EQ(Listing(reader).count("\\notes.txt"), 1u);
      const std::string out = extract(copy);
      EXPECT_EQ(ReadFile(out + "/notes.txt"), "notes in a raw image");
      EXPECT_EQ(ReadFile(out + "/data.bin"), std::string(12000, 'd'));
    } else {
      EXPECT_EQ(Listing(reader).size(), 1u);
      EXPECT_EQ(ReadFile(copy), ReadFile(iso));  // the image's user data, sector for sector
    }
  }
}

TEST_F(ImageSave, ImportRefusals) {
  // 100000 bytes reach well past sector 16, at byte 32768, where ISO 9660 descriptors begin, so
  // the refusal is for the content and not for a short file.
  const std::string text = temp.write("not-an-image.iso", std::string(100000, 'x'));
  struct Case {
    std::string path;
    std::int32_t code;
  };
  const Case cases[] = {{text, kUnknownFormat}, {temp / "missing.iso", kImageOpenError},
                        {temp.folder("a-folder"), kImageOpenError}};
  for (const auto& c : cases) {
    writer.ISOFileImport(S(c.path));
    WaitIdle(writer);
    EXPECT_EQ(writer.operationLastError(), c.code) << c.path;
    // A refused import adds nothing, and the same writer must still answer the next case
    // correctly.
    EXPECT_TRUE(Listing(writer).empty());
  }
}

TEST_F(ImageSave, BootImageAsFloppyEmulation) {
  // 1474560 bytes is the exact size of a 1.44 MB floppy, and the report below must name that
  // emulation.
  std::string floppy(1440 * 1024, '\0');
  // Every 512-byte sector starts with its number modulo 256, so the search for the first 4096
  // bytes cannot match a run of zeros.
  for (std::size_t i = 0; i < floppy.size(); i += 512) floppy[i] = static_cast<char>(i / 512);
  floppy[510] = '\x55';
  floppy[511] = '\xAA';
  const std::string bootFile = temp.write("FDOEM.IMA", floppy);
  writer.ItemAdd(S(temp.write("boot/readme.txt", "bootable")));
  writer.SetAdditionalParam(u"BOOT ENABLED", true);
  writer.SetAdditionalParam(u"BOOT IMAGE FILE NAME", S(bootFile));
  const std::string image = temp / "boot.iso";
  save(image);
  const std::string report =
      Shell("xorriso -indev " + Quote(image) + " -report_el_torito plain");
  EXPECT_NE(report.find("  fd1.4  "), std::string::npos) << report;
  // The boot image's bytes are in the image, but no directory shows it or its catalogue.
  const std::string content = ReadFile(image);
  EXPECT_NE(content.find(floppy.substr(0, 4096)), std::string::npos);
  const std::string files = Shell("xorriso -indev " + Quote(image) + " -find /");
  EXPECT_EQ(files.find("boot.img"), std::string::npos) << files;
  EXPECT_EQ(files.find("boot.cat"), std::string::npos) << files;

  DataWriter reader;
  reader.ISOFileImport(S(image));
  EXPECT_EQ(reader.operationLastError(), 0);
  EXPECT_TRUE(std::get<bool>(reader.GetAdditionalParam(u"BootEnabled")));
  // The one item is readme.txt: the boot image comes back as a setting, not as a file.
  EXPECT_EQ(Listing(reader).size(), 1u);
}

TEST_F(ImageSave, CancelLeavesTheTargetUntouched) {
  const std::string big = temp / "big.bin";
  fs::resize_file(std::string(temp.write("big.bin", "")), 0);
  fs::resize_file(big, 1ull << 30);  // sparse: quick to read, long enough to cancel mid-way
  writer.ItemAdd(S(big));
  const std::string image = temp.write("target.iso", "the old image");
  writer.ISOFileSaveStart(S(image));
  // Waits for the first sector, for at most about a minute, and gives up early if the save ends.
  for (int i = 0; i < 60000 && writer.sectorsWritten() == 0 && writer.operation(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Without a sector written, the cancel would not test a save that had begun to write.
  ASSERT_GT(writer.sectorsWritten(), 0);
  writer.ISOFileSaveCancel();
  EXPECT_EQ(writer.writePhase(), kPhaseCancelled);
  WaitIdle(writer);
  EXPECT_EQ(ReadFile(image), "the old image");
  EXPECT_FALSE(std::get<bool>(writer.GetAdditionalParam(u"ISOSaved")));
  // The test makes no dot files of its own, so one found here would be a work file left by the
  // save.
  for (const auto& entry : fs::directory_iterator(temp.path())) {
    EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
  }
}

TEST_F(ImageSave, FailingSaveLeavesTheTargetUntouched) {
  writer.ItemAdd(S(temp.write("data.bin", std::string(4 << 20, 'd'))));
  const std::string image = temp.write("target.iso", "the old image");
  // A file-size limit makes the write fail part-way; it runs in a child process.
  const auto limitedSave = [&] {
    // By default this signal kills the process; ignored, it lets the write return an error that
    // the writer can report.
    std::signal(SIGXFSZ, SIG_IGN);
    // 1 MiB against 4 MiB of data. The hard limit is lowered too, which an ordinary process cannot
    // undo, so it must not touch the test process.
    rlimit limit{1 << 20, 1 << 20};
    setrlimit(RLIMIT_FSIZE, &limit);
    writer.ISOFileSaveStart(S(image));
    WaitIdle(writer);
    const bool saved = std::get<bool>(writer.GetAdditionalParam(u"ISOSaved"));
    // The child's writer is out of the parent's reach, so its result travels as the exit code; the
    // files are shared and checked by the parent.
    std::exit(!saved && writer.operationLastError() == kOperationError ? 0 : 1);
  };
  EXPECT_EXIT(limitedSave(), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(ReadFile(image), "the old image");
  for (const auto& entry : fs::directory_iterator(temp.path())) {
    EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
  }
}

}  // namespace
}  // namespace tessel3::test
