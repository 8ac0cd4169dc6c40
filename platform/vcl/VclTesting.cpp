#include "platform/vcl/VclTesting.h"

#include <QApplication>
#include <cstdlib>
#include <filesystem>

void InitVclTesting() {
  if (QCoreApplication::instance()) return;
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (!std::getenv("ZORB_REGISTRY_DIR")) {
    std::string pattern = (std::filesystem::temp_directory_path() / "zorb-vcl-XXXXXX").string();
    if (mkdtemp(pattern.data())) setenv("ZORB_REGISTRY_DIR", pattern.c_str(), 1);
  }
  static int argc = 1;
  static char name[] = "zorb-vcl-test";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
  SetFontFaceOverride(u"DejaVu Sans");
}
