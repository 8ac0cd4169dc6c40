#pragma once
// The Qt application the forms tests run in (offscreen), made once for the whole test program.

#include <QApplication>

inline void EnsureTestApplication() {
  if (QApplication::instance() != nullptr) return;
  static int argc = 1;
  static char name[] = "zorb_vcl_tests";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication application(argc, argv);
}
