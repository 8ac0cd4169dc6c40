/*
 * Checks that shortcuts turn into text and back without loss, and that a shortcut splits into its
 * key and modifiers. The table runs in both directions, so each text is the exact spelling the
 * formatter produces, with Shift ahead of Ctrl.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/vcl/rtl/ShortCuts.h"
#include "platform/win/WinStrings.h"
#include "platform/win/WinUser.h"

namespace {

TEST(ShortCuts, TextsRoundTrip) {
  const std::vector<std::pair<TShortCut, String>> cases = {
      {ShortCut('S', {ssCtrl}), u"Ctrl+S"},
      {ShortCut('S', {ssShift, ssCtrl}), u"Shift+Ctrl+S"},
      {ShortCut(VK_F2, {}), u"F2"},
      {ShortCut(VK_F7, {}), u"F7"},
      {ShortCut(VK_INSERT, {}), u"Ins"},
      {ShortCut(VK_DELETE, {}), u"Del"},
      {ShortCut('A', {ssCtrl}), u"Ctrl+A"},
      {ShortCut(VK_RETURN, {ssAlt}), u"Alt+Enter"},
      {ShortCut(VK_NUMPAD0 + 5, {}), u"Num 5"},
  };
  for (const auto& [shortCut, text] : cases) {
    EXPECT_EQ(ShortCutToText(shortCut), text);
    EXPECT_EQ(TextToShortCut(text), shortCut) << StringToUtf8(text);
  }
  EXPECT_EQ(TextToShortCut(u"ctrl+s"), ShortCut('S', {ssCtrl}));
  // Modifiers without a key make no shortcut.
  EXPECT_EQ(TextToShortCut(u"Ctrl+"), scNone);
  EXPECT_EQ(ShortCutToText(scNone), u"");
  // Both variables are outputs, filled from the parsed shortcut.
  WORD key = 0;
  TShiftState shift;
  ShortCutToKey(TextToShortCut(u"Shift+Ctrl+S"), key, shift);
  EXPECT_EQ(key, 'S');
  EXPECT_EQ(shift, (TShiftState{ssShift, ssCtrl}));
}

}  // namespace
