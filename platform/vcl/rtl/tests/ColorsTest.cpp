// Automation colours: system colour indexes with the high bit, plain RGB values, and the values
// that name nothing.

#include <gtest/gtest.h>

#include "platform/vcl/rtl/Colors.h"

namespace {

TEST(OleTranslateColorTest, ResolvesSystemIndexesAndKeepsPlainColours) {
  SetSysColor(COLOR_BTNFACE, RGB(1, 2, 3));
  const struct {
    OLE_COLOR value;
    HRESULT result;
    COLORREF color;  // what the call leaves in a COLORREF that held 0xABCDEF
  } cases[] = {
      {0x80000000u | COLOR_BTNFACE, S_OK, RGB(1, 2, 3)},
      {0x80000000u | COLOR_WINDOW, S_OK, GetSysColor(COLOR_WINDOW)},
      {0x80000000u | COLOR_MENUBAR, S_OK, GetSysColor(COLOR_MENUBAR)},
      {0x000000FFu, S_OK, RGB(255, 0, 0)},
      {0x00FFFFFFu, S_OK, RGB(255, 255, 255)},
      // TColor's form of a system colour is no automation colour.
      {0xFF000000u | COLOR_BTNFACE, E_INVALIDARG, 0xABCDEF},
      {0x80000000u | 31, E_INVALIDARG, 0xABCDEF},
      {0x80000100u, E_INVALIDARG, 0xABCDEF},
      {0x01000002u, E_INVALIDARG, 0xABCDEF},
  };
  for (const auto& c : cases) {
    COLORREF color = 0xABCDEF;
    EXPECT_EQ(OleTranslateColor(c.value, nullptr, &color), c.result) << std::hex << c.value;
    EXPECT_EQ(color, c.color) << std::hex << c.value;
  }
  ResetSysColors();
}

}  // namespace
