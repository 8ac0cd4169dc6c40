/*
 * Starts the windowing layer for the tests and gives them skin files on disk and small bitmaps to
 * compare. Skin files and missing paths take their names from one counter inside one scratch
 * folder.
 */
#include "kyt/tests/KytTestSupport.h"

#include <filesystem>
#include <fstream>

#include "platform/vcl/VclTesting.h"
#include "platform/win/WinStrings.h"

namespace kyttest {

namespace {

class KytEnvironment : public testing::Environment {
 public:
  void SetUp() override { InitVclTesting(); }
};

// Registered during static initialization, so SetUp runs before the first test. The test framework
// owns the object and deletes it.
[[maybe_unused]] testing::Environment* const environment = testing::AddGlobalTestEnvironment(new KytEnvironment);

// The process's own folder, gone when the process ends.
std::filesystem::path Folder() {
  // Made on the first call only; mkdtemp writes the final name into pattern.
  static const struct Scratch {
    std::filesystem::path path = [] {
      std::string pattern = (std::filesystem::temp_directory_path() / "kyt-tests-XXXXXX").string();
      if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
      return std::filesystem::path(pattern);
    }();
    ~Scratch() {
      std::error_code ignored;
      // The error code overload keeps a failed removal from throwing out of a destructor.
      std::filesystem::remove_all(path, ignored);
    }
  } scratch;
  return scratch.path;
}

int counter = 0;

}  // namespace

String WriteSkinFile(const std::vector<std::uint8_t>& Bytes) {
  const std::filesystem::path path = Folder() / ("skin" + std::to_string(++counter) + ".skn");
  // The temporary stream closes at the end of this statement, so the file is complete before its
  // path is returned.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(Bytes.data()),
                                              static_cast<std::streamsize>(Bytes.size()));
  return Utf8ToString(path.string());
}

String WriteSkinFile(const kytskin::SkinSpec& Skin) { return WriteSkinFile(kytskin::WriteSkin(Skin)); }

String MissingSkinFile() { return Utf8ToString((Folder() / ("missing" + std::to_string(++counter) + ".skn")).string()); }

std::unique_ptr<TBitmap> Filled(int Width, int Height, TColor Color) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetSize(Width, Height);
  bitmap->Canvas()->Brush()->SetColor(Color);
  bitmap->Canvas()->FillRect(Rect(0, 0, Width, Height));
  return bitmap;
}

TColor At(TBitmap* Bitmap, int X, int Y) { return Bitmap->Canvas()->Pixels(X, Y); }

kytskin::ElementSpec ColorElement(const std::string& Name, std::vector<std::int32_t> Colors) {
  kytskin::ElementSpec element;
  element.name = Name;
  element.colors = std::move(Colors);
  return element;
}

}  // namespace kyttest
