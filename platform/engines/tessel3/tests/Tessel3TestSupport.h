#pragma once
// Small fixtures of the writer's tests: a temporary folder with files, a bounded wait for the
// writer, a walk of its tree, shell helpers for the image checkers, and trees and images of UDF.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>

#include "platform/engines/tessel3/DataWriter.h"
#include "platform/engines/tessel3/SourceAdder.h"
#include "platform/engines/tessel3/Tessel3Codes.h"
#include "platform/win/WinStrings.h"

namespace tessel3::test {

namespace fs = std::filesystem;

class TempFolder {
 public:
  explicit TempFolder(const fs::path& base = fs::temp_directory_path()) {
    std::string pattern = (base / "tessel3-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempFolder() {
    std::error_code ignored;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }
  std::string operator/(const std::string& relative) const { return (path_ / relative).string(); }

  // Writes `content` to `relative`, creating the folders on the way; returns the full path.
  std::string write(const std::string& relative, const std::string& content) const {
    const fs::path file = path_ / relative;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
    return file.string();
  }
  std::string folder(const std::string& relative) const {
    fs::create_directories(path_ / relative);
    return (path_ / relative).string();
  }

 private:
  fs::path path_;
};

inline String S(const std::string& text) { return Utf8ToString(text); }
inline std::string U(const String& text) { return StringToUtf8(text); }

// Waits until the writer is idle; the bound only stops a hang.
inline void WaitIdle(DataWriter& writer) {
  for (int i = 0; i < 60000 && writer.operation() != 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(writer.operation(), 0) << "the writer did not finish";
}

// Every item below the root as "\disc\path" -> size (folders -1), walked with the cursor.
inline std::map<std::string, std::int64_t> Listing(DataWriter& writer) {
  std::map<std::string, std::int64_t> listing;
  std::function<void()> walk = [&] {
    writer.ItemMoveToChild();
    if (writer.operationLastError() == 3845) return;
    do {
      listing[U(writer.itemDestination())] = writer.itemType() == 1 ? -1 : writer.itemSize();
      if (writer.itemType() == 1) walk();
      writer.ItemMoveToNext();
    } while (writer.operationLastError() != 3847);
    writer.ItemMoveToParent();
  };
  writer.ItemMoveToRoot();
  walk();
  return listing;
}

inline std::string Shell(const std::string& command) {
  std::string output;
  FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (!pipe) return output;
  char buffer[4096];
  while (std::size_t got = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, got);
  pclose(pipe);
  return output;
}

inline std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The UDF tests' tree: Unicode and long names, an empty folder, an empty file, nested folders.
inline std::string MakeUdfSourceTree(const TempFolder& temp) {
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

// What the writer writes once the loaded image has UDF alone, made here from a local folder.
inline void WriteUdfAlone(const std::string& source, std::uint16_t revision,
                          const std::string& image) {
  ItemTree tree;
  ASSERT_EQ(AddSource(tree, tree.root(), source, AddOptions{}), 0);
  ComposeRequest request;
  request.tree = &tree;
  request.volume.label = "Only UDF";
  request.volume.fileSystem = kFileSystemUdfBridge;
  request.volume.udfRevision = revision;
  request.volume.udfAlone = true;
  ComposedImage composed = ComposeImage(request);
  ASSERT_EQ(composed.error, 0);
  const auto stream = ComposedStream(std::move(composed));
  std::ofstream out(image, std::ios::binary);
  std::vector<std::uint8_t> sector(2048);
  for (std::int64_t i = 0; i < stream->sectors(); ++i) {
    ASSERT_TRUE(stream->read(sector.data(), 1));
    out.write(reinterpret_cast<const char*>(sector.data()), 2048);
  }
}

}  // namespace tessel3::test
