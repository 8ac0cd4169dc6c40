// Colour grids in their three palettes with a selected and a hovered cell, the system colours'
// name tip, and the colour cube on its faces, on its axes and in the CMY mode.

#include <memory>

#include "kyt/Kytcolorgrid.h"
#include "kyt/Kytcolormodel.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/VclTesting.h"
#include "platform/vcl/WindowFunctions.h"
#include "tools/kytshot/Gallery.h"

namespace kytshot {

namespace {

const TColor kUserPalette[12] = {0x2040C0, 0x20A0E0, 0x40C0F0, 0x60E060, 0x30A030, 0xC0C040,
                                 0xE08040, 0xC04020, 0x8020A0, 0x404040, 0x909090, 0xF0F0F0};

TKytColorGrid* PlaceGrid(Sheet& S, int Left, int Top, TKytColorGridStyle Style, int Selected, int HoverX, int HoverY) {
  auto* grid = Place<TKytColorGrid>(S.form, Left, Top, 175, 175);
  grid->SetStyle(Style);
  if (Style == clgUser) grid->SetColorShema(kUserPalette, 3, 4, nullptr, 0);
  Application->ProcessMessages();
  InjectClick(grid, Selected % 4 * 30 + 10, Selected / 4 * 30 + 10);
  InjectMouse(grid, TestMouse::Move, HoverX, HoverY);
  Application->ProcessMessages();
  return grid;
}

TKytColorModel* PlaceCube(Sheet& S, int Left, int Top, TColor Color, MoveOption Option, int Type) {
  auto* cube = new TKytColorModel(S.form);
  cube->SetParent(S.form);
  cube->SetLeft(Left);
  cube->SetTop(Top);
  cube->SetMyType(Type);
  cube->SetpMoveOption(Option);
  cube->SetMyColor2(Color);
  return cube;
}

}  // namespace

void BuildColorPickers(Sheet& S) {
  S.form->SetBounds(20, 20, 760, 560);
  S.form->Show();
  Note(S.form, 8, 4, u"Fixed, system (hovering Button Face) and user palettes");
  PlaceGrid(S, 8, 24, clgFixed, 5, 100, 60);
  TKytColorGrid* system = PlaceGrid(S, 200, 24, clgSystem, 0, 3 * 35 + 10, 10);
  PlaceGrid(S, 392, 24, clgUser, 6, 20, 140);
  // The mouse back over "Button Face" (the tip shows from the second move in the layer).
  InjectMouse(system, TestMouse::Move, 3 * 35 + 12, 12);
  InjectMouse(system, TestMouse::Move, 3 * 35 + 14, 14);
  if (TTooltipWnd* hint = system->HintWindow(); hint && IsWindowVisible(hint->Handle())) {
    std::unique_ptr<TBitmap> tip(GrabControl(FindControl(hint->Handle())));
    PlaceShot(S.form, 584, 40, tip.get());
    Note(S.form, 584, 24, u"The name tip");
  }
  Note(S.form, 8, 206, u"Cube: faces, axes, CMY of the same colour");
  PlaceCube(S, 8, 226, 0x3080E0, moSurface, 0);
  PlaceCube(S, 256, 226, 0x3080E0, moAxis, 0);
  PlaceCube(S, 504, 226, 0x3080E0, moSurface, 1);
}

}  // namespace kytshot
