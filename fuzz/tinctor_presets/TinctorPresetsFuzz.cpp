// Arbitrary text read as a presets file; every preset it yields is made current and draws a
// short text into a small picture, so that no setting a file can hold breaks the painter.

#include <QtGui/QGuiApplication>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/engines/picra/Picture.h"
#include "platform/engines/tinctor3/ImageTextStatic3.h"
#include "platform/win/WinStrings.h"

namespace {

// Presets beyond these are loaded but not drawn, to keep each run short.
constexpr LONG kDrawnPresets = 8;

const std::string& InputPath() {
  static const std::string path = "/tmp/zorb-tinctor-presets-fuzz-" + std::to_string(getpid());
  return path;
}

void EnsureApplication() {
  static int argc = 1;
  static char name[] = "tinctor_presets";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* application = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return new QGuiApplication(argc, argv);
  }();
  (void)application;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  EnsureApplication();
  FILE* file = std::fopen(InputPath().c_str(), "wb");
  if (file == nullptr) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  ComPtr<CImageTextStatic3> text;
  if (FAILED(CImageTextStatic3::Create(text))) std::abort();
  Bstr path(Utf8ToString(InputPath()));
  text->LoadPresets(path.Get(), 0);
  LONG count = 0;
  text->GetPresetCount(&count);
  picra::Picture picture;
  picture.Allocate(64, 32);
  Bstr words(u"Ab\nc");
  for (LONG i = 0; i < count && i < kDrawnPresets; ++i) {
    text->put_currentPresetIndex(i);
    LONG index = -1;
    if (FAILED(text->get_currentPresetIndex(&index)) || index != i) std::abort();
    SAFEARRAY* array = picra::ToArray(picture);
    text->Draw(array, words.Get(), 2, 2, 60, 30);
    text->DrawEllipse(array, words.Get(), 2, 2, 60, 30, 90, -180);
    SafeArrayDestroy(array);
  }
  return 0;
}
