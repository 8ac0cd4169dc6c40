/*
 * Places the explorer's top row in pixels: one top shared by the combo box and buttons, and a
 * combo box that takes the width the reserved buttons and margins leave.
 */
#include "kyt-media/ZorbExplorerRow.h"

TExplorerRowLayout TExplorerRowLayout::Of(const TExplorerRowSettings& row, int width) {
  const int s = row.ButtonsSize, m = row.ButtonMargin, c = row.ComboBoxMargin;
  const int k = row.ComboBoxPos, n = row.ButtonsAmount;
  TExplorerRowLayout layout;
  switch (row.Layout) {
    case feplTop:
      layout.Top = 0;
      break;
    case feplMiddle:
      layout.Top = (row.PanelHeight - s) / 2;
      break;
    case feplBottom:
      layout.Top = row.PanelHeight - s;
      break;
  }
  if (n == 0) {
    layout.ComboWidth = width;
  } else {
    layout.ComboLeft = (k != 0 ? c : 0) + (s + m) * k;
    layout.ComboWidth = width - layout.ComboLeft - (n - k) * (s + m) - (k == n ? 0 : c);
  }
  for (int i = 0; i < 10; ++i) {
    // With width 400 and default settings ComboWidth is 288, so button 0 starts at 288 and button
    // 3 at 372.
    layout.ButtonLefts[i] =
        i < k ? (s + m) * i : (s + m) * i + layout.ComboWidth + (k != 0 ? 2 * c : c) + m;
  }
  return layout;
}
