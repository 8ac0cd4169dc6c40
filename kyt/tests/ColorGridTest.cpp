// The Kyt colour grid on a shown offscreen form: cell sizes by style, clicks and the colour they
// report, selecting by colour, user palettes, the names' tooltip window and the painted cells.

#include <memory>
#include <vector>

#include "kyt/Kytcolorgrid.h"
#include "kyt/tests/KytControlTesting.h"
#include "platform/vcl/VclTesting.h"
#include "platform/vcl/WindowFunctions.h"

using namespace kyttest;

namespace {

struct Grid {
  ControlForm f;
  TKytColorGrid* g;
  std::vector<TColor> changes;
  explicit Grid(TKytColorGridStyle Style = clgFixed) {
    f.form->Show();
    g = f.Add<TKytColorGrid>(10, 10, 175, 175);
    g->SetStyle(Style);
    g->OnChange = [this](TColor Color) { changes.push_back(Color); };
  }
};

// #RRGGBB as a colour value.
TColor Rgb(unsigned Hex) { return static_cast<TColor>((Hex >> 16 & 0xFF) | (Hex & 0xFF00) | (Hex & 0xFF) << 16); }

}  // namespace

TEST(KytColorGrid, CellSizesAndTheTopLeftCellByStyle) {
  const struct {
    TKytColorGridStyle style;
    float cell;
    TColor topLeft, below, right;
  } cases[] = {{clgFixed, 25, Rgb(0xFFE0E0), Rgb(0xFFB0B0), Rgb(0xFFFFE0)},
               {clgSystem, 35, clScrollBar, clBackground, clWindow}};
  for (const auto& c : cases) {
    Grid b(c.style);
    EXPECT_EQ(b.g->CellWidth(), c.cell);
    EXPECT_EQ(b.g->CellHeight(), c.cell);
    EXPECT_EQ(b.g->GetColor(), clNone);
    InjectClick(b.g, 3, 3);
    EXPECT_EQ(b.changes, std::vector<TColor>{c.topLeft});
    EXPECT_EQ(b.g->GetColor(), c.topLeft);
    // Cells are numbered down the columns.
    InjectClick(b.g, 3, static_cast<int>(c.cell) + 3);
    EXPECT_EQ(b.g->GetColor(), c.below);
    InjectClick(b.g, static_cast<int>(c.cell) + 3, 3);
    EXPECT_EQ(b.g->GetColor(), c.right);
    // Any button chooses.
    InjectMouse(b.g, TestMouse::Down, 3, 3, {ssRight}, true);
    InjectMouse(b.g, TestMouse::Up, 3, 3, {}, true);
    EXPECT_EQ(b.g->GetColor(), c.topLeft);
  }
  Grid b;
  b.g->SetColor(Rgb(0x40FF80));  // the green column's third row
  EXPECT_EQ(b.g->SelectedIndex(), 2 * 7 + 2);
}

TEST(KytColorGrid, SetColorKeepsTheSelectionForAnUnknownColourAndTakesTheLastMatch) {
  Grid b;
  b.g->SetColor(Rgb(0x808080));
  EXPECT_EQ(b.g->GetColor(), Rgb(0x808080));
  b.g->SetColor(0x123456);
  EXPECT_EQ(b.g->GetColor(), Rgb(0x808080));
  static const TColor palette[6] = {clRed, clBlue, clRed, clLime, clBlue, clYellow};
  b.g->SetColorShema(palette, 2, 3, nullptr, 0);
  EXPECT_EQ(b.g->Style(), clgUser);
  EXPECT_EQ(b.g->Rows(), 2);
  EXPECT_EQ(b.g->CellWidth(), 175.0f / 3);
  b.g->SetColor(clBlue);
  EXPECT_EQ(b.g->SelectedIndex(), 4);
  // A style of clgUser changes nothing; nor does a palette of none.
  b.g->SetStyle(clgUser);
  b.g->SetColorShema(nullptr, 7, 7, nullptr, 0);
  EXPECT_EQ(b.g->Rows(), 2);
  EXPECT_EQ(b.g->GetColor(), clBlue);
  // A smaller palette keeps the selected index, which now names no cell.
  static const TColor two[2] = {clRed, clLime};
  b.g->SetColorShema(two, 1, 2, nullptr, 0);
  EXPECT_EQ(b.g->SelectedIndex(), 4);
  EXPECT_EQ(b.g->GetColor(), clNone);
}

TEST(KytColorGrid, TheSystemGridNamesTheHoveredColour) {
  Grid b(clgSystem);
  TTooltipWnd* hint = b.g->HintWindow();
  ASSERT_NE(hint, nullptr);
  InjectMouse(b.g, TestMouse::Move, 3 * 35 + 5, 5);
  EXPECT_EQ(b.g->HoverIndex(), 15);
  EXPECT_EQ(hint->GetToolText(0), u"Button Face");
  ASSERT_TRUE(IsWindowVisible(hint->Handle()));
  InjectMouse(b.g, TestMouse::Move, 5, 4 * 35 + 5);
  EXPECT_EQ(hint->GetToolText(0), u"Menu");  // column 0, row 4
  b.g->SetShowHint(false);
  EXPECT_EQ(b.g->HintWindow(), nullptr);
  b.g->SetShowHint(true);
  EXPECT_NE(b.g->HintWindow(), nullptr);
  // The fixed palette has no names, so no hint window.
  b.g->SetStyle(clgFixed);
  EXPECT_EQ(b.g->HintWindow(), nullptr);
  static const TColor two[2] = {clRed, clBlue};
  static const String names[2] = {u"Red", u"Blue"};
  b.g->SetColorShema(two, 1, 2, names, 2);
  ASSERT_NE(b.g->HintWindow(), nullptr);
  InjectMouse(b.g, TestMouse::Move, 150, 5);
  EXPECT_EQ(b.g->HintWindow()->GetToolText(0), u"Blue");
}

TEST(KytColorGrid, CellsCarryTheirColoursTheSelectedOneSunkenTheHoveredOneRaised) {
  Grid b;
  b.g->SetColor(Rgb(0xFF0000));  // column 0, row 3
  InjectMouse(b.g, TestMouse::Move, 25 + 5, 5);  // column 1, row 0
  auto shot = Shot(b.g);
  auto at = [&](int X, int Y) { return ColorToRGB(shot->Canvas()->Pixels(X, Y)); };
  EXPECT_EQ(at(12, 12), ColorToRGB(Rgb(0xFFE0E0)));
  EXPECT_EQ(at(6 * 25 + 12, 6 * 25 + 12), ColorToRGB(clBlack));
  EXPECT_EQ(at(0, 0), ColorToRGB(cl3DDkShadow));   // every cell's outline
  // Sunken: highlight at the bottom and right, then the face and dark rings inside.
  EXPECT_EQ(at(10, 3 * 25 + 24), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(at(24, 3 * 25 + 10), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(at(10, 3 * 25 + 1), ColorToRGB(clBtnFace));
  EXPECT_EQ(at(10, 3 * 25 + 2), ColorToRGB(cl3DDkShadow));
  EXPECT_EQ(at(10, 3 * 25 + 3), ColorToRGB(Rgb(0xFF0000)));
  // Raised: highlight on the left and the top.
  EXPECT_EQ(at(25, 10), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(at(35, 0), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(at(35, 24), ColorToRGB(cl3DDkShadow));
}
