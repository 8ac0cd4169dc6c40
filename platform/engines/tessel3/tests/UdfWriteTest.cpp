// Images written with UDF beside ISO 9660, read back with udfinfo, 7z and isoinfo.

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <sstream>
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

struct RevisionCase {
  std::int32_t fileSystem;
  std::int64_t udfVersion;
  const char* revision;  // as udfinfo reports it
};

class UdfRevisions : public UdfWrite, public ::testing::WithParamInterface<RevisionCase> {};

TEST_P(UdfRevisions, TreeReadBackWholeThroughUdfAndIso) {
  const RevisionCase& test = GetParam();
  const std::string source = MakeUdfSourceTree(temp);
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
                                           RevisionCase{kFileSystemUdfBridge, 260, "2.50"},
                                           RevisionCase{kFileSystemDvdVideo, 201, "1.02"}),
                         [](const auto& info) {
                           return "fs" + std::to_string(info.param.fileSystem) + "_udf" +
                                  std::to_string(info.param.udfVersion);
                         });

struct IsoFile {
  std::string path;
  std::uint32_t start = 0;
  std::uint64_t bytes = 0;
};

// The files of the ISO 9660 side with their extents, from `isoinfo -R -l`, by start sector.
std::vector<IsoFile> IsoFiles(const std::string& image) {
  std::istringstream listing(Shell("isoinfo -R -l -i " + Quote(image)));
  std::vector<IsoFile> files;
  std::string folder;
  for (std::string line; std::getline(listing, line);) {
    if (line.rfind("Directory listing of ", 0) == 0) folder = line.substr(21);
    const auto open = line.find('['), close = line.find(']');
    if (line.empty() || line[0] != '-' || open == std::string::npos || close == std::string::npos) {
      continue;
    }
    IsoFile file;
    std::istringstream fields(line.substr(0, open));
    std::string field;
    for (int i = 0; i < 5; ++i) fields >> field;
    file.bytes = std::stoull(field);
    file.start = static_cast<std::uint32_t>(std::stoul(line.substr(open + 1)));
    std::string name = line.substr(close + 3);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    file.path = folder + name;
    files.push_back(file);
  }
  std::sort(files.begin(), files.end(), [](const IsoFile& a, const IsoFile& b) { return a.start < b.start; });
  return files;
}

// A DVD-Video folder with stand-ins for its files, named in mixed case and added in no order:
// on the disc the folders are upper case, AUDIO_TS is there, and the VIDEO_TS files come first,
// each in one piece, in the order players read them.
TEST_F(UdfWrite, DvdVideoFilesFirstInPlayerOrder) {
  const std::vector<std::pair<std::string, std::size_t>> order = {
      {"VIDEO_TS.IFO", 12288}, {"VIDEO_TS.VOB", 30000}, {"VIDEO_TS.BUP", 12288},
      {"VTS_01_0.IFO", 20480}, {"VTS_01_0.VOB", 5000},  {"VTS_01_1.VOB", 70001},
      {"VTS_01_2.VOB", 4096},  {"VTS_01_0.BUP", 20480}, {"VTS_02_0.IFO", 8192},
      {"VTS_02_1.VOB", 9000},  {"VTS_02_0.BUP", 8192},  {"VIDEO_TS.TXT", 10}};
  // Written in reverse name order, some in lower case, a data folder before VIDEO_TS.
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    std::string name = it->first;
    if (it->first.find("VTS_01") == 0) {
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    temp.write("movie/Video_ts/" + name, std::string(it->second, name[4]));
  }
  temp.write("movie/Extra/AAA first by name.txt", std::string(50000, 'x'));
  writer.setVolumeFileSystem(kFileSystemDvdVideo);
  writer.SetAdditionalParam(u"UDFVersion", std::int64_t{201});
  writer.setVolumeLabel(u"MOVIE");
  writer.ItemAdd(S(temp / "movie/Extra"));
  writer.ItemAdd(S(temp / "movie/Video_ts"));
  ASSERT_EQ(writer.operationLastError(), 0);
  const std::string image = temp / "dvd.iso";
  save(image);

  const std::string info = Shell("udfinfo " + Quote(image));
  EXPECT_NE(info.find("udfrev=1.02"), std::string::npos) << info;
  EXPECT_NE(info.find("label=MOVIE"), std::string::npos) << info;
  const std::string out = extract(image);
  EXPECT_TRUE(fs::is_directory(out + "/AUDIO_TS"));
  EXPECT_TRUE(fs::is_empty(out + "/AUDIO_TS"));
  for (const auto& [name, bytes] : order) {
    EXPECT_EQ(fs::file_size(out + "/VIDEO_TS/" + name), bytes) << name;
  }
  // The compilation itself keeps its names.
  EXPECT_EQ(Listing(writer).count("\\Video_ts\\vts_01_0.ifo"), 1u);

  const std::vector<IsoFile> files = IsoFiles(image);
  ASSERT_EQ(files.size(), order.size() + 1);
  for (std::size_t i = 0; i < order.size(); ++i) {
    EXPECT_EQ(files[i].path, "/VIDEO_TS/" + order[i].first);
    if (i == 0) continue;
    EXPECT_EQ(files[i].start, files[i - 1].start + (files[i - 1].bytes + 2047) / 2048) << files[i].path;
  }
  EXPECT_EQ(files.back().path, "/Extra/AAA first by name.txt");
}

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
  // 2.01 records the extents short, 2.50 long (its entries lie in the metadata partition).
  for (const std::int64_t version : {201, 260}) {
    writer.SetAdditionalParam(u"UDFVersion", version);
    const std::string image = temp / "big.iso";
    save(image);
    EXPECT_TRUE(big.matches("7z x -so " + Quote(image) + " big.bin")) << version;
  }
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
