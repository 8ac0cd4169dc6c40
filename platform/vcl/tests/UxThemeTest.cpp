// The visual-style library backed by the Qt style: every class, part and state the Kyt controls
// draw paints pixels, and a palette change reaches the top-level windows as WM_THEMECHANGED.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>

#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/UxTheme.h"
#include "platform/vcl/VclTesting.h"
#include "platform/win/Modules.h"

namespace {

// Reaches the theme functions as a program would, by loading the library and looking each one up
// by name, so the tests cover the exported names as well. InstallUxTheme has to run before the
// load.
struct Library {
  HMODULE module;
  template <class Proc>
  Proc Get(const char* name) {
    // The caller's type is taken on trust: it must match the named function's signature, and an
    // unknown name gives null.
    return reinterpret_cast<Proc>(GetProcAddress(module, name));
  }
  Library() {
    InstallUxTheme();
    module = LoadLibraryExA("uxtheme.dll", nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  }
};

// One theme class with some of its parts; each part is tested in every state from firstState to
// lastState, both included.
struct Triple {
  const char16_t* cls;
  std::vector<int> parts;
  int firstState, lastState;
};

// A class appears several times when its parts have different state ranges. For example, TRACKBAR
// parts 1, 2, 3 and 6 are drawn in states 1 to 5, which is 20 drawings, but parts 9 and 10 only in
// state 1.
const Triple kMapped[] = {
    {u"BUTTON", {1}, 1, 4},        {u"BUTTON", {2}, 1, 8},         {u"BUTTON", {3}, 0, 8},
    {u"BUTTON", {4}, 1, 2},        {u"TOOLBAR", {1}, 2, 3},        {u"WINDOW", {1}, 1, 3},
    {u"WINDOW", {15, 17, 18, 21}, 1, 4}, {u"WINDOW", {29}, 0, 0},  {u"EDIT", {11}, 10, 11},
    {u"EDIT", {12}, 12, 12},       {u"HEADER", {0}, 0, 0},         {u"HEADER", {0}, 4, 4},
    {u"HEADER", {1}, 1, 3},        {u"LISTVIEW", {12}, 12, 12},    {u"TREEVIEW", {2}, 0, 2},
    {u"TREEVIEW", {11}, 10, 10},   {u"Windows", {2, 5}, 0, 0},     {u"SCROLLBAR", {1}, 0, 20},
    {u"SCROLLBAR", {2, 3, 4, 6}, 1, 4}, {u"COMBOBOX", {1}, 1, 4},  {u"PROGRESS", {1, 2, 3, 4}, 0, 1},
    {u"TRACKBAR", {1, 2, 3, 6}, 1, 5}, {u"TRACKBAR", {9, 10}, 1, 1}, {u"SPIN", {1, 2}, 1, 4},
};

}  // namespace

TEST(UxTheme, EveryMappedPartPaints) {
  Library uxtheme;
  ASSERT_NE(uxtheme.module, nullptr);
  auto open = uxtheme.Get<OpenThemeDataProc>("OpenThemeData");
  auto close = uxtheme.Get<CloseThemeDataProc>("CloseThemeData");
  auto draw = uxtheme.Get<DrawThemeBackgroundProc>("DrawThemeBackground");
  ASSERT_TRUE(open && close && draw);
  for (const Triple& t : kMapped) {
    // The literals are char16_t, so the cast only satisfies the parameter's type.
    HTHEME theme = open(nullptr, reinterpret_cast<LPCWSTR>(t.cls));
    ASSERT_NE(theme, nullptr);
    for (int part : t.parts) {
      for (int state = t.firstState; state <= t.lastState; ++state) {
        TBitmap bitmap;
        bitmap.SetSize(24, 20);
        // A colour that serves as a marker: any pixel that no longer has it was painted by the
        // theme.
        bitmap.Canvas()->Brush()->SetColor(0x123456);
        bitmap.Canvas()->FillRect(Rect(0, 0, 24, 20));
        // Leaves a margin of 2 pixels on each side of the 24 by 20 bitmap, so that painting beyond
        // the rectangle shows up.
        const RECT rect{2, 2, 22, 18};
        EXPECT_EQ(draw(theme, bitmap.Canvas()->Handle(), part, state, &rect, nullptr), 0);
        int changed = 0;
        for (int y = 0; y < 20; ++y)
          for (int x = 0; x < 24; ++x) {
            const bool outside = x < 2 || x >= 22 || y < 2 || y >= 18;
            const bool differs = bitmap.Canvas()->Pixels(x, y) != 0x123456;
            EXPECT_FALSE(outside && differs) << "drew outside at " << x << "," << y;
            changed += differs;
          }
        // One changed pixel is enough, as the look itself depends on the Qt style in use. The
        // class name is narrowed for the failure message, which works because the names are ASCII.
        EXPECT_GT(changed, 0) << std::string(t.cls, t.cls + std::char_traits<char16_t>::length(t.cls)) << " " << part
                              << " " << state;
      }
    }
    close(theme);
  }
  // GLOBALS opens and draws nothing; an unknown class does not open.
  HTHEME globals = open(nullptr, reinterpret_cast<LPCWSTR>(u"GLOBALS"));
  EXPECT_NE(globals, nullptr);
  close(globals);
  EXPECT_EQ(open(nullptr, reinterpret_cast<LPCWSTR>(u"NOSUCHCLASS")), nullptr);
  // A class list separated by semicolons is tried from left to right, so the unknown name falls
  // through to Button. The spelling also shows that case does not matter.
  HTHEME fallback = open(nullptr, reinterpret_cast<LPCWSTR>(u"NOSUCHCLASS;Button"));
  EXPECT_NE(fallback, nullptr);
  close(fallback);
}

TEST(UxTheme, StylesAreOnAndSizesAndFontComeFromTheStyle) {
  Library uxtheme;
  EXPECT_TRUE(uxtheme.Get<IsThemeActiveProc>("IsThemeActive")());
  EXPECT_TRUE(uxtheme.Get<IsAppThemedProc>("IsAppThemed")());
  HTHEME button = uxtheme.Get<OpenThemeDataProc>("OpenThemeData")(nullptr, reinterpret_cast<LPCWSTR>(u"BUTTON"));
  SIZE size{};
  EXPECT_EQ(uxtheme.Get<GetThemePartSizeProc>("GetThemePartSize")(button, nullptr, 3, 1, nullptr, TS_TRUE, &size), 0);
  EXPECT_GT(size.cx, 0);
  EXPECT_GT(size.cy, 0);
  LOGFONTW font{};
  EXPECT_EQ(uxtheme.Get<GetThemeFontProc>("GetThemeFont")(button, nullptr, 1, 1, 2601, &font), 0);
  // A negative height gives the character height instead of the cell height, the usual form for a
  // font taken from a style.
  EXPECT_LT(font.lfHeight, 0);
  EXPECT_NE(font.lfFaceName[0], 0);
  // Part 2 lets the parent show through, so its background must be painted first; part 1 in the
  // same state covers its whole area.
  EXPECT_TRUE(uxtheme.Get<IsThemeBackgroundPartiallyTransparentProc>("IsThemeBackgroundPartiallyTransparent")(button, 2, 1));
  EXPECT_FALSE(uxtheme.Get<IsThemeBackgroundPartiallyTransparentProc>("IsThemeBackgroundPartiallyTransparent")(button, 1, 1));
  uxtheme.Get<CloseThemeDataProc>("CloseThemeData")(button);
}

TEST(UxTheme, APaletteChangeTellsTheTopLevelWindows) {
  Library uxtheme;
  TForm form(nullptr);
  int heard = 0;
  // Counts the message and then passes it on to the procedure that was there before, so the form
  // goes on working as usual.
  form.WindowProc = [&heard, previous = form.WindowProc](TMessage& m) {
    if (m.Msg == WM_THEMECHANGED) ++heard;
    previous(m);
  };
  // Asking for the handle creates the window; without one the form could not receive the message.
  form.Handle();
  const QPalette old = QApplication::palette();
  QPalette changed = old;
  changed.setColor(QPalette::Window, Qt::darkCyan);
  QApplication::setPalette(changed);
  // The message arrives through the event loop, possibly after several rounds; the bound of 50
  // ends the wait if it never comes.
  for (int i = 0; i < 50 && heard == 0; ++i) QApplication::processEvents();
  EXPECT_GE(heard, 1);
  const int afterFirst = heard;
  // Going back to the old palette is a second change to be heard, and it also leaves the
  // application as other tests expect it.
  QApplication::setPalette(old);
  for (int i = 0; i < 50 && heard == afterFirst; ++i) QApplication::processEvents();
  EXPECT_GT(heard, afterFirst);
}
