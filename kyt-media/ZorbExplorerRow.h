#pragma once
// The explorer's top row: where the places combo box and the ten free buttons stand, from the row
// settings read at window creation. Buttons after the combo box follow the right edge; those past
// the number the row reserves lie beyond it.

enum TZorbFileExplorerPnlLayout { feplTop, feplMiddle, feplBottom };

struct TExplorerRowSettings {
  int PanelHeight = 28;
  TZorbFileExplorerPnlLayout Layout = feplBottom;
  int ButtonsAmount = 4;   // the buttons the row makes room for
  int ButtonsSize = 28;    // each button's width and height
  int ButtonMargin = 0;    // after each button
  int ComboBoxMargin = 0;  // on each side of the combo box that has buttons
  int ComboBoxPos = 0;     // the buttons left of the combo box
};

struct TExplorerRowLayout {
  int Top = 0;  // of the combo box and every button
  int ComboLeft = 0;
  int ComboWidth = 0;
  int ButtonLefts[10] = {};

  // `width` is the top panel's.
  static TExplorerRowLayout Of(const TExplorerRowSettings& row, int width);
  // Buttons from the combo box on follow the right edge.
  static bool RightAnchored(const TExplorerRowSettings& row, int index) {
    return index >= row.ComboBoxPos;
  }
};
