// Images and sessions with UDF alone: listed by our UDF reader, edited and written again.

#include "platform/engines/tessel3/Tessel3Codes.h"
#include "platform/engines/tessel3/UdfImport.h"
#include "platform/engines/tessel3/tests/Tessel3TestSupport.h"

namespace tessel3::test {
namespace {

// A local folder as Listing shows it, below `disc` ("\Data").
std::map<std::string, std::int64_t> LocalListing(const std::string& folder,
                                                 const std::string& disc) {
  // The iterator below yields only what lies inside the folder, so the folder's own entry is put
  // in first.
  std::map<std::string, std::int64_t> listing{{disc, -1}};
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    std::string relative = fs::relative(entry.path(), folder).string();
    for (char& c : relative) c = c == '/' ? '\\' : c;
    // With disc "\Data", the local a/b/c/deep.txt becomes "\Data\a\b\c\deep.txt", the form of the
    // keys in Listing.
    listing[disc + "\\" + relative] =
        entry.is_directory() ? -1 : static_cast<std::int64_t>(entry.file_size());
  }
  return listing;
}

// Leaves the cursor on the item at `path` ("\a\b"); false when there is none.
bool MoveTo(DataWriter& writer, const std::string& path) {
  writer.ItemMoveToRoot();
  // Skips the leading backslash. For "\Data\binary.bin" the first round takes positions 1 to 4,
  // "Data", and the second 6 to 15, "binary.bin"; then at is 17, past the size of 16, and the loop
  // ends. The path "\" alone leaves the cursor on the root.
  std::size_t at = 1;
  while (at < path.size()) {
    // After the last name find returns npos, which min turns into the end of the path.
    const std::size_t end = std::min(path.find('\\', at), path.size());
    const std::string name = path.substr(at, end - at);
    writer.ItemMoveToChild();
    // The codes are 3845 for no child and 3847 for no next item, as in Listing. They are tested
    // before the name, since after a failed move the cursor is not on a new item.
    while (writer.operationLastError() != 3845 && writer.operationLastError() != 3847 &&
           U(DataWriter::ExtractFileName(writer.itemDestination())) != name) {
      writer.ItemMoveToNext();
    }
    // The cursor stays where the search stopped; it is not put back.
    if (writer.operationLastError() == 3845 || writer.operationLastError() == 3847) return false;
    at = end + 1;
  }
  return true;
}

struct AloneCase {
  std::uint16_t written;    // the revision of the image loaded
  std::int64_t udfVersion;  // "UDFVersion" of the image saved
  const char* revision;     // as udfinfo reports the loaded one
};

class UdfAlone : public ::testing::TestWithParam<AloneCase> {
 protected:
  TempFolder temp;
  DataWriter writer;
};

TEST_P(UdfAlone, ListedEditedAndSavedWithUdfAloneAgain) {
  const AloneCase& test = GetParam();
  const std::string source = MakeUdfSourceTree(temp);
  const std::string image = temp / "alone.udf";
  WriteUdfAlone(source, test.written, image);
  const std::string info = Shell("udfinfo " + Quote(image));
  EXPECT_NE(info.find(std::string("udfrev=") + test.revision), std::string::npos) << info;
  // isoinfo prints a volume id for an ISO 9660 volume, so its absence shows that the image has UDF
  // alone.
  EXPECT_EQ(Shell("isoinfo -d -i " + Quote(image)).find("Volume id"), std::string::npos);

  writer.ISOFileImport(S(image));
  ASSERT_EQ(writer.operationLastError(), 0);
  // std::get throws when the parameter holds another type, so these two lines check the type as
  // well as the value.
  EXPECT_EQ(std::get<std::int64_t>(writer.GetAdditionalParam(u"Record File System Type")), 1);
  EXPECT_NE(std::get<std::int64_t>(writer.GetAdditionalParam(u"Support Joliet")), 0);
  EXPECT_EQ(U(writer.volumeLabel()), "Only UDF");
  EXPECT_EQ(Listing(writer), LocalListing(source, "\\Data"));

  // Edit: one file out, one in; then save with UDF, which is UDF alone again.
  ASSERT_TRUE(MoveTo(writer, "\\Data\\binary.bin"));
  writer.ItemDelete();
  ASSERT_EQ(writer.operationLastError(), 0);
  // The deletion took place inside Data; the new file has to go to the root, beside it.
  writer.ItemMoveToRoot();
  writer.ItemAdd(S(temp.write("added/new.txt", "added after the import\n")));
  ASSERT_EQ(writer.operationLastError(), 0);
  // The local tree gets the same two edits, so that src as a whole can be compared with the
  // extracted image.
  fs::remove(source + "/binary.bin");
  fs::copy_file(temp / "added/new.txt", temp / "src/new.txt");
  writer.setVolumeFileSystem(kFileSystemUdfBridge);
  writer.SetAdditionalParam(u"UDFVersion", test.udfVersion);
  const std::string saved = temp / "saved.udf";
  writer.ISOFileSaveStart(S(saved));
  WaitIdle(writer);
  ASSERT_EQ(writer.operationLastError(), 0);

  const std::string out = temp / "out";
  Shell("7z x -y -o" + Quote(out) + " " + Quote(saved));
  // diff prints nothing and succeeds only for equal trees, so the output is exactly "same"; a
  // difference adds lines and suppresses the echo.
  EXPECT_EQ(Shell("diff -r " + Quote(temp / "src") + " " + Quote(out) + " && echo same"), "same\n");
  // A fresh writer knows nothing of the first import, so what it reports comes from the saved
  // file.
  DataWriter again;
  again.ISOFileImport(S(saved));
  ASSERT_EQ(again.operationLastError(), 0);
  EXPECT_EQ(std::get<std::int64_t>(again.GetAdditionalParam(u"Record File System Type")), 1);

  // The same compilation as ISO 9660 reads its content from the UDF image too.
  writer.setVolumeFileSystem(kFileSystemJoliet);
  const std::string iso = temp / "saved.iso";
  writer.ISOFileSaveStart(S(iso));
  WaitIdle(writer);
  ASSERT_EQ(writer.operationLastError(), 0);
  // The first two files come out of the loaded UDF image and new.txt from the local disk, so one
  // ISO mixes both kinds of source.
  for (const std::string path : {"Data/a/b/c/deep.txt", "Data/Ünïcödé ファイル.txt", "new.txt"}) {
    EXPECT_EQ(Shell("7z x -so " + Quote(iso) + " " + Quote(path)), ReadFile(temp / ("src/" + path)))
        << path;
  }
}

INSTANTIATE_TEST_SUITE_P(, UdfAlone,
                         ::testing::Values(AloneCase{0x0102, 201, "1.02"},
                                           AloneCase{0x0201, 260, "2.01"},
                                           AloneCase{0x0250, 201, "2.50"}),
                         [](const auto& info) {
                           // Test names may not contain a dot, so "1.02" gives "udf102". This
                           // relies on revisions being written as one digit, a dot and two digits.
                           return std::string("udf") + info.param.revision[0] +
                                  info.param.revision[2] + info.param.revision[3];
                         });

// A UDF volume the reader cannot follow gives no tree while images are parsed; unparsed it is
// taken as an image copied whole.
TEST(UdfImport, AVolumeTheReaderCannotFollowIsCopiedWholeOnlyUnparsed) {
  TempFolder temp;
  temp.write("src/a.txt", "a");
  const std::string image = temp / "broken.udf";
  WriteUdfAlone(temp / "src", 0x0201, image);
  {
    // The file set descriptor, first in the partition at sector 257, loses its tag.
    std::fstream file(image, std::ios::in | std::ios::out | std::ios::binary);
    // Opening for both reading and writing keeps the rest of the image, and put replaces the
    // single byte at offset 526336. The enclosing block closes the stream, so the change is on
    // disk before the import reads it.
    file.seekp(257 * 2048);
    file.put('\xFF');
  }
  DataWriter writer;
  writer.SetAdditionalParam(u"ParseISOFile", true);
  writer.ISOFileImport(S(image));
  ASSERT_EQ(writer.operationLastError(), 0);
  // The import ends with 0 all the same: a volume that cannot be followed shows as an empty tree,
  // not as an error.
  EXPECT_TRUE(Listing(writer).empty());
  EXPECT_EQ(std::get<std::int64_t>(writer.GetAdditionalParam(u"Record File System Type")), 1);
  // The setting is changed before a second import, which then lists the file itself under its own
  // name and size.
  writer.SetAdditionalParam(u"ParseISOFile", false);
  writer.ISOFileImport(S(image));
  ASSERT_EQ(writer.operationLastError(), 0);
  EXPECT_EQ(Listing(writer), (std::map<std::string, std::int64_t>{
                                 {"\\broken.udf", static_cast<std::int64_t>(fs::file_size(image))}}));
  EXPECT_EQ(std::get<std::int64_t>(writer.GetAdditionalParam(u"Record File System Type")), 1);
}

// Another writer's UDF (genisoimage's 1.02 beside ISO 9660) reads the same through our reader.
TEST(UdfReader, ReadsAnotherWritersVolume) {
  TempFolder temp;
  temp.write("tree/folder/inner.txt", "inner\n");
  std::string big(300000, '\0');
  // The pattern repeats every 251 bytes, which does not divide 2048: each sector starts 40 further
  // into it than the one before, so swapped or repeated neighbours would show.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i % 251);
  temp.write("tree/big.bin", big);
  const std::string image = temp / "other.iso";
  Shell("genisoimage -quiet -udf -V OTHER -o " + Quote(image) + " " + Quote(temp / "tree"));
  IsoDataSource* raw = nullptr;
  ASSERT_GE(iso_data_source_new_from_file(image.c_str(), &raw), 0);
  auto source = std::make_shared<const OpenDataSource>(raw, 0);
  const UdfVolume volume = ReadUdfVolume(*source);
  ASSERT_TRUE(volume.ok);
  EXPECT_EQ(volume.label, "OTHER");
  std::map<std::string, const UdfNode*> byName;
  // The map points into volume.root.children, so volume must stay alive and unchanged while it is
  // used.
  for (const UdfNode& node : volume.root.children) byName[node.name] = &node;
  // These checks must come before the lookups with [] below, which would insert a null pointer for
  // a missing name.
  ASSERT_EQ(byName.count("big.bin"), 1u);
  ASSERT_EQ(byName.count("folder"), 1u);
  EXPECT_EQ(byName["folder"]->children.at(0).name, "inner.txt");

  IsoStream* stream = UdfContentStream(source, *byName["big.bin"]);
  ASSERT_NE(stream, nullptr);
  ASSERT_EQ(iso_stream_get_size(stream), static_cast<off_t>(big.size()));
  ASSERT_EQ(iso_stream_open(stream), 1);
  std::string read(big.size(), '\0');
  // Chunks of 5000 bytes are no multiple of a 2048-byte sector, so most reads start or end inside
  // one. A short read is fine, as done advances by what was received.
  for (std::size_t done = 0; done < read.size();) {
    const int got = iso_stream_read(stream, read.data() + done,
                                    std::min<std::size_t>(5000, read.size() - done));
    // Zero would mean an early end and a negative value an error; without this stop the loop would
    // not finish.
    ASSERT_GT(got, 0);
    done += static_cast<std::size_t>(got);
  }
  iso_stream_close(stream);
  iso_stream_unref(stream);
  EXPECT_EQ(read, big);
}

}  // namespace
}  // namespace tessel3::test
