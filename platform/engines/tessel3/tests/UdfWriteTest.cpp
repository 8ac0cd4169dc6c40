// Images written with UDF beside ISO 9660, read back with udfinfo, 7z and isoinfo.

#include <unistd.h>

#include <cstring>
#include <vector>

#include "platform/engines/tessel3/Tessel3Codes.h"
#include "platform/engines/tessel3/tests/Tessel3TestSupport.h"

namespace tessel3::test {
namespace {

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

class UdfWrite : public ::testing::Test {
 protected:
  void save(const std::string& image) {
    writer.ISOFileSaveStart(S(image));
    WaitIdle(writer);
    ASSERT_EQ(writer.operationLastError(), 0);
    EXPECT_EQ(writer.sectorsWritten() * 2048, static_cast<std::int64_t>(fs::file_size(image)));
  }
  // Extracts the image's UDF tree with 7z (which prefers UDF to ISO 9660 on a bridge image).
  std::string extract(const std::string& image) {
    const std::string out = temp / ("out-" + fs::path(image).stem().string());
    Shell("7z x -y -o" + Quote(out) + " " + Quote(image));
    return out;
  }

  TempFolder temp;
  DataWriter writer;
};

// Unicode and long names, an empty folder, an empty file and nested folders.
std::string MakeSourceTree(const TempFolder& temp) {
  const std::string root = temp.folder("src/Data");
  temp.folder("src/Data/Empty folder");
  temp.write("src/Data/a/b/c/deep.txt", "three folders down\n");
  temp.write("src/Data/Ünïcödé ファイル.txt", "Unicode name\n");
  temp.write("src/Data/" + std::string(120, 'L') + ".dat", std::string(5000, 'l'));
  temp.write("src/Data/empty.bin", "");
  std::string binary(70000, '\0');
  for (std::size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>(i * 7 + i / 13);
  temp.write("src/Data/binary.bin", binary);
  return root;
}

struct RevisionCase {
  std::int32_t fileSystem;
  std::int64_t udfVersion;
  const char* revision;  // as udfinfo reports it
};

class UdfRevisions : public UdfWrite, public ::testing::WithParamInterface<RevisionCase> {};

TEST_P(UdfRevisions, TreeReadBackWholeThroughUdfAndIso) {
  const RevisionCase& test = GetParam();
  const std::string source = MakeSourceTree(temp);
  writer.ItemAdd(S(source));
  ASSERT_EQ(writer.operationLastError(), 0);
  writer.setVolumeLabel(u"Udf volume");
  writer.setVolumeFileSystem(test.fileSystem);
  writer.SetAdditionalParam(u"UDFVersion", test.udfVersion);
  const std::int64_t layout = writer.volumeImageSizeSectors();
  const std::string image = temp / "udf.iso";
  save(image);
  EXPECT_EQ(layout * 2048, static_cast<std::int64_t>(fs::file_size(image)));
  EXPECT_EQ(std::get<std::int64_t>(writer.GetAdditionalParam(u"UDFVersion")), test.udfVersion);

  const std::string info = Shell("udfinfo " + Quote(image));
  EXPECT_NE(info.find(std::string("udfrev=") + test.revision), std::string::npos) << info;
  EXPECT_NE(info.find("label=Udf volume"), std::string::npos) << info;

  const std::string out = extract(image);
  const std::string listing = Shell("7z l " + Quote(image));
  EXPECT_NE(listing.find("Type = Udf"), std::string::npos) << listing;
  EXPECT_TRUE(fs::is_directory(out + "/Data/Empty folder"));
  EXPECT_EQ(Shell("diff -r " + Quote(source) + " " + Quote(out + "/Data") + " && echo same"),
            "same\n");

  // The ISO 9660 side lists the same files.
  const std::string rock = Shell("isoinfo -i " + Quote(image) + " -R -l");
  for (const std::string name : {"deep.txt", "Ünïcödé ファイル.txt", "empty.bin", "binary.bin",
                                 "Empty folder"}) {
    EXPECT_NE(rock.find(name), std::string::npos) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(, UdfRevisions,
                         ::testing::Values(RevisionCase{kFileSystemUdfBridge, 201, "2.01"},
                                           RevisionCase{kFileSystemDvdVideo, 201, "1.02"}),
                         [](const auto& info) {
                           return "fs" + std::to_string(info.param.fileSystem) + "_udf" +
                                  std::to_string(info.param.udfVersion);
                         });

// Bytes of a sparse file: zeros but for a few marks.
struct SparseFile {
  std::int64_t size = 0;
  std::map<std::int64_t, std::string> marks;

  void write(const std::string& path) const {
    std::ofstream out(path, std::ios::binary);
    for (const auto& [at, text] : marks) {
      out.seekp(at);
      out << text;
    }
    out.close();
    fs::resize_file(path, static_cast<std::uintmax_t>(size));
  }
  // Whether `command`'s output is these bytes, read in large chunks.
  bool matches(const std::string& command) const {
    FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe) return false;
    std::vector<char> chunk(1 << 20), expected(chunk.size());
    std::int64_t at = 0;
    bool same = true;
    for (ssize_t got; (got = read(fileno(pipe), chunk.data(), chunk.size())) > 0;) {
      std::fill(expected.begin(), expected.end(), '\0');
      for (const auto& [mark, text] : marks) {
        for (std::size_t i = 0; i < text.size(); ++i) {
          const std::int64_t offset = mark + static_cast<std::int64_t>(i) - at;
          if (offset >= 0 && offset < static_cast<std::int64_t>(got)) expected[offset] = text[i];
        }
      }
      same = same && std::memcmp(chunk.data(), expected.data(), static_cast<std::size_t>(got)) == 0;
      at += static_cast<std::int64_t>(got);
    }
    pclose(pipe);
    return same && at == size;
  }
};

// A file over 4 GiB lies in several UDF extents; its source is sparse, and so is the image. Both
// live in memory where there is a memory file system: reading holes there costs no page filling.
TEST_F(UdfWrite, FileOverFourGiBReadBackWhole) {
  if (kSanitized) GTEST_SKIP() << "four gigabytes through the sanitizers: the default build covers it";
  constexpr std::int64_t kGiB = std::int64_t{1} << 30;
  const TempFolder temp(fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path());
  SparseFile big;
  big.size = 4 * kGiB + 5004;
  big.marks = {{0, "head"}, {kGiB - 2, "across the first extent"},
               {4 * kGiB - 3, "across 4 GiB"}, {4 * kGiB + 5000, "tail"}};
  fs::create_directories(temp.path() / "src");
  big.write(temp / "src/big.bin");
  writer.ItemAdd(S(temp / "src/big.bin"));
  ASSERT_EQ(writer.operationLastError(), 0);
  writer.setVolumeFileSystem(kFileSystemUdfBridge);
  writer.SetAdditionalParam(u"UDFVersion", std::int64_t{201});
  const std::string image = temp / "big.iso";
  save(image);
  EXPECT_TRUE(big.matches("7z x -so " + Quote(image) + " big.bin"));
}

TEST_F(UdfWrite, SizeCountsTheUdfStructures) {
  temp.write("src/a.txt", "a");
  writer.ItemAdd(S(temp / "src"));
  const std::int64_t iso = writer.volumeImageSizeSectors();
  writer.setVolumeFileSystem(kFileSystemUdfBridge);
  const std::int64_t udf = writer.volumeImageSizeSectors();
  // At least the volume structures up to the anchor at 256, the entries and the closing anchor.
  EXPECT_GE(udf, iso + 257 + 4);
  writer.setVolumeFileSystem(kFileSystemJoliet);
  EXPECT_EQ(writer.volumeImageSizeSectors(), iso);
}

}  // namespace
}  // namespace tessel3::test
